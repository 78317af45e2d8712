// The toolbar framework's events, each with every victim an application may
// free from inside its handler: the sender, its toolbar, its dock panel, its
// form, the menu, the image list, an MDI child, the floating window, the
// customizer. Every row frees its victim from inside the event, lets the
// pending messages and timers run, and closes the application, under the
// sanitizers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "controls/DBAdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CusBtnForm.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace toolbar {
namespace freeinside_test {

using freeinside::TRowCase;
using freeinside::THandler;

// One application: an MDI frame with a top and a bottom dock panel; on the
// top one a menu bar (a toolbar with the frame's main menu) and a toolbar
// with a button, a glow button and a button with a drop-down menu. The
// menu's image list belongs to another component.
struct TWorld {
  // The MDI frame; no field here owns it, since Build moves its unique_ptr into Roots and the test
  // hands Roots on to the case, so this pointer dangles once a row frees the form.
  TForm* Form = nullptr;
  // A second root next to the form that owns the image list, so freeing the form leaves the images
  // alive and "the image list" is a victim with a lifetime of its own.
  TComponent* ImagesOwner = nullptr;
  // Owned by ImagesOwner and used as the main menu's images; one row deletes it directly and sets
  // this field to nullptr.
  TImageList* Images = nullptr;
  // Owned by the form and handed to the menu bar through SetMenu in Build, so the bar's buttons
  // come from its top items.
  TMainMenu* Menu = nullptr;
  // Top item in group 2; its first child, New, is the item that the item-click, shortcut and
  // measure rows hook.
  TMenuItem* File = nullptr;
  // The panel that both toolbars start on, aligned daTop; TearOff measures its drop point from
  // this panel's lower edge.
  TAdvDockPanel* Top = nullptr;
  // Empty after Build and aligned daBottom; it is "the other dock panel" and the usual target of
  // the dock rows.
  TAdvDockPanel* Bottom = nullptr;
  // The menu bar. It starts full size, and the rows that watch it resize itself turn that off
  // first.
  TZadEdevAzi* Bar = nullptr;
  // The "Standard" toolbar; PickVictim falls back to it as "its toolbar" whenever the sender has
  // no toolbar of its own.
  TZadEdevAzi* Tb = nullptr;
  // First control parented to Tb; the Add or Remove Buttons rows click item 0 and expect to reach
  // one of these three controls.
  TZadEdevAziButton* Button = nullptr;
  TAdvGlowButton* Glow = nullptr;
  // Drops W.Drop from a plain click; the arrow rows give W.Button a drop-down part instead.
  TZadEdevAziMenuButton* DropButton = nullptr;
  TAdvPopupMenu* Drop = nullptr;
  // Owned by the form but shown only in rows that install it with SetOptionMenu.
  TPopupMenu* OptionMenu = nullptr;
  // Stays nullptr until MakeCustomizer, so "the customizer" is only a victim in rows that make
  // one.
  TZadEdevAziCustomizer* Customizer = nullptr;
  // Set only by AddChild; it is owned by the form, and its OnClose frees it.
  TForm* Child = nullptr;
  // Owned by Child, so freeing the child takes the merged menu with it.
  TMainMenu* ChildMenu = nullptr;
  // Disabled in Build, with a 50 ms interval; only Tick starts it, by enabling it and moving the
  // virtual clock one interval on.
  TTimer* Timer = nullptr;
  // A bar button's menu showed: what happens from then on is its closing.
  bool MenuShown = false;
  // The customizer's layout file, a case's own.
  std::filesystem::path LayoutFile;
  // Holds the form first and the images owner second; the test moves the vector into the case,
  // which from then on owns both.
  std::vector<std::unique_ptr<TComponent>> Roots;
};

// The customizer's button editor, while it shows.
TCusBtnForm* ButtonEditor() {
  // Returns nullptr when no customizer dialog is active, and also when the dialog has no visible
  // TCusBtnForm among its components; a hidden editor does not count.
  TCustomizerForm* f = ActiveCustomizerForm();
  if (f == nullptr) return nullptr;
  // Only the dialog's own components are searched, so an editor owned by anything else is not
  // found.
  for (Integer i = 0; i < f->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TCusBtnForm*>(f->Components(i)); e != nullptr && e->Visible()) return e;
  return nullptr;
}

// Each instance runs one pair of an event row and a victim name, given by the TRowCase parameter.
class FreeInside : public ::testing::TestWithParam<TRowCase> {
 public:
  // Gdiplus is set up before any case builds glow buttons, and the pointer is moved out of every
  // window so that no hover is left from an earlier case.
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    testinput::MouseLeaveWindows();
    // A fresh virtual clock for each case; Tick and the hide and show rows fire timers only by
    // advancing it.
    Clock = std::make_unique<TVirtualClock>();
  }
  // Runs even after a failed case, so each step allows for a world that is partly gone: LayoutFile
  // is empty if the body never set it, and Screen may be null.
  void TearDown() override {
    if (!LayoutFile.empty()) std::filesystem::remove(LayoutFile);
    // A menu left open would keep its window and loop alive into the next case.
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    ReleaseCapture();
    // Pending messages are pumped before the clock goes, so messages still aimed at freed windows
    // are taken care of while the clock still exists.
    PumpPending();
    if (Screen != nullptr) Screen->SetCursor(crDefault);
    Clock.reset();
  }

  // Group sets the merge order. File uses 2 and Window 6, so a child's Doc in group 4 is placed
  // between them on the bar.
  static TMenuItem* Item(TComponent* Owner, TMenuItem* Parent, const String& Caption, Byte Group = 0) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(Caption);
    i->SetGroupIndex(Group);
    Parent->Add(i);
    return i;
  }

  // The form is shown and messages pumped before returning, so handles and layout exist before a
  // row arms its handler; until the final push_back the unique_ptrs own the roots.
  TWorld Build() {
    TWorld w;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 640, 420);
    // The MDI style is what lets AddChild make fsMDIChild forms and lets the Window item act as
    // the window list.
    form->SetFormStyle(fsMDIForm);
    w.Form = form.get();
    auto imagesOwner = std::make_unique<TComponent>(nullptr);
    w.ImagesOwner = imagesOwner.get();
    // The owner is ImagesOwner, not the form, and this is the whole point of the second root.
    w.Images = new TImageList(w.ImagesOwner);
    w.Images->SetWidth(16);
    w.Images->SetHeight(16);
    w.Menu = new TMainMenu(w.Form);
    w.Menu->SetImages(w.Images);
    w.File = Item(w.Form, w.Menu->Items(), u"&File", 2);
    Item(w.Form, w.File, u"&New");
    Item(w.Form, w.File, u"E&xit");
    // The Window menu lists the MDI children through SetWindowMenu; the window-list rows choose
    // and drop entries from it.
    TMenuItem* window = Item(w.Form, w.Menu->Items(), u"&Window", 6);
    Item(w.Form, window, u"&Tile");
    w.Form->SetWindowMenu(window);
    // Names are used by the stored-layout rows: their ini data refers to "TopDock", "MenuBar" and
    // "Standard".
    w.Top = new TAdvDockPanel(w.Form);
    w.Top->SetName(u"TopDock");
    w.Top->SetParent(w.Form);
    w.Top->SetAlign(daTop);
    w.Bottom = new TAdvDockPanel(w.Form);
    w.Bottom->SetName(u"BottomDock");
    w.Bottom->SetParent(w.Form);
    w.Bottom->SetAlign(daBottom);
    w.Bar = new TZadEdevAzi(w.Form);
    w.Bar->SetName(u"MenuBar");
    w.Bar->SetParent(w.Top);
    w.Bar->SetMenu(w.Menu);
    // Full size makes the bar take the whole row, and the form's width then drives its size, as
    // the form-resize rows rely on.
    w.Bar->SetFullSize(true);
    w.Tb = new TZadEdevAzi(w.Form);
    w.Tb->SetName(u"Standard");
    w.Tb->SetCaption(u"Standard");
    w.Tb->SetParent(w.Top);
    // Controls are added in the order Button, Glow, DropButton; the list and customizer rows that
    // pick index 0 depend on this order.
    w.Button = new TZadEdevAziButton(w.Form);
    w.Button->SetCaption(u"Open");
    w.Button->SetParent(w.Tb);
    w.Glow = new TAdvGlowButton(w.Form);
    w.Glow->SetCaption(u"Glow");
    w.Glow->SetParent(w.Tb);
    w.Drop = new TAdvPopupMenu(w.Form);
    Item(w.Form, w.Drop->Items(), u"&One");
    // A menu button whose plain click drops W.Drop, which has a single item, One.
    w.DropButton = new TZadEdevAziMenuButton(w.Form);
    w.DropButton->SetCaption(u"&Drop");
    w.DropButton->SetDropDownMenu(w.Drop);
    w.DropButton->SetParent(w.Tb);
    w.OptionMenu = new TPopupMenu(w.Form);
    Item(w.Form, w.OptionMenu->Items(), u"&Reset");
    // Owned by the form, so it goes when the form is freed and cannot tick into a world that has
    // already gone.
    w.Timer = new TTimer(w.Form);
    w.Timer->SetEnabled(false);
    w.Timer->SetInterval(50);
    // Shown before the pump so the dock panels and toolbars are laid out at their real sizes.
    w.Form->Show();
    PumpPending();
    // From here on only Roots owns the form and the images owner; the fields above are views into
    // them.
    w.Roots.push_back(std::move(form));
    w.Roots.push_back(std::move(imagesOwner));
    return w;
  }

  // An MDI child with a main menu merged into the bar: Doc (group 4) with Close.
  static void AddChild(TWorld& W) {
    // Owned by the frame, so freeing the form frees the child too. AfterConstruction comes before
    // the style and the bounds, as it does in Build.
    W.Child = new TForm(W.Form);
    W.Child->AfterConstruction();
    W.Child->SetFormStyle(fsMDIChild);
    W.Child->SetCaption(u"Doc1");
    W.Child->SetBounds(10, 10, 200, 120);
    // caFree makes the ordinary Close free the child; the "MDI child, closed" victim depends on
    // this.
    W.Child->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
    W.Child->Show();
    // Doc is in group 4, which falls between File (2) and Window (6), so merging adds a bar button
    // rather than replacing one.
    W.ChildMenu = new TMainMenu(W.Child);
    TMenuItem* doc = Item(W.Child, W.ChildMenu->Items(), u"&Doc", 4);
    Item(W.Child, doc, u"&Close");
    // Merged after the child is shown, so the bar gains a "&Doc" button that BarButton can find.
    W.Bar->MergeMenu(W.ChildMenu);
  }

  // Returns the first button whose caption matches exactly, ampersand included (for example
  // "&File"), or nullptr when there is none.
  static TAdvCustomToolBarButton* BarButton(TAdvCustomToolBar* T, const String& Caption) {
    for (Integer i = 0; i < T->ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(T->GetToolBarControls(i)); b && b->Caption() == Caption)
        return b;
    return nullptr;
  }

  // Runs Act from inside a nested loop (a menu's, a dialog's) once Ready
  // holds; a loop that goes on after many tries is ended and the case
  // marked: a loop that outlives its victim is a fault too.
  void Inside(std::function<bool()> Ready, std::function<void()> Act) {
    // The third argument is the rescue, and it runs only when Ready never holds or the loop goes
    // on too long. Rescued records it, and the test expects it to stay false.
    freeinside::Inside(std::move(Ready), std::move(Act), [this] {
      Rescued = true;
      // Every kind of loop a row can start is ended here: a menu window, the bar's key tracking,
      // the button editor and the customizer.
      if (ActiveMenuWindow() != nullptr) CloseMenus();
      // MenuBarKeyToolBar is non-null only while a bar tracks keys; CancelMenuLoop ends that
      // tracking on the bar itself.
      if (TAdvCustomToolBar* t = MenuBarTracking().MenuBarKeyToolBar) t->CancelMenuLoop();
      // Both dialogs ended by hand, not by the dialog's EndDialog: a rescue
      // must not lean on what it is a rescue from.
      if (TCusBtnForm* e = ButtonEditor()) e->SetModalResult(mrCancel);
      if (TCustomizerForm* f = ActiveCustomizerForm()) f->SetModalResult(mrCancel);
    });
  }
  // The menu dropped from a bar button shows with its first item selected.
  static bool MenuShows(TAdvCustomToolBar* T) {
    // All three must hold: a menu window, the bar's active menu, and a last item recorded by the
    // tracking, which is the item selected as the menu opens.
    return ActiveMenuWindow() != nullptr && T->ActiveMenu() != nullptr && MenuBarTracking().MenuBarLastItem != nullptr;
  }
  // Presses at Start; each step runs once the drag loop took the one before.
  using TSteps = std::vector<std::function<void()>>;
  // The first step is queued before the press, because the steps must run from inside the drag
  // loop that the press starts.
  static void Drag(TPoint Start, TSteps Steps) {
    testinput::MouseMove(Start);
    QueueStep(std::make_shared<TSteps>(std::move(Steps)), 0);
    testinput::MouseDown();
  }
  // Chains the steps: each queued step queues the next only after it has run, so the loop takes
  // them one at a time. With three steps: 0 runs and queues 1, 1 queues 2, and after 2
  // QueueStep(3) returns.
  static void QueueStep(std::shared_ptr<TSteps> Steps, std::size_t I) {
    if (I >= Steps->size()) return;
    // The lambda holds the shared_ptr, which keeps the step vector alive after Drag has returned.
    testinput::Queue([Steps, I] {
      (*Steps)[I]();
      QueueStep(Steps, I + 1);
    });
  }
  // Three pixels in from the left at mid height, in screen coordinates, which is where the grip of
  // a docked toolbar is.
  static TPoint Grip(TAdvCustomToolBar* T) { return T->ClientToScreen(TPoint{3, T->Height() / 2}); }
  // In the control's client coordinates; callers convert it themselves when they need a screen
  // point.
  static TPoint Mid(TControl* C) { return TPoint{C->Width() / 2, C->Height() / 2}; }

  std::unique_ptr<TVirtualClock> Clock;
  // Set only by the rescue in Inside.
  bool Rescued = false;
  // The fixture's own copy of the path, so TearDown can remove the file after the world and its
  // fields are gone.
  std::filesystem::path LayoutFile;
};

// What a row frees, named as the table names it.
TComponent* PickVictim(TWorld& W, const std::string& Name, TObject* Sender) {
  // The toolbar defaults to W.Tb. A control sender replaces it with its nearest toolbar ancestor,
  // and a sender that is itself a toolbar takes precedence. So Glow yields Tb, while Bar (on a
  // panel on the form) yields Bar.
  TAdvCustomToolBar* tb = W.Tb;
  // Senders that are not controls, such as menu items, the timer or the customizer, keep the
  // default W.Tb.
  if (auto* c = dynamic_cast<TControl*>(Sender)) {
    for (TWinControl* p = c->Parent(); p != nullptr; p = p->Parent())
      if (auto* t = dynamic_cast<TAdvCustomToolBar*>(p)) {
        tb = t;
        break;
      }
    // Checked after the walk on purpose: a toolbar sender names itself even when it sits inside
    // another toolbar.
    if (auto* t = dynamic_cast<TAdvCustomToolBar*>(c)) tb = t;
  }
  // Yields nullptr for a sender that is not a component.
  if (Name == "the sender") return dynamic_cast<TComponent*>(Sender);
  if (Name == "its toolbar") return tb;
  if (Name == "the menu bar") return W.Bar;
  // A floating toolbar has no dock panel, so the panel it last docked in is used instead.
  if (Name == "its dock panel") return tb->AdvDockPanel() != nullptr ? tb->AdvDockPanel() : tb->LastDock();
  if (Name == "the other dock panel") return W.Bottom;
  // Only the plain-panel row creates a component with this name; in any other row this gives
  // nullptr.
  if (Name == "the new parent") return W.Form->FindComponent(u"NewParent");
  if (Name == "its form") return W.Form;
  if (Name == "the menu") return W.Menu;
  // Only for menu-item senders (the OnMeasureItem row); any other sender gives nullptr.
  if (Name == "its menu") return dynamic_cast<TMenuItem*>(Sender) != nullptr ? static_cast<TMenuItem*>(Sender)->GetParentMenu() : nullptr;
  if (Name == "the drop-down menu") return W.Drop;
  if (Name == "the option menu") return W.OptionMenu;
  if (Name == "the image list") return W.Images;
  // Both names give the same form; they differ only in how the test frees it, by Close or by the
  // default.
  if (Name == "the MDI child" || Name == "the MDI child, closed") return W.Child;
  if (Name == "the merged menu") return W.ChildMenu;
  // nullptr while the toolbar is docked.
  if (Name == "the floating window") return tb->FloatingWindow();
  if (Name == "the customizer") return W.Customizer;
  if (Name == "the toolbar button") return W.Button;
  if (Name == "the glow button") return W.Glow;
  if (Name == "the list it was opened from") {
    // A pop-up list is owned by the panel of the window it was opened from.
    auto* list = dynamic_cast<TATBPopupWindow*>(Sender);
    // Goes from the list to its owning panel and then to that panel's parent, which is the window
    // the list was opened from.
    auto* panel = list != nullptr ? dynamic_cast<TControl*>(list->Owner()) : nullptr;
    return panel != nullptr ? panel->Parent() : nullptr;
  }
  // A name that matches none of the above is a mistake in the table, so it fails the case and
  // frees nothing.
  ADD_FAILURE() << "no victim named " << Name;
  return nullptr;
}

// One event that the framework raises. Each name in Victims becomes its own case through
// freeinside::AllCases, with the same Arm and Provoke.
struct TEventRow {
  // Used together with the victim name to form the case name.
  const char* Event;
  // Each name must be one that PickVictim knows.
  std::vector<const char*> Victims;
  // Sets the world up for the event and puts the handler in its slot.
  std::function<void(FreeInside& F, TWorld& W, const THandler& H)> Arm;
  // Makes the event fire. A Provoke that returns early because a popup did not open leaves the
  // event unfired, and the case then fails on out.Fired.
  std::function<void(FreeInside& F, TWorld& W)> Provoke;
};

namespace {

// H is copied into the closure, so the handler stays valid for as long as the control keeps it.
void OnClickOf(TControl* C, const THandler& H) { C->OnClick = [H](TObject* S) { H(S); }; }
void OnTimerOf(TWorld& W, const THandler& H) { W.Timer->OnTimer = [H](TObject* S) { H(S); }; }
// The application's timer ticks once.
void Tick(FreeInside& F, TWorld& W) {
  W.Timer->SetEnabled(true);
  F.Clock->Advance(W.Timer->Interval());
}
// Three pixels in from the right at mid height, where the right handle is that opens the option
// popup.
TPoint RightHandle(TAdvCustomToolBar* T) { return TPoint{T->Width() - 3, T->Height() / 2}; }
// Integer halves of each side, so {10, 4, 30, 20} gives {20, 12}.
TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
// Drags the toolbar by its grip well below its panel (it tears off and
// floats), then lets go; Between runs inside the drag after the first move.
// The points are taken first: the steps run while things go.
void TearOff(TWorld& W, std::function<void()> Between = {}) {
  // 40 pixels in and 120 below the panel's lower edge, far enough out for the toolbar to tear off
  // rather than move within its row.
  const TPoint away = W.Top->ClientToScreen(TPoint{40, W.Top->Height() + 120});
  const TPoint further{away.X + 20, away.Y + 20};
  // The step order is: move away, then Between if there is one, then a further move 20 pixels on
  // each axis, then release.
  FreeInside::TSteps steps{[away] { testinput::MouseMove(away); }};
  if (Between) steps.push_back(Between);
  steps.push_back([further] { testinput::MouseMove(further); });
  steps.push_back([] { testinput::MouseUp(); });
  // The grip is taken from W.Tb before the press; the steps use only points already computed.
  FreeInside::Drag(FreeInside::Grip(W.Tb), steps);
}
void MakeCustomizer(TWorld& W) {
  // Owned by the form, so "its form" as the victim frees the customizer as well.
  W.Customizer = new TZadEdevAziCustomizer(W.Form);
  W.Customizer->SetZadEdevAzi(W.Tb);
  // A file of the case's own, not the default one in the working folder.
  const std::string file = W.LayoutFile.string();
  // The path's chars are copied one by one into the String.
  W.Customizer->SetFileName(String(file.begin(), file.end()));
}
// Shows the toolbar's customizer; once it shows, Act runs inside its modal loop.
void ShowCustomizer(FreeInside& F, TWorld& W, std::function<void()> Act) {
  // Inside is registered before the call because ShowCustomizer runs the dialog's modal loop and
  // returns only after it ends.
  F.Inside([] { return ActiveCustomizerForm() != nullptr; }, std::move(Act));
  W.Tb->ShowCustomizer();
}
void CancelCustomizer() {
  // Does nothing when no customizer dialog shows, for example after the victim has already ended
  // it.
  if (TCustomizerForm* f = ActiveCustomizerForm()) f->SetModalResult(mrCancel);
}
// Opens the option popup from the right handle.
TControlSelectorPanel* OpenOptionPopup(TWorld& W) {
  // Pumped so the popup exists before its panel is asked for; the result is nullptr when no popup
  // opened.
  testinput::Click(W.Tb, RightHandle(W.Tb));
  PumpPending();
  return W.Tb->OptionWindowPanel();
}

// The Add or Remove Buttons list of the option popup, filled.
TATBPopupPanel* OpenAddAndRemoveList(TWorld& W) {
  // The automatic option menu is what adds the Add or Remove Buttons entry.
  W.Tb->SetAutoOptionMenu(true);
  TControlSelectorPanel* p = OpenOptionPopup(W);
  if (p == nullptr) return nullptr;
  p->ShowAddAndRemovePopup();
  TATBPopupWindow* list = p->AddAndRemovePopup();
  if (list == nullptr) return nullptr;
  // Fills the list from its first entry directly rather than by a pointer hover, so its items are
  // in place before any click.
  list->PopupPanel()->SetItems(list->Items()->GetItem(0));
  PumpPending();
  return list->PopupPanel();
}
// The controls' list of the toolbar, opened by the pointer on the toolbar's
// entry of Add or Remove Buttons (the keys stay with that list).
TATBPopupWindow* OpenControlsList(TWorld& W) {
  // Unlike OpenAddAndRemoveList, this reaches the controls' list by the pointer, and it gives
  // nullptr when any link in the chain is missing.
  W.Tb->SetAutoOptionMenu(true);
  TControlSelectorPanel* p = OpenOptionPopup(W);
  if (p == nullptr) return nullptr;
  p->ShowAddAndRemovePopup();
  TATBPopupWindow* list = p->AddAndRemovePopup();
  if (list == nullptr || list->Items()->Count() == 0) return nullptr;
  TATBPopupPanel* lp = list->PopupPanel();
  const TRect entry = lp->Items()->GetItem(0)->BoundRect();
  testinput::MouseMove(lp, TPoint{(entry.Left + entry.Right) / 2, (entry.Top + entry.Bottom) / 2});
  PumpPending();
  TATBPopupWindow* controls = lp->ItemPopup();
  // A list that exists but is hidden or has no items also counts as not opened.
  if (controls == nullptr || !controls->Visible() || controls->PopupPanel()->Items() == nullptr) return nullptr;
  return controls;
}
// The pointer goes on into the controls' list, onto its first item: the keys
// follow it there.
void PointerIntoControlsList(TWorld& W) {
  // Has no null checks, so it must only follow a successful OpenControlsList.
  TATBPopupWindow* list = W.Tb->OptionWindowPanel()->AddAndRemovePopup();
  TATBPopupPanel* cp = list->PopupPanel()->ItemPopup()->PopupPanel();
  const TRect r = cp->Items()->GetItem(0)->BoundRect();
  testinput::MouseMove(cp, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}
// The customizer's entry of the option popup, shown.
TOptionSelectorPanel* OpenCustomizeEntry(TWorld& W) {
  // The customizer is made before the popup opens; the options panel is nullptr when the popup or
  // its customize window is missing.
  MakeCustomizer(W);
  TControlSelectorPanel* p = OpenOptionPopup(W);
  if (p == nullptr) return nullptr;
  p->ShowOptionsPopup();
  PumpPending();
  return p->CustomizeOptionWindow() != nullptr ? p->CustomizeOptionWindow()->OptionsPanel() : nullptr;
}
// A control whose size is not its measure: the toolbar's next measure of
// it sizes it (and raises its OnResize).
void Unmeasured(TControl* C) { C->SetBounds(C->Left(), C->Top(), C->Width() + 37, C->Height() + 5); }
// A key as the window system hands it to a pop-up's panel.
void KeyDownTo(TWinControl* C, Word Key) { C->Perform(WM_KEYDOWN, Key, 0); }
// The controls' list, its keys taken from the pointer.
TATBPopupWindow* ControlsListWithTheKeys(TWorld& W) {
  // Gives nullptr unless the list's panel holds the focus once the pointer has moved into it.
  TATBPopupWindow* controls = OpenControlsList(W);
  if (controls == nullptr) return nullptr;
  PointerIntoControlsList(W);
  PumpPending();
  return controls->PopupPanel()->Focused() ? controls : nullptr;
}
// The application's OnHide of a list, after the one the toolbar gave it.
void OnHideAfterTheToolBars(TATBPopupWindow* List, const THandler& H) {
  // The toolbar's own OnHide is captured by value now and runs first, so the victim is freed only
  // after the toolbar has had its hide.
  List->OnHide = [Before = List->OnHide, H](TObject* S) {
    if (Before) Before(S);
    H(S);
  };
}

// A menu that shows once the event returned (its victim did not take it
// away) is closed, as a click elsewhere closes it (the keyboard may have
// gone with the focused window); none showing is as good.
void CloseMenuShownAfterwards() {
  // Uses freeinside::Inside with no rescue, so a menu that never shows does not mark the case.
  freeinside::Inside([] { return ActiveMenuWindow() != nullptr; }, [] { CloseMenus(); }, {});
}
// The bar shows MDI buttons for a maximised child with a merged menu.
void MaximisedChild(TWorld& W) {
  // The buttons appear only if AutoMDIButtons is on before the child is maximised.
  W.Bar->SetAutoMDIButtons(true);
  FreeInside::AddChild(W);
  W.Child->SetWindowState(wsMaximized);
  PumpPending();
  // A fatal assertion here returns only from this helper; the row's Arm then goes on, and the case
  // reports the failure.
  ASSERT_TRUE(W.Bar->MDIButtonsVisible());
}
// Rect chooses which of the bar's MDI button getters gives the rectangle; the click goes to its
// middle in bar coordinates.
void ClickMDIButton(TWorld& W, void (TAdvCustomToolBar::*Rect)(TRect&)) {
  TRect r;
  (W.Bar->*Rect)(r);
  testinput::Click(W.Bar, Middle(r));
}

// Built once, as a function-local static. Cases refer to rows by index, and the index is also part
// of each layout file name, so inserting a row renumbers every case after it.
const std::vector<TEventRow>& Rows() {
  static const std::vector<TEventRow> rows = {
      {"toolbar button click",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnClickOf(W.Button, H); },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Button, FreeInside::Mid(W.Button)); }},
      {"glow button click on a docked toolbar",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnClickOf(W.Glow, H); },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Glow, FreeInside::Mid(W.Glow)); }},
      {"menu-bar item click",
       {"its toolbar", "the menu", "the image list", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The item is not a control, so the handler passes W.Bar as the sender; that makes "its
         // toolbar" resolve to the bar.
         W.File->Items(0)->OnClick = [H, &W](TObject*) { H(W.Bar); };
       },
       [](FreeInside& F, TWorld& W) {
         // Registered before the click: once the menu shows with New selected, Enter picks New
         // from inside the menu's loop.
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [] { testinput::KeyPress(VK_RETURN); });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4});
       }},
      {"merged menu item click",
       {"the MDI child", "the MDI child, closed", "the merged menu", "the menu bar"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         // Doc's first child is Close; it is the item chosen from the merged Doc button.
         W.ChildMenu->Items()->Items(0)->Items(0)->OnClick = [H, &W](TObject*) { H(W.Bar); };
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [] { testinput::KeyPress(VK_RETURN); });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&Doc"), TPoint{4, 4});
       }},
      // Keys only: Alt starts the tracking, then a letter (or Alt with it)
      // opens File, whose item is clicked first so that the application may
      // fill its menu; Alt with a merged button's letter the same.
      {"a letter typed while the bar tracks",
       {"the menu bar", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.File->OnClick = [H, &W](TObject*) { H(W.Bar); }; },
       [](FreeInside& F, TWorld& W) {
         // The outer wait holds until Alt has started the bar's key tracking with a hot button.
         // The letter then opens File, whose OnClick frees the victim, and the inner wait expects
         // the tracking to stop on its own.
         F.Inside([&W] { return W.Bar->InMenuLoop() && W.Bar->HotMenuButton() != nullptr; }, [&F] {
           testinput::KeyPress('F');
           // With its menu or its button gone the bar tracks nothing: it
           // stops tracking by itself.
           F.Inside([] { return MenuBarTracking().MenuBarKeyToolBar == nullptr && ActiveMenuWindow() == nullptr; }, [] {});
         });
         // Alt is pressed after the wait is registered, since the tracking loop it starts only
         // returns once it ends.
         testinput::KeyPress(VK_MENU);
       }},
      {"Alt with a letter while the bar tracks",
       {"the menu bar", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.File->OnClick = [H, &W](TObject*) { H(W.Bar); }; },
       [](FreeInside& F, TWorld& W) {
         // The same as the row above, except that F10 starts the tracking and the letter comes
         // with Alt.
         F.Inside([&W] { return W.Bar->InMenuLoop() && W.Bar->HotMenuButton() != nullptr; }, [&F] {
           testinput::KeyPress('F', {ssAlt});
           F.Inside([] { return MenuBarTracking().MenuBarKeyToolBar == nullptr && ActiveMenuWindow() == nullptr; }, [] {});
         });
         testinput::KeyPress(VK_F10);
       }},
      {"Alt with a merged button's letter",
       {"the MDI child", "the MDI child, closed", "the merged menu", "the menu bar"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         W.ChildMenu->Items()->Items(0)->OnClick = [H, &W](TObject*) { H(W.Bar); };
       },
       [](FreeInside& F, TWorld&) {
         // No tracking loop comes first here: Alt with D opens the merged Doc menu straight away,
         // whose click frees the victim, and the wait expects all tracking to be over.
         F.Inside([] { return MenuBarTracking().MenuBarKeyToolBar == nullptr && ActiveMenuWindow() == nullptr; }, [] {});
         testinput::KeyPress('D', {ssAlt});
       }},
      {"drop-down menu item click",
       {"its toolbar", "the drop-down menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // One is the only item of the drop-down menu.
         W.Drop->Items()->Items(0)->OnClick = [H, &W](TObject*) { H(W.DropButton); };
       },
       [](FreeInside& F, TWorld& W) {
         // Down moves onto One and Return picks it; both run inside the menu's loop.
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] {
           testinput::KeyPress(VK_DOWN);
           testinput::KeyPress(VK_RETURN);
         });
         testinput::Click(W.DropButton, TPoint{4, 4});
       }},
      {"option click on the right handle",
       {"its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The two points are not used; only the sender matters here.
         W.Tb->OnOptionClick = [H](TObject* S, TPoint, TPoint) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, RightHandle(W.Tb)); }},
      {"option popup: a hidden control clicked",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Glow's click is what fires once it has been reached through the popup.
         OnClickOf(W.Glow, H);
         // Too narrow for all three: the least used are hidden.
         W.Form->SetWidth(80);
         PumpPending();
       },
       [](FreeInside&, TWorld& W) {
         OpenOptionPopup(W);
         testinput::Click(W.Glow, FreeInside::Mid(W.Glow));
       }},
      {"option popup: an item of the options menu",
       {"its toolbar", "the option menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The options menu has the single item Reset.
         W.Tb->SetOptionMenu(W.OptionMenu);
         W.OptionMenu->Items()->Items(0)->OnClick = [H, &W](TObject*) { H(W.Tb); };
       },
       [](FreeInside& F, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         // Without the popup the event never fires, and the case fails on Fired.
         if (p == nullptr) return;
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] {
           testinput::KeyPress(VK_DOWN);
           testinput::KeyPress(VK_RETURN);
         });
         // Called after the wait is registered, because the options menu runs its own loop.
         p->ShowOptionsPopup();
       }},
      {"option popup: Add or Remove Buttons hides a control",
       {"its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->SetAutoOptionMenu(true);
         // Fires with the toolbar as the sender when a control is shown or hidden from the list.
         W.Tb->OnControlVisibleChange = [H](TObject* S, TControl*) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         if (p == nullptr) return;
         p->ShowAddAndRemovePopup();
         TATBPopupWindow* list = p->AddAndRemovePopup();
         if (list == nullptr) return;
         // Fills the list from the toolbar's entry, after which item 0 is a control's item.
         list->PopupPanel()->SetItems(list->Items()->GetItem(0));
         list->PopupPanel()->ClickItem(0);
       }},
      // A control the list shows goes (the application frees one as another
      // is shown or hidden): the list draws on without it.
      {"option popup: Add or Remove Buttons hides a control, then the list painted",
       {"the toolbar button", "the glow button"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // An image on the button gives the list something to draw for its item.
         W.Tb->SetImages(W.Images);
         W.Button->SetImageIndex(0);
         W.Tb->OnControlVisibleChange = [H](TObject* S, TControl*) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TATBPopupPanel* list = OpenAddAndRemoveList(W);
         if (list == nullptr) return;
         // Toggling item 0 raises OnControlVisibleChange, and with it the victim's release.
         list->ClickItem(0);
         // No item names a control that went: the list's paint would read
         // it (and reading a freed control's class need not crash).
         for (Integer i = 0; list->Items() != nullptr && i < list->Items()->Count(); ++i)
           if (TControl* c = list->Items()->GetItem(i)->Objects()) {
             EXPECT_GE(W.Tb->IndexOfToolBarControl(c), 0) << "item " << i << " names a control that went";
           }
         // Invalidate followed by PaintPending forces the paint right away, while any freed
         // control would still be listed.
         list->Invalidate();
         testinput::PaintPending();
         // Later clicks on items 0 to 2 must also cope with the items that remain.
         for (Integer i = 0; i < 3; ++i) list->ClickItem(i);
       }},
      // A control moved to another toolbar in code: the toolbar it leaves
      // narrows, and its OnResize runs while the control is on its way.
      {"a control moved to another toolbar in code, the toolbar it leaves narrows (OnResize)",
       {"the toolbar button", "its toolbar", "the menu bar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Tag acts as a gate: OnResize runs during setup too, and only resizes after Provoke sets
         // Tag 1 reach the handler.
         W.Tb->OnResize = [H, &W](TObject* S) {
           if (W.Tb->Tag() == 1) H(S);
         };
       },
       [](FreeInside&, TWorld& W) {
         W.Tb->SetTag(1);
         // Moving the button in code takes it off Tb and puts it on the bar.
         W.Button->SetZadEdevAzi(W.Bar);
       }},
      // The same by the pointer: the toolbar's entry opens the list of its
      // controls, and the release on a control's item hides it.
      {"option popup: a control's item released on in Add or Remove Buttons",
       {"its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->SetAutoOptionMenu(true);
         W.Tb->OnControlVisibleChange = [H](TObject* S, TControl*) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         if (p == nullptr) return;
         // Hovering the entry's rectangle opens the list, as a user's pointer would.
         testinput::MouseMove(p, Middle(p->AddAndRemoveRect()));
         PumpPending();
         TATBPopupWindow* list = p->AddAndRemovePopup();
         if (list == nullptr || list->Items()->Count() == 0) return;
         TATBPopupPanel* lp = list->PopupPanel();
         testinput::MouseMove(lp, Middle(lp->Items()->GetItem(0)->BoundRect()));
         PumpPending();
         TATBPopupWindow* controls = lp->ItemPopup();
         if (controls == nullptr || controls->PopupPanel()->Items() == nullptr) return;
         TATBPopupPanel* cp = controls->PopupPanel();
         // A click on the first control's item, whose release hides the control and fires the
         // event.
         testinput::Click(cp, Middle(cp->Items()->GetItem(0)->BoundRect()));
       }},
      {"customizer about to show (OnCanShow)",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         // The two Integers and the bool are ignored; only the sender goes to the handler.
         W.Customizer->OnCanShow = [H](TObject* S, Integer&, Integer&, bool&) { H(S); };
       },
       [](FreeInside& F, TWorld& W) { ShowCustomizer(F, W, CancelCustomizer); }},
      {"customizer shown (OnBeforeDisplay)",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         W.Customizer->OnBeforeDisplay = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) { ShowCustomizer(F, W, CancelCustomizer); }},
      {"application timer while the customizer shows",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         // The tick frees the victim from inside the dialog's modal loop, and the inner wait then
         // expects the dialog to have closed by itself.
         ShowCustomizer(F, W, [&F, &W] {
           Tick(F, W);
           // The dialog ends by itself once what it edits went.
           F.Inside([] { return ActiveCustomizerForm() == nullptr; }, [] {});
         });
       }},
      // A control the dialog lists goes while it shows: the dialog goes on
      // without it, and OK writes the layout of what is left.
      {"application timer while the customizer shows, then OK",
       {"the toolbar button", "the glow button", "the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [&F, &W] {
           TCustomizerForm* f = ActiveCustomizerForm();
           // Selects the first control before the tick, so the dialog is holding a selection when
           // the victim goes.
           f->LstBxToolBarItems->SetItemIndex(0);
           Tick(F, W);
           // Ready always holds, so this runs on the modal loop's next turn, after the tick has
           // run; it returns at once if the dialog has gone.
           F.Inside([] { return true; }, [] {
             TCustomizerForm* f = ActiveCustomizerForm();
             if (f == nullptr) return;
             // The list gets the focus first, as it would from a user moving the selection down.
             testinput::Grab(f->LstBxToolBarItems);
             f->DownButtonClick();
             f->OkBitBtnClick();
           });
         });
       }},
      // The option popup's "Customize" entry opens the dialog from its
      // mouse-up; the entry goes with its toolbar.
      {"the option popup's Customize entry (OnBeforeDisplay)",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         W.Customizer->OnBeforeDisplay = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         if (p == nullptr) return;
         p->ShowOptionsPopup();
         // Both the customize window and its options panel have to exist before the click.
         TOptionSelectorWindow* w = p->CustomizeOptionWindow();
         if (w == nullptr || w->OptionsPanel() == nullptr) return;
         // Registered before the click, because the entry opens the dialog from its mouse-up and
         // the click returns only when the dialog ends.
         F.Inside([] { return ActiveCustomizerForm() != nullptr; }, CancelCustomizer);
         testinput::Click(w->OptionsPanel(), FreeInside::Mid(w->OptionsPanel()));
       }},
      // The question the customizer dialog asks is a loop of its own.
      {"application timer while the customizer asks before clearing",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         // With DeleteAll on, Clear asks a question first, which runs a loop of its own inside the
         // dialog's.
         W.Customizer->Options()->SetDeleteAll(true);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [&F, &W] {
           // The user answers Yes after the timer ran.
           auto previous = std::make_shared<TMessageBoxAnswerer>();
           *previous = SetMessageBoxAnswerer([&F, &W, previous](const TMessageBoxRequest&) {
             Tick(F, W);
             // Restored before answering, so any later question gets the normal answerer.
             SetMessageBoxAnswerer(*previous);
             return mrYes;
           });
           // Clear asks the question, and the question's answer is what ticks the timer.
           ActiveCustomizerForm()->ClearButtonClick();
           // The dialog is expected to end by itself once what it edits has gone.
           F.Inside([] { return ActiveCustomizerForm() == nullptr; }, [] {});
         });
       }},
      {"tear-off asks to float (OnCanFloat)",
       {"its toolbar", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnCanFloat = [H](TObject* S, bool&) { H(S); }; },
       [](FreeInside&, TWorld& W) { TearOff(W); }},
      {"tear-off floats (OnUnDocked)",
       {"its toolbar", "its dock panel", "the other dock panel", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnUnDocked = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { TearOff(W); }},
      // Docked, a toolbar has left its floating window, which is gone by
      // the time OnDocked runs.
      {"drag docks into another panel (OnDocked)",
       {"its toolbar", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Floated and pumped before the handler is set, so the floating itself fires nothing.
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->OnDocked = [H](TObject* S, TAdvDockPanel*) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TRect c = W.Tb->GetCaptionRect();
         // Two pixels into the bottom panel, then 10 right and 1 down, enough for the drag to dock
         // there.
         const TPoint over = W.Bottom->ClientToScreen(TPoint{30, 2});
         const TPoint on{over.X + 10, over.Y + 1};
         FreeInside::Drag(W.Tb->ClientToScreen(TPoint{c.Left + 4, c.Top + 3}),
                          {[over] { testinput::MouseMove(over); }, [on] { testinput::MouseMove(on); },
                           [] { testinput::MouseUp(); }});
       }},
      {"docked by the application (OnDocked)",
       {"its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->OnDocked = [H](TObject* S, TAdvDockPanel*) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      {"a stored layout takes a toolbar from the other panel (OnDocked)",
       {"its toolbar", "its dock panel", "the other dock panel", "the menu bar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Tb is moved to the bottom panel first, so the stored layout takes it across from the
         // other panel.
         W.Tb->SetParent(W.Bottom);
         PumpPending();
         W.Tb->OnDocked = [H](TObject* S, TAdvDockPanel*) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // The toolbar taken over first; then a name of this panel and one
         // that names nothing, looked for among the other panels.
         TMemIniFile ini(u"");
         // The data lists three names in two rows: Standard in row 1, MenuBar in row 0, and Ghost
         // with no row.
         ini.WriteInteger(u"Dock", u"ToolBarCount", 3);
         ini.WriteInteger(u"Dock", u"RowCount", 2);
         ini.WriteString(u"Dock", u"Name1", u"Standard");
         ini.WriteInteger(u"Dock", u"Standard.Row", 1);
         ini.WriteString(u"Dock", u"Name2", u"MenuBar");
         ini.WriteInteger(u"Dock", u"MenuBar.Row", 0);
         ini.WriteString(u"Dock", u"Name3", u"Ghost");
         // Loads into the top panel, so Standard, found on the bottom panel, docks here and fires
         // OnDocked.
         W.Top->LoadToolBarsPosition(&ini, u"Dock");
       }},
      {"a panel's stored layout floats a toolbar by its own stored place (OnUnDocked)",
       {"its toolbar", "its dock panel", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         {
           std::ofstream out(W.LayoutFile);
           // The Bars section holds the toolbar's own stored place; the Dock section puts it in
           // row 0 of the panel.
           out << "[Bars]\nStandard.Name=Standard\nStandard.State=1\nStandard.Left=200\nStandard.Top=200\n"
               << "[Dock]\nToolBarCount=1\nName1=Standard\nStandard.Row=0\n";
         }
         // The panel reads the Dock section and the toolbar reads Bars, from the same file.
         TPersistence* p = W.Top->Persistence();
         p->SetLocation(plIniFile);
         p->SetKey(Utf8ToString(W.LayoutFile.string()));
         p->SetSection(u"Dock");
         p->SetEnabled(true);
         W.Tb->Persistence()->SetSection(u"Bars");
         W.Tb->OnUnDocked = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Top->LoadToolBarsPosition(); }},
      // Loaded by the application, a toolbar with a layout store of its own
      // floats to the place it stored, then goes on with its menu, its
      // styler and its page.
      {"its own stored place floats it as it is loaded (OnUnDocked)",
       {"its toolbar", "its dock panel", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         {
           std::ofstream out(W.LayoutFile);
           // Only the toolbar's own section is written; no panel layout is used here.
           out << "[Bars]\nStandard.Name=Standard\nStandard.State=1\nStandard.Left=200\nStandard.Top=200\n";
         }
         TPersistence* p = W.Tb->Persistence();
         p->SetLocation(plIniFile);
         p->SetKey(Utf8ToString(W.LayoutFile.string()));
         p->SetSection(u"Bars");
         p->SetEnabled(true);
         W.Tb->OnUnDocked = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Loaded(); }},
      {"floating close button (OnClose)",
       {"its toolbar", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->OnClose = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, Middle(W.Tb->GetCloseButtonRect())); }},
      {"floating close button docks back (OnDocked)",
       {"its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         // With AutoDockOnClose the close button docks the toolbar back, and that fires OnDocked.
         W.Tb->SetAutoDockOnClose(true);
         W.Tb->OnDocked = [H](TObject* S, TAdvDockPanel*) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, Middle(W.Tb->GetCloseButtonRect())); }},
      // The bar measures its menu's items before the menu drops: their
      // OnMeasureItem is the application's, and may free the menu the bar
      // made to lend them to, the bar or the form.
      {"a bar menu's item measured as it drops (OnMeasureItem)",
       {"its menu", "the menu bar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Each item of File gets the handler, so the first item measured frees the victim.
         for (Integer i = 0; i < W.File->Count(); ++i)
           W.File->Items(i)->OnMeasureItem = [H](TObject* S, TCanvas*, Integer&, Integer&) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         // The menu shows only when its victim did not go first: it ends by itself then.
         F.Inside([] { return ActiveMenuWindow() == nullptr; }, [] {});
         testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4});
       }},
      {"application timer while a bar menu shows",
       {"the menu bar", "the menu", "its form", "its dock panel"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Bar); }); },
       [](FreeInside& F, TWorld& W) {
         // Waits until the menu shows, then ticks, so the timer frees the victim inside the menu's
         // loop.
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [&F, &W] {
           Tick(F, W);
           // The loop ends by itself once its menu went.
           F.Inside([] { return ActiveMenuWindow() == nullptr; }, [] {});
         });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4});
       }},
      {"application timer while a merged menu shows",
       {"the MDI child", "the MDI child, closed", "the merged menu"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         // The timer is the sender, and the victims here are all looked up by field rather than by
         // sender.
         OnTimerOf(W, H);
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [&F, &W] {
           Tick(F, W);
           F.Inside([] { return ActiveMenuWindow() == nullptr; }, [] {});
         });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&Doc"), TPoint{4, 4});
       }},
      {"application timer during a drag",
       {"its toolbar", "its dock panel", "the other dock panel", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); }); },
       [](FreeInside& F, TWorld& W) { TearOff(W, [&F, &W] { Tick(F, W); }); }},
      {"application timer while floating",
       {"its toolbar", "the floating window", "its form", "its dock panel"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The tick comes while the toolbar floats and no loop is running.
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) { Tick(F, W); }},
      // The arrow part of a drop-down button: OnDropDown, then its menu.
      {"drop-down arrow pressed (OnDropDown)",
       {"the sender", "its toolbar", "its dock panel", "the drop-down menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The arrow part and its menu are added to W.Button, not to the drop button.
         W.Button->SetDropDownButton(true);
         W.Button->SetDropDownMenu(W.Drop);
         PumpPending();
         W.Button->OnDropDown = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Registered before the click, so a menu still showing after the event is closed from
         // inside its loop.
         CloseMenuShownAfterwards();
         // Three pixels in from the right edge, which lands on the arrow part.
         testinput::Click(W.Button, TPoint{W.Button->Width() - 3, W.Button->Height() / 2});
       }},
      {"caption option indicator (OnOptionClick)",
       {"its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Without the right handle the option click can only come from the caption's indicator.
         W.Tb->SetShowRightHandle(false);
         W.Tb->SetShowCaption(true);
         W.Tb->SetShowOptionIndicator(true);
         PumpPending();
         W.Tb->OnOptionClick = [H](TObject* S, TPoint, TPoint) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, Middle(W.Tb->GetCaptionOptionRect())); }},
      {"customizer posted (OnAfterPost)",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         W.Customizer->OnAfterPost = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [] {
           TCustomizerForm* f = ActiveCustomizerForm();
           // Moving an item down gives OK a change to post, which raises OnAfterPost.
           f->LstBxToolBarItems->SetItemIndex(0);
           f->DownButtonClick();
           f->OkBitBtnClick();
         });
       }},
      // The application asks its toolbars for a key's command (a form's
      // OnShortCut): a button's action runs.
      {"a button's action run by its shortcut (IsShortCut)",
       {"its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Owned by the form and given an F6 shortcut; its OnExecute passes the button as the
         // sender.
         auto* a = new TAction(W.Form);
         a->SetShortCut(::ShortCut(VK_F6, {}));
         a->OnExecute = [H, &W](TObject*) { H(W.Button); };
         W.Button->SetAction(a);
       },
       [](FreeInside&, TWorld& W) {
         TMessage m{};
         // Only WParam carries the key, so IsShortCut sees F6 with no modifiers.
         m.WParam = VK_F6;
         W.Tb->IsShortCut(m, true);
       }},
      // The form hands a key it does not take itself to its controls.
      {"a menu shortcut as a dialog key",
       {"the menu bar", "its dock panel", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TMenuItem* item = W.File->Items(0);
         item->SetShortCut(::ShortCut(VK_F5, {}));
         item->OnClick = [H, &W](TObject*) { H(W.Bar); };
       },
       [](FreeInside&, TWorld& W) { W.Form->Perform(CM_DIALOGKEY, VK_F5, 0); }},
      // A typed character is no shortcut: the key on its way down is.
      {"a menu shortcut typed",
       {"the menu bar", "its dock panel", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TMenuItem* item = W.File->Items(0);
         // Q with no modifiers is the shortcut, so a plain press of Q on its way down matches it.
         item->SetShortCut(::ShortCut(Word('Q'), {}));
         item->OnClick = [H, &W](TObject*) { H(W.Bar); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress('Q'); }},
      {"Alt with a toolbar button's letter",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The ampersand makes O the button's letter for Alt.
         W.Button->SetCaption(u"&Open");
         OnClickOf(W.Button, H);
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress('O', {ssAlt}); }},
      // The click of a bar button's item, before its menu drops, lets the
      // application fill the menu.
      {"a bar button's item clicked as its menu drops",
       {"the sender", "the menu bar", "its dock panel", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.File->OnClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         CloseMenuShownAfterwards();
         testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4});
       }},
      // The bar's MDI buttons act on a maximised child, whose handlers may
      // free the child itself.
      {"MDI close button (the child's OnClose)",
       {"the MDI child", "the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MaximisedChild(W);
         W.Child->OnClose = [H](TObject* S, TCloseAction& A) {
           // caFree is set before the handler, so the close frees the child unless the handler has
           // already done so.
           A = caFree;
           H(S);
         };
       },
       [](FreeInside&, TWorld& W) { ClickMDIButton(W, &TAdvCustomToolBar::GetMDICloseButtonRect); }},
      {"MDI restore button (the child's OnResize)",
       {"the MDI child", "the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MaximisedChild(W);
         // Restoring a maximised child resizes it, and the handler runs then.
         W.Child->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMDIButton(W, &TAdvCustomToolBar::GetMDIMaxButtonRect); }},
      {"MDI minimise button (the child's OnResize)",
       {"the MDI child", "the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MaximisedChild(W);
         W.Child->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMDIButton(W, &TAdvCustomToolBar::GetMDIMinButtonRect); }},
      // An entry of the window list brings its child to the front.
      {"window-list entry chosen (the child's OnActivate)",
       {"the MDI child", "the menu bar", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         // A second child, Doc2, so the window list has two entries; Down from Tile then reaches
         // Doc1.
         auto* other = new TForm(W.Form);
         other->AfterConstruction();
         other->SetFormStyle(fsMDIChild);
         other->SetCaption(u"Doc2");
         other->SetBounds(40, 40, 200, 120);
         other->Show();
         PumpPending();
         // Both children are added to the bar's window list.
         W.Bar->AddMDIChildMenu(W.Child, u"");
         W.Bar->AddMDIChildMenu(other, u"");
         W.Child->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         // Tile is selected as the menu opens; Down moves to Doc1.
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [] {
           testinput::KeyPress(VK_DOWN);
           testinput::KeyPress(VK_RETURN);
         });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&Window"), TPoint{4, 4});
       }},
      // Dropping the Window menu adds the window list to it and lends its
      // items to the menu that shows: each change raises the menu's OnChange.
      {"Window menu dropped with its window list (the menu's OnChange)",
       {"the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         W.Bar->AddMDIChildMenu(W.Child, u"");
         // The handler fires on every change, with the bar as the sender.
         W.Menu->OnChange = [H, &W](TObject*, TMenuItem*, bool) { H(W.Bar); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(FreeInside::BarButton(W.Bar, u"&Window"), TPoint{4, 4}); }},
      {"File menu dropped, its items lent (the menu's OnChange)",
       {"the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Menu->OnChange = [H, &W](TObject*, TMenuItem*, bool) { H(W.Bar); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4}); }},
      // The same OnChange taking the button that drops the menu away.
      {"Window menu dropped with its window list, its button freed (the menu's OnChange)",
       {"the sender"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         FreeInside::AddChild(W);
         W.Bar->AddMDIChildMenu(W.Child, u"");
         // Looked up only the first time: the bar goes with the form later.
         W.Menu->OnChange = [H, &W, first = std::make_shared<bool>(true)](TObject*, TMenuItem*, bool) {
           if (!*first) return;
           *first = false;
           // The button is found at the time of the change, when it certainly exists.
           H(FreeInside::BarButton(W.Bar, u"&Window"));
         };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(FreeInside::BarButton(W.Bar, u"&Window"), TPoint{4, 4}); }},
      {"File menu dropped, its items lent, its button freed (the menu's OnChange)",
       {"the sender"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Looked up only the first time: the bar goes with the form later.
         W.Menu->OnChange = [H, &W, first = std::make_shared<bool>(true)](TObject*, TMenuItem*, bool) {
           if (!*first) return;
           *first = false;
           H(FreeInside::BarButton(W.Bar, u"&File"));
         };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4}); }},
      // Closing it gives the lent items back one by one to their item: each
      // comes home with the menu's OnChange.
      {"File menu closed, its items given back (the menu's OnChange)",
       {"the menu bar", "its dock panel", "the menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The flag gates the handler, so only changes made while the items are given back reach
         // it, not those made as the menu drops.
         W.Menu->OnChange = [H, &W](TObject*, TMenuItem*, bool) {
           if (W.MenuShown) H(W.Bar);
         };
       },
       [](FreeInside& F, TWorld& W) {
         // The flag is set before CloseMenus, whose giving back of the items raises the OnChange
         // changes.
         F.Inside([&W] { return FreeInside::MenuShows(W.Bar); }, [&W] {
           W.MenuShown = true;
           CloseMenus();
         });
         testinput::Click(FreeInside::BarButton(W.Bar, u"&File"), TPoint{4, 4});
       }},
      // The pointer events every control raises for the application.
      {"toolbar button pressed (OnMouseDown)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Button, FreeInside::Mid(W.Button)); }},
      {"toolbar button released (OnMouseUp)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Button, FreeInside::Mid(W.Button)); }},
      {"pointer moved over a toolbar button (OnMouseMove)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TPoint mid = W.Button->ClientToScreen(FreeInside::Mid(W.Button));
         // The pointer moves inside the button first, so the second move is a move over it.
         testinput::MouseMove(W.Button, TPoint{2, 2});
         testinput::MouseMove(mid);
       }},
      {"toolbar button hovered (OnMouseEnter)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Button->OnMouseEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Button, FreeInside::Mid(W.Button)); }},
      {"toolbar button left (OnMouseLeave)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Button->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Button, FreeInside::Mid(W.Button));
         // Leaving every window sends the leave.
         testinput::MouseLeaveWindows();
       }},
      {"toolbar pressed on its grip (OnMouseDown)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Pressing on the grip fires the toolbar's own OnMouseDown, not a button's.
         W.Tb->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, TPoint{3, W.Tb->Height() / 2}); }},
      {"toolbar released on its right handle (OnMouseUp)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, RightHandle(W.Tb)); }},
      {"pointer moved over a toolbar (OnMouseMove)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TPoint handle = W.Tb->ClientToScreen(RightHandle(W.Tb));
         // Starts at (3, 3) on the toolbar and moves to the right handle, so the move stays within
         // the toolbar.
         testinput::MouseMove(W.Tb, TPoint{3, 3});
         testinput::MouseMove(handle);
       }},
      {"toolbar left (OnMouseLeave)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Tb, RightHandle(W.Tb));
         testinput::MouseLeaveWindows();
       }},
      {"toolbar double-clicked on its free end (OnDblClick)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnDblClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         // Near the right end of the toolbar and one pixel down, where there is no control.
         testinput::Click(W.Tb, TPoint{W.Tb->Width() - 20, 1});
         // The double click is made up of the click and a second press, followed by its release.
         testinput::MouseDoubleClick();
         testinput::MouseUp();
       }},
      {"toolbar clicked on its free end (OnClick)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, TPoint{W.Tb->Width() - 20, 1}); }},
      {"floating toolbar pressed on its caption (OnMouseDown)",
       {"the sender", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TRect c = W.Tb->GetCaptionRect();
         // Four pixels in and three down from the caption's corner.
         testinput::Click(W.Tb, TPoint{c.Left + 4, c.Top + 3});
       }},
      // The menus a toolbar shows are the application's: their OnPopup runs
      // as they open, their OnClose once they closed.
      {"drop-down menu about to show (its OnPopup)",
       {"its toolbar", "the drop-down menu", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Drop->OnPopup = [H, &W](TObject*) {
           H(W.DropButton);
           // Registered after the handler, so a menu that still shows once OnPopup returns is
           // closed.
           CloseMenuShownAfterwards();
         };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.DropButton, TPoint{4, 4}); }},
      {"drop-down arrow's menu about to show (its OnPopup)",
       {"the sender", "its toolbar", "the drop-down menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->SetDropDownButton(true);
         W.Button->SetDropDownMenu(W.Drop);
         PumpPending();
         W.Drop->OnPopup = [H, &W](TObject*) {
           H(W.Button);
           CloseMenuShownAfterwards();
         };
       },
       [](FreeInside&, TWorld& W) {
         // The arrow part of the button, which opens W.Drop through OnPopup.
         testinput::Click(W.Button, TPoint{W.Button->Width() - 3, W.Button->Height() / 2});
       }},
      {"drop-down menu closed (its OnClose)",
       {"its toolbar", "the drop-down menu", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Drop->OnClose = [H, &W](TObject*) { H(W.DropButton); }; },
       [](FreeInside&, TWorld& W) {
         // Registered before the click, so the menu is closed from inside its loop and its OnClose
         // fires.
         CloseMenuShownAfterwards();
         testinput::Click(W.DropButton, TPoint{4, 4});
       }},
      {"application timer while a drop-down menu shows",
       {"its toolbar", "the drop-down menu", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.DropButton); }); },
       [](FreeInside& F, TWorld& W) {
         // Ticks once the drop-down menu shows, then expects the menu to end by itself.
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [&F, &W] {
           Tick(F, W);
           F.Inside([] { return ActiveMenuWindow() == nullptr; }, [] {});
         });
         testinput::Click(W.DropButton, TPoint{4, 4});
       }},
      {"options menu about to show (its OnPopup)",
       {"its toolbar", "the option menu", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->SetOptionMenu(W.OptionMenu);
         // Freed or not, what it leaves showing is closed afterwards.
         W.OptionMenu->OnPopup = [H, &W](TObject*) {
           H(W.Tb);
           CloseMenuShownAfterwards();
         };
       },
       [](FreeInside&, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         if (p == nullptr) return;
         // Opens the options menu, whose OnPopup frees the victim.
         p->ShowOptionsPopup();
       }},
      {"application timer while the bar tracks keys",
       {"the menu bar", "the menu", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Bar); }); },
       [](FreeInside& F, TWorld& W) {
         // F10 starts the bar's key tracking; the tick frees the victim inside it, and the wait
         // then expects the tracking to have stopped.
         F.Inside([&W] { return W.Bar->InMenuLoop(); }, [&F, &W] {
           Tick(F, W);
           F.Inside([] { return MenuBarTracking().MenuBarKeyToolBar == nullptr; }, [] {});
         });
         testinput::KeyPress(VK_F10);
       }},
      {"container hovered (OnMouseEnter)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // A container placed at (100, 2), 40 by 20 pixels, on Tb and tied to it.
         auto* c = new TZadEdevAziContainer(W.Form);
         c->SetParent(W.Tb);
         c->SetZadEdevAzi(W.Tb);
         c->SetBounds(100, 2, 40, 20);
         PumpPending();
         c->OnMouseEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Found again among Tb's controls, since Arm kept no pointer to it; the last match wins,
         // and nothing is moved if there is none.
         TZadEdevAziContainer* container = nullptr;
         for (Integer i = 0; i < W.Tb->ControlCount(); ++i)
           if (auto* c = dynamic_cast<TZadEdevAziContainer*>(W.Tb->Controls(i))) container = c;
         if (container != nullptr) testinput::MouseMove(container, FreeInside::Mid(container));
       }},
      {"floating window pressed (its OnMouseDown)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         // The window's own handler, with the window as the sender.
         W.Tb->FloatingWindow()->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb->FloatingWindow(), TPoint{1, 8}); }},
      // The customizer's button editor is a dialog of its own, shown from
      // inside the customizer's.
      {"application timer while the customizer's button editor shows",
       {"the customizer", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [&F, &W] {
           // The wait is registered before BtnEditClick, which runs the editor's modal loop inside
           // the customizer's.
           F.Inside([] { return ButtonEditor() != nullptr; }, [&F, &W] {
             Tick(F, W);
             // Both dialogs end by themselves once what they edit went.
             F.Inside([] { return ActiveCustomizerForm() == nullptr; }, [] {});
           });
           // Item 0 is selected so that Edit has a control to edit.
           TCustomizerForm* f = ActiveCustomizerForm();
           f->LstBxToolBarItems->SetItemIndex(0);
           f->BtnEditClick();
         });
       }},
      {"application timer while the customizer's button editor shows, then the dialog cancelled",
       {"the toolbar button", "the glow button"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [&F, &W] {
           F.Inside([] { return ButtonEditor() != nullptr; }, [&F, &W] {
             Tick(F, W);
             // The editor is closed with OK, and the customizer is cancelled once the editor has
             // gone.
             if (TCusBtnForm* e = ButtonEditor()) e->SetModalResult(mrOk);
             F.Inside([] { return ButtonEditor() == nullptr; }, CancelCustomizer);
           });
           TCustomizerForm* f = ActiveCustomizerForm();
           f->LstBxToolBarItems->SetItemIndex(0);
           f->BtnEditClick();
         });
       }},
      // The dialog lists the toolbar's controls: one freed while it shows
      // is neither drawn nor asked about afterwards.
      {"application timer while the customizer shows, then its list used",
       {"the toolbar button", "the glow button"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         MakeCustomizer(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Tb); });
       },
       [](FreeInside& F, TWorld& W) {
         ShowCustomizer(F, W, [&F, &W] {
           Tick(F, W);
           // Every item is selected and clicked after the tick, so the list is asked about what is
           // left.
           TCustomizerForm* f = ActiveCustomizerForm();
           for (Integer i = 0; i < f->LstBxToolBarItems->Count(); ++i) {
             f->LstBxToolBarItems->SetItemIndex(i);
             f->LstBxToolBarItemsClick();
           }
           // A forced paint after the clicks draws the list once more.
           f->LstBxToolBarItems->Invalidate();
           testinput::PaintPending();
           CancelCustomizer();
         });
       }},
      // The framework sizes and moves toolbars and panels itself (a button
      // added, the rows, a floating window's edge, docking): the
      // application's OnResize frees what it likes once that is done.
      {"a button added (the toolbar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         // A button parented to Tb, which makes the toolbar size itself.
         auto* b = new TZadEdevAziButton(W.Form);
         b->SetCaption(u"Another");
         b->SetParent(W.Tb);
       }},
      // A control shown or hidden from the Add or Remove Buttons list: the
      // toolbar arranges and sizes itself before the list marks the item.
      {"a control hidden from Add or Remove Buttons (the toolbar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         TATBPopupPanel* list = OpenAddAndRemoveList(W);
         // Toggling item 0 makes the toolbar arrange and size itself.
         if (list != nullptr) list->ClickItem(0);
       }},
      // Merging, unmerging and refreshing the bar's menu make, move and free
      // its menu buttons: the bar, no longer full size, sizes itself.
      {"a child's menu merged (the menu bar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Not full size any more, so the bar's size follows its buttons.
         W.Bar->SetFullSize(false);
         PumpPending();
         W.Bar->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Groups 4, 1, 0 and 2: one shares File's group, and the others fall before or between
         // the bar's own groups.
         auto* child = new TMainMenu(W.Form);
         FreeInside::Item(W.Form, child->Items(), u"&Doc", 4);
         FreeInside::Item(W.Form, child->Items(), u"&Help", 1);
         FreeInside::Item(W.Form, child->Items(), u"&Tools", 0);
         FreeInside::Item(W.Form, child->Items(), u"&Edit", 2);
         W.Bar->MergeMenu(child);
       }},
      {"a child's menu unmerged (the menu bar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The child gains Help and Tools, and the merge is redone so the bar carries them before
         // the unmerge.
         W.Bar->SetFullSize(false);
         FreeInside::AddChild(W);
         FreeInside::Item(W.Child, W.ChildMenu->Items(), u"&Help", 1);
         FreeInside::Item(W.Child, W.ChildMenu->Items(), u"&Tools", 0);
         // Merging nullptr first clears the earlier merge that AddChild made.
         W.Bar->MergeMenu(nullptr);
         W.Bar->MergeMenu(W.ChildMenu);
         PumpPending();
         W.Bar->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Bar->UnmergeMenu(W.ChildMenu); }},
      {"the bar's menu refreshed with a child's merged (the menu bar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Bar->SetFullSize(false);
         FreeInside::AddChild(W);
         PumpPending();
         // View in group 3 is added to the main menu after the child's merge, so UpdateMenu has to
         // rebuild with both.
         FreeInside::Item(W.Form, W.Menu->Items(), u"&View", 3);
         W.Bar->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Bar->UpdateMenu(); }},
      {"floating window's bottom edge dragged (the toolbar's OnResize)",
       {"the sender", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TFloatingWindow* f = W.Tb->FloatingWindow();
         // Two pixels up from the window's lower edge; the drag goes down by 30 and then by 60.
         const TPoint edge = f->ClientToScreen(TPoint{f->Width() / 2, f->Height() - 2});
         testinput::MouseMove(edge);
         testinput::MouseDown();
         testinput::MouseMove(TPoint{edge.X, edge.Y + 30}, {ssLeft});
         testinput::MouseMove(TPoint{edge.X, edge.Y + 60}, {ssLeft});
         testinput::MouseUp();
       }},
      // The floating window is a form of its own: the application may
      // handle its OnResize, which follows the toolbar's rows and buttons.
      {"floating window's bottom edge dragged (the floating window's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TFloatingWindow* f = W.Tb->FloatingWindow();
         const TPoint edge = f->ClientToScreen(TPoint{f->Width() / 2, f->Height() - 2});
         testinput::MouseMove(edge);
         testinput::MouseDown();
         testinput::MouseMove(TPoint{edge.X, edge.Y + 30}, {ssLeft});
         testinput::MouseMove(TPoint{edge.X, edge.Y + 60}, {ssLeft});
         testinput::MouseUp();
       }},
      {"floating toolbar given more rows (the floating window's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Floated at one row; a second row changes the window's size.
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetFloatingRows(2); }},
      {"a button added to a floating toolbar (the floating window's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         auto* b = new TZadEdevAziButton(W.Form);
         b->SetCaption(u"Another");
         b->SetParent(W.Tb);
       }},
      {"torn off (the toolbar's OnResize)",
       {"the sender", "its dock panel", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { TearOff(W); }},
      {"its last toolbar torn off (the panel's OnResize)",
       {"the sender", "its toolbar", "the floating window", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The menu bar goes to the other panel: the toolbar is the top panel's last.
         W.Bar->Dock(W.Bottom);
         PumpPending();
         W.Top->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { TearOff(W); }},
      {"form resized with a maximised MDI child (the child's OnResize)",
       {"the MDI child", "the menu bar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Shrinking the form resizes the maximised child.
         MaximisedChild(W);
         W.Child->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      {"Add or Remove Buttons hides a control (the toolbar's OnResize)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->SetAutoOptionMenu(true);
         W.Tb->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TControlSelectorPanel* p = OpenOptionPopup(W);
         if (p == nullptr) return;
         p->ShowAddAndRemovePopup();
         TATBPopupWindow* list = p->AddAndRemovePopup();
         if (list == nullptr) return;
         list->PopupPanel()->SetItems(list->Items()->GetItem(0));
         list->PopupPanel()->ClickItem(0);
       }},
      // Inside the drag's own loop: the empty panel grows as the floating
      // toolbar is dragged over it, and the toolbar takes its docked size.
      {"drag over an empty panel (the panel's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Bottom->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TRect c = W.Tb->GetCaptionRect();
         const TPoint over = W.Bottom->ClientToScreen(TPoint{30, 2});
         const TPoint on{over.X + 10, over.Y + 1};
         FreeInside::Drag(W.Tb->ClientToScreen(TPoint{c.Left + 4, c.Top + 3}),
                          {[over] { testinput::MouseMove(over); }, [on] { testinput::MouseMove(on); },
                           [] { testinput::MouseUp(); }});
       }},
      {"drag docks a floating toolbar (the toolbar's OnResize)",
       {"the sender", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TRect c = W.Tb->GetCaptionRect();
         const TPoint over = W.Bottom->ClientToScreen(TPoint{30, 2});
         const TPoint on{over.X + 10, over.Y + 1};
         FreeInside::Drag(W.Tb->ClientToScreen(TPoint{c.Left + 4, c.Top + 3}),
                          {[over] { testinput::MouseMove(over); }, [on] { testinput::MouseMove(on); },
                           [] { testinput::MouseUp(); }});
       }},
      // The window system closes the floating window (its close key).
      {"floating window closed by the window system (its OnClose)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnClose = [H](TObject* S, TCloseAction&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { PostMessage(W.Tb->FloatingWindow()->Handle(), WM_CLOSE, 0, 0); }},
      {"floating window closed by the window system (its OnCloseQuery)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnCloseQuery = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { PostMessage(W.Tb->FloatingWindow()->Handle(), WM_CLOSE, 0, 0); }},
      // The window a toolbar floats in shows first as the toolbar floats;
      // the application may give it an OnShow in OnUnDocked.
      {"floating window first shown (its OnShow, given in OnUnDocked)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->OnUnDocked = [H, &W](TObject*) {
           if (TFloatingWindow* f = W.Tb->FloatingWindow()) f->OnShow = [H](TObject* S) { H(S); };
         };
       },
       [](FreeInside&, TWorld& W) { W.Tb->MakeFloating(200, 200, true); }},
      // The floating window hides and shows again with its form, at the
      // toolbar's next tick: its OnHide and OnShow are the application's.
      {"floating window hidden with its form at the toolbar's tick (its OnHide)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Tb->FloatingWindow()->OnHide = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         W.Form->Hide();
         F.Clock->Advance(100);
       }},
      {"floating window shown again with its form at the toolbar's tick (its OnShow)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         W.Tb->MakeFloating(200, 200, true);
         PumpPending();
         W.Form->Hide();
         F.Clock->Advance(100);
         EXPECT_FALSE(W.Tb->FloatingWindow()->Visible()) << "hid with its form";
         W.Tb->FloatingWindow()->OnShow = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         W.Form->Show();
         F.Clock->Advance(100);
       }},
      {"full-size bar resized with its form (the bar's OnResize)",
       {"the sender", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Bar->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      // A toolbar sizes its own buttons as it lays itself out (a side, an
      // image list, a taller neighbour): a button's OnResize
      // comes while it does.
      {"its panel turned to a side (a toolbar button's OnResize)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Button->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Top->SetAlign(daLeft); }},
      {"images given to the toolbar (a toolbar button's OnResize)",
       {"the sender", "its toolbar", "its dock panel", "the image list", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->SetImageIndex(0);
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetImages(W.Images); }},
      {"a toolbar button's caption shown (its OnResize)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Button->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Button->SetShowCaption(true); }},
      {"a tall control added and removed (a toolbar button's OnResize)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Button->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         auto* tall = new TPanel(W.Form);
         // A panel 24 by 60, taller than the row, which makes the toolbar resize its buttons.
         tall->SetBounds(0, 0, 24, 60);
         // Watches Tb, which the handler may free.
         TDestroyWatch watch(W.Tb);
         W.Tb->AddToolBarControl(tall);
         // The panel is taken off the toolbar only while the toolbar still exists; it is owned by
         // the form in either case.
         if (!watch.Gone()) delete tall;
       }},
      {"docked into a side panel (the toolbar's OnResize)",
       {"the sender", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Set to a side before docking, so the toolbar turns as it docks.
         W.Bottom->SetAlign(daLeft);
         PumpPending();
         W.Tb->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      {"a toolbar docked into an empty panel (the panel's OnResize)",
       {"the sender", "its toolbar", "the menu bar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Bottom->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      {"dock panel resized with its form (the panel's OnResize)",
       {"the sender", "its toolbar", "the menu bar", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Top->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      // The panel grows as a toolbar docks into it: the form aligns its
      // other controls again.
      {"the application's panel under a growing dock panel (its OnResize)",
       {"the sender", "its toolbar", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Aligned to the client area, so it shrinks as the bottom panel grows.
         auto* client = new TPanel(W.Form);
         client->SetParent(W.Form);
         client->SetAlign(alClient);
         PumpPending();
         client->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      {"form resized (its OnResize)",
       {"its toolbar", "the menu bar", "its dock panel", "the other dock panel"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnResize = [H, &W](TObject*) { H(W.Tb); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      // The toolbar's own pop-ups are panels whose pointer and key events
      // the application may handle as well.
      {"option popup hovered (its OnMouseMove)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // With its Add or Remove Buttons entry: it shows.
         W.Tb->SetAutoOptionMenu(true);
         // ASSERT_NE returns only from this lambda; the case then fails, since the handler was
         // never set.
         TControlSelectorPanel* p = OpenOptionPopup(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TControlSelectorPanel* p = W.Tb->OptionWindowPanel();
         const TPoint mid = p->ClientToScreen(FreeInside::Mid(p));
         // A first move inside the popup, so the second is a move over it.
         testinput::MouseMove(p, TPoint{4, 4});
         testinput::MouseMove(mid);
       }},
      {"option popup key (its OnKeyDown)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // With its Add or Remove Buttons entry: it shows.
         W.Tb->SetAutoOptionMenu(true);
         TControlSelectorPanel* p = OpenOptionPopup(W);
         ASSERT_NE(p, nullptr);
         p->OnKeyDown = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld& W) { KeyDownTo(W.Tb->OptionWindowPanel(), VK_ESCAPE); }},
      {"Add or Remove Buttons list hovered (its OnMouseMove)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The list is filled and showing before its handler is set.
         TATBPopupPanel* p = OpenAddAndRemoveList(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TATBPopupPanel* p = W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel();
         const TPoint mid = p->ClientToScreen(FreeInside::Mid(p));
         testinput::MouseMove(p, TPoint{4, 4});
         testinput::MouseMove(mid);
       }},
      {"Add or Remove Buttons list released (its OnMouseUp)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TATBPopupPanel* p = OpenAddAndRemoveList(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // At (8, 8) the click is inside the list panel.
         testinput::Click(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel(), TPoint{8, 8});
       }},
      {"Add or Remove Buttons list key (its OnKeyDown)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TATBPopupPanel* p = OpenAddAndRemoveList(W);
         ASSERT_NE(p, nullptr);
         p->OnKeyDown = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel(), VK_ESCAPE);
       }},
      // Left and Escape close the list with the keys alone and give them
      // back to the list it was opened from: the list's OnHide and that
      // list's taking the keys run in between.
      {"controls' list closed by Escape (its OnHide)",
       {"the sender", "the list it was opened from", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Requires the controls' list to hold the keys, since only then do Escape and Left hand
         // them back.
         TATBPopupWindow* controls = ControlsListWithTheKeys(W);
         ASSERT_NE(controls, nullptr);
         // The toolbar's OnHide runs first and the handler after it.
         OnHideAfterTheToolBars(controls, H);
       },
       [](FreeInside&, TWorld& W) {
         // Escape goes to the controls' list panel, which closes that list and gives the keys
         // back.
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel()->ItemPopup()->PopupPanel(),
                   VK_ESCAPE);
       }},
      {"controls' list closed by Left (its OnHide)",
       {"the sender", "the list it was opened from", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TATBPopupWindow* controls = ControlsListWithTheKeys(W);
         ASSERT_NE(controls, nullptr);
         OnHideAfterTheToolBars(controls, H);
       },
       [](FreeInside&, TWorld& W) {
         // Left closes the controls' list just as Escape does.
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel()->ItemPopup()->PopupPanel(),
                   VK_LEFT);
       }},
      {"Add or Remove Buttons list taking the keys back from the controls' list by Escape (its OnActivate)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(ControlsListWithTheKeys(W), nullptr);
         // Activation comes as the keys return from the controls' list.
         W.Tb->OptionWindowPanel()->AddAndRemovePopup()->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel()->ItemPopup()->PopupPanel(),
                   VK_ESCAPE);
       }},
      {"Add or Remove Buttons list closed by Escape (its OnHide)",
       {"the sender", "the list it was opened from", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Here the list is closed directly, with no controls' list open.
         ASSERT_NE(OpenAddAndRemoveList(W), nullptr);
         OnHideAfterTheToolBars(W.Tb->OptionWindowPanel()->AddAndRemovePopup(), H);
       },
       [](FreeInside&, TWorld& W) {
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel(), VK_ESCAPE);
       }},
      {"Add or Remove Buttons list closed by Left (its OnHide)",
       {"the sender", "the list it was opened from", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(OpenAddAndRemoveList(W), nullptr);
         OnHideAfterTheToolBars(W.Tb->OptionWindowPanel()->AddAndRemovePopup(), H);
       },
       [](FreeInside&, TWorld& W) {
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel(), VK_LEFT);
       }},
      {"option popup taking the keys back from Add or Remove Buttons by Escape (its OnEnter)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(OpenAddAndRemoveList(W), nullptr);
         // Fires as the option popup takes back the keys that Escape took from the list.
         W.Tb->OptionWindowPanel()->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         KeyDownTo(W.Tb->OptionWindowPanel()->AddAndRemovePopup()->PopupPanel(), VK_ESCAPE);
       }},
      {"controls' list taking the keys from the pointer (its OnActivate)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Opened by the pointer; the keys are still with the option popup.
         TATBPopupWindow* controls = OpenControlsList(W);
         ASSERT_NE(controls, nullptr);
         // Fires as the pointer moves into the list and the list takes the keys.
         controls->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { PointerIntoControlsList(W); }},
      {"controls' list taking the keys from the pointer (its panel's OnEnter)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TATBPopupWindow* controls = OpenControlsList(W);
         ASSERT_NE(controls, nullptr);
         controls->PopupPanel()->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { PointerIntoControlsList(W); }},
      {"Add or Remove Buttons list giving the keys to the pointer (its OnDeactivate)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The Add or Remove list gives up the keys as the controls' list takes them.
         ASSERT_NE(OpenControlsList(W), nullptr);
         W.Tb->OptionWindowPanel()->AddAndRemovePopup()->OnDeactivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { PointerIntoControlsList(W); }},
      // The list shown again (the hover on its entry, Enter on it): its
      // OnShow and its OnActivate run before the option window gives it
      // the keys.
      {"Add or Remove Buttons list shown again (its OnShow)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(OpenAddAndRemoveList(W), nullptr);
         // Hidden after being opened, so the next Show is a second showing.
         W.Tb->OptionWindowPanel()->HideAddAndRemovePopup();
         W.Tb->OptionWindowPanel()->AddAndRemovePopup()->OnShow = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->OptionWindowPanel()->ShowAddAndRemovePopup(); }},
      {"Add or Remove Buttons list shown again (its OnActivate)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(OpenAddAndRemoveList(W), nullptr);
         W.Tb->OptionWindowPanel()->HideAddAndRemovePopup();
         // Hidden the same way; OnActivate comes with the second showing.
         W.Tb->OptionWindowPanel()->AddAndRemovePopup()->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->OptionWindowPanel()->ShowAddAndRemovePopup(); }},
      // A control's item toggled: the toolbar arranges its controls again
      // and its OnResize runs before the list marks the item.
      {"a control's item toggled in Add or Remove Buttons, the toolbar narrows (OnResize)",
       {"its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Tag gates the handler here too, so that only the narrowing after the click reaches it.
         W.Tb->OnResize = [H, &W](TObject* S) {
           if (W.Tb->Tag() == 1) H(S);
         };
       },
       [](FreeInside&, TWorld& W) {
         TATBPopupPanel* list = OpenAddAndRemoveList(W);
         if (list == nullptr) return;
         // Set only after the list has opened, so the resizes from opening it do not fire.
         W.Tb->SetTag(1);
         list->ClickItem(0);
       }},
      {"customize entry hovered (its OnMouseMove)",
       {"the sender", "its toolbar", "the customizer", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Opening the entry also makes the customizer, which is why it is a victim.
         TOptionSelectorPanel* p = OpenCustomizeEntry(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TOptionSelectorPanel* p = W.Tb->OptionWindowPanel()->CustomizeOptionWindow()->OptionsPanel();
         const TPoint mid = p->ClientToScreen(FreeInside::Mid(p));
         testinput::MouseMove(p, TPoint{4, 4});
         testinput::MouseMove(mid);
       }},
      {"customize entry pressed (its OnMouseDown)",
       {"the sender", "its toolbar", "the customizer", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TOptionSelectorPanel* p = OpenCustomizeEntry(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Should the customizer still show afterwards, it is cancelled.
         freeinside::Inside([] { return ActiveCustomizerForm() != nullptr; }, CancelCustomizer, {});
         // Clicking the middle of the entry opens the customizer on release.
         TOptionSelectorPanel* p = W.Tb->OptionWindowPanel()->CustomizeOptionWindow()->OptionsPanel();
         testinput::Click(p, FreeInside::Mid(p));
       }},
      {"customize entry released (its OnMouseUp)",
       {"the sender", "its toolbar", "the customizer", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TOptionSelectorPanel* p = OpenCustomizeEntry(W);
         ASSERT_NE(p, nullptr);
         p->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Should the customizer still show afterwards, it is cancelled.
         freeinside::Inside([] { return ActiveCustomizerForm() != nullptr; }, CancelCustomizer, {});
         TOptionSelectorPanel* p = W.Tb->OptionWindowPanel()->CustomizeOptionWindow()->OptionsPanel();
         testinput::Click(p, FreeInside::Mid(p));
       }},
      // The toolbar sizes its own buttons and separators (a new image list,
      // a new styler, its thickness, its side, a control put on it): their
      // OnResize is the application's, and may free the control, its
      // toolbar or its form while the toolbar goes on with the others.
      {"images given to the toolbar (a button's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The image index comes first, so giving the images makes the button measure an image.
         W.Button->SetImageIndex(0);
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetImages(W.Images); }},
      {"the toolbar's image list freed by its owner (a button's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Button->SetImageIndex(0);
         // The images are already in place when the handler is set.
         W.Tb->SetImages(W.Images);
         PumpPending();
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // The toolbar loses its images while it is still alive; the field is cleared so that no
         // later lookup reaches the freed list.
         delete W.Images;
         W.Images = nullptr;
       }},
      {"a styler given to the toolbar (a button's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // With a size that is not its measure, the button is resized by the styler's measure.
         Unmeasured(W.Button);
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetToolBarStyler(new TZadEdevAziOfficeStyler(W.Form)); }},
      {"docked into a side panel (a separator's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Bottom->SetAlign(daLeft);
         // A separator on Tb turns with the toolbar as it docks into the side panel.
         auto* sep = new TZadEdevAziSeparator(W.Form);
         sep->SetParent(W.Tb);
         PumpPending();
         sep->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      {"docked into a side panel (a button's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Bottom->SetAlign(daLeft);
         PumpPending();
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Dock(W.Bottom); }},
      // Floated off a side panel, the toolbar turns level again without
      // its panel turning it.
      {"floated from a side panel (a button's OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Docked into the side panel first, so floating turns the toolbar back to level.
         W.Bottom->SetAlign(daLeft);
         W.Tb->Dock(W.Bottom);
         PumpPending();
         W.Button->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->MakeFloating(300, 200, true); }},
      {"a button put on the toolbar (its own OnResize)",
       {"the sender", "its toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Owned by the form but without a parent; Provoke finds it by name, since Arm keeps no
         // pointer.
         auto* b = new TZadEdevAziButton(W.Form);
         b->SetName(u"Newcomer");
         // A long caption, so the button grows once it is put on the toolbar.
         b->SetCaption(u"A longer caption");
         b->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         static_cast<TControl*>(W.Form->FindComponent(u"Newcomer"))->SetParent(W.Tb);
       }},
      // The keyboard and the focus on a docked toolbar's glow button.
      {"Space on a glow button on a toolbar (OnClick)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Focus comes first, so Space reaches Glow.
         W.Glow->SetFocus();
         PumpPending();
         OnClickOf(W.Glow, H);
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_SPACE); }},
      {"a key on a glow button on a toolbar (OnKeyDown)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         W.Glow->OnKeyDown = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress('A'); }},
      {"a glow button on a toolbar focused (OnEnter)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Glow->OnEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Glow->SetFocus(); }},
      {"a glow button on a toolbar left (OnExit)",
       {"the sender", "its toolbar", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // A control elsewhere on the form to take the focus; found again by its name.
         auto* edit = new TEdit(W.Form);
         edit->SetName(u"Elsewhere");
         edit->SetParent(W.Form);
         edit->SetBounds(300, 200, 100, 21);
         W.Glow->SetFocus();
         PumpPending();
         W.Glow->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { static_cast<TEdit*>(W.Form->FindComponent(u"Elsewhere"))->SetFocus(); }},
      // Disabled or hidden, a focused control gives the focus up at once:
      // the focus leaves the toolbar (its OnExit) while the toolbar goes
      // through its controls.
      {"the toolbar's controls disabled together with the focus on one (OnExit)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->EnableAllControls(false); }},
      {"the toolbar's controls disabled together with the focus on a data glow button (OnExit)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // A data-aware glow button given the focus on Tb.
         auto* db = new TDBAdvGlowButton(W.Form);
         db->SetParent(W.Tb);
         db->SetFocus();
         PumpPending();
         // The handler is set after the focus, so the focus move in Arm does not fire it.
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->EnableAllControls(false); }},
      {"its own stored layout hides the control with the focus as it loads (OnExit)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // The stored key uses the control's name, so the glow button is named to match.
         W.Glow->SetName(u"Glow");
         {
           std::ofstream out(W.LayoutFile);
           // The key is written as the toolbar's name followed by the control's name, in the Bars
           // section.
           out << "[Bars]\nStandard.Glow=0\n";
         }
         TPersistence* p = W.Tb->Persistence();
         p->SetLocation(plIniFile);
         p->SetKey(Utf8ToString(W.LayoutFile.string()));
         p->SetSection(u"Bars");
         p->SetEnabled(true);
         W.Glow->SetFocus();
         PumpPending();
         // Loaded then applies the stored layout while Glow holds the focus.
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Loaded(); }},
      {"the control with the focus given to another parent by the application (OnExit)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Glow->SetParent(W.Form); }},
      // A control with the focus that the row had no room for keeps the
      // focus out of sight; the popup takes it in as it opens.
      {"option popup opened over a hidden control with the focus (OnExit)",
       {"the sender", "its dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         // Narrowing after the focus is set leaves Glow focused but hidden.
         W.Form->SetWidth(80);
         PumpPending();
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       // The toolbar may be gone once the click returns.
       [](FreeInside&, TWorld& W) { testinput::Click(W.Tb, RightHandle(W.Tb)); }},
      {"the toolbar hidden with the focus on one of its controls (its dock panel's OnExit)",
       {"its toolbar", "the sender", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         // The panel's OnExit fires as the focus leaves with the toolbar.
         W.Top->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetVisible(false); }},
      {"the toolbar moved with the focus on one of its controls (its dock panel's OnExit)",
       {"its toolbar", "the sender", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         W.Top->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetParent(W.Form); }},
      // The control with the focus hears OnExit as its toolbar leaves; the
      // handler may free the panel the toolbar is on its way to.
      {"the toolbar moved onto another dock panel with the focus on one of its controls (the control's OnExit)",
       {"the sender", "its toolbar", "its dock panel", "the other dock panel", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Glow->SetFocus();
         PumpPending();
         // The control's own OnExit fires as its toolbar is moved to the bottom panel.
         W.Glow->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetParent(W.Bottom); }},
      {"the toolbar moved onto a plain panel with the focus on one of its controls (the control's OnExit)",
       {"the sender", "its toolbar", "its dock panel", "the new parent", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // A plain panel found again by its name; it is "the new parent" as a victim.
         auto* to = new TPanel(W.Form);
         to->SetName(u"NewParent");
         to->SetParent(W.Form);
         to->SetBounds(0, 100, 300, 40);
         W.Glow->SetFocus();
         PumpPending();
         W.Glow->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetParent(static_cast<TWinControl*>(W.Form->FindComponent(u"NewParent"))); }},
  };
  return rows;
}

}  // namespace

// One case per pair of row and victim: build the world, arm, provoke, free the victim, and check
// the outcome.
TEST_P(FreeInside, TheVictimGoesFromInsideTheEvent) {
  const TRowCase& param = GetParam();
  const TEventRow& row = Rows()[param.Row];
  // The world lives for the whole case; the lambdas below refer to it by reference.
  auto world = std::make_shared<TWorld>(Build());
  TWorld& w = *world;
  // The process id and the row number keep the file names apart between parallel runs and between
  // rows, for example ryx-freeinside-4242-7.ini; the victims of one row share a file and run one
  // after another.
  LayoutFile = w.LayoutFile = std::filesystem::temp_directory_path() /
                              ("ryx-freeinside-" + std::to_string(::getpid()) + "-" + std::to_string(param.Row) + ".ini");
  freeinside::TCase c;
  const std::string name = param.Victim;
  // The case's Arm passes in the handler that frees the victim.
  c.Arm = [this, &row, &w](const THandler& H) { row.Arm(*this, w, H); };
  c.Provoke = [this, &row, &w] { row.Provoke(*this, w); };
  // The victim is looked up only when the event fires, with the sender it fired with.
  c.Victim = [&w, name](TObject* Sender) { return PickVictim(w, name, Sender); };
  // The ordinary way to end a document: closed, freed once the handler returned.
  if (name == "the MDI child, closed") c.Free = [](TComponent* V) { static_cast<TForm*>(V)->Close(); };
  // The world gives up ownership of the form and the images owner here.
  c.Roots = std::move(w.Roots);
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  // Fired and Freed must both be true, and Rescued must stay false, for the case to pass.
  EXPECT_TRUE(out.Fired) << "the event did not fire";
  EXPECT_TRUE(out.Freed) << "the victim was not freed";
  EXPECT_FALSE(Rescued) << "a loop went on after its victim went";
}

// Each row contributes one case per victim name, and CaseName builds the test names from them.
INSTANTIATE_TEST_SUITE_P(ToolBarEvents, FreeInside, ::testing::ValuesIn(freeinside::AllCases(Rows())),
                         [](const auto& Info) { return freeinside::CaseName(Info.param); });

}  // namespace freeinside_test
}  // namespace toolbar
