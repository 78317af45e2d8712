/*
 * Binds a glow button to one data-set operation through a data link. The link's active, data-set
 * and editing notices all run UpdateEnabledState, which reads Bof, Eof, CanModify and the edit
 * state, checks them against DisableControl, sets Enabled and redraws the built-in glyph. A click
 * runs the inherited click and then DoDBAction: a confirmation question, the OnBeforeAction veto,
 * the data-set call for the button type, and OnAfterAction. After every application handler a
 * TDestroyWatch is checked, and the work stops if the button was freed.
 */
#include "controls/DBAdvGlowButton.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Bitmap.h"

namespace {

// The glyph names of the types (enabled; the disabled ones end in "D").
const char16_t* DBGlyphBase(TDBGlowButtonType t) {
  // dbInsert and dbAppend share the insert glyph.
  switch (t) {
    case dbFirst: return u"DBIMGFIRST";
    case dbPrior: return u"DBIMGPRIOR";
    case dbNext: return u"DBIMGNEXT";
    case dbLast: return u"DBIMGLAST";
    case dbInsert:
    case dbAppend: return u"DBIMGINSERT";
    case dbDelete: return u"DBIMGDELETE";
    case dbEdit: return u"DBIMGEDIT";
    case dbPost: return u"DBIMGPOST";
    case dbCancel: return u"DBIMGCANCEL";
    case dbRefresh: return u"DBIMGREFRESH";
    case dbCustom: break;
  }
  return u"";
}

// The navigator symbols, drawn on the mask colour $FF00FF: black (grey when
// disabled) bars, triangles, plus and minus, a check, a cross and a ring.
void DBDrawGlyph(TCanvas* c, TDBGlowButtonType t, bool enabled) {
  // The whole 16 x 16 cell is first filled with fuchsia, the colour UpdateDBGlyph gives AddMasked
  // as transparent, so only the symbol drawn in ink shows.
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 16, 16});
  const TColor ink = enabled ? TColor(0x000000) : TColor(0x808080);
  c->Brush()->SetColor(ink);
  c->Pen()->SetColor(ink);
  // Draws a triangle 5 pixels wide from y 3 to 12, starting at x; with left true its tip points
  // left at (x, 7), so tri(true, 6) gives (11, 3), (11, 12) and (6, 7).
  auto tri = [c](bool left, int x) {
    if (left)
      c->Polygon({TPoint{x + 5, 3}, TPoint{x + 5, 12}, TPoint{x, 7}});
    else
      c->Polygon({TPoint{x, 3}, TPoint{x, 12}, TPoint{x + 5, 7}});
  };
  switch (t) {
    // dbFirst and dbLast put a 2-pixel bar beside the triangle, at x 3 to 5 before it or at x 11
    // to 13 after it.
    case dbFirst: c->FillRect(TRect{3, 3, 5, 13}); tri(true, 6); break;
    case dbPrior: tri(true, 5); break;
    case dbNext: tri(false, 6); break;
    case dbLast: tri(false, 5); c->FillRect(TRect{11, 3, 13, 13}); break;
    case dbInsert:
    case dbAppend: c->FillRect(TRect{7, 3, 9, 13}); c->FillRect(TRect{3, 7, 13, 9}); break;
    case dbDelete: c->FillRect(TRect{3, 7, 13, 9}); break;
    case dbEdit: c->Polygon({TPoint{3, 12}, TPoint{4, 9}, TPoint{11, 2}, TPoint{13, 4}, TPoint{6, 11}}); break;
    case dbPost: c->Polyline({TPoint{3, 8}, TPoint{6, 11}, TPoint{13, 4}}); break;
    case dbCancel: c->Polyline({TPoint{4, 4}, TPoint{12, 12}}); c->Polyline({TPoint{12, 4}, TPoint{4, 12}}); break;
    // The clear brush keeps the ellipse an outline rather than a filled disc.
    case dbRefresh: c->Brush()->SetStyle(bsClear); c->Ellipse(3, 3, 13, 13); c->FillRect(TRect{10, 2, 13, 5}); break;
    case dbCustom: break;
  }
}

}  // namespace

TDBAdvGlowButton::TDBAdvGlowButton(TComponent* AOwner) : TAdvCustomGlowButton(AOwner) {
  FDataLink = std::make_unique<TDBGlowButtonDataLink>();
  auto update = [this](TObject*) { UpdateEnabledState(); };
  FDataLink->OnActiveChanged = update;
  FDataLink->OnDataSetChanged = update;
  FDataLink->OnEditingChanged = update;
}

TDBAdvGlowButton::~TDBAdvGlowButton() {
  // The handlers capture this, so they are cleared before the link is released; nothing the link
  // raises while going away reaches UpdateEnabledState.
  FDataLink->OnActiveChanged = nullptr;
  FDataLink->OnDataSetChanged = nullptr;
  FDataLink->OnEditingChanged = nullptr;
  FDataLink.reset();
  FInternalImages.reset();
}

void TDBAdvGlowButton::Click() {
  // OnClick may free the button or its form
  TDestroyWatch watch(this);
  TAdvCustomGlowButton::Click();
  if (watch.Gone()) return;
  DoDBAction();
}

void TDBAdvGlowButton::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TAdvCustomGlowButton::Loaded();
  if (watch.Gone()) return;
  // SetDBButtonType skips the glyph while csLoading is set, so the built-in glyph is made here,
  // unless the form gave an image index above 0.
  if (ImageIndex() <= 0) UpdateDBGlyph();
  if (watch.Gone()) return;
  UpdateEnabledState();
}

void TDBAdvGlowButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomGlowButton::Notification(AComponent, Operation);
  // The FreeNotification call in SetDataSource makes this notice arrive; dropping the source keeps
  // the link from holding a freed one.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBAdvGlowButton::CMEnabledChanged(TMessage& Message) {
  TDestroyWatch watch(this);  // the focus leaving runs the application's OnExit
  TAdvCustomGlowButton::CMEnabledChanged(Message);
  if (watch.Gone()) return;
  // FUpdating is set while UpdateEnabledState runs its own SetEnabled, so the change that causes
  // does not start a second recalculation.
  if (!FUpdating && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    UpdateEnabledState();
}

void TDBAdvGlowButton::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateEnabledState();
}

void TDBAdvGlowButton::SetDBButtonType(TDBGlowButtonType Value) {
  if (Value == FDBButtonType) return;
  // A default question is filled in only when none is set; it is asked only while ConfirmAction is
  // true.
  if (Value == dbDelete && FConfirmActionString.empty()) FConfirmActionString = u"Delete record?";
  FDBButtonType = Value;
  if (!ComponentState().Contains(csLoading)) UpdateDBGlyph();
  // Each type replaces DisableControl with its defaults, so a set assigned earlier is lost on a
  // type change; dbCustom keeps the present set.
  switch (Value) {
    case dbFirst:
    case dbPrior: FDisableControl = {drBOF, drEditing, drEmpty}; break;
    case dbNext:
    case dbLast: FDisableControl = {drEOF, drEditing, drEmpty}; break;
    case dbInsert:
    case dbAppend: FDisableControl = {drReadonly, drEditing}; break;
    case dbDelete:
    case dbEdit: FDisableControl = {drReadonly, drEditing, drEmpty}; break;
    case dbPost:
    case dbCancel: FDisableControl = {drNotEditing}; break;
    case dbRefresh: FDisableControl = {drEditing}; break;
    case dbCustom: break;
  }
}

void TDBAdvGlowButton::UpdateEnabledState() {
  if (ComponentState().Contains(csDestroying) || !FAutoDisable || FUpdating) return;
  FUpdating = true;
  // Cleared on the way out unless a handler freed the button.
  struct TClear {
    explicit TClear(TDBAdvGlowButton* B) : Button(B), Watch(B) {}
    ~TClear() {
      if (!Watch.Gone()) Button->FUpdating = false;
    }
    TDBAdvGlowButton* Button;
    TDestroyWatch Watch;
  } clear(this);
  const bool was = Enabled();
  bool enabled = false;
  // With no active link the button ends disabled, whatever its conditions.
  if (FDataLink->Active()) {
    TDataSet* ds = FDataLink->DataSet();
    TDBBDisableControls now;
    if (ds->Bof()) now.Include(drBOF);
    if (ds->Eof()) now.Include(drEOF);
    if (!ds->CanModify()) now.Include(drReadonly);
    // An empty data set is one at Bof and Eof at once.
    if (ds->Bof() && ds->Eof()) now.Include(drEmpty);
    now.Include(FDataLink->Editing() ? drEditing : drNotEditing);
    enabled = true;
    // The loop stops before drEvent, the last member, which is no data-set state. For dbNext at
    // the last record drEOF is both wanted and present, so enabled becomes false.
    for (int c = drBOF; c <= drEmpty; ++c)
      if (FDisableControl.Contains(TDBBDisableControl(c)) && now.Contains(TDBBDisableControl(c))) enabled = false;
    // With drEvent in the set, OnGetEnabled sees the computed value and may overrule it either
    // way.
    if (FDisableControl.Contains(drEvent) && OnGetEnabled) {
      TDestroyWatch watch(this);  // the application's: it may free this button or its form
      OnGetEnabled(this, enabled);
      if (watch.Gone()) return;
    }
  }
  SetEnabled(enabled);
  if (enabled != was && OnEnabledChanged) {
    TDestroyWatch watch(this);  // as OnGetEnabled
    OnEnabledChanged(this);
    if (watch.Gone()) return;
  }
  // The enabled and disabled glyphs differ in ink and name, so the glyph follows the new state.
  UpdateDBGlyph();
}

void TDBAdvGlowButton::UpdateDBGlyph() {
  // The built-in glyph gives way to an Images list, or to DisabledImages while disabled; dbCustom
  // has none.
  if (ComponentState().Contains(csLoading) || Images() != nullptr || (!Enabled() && DisabledImages() != nullptr) ||
      FDBButtonType == dbCustom)
    return;
  // The list is made once and cleared on each redraw, so it holds one image and index 0 always
  // points at it.
  if (!FInternalImages) FInternalImages = std::make_unique<TImageList>(nullptr, 16, 16);
  FInternalImages->Clear();
  TBitmap glyph;
  glyph.SetSize(16, 16);
  DBDrawGlyph(glyph.Canvas(), FDBButtonType, Enabled());
  FInternalImages->AddMasked(&glyph, clFuchsia);
  // A disabled dbNext, for example, is named "DBIMGNEXTD".
  FGlyphName = String(DBGlyphBase(FDBButtonType)) + (Enabled() ? u"" : u"D");
  SetImageIndex(0);
  Invalidate();
}

void TDBAdvGlowButton::GetConfirmQuestion(String& Question, TMsgDlgButtons& Buttons, Integer& HelpCtx) {
  // An empty question makes AskConfirmation go ahead without a dialog; OnGetConfirm may empty it
  // to skip the dialog.
  Question.clear();
  if (!FConfirmAction) return;
  Question = FConfirmActionString;
  Buttons = mbOKCancel;
  HelpCtx = 0;
  if (OnGetConfirm) OnGetConfirm(this, Question, Buttons, HelpCtx);
}

bool TDBAdvGlowButton::AskConfirmation() {
  String question;
  TMsgDlgButtons buttons = mbOKCancel;
  Integer help = 0;
  GetConfirmQuestion(question, buttons, help);
  if (question.empty()) return true;
  const int answer = MessageDlg(question, mtConfirmation, buttons, help);
  // OnGetConfirm may swap OK/Cancel for Yes/No, so either accepting answer counts.
  return answer == mrOk || answer == mrYes;
}

void TDBAdvGlowButton::DoBeforeAction(bool& DoAction) {
  if (OnBeforeAction) OnBeforeAction(this, DoAction);
}

void TDBAdvGlowButton::DoDBAction() {
  // OnGetConfirm, the question's dialog and OnBeforeAction may free the button
  TDestroyWatch watch(this);
  if (!AskConfirmation() || watch.Gone()) return;
  // dbCustom starts with false; if a handler sets it true, the switch makes no data-set call but
  // OnAfterAction is still raised.
  bool doAction = FDBButtonType != dbCustom;
  DoBeforeAction(doAction);
  if (watch.Gone() || !doAction) return;
  TDataSource* src = DataSource();
  // Without an active data set nothing ran: no after-action report of a
  // success that did not happen.
  if (src == nullptr || src->State() == dsInactive || src->DataSet() == nullptr) return;
  TDataSet* ds = src->DataSet();
  try {
    switch (FDBButtonType) {
      case dbFirst: ds->First(); break;
      case dbPrior: ds->Prior(); break;
      case dbNext: ds->Next(); break;
      case dbLast: ds->Last(); break;
      case dbInsert: ds->Insert(); break;
      case dbAppend: ds->Append(); break;
      case dbDelete: ds->Delete(); break;
      case dbEdit: ds->Edit(); break;
      case dbPost: ds->Post(); break;
      case dbCancel: ds->Cancel(); break;
      case dbRefresh: ds->Refresh(); break;
      case dbCustom: break;
    }
  } catch (...) {
    // The data set's notices run this button's OnGetEnabled and
    // OnEnabledChanged (and other controls' handlers): they may have freed
    // it, and then nothing is left to report the error to.
    if (watch.Gone()) throw;
    // On failure the exception is rethrown unless OnAfterAction clears this flag.
    bool show = true;
    if (OnAfterAction) OnAfterAction(this, show);
    if (show) throw;
    return;
  }
  if (watch.Gone()) return;
  bool show = false;
  if (OnAfterAction) OnAfterAction(this, show);
}
