// A control that shows its parent's pixels asks the form to paint behind it;
// the form's OnPaint is the application's and may free the control or the
// form itself. The control's paint stops there, under the sanitizers.
#include <functional>

#include "controls/AdvGlowButton.h"
#include "controls/AdvSmoothProgressBar.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "tests/controls/StatusFixture.h"

namespace {

class FreedWhilePainting : public StatusFormTest {};

struct TBehind {
  const char* Name;
  // Puts the control on the form (or on a panel of it); answers the control.
  std::function<TControl*(TForm* Form)> Make;
};

TEST_F(FreedWhilePainting, TheFormsPaintBehindAControlFreesIt) {
  const TBehind cases[] = {
      // Straight on the form: on a panel it is the panel that shows
      // behind, and the form's paint does not run there.
      {"transparent glow button",
       [](TForm* F) -> TControl* {
         auto* b = new TAdvGlowButton(F);
         b->SetTransparent(true);
         b->SetCaption(u"Glow");
         b->SetBounds(10, 10, 80, 24);
         b->SetParent(F);
         return b;
       }},
      {"rounded glow button",
       [](TForm* F) -> TControl* {
         auto* b = new TAdvGlowButton(F);
         b->SetRounded(true);
         b->SetBounds(10, 10, 80, 24);
         b->SetParent(F);
         return b;
       }},
      {"transparent progress bar",
       [](TForm* F) -> TControl* {
         auto* b = new TAdvSmoothProgressBar(F);
         b->Appearance()->SetTransparent(true);
         b->SetProgressAnimation(false);
         b->SetBounds(10, 10, 150, 20);
         b->SetParent(F);
         return b;
       }},
  };
  for (const TBehind& c : cases)
    for (const bool freeForm : {false, true}) {
      TForm* form = NewForm(240, 80);
      TControl* control = c.Make(form);
      form->Show();
      Settle();
      bool fired = false;
      form->OnPaint = [&](TObject*) {
        if (fired) return;
        fired = true;
        if (!freeForm) {
          delete control;
          return;
        }
        for (auto& f : Forms)
          if (f.get() == form) f.reset();
      };
      control->Invalidate();
      Settle();
      EXPECT_TRUE(fired) << c.Name << (freeForm ? ", the form freed" : ", the control freed");
      Forms.clear();
      PumpPending();
    }
}

// An auto-sized glow button measures itself by painting at once when what
// it shows changes; its OnDrawButton is the application's and may free it.
// The setter stops there.
TEST_F(FreedWhilePainting, AGlowButtonFreedByItsOwnDrawWhileItMeasures) {
  struct TChange {
    const char* Name;
    std::function<void(TAdvGlowButton* B, TForm* F)> Make;
  };
  const TChange changes[] = {
      {"images", [](TAdvGlowButton* B, TForm* F) {
         auto* list = new TImageList(F);
         list->SetSize(16, 16);
         B->SetImages(list);
       }},
      {"show caption", [](TAdvGlowButton* B, TForm*) { B->SetShowCaption(true); }},
      {"notes", [](TAdvGlowButton* B, TForm*) {
         TStringList same;
         same.Add(u"a note");
         B->Notes()->Assign(&same);
       }},
      {"action", [](TAdvGlowButton* B, TForm* F) {
         auto* a = new TAction(F);
         a->SetCaption(u"Act");
         a->SetImageIndex(1);
         a->SetChecked(true);
         B->SetAction(a);
       }},
  };
  for (const TChange& c : changes) {
    TForm* form = NewForm(240, 80);
    auto* b = new TAdvGlowButton(form);
    b->SetCaption(u"Glow");
    b->SetBounds(10, 10, 80, 24);
    b->SetParent(form);
    b->SetAutoSize(true);
    b->Notes()->Add(u"a note");
    form->Show();
    Settle();
    // Freed by the paint the change itself runs, not by a later one.
    bool changing = false, fired = false;
    b->OnDrawButton = [&](TObject*, TCanvas*, TRect, TGlowButtonState) {
      if (fired || !changing) return;
      fired = true;
      delete b;
    };
    changing = true;
    c.Make(b, form);
    changing = false;
    Settle();
    EXPECT_TRUE(fired) << c.Name;
    Forms.clear();
    PumpPending();
  }
}

// The same when it measures to the size it has: it paints its parent's
// pixels behind it, and the form's OnPaint frees it.
TEST_F(FreedWhilePainting, AGlowButtonFreedByTheFormPaintingBehindItWhileItMeasures) {
  TForm* form = NewForm(240, 80);
  auto* sized = new TAdvGlowButton(form);
  sized->SetCaption(u"Glow");
  sized->SetRounded(false);
  sized->SetParent(form);
  sized->SetAutoSize(true);
  form->Show();
  Settle();
  const TRect size = sized->BoundsRect();
  delete sized;
  auto* b = new TAdvGlowButton(form);
  b->SetCaption(u"Glow");
  b->SetRounded(false);  // square and opaque: only the measuring paints behind it
  b->SetBounds(size.Left, size.Top, size.Width(), size.Height());
  b->SetParent(form);
  Settle();
  bool fired = false;
  form->OnPaint = [&](TObject*) {
    if (fired) return;
    fired = true;
    delete b;
  };
  b->SetAutoSize(true);
  Settle();
  EXPECT_TRUE(fired);
}

// Pressed by the mouse, a check button paints itself down at once: its
// OnDrawButton is the application's and may free it. The press stops there.
TEST_F(FreedWhilePainting, ACheckGlowButtonFreedByItsOwnDrawAsItIsPressed) {
  TForm* form = NewForm(240, 80);
  auto* b = new TAdvGlowButton(form);
  b->SetCaption(u"Check");
  b->SetStyle(bsCheck);
  b->SetBounds(10, 10, 80, 24);
  b->SetParent(form);
  form->Show();
  Settle();
  testinput::MouseMove(b, TPoint{40, 12});
  Settle();
  testinput::PaintPending();
  bool pressing = false, fired = false;
  b->OnDrawButton = [&](TObject*, TCanvas*, TRect, TGlowButtonState) {
    if (fired || !pressing) return;
    fired = true;
    delete b;
  };
  pressing = true;
  testinput::MouseDown();
  pressing = false;
  testinput::MouseUp();
  Settle();
  EXPECT_TRUE(fired);
}

}  // namespace
