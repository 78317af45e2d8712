// A ribbon control finishing loading with its form sizes itself to its
// content; its OnResize is the application's and may free the control or the
// form. The control's own loading steps stop there, or hold the event until
// they are done, under the sanitizers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/FreeInside.h"
#include "tests/support/FreedWhileLoading.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "tests/ribbon/PagerFixture.h"

namespace ribbon {
namespace {

// The fixture's own form and pager are not used: each case makes its form.
class FreedWhileLoading : public PagerFixture {};

// Auto-sized to a child larger than itself: it grows as it finishes loading.
void SizedByAChild(TWinControl* Control, TComponent* Owner) {
  auto* child = new TPanel(Owner);
  child->SetParent(Control);
  child->SetBounds(0, 0, 150, 60);
  Control->TControl::SetAutoSize(true);
}

TEST_F(FreedWhileLoading, AControlFinishingLoadingMayBeFreedByTheResizeItRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    // Puts the control on Form, or in a pager there (the form itself when it
    // is one); answers the control.
    std::function<TWinControl*(TForm* Form)> Make;
    // The control is a form: it is made in place of the plain one.
    bool IsForm = false;
  };
  const auto onForm = [](TWinControl* C, TForm* F) {
    C->SetParent(F);
    C->SetBounds(4, 4, 20, 20);
    SizedByAChild(C, F);
    return C;
  };
  const TRow rows[] = {
      {"ribbon form",
       {"the form"},
       [](TForm* F) -> TWinControl* {
         F->SetBounds(0, 0, 20, 20);
         SizedByAChild(F, F);
         return F;
       },
       true},
      {"pager", {"the control", "the form"}, [=](TForm* F) { return onForm(new TZadEdevAziPager(F), F); }},
      {"caption layer", {"the control", "the form"}, [=](TForm* F) { return onForm(new TCaptionLayer(F), F); }},
      {"page",
       {"the control", "the form"},
       [=](TForm* F) -> TWinControl* {
         auto* p = new TZadEdevAziPager(F);
         p->SetParent(F);
         TAdvPage* page = p->AdvPages(p->AddAdvPage(u"Home"));
         SizedByAChild(page, F);
         return page;
       }},
      {"quick access toolbar",
       {"the control", "the form"},
       [=](TForm* F) -> TWinControl* {
         auto* p = new TZadEdevAziPager(F);
         p->SetParent(F);
         auto* q = new TAdvQuickAccessToolBar(F);
         q->SetParent(p);
         q->SetBounds(4, 4, 20, 20);
         SizedByAChild(q, F);
         return q;
       }},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    const TRow& row = rows[rc.Row];
    // Still loading until AfterConstruction, as a form made in code is.
    std::unique_ptr<TForm> form;
    if (row.IsForm) form = std::make_unique<TZadEdevAziForm>(nullptr);
    else form = std::make_unique<TForm>(nullptr);
    TForm* f = form.get();
    if (!row.IsForm) {
      f->SetBorderStyle(bsNone);
      f->SetBounds(0, 0, 400, 300);
    }
    TWinControl* control = row.Make(f);
    test_support::FinishLoadingFreeing(std::move(form), control, rc.Victim == "the control" ? static_cast<TComponent*>(control) : f, clock);
  }
}

}  // namespace
}  // namespace ribbon
