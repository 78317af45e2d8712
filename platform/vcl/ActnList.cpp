/*
 * Connects actions to the links that use them. An action keeps a list of its links; each link adds
 * itself to the list of the action it is set to, and removes itself when it changes action or is
 * destroyed. Setting a property on a custom action passes the new value to every link before the
 * action stores it. Executing goes from link to action to OnExecute. A disabled custom action does
 * nothing, and one with AutoCheck flips Checked before the handler runs.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/vcl/Controls.h"

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Links outlive the action: they lose it.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  // Returns false when there is no handler, so callers can tell that nothing ran.
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TCustomAction::Execute() {
  if (!FEnabled) return false;
  // Checked flips even when there is no OnExecute; for example, AutoCheck with Checked false and
  // no handler leaves Checked true and returns false.
  if (FAutoCheck) SetChecked(!FChecked);
  return TBasicAction::Execute();
}

namespace {
// Links are told before the value is stored: they compare with the old one.
template <class F>
void ActnTell(std::vector<TBasicActionLink*>& clients, F f) {
  // Iterates over a copy, so a link that detaches itself inside f does not invalidate the loop.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(clients)) f(l);
}
}  // namespace

void TCustomAction::SetChecked(bool Value) {
  // Unchanged values return early, so links are told only about real changes.
  if (FChecked == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetChecked(Value); });
  FChecked = Value;
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
}

void TCustomAction::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetGroupIndex(Value); });
  FGroupIndex = Value;
}

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  ActnTell(FClients, [&Value](TBasicActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetImageIndex(Value); });
  FImageIndex = Value;
}

void TCustomAction::SetHelpContext(Integer Value) {
  if (FHelpContext == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetHelpContext(Value); });
  FHelpContext = Value;
}

void TCustomAction::SetHelpKeyword(const String& Value) {
  if (FHelpKeyword == Value) return;
  ActnTell(FClients, [&Value](TBasicActionLink* l) { l->SetHelpKeyword(Value); });
  FHelpKeyword = Value;
}

void TCustomAction::SetHelpType(THelpType Value) {
  if (FHelpType == Value) return;
  ActnTell(FClients, [Value](TBasicActionLink* l) { l->SetHelpType(Value); });
  FHelpType = Value;
}

TBasicActionLink::~TBasicActionLink() {
  if (FAction != nullptr) {
    auto& c = FAction->FClients;
    // The remove-erase pattern drops every entry of this link from the action's list.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction != nullptr) {
    auto& c = FAction->FClients;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  FAction = Value;
  if (FAction != nullptr) FAction->FClients.push_back(this);
  // OnChange fires on each real change, including a change to nullptr made by a destroyed action.
  if (OnChange) OnChange(FAction);
}

// Returns false when there is no action or when the action did not run.
bool TBasicActionLink::Execute() { return FAction != nullptr && FAction->Execute(); }

// Each Is*Linked check reports only whether an action is set.
bool TActionLink::IsCheckedLinked() { return FAction != nullptr; }
bool TActionLink::IsEnabledLinked() { return FAction != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return FAction != nullptr; }
bool TActionLink::IsImageIndexLinked() { return FAction != nullptr; }
bool TActionLink::IsHelpLinked() { return FAction != nullptr; }

// dynamic_cast stores nullptr for a client that is not a TControl.
void TControlActionLink::AssignClient(TObject* AClient) { FClientControl = dynamic_cast<TControl*>(AClient); }
