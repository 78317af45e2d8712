// The theme bindings against the layer's theme library: binding once, a
// missing function stopping the start, a missing library tolerated.
#include <gtest/gtest.h>

#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Bitmap.h"
#include "toolbar_shared/AdvTBXPVS.h"

namespace {

// Leaves the binding unloaded and the library's exports complete, whatever the test did.
class ThemeBindingTest : public ::testing::Test {
 protected:
  // Each test starts with the theme modules registered and both bindings unloaded, so it begins
  // unbound whatever an earlier test left.
  void SetUp() override {
    RegisterThemeModules();
    advtbxpvs::FinalizeAdvTBXPVS();
    advxpvs::ReleaseXPThemeLibrary();
  }
  // A test may hide exports or unregister uxtheme.dll outright. Restoring the four exports before
  // unloading and registering again means the next test's start does not meet a missing function.
  void TearDown() override {
    SetModuleExportHidden(u"uxtheme.dll", "GetThemeColor", false);
    SetModuleExportHidden(u"uxtheme.dll", "EnableTheming", false);
    SetModuleExportHidden(u"uxtheme.dll", "DrawThemeTextEx", false);
    SetModuleExportHidden(u"uxtheme.dll", "OpenThemeDataForDpi", false);
    advtbxpvs::FinalizeAdvTBXPVS();
    advxpvs::ReleaseXPThemeLibrary();
    RegisterThemeModules();
  }
};

}  // namespace

// Once started, the binding holds one reference to the library. A further BindThemeLibrary keeps
// the count at 1, and every entry in the function list has an address.
TEST_F(ThemeBindingTest, BindsOnceAndCallsThrough) {
  advtbxpvs::InitializeAdvTBXPVS();
  EXPECT_TRUE(advtbxpvs::ThemeLibraryLoaded());
  EXPECT_EQ(advtbxpvs::ThemeLibraryRefCount(), 1);
  advtbxpvs::BindThemeLibrary();  // a second call changes nothing
  EXPECT_EQ(advtbxpvs::ThemeLibraryRefCount(), 1);
  for (int i = 0; i < advtbxpvs::tfThemeFunctionCount; ++i)
    EXPECT_NE(advtbxpvs::ThemeFunction(i), nullptr) << advtbxpvs::ThemeFunctionName(i);

  // The wrappers call through to the bound library: the caption font read from the window theme
  // comes back as Segoe UI.
  HTHEME theme = advtbxpvs::OpenThemeData(nullptr, u"WINDOW");
  ASSERT_NE(theme, nullptr);
  LOGFONTW font;
  EXPECT_EQ(advtbxpvs::GetThemeSysFont(theme, TMT_CAPTIONFONT, &font), S_OK);
  EXPECT_EQ(String(font.lfFaceName), u"Segoe UI");
  EXPECT_EQ(advtbxpvs::CloseThemeData(theme), S_OK);

  // The text is drawn onto a bitmap's canvas handle, so the GUI application must exist before the
  // bitmap is made.
  EnsureGuiApplication();
  TBitmap bmp;
  bmp.SetSize(60, 20);
  RECT r{0, 0, 60, 20};
  DTTOPTS opts;
  opts.dwFlags = DTT_TEXTCOLOR;
  opts.crText = 0x0000FF;
  EXPECT_EQ(advtbxpvs::DrawThemeTextEx(theme, bmp.Canvas()->Handle(), 0, 0, u"WW", -1, 0, &r, &opts), S_OK);

  // After finalising, the binding is unloaded with no references left, and the text wrapper
  // answers E_NOTIMPL.
  advtbxpvs::FinalizeAdvTBXPVS();
  EXPECT_FALSE(advtbxpvs::ThemeLibraryLoaded());
  EXPECT_EQ(advtbxpvs::ThemeLibraryRefCount(), 0);
  EXPECT_EQ(advtbxpvs::DrawThemeTextEx(nullptr, nullptr, 0, 0, u"", 0, 0, &r, nullptr), E_NOTIMPL);
}

TEST_F(ThemeBindingTest, AMissingFunctionStopsTheStartWithItsLine) {
  // With one export hidden, starting the binding throws EAssertionFailed. Its message names the
  // unit and the place of the failed check.
  SetModuleExportHidden(u"uxtheme.dll", "GetThemeColor", true);  // the 15th of the list
  try {
    advtbxpvs::InitializeAdvTBXPVS();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Assertion failure (AdvTBXPVS, line 1720)");
  }
  // The functions before it keep their addresses.
  EXPECT_NE(advtbxpvs::ThemeFunction(advtbxpvs::tfIsThemePartDefined), nullptr);
  // Binding stops at the missing function: entries earlier in the list keep their addresses, while
  // GetThemeMetric stays null.
  EXPECT_EQ(advtbxpvs::ThemeFunction(advtbxpvs::tfGetThemeMetric), nullptr);

  // The test finalises before starting again so the list is bound afresh. With EnableTheming now
  // missing, a different check fails and gives its own message.
  SetModuleExportHidden(u"uxtheme.dll", "GetThemeColor", false);
  SetModuleExportHidden(u"uxtheme.dll", "EnableTheming", true);
  advtbxpvs::FinalizeAdvTBXPVS();
  try {
    advtbxpvs::InitializeAdvTBXPVS();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Assertion failure (AdvTBXPVS, line 1810)");
  }
  // The separate advxpvs binder checks EnableTheming too and asserts with its own unit in the
  // message.
  try {
    advxpvs::BindXPThemeLibrary();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Assertion failure (AdvXPVS, line 1700)");
  }
}

TEST_F(ThemeBindingTest, OptionalFunctionsAndAMissingLibrary) {
  // The text routine is outside the bound list and the per-DPI opener is optional.
  SetModuleExportHidden(u"uxtheme.dll", "DrawThemeTextEx", true);
  // Neither of these two exports is required, so starting both bindings succeeds without them.
  SetModuleExportHidden(u"uxtheme.dll", "OpenThemeDataForDpi", true);
  advtbxpvs::InitializeAdvTBXPVS();
  advxpvs::BindXPThemeLibrary();
  // The library loads even though the per-DPI opener is absent; that entry reads as null.
  EXPECT_TRUE(advxpvs::XPThemeLibraryLoaded());
  EXPECT_EQ(advxpvs::XPThemeFunction("OpenThemeDataForDpi"), nullptr);
  EXPECT_NE(advxpvs::XPThemeFunction("GetThemePartSize"), nullptr);
  RECT r{0, 0, 10, 10};
  // With DrawThemeTextEx hidden the wrapper answers E_NOTIMPL. The repeated call checks that it
  // gives the same answer a second time.
  EXPECT_EQ(advtbxpvs::DrawThemeTextEx(nullptr, nullptr, 0, 0, u"a", 1, 0, &r, nullptr), E_NOTIMPL);
  EXPECT_EQ(advtbxpvs::DrawThemeTextEx(nullptr, nullptr, 0, 0, u"a", 1, 0, &r, nullptr), E_NOTIMPL);
  advtbxpvs::FinalizeAdvTBXPVS();
  advxpvs::ReleaseXPThemeLibrary();

  // With no uxtheme.dll registered, both starts return without throwing. Both bindings report
  // unloaded, OpenThemeData gives null and the text wrapper gives E_NOTIMPL.
  UnregisterModule(u"uxtheme.dll");
  advtbxpvs::InitializeAdvTBXPVS();
  advxpvs::BindXPThemeLibrary();
  EXPECT_FALSE(advtbxpvs::ThemeLibraryLoaded());
  EXPECT_FALSE(advxpvs::XPThemeLibraryLoaded());
  EXPECT_EQ(advtbxpvs::OpenThemeData(nullptr, u"WINDOW"), nullptr);
  EXPECT_EQ(advtbxpvs::DrawThemeTextEx(nullptr, nullptr, 0, 0, u"a", 1, 0, &r, nullptr), E_NOTIMPL);
}
