// Toolbars on ribbon pagers: a page toolbar keeps its styler when the pager
// has none of its own and takes the pager's when it has.
#include <vector>

#include "controls/AdvGlowButton.h"
#include "tests/ribbon/PagerFixture.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;

class ToolBarScaleAndStyle : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    // OldSet keeps the process-wide ToolBarScaleSet value, so that a test which changes it leaves
    // the next test as it found it.
    OldSet = toolbar::ToolBarScaleSet;
  }
  void TearDown() override {
    PagerFixture::TearDown();
    toolbar::ToolBarScaleSet = OldSet;
  }
  // Builds a toolbar on page P with N autosized glow buttons captioned Name plus a count ("Clip1",
  // "Clip2" for Name "Clip", N 2), placed at x 1000, 1100 and so on, then loads the bar and
  // arranges the page's toolbars.
  TZadEdevAzi* PageBar(TAdvPage* P, const String& Name, int N) {
    TZadEdevAzi* tb = P->CreateZadEdevAzi();
    tb->SetName(Name);
    for (int i = 0; i < N; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetCaption(Name + IntToStr(i + 1));
      b->SetAutoSize(true);
      b->SetBounds(1000 + i * 100, 2, 60, 60);
      tb->AddToolBarControl(b);
    }
    tb->SetAutoSize(true);
    tb->Loaded();
    P->ArrangeToolBars();
    return tb;
  }
  bool OldSet = false;
};

TEST_F(ToolBarScaleAndStyle, APageToolBarKeepsItsStylerUnlessThePagerHasOne) {
  MakePages(1);
  TZadEdevAzi* tb = PageBar(Page(0), u"Clip", 2);
  // SetParentStyler(true) is called again after each change of the pager's styler, so each
  // expectation checks the choice made at that call.
  tb->SetParentStyler(true);
  EXPECT_EQ(tb->CurrentToolBarStyler(), tb->InternalToolBarStyler()) << "the pager has no styler of its own";
  EXPECT_NE(tb->CurrentToolBarStyler(), Pager->CurrentToolBarStyler());
  // The styler lives on the stack, so the pager's pointer to it is cleared before the test ends.
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  Pager->SetToolBarStyler(&styler);
  tb->SetParentStyler(true);
  EXPECT_EQ(tb->CurrentToolBarStyler(), &styler);
  Pager->SetToolBarStyler(nullptr);
  tb->SetParentStyler(true);
  EXPECT_EQ(tb->CurrentToolBarStyler(), tb->InternalToolBarStyler());
}

}  // namespace
}  // namespace ribbon
