// Seeded sequences of what a user or an application does to a ribbon (a page
// put in and taken out, a tab hidden and shown, the ribbon minimised and
// expanded, the form narrow and wide, 96 to 120 or 144 PPI and back, the
// caption's and the tab row's settings changed and back), on a ribbon form
// and on a plain one: each operation followed by its undo leaves every
// page's and every tab's bounds as they were, and nothing grows.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "ribbon/ZadEdevAziForm.h"

namespace ribbon {
namespace pager_bounds_undo_test {

// A form with a pager of four pages, and the switches of the sequences.
struct TRibbon {
  enum Op { Extra, Hidden, Minimised, Narrow, Dense, CaptionHeight, TabHeight, TabMargins, PageMargins, OpCount };
  static const char* Name(int O) {
    static const char* const names[] = {"page put in",  "tab hidden",   "minimised",   "narrow",      "dense",
                                        "caption height", "tab height", "tab margins", "page margins"};
    return names[O];
  }
  // Switches whose "on" stays while others run; the settings' changes are
  // undone at once (their values are the application's, in device pixels of
  // the moment).
  static bool Stays(int O) { return O <= Dense; }

  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TAdvPage* ExtraPage = nullptr;
  bool On[OpCount] = {};
  Integer Ppi;
  // Values to go back to, taken when the setting was changed.
  Integer Saved[3] = {};

  TRibbon(bool RibbonForm, Integer DensePpi) : Ppi(DensePpi) {
    if (RibbonForm)
      Form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    else
      Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 800, 320);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    for (const char16_t* caption : {u"Home", u"Insert", u"Page Layout", u"View"})
      Pager->AddAdvPage(String(caption));
    Pager->Loaded();
    Pager->SetActivePageIndex(1);
    Form->Show();
    PumpPending();
  }
  void Flip(int O) {
    const bool v = !On[O];
    switch (O) {
      case Extra:
        if (v) {
          ExtraPage = new TAdvPage(Form.get());
          ExtraPage->SetCaption(u"Extra");
          Pager->AddAdvPage(ExtraPage);
        } else {
          Pager->RemoveAdvPage(ExtraPage);
          delete ExtraPage;
          ExtraPage = nullptr;
        }
        break;
      case Hidden: Pager->AdvPages(2)->SetTabVisible(!v); break;
      case Minimised: v ? Pager->Collaps() : Pager->Expand(); break;
      case Narrow: Form->SetBounds(Form->Left(), Form->Top(), v ? 250 : 800, Form->Height()); break;
      case Dense: v ? Pager->ChangeScale(Ppi, 96, true) : Pager->ChangeScale(96, Ppi, true); break;
      case CaptionHeight:
        if (v) Saved[0] = Pager->Caption()->Height();
        Pager->Caption()->SetHeight(v ? Saved[0] + 12 : Saved[0]);
        break;
      case TabHeight:
        if (v) Saved[1] = Pager->TabSettings()->Height();
        Pager->TabSettings()->SetHeight(v ? Saved[1] + 8 : Saved[1]);
        break;
      case TabMargins:
        if (v) Saved[2] = Pager->TabSettings()->StartMargin();
        Pager->TabSettings()->SetStartMargin(v ? Saved[2] + 30 : Saved[2]);
        break;
      case PageMargins:
        Pager->SetPageLeftMargin(v ? 10 : 0);
        Pager->SetPageRightMargin(v ? 6 : 0);
        break;
    }
    On[O] = v;
    PumpPending();
  }
  // Every page's and tab's bounds, and what holds them.
  std::string Look() const {
    std::ostringstream s;
    s << "pager " << Pager->Width() << "x" << Pager->Height() << ", expanded " << Pager->Expanded() << ", active "
      << Pager->ActivePageIndex() << ", components " << Form->ComponentCount();
    auto rect = [&s](const TRect& r) { s << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")"; };
    // The pager's own controls a user sees, in no order (the caption
    // buttons are made again; those made on demand and kept hidden for the
    // next time are not news).
    std::vector<std::string> shown;
    for (Integer i = 0; i < Pager->ControlCount(); ++i) {
      TControl* c = Pager->Controls(i);
      if (!c->Visible() || dynamic_cast<TAdvPage*>(c) != nullptr) continue;
      const TRect r = c->BoundsRect();
      shown.push_back(StringToUtf8(c->ClassName()) + " (" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                      std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")");
    }
    std::sort(shown.begin(), shown.end());
    for (const std::string& c : shown) s << "\n  " << c;
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) {
      TAdvPage* p = Pager->AdvPages(i);
      s << "\n  " << i << " page ";
      rect(p->BoundsRect());
      s << (p->Visible() ? " shown" : " hidden") << ", tab ";
      rect(Pager->GetTabRect(i));
    }
    s << "\n  tabs area ";
    rect(Pager->GetTabsArea());
    return s.str();
  }
};

class PagerBoundsUndo : public PagerFixture, public ::testing::WithParamInterface<Integer> {};

TEST_P(PagerBoundsUndo, EveryOperationAndItsUndoLeaveEveryPageAndTabWhereItWas) {
  const Integer ppi = GetParam();
  for (bool ribbonForm : {true, false}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      std::mt19937 rng(seed * 7919u + unsigned(ppi));
      std::vector<int> ops;
      for (int i = 0; i < 20; ++i) ops.push_back(int(rng() % TRibbon::OpCount));
      std::string trace = std::string(ribbonForm ? "ribbon form" : "plain form") + ", seed " + std::to_string(seed) + ":";
      for (int o : ops) trace += std::string(" ") + TRibbon::Name(o) + ",";
      SCOPED_TRACE(trace);
      TRibbon r(ribbonForm, ppi);
      const std::string first = r.Look();
      for (size_t k = 0; k < ops.size(); ++k) {
        const std::string before = r.Look();
        r.Flip(ops[k]);
        r.Flip(ops[k]);
        ASSERT_EQ(r.Look(), before) << "step " << k << " (" << TRibbon::Name(ops[k]) << ") and its undo";
        if (TRibbon::Stays(ops[k])) r.Flip(ops[k]);
      }
      // Every switch left on, undone: the ribbon as it was made.
      for (int o = 0; o < TRibbon::OpCount; ++o)
        if (r.On[o]) r.Flip(o);
      EXPECT_EQ(r.Look(), first) << "all switches undone";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerBoundsUndo, ::testing::Values(144, 120));

}  // namespace pager_bounds_undo_test
}  // namespace ribbon
