// The ribbon form's user, by every road: Ctrl+F1 from the keyboard, the
// expand/collapse button, the floating page, another tab, the form closed
// and opened again at its width, narrow or wide, among minimising, expanding
// and moving the quick-access toolbar. Whatever the order, once wide the
// ribbon is what the same steps give on a form that stayed wide, and what it
// saves loads back as that. And on a narrow form the Tab key leads nowhere
// out of sight.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/ZadEdevAziForm.h"
#include "tests/support/Seeds.h"
#include "toolbar/ToolBarPersistence.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace ribbon {
namespace fold_orders_test {

using toolbar::TZadEdevAzi;

constexpr Integer Wide = 800;

// A ribbon form as an application dresses it: two pages with a toolbar of
// one button each, a quick-access toolbar of two buttons, the help and
// expand/collapse buttons and a tab group over the second tab. Made at
// Width (narrow or wide) before its ribbon, as a form whose size the
// application restored; it loads its saved state from Key when given.
struct TRibbonForm {
  std::unique_ptr<TZadEdevAziForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TAdvQuickAccessToolBar* Qat = nullptr;

  explicit TRibbonForm(const String& Key = String(), Integer Width = Wide) {
    Form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, Width, 300);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    for (const char16_t* caption : {u"One", u"Two"}) {
      TAdvPage* page = Pager->AdvPages(Pager->AddAdvPage(String(caption)));
      TZadEdevAzi* tb = page->CreateZadEdevAzi();
      auto* b = new TAdvGlowButton(Form.get());
      b->SetCaption(u"Go");
      b->SetBounds(2, 2, 40, 40);
      tb->AddToolBarControl(b);
      tb->Loaded();
      page->ArrangeToolBars();
    }
    Qat = new TAdvQuickAccessToolBar(Form.get());
    Qat->SetParent(Pager);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetBounds(i * 22, 0, 22, 20);
      Qat->AddToolBarControl(b);
    }
    Pager->SetShowHelpButton(true);
    Pager->SetShowExpandCollapsButton(true);
    TTabGroupItem* g = Pager->TabGroups()->Add();
    g->SetTabIndexStart(1);
    g->SetTabIndexEnd(1);
    g->SetCaption(u"Tools");
    if (!Key.empty()) {
      toolbar::TPersistence* ps = Pager->Persistence();
      ps->SetLocation(toolbar::plIniFile);
      ps->SetKey(Key);
      ps->SetSection(u"Ribbon");
      ps->SetEnabled(true);
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    Qat->UpdateSize();
    PumpPending();
  }
  void SetWidth(Integer W) {
    Form->SetBounds(Form->Left(), Form->Top(), W, Form->Height());
    PumpPending();
  }
};

// What a user sees of the ribbon, and what it would save.
std::string Look(TRibbonForm& R) {
  TZadEdevAziPager* p = R.Pager;
  std::ostringstream s;
  const TRect q = R.Qat->BoundsRect();
  s << "expanded " << p->Expanded() << ", below " << p->ShowQATBelow() << ", hidden " << p->HideState() << ", height "
    << p->Height() << ", toolbar shown " << R.Qat->Visible() << " at (" << q.Left << "," << q.Top << "," << q.Right
    << "," << q.Bottom << "), active page " << p->ActivePageIndex() << ", floating " << p->IsFloatingRibbonShowing();
  if (TAdvGlowButton* b = p->ExpandCollapsButton()) {
    const TRect r = b->BoundsRect();
    const String picture = p->ExpandCollapsPictureName();
    s << ", button " << b->Visible() << " (" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ") "
      << std::string(picture.begin(), picture.end());
  }
  TAdvPage* a = p->ActivePage();
  const Integer pageShown = a != nullptr && a->Visible() ? std::min(a->BoundsRect().Bottom, p->Height()) - a->Top() : 0;
  s << ", page on view " << std::max<Integer>(pageShown, 0);
  return s.str();
}

class PagerFoldOrders : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    char dir[] = "/tmp/ryx-fold-orders-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override {
    std::remove(StatePath().c_str());
    rmdir(Dir.c_str());
    PagerFixture::TearDown();
  }
  std::string StatePath() const { return Dir + "/state.ini"; }
  String StateKey() const {
    const std::string p = StatePath();
    return String(p.begin(), p.end());
  }
  std::string Dir;
};

// The user's steps. The widths: below 300 the form shows the caption row
// only; 300 itself keeps what it had; above it the whole ribbon.
enum class Op {
  Minimise,
  Expand,
  CtrlF1,
  Button,
  QatBelow,
  QatAbove,
  To150,
  To299,
  To300,
  To301,
  ToWide,
  Float,
  Unfloat,
  OtherTab,
  CloseAndOpen,
  FirstTab  // the wide form's part of a closing and opening: the page in front is not saved
};
const char* Name(Op O) {
  switch (O) {
    case Op::Minimise: return "minimise";
    case Op::Expand: return "expand";
    case Op::CtrlF1: return "Ctrl+F1";
    case Op::Button: return "expand/collapse button";
    case Op::QatBelow: return "toolbar below";
    case Op::QatAbove: return "toolbar above";
    case Op::To150: return "width 150";
    case Op::To299: return "width 299";
    case Op::To300: return "width 300";
    case Op::To301: return "width 301";
    case Op::ToWide: return "wide";
    case Op::Float: return "floating page";
    case Op::Unfloat: return "floating page hidden";
    case Op::OtherTab: return "other tab";
    case Op::CloseAndOpen: return "closed and opened";
    case Op::FirstTab: return "first tab";
  }
  return "?";
}
Integer WidthOf(Op O) {
  switch (O) {
    case Op::To150: return 150;
    case Op::To299: return 299;
    case Op::To300: return 300;
    case Op::To301: return 301;
    case Op::ToWide: return Wide;
    default: return 0;
  }
}

void CtrlF1Keys(TRibbonForm& R) {
  R.Form->SetFocus();
  PumpPending();
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_CONTROL);
  PumpPending();
}

void ClickButton(TRibbonForm& R) {
  TAdvGlowButton* b = R.Pager->ExpandCollapsButton();
  ASSERT_NE(b, nullptr);
  testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2});
  PumpPending();
}

void Float(TRibbonForm& R) {
  if (!R.Pager->Expanded()) R.Pager->ShowFloatingRibbon();
  PumpPending();
}
void Unfloat(TRibbonForm& R) {
  R.Pager->HideFloatingRibbon();
  PumpPending();
}

// Any order of the steps: the form that goes narrow and back (and is closed
// and opened again meanwhile) ends as the form that stays wide through the
// steps a user can take on it; the state saved then loads back as that. A
// step the narrow form does not offer (the button, the floating page, both
// under a tab row out of sight) the wide one skips too; and a floating page
// goes where the narrow form's went (with the tab row, or the form closing).
// RYX_FOLD_ORDERS_SEED=<n> or <first>-<last> runs other seeds than 1 to 40.
TEST_F(PagerFoldOrders, AnyOrderOfTheUsersRoadsEndsAsOnAWideFormAndLoadsBack) {
  const std::vector<Op> all = {Op::Minimise, Op::Expand,  Op::CtrlF1, Op::Button,   Op::QatBelow,
                               Op::QatAbove, Op::To150,   Op::To299,  Op::To300,    Op::To301,
                               Op::ToWide,   Op::Float,   Op::Unfloat, Op::OtherTab, Op::CloseAndOpen};
  for (const unsigned seed : test_support::SeedsFrom("RYX_FOLD_ORDERS_SEED", test_support::SeedRange(1, 40))) {
    std::mt19937 rng(seed);
    std::vector<Op> ops;
    const int n = 5 + int(rng() % 10);
    for (int i = 0; i < n; ++i) ops.push_back(all[rng() % all.size()]);
    std::string trace = "seed " + std::to_string(seed) + ":";
    for (Op o : ops) trace += std::string(" ") + Name(o);
    SCOPED_TRACE(trace);
    std::remove(StatePath().c_str());
    // The steps the wide form takes, in order, found from the narrow
    // form's widths as they come.
    std::vector<Op> wideOps;
    {
      auto changing = std::make_unique<TRibbonForm>(StateKey());
      Integer width = Wide;
      bool narrow = false;
      for (Op o : ops) {
        if (const Integer w = WidthOf(o); w > 0) {
          width = w;
          changing->SetWidth(w);
          const bool was = narrow;
          narrow = w < 300 ? true : w > 300 ? false : narrow;
          ASSERT_EQ(changing->Pager->HideState(), narrow) << "at width " << w;
          if (narrow && !was) wideOps.push_back(Op::Unfloat);
          continue;
        }
        switch (o) {
          case Op::Minimise: changing->Pager->Collaps(); break;
          case Op::Expand: changing->Pager->Expand(); break;
          case Op::CtrlF1: CtrlF1Keys(*changing); break;
          case Op::QatBelow: changing->Pager->SetShowQATBelow(true); break;
          case Op::QatAbove: changing->Pager->SetShowQATBelow(false); break;
          case Op::OtherTab: changing->Pager->SetActivePageIndex(1 - changing->Pager->ActivePageIndex()); break;
          case Op::Unfloat: Unfloat(*changing); break;
          case Op::Button:
          case Op::Float:
            if (narrow) continue;
            if (o == Op::Button) ClickButton(*changing);
            else Float(*changing);
            break;
          case Op::CloseAndOpen:
            changing.reset();  // closed: it saves
            PumpPending();
            changing = std::make_unique<TRibbonForm>(StateKey(), width);
            // A new form at 300 has nothing to keep: it shows the ribbon.
            narrow = width < 300;
            ASSERT_EQ(changing->Pager->HideState(), narrow);
            wideOps.push_back(Op::Unfloat);
            wideOps.push_back(Op::FirstTab);
            continue;
          default: break;
        }
        PumpPending();
        wideOps.push_back(o);
      }
      changing->SetWidth(Wide);
      Unfloat(*changing);
      std::string ended = Look(*changing);
      changing.reset();  // closed: it saves
      PumpPending();
      // The form that stayed wide, alone on the screen (two floating pages
      // would take the activation from each other).
      std::string expected;
      {
        TRibbonForm wide;
        for (Op o : wideOps) {
          switch (o) {
            case Op::Minimise: wide.Pager->Collaps(); break;
            case Op::Expand: wide.Pager->Expand(); break;
            // The keys and the button by what they stand for, so that a
            // key or click that did nothing shows.
            case Op::CtrlF1:
              if (wide.Pager->Expanded()) wide.Pager->Collaps();
              else wide.Pager->Expand();
              break;
            case Op::QatBelow: wide.Pager->SetShowQATBelow(true); break;
            case Op::QatAbove: wide.Pager->SetShowQATBelow(false); break;
            case Op::OtherTab: wide.Pager->SetActivePageIndex(1 - wide.Pager->ActivePageIndex()); break;
            case Op::FirstTab: wide.Pager->SetActivePageIndex(0); break;
            case Op::Unfloat: Unfloat(wide); break;
            case Op::Button:
              if (wide.Pager->Expanded()) wide.Pager->Collaps();
              else if (!wide.Pager->IsFloatingRibbonShowing()) wide.Pager->Expand();
              break;
            case Op::Float: Float(wide); break;
            default: break;
          }
          PumpPending();
        }
        Unfloat(wide);
        expected = Look(wide);
      }
      ASSERT_EQ(ended, expected);
      // Opened again (wide), the saved state gives the same ribbon, bar the
      // page in front, which is not saved.
      TRibbonForm loaded(StateKey());
      loaded.Pager->Persistence()->SetEnabled(false);
      const std::string prefix = "active page ";
      const auto lookNoPage = [&](std::string s) {
        const size_t at = s.find(prefix);
        if (at != std::string::npos) s.erase(at, prefix.size() + 1);
        return s;
      };
      EXPECT_EQ(lookNoPage(Look(loaded)), lookNoPage(expected)) << "after loading the saved state";
    }
  }
}

// Keyboard only on a narrow form: Tab and Shift+Tab go round the controls
// the user can see (the pager's caption row counts as the pager); never to
// a page's toolbar, the quick-access toolbar or a button of the tab row,
// all out of sight.
TEST_F(PagerFoldOrders, TabOnANarrowFormGoesRoundWhatShowsOnly) {
  TRibbonForm r;
  auto* first = new TEdit(r.Form.get());
  first->SetParent(r.Form.get());
  first->SetBounds(10, 200, 80, 20);
  auto* second = new TEdit(r.Form.get());
  second->SetParent(r.Form.get());
  second->SetBounds(100, 200, 80, 20);
  for (const bool below : {false, true})
    for (const bool minimised : {false, true}) {
      SCOPED_TRACE(std::string(below ? "toolbar below" : "toolbar above") + (minimised ? ", minimised" : ""));
      r.SetWidth(Wide);
      r.Pager->SetShowQATBelow(below);
      if (minimised) r.Pager->Collaps();
      else r.Pager->Expand();
      r.SetWidth(150);
      ASSERT_TRUE(r.Pager->HideState());
      first->SetFocus();
      PumpPending();
      for (const bool back : {false, true})
        for (int i = 0; i < 12; ++i) {
          testinput::KeyPress(VK_TAB, back ? TShiftState{ssShift} : TShiftState{});
          PumpPending();
          TWinControl* c = FindControl(GetFocus());
          ASSERT_NE(c, nullptr) << "Tab " << i << (back ? " back" : "");
          const String cls = c->ClassName();
          EXPECT_TRUE(c == first || c == second || c == r.Pager)
              << "Tab " << i << (back ? " back" : "") << " took the focus to " << std::string(cls.begin(), cls.end())
              << " out of sight";
        }
    }
}

}  // namespace fold_orders_test
}  // namespace ribbon
