// Alt with a tab caption's accelerator, typed on the keyboards of other
// languages: the character typed chooses the tab, whatever key carries it,
// and no key tips follow the Alt of the combination.
#include <memory>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "tests/ribbon/PagerFixture.h"

namespace ribbon {
namespace accelerator_layouts_test {

using PagerAcceleratorLayouts = PagerFixture;

TEST_F(PagerAcceleratorLayouts, AltWithTheCharacterTypedChoosesItsTab) {
  struct TCase {
    const char* Name;
    int ToolkitKey;
    const char16_t* Text;
    unsigned ScanCode;
    const char16_t* Caption;  // of the third tab; the second's accelerator is "2"
  };
  const TCase cases[] = {
      {"US letter", 'R', u"r", 27, u"&Review"},
      {"German u-umlaut", 0xDC, u"\u00FC", 34, u"&\u00DCberpr\u00FCfen"},
      {"French e-acute on the 2", 0xC9, u"\u00E9", 11, u"&\u00C9dition"},
  };
  TVirtualClock clock;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Pager->AddAdvPage(u"&Start");
    Pager->AddAdvPage(u"Page &2");
    Pager->AddAdvPage(c.Caption);
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    auto* edit = new TEdit(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 170, 100, 20);
    Form->Show();
    PumpPending();
    edit->SetFocus();
    PumpPending();
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    PumpPending();
    testinput::SystemKey(Form.get(), c.ToolkitKey, c.Text, TShiftState{ssAlt}, c.ScanCode);
    PumpPending();
    testinput::KeyUp(VK_MENU);
    clock.Advance(TKeyTips::HoldDelay);
    PumpPending();
    EXPECT_EQ(Pager->ActivePageIndex(), 2) << "1: the key's code was taken for the character";
    EXPECT_FALSE(Pager->TabShortCutHintShowing());
    TearDown();
    SetUp();
  }
}

}  // namespace accelerator_layouts_test
}  // namespace ribbon
