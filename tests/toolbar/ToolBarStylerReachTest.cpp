// Styles that reach: a docked toolbar with ParentStyler draws with its dock
// panel's styler, when it docks and when the panel's styler is set later,
// and keeps the panel's after it floats; the option popup of a menu bar
// takes its colours from the menu styler's root item, and an owner-drawn
// option menu is given the toolbar's menu styler.
#include <gtest/gtest.h>

#include <memory>

#include "controls/AdvGlowButton.h"
#include "menus/AdvMenuStyler.h"
#include "menus/AdvMenus.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziStyler.h"

namespace toolbar {
namespace styler_reach {

class ToolBarStylerReach : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 500, 300);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
  }
  TZadEdevAzi* Bar(TWinControl* Parent) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Parent);
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetAutoSize(false);
    b->SetBounds(10000, 10000, 30, 22);
    b->SetZadEdevAzi(tb);
    return tb;
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(ToolBarStylerReach, ADockedToolBarTakesItsPanelsStyler) {
  auto* styler = new TCustomZadEdevAziStyler(Form.get());
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetToolBarStyler(styler);
  TZadEdevAzi* docked = Bar(panel);
  EXPECT_EQ(docked->CurrentToolBarStyler(), styler) << "when it docks";

  // Set later: the toolbars already docked follow.
  auto* later = new TCustomZadEdevAziStyler(Form.get());
  panel->SetToolBarStyler(later);
  EXPECT_EQ(docked->CurrentToolBarStyler(), later);

  // Without ParentStyler it keeps its own.
  TZadEdevAzi* own = Bar(panel);
  own->SetParentStyler(false);
  EXPECT_EQ(own->CurrentToolBarStyler(), own->InternalToolBarStyler());

  // Floating, it keeps the styler of the panel it came from; the styler
  // going away leaves it its own.
  docked->MakeFloating(300, 300, true);
  EXPECT_EQ(docked->CurrentToolBarStyler(), later);
  panel->SetToolBarStyler(nullptr);
  delete later;
  EXPECT_NE(docked->CurrentToolBarStyler(), nullptr);
  EXPECT_NE(docked->CurrentToolBarStyler(), static_cast<TCustomZadEdevAziStyler*>(nullptr));
}

// A toolbar made in code has no name unless the application gives it one:
// it hears its styler all the same (the grip style moves its first button,
// the glow-button look reaches its glow buttons).
TEST_F(ToolBarStylerReach, AToolBarWithoutANameHearsItsStyler) {
  auto* styler = new TCustomZadEdevAziStyler(Form.get());
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetToolBarStyler(styler);
  TZadEdevAzi* tb = Bar(panel);
  ASSERT_TRUE(tb->Name().empty());
  auto* glow = new TAdvGlowButton(Form.get());
  glow->SetAutoSize(false);
  glow->SetBounds(10000, 10000, 30, 22);
  glow->SetParent(tb);
  ASSERT_EQ(tb->CurrentToolBarStyler(), styler);
  TControl* first = tb->GetToolBarControls(0);
  const Integer withGrip = first->Left();
  styler->SetDragGripStyle(dsNone);
  EXPECT_LT(first->Left(), withGrip) << "off the grip's place";
  styler->GlowButtonAppearance()->SetColor(TColor(0x00123456));
  EXPECT_EQ(glow->Appearance()->Color(), TColor(0x00123456));
}

// Taken off its panel by code (a plain panel, the form) and docked again,
// a toolbar that follows its panel's styler follows it again, as one
// dragged away and back does; one the application took off its panel's
// styler stays off it.
TEST_F(ToolBarStylerReach, AToolBarPutElsewhereAndDockedAgainTakesItsPanelsStylerAgain) {
  auto* styler = new TCustomZadEdevAziStyler(Form.get());
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetToolBarStyler(styler);
  auto* plain = new TPanel(Form.get());
  plain->SetParent(Form.get());
  TZadEdevAzi* tb = Bar(panel);
  ASSERT_EQ(tb->CurrentToolBarStyler(), styler);
  for (TWinControl* elsewhere : {static_cast<TWinControl*>(plain), static_cast<TWinControl*>(Form.get())}) {
    tb->SetParent(elsewhere);
    EXPECT_EQ(tb->CurrentToolBarStyler(), tb->InternalToolBarStyler()) << "fixed, it draws with its own";
    tb->SetParent(panel);
    EXPECT_EQ(tb->CurrentToolBarStyler(), styler) << "docked again";
    EXPECT_TRUE(tb->ParentStyler());
  }
  tb->SetParentStyler(false);
  tb->SetParent(plain);
  tb->SetParent(panel);
  EXPECT_EQ(tb->CurrentToolBarStyler(), tb->InternalToolBarStyler()) << "the application's choice holds";
  EXPECT_FALSE(tb->ParentStyler());
}

TEST_F(ToolBarStylerReach, TheOptionPopupOfAMenuBarLooksLikeItsMenus) {
  auto* styler = new TCustomZadEdevAziStyler(Form.get());
  auto* menuStyler = new TAdvMenuStyler(Form.get());
  styler->SetAdvMenuStyler(menuStyler);
  TRootItem* root = menuStyler->RootItem();
  root->SetHoverColor(0x102030);
  root->SetHoverColorTo(0x112233);
  root->SetSelectedColor(0x405060);
  root->SetSelectedColorTo(0x415161);
  root->SetHoverTextColor(0x708090);
  root->SetSelectedTextColor(0x0A0B0C);
  root->Font()->SetColor(0x0D0E0F);
  root->Font()->SetSize(11);
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetToolBarStyler(styler);
  TZadEdevAzi* tb = Bar(panel);
  auto* menu = new TMainMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"File");
  menu->Items()->Add(item);
  auto* option = new TAdvPopupMenu(Form.get());
  tb->SetOptionMenu(option);
  tb->SetMenu(menu);
  tb->UpdateOptionWindow();
  TControlSelectorPanel* p = tb->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ItemColorHot(), TColor(0x102030));
  EXPECT_EQ(p->ItemColorHotTo(), TColor(0x112233));
  EXPECT_EQ(p->ItemColorDown(), TColor(0x405060));
  EXPECT_EQ(p->ItemColorDownTo(), TColor(0x415161));
  EXPECT_EQ(p->ItemTextColor(), TColor(0x0D0E0F));
  EXPECT_EQ(p->ItemTextColorHot(), TColor(0x708090));
  EXPECT_EQ(p->ItemTextColorDown(), TColor(0x0A0B0C));
  EXPECT_EQ(p->ItemTextFontSize(), 11);
  EXPECT_EQ(option->MenuStyler(), styler->CurrentAdvMenuStyler());

  // Without a menu: the styler's button colours.
  tb->SetMenu(nullptr);
  tb->UpdateOptionWindow();
  EXPECT_EQ(p->ItemColorHot(), styler->ButtonAppearance()->ColorHot());
}

}  // namespace styler_reach
}  // namespace toolbar
