/*
 * Hands each child control of a pager that implements IPagerChildControl to a callback, and copes
 * with a callback that frees the pager or its children.
 */
#include "ribbon/PagerChildControl.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Controls.h"

namespace ribbon {

void TellPagerChildControls(TWinControl* Pager, const std::function<void(IPagerChildControl&)>& Tell) {
  if (Pager == nullptr || !Tell) return;
  std::vector<TControl*> children;
  // The children are copied first, so changes made by the callbacks cannot shift the indices being
  // walked.
  for (Integer i = 0; i < Pager->ControlCount(); ++i) children.push_back(Pager->Controls(i));
  TDestroyWatch watch(Pager);
  for (TControl* c : children) {
    if (watch.Gone()) return;
    // An earlier call may have freed or moved this one.
    bool still = false;
    for (Integer i = 0; i < Pager->ControlCount() && !still; ++i) still = Pager->Controls(i) == c;
    if (!still) continue;
    if (auto* child = dynamic_cast<IPagerChildControl*>(c)) Tell(*child);
  }
}

}  // namespace ribbon
