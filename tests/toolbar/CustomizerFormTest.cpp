// The customizer dialog's rules, driven without its window: handlers, button
// states, unique names and the section that OK writes, reloaded onto the toolbar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "controls/AdvGlowButton.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CustomizerForm.h"
#include "tests/support/TestUtil.h"
#include "toolbar/ZadEdevAziCustomizer.h"

namespace {

using namespace toolbar;

class CustomizerForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = Tmp.Path();
    File = (Dir / "layout.ini").u16string();
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"ToolBar1");
    TB->SetParent(Form.get());
    for (const char16_t* n : {u"Open", u"Save"}) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(n);
      b->SetCaption(n);
      b->SetParent(TB);
    }
    auto* s = new TZadEdevAziSeparator(Form.get());
    s->SetName(u"Sep");
    s->SetParent(TB);
    Cust = new TZadEdevAziCustomizer(Form.get());
    Cust->SetName(u"Customizer1");
    Cust->SetZadEdevAzi(TB);
    Cust->Commands()->Add()->SetCaption(u"New File");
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
  std::vector<String> Texts(TCustomizerController& C) const {
    std::vector<String> r;
    for (auto& e : C.Items()) r.push_back(e.Text);
    return r;
  }
  test_support::TTempDir Tmp{"custform"};
  std::filesystem::path Dir;
  String File;
  std::unique_ptr<TForm> Form;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAziCustomizer* Cust = nullptr;
};

TEST_F(CustomizerForm, LoadsListsAndStates) {
  TCustomizerController c(Cust);
  c.LoadComponents();
  EXPECT_EQ(Texts(c), (std::vector<String>{u"Open", u"Save", u"Separator"}));
  EXPECT_EQ(c.CommandTexts(), std::vector<String>{u"New File"});
  EXPECT_EQ(c.IconIndex, 0);  // no images: the no-image entry
  EXPECT_FALSE(c.Modified());
}

struct MoveCase {
  const char* Name;
  void (TCustomizerController::*Handler)();
  Integer Selected;
  std::vector<String> After;
  Integer SelectedAfter;
  bool Recorded;
};

TEST_F(CustomizerForm, MoveAndDeleteHandlers) {
  const MoveCase cases[] = {
      {"top", &TCustomizerController::TopButtonClick, 2, {u"Separator", u"Open", u"Save"}, 0, true},
      {"bottom", &TCustomizerController::BottomButtonClick, 0, {u"Save", u"Separator", u"Open"}, 2, true},
      {"up", &TCustomizerController::UpButtonClick, 1, {u"Save", u"Open", u"Separator"}, 0, true},
      {"up from first wraps", &TCustomizerController::UpButtonClick, 0, {u"Separator", u"Save", u"Open"}, 2, true},
      {"up without selection", &TCustomizerController::UpButtonClick, -1, {u"Open", u"Save", u"Separator"}, 2, false},
      {"down", &TCustomizerController::DownButtonClick, 0, {u"Save", u"Open", u"Separator"}, 1, true},
      {"down from last wraps", &TCustomizerController::DownButtonClick, 2, {u"Separator", u"Save", u"Open"}, 0, true},
      {"down without selection", &TCustomizerController::DownButtonClick, -1, {u"Open", u"Save", u"Separator"}, 0,
       false},
      {"delete last", &TCustomizerController::DeleteButtonClick, 2, {u"Open", u"Save"}, 1, true},
      {"delete first", &TCustomizerController::DeleteButtonClick, 0, {u"Save", u"Separator"}, 0, true},
      {"delete nothing selected", &TCustomizerController::DeleteButtonClick, -1, {u"Open", u"Save", u"Separator"},
       -1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TCustomizerController c(Cust);
    c.LoadComponents();
    c.ItemIndex = k.Selected;
    (c.*k.Handler)();
    EXPECT_EQ(Texts(c), k.After);
    EXPECT_EQ(c.ItemIndex, k.SelectedAfter);
    EXPECT_EQ(c.Modified(), k.Recorded);
  }
}

TEST_F(CustomizerForm, ButtonStates) {
  struct Case {
    Integer Selected;
    bool ReOrder;
    bool AnyProperty;
    TCustomizerButtonStates Expect;
  };
  //                                     Edit   Top    Up     Down   Bottom Add   Delete Clear
  const Case cases[] = {
      {0, true, true, {true, false, false, true, true, true, true, true}},
      {1, true, true, {true, true, true, true, true, true, true, true}},
      {2, true, true, {false, true, true, false, false, true, true, true}},  // separator: no edit
      {1, false, true, {true, false, false, false, false, true, true, true}},
      {0, true, false, {false, false, false, true, true, true, true, true}},
      {-1, true, true, {false, false, false, false, false, true, false, true}},
  };
  for (const auto& k : cases) {
    Cust->Options()->SetReOrder(k.ReOrder);
    auto* bp = Cust->ButtonProperties();
    for (auto set : {&TButtonProperties::SetCaption, &TButtonProperties::SetGlyph, &TButtonProperties::SetHint,
                     &TButtonProperties::SetVisible, &TButtonProperties::SetShowCaption})
      (bp->*set)(false);
    bp->SetCaption(k.AnyProperty);
    TCustomizerController c(Cust);
    c.LoadComponents();
    c.ItemIndex = k.Selected;
    EXPECT_TRUE(c.UpdateButtons() == k.Expect) << k.Selected << k.ReOrder << k.AnyProperty;
  }
}

TEST_F(CustomizerForm, ClearAsksFirst) {
  TCustomizerController c(Cust);
  c.LoadComponents();
  String asked;
  c.ClearButtonClick([&](const String& q) { asked = q; return false; });
  EXPECT_EQ(asked, u"Are you sure that you want to clear ToolBar?");
  EXPECT_EQ(c.Items().size(), 3u);
  c.ClearButtonClick([](const String&) { return true; });
  EXPECT_TRUE(c.Items().empty());
  EXPECT_TRUE(c.Modified());
}

TEST_F(CustomizerForm, DragWithinAndFromCommands) {
  TCustomizerController c(Cust);
  c.LoadComponents();
  c.ItemIndex = 0;
  c.DropFromItems(2);
  EXPECT_EQ(Texts(c), (std::vector<String>{u"Save", u"Separator", u"Open"}));
  c.ItemIndex = 0;
  c.DropFromCommands();
  EXPECT_EQ(Texts(c), (std::vector<String>{u"Save", u"New File", u"Separator", u"Open"}));
  Cust->Options()->SetReOrder(false);
  c.ItemIndex = 0;
  c.DropFromItems(3);
  EXPECT_EQ(c.Items()[0].Text, u"Save");
}

TEST_F(CustomizerForm, NewItemsGetUniqueNamesAndReloadIdentically) {
  Cust->SetFileName(File);
  TCustomizerController c(Cust);
  c.LoadComponents();
  c.ItemIndex = 2;
  c.SeparatorButtonClick();
  c.SeparatorButtonClick();
  c.AddGlowButtonClick();
  c.AddGlowButtonClick();
  c.AddButtonClick();
  c.AddButtonClick();
  const TLayoutSection L = c.BuildLayout();
  std::vector<String> names;
  for (const auto& it : L.Items) names.push_back(it.Name);
  EXPECT_EQ(names, (std::vector<String>{u"Open", u"Save", u"Sep", u"ZadEdevAziSeparator1", u"ZadEdevAziSeparator2",
                                        u"New_File", u"New_File2", u"ZADEDEVAZIBUTTON1", u"ZADEDEVAZIBUTTON2"}));
  ASSERT_EQ(c.SaveLayout(), String());
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), names);
  // Saving the reloaded toolbar unchanged and loading again gives the same toolbar.
  TCustomizerController again(Cust);
  again.LoadComponents();
  ASSERT_EQ(again.SaveLayout(), String());
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), names);
  Cust->RestoreOriginal();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
}

// A glow button inserted from a command is named after the command's
// caption by the component layer's rule: letters of any script are kept,
// other signs dropped; a load makes it under that name and a second load
// finds it again.
TEST_F(CustomizerForm, GlowButtonsAreNamedAfterCommandsInAnyScript) {
  struct Case {
    String Caption;
    String Name;
  };
  const Case cases[] = {
      {u"\u00D6ffnen", u"\u00D6ffnen"},
      {u"\u6253\u5F00 \u6587\u4EF6", u"\u6253\u5F00_\u6587\u4EF6"},
      {u"&Save as...", u"Save_as"},
      {u"1st", u"AdvGlowButton1st"},
      {u"\u2014", u"AdvGlowButton"},
  };
  Cust->SetFileName(File);
  for (const Case& k : cases) {
    SCOPED_TRACE(StringToUtf8(k.Caption));
    Cust->RestoreOriginal();
    Cust->Commands()->Items(0)->SetCaption(k.Caption);
    TCustomizerController c(Cust);
    c.LoadComponents();
    c.ItemIndex = static_cast<Integer>(c.Items().size()) - 1;
    c.AddGlowButtonClick();
    EXPECT_EQ(c.BuildLayout().Items.back().Name, k.Name);
    ASSERT_EQ(c.SaveLayout(), String());
    Cust->LoadToolBar();
    EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep", k.Name}));
    Cust->LoadToolBar();
    EXPECT_EQ(Names().size(), 4u);
  }
}

// OK writes the section whole or not at all: a write that fails midway (the
// disk fills) leaves the old file as it was, with no stray file beside it,
// so the next load still finds every button.
TEST_F(CustomizerForm, AFailedSaveLeavesTheLayoutFileWhole) {
  Cust->SetFileName(File);
  TCustomizerController first(Cust);
  first.LoadComponents();
  ASSERT_EQ(first.SaveLayout(), String());
  const std::string before = test_support::ReadFileBytes(Dir / "layout.ini");

  TCustomizerController c(Cust);
  c.LoadComponents();
  c.ItemIndex = 0;
  c.DeleteButtonClick();
  String error;
  {
    // Room for the file without the customized section and a few of its
    // keys: a writer that went key by key would get that far and stop there.
    const size_t section = before.find("[Customizer1]");
    ASSERT_NE(section, std::string::npos);
    test_support::TFileSizeLimit full(section + 60);
    error = c.SaveLayout();
  }
  EXPECT_NE(error, String());
  EXPECT_EQ(test_support::ReadFileBytes(Dir / "layout.ini"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));

  ASSERT_EQ(c.SaveLayout(), String());
  Cust->LoadToolBar();
  EXPECT_EQ(Names(), (std::vector<String>{u"Save", u"Sep"}));
}

// A command takes its action's caption as it is written (blanks kept, as
// any caption of a command); an action that is no TCustomAction leaves it.
TEST_F(CustomizerForm, CommandsTakeTheirActionsCaption) {
  auto* open = new TAction(Form.get());
  open->SetCaption(u"Open File");
  TATBCommand* cmd = Cust->Commands()->Add();
  cmd->SetCaption(u"Before");
  cmd->SetAction(open);
  EXPECT_EQ(cmd->Action(), open);
  EXPECT_EQ(cmd->Caption(), u"Open File");
  cmd->SetAction(new TBasicAction(Form.get()));
  EXPECT_EQ(cmd->Caption(), u"Open File");
  TCustomizerController c(Cust);
  c.LoadComponents();
  EXPECT_EQ(c.CommandTexts(), (std::vector<String>{u"New File", u"Open File"}));
}

// A command inserted without a picture becomes a button that shows its
// caption (it was a blank square).
TEST_F(CustomizerForm, CommandsWithoutAPictureShowTheirCaption) {
  Cust->SetFileName(File);
  TCustomizerController c(Cust);
  c.LoadComponents();
  c.CommandIndex = 0;
  c.LstBxCommandClick();
  c.ItemIndex = 2;
  c.AddButtonClick();
  c.AddGlowButtonClick();
  ASSERT_EQ(c.SaveLayout(), String());
  Cust->LoadToolBar();
  ASSERT_EQ(TB->ToolBarControlCount(), 5);
  auto* b = dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(3));
  ASSERT_NE(b, nullptr);
  // The command's caption as written, its blank kept.
  EXPECT_EQ(b->Caption(), u"New File");
  EXPECT_TRUE(b->ShowCaption());
  auto* g = dynamic_cast<TAdvCustomGlowButton*>(TB->GetToolBarControls(4));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->ShowCaption());
}

TEST_F(CustomizerForm, WriteErrorIsReportedAndDialogStaysUsable) {
  Cust->SetEnablePersistence(false);
  Cust->SetFileName((Dir / "missing" / "layout.ini").u16string());
  Cust->SetEnablePersistence(true);
  TCustomizerController c(Cust);
  c.LoadComponents();
  c.ItemIndex = 0;
  c.DeleteButtonClick();
  EXPECT_NE(c.SaveLayout(), String());
  c.TopButtonClick();
  EXPECT_EQ(c.Items().size(), 2u);
}

// OnAfterPost follows OK in a modified dialog, after the load; with
// persistence off the load changes nothing and the event still comes.
TEST_F(CustomizerForm, AfterPostAfterOkInAModifiedDialog) {
  struct Case {
    TModalResult Result;
    bool Modified;
    bool Persistence;
    bool Posted;
  };
  const Case cases[] = {
      {mrOk, true, true, true},           {mrOk, false, true, false},
      {mrOk, true, false, true},          {mrCancel, true, true, false},
      {TZadEdevAziCustomizer::mrResetLayout, true, true, false},
  };
  Cust->SetFileName(File);
  for (const auto& k : cases) {
    Cust->RestoreOriginal();
    ASSERT_EQ(Names().size(), 3u);
    // A customized section that empties the toolbar when it is applied.
    {
      TMemIniFile ini(File);
      ini.WriteInteger(u"Customizer1", u"ToolBarItemCount", 0);
      ini.UpdateFile();
    }
    int posted = 0;
    size_t countWhenPosted = 99;
    Cust->OnAfterPost = [&](TObject*) {
      ++posted;
      countWhenPosted = Names().size();
    };
    Cust->SetEnablePersistence(k.Persistence);
    Cust->PostDialog(k.Result, k.Modified);
    Cust->SetEnablePersistence(true);
    EXPECT_EQ(posted, k.Posted ? 1 : 0) << k.Result << k.Modified << k.Persistence;
    if (k.Posted) {
      EXPECT_EQ(countWhenPosted, k.Persistence ? 0u : 3u) << "raised after the load";
    }
  }
}

}  // namespace
