// The quick-access toolbar at the edges a user meets: on a narrow ribbon
// form it shows as many of its buttons as its room holds, and on glass an
// image-list glyph shows no box of its list's key colour.
#include <memory>
#include <vector>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace ribbon {
namespace qat_edges_test {

// A sizeable ribbon form whose toolbar holds ten 22-pixel buttons and the
// customize button, the pager following the form's width.
class QuickAccessEdges : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    RForm = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    RForm->AfterConstruction();
    RForm->SetBorderStyle(bsSizeable);
    RForm->SetBounds(20, 20, 760, 300);
    P = new TZadEdevAziPager(RForm.get());
    P->SetParent(RForm.get());
    P->AddAdvPage(u"Home");
    P->Loaded();
    Q = new TAdvQuickAccessToolBar(RForm.get());
    Q->SetParent(P);
    for (int i = 0; i < 10; ++i) {
      auto* b = new TAdvGlowButton(RForm.get());
      b->SetBounds(i * 22, 0, 22, 20);
      Q->AddToolBarControl(b);
      b->SetBounds(b->Left(), b->Top(), 22, 20);
      Buttons.push_back(b);
    }
    Q->SetShowCustomizeOption(true);
    RForm->Show();
    PumpPending();
  }
  void TearDown() override {
    RForm.reset();
    PagerFixture::TearDown();
  }
  std::unique_ptr<TZadEdevAziForm> RForm;
  TZadEdevAziPager* P = nullptr;
  TAdvQuickAccessToolBar* Q = nullptr;
  std::vector<TAdvGlowButton*> Buttons;
};

// Narrowed to 310 pixels, the toolbar shows every button that fits between
// the tabs' margin and the caption buttons: a caption without text keeps no
// room of its own, which would stand bare while buttons overflow. With a
// caption text that room stays the text's.
TEST_F(QuickAccessEdges, ANarrowFormShowsAsManyButtonsAsFit) {
  for (Integer w : {760, 500, 400, 310}) {
    SCOPED_TRACE(w);
    RForm->SetBounds(RForm->Left(), RForm->Top(), w, RForm->Height());
    PumpPending();
    ASSERT_FALSE(P->HideState());
    const TRect room = P->GetQATRect();
    // Up to the caption buttons, 2 pixels apart.
    EXPECT_EQ(room.Right, P->GetCaptionButtonsRect().Left - 2);
    const Integer shown = Integer(Q->ShownControls().size());
    const Integer hidden = Integer(Q->HiddenControls().size());
    EXPECT_EQ(shown + hidden, 10);
    // The toolbar takes the room it has (up to what its buttons need).
    EXPECT_EQ(Q->Left(), room.Left);
    EXPECT_LE(Q->BoundsRect().Right, room.Right);
    // Every shown button lies on the toolbar, in its buttons' rectangle.
    const TRect br = Q->GetButtonsRect();
    for (TControl* c : Q->ShownControls()) EXPECT_LE(c->Left() + c->Width(), br.Right);
    if (hidden > 0) {
      // One more button would not have fitted in the room.
      const Integer right = Q->ShownControls().empty() ? br.Left : Q->ShownControls().back()->BoundsRect().Right;
      EXPECT_GT(right + 22, br.Right) << "room for another button: shown " << shown;
      EXPECT_GE(room.Right - Q->BoundsRect().Right, 0);
      EXPECT_LT(room.Width() - Q->Width(), 22) << "the toolbar leaves room unused: shown " << shown;
    }
    if (w == 310) {
      EXPECT_GE(shown, 6);
    }
  }
  // A caption text keeps its room: fewer buttons show.
  const Integer all = Integer(Q->ShownControls().size());
  P->Caption()->SetCaption(u"Document");
  PumpPending();
  EXPECT_EQ(P->GetQATRect().Right, P->GetCaptionButtonsRect().Left - 2 - 100);
  EXPECT_LT(Integer(Q->ShownControls().size()), all);
}

// On glass an image-list glyph goes through GDI+ with its bottom-left
// colour keyed out: the list's key colour shows nowhere.
TEST_F(QuickAccessEdges, OnGlassAGlyphShowsNoKeyColour) {
  TImageList list(nullptr, 16, 16);
  list.SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->Brush()->SetColor(0xFF00FF);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(0x0000FF);
  glyph.Canvas()->FillRect(TRect{2, 2, 14, 14});
  list.Add(&glyph, nullptr);
  TAdvGlowButton* b = Buttons.front();
  b->SetImages(&list);
  b->SetImageIndex(0);
  Q->SetIsAeroVista(true);
  ASSERT_TRUE(Q->IsAeroVista());
  b->Invalidate();
  testinput::PaintPending();
  auto shot = testinput::Grab(b);
  int key = 0, red = 0;
  for (Integer y = 0; y < shot->Height(); ++y)
    for (Integer x = 0; x < shot->Width(); ++x) {
      const TColor c = ColorToRGB(shot->Canvas()->Pixels(x, y));
      if (c == 0xFF00FF) ++key;
      if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40) ++red;
    }
  EXPECT_EQ(key, 0) << "the key colour shows";
  EXPECT_GE(red, 100) << "the glyph shows";
  Q->SetIsAeroVista(false);
  b->SetImages(nullptr);
}

}  // namespace qat_edges_test
}  // namespace ribbon
