// Progress bar, page control and rich edit on hosted Qt widgets.
#include "platform/vcl/ComCtrls.h"

#include <QFrame>
#include <QProgressBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

#include "platform/gdi/GdiInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/QtString.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/HostedWidget.h"
#include "platform/win/Keyboard.h"

// ---------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : THostedControl(AOwner) {
  // No tab stop, a 150 x 16 default size and no percentage text. Apply pushes the fields' starting
  // Min, Max and Position into the widget.
  FTabStop = false;
  FColor = clBtnFace;
  SetBounds(0, 0, 150, 16);
  auto* w = new QProgressBar;
  w->setTextVisible(false);
  SetHost(std::make_unique<THostedWidget>(w));
  Apply();
}

TProgressBar::~TProgressBar() = default;

// Copies range, value and orientation into the QProgressBar together, so each setter only updates
// its field and calls this.
void TProgressBar::Apply() {
  auto* w = static_cast<QProgressBar*>(Host()->Widget());
  w->setRange(FMin, FMax);
  w->setValue(FPosition);
  w->setOrientation(FOrientation == pbHorizontal ? Qt::Horizontal : Qt::Vertical);
  WidgetChanged();
}

// A Min above Max is ignored, not swapped. Otherwise Position is raised to the new Min if it is
// below it: Min 0, Max 100, Position 5, then SetMin(20) gives Position 20, while SetMin(150)
// changes nothing.
void TProgressBar::SetMin(Integer Value) {
  if (Value > FMax) return;
  FMin = Value;
  FPosition = std::max(FPosition, FMin);
  Apply();
}

// Mirror of SetMin: with Min 0 and Position 5, SetMax(3) lowers Position to 3, and SetMax(-1) is
// ignored.
void TProgressBar::SetMax(Integer Value) {
  if (Value < FMin) return;
  FMax = Value;
  FPosition = std::min(FPosition, FMax);
  Apply();
}

// The value is clamped before comparing, so SetPosition(500) when Max is 100 and Position is
// already 100 does not touch the widget.
void TProgressBar::SetPosition(Integer Value) {
  const Integer v = std::clamp(Value, FMin, FMax);
  if (v == FPosition) return;
  FPosition = v;
  Apply();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  FOrientation = Value;
  Apply();
}

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // A sheet fills its parent's client area, takes the parent's colour and starts hidden until its
  // page control makes it active.
  FControlStyle.Include(csAcceptsControls);
  FAlign = alClient;
  FVisible = false;
  FParentColor = true;
}

// Detaching makes the page control drop the sheet from its list and pick another active page if
// this one was active.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The order is needed. RemovePage runs while FPageControl still names the old control, and it
// clears that pointer. Then the sheet is reparented. Then InsertPage appends the sheet, sets
// FPageControl and makes it active if the control had no active page.
void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  SetParent(Value);
  if (Value != nullptr) Value->InsertPage(this);
}

Integer TTabSheet::PageIndex() const {
  if (FPageControl == nullptr) return -1;
  auto& p = FPageControl->FPages;
  return Integer(std::find(p.begin(), p.end(), this) - p.begin());
}

// Value is clamped to 0..count-1, and the sheet is erased and then reinserted, shifting the sheets
// in between by one. With pages A, B, C, D, calling B.SetPageIndex(9) gives to = 3 and the order
// A, C, D, B.
void TTabSheet::SetPageIndex(Integer Value) {
  if (FPageControl == nullptr) return;
  auto& p = FPageControl->FPages;
  const Integer from = PageIndex();
  const Integer to = std::clamp(Value, 0, Integer(p.size()) - 1);
  p.erase(p.begin() + from);
  p.insert(p.begin() + to, this);
  FPageControl->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl != nullptr) FPageControl->UpdateTabs();
}

// Counts only tab-visible sheets before this one. With A (visible), B (hidden) and C (visible),
// C's tab index is 1 and B's is -1.
Integer TTabSheet::TabIndex() const {
  if (FPageControl == nullptr || !FTabVisible) return -1;
  Integer n = 0;
  for (TTabSheet* s : FPageControl->FPages) {
    if (s == this) return n;
    if (s->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::CMTextChanged(TMessage& M) {
  TWinControl::CMTextChanged(M);
  if (FPageControl != nullptr) FPageControl->UpdateTabs();
}

// The inherited handler runs first, so FShowing already holds the new state when OnShow or OnHide
// fires.
void TTabSheet::CMShowingChanged(TMessage& M) {
  TWinControl::CMShowingChanged(M);
  if (FShowing && OnShow) OnShow(this);
  if (!FShowing && OnHide) OnHide(this);
}

// ---------------------------------------------------------------------------
// TPageControl

namespace {
// A tab bar across the top and a framed pane below it. The sheets are placed by
// TPageControl::AdjustClientRect, not by this widget.
struct TTabsWidget : QWidget {
  QTabBar* Bar;
  QFrame* Pane;
  TTabsWidget() {
    Bar = new QTabBar(this);
    Bar->setDrawBase(false);
    Bar->setExpanding(false);
    Pane = new QFrame(this);
    Pane->setFrameShape(QFrame::StyledPanel);
  }
  // With tabs, the pane starts one pixel above the bar's bottom so their borders overlap: th = 24
  // puts the pane at y = 23 with height height() - 23. Without tabs the bar is hidden and the pane
  // fills the widget.
  void Layout(bool tabs) {
    const int th = tabs ? Bar->sizeHint().height() : 0;
    Bar->setVisible(tabs);
    Bar->setGeometry(0, 0, width(), th);
    Pane->setGeometry(0, th > 0 ? th - 1 : 0, width(), height() - (th > 0 ? th - 1 : 0));
  }
};
// The cast relies on the TPageControl constructor having installed a TTabsWidget as the host
// widget.
TTabsWidget* Tabs(THostedWidget* h) { return static_cast<TTabsWidget*>(h->Widget()); }
}  // namespace

TPageControl::TPageControl(TComponent* AOwner) : THostedControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  SetHost(std::make_unique<THostedWidget>(new TTabsWidget));
  SetBounds(0, 0, 289, 193);
}

// Only clears each sheet's back pointer, so a sheet destroyed later does not call RemovePage on
// this control. The sheets are not deleted here.
TPageControl::~TPageControl() {
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FPages[std::size_t(Index)];
}

// Appends the page; the first page added to a control with no active page becomes active.
void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  UpdateTabs();
  if (FActivePage == nullptr) SetActivePage(Page);
}

// The successor is found while the sheet is still in FPages, because FindNextPage starts from its
// index. For a single page the search wraps back to it, so next becomes nullptr. Removing the
// active page hides it and activates the page after it, cyclically; removing any other page keeps
// the active one.
void TPageControl::RemovePage(TTabSheet* Page) {
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, false) : FActivePage;
  if (next == Page) next = nullptr;
  std::erase(FPages, Page);
  Page->FPageControl = nullptr;
  if (FActivePage == Page) {
    FActivePage = nullptr;
    Page->SetVisible(false);
    SetActivePage(next);
  }
  UpdateTabs();
}

Integer TPageControl::TabHeight() const {
  const bool any = std::any_of(FPages.begin(), FPages.end(), [](TTabSheet* s) { return s->FTabVisible; });
  return any ? Tabs(Host())->Bar->sizeHint().height() : 0;
}

// The bar is rebuilt from scratch, one tab per tab-visible sheet in FPages order, so bar indexes
// equal TTabSheet::TabIndex. Realign then recomputes the sheets' area, because the tab row may
// have appeared or gone.
void TPageControl::UpdateTabs() {
  QTabBar* bar = Tabs(Host())->Bar;
  while (bar->count() > 0) bar->removeTab(0);
  for (TTabSheet* s : FPages)
    if (s->FTabVisible) bar->addTab(ToQString(s->Caption()));
  bar->setCurrentIndex(TabIndex());
  Realign();
  WidgetChanged();
}

// With a 24-pixel tab row the client rect loses 27 at the top and 4 on each other side. With no
// visible tab it loses 4 on all sides.
void TPageControl::AdjustClientRect(TRect& R) {
  THostedControl::AdjustClientRect(R);
  const Integer th = TabHeight();
  R.Top += th > 0 ? th + 3 : 4;
  R.Left += 4;
  R.Right -= 4;
  R.Bottom -= 4;
}

Integer TPageControl::ActivePageIndex() const { return FActivePage != nullptr ? FActivePage->PageIndex() : -1; }

// An index outside the page list leaves no page active.
void TPageControl::SetActivePageIndex(Integer Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[std::size_t(Value)] : nullptr);
}

Integer TPageControl::TabIndex() const { return FActivePage != nullptr ? FActivePage->TabIndex() : -1; }

// A negative Value or one that matches no tab changes nothing. This calls SetActivePage directly,
// so OnChanging and OnChange do not fire.
void TPageControl::SetTabIndex(Integer Value) {
  for (TTabSheet* s : FPages)
    if (s->TabIndex() == Value && Value >= 0) {
      SetActivePage(s);
      return;
    }
}

// Pages owned by another control are ignored. The new page is brought to front and shown before
// the old one is hidden, and the bar's current tab follows. No change events fire here;
// ChangeActivePage adds them.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page != nullptr && Page->FPageControl != this) return;
  if (Page == FActivePage) return;
  TTabSheet* old = FActivePage;
  FActivePage = Page;
  if (Page != nullptr) {
    Page->BringToFront();
    Page->SetVisible(true);
  }
  if (old != nullptr) old->SetVisible(false);
  Tabs(Host())->Bar->setCurrentIndex(TabIndex());
  WidgetChanged();
}

// Steps cyclically at most n times, starting just past CurPage. With no CurPage, the start is
// chosen so the first step lands on page 0 going forward ((n-1+1) % n) or on page n-1 going back
// ((0+n-1) % n). The walk can come round to CurPage itself; nullptr means no page qualified.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const Integer n = PageCount();
  if (n == 0) return nullptr;
  Integer start = CurPage != nullptr ? CurPage->PageIndex() : -1;
  if (start < 0) start = GoForward ? n - 1 : 0;
  Integer i = start;
  for (Integer k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* s = FPages[std::size_t(i)];
    if (!CheckTabVisible || s->FTabVisible) return s;
  }
  return nullptr;
}

// FindNextPage can return the active page when it is the only candidate; that case changes
// nothing.
void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (page != nullptr && page != FActivePage) ChangeActivePage(page);
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

// OnChange fires only after OnChanging left allow true and the page was switched.
void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (Page == FActivePage || !CanChange()) return;
  SetActivePage(Page);
  Change();
}

// The host is synced and the bar relaid out before hit-testing, so the bar's geometry matches the
// control's current size. The result is -1 when no tab is shown or the point is on no tab.
Integer TPageControl::IndexOfTabAt(Integer X, Integer Y) const {
  TTabsWidget* w = Tabs(Host());
  Host()->Sync(const_cast<TPageControl*>(this));
  w->Layout(TabHeight() > 0);
  if (!w->Bar->isVisible()) return -1;
  return w->Bar->tabAt(QPoint(X, Y));
}

// The tab row and pane are relaid out on every WM_SIZE, before the inherited handling.
void TPageControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_SIZE) Tabs(Host())->Layout(TabHeight() > 0);
  THostedControl::Dispatch(M);
}

// The mouse and character messages listed below end here and never reach
// THostedControl::DefaultHandler.
void TPageControl::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT:
      Host()->Sync(this);
      Tabs(Host())->Layout(TabHeight() > 0);
      break;
    case WM_LBUTTONDOWN: {
      // The tab row is the page control's own; a press on a tab changes the page.
      const Integer tab = IndexOfTabAt(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      if (tab >= 0) {
        if (CanFocus()) SetFocus();
        // Tab indexes are unique, so at most one sheet matches the clicked bar index.
        for (TTabSheet* s : FPages)
          if (s->TabIndex() == tab) ChangeActivePage(s);
      }
      return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_CHAR: return;
    case WM_KEYDOWN:
      // Right selects the next page and left the previous one, wrapping around at either end.
      if (M.WParam == VK_LEFT || M.WParam == VK_RIGHT) SelectNextPage(M.WParam == VK_RIGHT);
      return;
    default: break;
  }
  THostedControl::DefaultHandler(M);
}

// ---------------------------------------------------------------------------
// Rich text

namespace {

// One group's formatting. It is pushed on '{' and restored on '}', so a change made inside a group
// ends with that group.
struct TRtfState {
  bool Bold = false, Italic = false, Underline = false;
  int ColorIndex = 0;
  bool Skip = false;  // inside a destination that shows nothing
  int UcSkip = 1;     // characters after \uN standing in for it
};

}  // namespace

// A single pass that turns RTF bytes into runs of text sharing bold, italic, underline and colour.
// Groups save and restore TRtfState, control words change the state or emit characters through
// put, and the colour table fills colors. Nesting is capped at 256 groups, words at 32 letters and
// parameters at 10 digits, and parsing stops at an unmatched '}'.
std::vector<TRichRun> ParseRichText(const std::string& Rtf) {
  std::vector<TRichRun> runs;
  std::vector<TColor> colors;
  std::vector<TRtfState> stack;
  TRtfState st;
  TColor pendingColor = 0;
  bool inColorTable = false;
  int pendingSkip = 0;
  auto put = [&](Char ch) {
    if (st.Skip) return;
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    // Entry 0 of the colour table is the automatic colour.
    const TColor c = st.ColorIndex > 0 && std::size_t(st.ColorIndex) < colors.size() ? colors[std::size_t(st.ColorIndex)] : clNone;
    if (runs.empty() || runs.back().Bold != st.Bold || runs.back().Italic != st.Italic ||
        runs.back().Underline != st.Underline || runs.back().Color != c)
      runs.push_back({String(), st.Bold, st.Italic, st.Underline, c});
    runs.back().Text += ch;
  };
  const std::size_t n = Rtf.size();
  std::size_t i = 0;
  while (i < n) {
    const char ch = Rtf[i];
    if (ch == '{') {
      if (stack.size() > 256) break;  // hostile nesting
      stack.push_back(st);
      ++i;
      // A group that opens with \* is an optional destination, and its whole group is skipped.
      if (i + 1 < n && Rtf[i] == '\\' && Rtf[i + 1] == '*') st.Skip = true;
      continue;
    }
    if (ch == '}') {
      if (stack.empty()) break;
      // Leaving the \colortbl group ends the table. That group's state has Skip set and the popped
      // one normally does not, so inColorTable becomes false; it stays true only if the enclosing
      // group is skipped as well.
      if (inColorTable && !st.Skip) inColorTable = false;
      const bool wasTable = inColorTable;
      st = stack.back();
      stack.pop_back();
      inColorTable = wasTable && st.Skip;
      ++i;
      continue;
    }
    // Raw line breaks in RTF are not text; line breaks come from \par and \line.
    if (ch == '\r' || ch == '\n') {
      ++i;
      continue;
    }
    if (ch != '\\') {
      if (inColorTable) {
        // Each ';' closes one colour entry. The usual leading ';' stores 0 as entry 0, which put
        // never uses.
        if (ch == ';') {
          colors.push_back(pendingColor);
          pendingColor = 0;
        }
      } else {
        put(Char(static_cast<unsigned char>(ch)));
      }
      ++i;
      continue;
    }
    // A control word, symbol or escape.
    ++i;
    if (i >= n) break;
    const char c = Rtf[i];
    if (c == '\\' || c == '{' || c == '}') {
      put(Char(c));
      ++i;
      continue;
    }
    // \'hh gives one byte, decoded with AnsiToString. Hex that does not parse emits nothing, but
    // three characters are consumed either way.
    if (c == '\'') {
      if (i + 2 < n) {
        const std::string hex = Rtf.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        const String decoded = AnsiToString(std::string(1, char(v)));
        if (end == hex.c_str() + 2 && !decoded.empty()) put(decoded[0]);
      }
      i += 3;
      continue;
    }
    // Other control symbols are dropped, except \~, which becomes a no-break space.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      if (c == '~') put(u'\u00A0');
      ++i;
      continue;
    }
    std::string word;
    while (i < n && std::isalpha(static_cast<unsigned char>(Rtf[i])) && word.size() < 32) word += Rtf[i++];
    bool hasParam = false;
    long param = 0;
    bool neg = false;
    if (i < n && Rtf[i] == '-') {
      neg = true;
      ++i;
    }
    std::size_t digits = 0;
    // For example, \cf12 gives word cf and param 12, \b0 gives on = false, and \b alone gives on =
    // true. One space after the word is its delimiter and is consumed.
    while (i < n && std::isdigit(static_cast<unsigned char>(Rtf[i])) && digits < 10) {
      param = param * 10 + (Rtf[i++] - '0');
      hasParam = true;
      ++digits;
    }
    if (neg) param = -param;
    if (i < n && Rtf[i] == ' ') ++i;
    const bool on = !hasParam || param != 0;
    if (word == "par" || word == "line") {
      put(u'\r');
      put(u'\n');
    } else if (word == "tab") {
      put(u'\t');
    } else if (word == "b") {
      st.Bold = on;
    } else if (word == "i") {
      st.Italic = on;
    } else if (word == "ul") {
      st.Underline = on;
    } else if (word == "ulnone") {
      st.Underline = false;
    } else if (word == "plain") {
      st.Bold = st.Italic = st.Underline = false;
      st.ColorIndex = 0;
    } else if (word == "cf") {
      st.ColorIndex = int(param);
    } else if (word == "uc") {
      st.UcSkip = int(std::clamp(param, 0L, 8L));
    } else if (word == "u") {
      put(Char(static_cast<uint16_t>(param < 0 ? param + 65536 : param)));
      pendingSkip = st.UcSkip;
    } else if (word == "colortbl") {
      inColorTable = true;
      st.Skip = true;
    } else if (inColorTable && (word == "red" || word == "green" || word == "blue")) {
      // The components pack as 0x00BBGGRR: \red255\green128\blue0; stores 0x000080FF.
      const int shift = word == "red" ? 0 : word == "green" ? 8 : 16;
      pendingColor |= TColor((param & 0xFF) << shift);
    } else if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
               word == "footer" || word == "object") {
      st.Skip = true;
    }
  }
  // A trailing paragraph mark ends the last line rather than starting another.
  if (!runs.empty()) {
    String& t = runs.back().Text;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, u"\r\n") == 0) t.resize(t.size() - 2);
    // A run left empty by removing the mark is dropped.
    if (t.empty()) runs.pop_back();
  }
  return runs;
}

namespace vcl_internal {
// Breaks anywhere when the text holds a word far longer than any line (the
// box's wrapping at word ends grows with the square of such a word).
void FitWrapToText(QWidget* Box, const QString& Text);
}  // namespace vcl_internal

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomMemo(AOwner, true) {}
TRichEdit::~TRichEdit() = default;

// FitWrapToText runs before the text is set, so the wrap mode suits the text before it is laid
// out.
void TRichEdit::PushText() {
  if (auto* w = qobject_cast<QTextEdit*>(Host()->Widget())) {
    const QString text = ToQString(FText);
    vcl_internal::FitWrapToText(w, text);
    w->setPlainText(text);
  }
}

// Reads at most 64 MiB from the current position. A short Read shrinks the buffer and a negative
// result empties it. With PlainText set, or without a leading {\rtf in any case, the bytes are
// loaded as plain text.
void TRichEdit::LoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return;
  std::string bytes;
  const Int64 left = Stream->Size() - Stream->Position();
  if (left > 0) {
    bytes.resize(std::size_t(std::min<Int64>(left, 64 * 1024 * 1024)));
    bytes.resize(std::size_t(std::max(Stream->Read(bytes.data(), Integer(bytes.size())), 0)));
  }
  std::string head = bytes.substr(0, 5);
  for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
  auto* w = static_cast<QTextEdit*>(Host()->Widget());
  if (FPlainText || head != "{\\RTF") {
    SetText(AnsiToString(bytes));
    return;
  }
  const std::vector<TRichRun> runs = ParseRichText(bytes);
  String plain;
  for (const TRichRun& r : runs) plain += r.Text;
  // Qt's text keeps one character per line break; the control's text keeps CR LF.
  FSyncing = true;
  w->clear();
  // Chosen before the runs are laid out.
  vcl_internal::FitWrapToText(w, ToQString(plain));
  QTextCursor cur(w->document());
  // One edit for the whole text: the widget tells of a change (and the memo
  // reads its whole text back) once, not once per run, which made a long
  // text of many short runs take minutes.
  cur.beginEditBlock();
  for (const TRichRun& r : runs) {
    QTextCharFormat f;
    f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.Italic);
    f.setFontUnderline(r.Underline);
    // clNone leaves the text colour unset, so the widget's default applies.
    if (r.Color != clNone) f.setForeground(gdi_internal::ToQColor(ColorToRGB(r.Color)));
    String t = r.Text;
    // Removing CR turns each CR LF into one line break in the widget, while plain keeps CR LF for
    // SetText.
    std::erase(t, u'\r');
    cur.insertText(ToQString(t), f);
  }
  cur.endEditBlock();
  SetText(plain);  // the formatted widget content stays
  FSyncing = false;
  // Cleared last, so a freshly loaded text counts as unmodified even though SetText ran.
  FModified = false;
}

namespace {
// charFormat reports the character before the cursor, so the cursor is placed one past pos:
// Position 0 puts the cursor at 1 and reads the first character. The clamp keeps the cursor inside
// the document.
QTextCharFormat FormatAt(QTextEdit* w, Integer pos) {
  QTextCursor c(w->document());
  c.setPosition(std::clamp(pos + 1, 0, w->document()->characterCount() - 1));
  return c.charFormat();
}
}  // namespace

// Any weight at or above QFont::Bold counts as bold.
bool TRichEdit::IsBoldAt(Integer Position) const {
  return FormatAt(static_cast<QTextEdit*>(Host()->Widget()), Position).fontWeight() >= QFont::Bold;
}
bool TRichEdit::IsItalicAt(Integer Position) const {
  return FormatAt(static_cast<QTextEdit*>(Host()->Widget()), Position).fontItalic();
}

// ---------------------------------------------------------------------------

void RegisterComCtrlsClasses() {
  RegisterEnum<TProgressBarOrientation>(u"TProgressBarOrientation", {u"pbHorizontal", u"pbVertical"});
  TClassInfo::Of<TProgressBar, THostedControl>(u"TProgressBar")
      .Property(u"Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100)
      .Property(u"Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0)
      .Property(u"Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation).Default(pbHorizontal)
      .Property(u"Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0)
      .Property(u"Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false)
      .Property(u"Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  TClassInfo::Of<TTabSheet, TWinControl>(u"TTabSheet")
      .Property(u"ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1)
      .Property(u"PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
      .Property(u"TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  // OnChanging is registered under the type name TTabChangingEvent, the event form that takes
  // allow by reference, as CanChange shows.
  TClassInfo::Of<TPageControl, THostedControl>(u"TPageControl")
      .Property(u"ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
      .Property(u"TabIndex", &TPageControl::TabIndex, &TPageControl::SetTabIndex)
      .Event(u"OnChange", &TPageControl::OnChange)
      .Event(u"OnChanging", &TPageControl::OnChanging).TypeName(u"TTabChangingEvent");
  TClassInfo::Of<TRichEdit, TCustomMemo>(u"TRichEdit")
      .Property(u"Lines", &TRichEdit::Lines, &TRichEdit::SetLines)
      .Property(u"PlainText", &TRichEdit::PlainText, &TRichEdit::SetPlainText).Default(false)
      .Property(u"ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly).Default(false)
      .Property(u"ScrollBars", &TRichEdit::ScrollBars, &TRichEdit::SetScrollBars)
      .Property(u"WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap).Default(true);
  for (const TClassInfo* c : {ClassInfoOf<TProgressBar>(), ClassInfoOf<TTabSheet>(), ClassInfoOf<TPageControl>(),
                              ClassInfoOf<TRichEdit>()})
    RegisterClass(c);
}
