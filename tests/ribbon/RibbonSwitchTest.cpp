// Switching a ribbon form between a dock panel and a ribbon, back and forth:
// every toolbar stays where it was (none lost, none doubled, same order,
// rows, parents and owners), only one of the two shows on the form, and the
// form's ribbon behaviour follows, whoever owns the two.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/CompactWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace switch_test {
namespace {

using toolbar::TAdvCustomToolBar;
using toolbar::TAdvDockPanel;
using toolbar::TZadEdevAzi;

// Where a toolbar stands.
struct TPlace {
  // Snapshot of a toolbar's placement. Page toolbars store Row -1 because they are not in a dock
  // row.
  TWinControl* Parent;
  TComponent* Owner;
  Integer Row, Left, Top;
  // Defaulted equality lets a whole map of places be compared at once in ExpectKept.
  bool operator==(const TPlace&) const = default;
};

// Who owns the dock panel and the ribbon.
enum class TOwners { Form, HiddenHolder };

// One parameter set, combining who owns the dock panel and the ribbon with whether desktop
// composition is forced on.
struct TSwitchCase {
  const char* Name;
  TOwners Owners;
  bool Composition;
};
// Lets gtest print the case by its name in failure messages.
void PrintTo(const TSwitchCase& C, std::ostream* os) { *os << C.Name; }

class RibbonSwitch : public ::testing::TestWithParam<TSwitchCase> {
 protected:
  // The order matters. The application, GDI+, theme modules and shared toolbar state must exist
  // before any toolbar is created.
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    RegisterThemeModules();
    toolbar::InitializeToolBarShared();
    // Text width is fixed at 7 pixels per character, so toolbar sizes and row layout do not depend
    // on the fonts of the machine.
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    SetDesktopCompositionForTest(GetParam().Composition);
    Form = std::make_unique<TZadEdevAziForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(100, 100, 700, 450);
    TComponent* owner = Form.get();
    // With a hidden holder, every control is owned by a separate form but still parented to the
    // ribbon form. This tests the switch when the form does not own what it moves.
    if (GetParam().Owners == TOwners::HiddenHolder) {
      Holder = std::make_unique<TForm>(nullptr);
      Holder->AfterConstruction();
      owner = Holder.get();
    }
    Dock = new TAdvDockPanel(owner);
    Dock->SetName(u"Dock");
    Dock->SetParent(Form.get());
    // Three toolbars in two rows.
    for (int i = 0; i < 3; ++i) {
      auto* tb = new TZadEdevAzi(owner);
      tb->SetName(u"DockBar" + IntToStr(i + 1));
      tb->SetParent(Dock);
      DockBars.push_back(tb);
    }
    // Moves the third toolbar below the others by its height plus 4. The dock panel then has a
    // second row, which the first test asserts.
    DockBars[2]->SetTop(DockBars[2]->Top() + DockBars[2]->Height() + 4);
    Ribbon = new TZadEdevAziPager(owner);
    Ribbon->SetName(u"Ribbon");
    Ribbon->SetParent(Form.get());
    for (int i = 0; i < 2; ++i) {
      Ribbon->AddAdvPage(u"Page" + IntToStr(i + 1));
      auto* tb = new TZadEdevAzi(owner);
      tb->SetName(u"PageBar" + IntToStr(i + 1));
      tb->SetParent(Ribbon->AdvPages(i));
      PageBars.push_back(tb);
    }
    // Called by hand so the pager finishes setup as if loaded from a stream. It runs before the
    // form is shown.
    Ribbon->Loaded();
    Form->Show();
    PumpPending();
  }
  // The form is destroyed before the holder, and pending messages are pumped. Composition and text
  // measuring are then restored so later tests start from the defaults.
  void TearDown() override {
    // Whatever is off the form goes with its owner; the form takes the rest.
    Form.reset();
    Holder.reset();
    PumpPending();
    SetDesktopCompositionForTest(false);
    toolbar::SetToolBarTextMeasure(nullptr);
  }
  // The dock panel's own toolbar list, in its order. This is compared to catch reordering or loss.
  std::vector<TAdvCustomToolBar*> DockList() const {
    std::vector<TAdvCustomToolBar*> l;
    for (Integer i = 0; i < Dock->ZadEdevAziCount(); ++i) l.push_back(Dock->ZadEdevAzis(i));
    return l;
  }
  std::map<TAdvCustomToolBar*, TPlace> Places() const {
    std::map<TAdvCustomToolBar*, TPlace> m;
    // Dock toolbars record their row. Page toolbars are not in a dock row, so they get -1.
    for (TZadEdevAzi* tb : DockBars) m[tb] = {tb->Parent(), tb->Owner(), tb->Row(), tb->Left(), tb->Top()};
    for (TZadEdevAzi* tb : PageBars) m[tb] = {tb->Parent(), tb->Owner(), -1, tb->Left(), tb->Top()};
    return m;
  }
  // How many times the toolbar stands among the children of the controls
  // that hold toolbars (the dock panel, the pages, the form).
  Integer Appearances(TControl* Bar) const {
    Integer n = 0;
    // The form, the dock panel and every ribbon page are searched. A count of 1 means the toolbar
    // is neither lost nor doubled among them.
    std::vector<TWinControl*> holders{Form.get(), Dock};
    for (Integer i = 0; i < Ribbon->AdvPageCount(); ++i) holders.push_back(Ribbon->AdvPages(i));
    for (TWinControl* h : holders)
      for (Integer i = 0; i < h->ControlCount(); ++i) n += h->Controls(i) == Bar ? 1 : 0;
    return n;
  }
  Integer OnForm(TControl* C) const {
    Integer n = 0;
    for (Integer i = 0; i < Form->ControlCount(); ++i) n += Form->Controls(i) == C ? 1 : 0;
    return n;
  }
  void ExpectKept(const std::vector<TAdvCustomToolBar*>& List, const std::map<TAdvCustomToolBar*, TPlace>& Where,
                  const std::string& When) {
    EXPECT_EQ(DockList(), List) << When << ": the dock panel's toolbars in their order";
    // CheckLayout returns empty text when it finds no layout problem. The text is converted so
    // gtest can show it.
    const String problem = Dock->CheckLayout();
    EXPECT_EQ(std::string(problem.begin(), problem.end()), "") << When;
    EXPECT_TRUE(Places() == Where) << When << ": parents, owners, rows and places";
    for (TZadEdevAzi* tb : DockBars) EXPECT_EQ(Appearances(tb), 1) << When;
    for (TZadEdevAzi* tb : PageBars) EXPECT_EQ(Appearances(tb), 1) << When;
    // Pages must stay under the ribbon, and each page toolbar must stay on its own page. The i-th
    // page toolbar was placed on page i in SetUp.
    for (Integer i = 0; i < Ribbon->AdvPageCount(); ++i) {
      TAdvPage* p = Ribbon->AdvPages(i);
      EXPECT_EQ(p->Parent(), Ribbon) << When;
      EXPECT_EQ(PageBars[size_t(i)]->Parent(), p) << When;
    }
  }
  void ExpectRibbonShown(const std::string& When) {
    EXPECT_EQ(OnForm(Ribbon), 1) << When;
    EXPECT_EQ(OnForm(Dock), 0) << When << ": the dock panel is not doubled on the form";
    EXPECT_FALSE(Dock->Showing()) << When;
    // Subclassing as a ribbon must follow whichever control is shown on the form.
    EXPECT_TRUE(Form->SubclassAsRibbon()) << When;
  }
  void ExpectDockShown(const std::string& When) {
    EXPECT_EQ(OnForm(Dock), 1) << When;
    EXPECT_EQ(OnForm(Ribbon), 0) << When << ": the ribbon is not doubled on the form";
    EXPECT_FALSE(Ribbon->Showing()) << When;
    EXPECT_TRUE(Dock->Showing()) << When;
    EXPECT_FALSE(Form->SubclassAsRibbon()) << When;
  }

  TTempHome Home;
  std::unique_ptr<TForm> Holder;
  std::unique_ptr<TZadEdevAziForm> Form;
  TAdvDockPanel* Dock = nullptr;
  TZadEdevAziPager* Ribbon = nullptr;
  std::vector<TZadEdevAzi*> DockBars, PageBars;
};

// Places and the toolbar list are taken once, after preparation. Three full round trips are then
// each compared against that same snapshot, so drift that builds up over repeated switches fails.
TEST_P(RibbonSwitch, BackAndForthKeepsEveryToolBar) {
  ASSERT_GE(Dock->RowCount(), 2);
  Form->InitDockPanelAndRibbon(Dock, Ribbon);
  PumpPending();
  // Expected to be true exactly when desktop composition is off.
  EXPECT_EQ(Form->SwitchingOnXP(), !GetParam().Composition);
  ExpectDockShown("after the preparation");
  const std::vector<TAdvCustomToolBar*> list = DockList();
  ASSERT_EQ(list.size(), 3u);
  const auto where = Places();
  ExpectKept(list, where, "after the preparation");
  for (int round = 1; round <= 3; ++round) {
    const std::string n = std::to_string(round);
    Form->SwitchFromDockPanelToRibbon(Dock, Ribbon);
    PumpPending();
    ExpectRibbonShown("ribbon, round " + n);
    ExpectKept(list, where, "ribbon, round " + n);
    Form->SwitchFromRibbonToDockPanel(Ribbon, Dock);
    PumpPending();
    ExpectDockShown("dock panel, round " + n);
    ExpectKept(list, where, "dock panel, round " + n);
  }
}

TEST_P(RibbonSwitch, PreparingForTheRibbonEndsWithTheRibbonShown) {
  // Prepares in the ribbon-first order. Both switch directions are then checked against the
  // snapshot taken while the ribbon shows.
  Form->InitRibbonAndDockPanel(Ribbon, Dock);
  PumpPending();
  ExpectRibbonShown("prepared");
  const std::vector<TAdvCustomToolBar*> list = DockList();
  ASSERT_EQ(list.size(), 3u);
  const auto where = Places();
  Form->SwitchFromRibbonToDockPanel(Ribbon, Dock);
  PumpPending();
  ExpectDockShown("dock panel");
  ExpectKept(list, where, "dock panel");
  Form->SwitchFromDockPanelToRibbon(Dock, Ribbon);
  PumpPending();
  ExpectRibbonShown("ribbon again");
  ExpectKept(list, where, "ribbon again");
}

// Switched out and owned by the form, the ribbon has no parent and no
// window to lend: a toolbar on its page that goes compact and back lets its
// compact window go without asking the ribbon for one (an error box
// "Control 'Ribbon' has no parent window" before).
TEST_P(RibbonSwitch, ACompactToolBarOfTheSwitchedOutRibbonComesBackWithoutAnError) {
  // After this switch the ribbon is off the form, while its page toolbar stays on its page.
  Form->SwitchFromRibbonToDockPanel(Ribbon, Dock);
  PumpPending();
  ExpectDockShown("switched out");
  TZadEdevAzi* tb = PageBars[0];
  tb->SetCompact(true);
  PumpPending();
  ASSERT_NE(tb->CompactWindow(), nullptr);
  // TDestroyWatch reports whether the compact window was destroyed once the toolbar leaves compact
  // mode.
  TDestroyWatch window(tb->CompactWindow());
  EXPECT_NO_THROW(tb->SetCompact(false));
  PumpPending();
  EXPECT_TRUE(window.Gone()) << "the compact window stays";
  EXPECT_EQ(tb->CompactWindow(), nullptr);
  EXPECT_EQ(tb->Parent(), Ribbon->AdvPages(0));
  Form->SwitchFromDockPanelToRibbon(Dock, Ribbon);
  PumpPending();
  ExpectRibbonShown("ribbon again");
}

// Runs every test under both ownership cases, with and without composition. The suffix of each
// test name comes from the case name.
INSTANTIATE_TEST_SUITE_P(Owners, RibbonSwitch,
                         ::testing::Values(TSwitchCase{"OwnedByTheForm", TOwners::Form, false},
                                           TSwitchCase{"OwnedByAHiddenHolder", TOwners::HiddenHolder, false},
                                           TSwitchCase{"OwnedByTheFormOnGlass", TOwners::Form, true},
                                           TSwitchCase{"OwnedByAHiddenHolderOnGlass", TOwners::HiddenHolder, true}),
                         [](const auto& I) { return std::string(I.param.Name); });

}  // namespace
}  // namespace switch_test
}  // namespace ribbon
