// A page toolbar's caption at the pager's resolution: the controls stand
// just beside the caption strip the toolbar paints, at 96 and after the
// pager was scaled to 144 pixels per inch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "platform/testing/Pump.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/ribbon/PagerFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;
using toolbar::TCaptionPosition;
using toolbar::cpTop;
using toolbar::cpBottom;

class PageToolBarCaption : public PagerFixture {};

TEST_F(PageToolBarCaption, ControlsStandBesideTheCaptionAtEveryScale) {
  for (const TCaptionPosition at : {cpTop, cpBottom})
    for (const Integer ppi : {96, 144}) {
      const std::string what = std::string(at == cpTop ? "top" : "bottom") + ", " + std::to_string(ppi);
      TearDown();
      SetUp();
      Form->SetBounds(0, 0, 800, 300);
      MakePages(1);
      TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
      tb->SetName(u"Bar");
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(u"Large");
      b->SetCaption(u"Go");
      b->SetButtonSizeState(bsLarge);
      b->SetBounds(0, 2, 40, 40);
      tb->AddToolBarControl(b);
      tb->SetCaption(u"Group");
      tb->SetShowCaption(true);
      tb->SetCaptionPosition(at);
      tb->Loaded();
      Page(0)->ArrangeToolBars();
      Form->Show();
      PumpPending();
      if (ppi != 96) Pager->ChangeScale(ppi, 96, true);
      PumpPending();
      const TRect c = tb->GetCaptionRect();
      ASSERT_FALSE(c.IsEmpty()) << what;
      if (at == cpTop) {
        EXPECT_EQ(b->Top(), c.Bottom + 2) << what << ": the control below the caption strip";
      } else {
        EXPECT_LE(b->Top() + b->Height(), c.Top) << what << ": the control above the caption strip";
      }
    }
}

// ToolBarIndex moves a page toolbar within its page's list, clamped to the
// list, the page placing its toolbars in the new order; TabOrder follows.
// Off a page it reads -1 and a write changes nothing.
TEST_F(PageToolBarCaption, ToolBarIndexMovesAPageToolBarWithinItsPage) {
  Form->SetBounds(0, 0, 800, 300);
  MakePages(1);
  std::vector<TZadEdevAzi*> bars;
  for (int i = 0; i < 3; ++i) {
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetName(u"Bar" + IntToStr(i));
    auto* b = new TAdvGlowButton(Form.get());
    b->SetName(u"Button" + IntToStr(i));
    b->SetCaption(u"Go");
    b->SetBounds(0, 2, 40, 40);
    tb->AddToolBarControl(b);
    tb->Loaded();
    bars.push_back(tb);
  }
  Page(0)->ArrangeToolBars();
  Form->Show();
  PumpPending();
  auto order = [this] {
    std::vector<TZadEdevAzi*> r;
    for (Integer i = 0; i < Page(0)->ZadEdevAziCount(); ++i) r.push_back(Page(0)->GetZadEdevAzis(i));
    return r;
  };
  ASSERT_EQ(order(), bars);
  bars[0]->SetToolBarIndex(99);
  EXPECT_EQ(order(), (std::vector<TZadEdevAzi*>{bars[1], bars[2], bars[0]}));
  EXPECT_EQ(bars[0]->ToolBarIndex(), 2);
  EXPECT_EQ(bars[0]->TabOrder(), 2);
  PumpPending();
  EXPECT_LT(bars[2]->Left(), bars[0]->Left()) << "placed in the new order";
  bars[0]->SetToolBarIndex(-5);
  EXPECT_EQ(order(), bars);
  EXPECT_EQ(bars[0]->ToolBarIndex(), 0);
  EXPECT_EQ(bars[0]->TabOrder(), 0);
  PumpPending();
  EXPECT_LT(bars[0]->Left(), bars[1]->Left());

  auto* loose = new TZadEdevAzi(Form.get());
  loose->SetParent(Form.get());
  EXPECT_EQ(loose->ToolBarIndex(), -1);
  const Integer tab = loose->TabOrder();
  loose->SetToolBarIndex(0);
  EXPECT_EQ(loose->ToolBarIndex(), -1);
  EXPECT_EQ(loose->TabOrder(), tab);
  EXPECT_EQ(order(), bars);
}

// A page toolbar's caption text at 144 pixels per inch is as large on a
// pager made there as on one scaled there from 96.
TEST_F(PageToolBarCaption, CaptionTextIsAsLargeOnAPagerMadeAtItsResolution) {
  auto build = [](TZadEdevAziPager* P, TForm* F) {
    P->AddAdvPage(u"One");
    P->Loaded();
    P->SetActivePageIndex(0);
    TZadEdevAzi* tb = P->AdvPages(0)->CreateZadEdevAzi();
    tb->SetName(u"Bar");
    auto* b = new TAdvGlowButton(F);
    b->SetName(u"Large");
    b->SetCaption(u"Go");
    b->SetButtonSizeState(bsLarge);
    b->SetBounds(0, 2, 40, 40);
    tb->AddToolBarControl(b);
    tb->SetCaption(u"MMMMMMMMMMMM");
    tb->SetShowCaption(true);
    tb->SetCaptionPosition(cpBottom);
    tb->Loaded();
    P->AdvPages(0)->ArrangeToolBars();
    return tb;
  };
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                                 TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  Form->SetBounds(0, 0, 800, 300);
  TZadEdevAzi* moved = build(Pager, Form.get());
  Form->Show();
  PumpPending();
  Form->SetBounds(1250, 0, 800, 300);
  PumpPending();
  ASSERT_EQ(Form->CurrentPPI(), 144);
  auto there = std::make_unique<TForm>(nullptr);
  there->AfterConstruction();
  there->SetBorderStyle(bsNone);
  there->SetBounds(1250, 320, 800, 300);
  auto* pager = new TZadEdevAziPager(there.get());
  pager->SetName(u"There");
  pager->SetParent(there.get());
  TZadEdevAzi* fresh = build(pager, there.get());
  there->Show();
  PumpPending();
  ASSERT_EQ(there->CurrentPPI(), 144);
  ASSERT_EQ(pager->InitPPI(), 144);
  ASSERT_EQ(Pager->InitPPI(), 144);
  auto ink = [](TZadEdevAzi* T) {
    const std::unique_ptr<TBitmap> b = testinput::Grab(T);
    const TRect c = T->GetCaptionRect();
    const TColor bg = b->Canvas()->Pixels(c.Right - 2, c.Top + 1);
    Integer n = 0;
    for (Integer y = c.Top; y < c.Bottom; ++y)
      for (Integer x = c.Left; x < c.Right; ++x)
        if (b->Canvas()->Pixels(x, y) != bg) ++n;
    return n;
  };
  EXPECT_EQ(moved->GetCaptionRect().Height(), fresh->GetCaptionRect().Height());
  const Integer a = ink(moved), f = ink(fresh);
  EXPECT_NEAR(double(f), double(a), 0.2 * a) << "caption ink: scaled there " << a << ", made there " << f;
}

// A page toolbar that flows its controls into rows (AutoSize off,
// AutoPositionMultiRow on): a separator in the second row stays there,
// after the control before it, and covers no control of the first row.
TEST_F(PageToolBarCaption, ASeparatorOfAMultiRowPageToolBarStaysInItsRow) {
  Form->SetBounds(0, 0, 800, 300);
  MakePages(1);
  TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
  tb->SetName(u"Bar");
  // P0 P1 P2 P3 P4 | P5 P6 P7, four to a row.
  toolbar::TZadEdevAziSeparator* sep = nullptr;
  for (int i = 0; i < 8; ++i) {
    if (i == 5) {
      sep = new toolbar::TZadEdevAziSeparator(Form.get());
      sep->SetName(u"Sep");
      tb->AddToolBarControl(sep);
    }
    auto* p = new TPanel(Form.get());
    p->SetName(u"P" + IntToStr(i));
    p->SetBounds(0, 0, 30, 24);
    tb->AddToolBarControl(p);
  }
  tb->Loaded();
  Page(0)->ArrangeToolBars();
  Form->Show();
  PumpPending();
  tb->SetAutoSize(false);
  tb->SetAutoPositionMultiRow(true);
  tb->SetBounds(tb->Left(), tb->Top(), 140, 80);
  tb->ArrangeControls(true);
  // The toolbar's own alignment (a resize, a new child) runs its
  // separators' rule as well.
  tb->Realign();
  PumpPending();
  auto layout = [tb] {
    std::string s;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      const String n = c->Name();
      s += " " + std::string(n.begin(), n.end()) + "@" + std::to_string(c->Left()) + "," + std::to_string(c->Top()) +
           (c->Visible() ? "" : "(hidden)");
    }
    return s;
  };
  auto* before = static_cast<TControl*>(Form->FindComponent(u"P4"));
  ASSERT_NE(before, nullptr);
  ASSERT_GT(before->Top(), 0) << "P4 starts the second row:" << layout();
  EXPECT_TRUE(sep->Visible()) << layout();
  EXPECT_EQ(sep->Top(), before->Top()) << "the separator left its row:" << layout();
  EXPECT_EQ(sep->Left(), before->Left() + before->Width()) << layout();
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    if (c == sep) continue;
    const TRect a = c->BoundsRect(), b = sep->BoundsRect();
    EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
        << "the separator covers a control:" << layout();
  }
}

// A multi-row page toolbar whose controls align with margins (2, 4, 6, 1):
// each stands off by its left and top margins, the next one after its
// right margin, a row holds fewer of them, and no control of a row stands
// lower than the one before it; without AlignWithMargins the margins move
// nothing. At 96 and on a pager scaled to 144 (the margins scaled with
// their controls).
TEST_F(PageToolBarCaption, MultiRowPageControlsKeepTheirMargins) {
  struct TCase {
    Integer Ppi;
    bool WithMargins;
    std::vector<TPoint> Want;
  };
  const TCase cases[] = {
      {96, false, {{2, 0}, {32, 0}, {62, 0}, {2, 24}}},
      {96, true, {{4, 4}, {42, 4}, {4, 28}, {42, 28}}},
      {144, false, {{2, 0}, {47, 0}, {92, 0}, {2, 36}}},
      {144, true, {{5, 6}, {62, 6}, {5, 42}, {62, 42}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.Ppi) + (k.WithMargins ? ", with margins" : ", without"));
    TearDown();
    SetUp();
    Form->SetBounds(0, 0, 800, 300);
    MakePages(1);
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetName(u"Bar");
    std::vector<TControl*> panels;
    for (int i = 0; i < 4; ++i) {
      auto* p = new TPanel(Form.get());
      p->SetName(u"P" + IntToStr(i));
      p->SetBounds(0, 0, 30, 24);
      p->Margins()->SetBounds(2, 4, 6, 1);
      p->SetAlignWithMargins(k.WithMargins);
      tb->AddToolBarControl(p);
      panels.push_back(p);
    }
    tb->Loaded();
    Page(0)->ArrangeToolBars();
    Form->Show();
    PumpPending();
    tb->SetAutoSize(false);
    tb->SetAutoPositionMultiRow(true);
    if (k.Ppi != 96) Pager->ChangeScale(k.Ppi, 96, true);
    PumpPending();
    tb->SetBounds(tb->Left(), tb->Top(), 100 * k.Ppi / 96, 80 * k.Ppi / 96);
    tb->ArrangeControls(false);
    for (std::size_t i = 0; i < panels.size(); ++i)
      EXPECT_EQ((TPoint{panels[i]->Left(), panels[i]->Top()}), k.Want[i]) << "P" << i;
    if (HasFailure()) return;
  }
}

// A separator on a page toolbar stands across the controls' strip, not over
// the caption strip the toolbar paints: its toolbar's height less the
// caption and 4, captioned at the top or the bottom, at 96 and at 144.
TEST_F(PageToolBarCaption, ASeparatorStandsBesideTheCaptionStrip) {
  for (const TCaptionPosition at : {cpTop, cpBottom})
    for (const Integer ppi : {96, 144}) {
      const std::string what = std::string(at == cpTop ? "top" : "bottom") + ", " + std::to_string(ppi);
      TearDown();
      SetUp();
      Form->SetBounds(0, 0, 800, 300);
      MakePages(1);
      TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
      tb->SetName(u"Bar");
      for (int i = 0; i < 3; ++i) {
        if (i == 1) {
          auto* sep = new toolbar::TZadEdevAziSeparator(Form.get());
          sep->SetName(u"Sep");
          tb->AddToolBarControl(sep);
        }
        auto* b = new TAdvGlowButton(Form.get());
        b->SetName(u"Large" + IntToStr(i));
        b->SetCaption(u"Go");
        b->SetButtonSizeState(bsLarge);
        b->SetBounds(0, 2, 40, 40);
        tb->AddToolBarControl(b);
      }
      tb->SetCaption(u"Group");
      tb->SetShowCaption(true);
      tb->SetCaptionPosition(at);
      tb->Loaded();
      Page(0)->ArrangeToolBars();
      Form->Show();
      PumpPending();
      if (ppi != 96) Pager->ChangeScale(ppi, 96, true);
      PumpPending();
      auto* sep = static_cast<toolbar::TZadEdevAziSeparator*>(Form->FindComponent(u"Sep"));
      ASSERT_NE(sep, nullptr);
      sep->AdjustSize();
      const TRect c = tb->GetCaptionRect();
      const TRect r = sep->BoundsRect();
      ASSERT_FALSE(c.IsEmpty()) << what;
      EXPECT_EQ(sep->Width(), 10) << what;
      if (ppi == 96) {
        EXPECT_EQ(sep->Height(), tb->Height() - tb->CaptionHeight() - 4) << what;
      }
      EXPECT_FALSE(r.Top < c.Bottom && c.Top < r.Bottom) << what << ": the separator over the caption strip ("
                                                           << r.Top << "-" << r.Bottom << " against " << c.Top << "-"
                                                           << c.Bottom << ")";
      EXPECT_GE(r.Top, 0) << what;
      EXPECT_LE(r.Bottom, tb->Height()) << what;
    }
}

}  // namespace
}  // namespace ribbon
