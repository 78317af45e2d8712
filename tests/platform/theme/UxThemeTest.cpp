// The theme's system font is answered in the screen's pixels, as the system
// does: 9 points at whatever resolution the screen has.
#include <gtest/gtest.h>

#include "platform/theme/UxTheme.h"

namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

TEST(UxTheme, SystemFontIsNinePointsAtTheScreensResolution) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  HTHEME theme = OpenThemeData(nullptr, u"WINDOW");
  ASSERT_NE(theme, nullptr);
  struct TCase {
    int PPI;
    LONG Height;
  };
  for (const TCase c : {TCase{96, -12}, TCase{120, -15}, TCase{144, -18}, TCase{192, -24}}) {
    gdi_internal::SetScreenPixelsPerInch(c.PPI);
    for (const int id : {TMT_CAPTIONFONT, 0}) {
      LOGFONTW font;
      ASSERT_EQ(GetThemeSysFont(theme, id, &font), S_OK);
      EXPECT_EQ(font.lfHeight, c.Height) << c.PPI << " pixels per inch, font " << id;
      EXPECT_EQ(font.lfWeight, FW_NORMAL);
    }
  }
  EXPECT_EQ(GetThemeSysFont(theme, TMT_CAPTIONFONT, nullptr), E_INVALIDARG);
  EXPECT_EQ(CloseThemeData(theme), S_OK);
}

}  // namespace
