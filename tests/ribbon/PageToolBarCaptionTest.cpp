// A page toolbar's caption at the pager's resolution: the controls stand
// just beside the caption strip the toolbar paints, at 96 and after the
// pager was scaled to 144 pixels per inch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/AdvGlowButton.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/ribbon/PagerFixture.h"
#include "toolbar/AdvToolBar.h"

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

}  // namespace
}  // namespace ribbon
