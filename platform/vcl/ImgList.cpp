/*
 * Keeps image lists as QImages: each HIMAGELIST__ holds pictures of one size in premultiplied ARGB
 * and is entered in a process-wide set while it lives, so the drawing functions turn away handles
 * whose list is gone. ImageList_Draw and ImageList_DrawIndirect paint one picture through a DC's
 * QPainter as a mask, greyed, blended or over a background. SHGetFileInfoW hands out two system
 * lists, 16 and 32 pixels, that live as long as the process, start with a page and a folder and
 * grow with theme icons found by MIME type. TCustomImageList owns one HIMAGELIST__, cuts added
 * bitmaps into Width-wide pieces and, after each change, calls its registered TChangeLinks and
 * then OnChange.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

#include "platform/gdi/GdiInternal.h"
#include "platform/rtl/QtString.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/ImageCodec.h"

// SetSize clears Images whenever the size changes, and Add and AddIcon make each new image Width x
// Height.
struct HIMAGELIST__ {
  int Width = 16, Height = 16;
  std::vector<QImage> Images;  // ARGB32_Premultiplied, Width x Height
};

namespace {

std::mutex& ListLock() {
  static std::mutex m;
  return m;
}
// Allocated and never freed, so the set stays usable however late a list is destroyed.
std::unordered_set<HIMAGELIST>& Lists() {
  static auto* s = new std::unordered_set<HIMAGELIST>();
  return *s;
}
// Takes the lock because lists register and unregister from their constructors and destructors; a
// null handle is never alive.
bool Alive(HIMAGELIST h) {
  std::lock_guard lock(ListLock());
  return h && Lists().count(h);
}

// Greys on straight ARGB so qGray sees the real colour, keeping alpha: opaque red (255,0,0) gives
// (255*11)/32 = 87, so (87,87,87).
QImage Greyed(const QImage& src) {
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int g = qGray(row[x]);
      row[x] = qRgba(g, g, g, qAlpha(row[x]));
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The shape of an image in one colour (the embossed look of disabled images).
QImage Shape(const QImage& src, QColor c) {
  // Pixels more than half opaque and darker than grey 192 take colour c; all others stay fully
  // transparent.
  QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(0);
  for (int y = 0; y < src.height(); ++y) {
    auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Dark pixels of the picture form the shape, as the class library's
    // monochrome conversion takes them.
    for (int x = 0; x < src.width(); ++x)
      if (qAlpha(in[x]) > 127 && qGray(qUnpremultiply(in[x])) < 192) row[x] = c.rgba();
  }
  return out;
}

// The index is checked against this list's own count, and both the painter and the DC record must
// exist, so a dead DC draws nothing and returns FALSE.
BOOL DrawImage(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style, DWORD state, COLORREF bk) {
  if (!Alive(himl) || i < 0 || i >= int(himl->Images.size())) return FALSE;
  QPainter* p = gdi_internal::DCPainter(dc);
  HDC__* d = gdi_internal::LookupDC(dc);
  if (!p || !d) return FALSE;
  QPoint at = gdi_internal::ToDevice(d, x, y);
  QImage img = himl->Images[size_t(i)];
  if (state & ILS_SATURATE) img = Greyed(img);
  if (style & ILD_MASK) {
    // The mask: black where the image shows, white elsewhere.
    QImage m(img.size(), QImage::Format_RGB32);
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx) m.setPixel(xx, yy, qAlpha(img.pixel(xx, yy)) > 127 ? 0xFF000000u : 0xFFFFFFFFu);
    // Source mode writes the black and white pixels as they are instead of blending them over what
    // is there.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(at, m);
    return TRUE;
  }
  // The background is filled only without ILD_TRANSPARENT and with a real colour; ImageList_Draw
  // passes CLR_INVALID, so it never fills.
  if (!(style & ILD_TRANSPARENT) && bk != CLR_INVALID) p->fillRect(QRect(at, img.size()), gdi_internal::ToQColor(bk));
  // ILD_BLEND50 wins when both flags are set (opacity 0.5); ILD_BLEND25 alone gives 0.75.
  if (style & (ILD_BLEND25 | ILD_BLEND50)) p->setOpacity(style & ILD_BLEND50 ? 0.5 : 0.75);
  p->drawImage(at, img);
  // Reset so later drawing on the same DC is not faded.
  p->setOpacity(1.0);
  return TRUE;
}

}  // namespace

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style) {
  return DrawImage(himl, i, dc, x, y, style, ILS_NORMAL, CLR_INVALID);
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params) {
  if (!params) return FALSE;
  return DrawImage(params->himl, params->i, params->hdcDst, params->x, params->y, params->fStyle, params->fState,
                   params->rgbBk);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (!Alive(himl) || !cx || !cy) return FALSE;
  *cx = himl->Width;
  *cy = himl->Height;
  return TRUE;
}

// ---- the system image list --------------------------------------------------

namespace {

// The two fixed pictures: a page with a folded corner, and a folder.
QImage FixedIcon(int Side, bool Folder) {
  // For Side 16 the folder is a tab at (0,2) 7x2 over a body at (0,4) 15x9; the page has a 4-pixel
  // fold and grey lines every 2 pixels from y=6 to y=13.
  QImage img(Side, Side, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  QPainter p(&img);
  p.setPen(QColor(0x50, 0x50, 0x50));
  const int w = Side, h = Side;
  if (Folder) {
    p.setBrush(QColor(0xF0, 0xC8, 0x4F));
    p.drawRect(0, h / 8, w / 2 - 1, h / 8);
    p.drawRect(0, h / 4, w - 1, h - h / 8 - h / 4 - 1);
  } else {
    const int fold = std::max(2, w / 4);
    p.setBrush(Qt::white);
    const QPoint page[] = {{w / 8, 0}, {w - w / 8 - fold, 0}, {w - w / 8 - 1, fold}, {w - w / 8 - 1, h - 1},
                           {w / 8, h - 1}};
    p.drawPolygon(page, 5);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    for (int y = fold + 2; y < h - 2; y += std::max(2, h / 8)) p.drawLine(w / 8 + 2, y, w - w / 8 - 3, y);
  }
  return img;
}

// Index 0 is the page and 1 the folder; each theme icon is appended to both lists together, so an
// index means the same picture at both sizes.
struct TSystemImageLists {
  HIMAGELIST__ Small, Large;
  std::unordered_map<QString, int> ByIconName;  // theme icon name -> index
  TSystemImageLists() {
    Small.Width = Small.Height = 16;
    Large.Width = Large.Height = 32;
    for (bool folder : {false, true}) {
      Small.Images.push_back(FixedIcon(16, folder));
      Large.Images.push_back(FixedIcon(32, folder));
    }
    // Registered so Alive accepts them; being members of an object that is never freed, they are
    // never erased.
    std::lock_guard lock(ListLock());
    Lists().insert(&Small);
    Lists().insert(&Large);
  }
  // The index of the theme's icon of that name (or of the generic one), the
  // fixed picture Fallback when the theme has neither.
  int IndexOf(const QString& Name, const QString& Generic, int Fallback) {
    // Tries Name, then Generic; a hit in ByIconName returns the cached index, and a name the theme
    // lacks is not cached, so it is looked up again on every call.
    for (const QString& name : {Name, Generic}) {
      if (name.isEmpty()) continue;
      if (auto at = ByIconName.find(name); at != ByIconName.end()) return at->second;
      const QIcon icon = QIcon::fromTheme(name);
      if (icon.isNull()) continue;
      const int index = int(Small.Images.size());
      for (HIMAGELIST__* list : {&Small, &Large}) {
        QImage img(list->Width, list->Height, QImage::Format_ARGB32_Premultiplied);
        img.fill(0);
        QPainter p(&img);
        icon.paint(&p, 0, 0, list->Width, list->Height);
        p.end();
        list->Images.push_back(std::move(img));
      }
      ByIconName.emplace(name, index);
      return index;
    }
    return Fallback;
  }
};

TSystemImageLists& SystemImageLists() {
  // Handles to it may be kept anywhere: it lives as long as the process.
  static auto* lists = new TSystemImageLists();
  return *lists;
}

}  // namespace

UINT_PTR SHGetFileInfoW(const String& Path, DWORD FileAttributes, SHFILEINFOW* Info, UINT Flags) {
  // Only SHGFI_SYSICONINDEX is handled; any other request returns 0.
  if (!(Flags & SHGFI_SYSICONINDEX)) return 0;
  static std::mutex lock;
  // Serialised because IndexOf grows the image vectors and the name map.
  std::lock_guard guard(lock);
  TSystemImageLists& lists = SystemImageLists();
  HIMAGELIST list = (Flags & SHGFI_SMALLICON) ? &lists.Small : &lists.Large;
  // With no path or no Info, only the list handle is returned.
  if (Path.empty() || !Info) return reinterpret_cast<UINT_PTR>(list);
  const bool folder = (Flags & SHGFI_USEFILEATTRIBUTES) ? (FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                                        : DirectoryExists(Path);
  if (folder) {
    Info->iIcon = lists.IndexOf(QStringLiteral("folder"), QString(), 1);
  } else {
    static const QMimeDatabase types;
    // Matched by extension only, so the file is never opened.
    const QMimeType type = types.mimeTypeForFile(ToQString(Path), QMimeDatabase::MatchExtension);
    Info->iIcon = lists.IndexOf(type.iconName(), type.genericIconName(), 0);
  }
  Info->dwAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
  return reinterpret_cast<UINT_PTR>(list);
}

// ---- TChangeLink ----------------------------------------------------------

TChangeLink::~TChangeLink() {
  // Detaches from its list so a later Change does not call a freed link.
  if (Sender) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

// ---- TCustomImageList -----------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner), FData(std::make_unique<HIMAGELIST__>()) {
  std::lock_guard lock(ListLock());
  Lists().insert(FData.get());
}

TCustomImageList::TCustomImageList(TComponent* AOwner, Integer width, Integer height) : TCustomImageList(AOwner) {
  SetSize(width, height);
}

// Afterwards each remaining link's Sender is cleared so its destructor does not call back into the
// freed list, and the handle leaves Lists so drawing through it fails.
TCustomImageList::~TCustomImageList() {
  // While still whole: a toolbar told of the list's going lays itself out
  // again, and its other controls still measure with this list.
  SendRemovalNotices();
  for (TChangeLink* link : FLinks) link->Sender = nullptr;
  std::lock_guard lock(ListLock());
  Lists().erase(FData.get());
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Source)) {
    // Without this return, clearing FData->Images would also empty the source before copying.
    if (l == this) return;
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FColorDepth = l->FColorDepth;
    FBkColor = l->FBkColor;
    FDrawingStyle = l->FDrawingStyle;
    FData->Width = FWidth;
    FData->Height = FHeight;
    FData->Images.clear();
    // copy() gives each image its own pixels, so later edits to either list do not show in the
    // other.
    for (const QImage& img : l->FData->Images) FData->Images.push_back(img.copy());
    Change();
    return;
  }
  TComponent::Assign(Source);
}

void TCustomImageList::SetWidth(Integer value) { SetSize(value, FHeight); }
void TCustomImageList::SetHeight(Integer value) { SetSize(FWidth, value); }

void TCustomImageList::SetSize(Integer w, Integer h) {
  // Clamped to at least 1 so Add never divides by zero: SetSize(0, 20) gives a 1x20 list.
  w = std::clamp(w, 1, gdi_internal::kMaxDimension);
  h = std::clamp(h, 1, gdi_internal::kMaxDimension);
  // The same size keeps the images; any other size drops them all and fires Change.
  if (w == FWidth && h == FHeight) return;
  FWidth = FData->Width = w;
  FHeight = FData->Height = h;
  FData->Images.clear();
  Change();
}

Integer TCustomImageList::Count() const { return Integer(FData->Images.size()); }

HIMAGELIST TCustomImageList::Handle() const { return FData.get(); }

namespace {

// The picture of a bitmap as premultiplied ARGB, honouring its alpha format.
QImage PictureOf(TBitmap* b) {
  QImage* img = image_codec::BitmapImage(b);
  if (!img) return {};
  // A bitmap with straight alpha is read as ARGB32 and premultiplied; an already premultiplied one
  // only converts and copies; any other format passes through RGB32, so it ends up fully opaque.
  if (b->PixelFormat() == pf32bit && b->AlphaFormat() == afDefined)
    return QImage(img->constBits(), img->width(), img->height(), img->bytesPerLine(), QImage::Format_ARGB32)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (b->PixelFormat() == pf32bit && b->AlphaFormat() == afPremultiplied)
    return img->convertToFormat(QImage::Format_ARGB32_Premultiplied).copy();
  return img->convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

Integer TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  QImage pic = PictureOf(image);
  if (pic.isNull()) return -1;
  if (mask && !mask->Empty()) {
    QImage* m = image_codec::BitmapImage(mask);
    // Light mask pixels (grey above 127) make the image pixel fully transparent; a smaller mask
    // affects only the area the two share.
    for (int y = 0; y < pic.height() && m && y < m->height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(pic.scanLine(y));
      for (int x = 0; x < pic.width() && x < m->width(); ++x)
        if (qGray(m->pixel(x, y)) > 127) row[x] = 0;
    }
  }
  Integer first = Count();
  // A strip gives one image per Width; a picture narrower than Width gives one.
  int pieces = std::max(1, pic.width() / FWidth);
  for (int i = 0; i < pieces; ++i) {
    QImage piece(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    piece.fill(0);
    QPainter p(&piece);
    // Copies the strip's pixels, alpha included, as they are.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, pic, i * FWidth, 0, FWidth, FHeight);
    p.end();
    FData->Images.push_back(std::move(piece));
  }
  Change();
  // Returns the index of the first piece added.
  return first;
}

Integer TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  QImage* img = image_codec::BitmapImage(image);
  if (!img) return -1;
  // clDefault takes the bottom-left pixel as the key; masking with 0xFFFFFF compares colour only
  // and ignores alpha.
  QRgb key = maskColor == clDefault ? (img->pixel(0, img->height() - 1) & 0xFFFFFF)
                                    : gdi_internal::ToQRgb(COLORREF(ColorToRGB(maskColor))) & 0xFFFFFF;
  TBitmap copy;
  copy.SetPixelFormat(pf32bit);
  copy.SetSize(image->Width(), image->Height());
  QImage* dst = image_codec::BitmapImage(&copy);
  QImage src = img->convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(dst->scanLine(y));
    // Each pixel ends up either 0 or fully opaque, which makes its premultiplied and straight
    // forms equal, so the bitmap can be marked afPremultiplied below.
    for (int x = 0; x < src.width(); ++x) out[x] = (in[x] & 0xFFFFFF) == key ? 0 : (in[x] | 0xFF000000u);
  }
  copy.SetAlphaFormat(afPremultiplied);
  return Add(&copy, nullptr);
}

Integer TCustomImageList::AddIcon(TIcon* icon) {
  if (!icon || icon->Empty()) return -1;
  const QImage* img = gdi_internal::IconImage(icon->Handle());
  if (!img) return -1;
  // An icon is scaled whole to one image rather than cut into pieces.
  FData->Images.push_back(img->scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied));
  Change();
  return Count() - 1;
}

void TCustomImageList::Delete(Integer index) {
  if (index < 0 || index >= Count()) throw EInvalidOperation(u"Invalid ImageList Index");
  FData->Images.erase(FData->Images.begin() + index);
  Change();
}

void TCustomImageList::Clear() {
  FData->Images.clear();
  Change();
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled) {
  Draw(canvas, x, y, index, FDrawingStyle, itImage, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, TDrawingStyle, TImageType type,
                            bool enabled) {
  // The drawing style argument is not used; masks, enabled and disabled images each take their own
  // path below.
  if (!canvas || index < 0 || index >= Count()) return;
  HDC dc = canvas->Handle();
  if (type == itMask) {
    ImageList_Draw(FData.get(), index, dc, x, y, ILD_MASK);
    return;
  }
  if (enabled) {
    ImageList_Draw(FData.get(), index, dc, x, y, ILD_TRANSPARENT);
    return;
  }
  // At 32-bit depth a disabled image is drawn greyed; at other depths it is drawn embossed below.
  if (FColorDepth == cd32Bit) {
    IMAGELISTDRAWPARAMS p;
    p.himl = FData.get();
    p.i = index;
    p.hdcDst = dc;
    p.x = x;
    p.y = y;
    p.fStyle = ILD_TRANSPARENT;
    p.fState = ILS_SATURATE;
    ImageList_DrawIndirect(&p);
    return;
  }
  QPainter* p = gdi_internal::DCPainter(dc);
  HDC__* d = gdi_internal::LookupDC(dc);
  if (!p || !d) return;
  QPoint at = gdi_internal::ToDevice(d, x, y);
  const QImage& img = FData->Images[size_t(index)];
  // The highlight shape goes one pixel down and right, and the shadow shape is drawn over it at
  // the image's position.
  p->drawImage(at + QPoint(1, 1), Shape(img, gdi_internal::ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT))));
  p->drawImage(at, Shape(img, gdi_internal::ToQColor(GetSysColor(COLOR_BTNSHADOW))));
}

bool TCustomImageList::GetBitmap(Integer index, TBitmap* image) {
  if (!image || index < 0 || index >= Count()) return false;
  // A 24-bit result keeps no alpha: the image is blended over FBkColor, or over black when
  // FBkColor is clNone.
  image->SetPixelFormat(pf24bit);
  image->SetSize(FWidth, FHeight);
  // Through the bitmap's own DC: its canvas may be painting already.
  HDC dc = image->Canvas()->Handle();
  QPainter* p = gdi_internal::DCPainter(dc);
  if (!p) return false;
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRect(0, 0, FWidth, FHeight),
              FBkColor == clNone ? QColor(Qt::black) : gdi_internal::ToQColor(COLORREF(ColorToRGB(FBkColor))));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(0, 0, FData->Images[size_t(index)]);
  return true;
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  if (!link) return;
  link->Sender = this;
  // Sender is set on every call, but a link already in FLinks is not added twice, so Change
  // reaches it once.
  if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) FLinks.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  std::erase(FLinks, link);
  // Sender is cleared only when it points here.
  if (link && link->Sender == this) link->Sender = nullptr;
}

void TCustomImageList::Change() {
  // Iterates a copy so a handler may register or unregister links without breaking the loop.
  for (TChangeLink* link : std::vector<TChangeLink*>(FLinks)) link->Change();
  if (OnChange) OnChange(this);
}
