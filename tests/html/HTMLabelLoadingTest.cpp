// An HTML label finishing loading with its form takes its panel's font and
// sizes itself; its OnResize is the application's and may free the label,
// its panel or the form. The label's own loading steps stop there, under the
// sanitizers.
#include <memory>
#include <string>
#include <vector>

#include "html/HTMLabel.h"
#include "platform/testing/FreeInside.h"
#include "tests/support/FreedWhileLoading.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

class HTMLabelLoadingTest : public VclTest {};

TEST_F(HTMLabelLoadingTest, ALabelFinishingLoadingMayBeFreedByTheResizeItRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    bool AutoSizing;
  };
  const TRow rows[] = {
      {"label finishing loading", {"the label", "the panel", "the form"}, false},
      {"auto-sizing label finishing loading", {"the label", "the panel", "the form"}, true},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    // Still loading until AfterConstruction, as a form made in code is.
    auto form = std::make_unique<TForm>(nullptr);
    TForm* f = form.get();
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetBounds(0, 0, 400, 300);
    panel->Font()->SetHeight(-30);
    auto* label = new THTMLabel(f);
    label->SetParent(panel);
    label->SetBounds(4, 4, 10, 10);
    label->SetCaption(u"Caption");
    label->HTMLText()->Add(u"<b>Caption</b>");
    label->SetAutoSize(true);
    label->SetAutoSizing(rows[rc.Row].AutoSizing);
    TComponent* victim = rc.Victim == "the label" ? static_cast<TComponent*>(label)
                         : rc.Victim == "the panel" ? static_cast<TComponent*>(panel)
                                                    : f;
    test_support::FinishLoadingFreeing(std::move(form), label, victim, clock);
  }
}

}  // namespace
