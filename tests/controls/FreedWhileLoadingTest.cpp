// A control finishing loading with its form sizes itself to its content; its
// OnResize is the application's and may free the control or the form. The
// control's own loading steps stop there, under the sanitizers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "controls/AdvOfficeStatusBar.h"
#include "controls/AdvSmoothProgressBar.h"
#include "controls/DBAdvGlowButton.h"
#include "platform/testing/FreeInside.h"
#include "tests/support/FreedWhileLoading.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/controls/StatusFixture.h"

namespace {

class FreedWhileLoading : public StatusFormTest {};

// Still loading until AfterConstruction, as a form made in code is.
std::unique_ptr<TForm> FormStillLoading() {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 300);
  return form;
}

TEST_F(FreedWhileLoading, AControlFinishingLoadingMayBeFreedByTheResizeItRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    std::function<TWinControl*(TForm* Form)> Make;
  };
  const TRow rows[] = {
      {"glow button", {"the control", "the form"}, [](TForm* F) -> TWinControl* { return new TAdvGlowButton(F); }},
      {"data glow button",
       {"the control", "the form"},
       [](TForm* F) -> TWinControl* { return new TDBAdvGlowButton(F); }},
      {"status bar", {"the control", "the form"}, [](TForm* F) -> TWinControl* { return new TAdvOfficeStatusBar(F); }},
      {"progress bar",
       {"the control", "the form"},
       [](TForm* F) -> TWinControl* {
         auto* b = new TAdvSmoothProgressBar(F);
         b->SetProgressAnimation(false);
         return b;
       }},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    std::unique_ptr<TForm> form = FormStillLoading();
    TForm* f = form.get();
    TWinControl* control = rows[rc.Row].Make(f);
    control->SetParent(f);
    control->SetBounds(4, 4, 20, 20);
    // Auto-sized to a child larger than itself: it grows as it finishes loading.
    auto* child = new TPanel(f);
    child->SetParent(control);
    child->SetBounds(0, 0, 150, 60);
    control->TControl::SetAutoSize(true);
    test_support::FinishLoadingFreeing(std::move(form), control, rc.Victim == "the control" ? static_cast<TComponent*>(control) : f, clock);
  }
}

// A status bar finishing loading takes its form's font, or the system's: a
// label on it sized to that font resizes, and the label's OnResize is the
// application's and may free the label, the bar or the form.
TEST_F(FreedWhileLoading, AStatusBarsNewFontMayFreeItThroughAChildsResize) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    bool Scaled;  // a scaled form leaves the bar the system font, an unscaled one gives it its own
  };
  const TRow rows[] = {
      {"the form's font", {"the label", "the bar", "the form"}, false},
      {"the system font", {"the label", "the bar", "the form"}, true},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    std::unique_ptr<TForm> form = FormStillLoading();
    TForm* f = form.get();
    f->SetScaled(rows[rc.Row].Scaled);
    auto* bar = new TAdvOfficeStatusBar(f);
    bar->SetParent(f);
    if (rows[rc.Row].Scaled) bar->SetUseSystemFont(true);
    bar->Font()->SetSize(30);  // unlike both fonts it is given
    // Made in code after the form: it is not loading, and sizes itself now.
    auto* label = new TLabel(nullptr);
    label->SetParent(bar);
    label->SetAutoSize(true);
    label->SetCaption(u"Ready");
    TComponent* victim = rc.Victim == "the label" ? static_cast<TComponent*>(label)
                         : rc.Victim == "the bar" ? static_cast<TComponent*>(bar)
                                                  : f;
    test_support::FinishLoadingFreeing(std::move(form), label, victim, clock);
  }
}

}  // namespace
