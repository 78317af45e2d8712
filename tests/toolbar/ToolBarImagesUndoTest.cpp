// Images taken away and given back leave a toolbar that does not size
// itself as it was.
#include <gtest/gtest.h>

#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "toolbar/AdvToolBar.h"

namespace toolbar {
namespace imagesundo {

// Images taken away and given back leave a toolbar that does not size
// itself as thick as it was, also when it is thinner than its images or
// held up by its constraints.
TEST(ToolBarImagesOffAndOn, AToolBarThatDoesNotSizeItselfKeepsItsThickness) {
  EnsureGuiApplication();
  InitApplication();
  struct TCase {
    const char* What;
    Integer Height, MinHeight;
  };
  for (const TCase& c : {TCase{"as thick as usual", 40, 0}, TCase{"thinner than its images", 10, 0},
                         TCase{"held up by its smallest height", 40, 30}}) {
    SCOPED_TRACE(c.What);
    TForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(0, 0, 600, 400);
    TImageList images(nullptr);  // 16 x 16
    auto* tb = new TZadEdevAzi(&form);
    tb->SetParent(&form);
    tb->SetImages(&images);
    tb->SetAutoSize(false);
    tb->Constraints()->SetMinHeight(c.MinHeight);
    tb->SetBounds(0, 0, 200, c.Height);
    for (int round = 0; round < 20; ++round) {
      tb->SetImages(nullptr);
      tb->SetImages(&images);
      EXPECT_EQ(tb->Height(), c.Height) << "round " << round;
    }
  }
}

}  // namespace imagesundo
}  // namespace toolbar
