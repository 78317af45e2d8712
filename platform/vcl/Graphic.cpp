/*
 * Loads, saves and holds pictures of several formats. TGraphic supplies the byte-level load and
 * save paths. Files and streams are read whole into a byte buffer, capped at 256 MiB, and passed
 * to the subclass's LoadFromBytes; saving goes the other way through SaveToBytes. TPicture owns
 * one TGraphic at a time and picks its class from a process-wide format registry, first by the
 * data's leading bytes and then by the file extension. It also forwards the graphic's changes to
 * its own OnChange. One mutex guards the registry, and RegisterGraphicsClasses publishes type
 * information for fonts, graphics, bitmaps and pictures.
 */
#include "platform/vcl/Graphic.h"

#include <fstream>
#include <list>
#include <mutex>

#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GifImage.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/WicImage.h"

namespace {

// Pictures larger than this are refused before they are read.
constexpr std::streamoff kMaxPictureFile = 256ll << 20;

// Measures the file by seeking to its end. A negative result, meaning tellg failed, or a size over
// the cap throws before any buffer is allocated. An empty file gives an empty buffer without
// attempting a read.
TBytes ReadFile(const String& fileName) {
  std::ifstream in(StringToUtf8(fileName), std::ios::binary);
  if (!in) throw EFOpenError(u"Cannot open file \"" + fileName + u"\"");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxPictureFile) throw EInvalidGraphic(u"Picture file too large");
  in.seekg(0);
  TBytes data(static_cast<size_t>(size));
  if (size && !in.read(reinterpret_cast<char*>(data.data()), size)) throw EReadError(u"Stream read error");
  return data;
}

// Truncates any existing file on open; a write failure after that leaves the file partly written
// and throws EWriteError.
void WriteFile(const String& fileName, const TBytes& data) {
  std::ofstream out(StringToUtf8(fileName), std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError(u"Cannot create file \"" + fileName + u"\"");
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  if (!out) throw EWriteError(u"Stream write error");
}

// Returns the lowercased text after the last dot, or empty when there is no dot or the last dot
// lies in a directory name: "Photo.JPG" gives "jpg", "a.dir/file" gives "".
String Extension(const String& fileName) {
  size_t dot = fileName.find_last_of(u'.');
  size_t sep = fileName.find_last_of(u"/\\");
  if (dot == String::npos || (sep != String::npos && dot < sep)) return {};
  return LowerCase(fileName.substr(dot + 1));
}

// True only when the data begins with every byte of sig; data shorter than the signature never
// matches, so an empty buffer matches nothing.
bool StartsWith(const TBytes& d, std::initializer_list<int> sig) {
  if (d.size() < sig.size()) return false;
  size_t i = 0;
  for (int b : sig)
    if (d[i++] != Byte(b)) return false;
  return true;
}

// One registry row: an extension (empty for classes registered only so copies can be made), its
// description, and the class that creates and recognises the graphic.
struct TFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};

// Formats is kept in search order; every read and write of it holds Lock.
struct TRegistry {
  std::mutex Lock;
  std::list<TFormat> Formats;  // stable addresses: Find* hands out pointers
};

// Built once, on the first call, under the language's thread-safe static initialisation, and never
// freed so it outlives static destructors. The order of the adds is the order FindByContent and
// FindExtension search. The jpg and tif classes sit under several extensions, each entry holding
// its own copy of the class.
TRegistry& Registry() {
  // The standard formats are there from the first use on.
  static TRegistry* r = [] {
    auto* reg = new TRegistry();
    auto add = [&](const String& ext, const String& desc, TGraphicClass c) { reg->Formats.push_back({ext, desc, std::move(c)}); };
    TGraphicClass bmp{u"TBitmap", [] { return std::make_unique<TBitmap>(); }, [](const TBytes& d) { return StartsWith(d, {'B', 'M'}); }};
    TGraphicClass png{u"TPngImage", [] { return std::make_unique<TPngImage>(); },
                      [](const TBytes& d) { return StartsWith(d, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}); }};
    TGraphicClass jpg{u"TJPEGImage", [] { return std::make_unique<TJPEGImage>(); },
                      [](const TBytes& d) { return StartsWith(d, {0xFF, 0xD8, 0xFF}); }};
    TGraphicClass gif{u"TGIFImage", [] { return std::make_unique<TGIFImage>(); },
                      [](const TBytes& d) { return StartsWith(d, {'G', 'I', 'F', '8'}); }};
    TGraphicClass ico{u"TIcon", [] { return std::make_unique<TIcon>(); },
                      [](const TBytes& d) { return StartsWith(d, {0, 0, 1, 0}); }};
    // This class accepts either of two four-byte headers.
    TGraphicClass tif{u"TWICImage", [] { return std::make_unique<TWICImage>(); },
                      [](const TBytes& d) { return StartsWith(d, {'I', 'I', 42, 0}) || StartsWith(d, {'M', 'M', 0, 42}); }};
    add(u"bmp", u"Bitmaps", bmp);
    add(u"png", u"Portable Network Graphics", png);
    add(u"jpg", u"JPEG Image File", jpg);
    add(u"jpeg", u"JPEG Image File", jpg);
    add(u"jpe", u"JPEG Image File", jpg);
    add(u"jfif", u"JPEG Image File", jpg);
    add(u"gif", u"GIF Image", gif);
    add(u"ico", u"Icons", ico);
    add(u"tif", u"TIFF Image", tif);
    add(u"tiff", u"TIFF Image", tif);
    return reg;
  }();
  return *r;
}


// Reads from the current position to the end. A position past the end yields an empty buffer, and
// more than the cap throws before reading. Example: Size 1000 at Position 200 reads 800 bytes.
TBytes ReadRest(TStream* stream) {
  Int64 left = stream->Size() - stream->Position();
  if (left < 0) left = 0;
  if (left > kMaxPictureFile) throw EInvalidGraphic(u"Picture file too large");
  TBytes data;
  stream->ReadBuffer(data, Integer(left));
  return data;
}

}  // namespace

// ---- TGraphic -------------------------------------------------------------

void TGraphic::LoadFromStream(TStream* stream) {
  // A null stream leaves the graphic unchanged.
  if (stream) LoadFromBytes(ReadRest(stream));
}

// The whole graphic is serialised to bytes first and then written at the stream's current position
// in one call.
void TGraphic::SaveToStream(TStream* stream) {
  if (!stream) return;
  TBytes data;
  SaveToBytes(data);
  stream->WriteBuffer(data);
}

// The base graphic has a fixed size; a subclass that can resize overrides these setters.
void TGraphic::SetWidth(Integer) { throw EInvalidGraphicOperation(u"Cannot change the size of a " + ClassName()); }
void TGraphic::SetHeight(Integer) { throw EInvalidGraphicOperation(u"Cannot change the size of a " + ClassName()); }
// Width is set before height; with the base setters the first call throws, so the height is never
// reached.
void TGraphic::SetSize(Integer w, Integer h) {
  SetWidth(w);
  SetHeight(h);
}

// Only a real change marks the graphic modified and notifies.
void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

// Setting true goes through Changed, so OnChange fires; clearing the flag is silent.
void TGraphic::SetModified(bool value) {
  if (value) Changed();
  else FModified = false;
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

// The extension plays no part here; the subclass decides from the bytes alone.
void TGraphic::LoadFromFile(const String& fileName) { LoadFromBytes(ReadFile(fileName)); }

void TGraphic::SaveToFile(const String& fileName) {
  TBytes data;
  SaveToBytes(data);
  WriteFile(fileName, data);
}

// ---- TPicture -------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership and points the graphic's OnChange at this picture, replacing any handler it had.
// Because the picture owns the graphic, the captured pointer stays valid for as long as the
// handler can run. It notifies even when the new graphic is null.
void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

// Keeps a copy, never the caller's object. The copy is a fresh instance of the registered class
// whose ClassName equals the value's, filled by Assign. Passing the current graphic does nothing,
// and passing null empties the picture.
void TPicture::SetGraphic(TGraphic* value) {
  if (value == FGraphic.get()) return;
  if (!value) {
    Take(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> copy;
  {
    // The lock covers only the lookup, so Assign and the change handlers run unlocked. They may
    // therefore use the registry themselves without deadlocking on the non-recursive mutex.
    auto& reg = Registry();
    std::lock_guard lock(reg.Lock);
    for (auto& f : reg.Formats)
      if (f.Class.ClassName == value->ClassName()) {
        copy = f.Class.Create();
        break;
      }
  }
  // A class registered neither as a file format nor by RegisterGraphicClass cannot be copied.
  if (!copy) throw EInvalidGraphic(u"Unknown picture class " + value->ClassName());
  copy->Assign(value);
  Take(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
  // Any graphic that is not a TBitmap, including none, is discarded for an empty bitmap, so asking
  // for the bitmap can change the picture.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Take(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::SetBitmap(TBitmap* value) { SetGraphic(value); }

TIcon* TPicture::Icon() {
  // The same rule holds for icons: any other graphic is replaced by an empty TIcon.
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Take(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

// The format is chosen by content alone; bytes that no registered class recognises throw.
void TPicture::LoadFromBytes(const TBytes& data) {
  const TGraphicClass* c = FindByContent(data);
  if (!c) throw EInvalidGraphic(u"Unsupported picture format");
  auto g = c->Create();
  g->LoadFromBytes(data);
  Take(std::move(g));
}

void TPicture::LoadFromFile(const String& fileName) {
  TBytes data = ReadFile(fileName);
  const TGraphicClass* c = FindByContent(data);
  // Content wins over the extension: a PNG named .bmp still loads as PNG. The extension is
  // consulted only when no class's Matches accepts the bytes.
  if (!c) c = FindExtension(Extension(fileName));
  if (!c) throw EInvalidGraphic(u"Unknown picture file extension (." + Extension(fileName) + u")");
  auto g = c->Create();
  g->LoadFromBytes(data);
  Take(std::move(g));
}

void TPicture::LoadFromStream(TStream* stream) {
  if (stream) LoadFromBytes(ReadRest(stream));
}

void TPicture::SaveToStream(TStream* stream) {
  // With no graphic, nothing is written to the stream.
  if (FGraphic) FGraphic->SaveToStream(stream);
}

void TPicture::SaveToFile(const String& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

// A picture source copies its graphic (self-assignment is skipped), and a bare graphic is copied
// the same way. Null empties the picture, and any other source falls to the TPersistent rule.
void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) {
  // Lets a TGraphic be assigned from a picture by handing the held graphic to the destination's
  // Assign.
  if (FGraphic && dynamic_cast<TGraphic*>(Dest)) {
    Dest->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

// The extension is compared lowercased. An existing entry for it is replaced in place, keeping its
// search position; otherwise the format is appended after all others. Registering "PNG" therefore
// replaces the built-in png entry.
void TPicture::RegisterFileFormat(const String& extension, const String& description, TGraphicClass graphicClass) {
  auto& reg = Registry();
  std::lock_guard lock(reg.Lock);
  String ext = LowerCase(extension);
  for (auto& f : reg.Formats)
    if (f.Extension == ext) {
      f = {ext, description, std::move(graphicClass)};
      return;
    }
  reg.Formats.push_back({ext, description, std::move(graphicClass)});
}

// Adds the class only when no entry of that name exists, whether it came with an extension or not.
void TPicture::RegisterGraphicClass(TGraphicClass graphicClass) {
  auto& reg = Registry();
  std::lock_guard lock(reg.Lock);
  for (auto& f : reg.Formats)
    if (f.Class.ClassName == graphicClass.ClassName) return;
  // No extension: the class is only made for copies, never chosen for a file.
  reg.Formats.push_back({String(), String(), std::move(graphicClass)});
}

// Removes every entry of the class, so unregistering "TJPEGImage" drops all four JPEG extensions.
void TPicture::UnregisterGraphicClass(const String& className) {
  auto& reg = Registry();
  std::lock_guard lock(reg.Lock);
  std::erase_if(reg.Formats, [&](const TFormat& f) { return f.Class.ClassName == className; });
}

// Entries without an extension never match, so a file name with no extension finds nothing. The
// returned pointer refers into a list node.
const TGraphicClass* TPicture::FindExtension(const String& extension) {
  auto& reg = Registry();
  std::lock_guard lock(reg.Lock);
  String ext = LowerCase(extension);
  for (auto& f : reg.Formats)
    if (!f.Extension.empty() && f.Extension == ext) return &f.Class;
  return nullptr;
}

// The first entry whose Matches accepts the data wins, in list order; entries without a Matches
// are skipped.
const TGraphicClass* TPicture::FindByContent(const TBytes& data) {
  auto& reg = Registry();
  std::lock_guard lock(reg.Lock);
  for (auto& f : reg.Formats)
    if (f.Class.Matches && f.Class.Matches(data)) return &f.Class;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Type information

void RegisterGraphicsClasses() {
  RegisterEnum<TFontStyle>(u"TFontStyle", {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"});
  RegisterEnum<TFontPitch>(u"TFontPitch", {u"fpDefault", u"fpVariable", u"fpFixed"});
  RegisterEnum<TFontQuality>(u"TFontQuality", {u"fqDefault", u"fqDraft", u"fqProof", u"fqNonAntialiased",
                                               u"fqAntialiased", u"fqClearType", u"fqClearTypeNatural"});
  TClassInfo::Of<TGraphicsObject, TPersistent>(u"TGraphicsObject");
  // Size is not stored: Height already holds the same value in pixels, and Size is derived from
  // it.
  TClassInfo::Of<TFont, TGraphicsObject>(u"TFont")
      .Property(u"Charset", &TFont::Charset, &TFont::SetCharset).TypeName(u"TFontCharset")
      .Property(u"Color", &TFont::Color, &TFont::SetColor).TypeName(u"TColor")
      .Property(u"Height", &TFont::Height, &TFont::SetHeight)
      .Property(u"Name", &TFont::Name, &TFont::SetName).TypeName(u"TFontName")
      .Property(u"Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0)
      .Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault)
      .Property(u"Quality", &TFont::Quality, &TFont::SetQuality).Default(fqDefault)
      .Property(u"Size", &TFont::Size, &TFont::SetSize).Stored(false)
      .Property(u"Style", &TFont::Style, &TFont::SetStyle).TypeName(u"TFontStyles");
  TClassInfo::Of<TGraphic, TPersistent>(u"TGraphic");
  TClassInfo::Of<TBitmap, TGraphic>(u"TBitmap");
  TClassInfo::Of<TPicture, TPersistent>(u"TPicture");
  // Only these three classes are registered by name.
  RegisterClasses({ClassInfoOf<TFont>(), ClassInfoOf<TPicture>(), ClassInfoOf<TBitmap>()});
}
