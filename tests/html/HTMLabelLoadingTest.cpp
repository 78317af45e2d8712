// An HTML label finishing loading with its form takes its panel's font and
// sizes itself; its OnResize is the application's and may free the label,
// its panel or the form. The label's own loading steps stop there, under the
// sanitizers.
#include <memory>
#include <string>
#include <vector>

#include "html/HTMLabel.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/FreeInside.h"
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
    freeinside::TCase c;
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
    const auto watch = std::make_shared<TDestroyWatch>(label);
    c.Roots.push_back(std::move(form));
    c.Arm = [label](const freeinside::THandler& H) { label->OnResize = [H](TObject* S) { H(S); }; };
    c.Provoke = [f] { f->AfterConstruction(); };
    const std::string victim = rc.Victim;
    c.Victim = [=](TObject*) -> TComponent* {
      if (victim == "the label") return label;
      if (victim == "the panel") return panel;
      return f;
    };
    c.Check = [=] {
      if (watch->Gone()) return;
      EXPECT_FALSE(label->ComponentState().Contains(csLoading));
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

}  // namespace
