#include "toolbar/ToolBarPersistence.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/RegistryIniFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace toolbar {

namespace {

// Every settings object alive (user-interface thread only): a close that
// reported its store's failure tells the others in that store.
std::vector<TPersistence*>& LivePersistences() {
  static std::vector<TPersistence*> live;
  return live;
}

// C and the components above it: its owners and, for a control, its
// parents, each once, up to its window. A window of its own is a close of
// its own: what owns it (the application, another form) closes each of its
// forms in turn, and each form's failing store is the user's to hear of.
std::vector<const TComponent*> SelfAndAbove(const TComponent* C) {
  std::vector<const TComponent*> seen;
  auto add = [&seen](const TComponent* X) {
    if (X != nullptr && std::find(seen.begin(), seen.end(), X) == seen.end()) seen.push_back(X);
  };
  add(C);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (const auto* f = dynamic_cast<const TCustomForm*>(seen[i]); f != nullptr && f->Parent() == nullptr) continue;
    add(seen[i]->Owner());
    if (const auto* c = dynamic_cast<const TControl*>(seen[i])) add(c->Parent());
  }
  return seen;
}

}  // namespace

TPersistence::TPersistence(TComponent* AOwner) : FOwner(AOwner) { LivePersistences().push_back(this); }

TPersistence::~TPersistence() { std::erase(LivePersistences(), this); }

void ReportFailedSaveOnFree(TPersistence& Persistence, TObject* Sender) {
  if (Persistence.FCloseReported) return;
  // What is being freed with this owner, the owner included: what stands
  // below any of it goes in the same close.
  std::vector<const TComponent*> going = SelfAndAbove(Persistence.FOwner);
  std::erase_if(going, [](const TComponent* c) { return !c->ComponentState().Contains(csDestroying); });
  if (!going.empty())
    for (TPersistence* p : LivePersistences()) {
      if (p == &Persistence || p->FOwner == nullptr || p->FLocation != Persistence.FLocation ||
          p->FKey != Persistence.FKey)
        continue;
      const std::vector<const TComponent*> above = SelfAndAbove(p->FOwner);
      if (std::any_of(above.begin(), above.end(),
                      [&going](const TComponent* c) { return std::find(going.begin(), going.end(), c) != going.end(); }))
        p->FCloseReported = true;
    }
  // A handler that raises again is not let out of a destructor.
  try {
    if (Application != nullptr) Application->HandleException(Sender);
  } catch (...) {
  }
}

void TPersistence::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPersistence*>(Source);
  if (s == nullptr) return;
  FLocation = s->FLocation;
  FKey = s->FKey;
  FSection = s->FSection;
  FEnabled = s->FEnabled;
}

void TPersistence::Changed() {
  if (OnChange) OnChange(this);
}

void TPersistence::SetLocation(TPersistenceLocation Value) {
  if (FLocation == Value) return;
  FLocation = Value;
  Changed();
}

void TPersistence::SetKey(const String& Value) {
  if (FKey == Value) return;
  FKey = Value;
  Changed();
}

void TPersistence::SetSection(const String& Value) {
  if (FSection == Value) return;
  FSection = Value;
  Changed();
}

void TPersistence::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

std::unique_ptr<TCustomIniFile> OpenPersistenceStore(const TPersistence& Persistence) {
  if (Persistence.Key().empty() || Persistence.Section().empty()) return nullptr;
  const TComponent* owner = Persistence.Owner();
  if (owner != nullptr && owner->ComponentState().Contains(csDesigning)) return nullptr;
  if (Persistence.Location() == plIniFile) {
    auto ini = std::make_unique<TMemIniFile>(Persistence.Key());
    ini->SetAutoSave(true);
    return ini;
  }
  return std::make_unique<TRegistryIniFile>(Persistence.Key());
}

std::unique_ptr<TCustomIniFile> OpenPersistenceStoreToLoad(const TPersistence& Persistence) {
  // A store that cannot be read (too large to be a layout, a folder in its
  // place) leaves the component as designed and raises nothing to the form
  // that is loading it; a save into it still reports the failure.
  try {
    return OpenPersistenceStore(Persistence);
  } catch (const Exception&) {
    return nullptr;
  }
}

void TDbgList::AssignList(const TList* ListA) {
  Clear();
  if (ListA == nullptr) return;
  for (Integer i = 0; i < ListA->Count(); ++i) Add(ListA->Items(i));
}

}  // namespace toolbar
