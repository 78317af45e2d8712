// Fuzz target: customizer layout files. Any bytes, as the file the customizer
// reads (8-bit text, UTF-8 with or without a mark, UTF-16), read to a
// bounded, validated layout; that layout written out reads back equal, and
// writing it again over its own output gives the very same text. Then the
// same file is applied by a real customizer to a real toolbar (the
// customized section by a load, the initial-layout section by Reset): the
// application's own controls are never destroyed, the toolbar holds no
// more controls than a layout can make, and a layout recorded and applied
// at once gives the toolbar back as it was. Nothing may crash, leak or run
// without bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/IniFiles.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/CustomizerLayoutFile.h"
#include "toolbar/ZadEdevAziCustomizer.h"

using namespace toolbar;

namespace {

String TextOf(TMemIniFile& Ini) {
  TStringList l;
  Ini.GetStrings(&l);
  return l.Text();
}

void WriteBytes(const std::string& Path, const std::uint8_t* Data, std::size_t Size) {
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

// The section the reader makes of the file, written and read back.
void RoundTrip(const String& File) {
  TMemIniFile in(File);
  for (const String section : {String(u"C"), String(u"COrg")}) {
    const TLayoutSection L = ReadLayoutSection(in, section);
    if (L.Items.size() > static_cast<std::size_t>(MaxLayoutItems)) __builtin_trap();
    TMemIniFile out(u"");
    WriteLayoutSection(out, u"C", L);
    const TLayoutSection back = ReadLayoutSection(out, u"C");
    TLayoutSection expect = L;
    expect.Count = static_cast<Integer>(L.Items.size());
    if (!(back == expect)) __builtin_trap();
    const String once = TextOf(out);
    WriteLayoutSection(out, u"C", back);
    if (TextOf(out) != once) __builtin_trap();
  }
}

// The names of the toolbar's named controls, in toolbar order.
std::vector<String> Named(TZadEdevAzi* T) {
  std::vector<String> r;
  for (Integer i = 0; i < T->ToolBarControlCount(); ++i)
    if (!T->GetToolBarControls(i)->Name().empty()) r.push_back(T->GetToolBarControls(i)->Name());
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = [] {
    EnsureGuiApplication();
    InitApplication();
    return (std::filesystem::temp_directory_path() / ("ryx-fuzz-customizer-" + std::to_string(::getpid()) + ".ini"))
        .string();
  }();
  const String path(file.begin(), file.end());
  WriteBytes(file, data, size);
  RoundTrip(path);

  // The application's toolbar: three named buttons, a separator and a
  // button made in code without a name.
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBounds(0, 0, 600, 200);
  auto* tb = new TZadEdevAzi(form.get());
  tb->SetName(u"ToolBar1");
  tb->SetParent(form.get());
  std::vector<std::unique_ptr<TDestroyWatch>> own;
  for (const char16_t* n : {u"Open", u"Save", u"\u00D6ffnen", u"Sep", u""}) {
    TControl* c = String(n) == u"Sep" ? static_cast<TControl*>(new TZadEdevAziSeparator(form.get()))
                                      : new TZadEdevAziButton(form.get());
    c->SetName(n);
    c->SetParent(tb);
    own.push_back(std::make_unique<TDestroyWatch>(c));
  }
  auto* cust = new TZadEdevAziCustomizer(form.get());
  cust->SetName(u"C");
  cust->Commands()->Add()->SetCaption(u"New");
  cust->SetZadEdevAzi(tb);
  cust->DialogSettings()->LargeIcon = true;
  try {
    // Records the toolbar as the initial layout and applies the file's
    // customized section; then the file's own initial layout is put back
    // and applied by Reset.
    cust->SetFileName(path);
    WriteBytes(file, data, size);
    cust->LoadToolBar();
    if (tb->ToolBarControlCount() > MaxLayoutItems + static_cast<Integer>(own.size())) __builtin_trap();
    cust->RestoreOriginal();
    cust->LoadToolBar();
    // Recorded and applied again at once, the layout comes back as it was:
    // its named controls in their order, the nameless ones after them.
    const std::vector<String> before = Named(tb);
    const Integer count = tb->ToolBarControlCount();
    cust->SaveOriginal();
    cust->RestoreOriginal();
    if (Named(tb) != before || tb->ToolBarControlCount() != count) __builtin_trap();
  } catch (const Exception&) {
    // A file the layer cannot read or write is reported, not applied.
  }
  for (const auto& w : own)
    if (w->Gone()) __builtin_trap();
  form.reset();
  return 0;
}
