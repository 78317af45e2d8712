// TWebUpdate: the what's-new and licence dialogs, the text kinds, the
// download progress window and the HTML dialog.
#include <memory>

#include "foundation/style/VornStyle.h"
#include "html/HTMLabel.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "webupdate/ControlFile.h"
#include "webupdate/ProgressForm.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/WebUpdate.h"

namespace {

// The class library's standard button size.
constexpr Integer kDialogButtonWidth = 75, kDialogButtonHeight = 25;

std::unique_ptr<TStringList> DialogLinesOf(TStream* Stream) {
  auto lines = std::make_unique<TStringList>();
  Stream->SetPosition(0);
  lines->LoadFromStream(Stream);
  Stream->SetPosition(0);
  return lines;
}

float DialogScale() {
  if (Application == nullptr || Application->MainForm() == nullptr) return 1.0f;
  TCustomForm* main = Application->MainForm();
  return GetCanvasDPIScale(main->Canvas(), main);
}

Integer DialogScaled(Integer Value, float Scale) { return Integer(Round(Value * double(Scale))); }

std::unique_ptr<TForm> DialogWindow(const String& Caption, Integer Width, Integer Height) {
  auto form = std::make_unique<TForm>(Application);
  form->AfterConstruction();
  form->SetPosition(poScreenCenter);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({biSystemMenu});
  form->SetWidth(Width);
  form->SetHeight(Height);
  form->SetCaption(Caption);
  return form;
}

template <class T>
T* DialogPut(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Height) {
  auto* c = new T(Owner);  // owned and destroyed by the dialog
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// A read-only, word-wrapped box with a vertical scroll bar holding the text.
TCustomMemo* DialogTextBox(TForm* Form, bool Rtf, TStream* Stream, Integer Height) {
  const Integer width = Form->ClientWidth() - 20;
  Stream->SetPosition(0);
  if (Rtf) {
    auto* rich = DialogPut<TRichEdit>(Form, Form, 10, 10, width, Height);
    rich->SetName(u"RichEdit");
    // Set before the text: each of them lays a text out again, and a text
    // of a megabyte takes a second for each layout.
    rich->SetReadOnly(true);
    rich->SetWordWrap(true);
    rich->SetScrollBars(ssVertical);
    rich->LoadFromStream(Stream);
    return rich;
  }
  auto* memo = DialogPut<TMemo>(Form, Form, 10, 10, width, Height);
  memo->SetName(u"Memo");
  memo->SetReadOnly(true);
  memo->SetWordWrap(true);
  memo->SetScrollBars(ssVertical);
  memo->Lines()->LoadFromStream(Stream);
  return memo;
}

// A borderless scroll box at (10, 10) holding an HTML label with the text,
// as wide as the box beside its bar and as tall as the text.
void DialogHtmlBox(TForm* Form, TStream* Stream, Integer Width, Integer Height) {
  auto* box = DialogPut<TScrollBox>(Form, Form, 10, 10, Width, Height);
  box->SetName(u"ScrollBox");
  box->SetBorderStyle(bsNone);
  // The wheel anywhere in the dialog scrolls the text (the focus rests on a button).
  Form->OnMouseWheel = [box, inside = false](TObject*, TShiftState Shift, Integer WheelDelta, TPoint MousePos,
                                             bool& Handled) mutable {
    if (inside) return;  // the box passes a turn it cannot use on to the form
    inside = true;
    Handled =
        box->Perform(CM_MOUSEWHEEL, MAKEWPARAM(int(Shift.ToBits() & 0xFFFF), WheelDelta), PointToLParam(MousePos)) != 0;
    inside = false;
  };
  // The box takes no focus, so the keys that page through a text reach it
  // through the form: a person with only a keyboard reads the whole text.
  // The arrows stay the dialog's (they move between the buttons).
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [box](TObject*, Word& Key, TShiftState Shift) {
    if (Shift.Contains(ssAlt)) return;
    Integer code = -1;
    switch (Key) {
      case VK_PRIOR: code = SB_PAGEUP; break;
      case VK_NEXT: code = SB_PAGEDOWN; break;
      case VK_HOME: code = SB_TOP; break;
      case VK_END: code = SB_BOTTOM; break;
      default: return;
    }
    box->VertScrollBar()->ScrollMessage(code, 0);
    Key = 0;
  };
  auto* label = DialogPut<THTMLabel>(box, Form, 0, 0, Width, Height);
  label->SetName(u"HTMLabel");
  label->SetAlign(alTop);
  label->SetAutoSizing(true);
  // Server text: its images and links never read local files.
  label->SetExternalText(true);
  std::unique_ptr<TStringList> lines = DialogLinesOf(Stream);
  label->SetHTMLText(lines.get());
}

// The text of the page's <title>, empty when it has none.
String PageTitle(TStream* Stream) {
  std::unique_ptr<TStringList> lines = DialogLinesOf(Stream);
  const String text = lines->Text();
  const String upper = UpperCase(text);
  const std::size_t open = upper.find(u"<TITLE>");
  if (open == String::npos) return {};
  const std::size_t close = upper.find(u"</TITLE>", open);
  if (close == String::npos) return {};
  return Trim(text.substr(open + 7, close - open - 7));
}

}  // namespace

bool IsRTFStream(TStream* Stream) {
  char head[5] = {};
  Stream->SetPosition(0);
  const Integer n = Stream->Read(head, 5);
  Stream->SetPosition(0);
  return n == 5 && UpperCase(Utf8ToString(std::string(head, 5))) == u"{\\RTF";
}

bool IsHTMLStream(TStream* Stream) {
  Stream->SetPosition(0);
  std::string text(static_cast<std::size_t>(std::max<Int64>(Stream->Size(), 0)), '\0');
  const Integer n = text.empty() ? 0 : Stream->Read(text.data(), Integer(text.size()));
  text.resize(static_cast<std::size_t>(std::max(n, 0)));
  Stream->SetPosition(0);
  return text.find("</") != std::string::npos;
}

Integer TWebUpdate::WhatsNewDialog(TMemoryStream* Stream) {
  return Step<Integer>(-1, [&]() -> Integer {
    const bool rtf = IsRTFStream(Stream);
    const bool html = !rtf && IsHTMLStream(Stream);
    if (OnDownloadedWhatsNew && !rtf) {
      std::unique_ptr<TStringList> lines = DialogLinesOf(Stream);
      Integer res = 1;
      Raise([&] { OnDownloadedWhatsNew(this, lines.get(), res); });
      return res == 1 ? 0 : -1;
    }
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    String caption = ini->ReadString(u"whatsnew", u"caption");
    if (caption.empty()) caption = u"What's new";
    const String ok = ini->ReadString(u"whatsnew", u"okbtn", u"Ok");
    const String cancel = ini->ReadString(u"whatsnew", u"cancelbtn", u"Cancel");
    TModalResult result = mrCancel;
    Raise([&] {
      const float scale = DialogScale();
      std::unique_ptr<TForm> form = DialogWindow(caption, DialogScaled(400, scale), DialogScaled(400, scale));
      form->SetName(u"WhatsNewDialog");
      const Integer width = form->ClientWidth() - 20;
      // Room below the box for the gap and the buttons, both scaled.
      const Integer height = form->ClientHeight() - DialogScaled(60, scale);
      if (html) {
        DialogHtmlBox(form.get(), Stream, width, height);
      } else {
        DialogTextBox(form.get(), rtf, Stream, height);
      }
      const Integer top = 10 + height + DialogScaled(10, scale);
      const Integer bw = DialogScaled(kDialogButtonWidth, scale), bh = DialogScaled(kDialogButtonHeight, scale);
      auto* okButton = DialogPut<TButton>(form.get(), form.get(), 10 + width - 2 * bw - 10, top, bw, bh);
      okButton->SetName(u"OkButton");
      okButton->SetCaption(ok);
      okButton->SetTabOrder(0);
      okButton->SetModalResult(mrOk);
      auto* cancelButton = DialogPut<TButton>(form.get(), form.get(), 10 + width - bw, top, bw, bh);
      cancelButton->SetName(u"CancelButton");
      cancelButton->SetCaption(cancel);
      cancelButton->SetTabOrder(1);
      cancelButton->SetModalResult(mrCancel);
      result = form->ShowModal();
    });
    Stream->SetPosition(0);
    if (result == mrCancel) {
      DoStatus(wsWhatsNewRefused, {}, 14, 0);
      return -1;
    }
    return 0;
  });
}

Integer TWebUpdate::EULADialog(TStream* Stream) {
  return Step<Integer>(-1, [&]() -> Integer {
    Integer result = 0;
    const bool rtf = IsRTFStream(Stream);
    if (OnDownloadedEULA) {
      std::unique_ptr<TStringList> lines = DialogLinesOf(Stream);
      Integer res = 1;
      Raise([&] { OnDownloadedEULA(this, lines.get(), res); });
      if (res != 1) result = -1;
      if (rtf) return result;
    }
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    const String caption = ini->ReadString(u"eula", u"caption");
    const String ok = ini->ReadString(u"eula", u"okbtn", u"Ok");
    const String accept = ini->ReadString(u"eula", u"accept", u"I accept");
    const String notAccept = ini->ReadString(u"eula", u"notaccept", u"I do not accept");
    bool accepted = false;
    Raise([&] {
      std::unique_ptr<TForm> form = DialogWindow(caption, 400, 400);
      form->SetName(u"EULADialog");
      const Integer height = form->ClientHeight() - 60;
      TCustomMemo* box = DialogTextBox(form.get(), rtf, Stream, height);
      const Integer top = box->Top() + box->Height() + 10;
      auto* okButton = DialogPut<TButton>(form.get(), form.get(), 0, top, kDialogButtonWidth, kDialogButtonHeight);
      okButton->SetLeft(box->Left() + box->Width() - okButton->Width());
      okButton->SetName(u"OkButton");
      okButton->SetCaption(ok);
      okButton->SetTabOrder(0);
      okButton->SetModalResult(mrOk);
      auto* yes = DialogPut<TRadioButton>(form.get(), form.get(), 10, top, 113, 17);
      yes->SetName(u"AcceptRadio");
      yes->SetCaption(accept);
      yes->SetTabOrder(1);
      auto* no = DialogPut<TRadioButton>(form.get(), form.get(), yes->Width() + 20, top, 113, 17);
      no->SetName(u"NotAcceptRadio");
      no->SetCaption(notAccept);
      no->SetTabOrder(2);
      no->SetChecked(true);
      // The choice is the answer, however the window closes: there is no
      // Cancel, and "not accept" is where it starts.
      form->ShowModal();
      accepted = yes->Checked();
    });
    Stream->SetPosition(0);
    return accepted ? result : -1;
  });
}

void TWebUpdate::ShowHTMLDialog(const String& s) {
  StepVoid([&] {
    // The page is fetched as the texts are: over the run's transport, within
    // the text bound, never a local file unless the control file's channel
    // proves its source. A page that cannot be had is said by the transfer
    // and shows nothing.
    if (!LocalSourceAllowed(s)) return;
    std::unique_ptr<TMemoryStream> page = GetText(s);
    if (!page) return;
    const String caption = PageTitle(page.get());
    Raise([&] {
      const float scale = DialogScale();
      std::unique_ptr<TForm> form = DialogWindow(caption, DialogScaled(400, scale), DialogScaled(400, scale));
      form->SetName(u"HTMLDialog");
      const Integer width = form->ClientWidth() - 20;
      const Integer height = form->ClientHeight() - DialogScaled(60, scale);
      DialogHtmlBox(form.get(), page.get(), width, height);
      // The page has no buttons of its own to close it with: one OK, which Enter and Escape press too.
      const Integer bw = DialogScaled(kDialogButtonWidth, scale), bh = DialogScaled(kDialogButtonHeight, scale);
      auto* okButton =
          DialogPut<TButton>(form.get(), form.get(), 10 + width - bw, 10 + height + DialogScaled(10, scale), bw, bh);
      okButton->SetName(u"OkButton");
      okButton->SetCaption(u"OK");
      okButton->SetTabOrder(0);
      okButton->SetDefault(true);
      okButton->SetCancel(true);
      okButton->SetModalResult(mrOk);
      form->ShowModal();
    });
  });
}
