// A button sized by itself measures the image its action shows: when the
// action gains, changes or loses its image, the button's width follows, so
// the caption beside the image is never cut.
#include "tests/toolbar/ToolBarButtonFixture.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"

namespace buttontest {

// An action of a list with 24 x 20 images, showing none yet.
struct TActionWithImages {
  TImageList Images{nullptr};
  TActionList List{nullptr};
  TAction Action{nullptr};
  TActionWithImages() {
    Images.SetSize(24, 20);
    List.SetImages(&Images);
    Action.SetActionList(&List);
    Action.SetImageIndex(-1);
  }
};

// A captioned button of the form, tied to the action.
TZadEdevAziButton* ButtonOf(TForm* Form, TAction& Action) {
  auto* b = new TZadEdevAziButton(Form);
  b->SetParent(Form);
  b->SetCaption(u"Update");
  b->SetShowCaption(true);
  b->SetAction(&Action);
  return b;
}

TEST_F(ToolBarButtonTest, AutoSizeFollowsTheImageOfItsAction) {
  TActionWithImages a;
  TAction& action = a.Action;
  TZadEdevAziButton* b = ButtonOf(Form.get(), action);
  b->AdjustSize();
  const Integer captionOnly = b->Width();
  struct TStep {
    const char* What;
    Integer Index;
    Integer Width;
  };
  // gpLeft: image + spacing 4 + caption; the caption alone carries the margins.
  for (const TStep& s : {TStep{"the action gains an image", 0, captionOnly + 24 + 4},
                         TStep{"another image of the same list", 1, captionOnly + 24 + 4},
                         TStep{"the action loses its image", -1, captionOnly},
                         TStep{"and gains it again", 0, captionOnly + 24 + 4}}) {
    action.SetImageIndex(s.Index);
    EXPECT_EQ(b->Width(), s.Width) << s.What;
  }
  b->SetAction(nullptr);
}

// The button's OnResize, run by that new width, may free the button (and
// with it the link the action is telling).
TEST_F(ToolBarButtonTest, AButtonFreedByItsResizeWhenItsActionGainsAnImage) {
  TActionWithImages a;
  TAction& action = a.Action;
  TZadEdevAziButton* b = ButtonOf(Form.get(), action);
  TDestroyWatch watch(b);
  b->OnResize = [b](TObject*) { delete b; };
  action.SetImageIndex(0);
  PumpPending();
  EXPECT_TRUE(watch.Gone());
  action.SetImageIndex(1);  // the action no longer reaches the freed button
}

}  // namespace buttontest
