// A ribbon as a program makes it: a form whose constructor makes a pager
// left at its default alignment, its pages and their toolbars of glow
// buttons. Shown, the active page shows its toolbars laid out, and their
// buttons are drawn on it; another page shows its own when it is chosen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;

struct TGroup {
  const char16_t* Page;
  const char16_t* Caption;
  std::vector<const char16_t*> Buttons;
};

class TMadeRibbonForm : public TForm {
 public:
  explicit TMadeRibbonForm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 640, 260);
    Pager = new TZadEdevAziPager(this);
    Pager->SetParent(this);
    const TGroup groups[] = {{u"Home", u"Clipboard", {u"Paste", u"Copy"}}, {u"Insert", u"Tables", {u"Table", u"Picture"}}};
    for (const TGroup& g : groups) {
      TAdvPage* page = Pager->AdvPages(Pager->AddAdvPage(String(g.Page)));
      TZadEdevAzi* tb = page->CreateZadEdevAzi();
      tb->SetCaption(g.Caption);
      Integer x = 2;
      for (const char16_t* name : g.Buttons) {
        auto* b = new TAdvGlowButton(this);
        b->SetCaption(name);
        b->SetBounds(x, 2, 60, 24);
        x += 64;
        tb->AddToolBarControl(b);
        Buttons.push_back(b);
      }
      tb->SetAutoSize(true);
      Bars.push_back(tb);
    }
    Pager->SetActivePageIndex(0);
  }
  TZadEdevAziPager* Pager = nullptr;
  std::vector<TZadEdevAzi*> Bars;
  std::vector<TAdvGlowButton*> Buttons;
};

// Dark pixels (text) inside R of a picture of the form.
int InkIn(TBitmap* Picture, TRect R) {
  int n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const TColor c = Picture->Canvas()->Pixels(x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 300) ++n;
    }
  return n;
}

class PagerAsMade : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Form = std::make_unique<TMadeRibbonForm>(nullptr);
    Form->AfterConstruction();
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
  }
  // The toolbar of page I is laid out on its page and its buttons are drawn there.
  void ExpectGroupShown(int I) {
    SCOPED_TRACE(I);
    TAdvPage* page = Form->Pager->AdvPages(I);
    TZadEdevAzi* tb = Form->Bars[size_t(I)];
    ASSERT_TRUE(page->Showing());
    ASSERT_TRUE(tb->Showing());
    EXPECT_EQ(tb->BoundsRect(), (TRect{3, 3, 3 + tb->Width(), page->Height() - 3}));
    EXPECT_GT(tb->Width(), 100);
    testinput::PaintPending();
    auto picture = testinput::Grab(Form.get());
    for (size_t k = 2 * size_t(I); k < 2 * size_t(I) + 2; ++k) {
      TAdvGlowButton* b = Form->Buttons[k];
      EXPECT_TRUE(b->Showing());
      const TPoint o = Form->ScreenToClient(b->ClientToScreen(TPoint{0, 0}));
      EXPECT_GT(InkIn(picture.get(), TRect{o.X, o.Y, o.X + b->Width(), o.Y + b->Height()}), 20)
          << "the caption of button " << k << " is drawn";
    }
  }
  std::unique_ptr<TMadeRibbonForm> Form;
};

TEST_F(PagerAsMade, TheActivePageShowsItsGroupsAndTheirButtons) {
  EXPECT_EQ(Form->Pager->Align(), alTop);
  ExpectGroupShown(0);
  Form->Pager->SetActivePageIndex(1);
  PumpPending();
  EXPECT_FALSE(Form->Pager->AdvPages(0)->Showing());
  ExpectGroupShown(1);
}

}  // namespace
}  // namespace ribbon
