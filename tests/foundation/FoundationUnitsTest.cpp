/*
 * Checks the foundation units as one sequence: their names in a fixed order, what starting them
 * registers (the persistence type key, clipboard formats, 160 named colours, the svg picture
 * class), and that stopping takes the type key and the svg extension away again. A child process
 * run by the death test checks, apart from the rest of this process, that stopping also releases
 * the named colours.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/FoundationUnits.h"
#include "foundation/gdiplus/GDIPFill.h"
#include "foundation/graphics/AdvNamedColors.h"
#include "foundation/json/AdvPersistence.h"
#include "foundation/svg/AdvSVGBitmap.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/win/Modules.h"

namespace {

TEST(FoundationUnits, StartInOrderAndStopInReverse) {
  // The named colours are counted: other tests of this process may still
  // hold them. Whether stopping lets go of the sequence's own start is asked
  // in a fresh run of this test alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 when starting made the colours and stopping removed them, 1 when they stayed
  // after Finalize, and 2 when Initialize made none. std::_Exit ends the child without running
  // atexit handlers or static destructors.
  EXPECT_EXIT(
      {
        TUnitSequence fresh;
        AddFoundationUnits(fresh);
        fresh.Initialize();
        const bool started = GetNamedColors() != nullptr;
        fresh.Finalize();
        std::_Exit(!started ? 2 : GetNamedColors() != nullptr ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "exit 1: the named colours stayed after stopping; exit 2: starting did not make them";
  // Other tests in this process may still hold the colours, so the last check compares with this
  // value instead of expecting null.
  const bool heldBefore = GetNamedColors() != nullptr;
  TUnitSequence units;
  AddFoundationUnits(units);
  EXPECT_EQ(units.Names(), (std::vector<String>{u"AdvUtils", u"AdvPersistence", u"ZovIVIDlusApi",
                                                 u"ZovIVIDlusClasses", u"AdvGraphicsTypes", u"AdvGraphics", u"AdvTypes", u"AdvGDIP", u"GDIPFill"}));
  units.Initialize();
  EXPECT_EQ(TAdvPersistence::TypeKey(), u"$type");
  // Windows hands out registered clipboard formats from 0xC000 up, so each format must be at least
  // that.
  for (Integer i = 0; i < kAdvClipboardFormatCount; ++i) EXPECT_GE(AdvClipboardFormat(i), 0xC000);
  HMODULE gdiplus = LoadLibrary(u"gdiplus.dll");
  EXPECT_NE(gdiplus, nullptr);
  if (gdiplus != nullptr) {
    EXPECT_NE(GetProcAddress(gdiplus, "GdipCreateFromHDC"), nullptr);
    FreeLibrary(gdiplus);
  }
  ASSERT_NE(GetNamedColors(), nullptr);
  EXPECT_EQ(GetNamedColors()->Count(), 160);
  ASSERT_NE(TPicture::FindExtension(u"svg"), nullptr);
  EXPECT_EQ(TPicture::FindExtension(u"svg")->ClassName, u"TAdvSVGBitmap");
  EXPECT_GE(gdiplus::GDIPFillClipboardFormat(), 0xC000u);
  units.Finalize();
  EXPECT_EQ(TAdvPersistence::TypeKey(), u"");
  EXPECT_EQ(TPicture::FindExtension(u"svg"), nullptr);
  EXPECT_EQ(GetNamedColors() != nullptr, heldBefore);
}

}  // namespace
