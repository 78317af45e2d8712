// The customizer's layout file: hostile sections, the keys written (read back
// by Python's own INI reader), and the road toolbar -> file -> toolbar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CustomizerForm.h"
#include "controls/AdvGlowButton.h"
#include "tests/support/TestUtil.h"
#include "toolbar/ZadEdevAziCustomizer.h"

namespace {

using namespace toolbar;

TLayoutSection ReadText(const String& Text) {
  TMemIniFile ini(u"/nonexistent/none.ini");
  TStringList l;
  l.SetText(Text);
  ini.SetStrings(&l);
  return ReadLayoutSection(ini, u"C");
}

struct HostileCase {
  const char16_t* Text;
  std::optional<Integer> Count;
  std::vector<String> Names;
};

TEST(CustomizerLayoutRead, HostileSectionsAreValidated) {
  const HostileCase cases[] = {
      {u"[C]\nName0=A\nName0.ClassName=ZADEDEVAZIBUTTON\n", std::nullopt, {}},       // no count
      {u"[C]\nToolBarItemCount=x\nName0=A\n", std::nullopt, {}},                    // count no number
      {u"[C]\nToolBarItemCount=-5\n", std::nullopt, {}},                            // negative count
      {u"[C]\nToolBarItemCount=2\nName0=A\nName0.ClassName=zadedevazibutton\nName1=B\n", 2, {u"A"}},  // kind missing
      // An unknown kind places a control of its name, as "-1" does.
      {u"[C]\nToolBarItemCount=2\nName0=A\nName0.ClassName=Bogus\nName1=B\nName1.ClassName=-1\n", 2, {u"A", u"B"}},
      {u"[C]\nToolBarItemCount=2\nName0=A\nName0.ClassName=-1\nName1=a\nName1.ClassName=-1\n", 2, {u"A"}},  // dup
      {u"[C]\nToolBarItemCount=2\nName0=1x\nName0.ClassName=-1\nName1=\nName1.ClassName=-1\n", 2, {}},  // bad names
      {u"[C]\nToolBarItemCount=2147483647\nName0=A\nName0.ClassName=-1\n", 2147483647, {u"A"}},  // huge count
  };
  for (const auto& c : cases) {
    const TLayoutSection L = ReadText(c.Text);
    SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)).c_str());
    EXPECT_EQ(L.Count, c.Count);
    std::vector<String> names;
    for (const auto& it : L.Items) names.push_back(it.Name);
    EXPECT_EQ(names, c.Names);
  }
}

// The reader takes the names a control can take (the component layer's rule),
// in any script, and no others.
TEST(CustomizerLayoutRead, NamesFollowTheComponentRule) {
  struct Case {
    String Name;
    bool Taken;
  };
  const Case cases[] = {
      {u"Open", true},          {u"_x1", true},           {u"\u00D6ffnen", true},
      {u"\u0421\u043E\u0445\u0440\u0430\u043D\u0438\u0442\u044C", true},
      {u"\u958B\u304F", true},  {u"a\u0661", true},  // an Arabic-Indic digit after a letter
      {u"1Open", false},        {u"Op en", false},        {u"Op-en", false},
      {u"", false},             {u"\u00D7x", false},      // the multiplication sign is no letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Name));
    const TLayoutSection L = ReadText(u"[C]\nToolBarItemCount=1\nName0=" + c.Name + u"\nName0.ClassName=-1\n");
    EXPECT_EQ(L.Items.size(), c.Taken ? 1u : 0u);
    TComponent probe(nullptr);
    if (c.Taken) {
      EXPECT_NO_THROW(probe.SetName(c.Name)) << "a control takes every name the reader takes";
    } else if (!c.Name.empty()) {
      EXPECT_THROW(probe.SetName(c.Name), EComponentError);
    }
  }
  // Longer than any name a form gives is refused as well.
  EXPECT_TRUE(ReadText(u"[C]\nToolBarItemCount=1\nName0=" + String(256, u'\u00E4') + u"\nName0.ClassName=-1\n")
                  .Items.empty());
}

TEST(CustomizerLayoutRead, BooleansReadAsStored) {
  const TLayoutSection L = ReadText(
      u"[C]\nToolBarItemCount=1\nName0=A\nName0.ClassName=ZADEDEVAZIBUTTON\nName0.Visible=2\nName0.ShowCaption=2\n");
  ASSERT_EQ(L.Items.size(), 1u);
  EXPECT_EQ(L.Items[0].Visible, true);
  EXPECT_EQ(L.Items[0].ShowCaption, false);
}

class CustomizerLayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = Tmp.Path();
    File = (Dir / "layout.ini").string();
  }
  // Section.key=value lines as Python's configparser sees the file.
  std::string PythonView(const std::string& Section) {
    const std::string cmd = "python3 -c \"import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                            "c.read(sys.argv[1])\nfor k,v in c['" + Section + "'].items(): print(k+'='+v)\" " + File;
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  }
  test_support::TTempDir Tmp{"custlayout"};
  std::filesystem::path Dir;
  std::string File;
};

TEST_F(CustomizerLayoutFile, KeysWrittenAndStaleKeysRemoved) {
  TLayoutSection L;
  L.Caption = u"Std";
  L.GlyphPosition = 1;
  L.LargeIcon = 0;
  for (int i = 0; i < 3; ++i) {
    TLayoutItem it;
    it.Name = u"B" + IntToStr(i);
    it.Kind = TLayoutItemKind::Button;
    it.ImageIndex = i;
    it.Caption = u"Cap " + IntToStr(i);
    L.Items.push_back(it);
  }
  {
    TMemIniFile ini(String(File.begin(), File.end()));
    WriteLayoutSection(ini, u"C", L);
    ini.UpdateFile();
  }
  L.Items.resize(1);
  L.Items[0].Kind = TLayoutItemKind::Separator;
  L.Items[0].ImageIndex.reset();
  L.Items[0].Caption.reset();
  {
    TIniFile ini(String(File.begin(), File.end()));
    WriteLayoutSection(ini, u"C", L);
  }
  EXPECT_EQ(PythonView("C"),
            "vovcaption=Std\nglyphposition=1\nlargeicon=0\ntoolbaritemcount=1\nname0=B0\n"
            "name0.classname=ZADEDEVAZISEPARATOR\n");
  TMemIniFile again(String(File.begin(), File.end()));
  L.Count = 1;
  EXPECT_TRUE(ReadLayoutSection(again, u"C") == L);
}

class CustomizerToolBar : public CustomizerLayoutFile {
 protected:
  void SetUp() override {
    CustomizerLayoutFile::SetUp();
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 500, 300);
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"ToolBar1");
    TB->SetParent(Form.get());
    for (const char16_t* n : {u"Open", u"Save", u"Print"}) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(n);
      b->SetCaption(n);
      b->SetParent(TB);
    }
    Cust = new TZadEdevAziCustomizer(Form.get());
    Cust->SetName(u"Customizer1");
    Cust->SetZadEdevAzi(TB);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
  }
  std::vector<String> Names() const {
    std::vector<String> r;
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) r.push_back(TB->GetToolBarControls(i)->Name());
    return r;
  }
  void WriteCustomized(const TLayoutSection& L) {
    TMemIniFile ini(String(File.begin(), File.end()));
    WriteLayoutSection(ini, u"Customizer1", L);
    ini.UpdateFile();
  }
  std::unique_ptr<TForm> Form;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAziCustomizer* Cust = nullptr;
};

TEST_F(CustomizerToolBar, CustomizeSaveReloadRestore) {
  EXPECT_EQ(TB->Customizer(), Cust);
  bool ran = false;
  Cust->Commands()->Add()->SetCaption(u"New Item");
  Cust->Commands()->Items(0)->OnExecute = [&](TObject*) { ran = true; };
  Cust->SetFileName(String(File.begin(), File.end()));
  const TLayoutSection original = Cust->CurrentLayout();
  // Reverse, drop Save, add a button from command 0 and a separator.
  TLayoutSection L = original;
  L.Items = {original.Items[2], original.Items[0]};
  TLayoutItem nb;
  nb.Name = u"Cmd0";
  nb.Kind = TLayoutItemKind::Button;
  nb.CommandID = 0;
  L.Items.push_back(nb);
  TLayoutItem sep;
  sep.Name = u"Sep1";
  sep.Kind = TLayoutItemKind::Separator;
  L.Items.push_back(sep);
  WriteCustomized(L);
  for (int round = 0; round < 2; ++round) {
    Cust->LoadToolBar();
    EXPECT_EQ(Names(), (std::vector<String>{u"Print", u"Open", u"Cmd0", u"Sep1"}));
    // Loading again does not pile up detached controls.
    EXPECT_EQ(Cust->DeletedItems().size(), 1u);
  }
  auto* cmd = dynamic_cast<TZadEdevAziButton*>(Cust->FindToolBarControl(u"cmd0"));
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->CommandID(), 0);
  cmd->OnClick(cmd);
  EXPECT_TRUE(ran);
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"}));
  EXPECT_TRUE(Cust->DeletedItems().empty());
  TMemIniFile ini(String(File.begin(), File.end()));
  EXPECT_FALSE(ini.SectionExists(u"Customizer1"));
}

TEST_F(CustomizerToolBar, ZeroCountStripsAndRestoreWithoutCountGivesBack) {
  Cust->SetFileName(String(File.begin(), File.end()));
  TLayoutSection L;
  WriteCustomized(L);  // count 0
  Cust->LoadToolBar();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Cust->DeletedItems().size(), 3u);
  {  // The initial layout lost its count.
    TMemIniFile ini(String(File.begin(), File.end()));
    ini.DeleteKey(u"Customizer1Org", u"ToolBarItemCount");
    ini.UpdateFile();
  }
  Cust->RestoreOriginal();
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_TRUE(Cust->DeletedItems().empty());
}

TEST_F(CustomizerToolBar, FreedImageListsAreForgotten) {
  auto* large = new TImageList(Form.get());
  auto* small = new TImageList(Form.get());
  Cust->SetLargeImages(large);
  Cust->SetSmallImages(small);
  delete large;
  EXPECT_EQ(Cust->LargeImages(), nullptr);
  EXPECT_EQ(Cust->SmallImages(), small);
  delete small;
  EXPECT_EQ(Cust->SmallImages(), nullptr);
}

// A component that runs a check when its owner frees it.
class TFreeProbe : public TComponent {
 public:
  using TComponent::TComponent;
  ~TFreeProbe() override {
    if (OnFree) OnFree();
  }
  std::function<void()> OnFree;
};

TEST_F(CustomizerToolBar, SiblingsTheOwnerFreesFirstAreForgotten) {
  // Made after the customizer, so their common owner frees them before it
  // (the last made first); the probe, made between, goes right before the
  // customizer and sees what the customizer still points at by then.
  auto* probe = new TFreeProbe(Form.get());
  Cust->SetLargeImages(new TImageList(Form.get()));
  Cust->SetSmallImages(new TImageList(Form.get()));
  auto* late = new TZadEdevAzi(Form.get());
  late->SetParent(Form.get());
  Cust->SetZadEdevAzi(late);
  ASSERT_EQ(Cust->ZadEdevAzi(), late);
  ASSERT_NE(Cust->LargeImages(), nullptr);
  bool checked = false;
  TZadEdevAziCustomizer* cust = Cust;
  probe->OnFree = [&] {
    checked = true;
    EXPECT_EQ(cust->ZadEdevAzi(), nullptr);
    EXPECT_EQ(cust->LargeImages(), nullptr);
    EXPECT_EQ(cust->SmallImages(), nullptr);
  };
  TDestroyWatch watch(Cust);
  Form.reset();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(watch.Gone());
}

// A control named in any script keeps its place through a load and Reset:
// the reader takes its name as the component layer does, so the load does
// not strip it and Reset does not destroy it.
TEST_F(CustomizerToolBar, ButtonsNamedInAnyScriptSurviveLoadAndReset) {
  auto* open = new TZadEdevAziButton(Form.get());
  open->SetName(u"\u00D6ffnen");
  open->SetParent(TB);
  auto* save = new TZadEdevAziButton(Form.get());
  save->SetName(u"\u0421\u043E\u0445\u0440\u0430\u043D\u0438\u0442\u044C");
  save->SetParent(TB);
  TDestroyWatch openWatch(open), saveWatch(save);
  Cust->SetFileName(String(File.begin(), File.end()));
  EXPECT_EQ(Names().size(), 5u) << "the load after the initial layout changes nothing";
  TLayoutSection L = Cust->CurrentLayout();
  std::reverse(L.Items.begin(), L.Items.end());
  WriteCustomized(L);
  Cust->LoadToolBar();
  const std::vector<String> reversed{save->Name(), open->Name(), u"Print", u"Save", u"Open"};
  EXPECT_EQ(Names(), reversed);
  EXPECT_TRUE(Cust->DeletedItems().empty());
  Cust->RestoreOriginal();
  ASSERT_FALSE(openWatch.Gone());
  ASSERT_FALSE(saveWatch.Gone());
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", open->Name(), save->Name()}));
}

// The same through a layout file that was written as 8-bit text (by hand,
// or by a program of the code page): the names are kept in UTF-8, not
// written as '?' that Reset could not find again.
TEST_F(CustomizerToolBar, NamesInAnyScriptSurviveAFileOf8BitText) {
  test_support::WriteFileBytes(File, "[Notes]\nWho=M\xFCller\n");
  auto* save = new TZadEdevAziButton(Form.get());
  save->SetName(u"\u0421\u043E\u0445\u0440\u0430\u043D\u0438\u0442\u044C");
  save->SetParent(TB);
  TDestroyWatch watch(save);
  Cust->SetFileName(String(File.begin(), File.end()));
  const std::string bytes = test_support::ReadFileBytes(File);
  EXPECT_NE(bytes.find("Name3=\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Who=M\xC3\xBCller"), std::string::npos) << "the rest of the file is kept as text";
  TLayoutSection L = Cust->CurrentLayout();
  std::reverse(L.Items.begin(), L.Items.end());
  WriteCustomized(L);
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{save->Name(), u"Print", u"Save", u"Open"}));
  Cust->RestoreOriginal();
  ASSERT_FALSE(watch.Gone());
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", save->Name()}));
}

// A control made without a name (as code makes them) cannot be named by a
// layout: a load leaves it on the toolbar after the laid-out controls, and
// Reset neither takes it off nor destroys it.
TEST_F(CustomizerToolBar, ControlsWithoutANameKeepTheirPlace) {
  auto* anon = new TZadEdevAziButton(Form.get());
  anon->SetCaption(u"Anon");
  anon->SetParent(TB);
  TDestroyWatch watch(anon);
  Cust->SetFileName(String(File.begin(), File.end()));
  TLayoutSection L = Cust->CurrentLayout();
  std::reverse(L.Items.begin(), L.Items.end());
  WriteCustomized(L);
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Print", u"Save", u"Open", u""}));
  EXPECT_EQ(anon->Parent(), TB);
  Cust->RestoreOriginal();
  ASSERT_FALSE(watch.Gone());
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", u""}));
  WriteCustomized(TLayoutSection{});  // count 0: every control off the toolbar
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u""}));
  Cust->RestoreOriginal();
  ASSERT_FALSE(watch.Gone());
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", u""}));
}

// Reset destroys only what loads made; a control the application put on the
// toolbar after the initial layout was recorded is taken off, not destroyed
// (the application's pointer to it stays good), and a later layout that
// names it brings it back.
TEST_F(CustomizerToolBar, ResetDestroysOnlyWhatLoadsMade) {
  Cust->Commands()->Add()->SetCaption(u"New");
  Cust->SetFileName(String(File.begin(), File.end()));
  auto* late = new TZadEdevAziButton(Form.get());
  late->SetName(u"Late");
  late->SetParent(TB);
  TLayoutSection L = Cust->CurrentLayout();
  TLayoutItem made;
  made.Name = u"Made";
  made.Kind = TLayoutItemKind::Button;
  made.CommandID = 0;
  TLayoutItem sep;
  sep.Name = u"MadeSep";
  sep.Kind = TLayoutItemKind::Separator;
  L.Items.push_back(made);
  L.Items.push_back(sep);
  WriteCustomized(L);
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", u"Late", u"Made", u"MadeSep"}));
  TDestroyWatch lateWatch(late), madeWatch(Cust->FindToolBarControl(u"Made")),
      sepWatch(Cust->FindToolBarControl(u"MadeSep"));
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"}));
  EXPECT_TRUE(madeWatch.Gone());
  EXPECT_TRUE(sepWatch.Gone());
  ASSERT_FALSE(lateWatch.Gone());
  EXPECT_EQ(late->Parent(), nullptr);
  EXPECT_EQ(Cust->DeletedItems(), (std::vector<TControl*>{late}));
  TLayoutSection back = Cust->CurrentLayout();
  TLayoutItem lateItem;
  lateItem.Name = u"Late";
  lateItem.Kind = TLayoutItemKind::Button;
  back.Items.insert(back.Items.begin(), lateItem);
  WriteCustomized(back);
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Late", u"Open", u"Save", u"Print"}));
  EXPECT_EQ(late->Parent(), TB);
  EXPECT_TRUE(Cust->DeletedItems().empty());
}

// An item whose kind names no control a load can make (a damaged file, a
// later program's kind) still places the control of its name; with no such
// control it makes nothing.
TEST_F(CustomizerToolBar, AnUnknownKindPlacesButMakesNothing) {
  Cust->SetFileName(String(File.begin(), File.end()));
  test_support::WriteFileBytes(File,
                               "[Customizer1]\nToolBarItemCount=3\nName0=Print\nName0.ClassName=ZADEDEVAZIMENUBUTTON\n"
                               "Name1=Extra\nName1.ClassName=ZADEDEVAZIMENUBUTTON\nName2=Open\nName2.ClassName=-1\n");
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Print", u"Open"}));
  EXPECT_EQ(Cust->DeletedItems().size(), 1u);
}

// A control a load took off the toolbar may be freed by the application
// (its owner); the customizer forgets it, and Reset brings back the others.
TEST_F(CustomizerToolBar, AControlFreedWhileTakenOffIsForgotten) {
  Cust->SetFileName(String(File.begin(), File.end()));
  WriteCustomized(TLayoutSection{});  // count 0: every control off the toolbar
  Cust->LoadToolBar();
  ASSERT_EQ(Cust->DeletedItems().size(), 3u);
  const auto detached = Cust->DeletedItems();
  const auto save = std::find_if(detached.begin(), detached.end(), [](TControl* C) { return C->Name() == u"Save"; });
  ASSERT_NE(save, detached.end());
  delete *save;
  EXPECT_EQ(Cust->DeletedItems().size(), 2u);
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Print"}));
}

// A button that counts how often it is placed.
class TCountingButton : public TZadEdevAziButton {
 public:
  using TZadEdevAziButton::TZadEdevAziButton;
  void SetBounds(Integer L, Integer T, Integer W, Integer H) override {
    if (L != Left() || T != Top()) ++Moves;
    TZadEdevAziButton::SetBounds(L, T, W, H);
  }
  int Moves = 0;
};

// A load arranges the toolbar when it is done, not after each control it
// adds or moves: that made a stored layout of a thousand items cost hours
// (each arrangement is as long as the toolbar). A control that ends
// elsewhere is placed a few times (the toolbar settles its separators and
// size), not once per item.
TEST_F(CustomizerToolBar, ALongLayoutArrangesTheToolBarOnce) {
  auto* probe = new TCountingButton(Form.get());
  probe->SetName(u"Probe");
  probe->SetCaption(u"Probe");
  probe->SetParent(TB);
  Cust->Commands()->Add()->SetCaption(u"New");
  Cust->SetFileName(String(File.begin(), File.end()));
  for (const int n : {10, 300}) {
    SCOPED_TRACE(n);
    TLayoutSection L;
    for (int i = 0; i < n; ++i) {
      TLayoutItem it;
      it.Name = u"Made" + IntToStr(i);
      it.Kind = i % 3 == 0 ? TLayoutItemKind::Separator : i % 3 == 1 ? TLayoutItemKind::Button
                                                                     : TLayoutItemKind::GlowButton;
      it.CommandID = 0;
      L.Items.push_back(it);
    }
    TLayoutItem p;
    p.Name = u"Probe";
    p.Kind = TLayoutItemKind::Button;
    L.Items.push_back(p);
    WriteCustomized(L);
    probe->Moves = 0;
    Cust->LoadToolBar();
    ASSERT_EQ(TB->ToolBarControlCount(), n + 1);
    EXPECT_EQ(TB->GetToolBarControls(n), probe);
    EXPECT_LE(probe->Moves, 5);
    probe->Moves = 0;
    Cust->RestoreOriginal();
    EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print", u"Probe"}));
    EXPECT_LE(probe->Moves, 5);
  }
}

// A file far larger than any layout is refused before it is read: the
// toolbar and the file stay as they were, and the caller hears of it.
TEST_F(CustomizerToolBar, AnOversizedLayoutFileIsRefusedUnread) {
  const std::string big = "[Customizer1]\nToolBarItemCount=0\n" + std::string(2 << 20, ';');
  test_support::WriteFileBytes(File, big);
  EXPECT_THROW(Cust->SetFileName(String(File.begin(), File.end())), EFOpenError);
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"}));
  EXPECT_THROW(Cust->RestoreOriginal(), EFOpenError);
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"}));
  EXPECT_EQ(test_support::ReadFileBytes(File), big);
  // At the bound it is still read.
  test_support::WriteFileBytes(File, std::string(MaxLayoutFileBytes, '\n'));
  EXPECT_NO_THROW(Cust->SaveOriginal());
}

// Left at its default name, the layout goes to untitled.ini in the working
// directory: before, the name held a backslash for a separator and made a
// file called ".\untitled.ini" there.
TEST_F(CustomizerToolBar, TheDefaultFileIsUntitledIniInTheWorkingDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Dir);
  struct Back {
    std::filesystem::path Path;
    ~Back() { std::filesystem::current_path(Path); }
  } back{before};
  EXPECT_NO_THROW(Cust->SaveOriginal());
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir / "untitled.ini"));
  EXPECT_FALSE(std::filesystem::exists(Dir / ".\\untitled.ini"));
}

TEST_F(CustomizerToolBar, DestroyedCustomizerUnlinksToolBar) {
  delete Cust;
  EXPECT_EQ(TB->Customizer(), nullptr);
  TB->ShowCustomizer();
}

// The customized section's glyph position reaches every button and glow
// button of the load only while the glyph-position box is offered, and
// only as one of the four positions; the dialog's box opens on the first
// button's position, and Reset puts the buttons back (glow buttons keep theirs).
TEST_F(CustomizerToolBar, GlyphPositionOnLoad) {
  struct TCase {
    const char* Name;
    bool Edit;
    std::optional<Integer> Stored;
    toolbar::TGlyphPosition Button;
    TButtonLayout Glow;
  };
  const TCase cases[] = {
      {"right", true, 2, toolbar::gpRight, blGlyphRight},
      {"top", true, 1, toolbar::gpTop, blGlyphTop},
      {"bottom", true, 3, toolbar::gpBottom, blGlyphBottom},
      {"box not offered", false, 3, toolbar::gpLeft, blGlyphLeft},
      {"no key", true, std::nullopt, toolbar::gpLeft, blGlyphLeft},
      {"typed text (-1)", true, -1, toolbar::gpLeft, blGlyphLeft},
      {"out of range", true, 9, toolbar::gpLeft, blGlyphLeft},
  };
  auto* glow = new TAdvGlowButton(Form.get());
  glow->SetName(u"Glow");
  glow->SetParent(TB);
  glow->SetLayout(blGlyphLeft);
  Cust->SetFileName(String(File.begin(), File.end()));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Cust->DialogSettings()->EditGlyphPosition = k.Edit;
    TLayoutSection L = Cust->CurrentLayout();
    L.GlyphPosition = k.Stored;
    WriteCustomized(L);
    Cust->LoadToolBar();
    for (Integer i = 0; i < 3; ++i)
      EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(i))->GlyphPosition(), k.Button) << i;
    EXPECT_EQ(glow->Layout(), k.Glow);
    TCustomizerController c(Cust);
    c.LoadComponents();
    EXPECT_EQ(c.GlyphPosition, Integer(k.Button));
    Cust->RestoreOriginal();
    for (Integer i = 0; i < 3; ++i)
      EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(i))->GlyphPosition(), toolbar::gpLeft) << i;
    EXPECT_EQ(glow->Layout(), k.Glow) << "Reset leaves glow buttons' layout";
    glow->SetLayout(blGlyphLeft);
  }
  // Without the box a load leaves the positions the application gave.
  Cust->DialogSettings()->EditGlyphPosition = false;
  for (Integer i = 0; i < 3; ++i) dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(i))->SetGlyphPosition(toolbar::gpTop);
  glow->SetLayout(blGlyphBottom);
  TLayoutSection L = Cust->CurrentLayout();
  L.GlyphPosition = 2;
  WriteCustomized(L);
  Cust->LoadToolBar();
  for (Integer i = 0; i < 3; ++i)
    EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(i))->GlyphPosition(), toolbar::gpTop) << i;
  EXPECT_EQ(glow->Layout(), blGlyphBottom);
}

// The toolbar's caption comes from a load only while the caption box is
// offered; Reset applies the initial caption regardless; the dialog writes
// the caption only when its box shows.
TEST_F(CustomizerToolBar, CaptionGating) {
  TB->SetCaption(u"Standard");
  Cust->SetFileName(String(File.begin(), File.end()));
  struct TCase {
    bool Edit;
    std::optional<String> Stored;
    const char16_t* After;
  };
  const TCase cases[] = {
      {true, String(u"Mine"), u"Mine"},
      {false, String(u"Mine"), u"Standard"},
      {true, std::nullopt, u"Standard"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Edit << " " << k.Stored.has_value());
    Cust->DialogSettings()->EditCaption = k.Edit;
    TLayoutSection L = Cust->CurrentLayout();
    L.Caption = k.Stored;
    WriteCustomized(L);
    Cust->LoadToolBar();
    EXPECT_EQ(TB->Caption(), k.After);
    TB->SetCaption(u"Changed");
    Cust->RestoreOriginal();
    EXPECT_EQ(TB->Caption(), u"Standard");
    TCustomizerController c(Cust);
    c.LoadComponents();
    EXPECT_EQ(c.BuildLayout().Caption.has_value(), k.Edit);
  }
}

// Each button property travels through the layout only while its flag is
// set: the dialog writes its key and a load applies it; with the flag clear
// neither happens. ForceImageIndex goes with the image.
TEST_F(CustomizerToolBar, ButtonPropertyGating) {
  enum TFlag { fCaption, fGlyph, fHint, fVisible, fShowCaption, fNone };
  Cust->SetFileName(String(File.begin(), File.end()));
  auto* b = dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(0));
  for (int off = fCaption; off <= fNone; ++off) {
    SCOPED_TRACE(off);
    TButtonProperties* bp = Cust->ButtonProperties();
    bp->SetCaption(off != fCaption);
    bp->SetGlyph(off != fGlyph);
    bp->SetHint(off != fHint);
    bp->SetVisible(off != fVisible);
    bp->SetShowCaption(off != fShowCaption);
    b->SetCaption(u"Open");
    b->SetHint(u"opens");
    b->SetImageIndex(-1);
    b->SetForceImageIndex(false);
    b->SetVisible(true);
    b->SetShowCaption(true);
    TLayoutSection L = Cust->CurrentLayout();
    TLayoutItem& it = L.Items[0];
    it.Caption = u"Oeffnen";
    it.Hint = u"oeffnet";
    it.ImageIndex = 4;
    it.ForceImageIndex = true;
    it.Visible = false;
    it.ShowCaption = false;
    WriteCustomized(L);
    Cust->LoadToolBar();
    EXPECT_EQ(b->Caption() == u"Oeffnen", off != fCaption);
    EXPECT_EQ(b->Hint() == u"oeffnet", off != fHint);
    EXPECT_EQ(b->ImageIndex() == 4, off != fGlyph);
    EXPECT_EQ(b->ForceImageIndex(), off != fGlyph);
    EXPECT_EQ(b->Visible(), off == fVisible);
    EXPECT_EQ(b->ShowCaption(), off == fShowCaption);
    // What the dialog writes for the same button.
    TCustomizerController c(Cust);
    c.LoadComponents();
    const TLayoutItem w = c.BuildLayout().Items[0];
    EXPECT_EQ(w.Caption.has_value(), off != fCaption);
    EXPECT_EQ(w.Hint.has_value(), off != fHint);
    EXPECT_EQ(w.ImageIndex.has_value(), off != fGlyph);
    EXPECT_EQ(w.ForceImageIndex.has_value(), off != fGlyph);
    EXPECT_EQ(w.Visible.has_value(), off != fVisible);
    EXPECT_EQ(w.ShowCaption.has_value(), off != fShowCaption);
    Cust->RestoreOriginal();
  }
}

// Large or small images: a load gives the toolbar the large list only when
// the large-icon box is offered, the large list exists and the section asks
// for it, else the small list; the initial layout records which list was
// shown and Reset brings it back whatever the settings.
TEST_F(CustomizerToolBar, LargeAndSmallImages) {
  auto* large = new TImageList(Form.get());
  large->SetSize(32, 32);
  auto* small = new TImageList(Form.get());
  small->SetSize(16, 16);
  struct TCase {
    const char* Name;
    bool Offered, LargeAssigned;
    std::optional<Integer> Stored;
    bool ExpectLarge;
  };
  const TCase cases[] = {
      {"large asked", true, true, 1, true},
      {"small asked", true, true, 0, false},
      {"box not offered", false, true, 1, false},
      {"no large list", true, false, 1, false},
      {"no key", true, true, std::nullopt, false},
      {"other value", true, true, 2, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Cust->SetFileName(String());
    TB->SetImages(k.LargeAssigned ? static_cast<TCustomImageList*>(large) : nullptr);
    Cust->SetLargeImages(k.LargeAssigned ? large : nullptr);
    Cust->SetSmallImages(small);
    Cust->DialogSettings()->LargeIcon = k.Offered;
    std::filesystem::remove(std::filesystem::path(File));
    // The initial layout is taken now, large images shown when there are any.
    Cust->SetFileName(String(File.begin(), File.end()));
    EXPECT_EQ(ReadLayoutSection(*OpenLayoutFile(String(File.begin(), File.end())), u"Customizer1Org").LargeIcon,
              k.LargeAssigned ? 1 : 0);
    TLayoutSection L = Cust->CurrentLayout();
    L.LargeIcon = k.Stored;
    WriteCustomized(L);
    Cust->LoadToolBar();
    EXPECT_EQ(TB->Images(), k.ExpectLarge ? static_cast<TCustomImageList*>(large) : small);
    TB->SetImages(nullptr);
    Cust->RestoreOriginal();
    EXPECT_EQ(TB->Images(), k.LargeAssigned ? static_cast<TCustomImageList*>(large) : small);
  }
  // The toolbar takes the size of the list it is given: its buttons show
  // images of that size (a toolbar is as thick as its controls need).
  for (Integer i = 0; i < TB->ToolBarControlCount(); ++i)
    if (auto* b = dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(i))) b->SetImageIndex(0);
  TB->SetImages(small);
  const Integer smallHeight = TB->Height();
  Cust->DialogSettings()->LargeIcon = true;
  TLayoutSection L = Cust->CurrentLayout();
  L.LargeIcon = 1;
  WriteCustomized(L);
  Cust->LoadToolBar();
  EXPECT_EQ(TB->Images(), large);
  EXPECT_GT(TB->Height(), smallHeight);
}

// A restart: a new form builds its toolbar in the built order and applies
// the stored layout before it shows. The buttons stand in the stored order,
// left to right, docked or not, shown at once or later.
TEST_F(CustomizerToolBar, StoredOrderIsDrawnAfterARestart) {
  TLayoutSection L = Cust->CurrentLayout();
  L.Items = {L.Items[2], L.Items[0], L.Items[1]};
  L.Caption.reset();
  WriteCustomized(L);
  for (bool docked : {true, false}) {
    for (bool shownFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "docked " << docked << ", shown first " << shownFirst);
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBounds(20, 20, 500, 200);
      TWinControl* parent = form.get();
      if (docked) {
        auto* dock = new TAdvDockPanel(form.get());
        dock->SetParent(form.get());
        parent = dock;
      }
      auto* tb = new TZadEdevAzi(form.get());
      tb->SetName(u"ToolBar1");
      tb->SetParent(parent);
      for (const char16_t* n : {u"Open", u"Save", u"Print"}) {
        auto* b = new TZadEdevAziButton(form.get());
        b->SetName(n);
        b->SetCaption(n);
        b->SetShowCaption(true);
        b->SetZadEdevAzi(tb);
      }
      auto* cust = new TZadEdevAziCustomizer(form.get());
      cust->SetName(u"Customizer1");
      cust->SetZadEdevAzi(tb);
      if (shownFirst) form->Show();
      cust->SetFileName(String(File.begin(), File.end()));
      if (!shownFirst) form->Show();
      PumpPending();
      std::vector<String> names, byPlace;
      std::vector<TControl*> controls;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        names.push_back(tb->GetToolBarControls(i)->Name());
        controls.push_back(tb->GetToolBarControls(i));
      }
      EXPECT_EQ(names, (std::vector<String>{u"Print", u"Open", u"Save"}));
      std::stable_sort(controls.begin(), controls.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
      for (TControl* c : controls) byPlace.push_back(c->Name());
      EXPECT_EQ(byPlace, names);
      for (size_t i = 1; i < controls.size(); ++i)
        EXPECT_GE(controls[i]->Left(), controls[i - 1]->Left() + controls[i - 1]->Width());
      form.reset();
      PumpPending();
    }
  }
}

// A toolbar and its customizer read from a form resource: the file name
// came with the resource, so the customizer itself did nothing; the
// toolbar, once loaded, records its initial layout and applies the
// customized one.
TEST_F(CustomizerToolBar, AToolBarLoadedFromAFormAppliesItsCustomizedLayout) {
  TLayoutSection L = Cust->CurrentLayout();
  L.Items = {L.Items[2], L.Items[0]};
  L.Caption.reset();
  WriteCustomized(L);
  TB->Loading();
  Cust->Loading();
  Cust->SetFileName(String(File.begin(), File.end()));
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"})) << "nothing while loading";
  TB->Loaded();
  Cust->Loaded();
  EXPECT_EQ(Names(), (std::vector<String>{u"Print", u"Open"}));
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"})) << "the initial layout was recorded first";
}

}  // namespace

namespace {

// A layout applied to the toolbar (a file name set, OK, Reset) renames and
// reorders its buttons: a button's own OnResize runs while the load goes on,
// and the application's handler there may free the button, the toolbar, the
// customizer or the form. The load stops with what went.
struct TLoadFreeRow {
  const char* Event;
  std::vector<std::string> Victims;
};

class CustomizerLoadFreeInside : public CustomizerLayoutFile,
                                 public ::testing::WithParamInterface<freeinside::TRowCase> {};

const TLoadFreeRow LoadFreeRows[] = {
    {"a layout file set", {"the button", "its toolbar", "the customizer", "its form"}},
    {"a reset", {"the button", "its toolbar", "the customizer", "its form"}},
};

TEST_P(CustomizerLoadFreeInside, AButtonsOnResizeDuringALoad) {
  const freeinside::TRowCase& rc = GetParam();
  EnsureGuiApplication();
  InitApplication();
  TVirtualClock clock;
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBounds(0, 0, 500, 300);
  TForm* f = form.get();
  auto* tb = new TZadEdevAzi(f);
  tb->SetName(u"ToolBar1");
  tb->SetParent(f);
  for (const char16_t* n : {u"Open", u"Save", u"Print"}) {
    auto* b = new TZadEdevAziButton(f);
    b->SetName(n);
    b->SetCaption(n);
    b->SetShowCaption(true);
    b->SetParent(tb);
  }
  auto* cust = new TZadEdevAziCustomizer(f);
  cust->SetName(u"Customizer1");
  cust->SetZadEdevAzi(tb);
  cust->Commands()->Add()->SetCaption(u"New File");
  f->Show();
  PumpPending();
  auto* print = dynamic_cast<TZadEdevAziButton*>(tb->GetToolBarControls(2));
  ASSERT_NE(print, nullptr);
  const String file(File.begin(), File.end());
  // Print first with a long caption, a button made from a command, Open.
  TLayoutSection L;
  {
    TCustomizerController c(cust);
    c.LoadComponents();
    L = c.BuildLayout();
  }
  ASSERT_EQ(L.Items.size(), 3u);
  TLayoutSection changed = L;
  changed.Items = {L.Items[2], L.Items[0]};
  changed.Items[0].Caption = u"Print every page of it now";
  TLayoutItem made;
  made.Name = u"Cmd0";
  made.Kind = TLayoutItemKind::Button;
  made.CommandID = 0;
  changed.Items.insert(changed.Items.begin() + 1, made);
  const bool reset = rc.Row == 1;
  if (reset) {
    cust->SetFileName(file);  // the initial layout, before any change
    print->SetCaption(u"Print every page of it now");
    PumpPending();
  } else {
    TMemIniFile ini(file);
    WriteLayoutSection(ini, u"Customizer1", changed);
    ini.UpdateFile();
  }
  freeinside::TCase c;
  c.Roots.push_back(std::move(form));
  c.Arm = [print](const freeinside::THandler& H) { print->OnResize = [H](TObject* S) { H(S); }; };
  c.Provoke = [cust, file, reset] {
    if (reset) cust->RestoreOriginal();
    else cust->SetFileName(file);
  };
  const std::string victim = rc.Victim;
  c.Victim = [f, tb, cust, print, victim](TObject*) -> TComponent* {
    if (victim == "the button") return print;
    if (victim == "its toolbar") return tb;
    if (victim == "the customizer") return cust;
    return f;
  };
  const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
  EXPECT_TRUE(out.Fired);
  EXPECT_TRUE(out.Freed);
}

INSTANTIATE_TEST_SUITE_P(Rows, CustomizerLoadFreeInside, ::testing::ValuesIn(freeinside::AllCases(LoadFreeRows)),
                         [](const auto& I) { return freeinside::CaseName(I.param); });

}  // namespace

namespace {

// A customizer made in code without a name keeps its sections in the file
// as a named one does: a stored order is applied, and Reset brings back the
// toolbar as it was when the file was set.
TEST_F(CustomizerToolBar, ACustomizerWithoutANameLoadsAndResets) {
  Cust->SetName(u"");
  Cust->SetFileName(String(File.begin(), File.end()));
  const TLayoutSection original = Cust->CurrentLayout();
  TLayoutSection L = original;
  L.Items = {original.Items[2], original.Items[0]};
  {
    TMemIniFile ini(String(File.begin(), File.end()));
    WriteLayoutSection(ini, Cust->Name(), L);
    ini.UpdateFile();
  }
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Print", u"Open"}));
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Print"}));
}

}  // namespace
