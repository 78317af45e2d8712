/*
 * Keeps a data set's cursor over a count of rows, with no row contents, plus its inactive, browse,
 * edit or insert state, and passes every change on to data sources and from them to data links.
 * Sources list themselves in the set's FSources and links in the source's FLinks, and each side's
 * setter keeps both lists matched. All notices go through TellEach. Moving the cursor first posts
 * any pending edit, and changing rows needs an active set that is not read-only.
 */
#include "platform/vcl/DB.h"

#include <algorithm>

#include "platform/rtl/DestroyWatch.h"

namespace {
// The links' handlers are the application's: one may free a data-aware
// control (its link goes), the data source or this data set (their form).
// Each source and link is told only while it is still listed.
template <class TOwner, class TItem, class TCall>
void TellEach(TOwner* Owner, const std::vector<TItem*>& List, TCall Call) {
  TDestroyWatch watch(Owner);
  // Walks a copy because handlers may add or drop entries in the live list; an entry dropped
  // meanwhile is skipped below.
  for (TItem* i : std::vector<TItem*>(List)) {
    if (watch.Gone()) return;
    if (std::find(List.begin(), List.end(), i) == List.end()) continue;
    Call(i);
  }
}
template <class TMember>
void TellSources(TDataSet* Set, const std::vector<TDataSource*>& Sources, TMember Member) {
  TellEach(Set, Sources, [Member](TDataSource* S) { (S->*Member)(); });
}
}  // namespace

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // A copy, since each SetDataSet(nullptr) erases that source from FSources.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) s->SetDataSet(nullptr);
}

void TDataSet::SetActive(bool Value) {
  if (Active() == Value) return;
  FState = Value ? dsBrowse : dsInactive;
  FInsertedRow = false;
  FCursor = 0;
  FBof = true;
  // An inactive set, or an active one with no rows, sits at EOF.
  FEof = FRows == 0 || !Value;
  TellSources(this, FSources, &TDataSource::NotifyActive);
}

void TDataSet::SetRecordCount(Integer Value) {
  // A negative count clamps to 0: -3 gives no rows, cursor 0, BOF and EOF both true.
  FRows = std::max(Value, 0);
  FCursor = 0;
  FBof = true;
  FEof = FRows == 0;
  Changed();
}

void TDataSet::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Changed();
}

void TDataSet::CheckBrowse() {
  if (!Active()) throw EDatabaseError(u"Dataset not in browse mode");
  PostPending();
}

void TDataSet::CheckModify() {
  if (!Active()) throw EDatabaseError(u"Dataset not in browse mode");
  if (FReadOnly) throw EDatabaseError(u"Cannot modify a read-only dataset");
}

void TDataSet::PostPending() {
  if (FState == dsEdit || FState == dsInsert) Post();
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  TellSources(this, FSources, &TDataSource::NotifyEditing);
}

void TDataSet::Changed() {
  TellSources(this, FSources, &TDataSource::NotifyChanged);
}

void TDataSet::First() {
  CheckBrowse();
  FCursor = 0;
  FBof = true;
  FEof = FRows == 0;
  Changed();
}

void TDataSet::Last() {
  CheckBrowse();
  // With no rows the cursor stays at 0 and BOF and EOF are both true.
  FCursor = std::max(FRows - 1, 0);
  FEof = true;
  FBof = FRows == 0;
  Changed();
}

void TDataSet::Next() {
  CheckBrowse();
  // At the last row the cursor stays put and only EOF is set: with 3 rows and cursor 2, 3 < 3
  // fails.
  if (FCursor + 1 < FRows) {
    ++FCursor;
    FBof = false;
  } else {
    FEof = true;
  }
  Changed();
}

void TDataSet::Prior() {
  CheckBrowse();
  if (FCursor > 0) {
    --FCursor;
    FEof = false;
  } else {
    FBof = true;
  }
  Changed();
}

void TDataSet::Insert() {
  CheckModify();
  PostPending();
  // Unlike Append, the cursor keeps its place. FInsertedRow lets Cancel take the added row back
  // out.
  ++FRows;
  FInsertedRow = true;
  FBof = FEof = false;
  {
    TDestroyWatch watch(this);  // the links' handlers may free this data set
    SetState(dsInsert);
    // If a handler freed this set, Changed is skipped because no members may be touched.
    if (watch.Gone()) return;
  }
  Changed();
}

void TDataSet::Append() {
  CheckModify();
  PostPending();
  ++FRows;
  FCursor = FRows - 1;
  FInsertedRow = true;
  FBof = false;
  FEof = true;
  {
    TDestroyWatch watch(this);  // the links' handlers may free this data set
    SetState(dsInsert);
    if (watch.Gone()) return;
  }
  Changed();
}

void TDataSet::Delete() {
  CheckModify();
  if (FRows == 0) throw EDatabaseError(u"Cannot perform this operation on an empty dataset");
  // Deleting during an insert drops the unposted row rather than removing a second one.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  {
    TDestroyWatch watch(this);  // the links' handlers may free this data set
    // A pending edit is left without Post before the row goes.
    SetState(dsBrowse);
    if (watch.Gone()) return;
  }
  --FRows;
  // Keeps the cursor on a real row: 3 rows with cursor 2 become 2 rows with cursor 1, BOF false
  // and EOF true.
  FCursor = std::min(FCursor, std::max(FRows - 1, 0));
  FBof = FCursor == 0;
  FEof = FRows == 0 || FCursor == FRows - 1;
  Changed();
}

void TDataSet::Edit() {
  CheckModify();
  if (FRows == 0) throw EDatabaseError(u"Cannot perform this operation on an empty dataset");
  // In edit or insert state this call does nothing.
  if (FState == dsBrowse) SetState(dsEdit);
}

void TDataSet::Post() {
  if (FState != dsEdit && FState != dsInsert) throw EDatabaseError(u"Dataset not in edit or insert mode");
  FInsertedRow = false;
  {
    TDestroyWatch watch(this);  // the links' handlers may free this data set
    SetState(dsBrowse);
    if (watch.Gone()) return;
  }
  Changed();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  // Only an inserted row changes the count; cancelling an edit keeps it.
  if (FState == dsInsert && FInsertedRow) {
    --FRows;
    FCursor = std::min(FCursor, std::max(FRows - 1, 0));
    FEof = FRows == 0 || FCursor == FRows - 1;
    FBof = FCursor == 0;
  }
  FInsertedRow = false;
  {
    TDestroyWatch watch(this);  // the links' handlers may free this data set
    SetState(dsBrowse);
    if (watch.Gone()) return;
  }
  Changed();
}

void TDataSet::Refresh() {
  CheckBrowse();
  Changed();
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  // Unlisting from the old set first keeps a source in at most one FSources. FreeNotification lets
  // Notification clear FDataSet when the set is freed.
  if (FDataSet == Value) return;
  if (FDataSet != nullptr) {
    auto& v = FDataSet->FSources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FDataSet = Value;
  if (FDataSet != nullptr) {
    FDataSet->FSources.push_back(this);
    FDataSet->FreeNotification(this);
  }
  // Links hear ActiveChanged on every change, detaching included.
  NotifyActive();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::NotifyActive() {
  TellEach(this, FLinks, [](TDataLink* L) { L->ActiveChanged(); });
}
void TDataSource::NotifyChanged() {
  TellEach(this, FLinks, [](TDataLink* L) { L->DataSetChanged(); });
}
void TDataSource::NotifyEditing() {
  TellEach(this, FLinks, [](TDataLink* L) { L->EditingChanged(); });
}

// Unlisting here stops the source from notifying a freed link.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* Value) {
  if (FDataSource == Value) return;
  if (FDataSource != nullptr) {
    auto& v = FDataSource->FLinks;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FDataSource = Value;
  if (FDataSource != nullptr) FDataSource->FLinks.push_back(this);
  // Even a link moved to no source hears ActiveChanged.
  ActiveChanged();
}
