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
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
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
      {u"[C]\nToolBarItemCount=2\nName0=A\nName0.ClassName=Bogus\nName1=B\nName1.ClassName=-1\n", 2, {u"B"}},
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
    Dir = std::filesystem::temp_directory_path() / ("custlayout-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
    File = (Dir / "layout.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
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
    CustomizerLayoutFile::TearDown();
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

TEST_F(CustomizerToolBar, DestroyedCustomizerUnlinksToolBar) {
  delete Cust;
  EXPECT_EQ(TB->Customizer(), nullptr);
  TB->ShowCustomizer();
}

}  // namespace
