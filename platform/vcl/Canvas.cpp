/*
 * Wraps a device context so that drawing calls use a font, pen and brush owned by the canvas.
 * FState keeps one bit per resource (handle, font, pen, brush). Each tool's OnChange clears its
 * bit, and each drawing method passes the bits it needs to RequiredState, which selects only the
 * missing tools into the DC before the GDI call. Most drawing methods are wrapped in Changing and
 * Changed, so listeners hear of each change. DeselectHandles puts stock objects back and clears
 * the tool bits, so a detached or destroyed canvas leaves none of its tools selected.
 */
#include "platform/vcl/Canvas.h"

#include <vector>

#include "platform/vcl/Graphic.h"

// Each tool's change handler only clears its valid bit. The changed font, pen or brush is selected
// lazily by the next RequiredState, so several property changes in a row cost one SelectObject.
TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  FFont->OnChange = [this](TObject*) { FState &= ~csFontValid; };
  FPen->OnChange = [this](TObject*) { FState &= ~csPenValid; };
  FBrush->OnChange = [this](TObject*) { FState &= ~csBrushValid; };
}

TCanvas::~TCanvas() {
  // The tools go away with the canvas: the DC must not keep them selected.
  if (FHandle) DeselectHandles();
}

HDC TCanvas::Handle() {
  // Calls made straight on the DC (DrawText, a label's caption) draw with the
  // canvas's font, pen and brush, as drawing through the canvas does.
  RequiredState(csHandleValid | csFontValid | csPenValid | csBrushValid);
  return FHandle;
}

// Setting the same DC again does nothing, so its selected tools stay valid. Switching DCs first
// restores stock objects in the old one. The new state keeps only csHandleValid (or is 0 for
// nullptr), so font, pen and brush are selected into the new DC on the next drawing call.
void TCanvas::SetHandle(HDC value) {
  if (FHandle == value) return;
  if (FHandle) DeselectHandles();
  FHandle = value;
  FState = value ? unsigned(csHandleValid) : 0u;
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  // With no tool bit set, no canvas tool is in the DC and the stock selection is skipped.
  // Otherwise all three stock objects replace whatever is selected.
  if (FState & (csPenValid | csBrushValid | csFontValid)) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState &= ~unsigned(csPenValid | csBrushValid | csFontValid);
}

// missing is the requested bits not yet in FState. For example, FState = 1 and state = 1|2|8 give
// missing = 10, so the font and brush are selected and the pen is left alone. The handle comes
// first because every later step needs it. The virtual CreateHandle, empty here, may set FHandle;
// if none results, EInvalidOperation is thrown before any tool is touched.
void TCanvas::RequiredState(unsigned state) {
  unsigned missing = state & ~FState;
  if (!missing) return;
  if (missing & csHandleValid) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
    FState |= csHandleValid;
  }
  if (missing & csFontValid) {
    SelectObject(FHandle, FFont->Handle());
    // The mask keeps only the low 24 bits, the red, green and blue bytes of a COLORREF.
    SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())) & 0xFFFFFF);
    FState |= csFontValid;
  }
  if (missing & csPenValid) {
    SelectObject(FHandle, FPen->Handle());
    SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
    FState |= csPenValid;
  }
  if (missing & csBrushValid) {
    SelectObject(FHandle, FBrush->Handle());
    COLORREF c = COLORREF(ColorToRGB(FBrush->Color())) & 0xFFFFFF;
    // A solid brush makes the background opaque in the brush colour. Any other style gives a
    // transparent background mode, with the background colour set to the bitwise complement of the
    // brush colour: brush 0x0000FF gives 0xFFFF00.
    if (FBrush->Style() == bsSolid) {
      SetBkColor(FHandle, c);
      SetBkMode(FHandle, OPAQUE);
    } else {
      SetBkColor(FHandle, ~c & 0xFFFFFF);
      SetBkMode(FHandle, TRANSPARENT);
    }
    FState |= csBrushValid;
  }
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState(csHandleValid);
  POINT p{};
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState(csHandleValid);
  RECT r{};
  GetClipBox(FHandle, &r);
  return r;
}

// GetPixel returns CLR_INVALID for a point outside the clip region; that is reported as TColor(-1)
// rather than as a colour.
TColor TCanvas::Pixels(Integer x, Integer y) {
  RequiredState(csHandleValid);
  COLORREF c = GetPixel(FHandle, x, y);
  return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

void TCanvas::SetPixels(Integer x, Integer y, TColor value) {
  Changing();
  RequiredState(csHandleValid | csPenValid);
  SetPixel(FHandle, x, y, COLORREF(ColorToRGB(value)) & 0xFFFFFF);
  Changed();
}

namespace {
// Equal to csHandleValid | csPenValid | csBrushValid (1, 4, 8): filled shapes outline with the pen
// and fill with the brush.
constexpr unsigned kShape = 1 | 4 | 8;  // handle, pen, brush
}

void TCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  // Changing fires before RequiredState, so if no handle can be made the call throws after
  // Changing with no matching Changed.
  Changing();
  RequiredState(csHandleValid | csPenValid);
  ::Arc(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  Changing();
  RequiredState(kShape);
  ::Chord(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  Changing();
  RequiredState(kShape);
  ::Pie(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  Changing();
  RequiredState(kShape);
  ::Ellipse(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::FillRect(FHandle, &r, FBrush->Handle());
  Changed();
}

// A Count of zero or less returns before Changing, so no notice fires. Rects and Colors must each
// hold at least Count items. The colours are converted into a local array first.
void TCanvas::FillRects(const TRect* Rects, const TColor* Colors, int Count) {
  if (Count <= 0) return;
  Changing();
  RequiredState(csHandleValid);
  std::vector<COLORREF> colors(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) colors[std::size_t(i)] = COLORREF(ColorToRGB(Colors[i]));
  ::FillSolidRects(FHandle, Rects, colors.data(), Count);
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::FrameRect(FHandle, &r, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::DrawFocusRect(FHandle, &r);
  Changed();
}

void TCanvas::LineTo(Integer x, Integer y) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::LineTo(FHandle, x, y);
  Changed();
}

// Moving the current position draws nothing, so no Changing or Changed notice fires.
void TCanvas::MoveTo(Integer x, Integer y) {
  RequiredState(csHandleValid);
  ::MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Changing();
  RequiredState(kShape);
  ::Polygon(FHandle, points.data(), int(points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Polyline(FHandle, points.data(), int(points.size()));
  Changed();
}

void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::PolyBezier(FHandle, points.data(), DWORD(points.size()));
  Changed();
}

void TCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  Changing();
  RequiredState(kShape);
  ::Rectangle(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  Changing();
  RequiredState(kShape);
  ::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
  Changed();
}

// After the text, the current position moves to the text's right end, measured by TextWidth, so a
// later LineTo or PenPos continues from there.
void TCanvas::TextOut(Integer x, Integer y, const String& text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  ExtTextOutW(FHandle, x, y, UINT(FTextFlags), nullptr, text.data(), UINT(text.size()), nullptr);
  ::MoveToEx(FHandle, x + TextWidth(text), y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& r, Integer x, Integer y, const String& text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  // ETO_CLIPPED keeps glyphs inside r. ETO_OPAQUE fills r with the background colour taken from
  // the brush, whenever the brush style is not bsClear.
  UINT options = ETO_CLIPPED | UINT(FTextFlags);
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, x, y, options, &r, text.data(), UINT(text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& r, String& text, TTextFormat format) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  // DT_MODIFYSTRING is always removed, so text is never rewritten even if tfModifyString is
  // passed. With tfCalcRect, r gets the measured size and nothing is drawn.
  DrawTextW(FHandle, text.data(), int(text.size()), &r, format & ~UINT(DT_MODIFYSTRING));
  Changed();
}

TSize TCanvas::TextExtent(const String& text) {
  RequiredState(csHandleValid | csFontValid);
  SIZE s{};
  GetTextExtentPoint32W(FHandle, text.data(), int(text.size()), &s);
  return s;
}

// The brush and font colours are set as the DC's background and text colours without selecting the
// tools. The target keeps the graphic's size: x = 10, y = 5 with a 32 x 16 graphic gives (10, 5,
// 42, 21).
void TCanvas::Draw(Integer x, Integer y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush->Color())) & 0xFFFFFF);
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())) & 0xFFFFFF);
  graphic->Draw(this, Rect(x, y, x + graphic->Width(), y + graphic->Height()));
  Changed();
}

// Unlike Draw, this leaves the DC's text and background colours as they were.
void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  graphic->Draw(this, r);
  Changed();
}

// canvas->Handle() creates the source DC if needed and selects its tools. FCopyMode is the raster
// operation, and a dest of a different size from source scales the pixels. The brush is made
// current for pattern-based raster operations.
void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) return;
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  HDC src = canvas->Handle();
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top, source.Width(),
             source.Height(), DWORD(FCopyMode));
  Changed();
}

// FLock is recursive, so the holding thread may lock again. FLockCount counts the nested holds,
// and each Lock or successful TryLock needs one Unlock.
void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

// Right and Bottom are pulled in by one so the lines fall on r's last pixels, and are restored at
// the end. Each pass draws bottom-left, top-left, top-right in topColor, then top-right,
// bottom-right and one left of bottom-left in bottomColor, because Polyline leaves out the final
// point. Then r shrinks by 1 on each side. For r = (0,0,10,10) and width 2, r ends as (2,2,8,8).
void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, Integer width) {
  if (!canvas) return;
  canvas->Pen()->SetWidth(1);
  --r.Bottom;
  --r.Right;
  while (width > 0) {
    --width;
    TPoint topRight{r.Right, r.Top}, bottomLeft{r.Left, r.Bottom};
    canvas->Pen()->SetColor(topColor);
    canvas->Polyline({bottomLeft, r.TopLeft(), topRight});
    canvas->Pen()->SetColor(bottomColor);
    --bottomLeft.X;
    canvas->Polyline({topRight, r.BottomRight(), bottomLeft});
    InflateRect(&r, -1, -1);
  }
  ++r.Bottom;
  ++r.Right;
}
