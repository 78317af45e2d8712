// Glow buttons on a form of a 144 PPI monitor while the screen's nominal
// resolution is 96: the drop-down part, its split line and its click edge
// scale with the form's monitor as the button does. A disabled glyph of a
// 24-bit image list without disabled images is drawn saturated to grey. A
// transparent button shows what its own parent draws under it. A glyph
// without a caption stands in the middle of the room the drop-down part
// leaves it.
#include <algorithm>
#include <memory>

#include "GlowButtonFixture.h"
#include "controls/GlowButtonPainter.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace glow_scale_test {

using monitors_internal::TVirtualMonitor;

using GlowButtonScale = GlowButtonTest;

TEST_F(GlowButtonScale, TheDropDownPartScalesWithTheFormsMonitor) {
  TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                            TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  GlobalDrawSplitLineAlways = true;
  auto* b = AddButton(Rect(0, 0, 100, 41));
  b->SetDropDownButton(true);
  b->Appearance()->SetBorderColor(0x0000FF);
  ShowForm();
  ASSERT_EQ(b->GetScaledDropDownWidth(), 14);
  // Onto the monitor of 144 pixels per inch: the form scales by 1.5.
  Form->SetBounds(1250, 0, Form->Width(), Form->Height());
  PumpPending();
  testinput::PaintPending();
  ASSERT_EQ(b->Width(), 150);
  EXPECT_EQ(b->GetScaledDropDownWidth(), 21);
  // The split line stands at the part's left edge, 21 pixels from the right.
  const Integer y = b->Height() / 2;
  EXPECT_TRUE(Near(Pixel(b, 150 - 21, y), 0x0000FF, 40)) << std::hex << Pixel(b, 150 - 21, y);
  EXPECT_FALSE(Near(Pixel(b, 150 - 14, y), 0x0000FF, 40));
  // And a press drops down right of the line, and clicks left of it.
  int drops = 0;
  b->OnDropDown = [&](TObject*) { ++drops; };
  testinput::Click(b, {150 - 18, y});
  EXPECT_EQ(drops, 1);
  testinput::Click(b, {150 - 24, y});
  EXPECT_EQ(drops, 1);
  GlobalDrawSplitLineAlways = false;
}

// A 16 x 16 glyph: a red left half and a green right half on the list's
// key colour, in a list without a mask.
std::unique_ptr<TImageList> TwoColourList() {
  auto list = std::make_unique<TImageList>(nullptr, 16, 16);
  list->SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  TCanvas* c = glyph.Canvas();
  c->Brush()->SetColor(0xFF00FF);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(0x0000FF);
  c->FillRect(TRect{2, 2, 8, 14});
  c->Brush()->SetColor(0x00FF00);
  c->FillRect(TRect{8, 2, 14, 14});
  list->Add(&glyph, nullptr);
  return list;
}

bool Grey(TColor c, int tol = 6) {
  const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
  return std::abs(r - g) <= tol && std::abs(g - b) <= tol;
}
int Level(TColor c) { return int(c & 0xFF); }

TEST_F(GlowButtonScale, ADisabledGlyphWithoutDisabledImagesIsSaturated) {
  std::unique_ptr<TImageList> list = TwoColourList();
  auto* b = AddButton(Rect(0, 0, 40, 40));
  b->SetImages(list.get());
  b->SetImageIndex(0);
  b->SetEnabled(false);
  ShowForm();
  // The glyph is centred in the face: 12 + (2..8) and 12 + (8..14).
  const TColor left = Pixel(b, 12 + 4, 20), right = Pixel(b, 12 + 11, 20);
  EXPECT_TRUE(Grey(left)) << std::hex << left;
  EXPECT_TRUE(Grey(right)) << std::hex << right;
  // Saturated, the two halves keep their own shades; an embossed glyph
  // would be one flat colour.
  EXPECT_GT(std::abs(Level(left) - Level(right)), 30) << std::hex << left << " " << right;
  b->SetImages(nullptr);
}

// The saturating routine itself: grey shades of the image at the place
// asked, nothing for a bad index.
TEST_F(GlowButtonScale, DrawSaturatedImageGreysTheImageInPlace) {
  std::unique_ptr<TImageList> list = TwoColourList();
  TBitmap target(40, 40);
  target.SetPixelFormat(pf24bit);
  target.Canvas()->Brush()->SetColor(0xFFFFFF);
  target.Canvas()->FillRect(TRect{0, 0, 40, 40});
  glowpaint::DrawSaturatedImage(target.Canvas()->Handle(), list.get(), 5, 10, 10);
  EXPECT_EQ(target.Canvas()->Pixels(15, 20), TColor(0xFFFFFF)) << "an index past the list drew";
  glowpaint::DrawSaturatedImage(target.Canvas()->Handle(), list.get(), 0, 10, 10);
  const TColor left = target.Canvas()->Pixels(10 + 4, 20), right = target.Canvas()->Pixels(10 + 11, 20);
  EXPECT_TRUE(Grey(left) && Grey(right)) << std::hex << left << " " << right;
  EXPECT_GT(std::abs(Level(left) - Level(right)), 30);
  EXPECT_EQ(target.Canvas()->Pixels(5, 5), TColor(0xFFFFFF)) << "drawn outside its place";
}

// A transparent button on a panel shows the panel's colour, not the form's
// (nor anything the form draws at the panel's place).
TEST_F(GlowButtonScale, ATransparentButtonShowsItsParentUnderIt) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetParentBackground(false);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(0xCC0000);
  panel->SetBounds(50, 40, 200, 100);
  auto* b = new TAdvGlowButton(Form.get());
  b->SetParent(panel);
  b->SetBounds(30, 20, 100, 41);
  b->SetTransparent(true);
  ShowForm();
  testinput::MouseMove(Form.get(), {380, 180});
  const TColor c = Pixel(b, 50, 20);
  EXPECT_TRUE(Near(c, 0xCC0000, 12)) << std::hex << c;
  EXPECT_FALSE(Near(c, 0x00FF00, 12)) << "the form's colour shows through the panel";
}

// There and back, many times, onto a monitor left of the primary: the
// button and its drop-down part end as they began.
TEST_F(GlowButtonScale, TheDropDownPartComesBackWithTheFormFromAnotherMonitor) {
  TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                            TVirtualMonitor{u"B", TRect{-1200, 0, 0, 900}, {}, 144, false}});
  GlobalDrawSplitLineAlways = true;
  auto* b = AddButton(Rect(0, 0, 100, 41));
  b->SetDropDownButton(true);
  b->Appearance()->SetBorderColor(0x0000FF);
  ShowForm();
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    Form->SetBounds(-1150, 0, Form->Width(), Form->Height());
    PumpPending();
    testinput::PaintPending();
    ASSERT_EQ(b->Width(), 150);
    ASSERT_EQ(b->GetScaledDropDownWidth(), 21);
    Form->SetBounds(50, 0, Form->Width(), Form->Height());
    PumpPending();
    testinput::PaintPending();
    ASSERT_EQ(b->Width(), 100);
    ASSERT_EQ(b->Height(), 41);
    ASSERT_EQ(b->GetScaledDropDownWidth(), 14);
    const Integer y = b->Height() / 2;
    ASSERT_TRUE(Near(Pixel(b, 100 - 14, y), 0x0000FF, 40)) << std::hex << Pixel(b, 100 - 14, y);
  }
  GlobalDrawSplitLineAlways = false;
}

// The box of the pixels within 8 of C in each channel.
TRect ColourBox(TBitmap* Bmp, TColor C) {
  auto near = [C](TColor p) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((DWORD(p) >> s) & 0xFF) - int((DWORD(C) >> s) & 0xFF)) > 8) return false;
    return true;
  };
  TRect r{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < Bmp->Height(); ++y)
    for (int x = 0; x < Bmp->Width(); ++x)
      if (near(Bmp->Canvas()->Pixels(x, y))) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

// A glyph-only drop-down button at 96 and 144 pixels per inch: the glyph
// (a solid blue square) is centred in the room left of (or above) the part,
// the part taken off once. With a caption above it, the glyph is centred
// in the same room.
TEST_F(GlowButtonScale, AGlyphStandsInTheMiddleOfTheRoomTheDropDownPartLeaves) {
  TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                            TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  TImageList list(nullptr, 16, 16);
  list.SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->Brush()->SetColor(0xFF0000);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  list.Add(&glyph, nullptr);
  struct Case {
    const char* What;
    TDropDownPosition Position;
    bool Split;
    bool Wide;  // on the 144 PPI monitor
    bool Caption;
  } const cases[] = {{"right, split", dpRight, true, false, false},
                     {"right, not split", dpRight, false, false, false},
                     {"right, split, 144 PPI", dpRight, true, true, false},
                     {"bottom, split", dpBottom, true, false, false},
                     {"bottom, split, 144 PPI", dpBottom, true, true, false},
                     {"right, caption above the glyph", dpRight, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Form->SetBounds(0, 0, 400, 200);
    auto* b = AddButton(Rect(10, 10, 110, 70));
    b->SetImages(&list);
    b->SetImageIndex(0);
    b->SetDropDownButton(true);
    b->SetDropDownSplit(c.Split);
    b->SetDropDownPosition(c.Position);
    if (c.Caption) {
      b->SetCaption(u"A");
      b->SetLayout(blGlyphTop);
    }
    ShowForm();
    if (c.Wide) Form->SetBounds(1250, 0, Form->Width(), Form->Height());
    PumpPending();
    testinput::PaintPending();
    testinput::MouseMove(Form.get(), {390, 190});
    auto bmp = testinput::Grab(b);
    ASSERT_EQ(bmp->Width(), b->Width());
    const Integer ddw = b->GetScaledDropDownWidth();
    ASSERT_EQ(ddw, c.Wide ? 21 : 14);
    const TRect g = ColourBox(bmp.get(), 0xFF0000);
    ASSERT_EQ(g.Right - g.Left, 16);
    ASSERT_EQ(g.Bottom - g.Top, 16);
    if (c.Position == dpRight) {
      EXPECT_EQ(g.Left, (b->Width() - ddw - 16) / 2) << "the room is " << b->Width() - ddw << " wide";
      if (!c.Caption) {
        EXPECT_EQ(g.Top, (b->Height() - 16) / 2);
      }
    } else {
      EXPECT_EQ(g.Left, (b->Width() - 16) / 2);
      EXPECT_EQ(g.Top, (b->Height() - ddw - 16) / 2) << "the room is " << b->Height() - ddw << " high";
    }
    delete b;
    PumpPending();
  }
}

}  // namespace glow_scale_test
