#pragma once
// IPagerChildControl: what a control that an application places on the
// pager may implement to follow the pager. The pager asks each of its child
// controls for it and tells those that have it; no control of the ribbon
// implements it.
#include <functional>

#include "platform/rtl/Types.h"

class TWinControl;

namespace ribbon {

class IPagerChildControl {
 public:
  virtual ~IPagerChildControl() = default;
  // The scenic look was switched; Style is the style in force (a TVornStyle
  // value), or -1 when the pager has none.
  virtual void ScenicRibbonChanged(bool Scenic, Integer Style) = 0;
  // The pager's parent form moved or changed its size.
  virtual void ParentFormMoved() = 0;
  // A key typed in key-tip mode matched a tip, wholly or in part.
  virtual void KeyTipMatched() = 0;
  // A mouse button went down on a tab of the pager.
  virtual void PagerClicked() = 0;
};

// Calls Tell for each child control of Pager that implements the interface,
// in child order. A child freed or moved away by an earlier call is
// skipped; when Pager itself goes, the calls stop. Nothing for nullptr.
void TellPagerChildControls(TWinControl* Pager, const std::function<void(IPagerChildControl&)>& Tell);

}  // namespace ribbon
