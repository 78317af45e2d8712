/*
 * Adapts a real form to the two interfaces the programmer's components use: IBootloadOwnerForm for
 * the bootload component and IQvFormGeometry for the position keeper. Each adapter passes calls
 * straight to the form and owns TEventHook objects on the form's event slots. The destructors take
 * those hooks out only while the form is not being destroyed. BootloadOwnerForm decides whether to
 * build an adapter, use the owner as it is, or refuse it. TQvFormSRAdapter touches no event slot
 * until HookEvents is called.
 */
#include "programmer/QvFormAdapters.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Monitors.h"
#include "programmer/QvMessage.h"

namespace {

// A form whose destructor has begun has no event slots left to give back to.
bool FormGoing(const TComponent* Form) { return Form->ComponentState().Contains(csDestroying); }

}  // namespace

// ---------------------------------------------------------------------------
// TBootloadFormAdapter

TBootloadFormAdapter::TBootloadFormAdapter(TCustomForm* Form)
    : FForm(Form), FFormComponent(Form), FCloseQuery(Form->OnCloseQuery) {}

TBootloadFormAdapter::~TBootloadFormAdapter() {
  if (!FormGoing(FFormComponent)) FCloseQuery.Remove();
}

void TBootloadFormAdapter::SetFormEnabled(bool Value) { FForm->SetEnabled(Value); }

void TBootloadFormAdapter::SetFormAlphaBlend(bool Value, Byte AlphaValue) {
  // The value first, so the layered window gets it as it is made.
  FForm->SetAlphaBlendValue(AlphaValue);
  FForm->SetAlphaBlend(Value);
}

void TBootloadFormAdapter::CloseForm() { FForm->Close(); }

void TBootloadFormAdapter::ShowModalMessage(const String& Text) { QvShowMessage(Text); }

// The TCustomForm test comes first, so a form that also offers IBootloadOwnerForm still gets an
// adapter. The returned pointer lives only as long as Adapter holds it.
IBootloadOwnerForm* BootloadOwnerForm(TComponent* AOwner, std::unique_ptr<IBootloadOwnerForm>& Adapter) {
  if (AOwner == nullptr) return nullptr;
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) {
    Adapter = std::make_unique<TBootloadFormAdapter>(form);
    return Adapter.get();
  }
  if (auto* own = dynamic_cast<IBootloadOwnerForm*>(AOwner)) return own;
  throw EInvalidCast(u"Invalid class typecast");
}

// ---------------------------------------------------------------------------
// TQvFormSRAdapter

TQvFormSRAdapter::TQvFormSRAdapter(TCustomForm* Form) : FForm(Form), FFormComponent(Form) {}

TQvFormSRAdapter::~TQvFormSRAdapter() {
  // Hooked tests FShow alone, but HookEvents creates all three hooks together, so FDestroy and
  // FCloseQuery are set whenever FShow is.
  if (!Hooked() || FormGoing(FFormComponent)) return;
  FDestroy->Remove();
  FCloseQuery->Remove();
  FShow->Remove();
}

String TQvFormSRAdapter::FormName() const { return FForm->Name(); }
Integer TQvFormSRAdapter::Left() const { return FForm->Left(); }
Integer TQvFormSRAdapter::Top() const { return FForm->Top(); }
Integer TQvFormSRAdapter::Width() const { return FForm->Width(); }
Integer TQvFormSRAdapter::Height() const { return FForm->Height(); }
void TQvFormSRAdapter::SetLeft(Integer Value) { FForm->SetLeft(Value); }
void TQvFormSRAdapter::SetTop(Integer Value) { FForm->SetTop(Value); }
void TQvFormSRAdapter::SetWidth(Integer Value) { FForm->SetWidth(Value); }
void TQvFormSRAdapter::SetHeight(Integer Value) { FForm->SetHeight(Value); }
Integer TQvFormSRAdapter::WindowState() const { return static_cast<Integer>(FForm->WindowState()); }

void TQvFormSRAdapter::SetWindowState(Integer Value) {
  if (Value >= wsNormal && Value <= wsMaximized) FForm->SetWindowState(static_cast<TWindowState>(Value));
}

// Reporting 96 for an unscaled form makes MulDiv(size, 96, 96) in the store and restore steps
// leave sizes unchanged.
Integer TQvFormSRAdapter::PixelsPerInch() const { return FForm->Scaled() ? FForm->CurrentPPI() : 96; }

bool TQvFormSRAdapter::Resizable() const {
  const TFormBorderStyle style = FForm->BorderStyle();
  return style == bsSizeable || style == bsSizeToolWin;
}

TPoint TQvFormSRAdapter::MinimumSize() const {
  const TSizeConstraints* c = FForm->Constraints();
  return TPoint{c->MinWidth(), c->MinHeight()};
}

// The work area comes from the nearest monitor even when R lies off every monitor; the result is
// then false, and PlaceOnWorkArea centres the window. If GetMonitorInfo fails, WorkArea stays
// empty.
bool TQvFormSRAdapter::WorkAreaFor(const TRect& R, TRect& WorkArea) const {
  WorkArea = TRect{};
  const bool on = MonitorFromRect(&R, MONITOR_DEFAULTTONULL) != nullptr;
  MONITORINFO info;
  if (!GetMonitorInfo(MonitorFromRect(&R, MONITOR_DEFAULTTONEAREST), &info)) return false;
  WorkArea = info.rcWork;
  return on;
}

void TQvFormSRAdapter::HookEvents() {
  // Repeat calls keep the first hooks, so handlers already saved by the owner are not wrapped a
  // second time.
  if (Hooked()) return;
  FShow = std::make_unique<TEventHook<TNotifyEvent>>(FForm->OnShow);
  FCloseQuery = std::make_unique<TEventHook<TCloseQueryEvent>>(FForm->OnCloseQuery);
  FDestroy = std::make_unique<TEventHook<TNotifyEvent>>(FForm->OnDestroy);
}
