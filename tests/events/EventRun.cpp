// The driver's run: seeded steps of what users do, each a few actions the
// driver hands to whichever message loop runs (its own, a menu's, a drag's,
// a dialog's), so that it goes on inside loops the library starts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "controls/AdvOfficeStatusBar.h"
#include "controls/AdvSmoothProgressBar.h"
#include "foundation/gdiplus/LookFlags.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "platform/vcl/Monitors.h"  // after the window header, which it names
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/events/EventDriver.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ToolBarPersistence.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace eventdriver {

using namespace ribbon;
using namespace toolbar;

namespace {

bool Showing(TControl* C) {
  if (C == nullptr || !C->Visible() || C->Width() <= 0 || C->Height() <= 0) return false;
  for (TWinControl* p = C->Parent(); p != nullptr; p = p->Parent())
    if (!p->Visible()) return false;
  TCustomForm* f = GetParentForm(C, false);
  return f != nullptr && f->Visible() && f->HandleAllocated() && f->WindowState() != wsMinimized;
}

// On its way out (its own destructor or an owner's or parent's under way).
bool Going(TComponent* C) {
  for (TComponent* c = C; c != nullptr; c = c->Owner())
    if (c->ComponentState().Contains(csDestroying)) return true;
  if (auto* control = dynamic_cast<TControl*>(C))
    for (TWinControl* p = control->Parent(); p != nullptr; p = p->Parent())
      if (p->ComponentState().Contains(csDestroying)) return true;
  return false;
}

TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

std::string U8(const String& S) { return StringToUtf8(S); }

std::string Name(TComponent* C) { return C != nullptr ? U8(C->Name()) + ":" + U8(C->ClassName()) : "-"; }

// What loops are open, for the report of one that does not end.
std::string OpenLoops() {
  std::string open;
  if (ActiveMenuWindow() != nullptr) open += " a menu window;";
  if (MenuBarTracking().MenuBarKeyToolBar != nullptr) open += " a toolbar's menu tracking;";
  if (ActiveCustomizerForm() != nullptr) open += " the customizer;";
  for (Integer i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->FormState().Contains(fsModal)) open += " modal form " + Name(f) + ";";
    if (f->MenuBar() != nullptr && f->MenuBar()->InMenuMode()) open += " menu mode of " + Name(f) + ";";
  }
  if (GetCapture() != nullptr) open += " a capture;";
  if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0) open += " a held button;";
  return open.empty() ? " none the driver knows" : open;
}

}  // namespace

// The loops the library runs end: menus close, a tracking menu bar stops,
// a drag lets go, dialogs cancel.
void EndLoops() {
  if (ActiveMenuWindow() != nullptr) CloseMenus();
  if (TAdvCustomToolBar* t = MenuBarTracking().MenuBarKeyToolBar) t->CancelMenuLoop();
  if (TCustomizerForm* f = ActiveCustomizerForm()) {
    for (Integer i = 0; i < f->ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCustomForm*>(f->Components(i)); e != nullptr && e->Visible())
        e->SetModalResult(mrCancel);
    f->SetModalResult(mrCancel);
  }
  // Any other modal form cancels; a form's own menu bar leaves its mode.
  for (Integer i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->FormState().Contains(fsModal)) f->SetModalResult(mrCancel);
    if (f->MenuBar() != nullptr && f->MenuBar()->InMenuMode()) f->MenuBar()->CancelMode();
  }
  // A drag or a held button ends with the button's release; a loop waiting
  // on the capture it lost wakes to a message.
  if (GetKeyState(VK_LBUTTON) < 0) testinput::MouseUp();
  if (GetKeyState(VK_RBUTTON) < 0) testinput::MouseUp(mbRight);
  if (const HWND captured = GetCapture()) {
    ReleaseCapture();
    PostMessage(captured, WM_NULL, 0, 0);
  }
  // A loop whose way out is already taken (a drag whose capture went
  // elsewhere) sits in GetMessage until a message comes: the driver's ticks
  // run inside it as queued calls and never return from it, where a user's
  // next mouse move would. A posted message wakes it to see that it is done.
  for (Integer i = 0; Screen != nullptr && i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f->HandleAllocated()) {
      PostMessage(f->Handle(), WM_NULL, 0, 0);
      break;
    }
}

// --- the run ---

TResult TDriver::Run() {
  Images = std::make_unique<TComponent>(nullptr);
  // An error the user would see is a fault of the seed.
  TMessageBoxAnswerer previous = SetMessageBoxAnswerer([this](const TMessageBoxRequest& R) {
    if (R.Icon == mtError) Fault("an error box: " + U8(R.Text));
    return R.Buttons.empty() ? mrOk : R.Buttons[std::size_t(EventPick(int(R.Buttons.size())))];
  });
  Application->SetShowExceptionProc([this](const String&, const String& Message) {
    Fault("an error shown to the user: " + U8(Message));
  });
  std::fprintf(stderr, "event driver: seed %u, %d steps; again: RYX_EVENT_SEED=%u RYX_EVENT_STEPS=<step> %s --gtest_filter=EventDriver.FromTheEnvironment\n",
               unsigned(FSeed), FSteps, unsigned(FSeed), ExePath().c_str());
  BuildRibbonForm();
  BuildMdiFrame();
  BuildSecondRibbon();
  PumpPending();
  WireAll();

  Armed = !FTour;
  if (FTour) QueueTour();
  testinput::Queue([this] { Tick(); });
  // Everything runs from the queued ticks; the clock moves only when a step says.
  // Once the steps are done, every tick ends what loops are open; the
  // outer pump returning means none is left.
  for (int guard = 0; !Finished && guard < 100000; ++guard) {
    PumpPending();
    if (Finishing) Finished = true;
  }
  if (!Finished) Fault("the run did not end");

  // The application closes: its forms go, the last made first.
  Armed = false;
  EndLoops();
  PumpPending();
  for (std::size_t i = Roots.size(); i-- > 0;) {
    if (RootWatches[i]->Gone())
      (void)Roots[i].release();
    else
      Roots[i].reset();
  }
  Roots.clear();
  RootWatches.clear();
  Images.reset();
  PumpPending();
  Clock.Advance(1000);
  PumpPending();
  SetMessageBoxAnswerer(previous);
  Application->SetShowExceptionProc(nullptr);
  FResult.StepsRun = Step;
  return FResult;
}

void TDriver::Tick() {
  if (Finished) return;
  // The next tick runs in whichever loop pumps next: this one, or one the
  // action starts.
  const auto next = [this] { testinput::Queue([this] { Tick(); }); };
  if (Finishing) {
    next();
    Finish();
    return;
  }
  if (Actions.empty()) {
    if (!FResult.Fault.empty() || Step >= FSteps || FTour) {
      Finishing = true;
      Armed = false;
      next();
      return;
    }
    // Made again and wired before the tick goes on (rebuilding pumps).
    if (Depth == 0) Rebuild();
    WireAll();
    ++Step;
    // One event at a time waits for its next firing to act; a few steps
    // on without it firing, another is picked.
    if (ArmedKind < 0 || ++ArmedAge > 4) {
      ArmedRow = SIZE_MAX;
      ArmedEvent = nullptr;
      ArmedSender = nullptr;
      ArmedKind = -1;
      ArmedAge = 0;
    }
    if (ArmedKind < 0 && Pick(4) != 0) {
      std::vector<std::size_t> fired;
      for (std::size_t r = 0; r < FiredHere.size(); ++r)
        if (FiredHere[r] > 0) fired.push_back(r);
      if (!fired.empty()) {
        ArmedRow = fired[std::size_t(Pick(int(fired.size())))];
        ArmedKind = Pick(Kinds());
      }
    }
    Generate();
    next();
    return;
  }
  next();
  TStepAction a = std::move(Actions.front());
  Actions.pop_front();
  ++Depth;
  a();
  --Depth;
}

void TDriver::Finish() {
  // A loop may wait on the system's own clock (a window manager's or a
  // toolkit's timer): on a loaded machine 400 ticks can pass before it
  // wakes, so the bound is both a count and a time.
  if (FinishTries++ == 0) FinishStarted = std::chrono::steady_clock::now();
  if (FinishTries < 400 || std::chrono::steady_clock::now() - FinishStarted < std::chrono::seconds(30)) {
    EndLoops();
    return;
  }
  // A loop that outlives every way out hangs the program: the run ends here.
  Fault("a loop the library runs does not end (open:" + OpenLoops() + ")");
  std::fputs(FResult.Fault.c_str(), stderr);
  std::abort();
}

std::string TDriver::DescribeStep(const std::string& What) {
  StepText = What;
  if (ArmedRow != SIZE_MAX)
    StepText += " [" + std::string(Rows()[ArmedRow].Class) + "::" + Rows()[ArmedRow].Event + " acts, kind " +
                std::to_string(ArmedKind) + "]";
  Note(std::to_string(Step) + ": " + StepText);
  return StepText;
}

// A fixed round that brings every kind of object the library makes into
// being (its pop-ups, windows and dialogs), the driver meeting them after
// each action: what the rows' test reads.
void TDriver::QueueTour() {
  const auto meet = [this] { Queue([this] { WireAll(); }); };
  const auto first = [this](auto Pred) -> TAdvCustomToolBar* {
    for (TAdvCustomToolBar* t : All<TAdvCustomToolBar>())
      if (Pred(t)) return t;
    return nullptr;
  };
  // The option popup of a docked toolbar, its Add or Remove Buttons lists.
  Queue([this, first] {
    TAdvCustomToolBar* t = first([](TAdvCustomToolBar* x) { return x->GetToolBarState() == tsDocked && x->Visible() && x->AutoOptionMenu(); });
    if (t == nullptr) return;
    testinput::Click(t, TPoint{t->Width() - 3, t->Height() / 2});
    // Since this stop's merges the click leaves the tour's toolbar without an
    // option window (why is not known yet): the tour then opens it as code
    // does, so the window's events are still met.
    if (t->OptionWindowPanel() == nullptr) t->ShowOptionWindow(0, 0, false);
    if (TControlSelectorPanel* p = t->OptionWindowPanel()) {
      p->ShowAddAndRemovePopup();
      if (TATBPopupWindow* list = p->AddAndRemovePopup(); list != nullptr && list->Items()->Count() > 0) {
        list->PopupPanel()->SetItems(list->Items()->GetItem(0));
        PumpPending();
        WireAll();
      }
    }
  });
  meet();
  Queue([] { testinput::KeyPress(VK_ESCAPE); });
  // A page toolbar compact, its window shown.
  Queue([this, first] {
    TAdvCustomToolBar* t = first([](TAdvCustomToolBar* x) {
      auto* page = dynamic_cast<TAdvPage*>(x->Parent());
      return page != nullptr && page->IsActivePage() && x->Visible();
    });
    auto* z = dynamic_cast<TZadEdevAzi*>(t);
    if (z == nullptr) return;
    z->SetCompact(true);
    PumpPending();
    if (TAdvGlowButton* b = z->CompactButton()) testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2});
  });
  meet();
  Queue([this] {
    for (TAdvCustomToolBar* t : All<TAdvCustomToolBar>()) t->HideCompactWindow();
  });
  // The floating ribbon, glass with its caption layer, a narrow form with
  // its tab scroll buttons, key tips.
  Queue([this] {
    for (TZadEdevAziPager* p : All<TZadEdevAziPager>()) {
      TRef<TZadEdevAziPager> r(p);
      p->Collaps();
      if (r) r.Get()->ShowFloatingRibbon();
    }
  });
  meet();
  Queue([this] {
    for (TZadEdevAziPager* p : All<TZadEdevAziPager>()) {
      TRef<TZadEdevAziPager> r(p);
      p->HideFloatingRibbon();
      if (r) r.Get()->Expand();
    }
  });
  Queue([this] {
    SetDesktopCompositionForTest(true);
    for (TZadEdevAziForm* f : All<TZadEdevAziForm>()) f->UpdateGlassState();
    for (TZadEdevAziPager* p : All<TZadEdevAziPager>()) p->SetIsAeroVista(true);
  });
  meet();
  Queue([this] {
    SetDesktopCompositionForTest(false);
    for (TZadEdevAziForm* f : All<TZadEdevAziForm>()) {
      f->UpdateGlassState();
      f->SetBounds(f->Left(), f->Top(), 160, f->Height());
    }
  });
  meet();
  KeyTips();
  meet();
  Queue([] { testinput::KeyPress(VK_ESCAPE); });
  Queue([] { testinput::KeyPress(VK_ESCAPE); });
  // A drop-down menu (a loop of its own), then the customizer's dialog.
  Queue([this] {
    for (TZadEdevAziMenuButton* b : All<TZadEdevAziMenuButton>())
      if (Showing(b)) {
        testinput::Click(b, TPoint{3, 3});
        return;
      }
  });
  meet();
  Queue([] { CloseMenus(); });
  Queue([this, first] {
    TAdvCustomToolBar* t = first([](TAdvCustomToolBar* x) { return x->Customizer() != nullptr; });
    if (t != nullptr) t->ShowCustomizer();
  });
  meet();
  Queue([] {
    if (TCustomizerForm* f = ActiveCustomizerForm()) f->SetModalResult(mrCancel);
  });
}

void TDriver::Generate() {
  const int drawn = FQuickAccessAndPages ? 22 : 20;
  const int roads = FFocusRoads ? 3 : 0;
  const int pick = Pick(drawn + roads + (FScaleSteps ? 2 : 0));
  switch (pick >= drawn + roads ? -2 : pick >= drawn ? -1 : pick) {
    case -2: ScaleStep(); break;
    case -1: RoadStep(); break;
    case 20: QuickAccessStep(); break;
    case 21: MovePageStep(); break;
    case 0: case 1: case 2: case 3: case 4: case 5: MouseStep(); break;
    case 6: case 7: case 8: KeyStep(); break;
    case 9: case 10: FormStep(); break;
    case 11: case 12: LookStep(); break;
    case 13: case 14: case 15: RibbonStep(); break;
    case 16: case 17: ToolBarStep(); break;
    case 18: StructureStep(); break;
    default: StoreStep(); break;
  }
  // Time moves between steps, so that timers (glow, key tips, menus) run.
  if (Pick(2) == 0) {
    const Cardinal ms = Cardinal(1 + Pick(Pick(4) == 0 ? 900 : 60));
    Queue([this, ms] {
      if (InAdvance) return;  // a timer inside the clock's own step
      InAdvance = true;
      Clock.Advance(ms);
      InAdvance = false;
    });
  }
}

// --- input ---

void TDriver::Click(TControl* C, TPoint Client, TMouseButton Button, bool Double) {
  const TPoint at = C->ClientToScreen(Client);
  Queue([at] { testinput::MouseMove(at); });
  Queue([Button] { testinput::MouseDown(Button); });
  Queue([Button] { testinput::MouseUp(Button); });
  if (Double) {
    Queue([Button] { testinput::MouseDoubleClick(Button); });
    Queue([Button] { testinput::MouseUp(Button); });
  }
}

void TDriver::Drag(TPoint From, TPoint To, int Moves) {
  Queue([From] { testinput::MouseMove(From); });
  Queue([] { testinput::MouseDown(); });
  for (int i = 1; i <= Moves; ++i) {
    const TPoint p{From.X + (To.X - From.X) * i / Moves, From.Y + (To.Y - From.Y) * i / Moves};
    Queue([p] { testinput::MouseMove(p, {ssLeft}); });
  }
  Queue([] { testinput::MouseUp(); });
}

void TDriver::MouseStep() {
  std::vector<TControl*> shown;
  for (TControl* c : All<TControl>())
    if (Showing(c)) shown.push_back(c);
  if (shown.empty()) return void(DescribeStep("nothing shows"));
  TControl* c = shown[std::size_t(Pick(int(shown.size())))];
  const TPoint p{Pick(std::max(1, c->Width())), Pick(std::max(1, c->Height()))};
  switch (Pick(10)) {
    case 0: case 1: case 2: case 3:
      DescribeStep("click " + Name(c) + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
      Click(c, p, mbLeft, false);
      break;
    case 4:
      DescribeStep("double click " + Name(c));
      Click(c, p, mbLeft, true);
      break;
    case 5:
      DescribeStep("right click " + Name(c));
      Click(c, p, mbRight, false);
      break;
    case 6: {
      DescribeStep("hover " + Name(c));
      const TPoint at = c->ClientToScreen(p);
      Queue([at] { testinput::MouseMove(at); });
      if (Pick(2) == 0) Queue([] { testinput::MouseLeaveWindows(); });
      break;
    }
    case 7: {
      DescribeStep("wheel over " + Name(c));
      const TPoint at = c->ClientToScreen(p);
      const int delta = Pick(2) == 0 ? 120 : -120;
      Queue([at] { testinput::MouseMove(at); });
      Queue([delta] { testinput::MouseWheel(delta); });
      break;
    }
    default: {
      // A drag: a toolbar by its grip, a floating toolbar by its caption,
      // anything else by where it was pressed.
      TPoint from = c->ClientToScreen(p);
      if (auto* tb = dynamic_cast<TAdvCustomToolBar*>(c)) {
        if (tb->GetToolBarState() == tsFloating) {
          const TRect r = tb->GetCaptionRect();
          from = tb->ClientToScreen(TPoint{r.Left + 4, r.Top + 3});
        } else {
          from = tb->ClientToScreen(TPoint{3, tb->Height() / 2});
        }
      }
      const TPoint to{from.X + Pick(400) - 200, from.Y + Pick(300) - 150};
      // Now and then the control drags itself to other controls, so that
      // the drag-and-drop events fire on the library's controls too.
      // (Not for the found faults' seeds: their steps replay as recorded.)
      const bool automatic = FAllKeys && Pick(3) == 0;
      DescribeStep(std::string(automatic ? "drag-and-drop " : "drag ") + Name(c) + " by " +
                   std::to_string(to.X - from.X) + "," + std::to_string(to.Y - from.Y));
      TRef<TControl> dragged(c);
      if (automatic) Queue([dragged] {
        if (TControl* x = dragged.Get()) x->SetDragMode(dmAutomatic);
      });
      Drag(from, to, 1 + Pick(4));
      if (automatic) Queue([dragged] {
        if (TControl* x = dragged.Get()) x->SetDragMode(dmManual);
      });
      break;
    }
  }
}

// The navigation and editing keys, then every letter, digit and function
// key; the first sixteen are the keys the found faults' seeds were recorded
// with, and draw as they did.
Word TDriver::PickKey() {
  static const Word few[] = {VK_SPACE, VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                             VK_F10,   VK_F1,     'A',       'D',    'F',     'H',      'V',   '1'};
  static const std::vector<Word> all = [] {
    std::vector<Word> v(std::begin(few), std::end(few));
    const auto add = [&v](Word K) {
      if (std::find(v.begin(), v.end(), K) == v.end()) v.push_back(K);
    };
    for (Word k : {VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_INSERT, VK_DELETE, VK_BACK}) add(k);
    for (Word k = 'A'; k <= 'Z'; ++k) add(k);
    for (Word k = '0'; k <= '9'; ++k) add(k);
    for (Word k = VK_F1; k <= VK_F12; ++k) add(k);
    return v;
  }();
  if (!FAllKeys) return few[Pick(int(std::size(few)))];
  return all[std::size_t(Pick(int(all.size())))];
}

void TDriver::KeyStep() {
  switch (Pick(6)) {
    case 0: {
      // The focus to a control that takes it.
      std::vector<TWinControl*> can;
      for (TWinControl* w : All<TWinControl>())
        if (Showing(w) && w->CanFocus()) can.push_back(w);
      if (can.empty()) return;
      TRef<TWinControl> w(can[std::size_t(Pick(int(can.size())))]);
      DescribeStep("focus " + Name(w.Get()));
      Queue([w] {
        if (TWinControl* c = w.Get(); c != nullptr && c->CanFocus()) c->SetFocus();
      });
      break;
    }
    case 1:
      KeyTips();
      break;
    case 2: {
      const Word k = PickKey();
      DescribeStep("Alt+" + std::to_string(k));
      Queue([k] { testinput::KeyPress(k, {ssAlt}); });
      break;
    }
    default: {
      const Word k = PickKey();
      const TShiftState shift = Pick(6) == 0 ? TShiftState{ssShift} : Pick(8) == 0 ? TShiftState{ssCtrl} : TShiftState{};
      DescribeStep("key " + std::to_string(k));
      Queue([k, shift] { testinput::KeyPress(k, shift); });
      break;
    }
  }
}

// Alt alone arms the key tips; a letter or two choose a tab and a button.
void TDriver::KeyTips() {
  DescribeStep("Alt, then key tips");
  Queue([] {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
  });
  Queue([this] {
    if (InAdvance) return;
    InAdvance = true;
    Clock.Advance(60);
    InAdvance = false;
  });
  static const char letters[] = "HIVDLSTABCXE1";
  for (int n = Pick(3); n > 0; --n) {
    const Word k = Word(letters[Pick(int(sizeof letters) - 1)]);
    Queue([k] { testinput::KeyPress(k); });
  }
}

// --- forms ---

void TDriver::FormStep() {
  std::vector<TCustomForm*> forms;
  for (TCustomForm* f : All<TCustomForm>())
    if (IsMade(f)) forms.push_back(f);
  if (forms.empty()) return;
  TRef<TCustomForm> f(forms[std::size_t(Pick(int(forms.size())))]);
  switch (Pick(8)) {
    case 0: case 1: {
      // Down to a narrow form now and then.
      const Integer w = Pick(3) == 0 ? 60 + Pick(200) : 200 + Pick(900);
      const Integer h = Pick(3) == 0 ? 80 + Pick(120) : 200 + Pick(500);
      DescribeStep("size " + Name(f.Get()) + " to " + std::to_string(w) + "x" + std::to_string(h));
      Queue([f, w, h] {
        if (TCustomForm* x = f.Get()) x->SetBounds(x->Left(), x->Top(), w, h);
      });
      break;
    }
    case 2: {
      static const TWindowState states[] = {wsNormal, wsMaximized, wsMinimized, wsNormal};
      const TWindowState s = states[Pick(4)];
      DescribeStep("window state " + std::to_string(int(s)) + " of " + Name(f.Get()));
      Queue([f, s] {
        if (TCustomForm* x = f.Get()) x->SetWindowState(s);
      });
      break;
    }
    case 3: {
      // To the next monitor, at its own scale.
      const auto [left, down, ppi] = NextMonitor(f.Get());
      DescribeStep("move " + Name(f.Get()) + " to " + std::to_string(ppi) + " ppi");
      Queue([f, left = left, down = down] {
        if (TCustomForm* x = f.Get()) x->SetBounds(left, x->Top() + down, x->Width(), x->Height());
      });
      break;
    }
    case 4: {
      DescribeStep("close " + Name(f.Get()));
      Queue([f] {
        if (TCustomForm* x = f.Get()) x->Close();
      });
      break;
    }
    case 5: {
      DescribeStep("show " + Name(f.Get()));
      Queue([f] {
        if (TCustomForm* x = f.Get()) x->Show();
      });
      break;
    }
    default: {
      // A document: a new MDI child, or one maximised.
      TCustomForm* frame = f.Get();
      if (frame->FormStyle() != fsMDIForm) return void(DescribeStep("nothing"));
      if (Pick(2) == 0) {
        DescribeStep("new document in " + Name(frame));
        Queue([this, f] {
          if (TCustomForm* x = f.Get()) AddMdiChild(x);
        });
      } else {
        std::vector<TCustomForm*> children;
        for (TCustomForm* c : All<TCustomForm>())
          if (c->FormStyle() == fsMDIChild && c->Owner() == frame) children.push_back(c);
        if (children.empty()) return void(DescribeStep("no document"));
        TRef<TCustomForm> c(children[std::size_t(Pick(int(children.size())))]);
        DescribeStep("maximise " + Name(c.Get()));
        Queue([c] {
          if (TCustomForm* x = c.Get()) x->SetWindowState(wsMaximized);
        });
      }
      break;
    }
  }
}

TDriver::TNextMonitor TDriver::NextMonitor(TCustomForm* Form) const {
  const TMonitor* from = Screen->MonitorFromPoint(TPoint{Form->Left(), Form->Top()});
  const TMonitor* to = Screen->Monitors((from->MonitorNum() + 1) % Screen->MonitorCount());
  return TNextMonitor{to->Left() + (to->Primary() ? 60 : 100), to->Top() - from->Top(), to->PixelsPerInch()};
}

// --- scaling and compact mode ---

// Events the library raises in the middle of its own scaling or compact
// mode, each armed to free something near its sender.
void TDriver::ScaleStep() {
  // The step's own event acts, armed as the step gets there (not before:
  // minimising the ribbon raises OnCollaps itself).
  ArmedRow = SIZE_MAX;
  ArmedKind = -1;
  const int kind = FreeingKind();
  const std::string acts = ", kind " + std::to_string(kind) + " acts";
  std::vector<TZadEdevAzi*> onPages;
  for (TZadEdevAzi* t : All<TZadEdevAzi>())
    if (dynamic_cast<TAdvPage*>(t->Parent()) != nullptr && Showing(t)) onPages.push_back(t);
  switch (Pick(3)) {
    case 0: {
      // A minimised ribbon is scaled expanded and minimised again.
      TZadEdevAziPager* pager = Any<TZadEdevAziPager>();
      TCustomForm* form = pager != nullptr ? GetParentForm(pager, true) : nullptr;
      if (form == nullptr) return void(DescribeStep("no pager on a form"));
      const auto [left, down, ppi] = NextMonitor(form);
      const char* event = Pick(2) == 0 ? "OnExpand" : "OnCollaps";
      DescribeStep("minimise " + Name(pager) + ", move " + Name(form) + " to " + std::to_string(ppi) + " ppi (" +
                   event + acts + ")");
      Queue([this, p = TRef<TZadEdevAziPager>(pager), f = TRef<TCustomForm>(form), left = left, down = down, event,
             kind] {
        if (auto* x = p.Get(); x != nullptr && !Going(x)) x->Collaps();
        ArmForEvent(event, p.Get(), kind);
        if (TCustomForm* y = f.Get()) y->SetBounds(left, y->Top() + down, y->Width(), y->Height());
      });
      break;
    }
    case 1: {
      // A toolbar the page compacted is measured afresh with its window open.
      std::vector<TZadEdevAzi*> compact;
      for (TZadEdevAzi* t : onPages)
        if (t->IsCompact() && t->CompactWindow() != nullptr) compact.push_back(t);
      if (compact.empty()) return void(DescribeStep("no compact toolbar"));
      TZadEdevAzi* tb = compact[std::size_t(Pick(int(compact.size())))];
      TCustomForm* form = GetParentForm(tb, true);
      if (form == nullptr) return void(DescribeStep("no form"));
      const auto [left, down, ppi] = NextMonitor(form);
      DescribeStep("open " + Name(tb) + "'s window, move " + Name(form) + " to " + std::to_string(ppi) + " ppi (OnHide" +
                   acts + ")");
      Queue([this, t = TRef<TZadEdevAzi>(tb), f = TRef<TCustomForm>(form), left = left, down = down, kind] {
        if (auto* x = t.Get(); x != nullptr && !Going(x)) x->CompactButtonClick(nullptr);
        if (auto* x = t.Get()) ArmForEvent("OnHide", x->CompactWindow(), kind);
        if (TCustomForm* y = f.Get()) y->SetBounds(left, y->Top() + down, y->Width(), y->Height());
      });
      break;
    }
    default: {
      // The application makes a page toolbar compact (its OnResize), or
      // expands one with its window open (the window's OnHide).
      if (onPages.empty()) return void(DescribeStep("no page toolbar"));
      TZadEdevAzi* tb = onPages[std::size_t(Pick(int(onPages.size())))];
      const bool expand = tb->IsCompact();
      DescribeStep(std::string(expand ? "open and expand " : "compact ") + Name(tb) + " (" +
                   (expand ? "OnHide" : "OnResize") + acts + ")");
      Queue([this, t = TRef<TZadEdevAzi>(tb), expand, kind] {
        TZadEdevAzi* x = t.Get();
        if (x == nullptr || Going(x)) return;
        if (!expand) {
          ArmForEvent("OnResize", x, kind);
          x->SetCompact(true);
          return;
        }
        x->CompactButtonClick(nullptr);
        if ((x = t.Get()) == nullptr) return;
        ArmForEvent("OnHide", x->CompactWindow(), kind);
        x->SetCompact(false);
      });
      break;
    }
  }
}

// --- looks ---

void TDriver::LookStep() {
  switch (Pick(8)) {
    case 0: {
      TRef<TZadEdevAziOfficeStyler> s(AnyMade<TZadEdevAziOfficeStyler>());
      if (!s) return;
      const auto style = TToolBarStyle(Pick(int(bsOffice2019Black) + 1));
      DescribeStep("styler " + Name(s.Get()) + " style " + std::to_string(int(style)));
      Queue([s, style] {
        if (auto* x = s.Get()) x->SetStyle(style);
      });
      break;
    }
    case 1: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      const auto style = TVornStyle(Pick(int(tsOffice2019Black) + 1));
      DescribeStep("pager " + Name(p.Get()) + " look " + std::to_string(int(style)));
      Queue([p, style] {
        if (auto* x = p.Get()) x->SetUIStyle(style);
      });
      break;
    }
    case 2: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      const int which = Pick(3);
      DescribeStep("tones " + std::to_string(which) + " on " + Name(p.Get()));
      Queue([p, which] {
        auto* x = p.Get();
        if (x == nullptr) return;
        if (which == 2) {
          x->ClearOfficeTones();
          return;
        }
        TColorTones t;
        t.Background = which == 0 ? TColorTone{0xE0E0E0, 0xA0A0A0, 0x202020} : TColorTone{0x303030, 0x101010, 0xF0F0F0};
        t.Selected = TColorTone{0xCC0000, 0x880000, 0xFFFFFF};
        x->SetColorTones(t);
      });
      break;
    }
    case 3: {
      // Composition on or off: the ribbon forms go on glass and off it.
      const bool on = Pick(2) == 0;
      DescribeStep(on ? "glass on" : "glass off");
      Queue([this, on] {
        SetDesktopCompositionForTest(on);
        for (TZadEdevAziForm* f : All<TZadEdevAziForm>()) {
          TRef<TZadEdevAziForm> r(f);
          if (auto* x = r.Get()) x->UpdateGlassState();
        }
        for (TZadEdevAziPager* p : All<TZadEdevAziPager>()) {
          TRef<TZadEdevAziPager> r(p);
          if (auto* x = r.Get()) x->SetIsAeroVista(on);
        }
      });
      break;
    }
    case 4: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      const TColor c = TColor(Pick(0xFFFFFF));
      DescribeStep("tab group colour of " + Name(p.Get()));
      Queue([p, c] {
        auto* x = p.Get();
        if (x != nullptr && x->TabGroups()->Count() > 0) x->TabGroups()->Items(0)->SetCustomColor(c);
      });
      break;
    }
    case 5: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      const int what = Pick(4);
      const Integer v = Pick(40);
      DescribeStep("pager metric " + std::to_string(what) + " = " + std::to_string(v) + " of " + Name(p.Get()));
      Queue([p, what, v] {
        auto* x = p.Get();
        if (x == nullptr) return;
        switch (what) {
          case 0: x->Caption()->SetHeight(10 + v); break;
          case 1: x->SetPageLeftMargin(v); break;
          case 2: x->TabSettings()->SetHeight(16 + v); break;
          default: x->SetHeight(60 + 4 * v); break;
        }
      });
      break;
    }
    case 6: {
      // A style the toolbar family shares.
      TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
      if (!t) return;
      const auto style = TVornStyle(Pick(int(tsOffice2019Black) + 1));
      DescribeStep("toolbar " + Name(t.Get()) + " look " + std::to_string(int(style)));
      Queue([t, style] {
        if (auto* x = t.Get()) x->SetComponentStyle(style);
      });
      break;
    }
    default: {
      TRef<TAdvOfficeStatusBar> s(Any<TAdvOfficeStatusBar>());
      TRef<TAdvSmoothProgressBar> b(Any<TAdvSmoothProgressBar>());
      const int v = Pick(101);
      DescribeStep("status and progress " + std::to_string(v));
      Queue([s, b, v] {
        if (auto* x = s.Get(); x != nullptr && x->Panels()->Count() > 1) {
          x->Panels()->Items(0)->SetText(u"<a href=\"x\">link</a> " + IntToStr(v));
          x->Panels()->Items(1)->Progress()->SetPosition(v);
        }
        if (auto* x = b.Get()) x->SetPosition(v);
      });
      break;
    }
  }
}

// --- the ribbon ---

void TDriver::RibbonStep() {
  TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
  if (!p) return void(DescribeStep("no pager"));
  TZadEdevAziPager* pager = p.Get();
  if (!Showing(pager)) return void(DescribeStep("pager hidden"));
  const Integer n = pager->AdvPageCount();
  switch (Pick(12)) {
    case 0: case 1: case 2: {
      if (n == 0) return;
      const Integer i = Pick(n);
      const TRect r = pager->GetTabRect(i);
      if (r.Left < 0) return void(DescribeStep("tab not shown"));
      const bool twice = Pick(5) == 0;
      DescribeStep(std::string(twice ? "double click" : "click") + " tab " + std::to_string(i) + " of " + Name(pager));
      Click(pager, Middle(r), mbLeft, twice);
      break;
    }
    case 3: {
      if (pager->TabGroups()->Count() == 0) return;
      bool shown = false, whole = false;
      const TRect r = pager->GetTabGroupRect(0, shown, whole);
      if (!shown) return void(DescribeStep("tab group not shown"));
      DescribeStep("click tab group of " + Name(pager));
      Click(pager, TPoint{(r.Left + r.Right) / 2, r.Top + 2}, mbLeft, false);
      break;
    }
    case 4: {
      const int what = Pick(4);
      DescribeStep("ribbon " + std::string(what == 0 ? "minimised" : what == 1 ? "expanded" : what == 2 ? "floating" : "floating hidden") +
                   " " + Name(pager));
      Queue([p, what] {
        auto* x = p.Get();
        if (x == nullptr) return;
        if (what == 0) x->Collaps();
        if (what == 1) x->Expand();
        if (what == 2 && !x->Expanded()) x->ShowFloatingRibbon();
        if (what == 3) x->HideFloatingRibbon();
      });
      break;
    }
    case 5: {
      const bool below = Pick(2) == 0;
      DescribeStep(std::string("quick-access toolbar ") + (below ? "below" : "above"));
      Queue([p, below] {
        if (auto* x = p.Get()) x->SetShowQATBelow(below);
      });
      break;
    }
    case 6: {
      if (n == 0) return;
      const Integer i = Pick(n);
      DescribeStep("activate page " + std::to_string(i));
      Queue([p, i] {
        if (auto* x = p.Get(); x != nullptr && i < x->AdvPageCount()) x->SetActivePageIndex(i);
      });
      break;
    }
    case 7: {
      // A page toolbar compact, or the pager's automatic compacting.
      std::vector<TAdvCustomToolBar*> onPages;
      for (TAdvCustomToolBar* t : All<TAdvCustomToolBar>())
        if (dynamic_cast<TAdvPage*>(t->Parent()) != nullptr) onPages.push_back(t);
      if (onPages.empty() || Pick(3) == 0) {
        const bool on = Pick(2) == 0;
        DescribeStep(std::string("auto compact ") + (on ? "on" : "off"));
        Queue([p, on] {
          if (auto* x = p.Get()) x->SetAutoCompactToolBars(on);
        });
        return;
      }
      TRef<TZadEdevAzi> t(dynamic_cast<TZadEdevAzi*>(onPages[std::size_t(Pick(int(onPages.size())))]));
      if (!t) return;
      const bool on = Pick(2) == 0;
      DescribeStep(std::string("compact ") + (on ? "" : "off ") + Name(t.Get()));
      Queue([t, on] {
        if (auto* x = t.Get()) x->SetCompact(on);
      });
      break;
    }
    case 8: {
      // Switched to the dock panel below and back.
      TZadEdevAziForm* f = dynamic_cast<TZadEdevAziForm*>(GetParentForm(pager, false));
      TAdvDockPanel* dock = nullptr;
      if (f != nullptr)
        for (TAdvDockPanel* d : All<TAdvDockPanel>())
          if (GetParentForm(d, false) == f) dock = d;
      if (f == nullptr || dock == nullptr) return;
      TRef<TZadEdevAziForm> rf(f);
      TRef<TAdvDockPanel> rd(dock);
      const bool out = pager->Visible();
      DescribeStep(std::string("ribbon switched ") + (out ? "to the dock panel" : "back"));
      Queue([rf, rd, p, out] {
        auto* x = rf.Get();
        auto* d = rd.Get();
        auto* r = p.Get();
        if (x == nullptr || d == nullptr || r == nullptr) return;
        if (out)
          x->SwitchFromRibbonToDockPanel(r, d);
        else
          x->SwitchFromDockPanelToRibbon(d, r);
      });
      break;
    }
    case 9: {
      // The quick-access toolbar's customize button and overflow.
      ribbon::TAdvQuickAccessToolBar* q = pager->QuickAccessToolBar();
      if (q == nullptr || !Showing(q)) return;
      DescribeStep("click the quick-access toolbar's end");
      Click(q, TPoint{q->Width() - 4, q->Height() / 2}, mbLeft, false);
      break;
    }
    case 10: {
      const TRect r = pager->GetExpandCollapseButtonRect();
      if (r.Left < 0 || r.IsEmpty()) return;
      DescribeStep("expand/collapse button");
      Click(pager, Middle(r), mbLeft, false);
      break;
    }
    default: {
      // The caption: dragged, double clicked, its buttons.
      const TRect r = pager->GetCaptionRect();
      if (r.Left < 0 || r.IsEmpty()) return;
      const TPoint at{r.Left + Pick(std::max(1, r.Width())), r.Top + Pick(std::max(1, r.Height()))};
      if (Pick(2) == 0) {
        DescribeStep("double click the caption");
        Click(pager, at, mbLeft, true);
      } else {
        DescribeStep("drag the caption");
        const TPoint from = pager->ClientToScreen(at);
        Drag(from, TPoint{from.X + Pick(200) - 100, from.Y + Pick(100) - 50}, 2);
      }
      break;
    }
  }
}

// --- the quick-access toolbar's overflow, pages between pagers ---

void TDriver::ArmFor(const char* Class, const char* Event, TObject* Sender, int Kind) {
  for (std::size_t r = 0; r < Rows().size(); ++r)
    if (std::string(Rows()[r].Class) == Class && std::string(Rows()[r].Event) == Event) {
      ArmedRow = r;
      ArmedEvent = nullptr;
      ArmedKind = Kind;
      ArmedSender = Sender;
      ArmedAge = 0;
      return;
    }
}

void TDriver::QuickAccessStep() {
  std::vector<ribbon::TAdvQuickAccessToolBar*> shown;
  for (ribbon::TAdvQuickAccessToolBar* q : All<ribbon::TAdvQuickAccessToolBar>())
    if (Showing(q)) shown.push_back(q);
  if (shown.empty()) return void(DescribeStep("no quick-access toolbar shows"));
  TRef<ribbon::TAdvQuickAccessToolBar> q(shown[std::size_t(Pick(int(shown.size())))]);
  switch (Pick(6)) {
    case 0: {
      // More buttons than fit: the rest wait in the overflow window.
      const int n = 2 + Pick(8);
      DescribeStep("add " + std::to_string(n) + " buttons to " + Name(q.Get()));
      Queue([this, q, n] {
        for (int i = 0; i < n; ++i) {
          auto* x = q.Get();
          if (x == nullptr || Going(x)) return;
          TCustomForm* f = GetParentForm(x, false);
          TAdvGlowButton* b = NewGlow(f != nullptr ? static_cast<TComponent*>(f) : x, u"", u"Q");
          b->SetBounds(0, 0, 22, 20);
          if (Pick(3) == 0) b->SetDropDownMenu(NewPopup(b->Owner()));
          x->AddToolBarControl(b);
        }
        if (auto* x = q.Get()) x->UpdateHiddenControls();
      });
      break;
    }
    case 1: case 2: case 3: {
      // Opened by its button, or by the application (buttons added first
      // when none wait); its OnHide, which the toolbar holds, may gain the
      // application's after the toolbar's own. Then, as the step says, a
      // button waiting in it is clicked, or dropped down by F4.
      const bool chain = Pick(2) == 0;
      const int then = Pick(3);  // 0: nothing, 1: a click, 2: F4
      const int which = Pick(64);
      DescribeStep(std::string("open the overflow window of ") + Name(q.Get()) +
                   (chain ? ", its OnHide the application's too" : "") +
                   (then == 1 ? ", click a button in it" : then == 2 ? ", F4 on a button in it" : ""));
      Queue([this, q, chain, then, which] {
        auto* x = q.Get();
        if (x == nullptr || Going(x)) return;
        for (int i = 0; x->HiddenControls().empty() && i < 12; ++i) {
          TCustomForm* f = GetParentForm(x, false);
          TAdvGlowButton* b = NewGlow(f != nullptr ? static_cast<TComponent*>(f) : x, u"", u"Q");
          b->SetBounds(0, 0, 22, 20);
          if (i % 3 == 0) b->SetDropDownMenu(NewPopup(b->Owner()));
          x->AddToolBarControl(b);
          x->UpdateHiddenControls();
          x = q.Get();
          if (x == nullptr || Going(x)) return;
        }
        // Opened at a new size, the window runs its OnResize.
        if (!chain && x->OverflowWindow() != nullptr) ArmFor("TControl", "OnResize", x->OverflowWindow(), Pick(Kinds()));
        if (x->ScrollButton() != nullptr && Showing(x->ScrollButton()))
          testinput::Click(x->ScrollButton(), TPoint{x->ScrollButton()->Width() / 2, x->ScrollButton()->Height() / 2});
        else
          x->ShowOverflowWindow(0, 0, false);
        x = q.Get();
        toolbar::TOptionSelectorWindow* w = x != nullptr ? x->OverflowWindow() : nullptr;
        if (w == nullptr || Going(w)) return;
        if (chain) {
          std::size_t row = SIZE_MAX;
          for (std::size_t r = 0; r < Rows().size(); ++r)
            if (std::string(Rows()[r].Class) == "TCustomForm" && std::string(Rows()[r].Event) == "OnHide") row = r;
          TNotifyEvent own = w->OnHide;
          if (row != SIZE_MAX && own && own.target<THandlerOf<void, TObject*>>() == nullptr)
            w->OnHide = [this, own, row](TObject* S) {
              // The toolbar's handler may free the window, and with it
              // this closure (its slot): what runs after is read from the
              // frame, and a window gone fires nothing more.
              TDriver* const self = this;
              const std::size_t r = row;
              const TNotifyEvent inner = own;
              const TDestroyWatch window(dynamic_cast<TComponent*>(S));
              inner(S);
              if (!window.Gone()) self->Fired(r, S);
            };
          // Its next hiding is the one the click or F4 below makes.
          if (then != 0) ArmFor("TCustomForm", "OnHide", w, Pick(Kinds()));
        }
        if (then == 0 || !w->Visible() || x->HiddenControls().empty()) return;
        TControl* c = x->HiddenControls()[std::size_t(which) % x->HiddenControls().size()];
        if (then == 1) {
          if (Showing(c)) testinput::Click(c, TPoint{c->Width() / 2, c->Height() / 2});
        } else {
          c->Perform(WM_KEYDOWN, VK_F4, 0);
        }
      });
      break;
    }
    default: {
      // New pictures resize its buttons: an open window is laid out again.
      TRef<TCustomImageList> list(Pick(3) == 0 ? nullptr : Any<TCustomImageList>());
      DescribeStep("images of " + Name(q.Get()) + ": " + Name(list.Get()));
      Queue([q, list] {
        if (auto* x = q.Get()) x->SetImages(list.Get());
      });
      break;
    }
  }
}

void TDriver::ParentPage(TAdvPage* Page, TZadEdevAziPager* Pager, bool OntoAPage, int How) {
  TWinControl* target = Pager;
  if (OntoAPage && Pager->AdvPageCount() > 0) target = Pager->AdvPages(EventPick(Pager->AdvPageCount()));
  TRef<TAdvPage> page(Page);
  TRef<TZadEdevAziPager> pager(Pager);
  Integer added = 0;
  try {
    if (How == 1)
      Page->SetZadEdevAziPager(Pager);
    else if (How == 2)
      added = Pager->AddAdvPage(Page);
    else
      Page->SetParent(target);
  } catch (const Exception& e) {
    // Refused: the handlers sent the page elsewhere or freed where it went.
    Note("  the page was refused: " + StringToUtf8(e.Message()));
    return;
  }
  // Parented as asked, or listed by AddAdvPage: the page is the pager's,
  // linked, listed and standing where its link says. (Its pager link alone
  // lets a handler send it elsewhere quietly.)
  TAdvPage* p = page.Get();
  if (p == nullptr || How == 1 || (How == 2 && added < 0)) return;
  if (How == 0 && !OntoAPage && !pager) {
    Fault("a page parented to a pager that went was taken as done");
    return;
  }
  TZadEdevAziPager* link = p->ZadEdevAziPager();
  if (link == nullptr || p->Parent() != link || link->IndexOfPage(p) < 0)
    Fault("a page parented to a pager is not a page of the pager it stands in (" + Name(p->Parent()) + ", linked to " +
          Name(link) + ")");
}

void TDriver::MovePageStep() {
  TRef<TAdvPage> pg(Any<TAdvPage>());
  if (!pg || pg.Get()->ZadEdevAziPager() == nullptr) return void(DescribeStep("no page in a pager"));
  std::vector<TZadEdevAziPager*> others;
  for (TZadEdevAziPager* x : All<TZadEdevAziPager>())
    if (x != pg.Get()->ZadEdevAziPager()) others.push_back(x);
  if (others.empty()) return void(DescribeStep("one pager"));
  TRef<TZadEdevAziPager> to(others[std::size_t(Pick(int(others.size())))]);
  const int how = Pick(4);
  const bool onto = how == 3;
  DescribeStep("move " + Name(pg.Get()) + " to " + Name(to.Get()) +
               (how == 1 ? " by its pager link" : how == 2 ? " by AddAdvPage" : onto ? " onto a page of it" : " by its parent"));
  // The old pager's activation, as the page leaves it, acts as the step
  // says: a handler that moves a page itself, frees one, the pager...
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  const char* event = events[Pick(3)];
  const int kind = Pick(2) == 0 ? 16 : Pick(Kinds());
  Queue([this, pg, to, how, onto, event, kind] {
    auto* p = pg.Get();
    auto* x = to.Get();
    if (p == nullptr || x == nullptr || Going(p) || Going(x)) return;
    if (TZadEdevAziPager* from = p->ZadEdevAziPager()) ArmFor("ribbon::TZadEdevAziPager", event, from, kind);
    FMovingPage = TRef<TAdvPage>(p);
    FMovingTo = TRef<TZadEdevAziPager>(x);
    ParentPage(p, x, onto, how == 3 ? 0 : how);
    FMovingPage = TRef<TAdvPage>();
    FMovingTo = TRef<TZadEdevAziPager>();
  });
}

// --- toolbars ---

void TDriver::ToolBarStep() {
  TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
  if (!t) return void(DescribeStep("no toolbar"));
  TAdvCustomToolBar* tb = t.Get();
  if (FToolBarSettings && Chance(3)) return ToolBarSettingStep(tb);
  const bool docked = tb->GetToolBarState() == tsDocked && tb->AdvDockPanel() != nullptr;
  switch (Pick(10)) {
    case 0: {
      const Integer x = 50 + Pick(900), y = 50 + Pick(600);
      DescribeStep("float " + Name(tb));
      Queue([t, x, y] {
        if (auto* b = t.Get(); b != nullptr && b->Visible() && b->GetToolBarState() != tsFixed) b->MakeFloating(x, y, true);
      });
      break;
    }
    case 1: {
      TRef<TAdvDockPanel> d(Any<TAdvDockPanel>());
      DescribeStep("dock " + Name(tb) + " in " + Name(d.Get()));
      Queue([t, d] {
        auto* b = t.Get();
        auto* panel = d.Get();
        if (b != nullptr && panel != nullptr && b->GetToolBarState() != tsFixed) b->Dock(panel);
      });
      break;
    }
    case 2:
      DescribeStep((tb->Visible() ? "hide " : "show ") + Name(tb));
      Queue([t] {
        if (auto* b = t.Get()) b->SetVisible(!b->Visible());
      });
      break;
    case 3:
      DescribeStep("full size " + Name(tb));
      Queue([t] {
        if (auto* b = t.Get(); b != nullptr && b->GetToolBarState() == tsDocked) b->SetFullSize(!b->FullSize());
      });
      break;
    case 4: {
      // The right handle: the option popup, then maybe its lists.
      if (!docked || !Showing(tb)) return;
      DescribeStep("option popup of " + Name(tb));
      Click(tb, TPoint{tb->Width() - 3, tb->Height() / 2}, mbLeft, false);
      const int then = Pick(3);
      Queue([t, then] {
        auto* b = t.Get();
        if (b == nullptr || b->OptionWindowPanel() == nullptr) return;
        TControlSelectorPanel* panel = b->OptionWindowPanel();
        if (then == 0) panel->ShowAddAndRemovePopup();
        if (then == 1) panel->ShowOptionsPopup();
      });
      break;
    }
    case 5: {
      // Add or Remove Buttons: an item clicked.
      const Integer item = Pick(6);
      DescribeStep("Add or Remove Buttons item " + std::to_string(item));
      Queue([t, item] {
        auto* b = t.Get();
        if (b == nullptr || b->OptionWindowPanel() == nullptr) return;
        TATBPopupWindow* list = b->OptionWindowPanel()->AddAndRemovePopup();
        if (list == nullptr || list->Items()->Count() == 0) return;
        list->PopupPanel()->SetItems(list->Items()->GetItem(0));
        TATBPopupPanel* panel = list->PopupPanel();
        if (panel->Items() != nullptr && item < panel->Items()->Count()) panel->ClickItem(item);
      });
      break;
    }
    case 6: {
      const Integer rows = 1 + Pick(3);
      DescribeStep("floating rows " + std::to_string(rows) + " of " + Name(tb));
      Queue([t, rows] {
        if (auto* b = t.Get(); b != nullptr && b->GetToolBarState() == tsFloating) b->SetFloatingRows(rows);
      });
      break;
    }
    case 7: {
      // The customizer's dialog: a loop of its own; later steps act inside it.
      if (tb->Customizer() == nullptr) return void(DescribeStep("no customizer"));
      DescribeStep("customize " + Name(tb));
      Queue([t] {
        if (auto* b = t.Get(); b != nullptr && ActiveCustomizerForm() == nullptr) b->ShowCustomizer();
      });
      break;
    }
    case 8: {
      // Inside the customizer: a button moved, OK or Cancel.
      if (ActiveCustomizerForm() == nullptr) return void(DescribeStep("no customizer shows"));
      const int what = Pick(4);
      DescribeStep("in the customizer " + std::to_string(what));
      Queue([what] {
        TCustomizerForm* f = ActiveCustomizerForm();
        if (f == nullptr) return;
        // A list an earlier handler freed has ended the dialog.
        if (f->LstBxToolBarItems != nullptr && f->LstBxToolBarItems->Count() > 0) f->LstBxToolBarItems->SetItemIndex(0);
        switch (what) {
          case 0: f->DownButtonClick(); break;
          case 1: f->OkBitBtnClick(); break;
          case 2: f->SetModalResult(mrCancel); break;
          default: f->UpButtonClick(); break;
        }
      });
      break;
    }
    default: {
      // A drop-down of a button on it.
      std::vector<TControl*> drops;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        TControl* c = tb->GetToolBarControls(i);
        if (Showing(c) && (dynamic_cast<TAdvCustomGlowButton*>(c) != nullptr || dynamic_cast<TZadEdevAziMenuButton*>(c) != nullptr))
          drops.push_back(c);
      }
      if (drops.empty()) return;
      TControl* c = drops[std::size_t(Pick(int(drops.size())))];
      DescribeStep("drop down " + Name(c));
      Click(c, TPoint{c->Width() - 3, c->Height() / 2}, mbLeft, false);
      break;
    }
  }
}

// A toolbar's own settings, as an application changes them: each measures,
// arranges or re-styles the toolbar and its controls.
void TDriver::ToolBarSettingStep(TAdvCustomToolBar* Tb) {
  TRef<TAdvCustomToolBar> t(Tb);
  const int what = Pick(13);
  const Integer v = Pick(40);
  DescribeStep("setting " + std::to_string(what) + " (" + std::to_string(v) + ") of " + Name(Tb));
  switch (what) {
    case 0: Queue([t] { if (auto* b = t.Get()) b->SetShowCaption(!b->ShowCaption()); }); break;
    case 1: Queue([t, v] { if (auto* b = t.Get()) b->SetCaptionHeight(8 + v); }); break;
    case 2:
      Queue([t] {
        if (auto* b = t.Get()) b->SetCaptionPosition(b->CaptionPosition() == cpTop ? cpBottom : cpTop);
      });
      break;
    case 3: Queue([t] { if (auto* b = t.Get()) b->SetShowRightHandle(!b->ShowRightHandle()); }); break;
    case 4: Queue([t] { if (auto* b = t.Get()) b->SetShowPopupIndicator(!b->ShowPopupIndicator()); }); break;
    case 5: Queue([t] { if (auto* b = t.Get()) b->SetAutoSize(!b->AutoSize()); }); break;
    case 6:
      Queue([t] { if (auto* b = t.Get()) b->SetAutoPositionControls(!b->AutoPositionControls()); });
      break;
    case 7: {
      TRef<TCustomImageList> l(v % 3 == 0 ? nullptr : Any<TCustomImageList>());
      Queue([t, l] { if (auto* b = t.Get()) b->SetDisabledImages(l.Get()); });
      break;
    }
    case 8: Queue([t, v] { if (auto* b = t.Get()) b->SetDragGripStyle(TDragGripStyle(v % 5)); }); break;
    case 9: {
      // The side of the toolbar's panel: every toolbar in it turns.
      const auto side = TDockAlign(v % 4);
      Queue([t, side] {
        auto* b = t.Get();
        if (b == nullptr || b->AdvDockPanel() == nullptr) return;
        b->AdvDockPanel()->SetAlign(side);
      });
      break;
    }
    case 10: Queue([t, v] { if (auto* b = t.Get()) b->SetToolBarIndex(v % 5 - 1); }); break;
    case 11: {
      TRef<TZadEdevAziOfficeStyler> s(v % 2 == 0 ? AnyMade<TZadEdevAziOfficeStyler>() : nullptr);
      Queue([t, s, v] {
        auto* b = t.Get();
        if (b == nullptr) return;
        if (v % 4 == 1) b->SetParentStyler(!b->ParentStyler());
        else b->SetToolBarStyler(s.Get());
      });
      break;
    }
    default:
      // A menu bar's menu taken away and given back.
      Queue([t] {
        auto* b = t.Get();
        TRef<TMainMenu> m(b != nullptr ? b->Menu() : nullptr);
        if (!m) return;
        b->SetMenu(nullptr);
        if (auto* again = t.Get(); again != nullptr && m) again->SetMenu(m.Get());
      });
      break;
  }
}

// --- the roads of the focus and of a held button ---

void TDriver::ArmForEvent(const char* Event, TObject* Sender, int Kind) {
  ArmedRow = SIZE_MAX;
  ArmedEvent = Event;
  ArmedKind = Kind;
  ArmedSender = Sender;
  ArmedAge = 0;
}

int TDriver::FreeingKind() {
  // The sender, its parent, toolbar, page, pager, dock panel, form.
  static const int kinds[] = {0, 1, 2, 3, 4, 6, 9};
  return kinds[Pick(int(std::size(kinds)))];
}

void TDriver::RoadStep() {
  switch (Pick(7)) {
    case 0: case 1: {
      // A control takes the focus; it or a parent of it (its toolbar, page,
      // quick-access toolbar) is disabled, hidden or given another parent,
      // and the OnExit of the control or of a parent on the way runs.
      const auto OnABarOrPage = [](TWinControl* W) {
        for (TWinControl* p = W->Parent(); p != nullptr; p = p->Parent())
          if (dynamic_cast<TAdvCustomToolBar*>(p) != nullptr || dynamic_cast<TAdvPage*>(p) != nullptr) return true;
        return false;
      };
      std::vector<TWinControl*> focusable;
      for (TWinControl* w : All<TWinControl>())
        if (dynamic_cast<TCustomForm*>(w) == nullptr && w->Parent() != nullptr && Showing(w) && w->CanFocus() &&
            OnABarOrPage(w))
          focusable.push_back(w);
      if (focusable.empty()) return void(DescribeStep("no control to focus"));
      TWinControl* c = focusable[std::size_t(Pick(int(focusable.size())))];
      // The control itself or a parent below its form.
      std::vector<TWinControl*> chain;
      for (TWinControl* p = c; p != nullptr && dynamic_cast<TCustomForm*>(p) == nullptr; p = p->Parent()) chain.push_back(p);
      TWinControl* target = chain[std::size_t(Pick(int(chain.size())))];
      TWinControl* heard = chain[std::size_t(Pick(int(chain.size())))];
      // Only a toolbar or a control of one is given another parent here
      // (pages, pagers, dock panels refuse most), the rest hidden or disabled.
      const bool movable = dynamic_cast<TAdvCustomQuickAccessToolBar*>(target) == nullptr &&
                           (dynamic_cast<TAdvCustomToolBar*>(target) != nullptr ||
                            dynamic_cast<TAdvCustomToolBar*>(target->Parent()) != nullptr);
      const int how = Pick(movable ? 3 : 2);
      const int kind = FreeingKind();
      TRef<TWinControl> rc(c), rt(target), rh(heard);
      // Another parent: the form; for a toolbar, a page; for a control on
      // one, another toolbar.
      TWinControl* other = dynamic_cast<TAdvCustomToolBar*>(target) != nullptr ? static_cast<TWinControl*>(Any<TAdvPage>())
                                                                               : static_cast<TWinControl*>(Any<TAdvCustomToolBar>());
      TRef<TWinControl> to(Pick(2) == 0 && other != target->Parent() ? other
                                                                      : static_cast<TWinControl*>(GetParentForm(target, false)));
      DescribeStep("focus " + Name(c) + ", then " + (how == 0 ? "disable " : how == 1 ? "hide " : "re-parent ") +
                   Name(target) + " [OnExit of " + Name(heard) + " acts, kind " + std::to_string(kind) + "]");
      Queue([rc] {
        if (auto* x = rc.Get(); x != nullptr && !Going(x) && x->CanFocus()) x->SetFocus();
      });
      Queue([this, rt, rh, to, how, kind] {
        auto* t = rt.Get();
        if (t == nullptr || Going(t)) return;
        if (auto* h = rh.Get()) ArmForEvent("OnExit", h, kind);
        if (how == 0) {
          t->SetEnabled(false);
        } else if (how == 1) {
          t->SetVisible(false);
        } else {
          TWinControl* p = to.Get();
          if (p == nullptr || p == t || Going(p)) return;
          for (TWinControl* q = p; q != nullptr; q = q->Parent())
            if (q == t) return;  // not into itself
          t->SetParent(p);
        }
      });
      // Given back, so that later steps still reach it.
      Queue([rt, how] {
        auto* t = rt.Get();
        if (t == nullptr || Going(t)) return;
        if (how == 0) t->SetEnabled(true);
        if (how == 1) t->SetVisible(true);
      });
      break;
    }
    case 2: {
      // A toolbar loaded from a store whose place floats it (its OnUnDocked).
      TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
      if (!t || t.Get()->GetToolBarState() != tsDocked) return void(DescribeStep("no docked toolbar"));
      const std::string file = TempDir + "/floating.ini";
      const Integer x = 50 + Pick(600), y = 50 + Pick(400);
      const int kind = FreeingKind();
      DescribeStep("load " + Name(t.Get()) + " floating [OnUnDocked acts, kind " + std::to_string(kind) + "]");
      Queue([this, t, file, x, y, kind] {
        auto* b = t.Get();
        if (b == nullptr || Going(b) || !b->Visible()) return;
        TRef<TAdvDockPanel> home(b->AdvDockPanel());
        TPersistence* s = b->Persistence();
        s->SetLocation(plIniFile);
        s->SetKey(Utf8ToString(file));
        s->SetSection(u"Floats");
        b->MakeFloating(x, y, true);
        b = t.Get();
        if (b == nullptr || b->GetToolBarState() != tsFloating) return;
        b->SavePosition();
        if (!home) return;
        b->Dock(home.Get());
        b = t.Get();
        if (b == nullptr || Going(b)) return;
        ArmForEvent("OnUnDocked", b, kind);
        b->LoadPosition();
      });
      break;
    }
    case 3: {
      // The option popup opened over a control hidden with the focus.
      std::vector<TAdvCustomToolBar*> bars;
      for (TAdvCustomToolBar* b : All<TAdvCustomToolBar>())
        if (b->GetToolBarState() == tsDocked && Showing(b) && b->ShowRightHandle() && b->ToolBarControlCount() > 0)
          bars.push_back(b);
      if (bars.empty()) return void(DescribeStep("no toolbar with a right handle"));
      TRef<TAdvCustomToolBar> t(bars[std::size_t(Pick(int(bars.size())))]);
      const Integer which = Pick(64);
      const int kind = FreeingKind();
      const bool toolbars = Pick(2) == 0;
      DescribeStep("option popup of " + Name(t.Get()) + " over a hidden focused control [OnExit of " +
                   (toolbars ? "its toolbar" : "the control") + " acts, kind " + std::to_string(kind) + "]");
      Queue([this, t, which, kind, toolbars] {
        auto* b = t.Get();
        if (b == nullptr || Going(b) || b->ToolBarControlCount() == 0) return;
        auto* c = dynamic_cast<TWinControl*>(b->GetToolBarControls(which % b->ToolBarControlCount()));
        if (c == nullptr || !Showing(c) || !c->CanFocus()) return;
        // Its OnEnter may free it, or its form.
        TRef<TWinControl> rc(c);
        c->SetFocus();
        c = rc.Get();
        if (c == nullptr || Going(c)) return;
        // Hidden by the application's own flag, the focus stays on it.
        c->SetVisible(false);
        b = t.Get();
        if (b == nullptr || Going(b) || !Showing(b)) return;
        ArmForEvent("OnExit", toolbars ? static_cast<TObject*>(b) : c, kind);
        testinput::Click(b, TPoint{b->Width() - 3, b->Height() / 2});
      });
      break;
    }
    case 4: {
      // The floating ribbon: a minimised ribbon's tab clicked, then the form
      // activated (or a compact group in it opened); its OnCloseQuery acts.
      std::vector<TZadEdevAziPager*> pagers;
      for (TZadEdevAziPager* p : All<TZadEdevAziPager>())
        if (Showing(p) && p->AdvPageCount() > 0) pagers.push_back(p);
      if (pagers.empty()) return void(DescribeStep("no pager shows"));
      TRef<TZadEdevAziPager> p(pagers[std::size_t(Pick(int(pagers.size())))]);
      const Integer tab = Pick(8);
      const bool compact = Pick(2) == 0;
      const int kind = FreeingKind();
      DescribeStep("float the ribbon of " + Name(p.Get()) + (compact ? ", open a compact group" : ", activate the form") +
                   " [OnCloseQuery acts, kind " + std::to_string(kind) + "]");
      Queue([this, p, tab, compact, kind] {
        auto* x = p.Get();
        if (x == nullptr || Going(x) || x->AdvPageCount() == 0) return;
        x->Collaps();
        x = p.Get();
        if (x == nullptr || Going(x) || !Showing(x) || x->AdvPageCount() == 0) return;
        const TRect r = x->GetTabRect(tab % x->AdvPageCount());
        if (r.Left < 0 || r.Right <= r.Left) return;
        testinput::Click(x, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        x = p.Get();
        if (x == nullptr || Going(x) || !x->IsFloatingRibbonShowing() || x->MinimizedRibbonWindow() == nullptr) return;
        TMinimizedRibbonWindow* w = x->MinimizedRibbonWindow();
        // The pager holds the window's OnCloseQuery: the application's runs
        // after it, as an application chains its own.
        std::size_t row = SIZE_MAX;
        for (std::size_t r = 0; r < Rows().size(); ++r)
          if (std::string(Rows()[r].Class) == "TCustomForm" && std::string(Rows()[r].Event) == "OnCloseQuery") row = r;
        TCloseQueryEvent own = w->OnCloseQuery;
        if (row != SIZE_MAX && own && own.target<THandlerOf<void, TObject*, bool&>>() == nullptr)
          w->OnCloseQuery = [this, own, row](TObject* S, bool& CanClose) {
            // The handler may free the window and this closure with it:
            // what runs after is read from the frame.
            TDriver* const self = this;
            const std::size_t r = row;
            const TCloseQueryEvent inner = own;
            const TDestroyWatch window(dynamic_cast<TComponent*>(S));
            inner(S, CanClose);
            if (!window.Gone()) self->Fired(r, S);
          };
        ArmForEvent("OnCloseQuery", w, kind);
        if (compact) {
          for (TAdvCustomToolBar* b : All<TAdvCustomToolBar>())
            if (b->IsCompact() && b->CompactButton() != nullptr && GetParentForm(b, false) == w && Showing(b->CompactButton())) {
              TControl* cb = b->CompactButton();
              testinput::Click(cb, TPoint{cb->Width() / 2, cb->Height() / 2});
              return;
            }
        }
        x = p.Get();
        if (x == nullptr || Going(x)) return;
        TCustomForm* f = GetParentForm(x, false);
        if (f != nullptr && Showing(f)) testinput::Click(f, TPoint{f->ClientWidth() / 2, f->ClientHeight() - 5});
      });
      // Opened again, so that later steps reach the pages.
      Queue([p] {
        if (auto* x = p.Get(); x != nullptr && !Going(x)) x->Expand();
      });
      break;
    }
    case 5: {
      // A repeat-click glow button held; the application's click hides or
      // disables it (or frees what it holds), time goes on, then the release.
      std::vector<TAdvCustomGlowButton*> glows;
      for (TAdvCustomGlowButton* g : All<TAdvCustomGlowButton>())
        if (IsMade(g) && Showing(g) && g->Enabled()) glows.push_back(g);
      if (glows.empty()) return void(DescribeStep("no glow button shows"));
      TRef<TAdvCustomGlowButton> g(glows[std::size_t(Pick(int(glows.size())))]);
      const int how = Pick(3);  // 0: hidden, 1: disabled, 2: its click acts
      const int kind = FreeingKind();
      const Cardinal held = Cardinal(50 + Pick(600));
      DescribeStep("hold " + Name(g.Get()) + (how == 0 ? ", hidden" : how == 1 ? ", disabled" : "") +
                   " [OnClick acts, kind " + std::to_string(kind) + "]");
      Queue([this, g, how, kind, held] {
        auto* b = g.Get();
        if (b == nullptr || Going(b) || !Showing(b)) return;
        b->SetRepeatClick(true);
        if (how == 2) ArmForEvent("OnClick", b, kind);
        testinput::MouseMove(b, TPoint{b->Width() / 2, b->Height() / 2});
        testinput::MouseDown();
        if (InAdvance) return void(testinput::MouseUp());
        InAdvance = true;
        Clock.Advance(held / 2);
        InAdvance = false;
        if (auto* x = g.Get(); x != nullptr && !Going(x)) {
          if (how == 0) x->SetVisible(false);
          if (how == 1) x->SetEnabled(false);
        }
        InAdvance = true;
        Clock.Advance(held / 2 + 1);
        InAdvance = false;
        testinput::MouseUp();
        if (auto* x = g.Get(); x != nullptr && !Going(x)) {
          x->SetVisible(true);
          x->SetEnabled(true);
        }
      });
      break;
    }
    default: {
      // A customizer's layout applied: its toolbar's buttons take their
      // stored captions and order, and a button's OnResize acts.
      TRef<TZadEdevAziCustomizer> c(Any<TZadEdevAziCustomizer>());
      if (!c || c.Get()->ZadEdevAzi() == nullptr) return void(DescribeStep("no customizer"));
      const int kind = FreeingKind();
      const Integer which = Pick(64);
      const bool reset = Pick(2) == 0;
      DescribeStep(std::string("customizer ") + (reset ? "reset" : "layout reloaded") + " [OnResize of a button acts, kind " +
                   std::to_string(kind) + "]");
      Queue([this, c, kind, which, reset] {
        auto* x = c.Get();
        if (x == nullptr || Going(x) || x->ZadEdevAzi() == nullptr) return;
        TAdvCustomToolBar* tb = x->ZadEdevAzi();
        if (tb->ToolBarControlCount() == 0) return;
        x->SaveOriginal();
        x = c.Get();
        if (x == nullptr || x->ZadEdevAzi() != tb || tb->ToolBarControlCount() == 0) return;
        TControl* b = tb->GetToolBarControls(which % tb->ToolBarControlCount());
        if (auto* button = dynamic_cast<TAdvCustomToolBarButton*>(b)) button->SetCaption(u"A caption much longer than before");
        ArmForEvent("OnResize", b, kind);
        if (reset) x->RestoreOriginal();
        else x->LoadToolBar();
      });
      break;
    }
  }
}

// --- what the application changes: pages, controls, menus, image lists ---

void TDriver::StructureStep() {
  switch (Pick(9)) {
    case 0: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      DescribeStep("add a page to " + Name(p.Get()));
      Queue([this, p] {
        auto* x = p.Get();
        if (x == nullptr) return;
        TCustomForm* f = GetParentForm(x, false);
        auto* page = Make<TAdvPage>(f != nullptr ? static_cast<TComponent*>(f) : x, u"Page");
        page->SetCaption(page->Name());
        x->AddAdvPage(page);
        FillPage(page, page->Owner(), x->Images(), x->AdvPageCount());
        page->ArrangeToolBars();
      });
      break;
    }
    case 1: {
      TRef<TAdvPage> pg(Any<TAdvPage>());
      if (!pg) return;
      const bool free = Pick(2) == 0;
      DescribeStep(std::string(free ? "free page " : "remove page ") + Name(pg.Get()));
      Queue([pg, free] {
        auto* x = pg.Get();
        if (x == nullptr) return;
        if (free) {
          delete x;
        } else if (TZadEdevAziPager* pager = x->ZadEdevAziPager()) {
          pager->RemoveAdvPage(x);
        }
      });
      break;
    }
    case 2: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p || p.Get()->AdvPageCount() < 2) return;
      const Integer from = Pick(p.Get()->AdvPageCount()), to = Pick(p.Get()->AdvPageCount());
      DescribeStep("move page " + std::to_string(from) + " to " + std::to_string(to));
      Queue([p, from, to] {
        if (auto* x = p.Get(); x != nullptr && from < x->AdvPageCount() && to < x->AdvPageCount()) x->MoveAdvPage(from, to);
      });
      break;
    }
    case 3: {
      TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
      if (!t) return;
      const int kind = Pick(4);
      DescribeStep("add a control of kind " + std::to_string(kind) + " to " + Name(t.Get()));
      Queue([this, t, kind] {
        auto* b = t.Get();
        if (b == nullptr) return;
        TComponent* owner = b->Owner() != nullptr ? b->Owner() : b;
        TControl* c = nullptr;
        switch (kind) {
          case 0: c = Make<TZadEdevAziButton>(owner, u"Button"); break;
          case 1: c = Make<TZadEdevAziSeparator>(owner, u"Sep"); break;
          case 2: c = NewGlow(owner, u"Glow", u"Q"); break;
          default: {
            auto* m = Make<TZadEdevAziMenuButton>(owner, u"MenuButton");
            m->SetDropDownMenu(NewPopup(owner));
            c = m;
            break;
          }
        }
        if (auto* tb = dynamic_cast<TAdvCustomToolBarButton*>(c)) tb->SetCaption(u"New");
        b->AddToolBarControl(c);
      });
      break;
    }
    case 4: {
      TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
      if (!t || t.Get()->ToolBarControlCount() == 0) return;
      TRef<TControl> c(t.Get()->GetToolBarControls(Pick(t.Get()->ToolBarControlCount())));
      const int how = Pick(3);
      DescribeStep((how == 0 ? "free " : how == 1 ? "hide " : "show ") + Name(c.Get()));
      Queue([c, how] {
        auto* x = c.Get();
        if (x == nullptr) return;
        if (how == 0) delete x;
        else x->SetVisible(how == 2);
      });
      break;
    }
    case 5: {
      TRef<TMenuItem> m(Any<TMenuItem>());
      if (!m || m.Get()->Parent() == nullptr) return;
      const bool add = Pick(2) == 0;
      DescribeStep((add ? "add an item beside " : "free menu item ") + Name(m.Get()));
      Queue([this, m, add] {
        auto* x = m.Get();
        if (x == nullptr) return;
        if (add)
          NewItem(x->Owner(), x->Parent(), u"&Extra");
        else
          delete x;
      });
      break;
    }
    case 6: {
      // An image list goes, or a new one is handed round.
      TRef<TCustomImageList> l(Any<TCustomImageList>());
      if (Pick(2) == 0 && l) {
        DescribeStep("free image list " + Name(l.Get()));
        Queue([l] { delete l.Get(); });
      } else {
        DescribeStep("a new image list for everyone");
        Queue([this] {
          TImageList* list = NewImageList(Images.get());
          for (TZadEdevAziPager* p : All<TZadEdevAziPager>()) p->SetImages(list);
          for (TAdvCustomToolBar* t : All<TAdvCustomToolBar>()) t->SetImages(list);
          for (TAdvCustomGlowButton* g : All<TAdvCustomGlowButton>())
            if (IsMade(g)) g->SetImages(list);
        });
      }
      break;
    }
    case 7: {
      // A toolbar put on a page, or freed.
      TRef<TAdvPage> pg(Any<TAdvPage>());
      if (!pg) return;
      DescribeStep("a toolbar for page " + Name(pg.Get()));
      Queue([this, pg] {
        auto* x = pg.Get();
        if (x == nullptr) return;
        TZadEdevAzi* tb = x->CreateZadEdevAzi();
        Made(tb);
        tb->SetName(NewName(u"PageBar"));
        tb->SetCaption(u"Added");
        TAdvGlowButton* b = NewGlow(x->Owner() != nullptr ? x->Owner() : x, u"Added", u"Z");
        tb->AddToolBarControl(b);
        tb->SetAutoSize(true);
        x->ArrangeToolBars();
      });
      break;
    }
    default: {
      // The data behind the data buttons moves.
      TRef<TDataSet> d(Any<TDataSet>());
      if (!d) return;
      const int what = Pick(5);
      DescribeStep("data " + std::to_string(what));
      Queue([d, what] {
        auto* x = d.Get();
        if (x == nullptr) return;
        // Moving in a closed dataset is refused with an error; the
        // application moves only in an open one.
        if (what != 3 && !x->Active()) return;
        switch (what) {
          case 0: x->Next(); break;
          case 1: x->First(); break;
          case 2: x->Edit(); break;
          case 3: x->SetActive(!x->Active()); break;
          default: x->Last(); break;
        }
      });
      break;
    }
  }
}

// --- layouts saved and loaded ---

void TDriver::StoreStep() {
  const std::string file = TempDir + "/store.ini";
  switch (Pick(4)) {
    case 0: {
      TRef<TAdvDockPanel> d(Any<TAdvDockPanel>());
      if (!d) return;
      const bool save = Pick(2) == 0;
      DescribeStep(std::string(save ? "save " : "load ") + "the rows of " + Name(d.Get()));
      Queue([d, save, file] {
        auto* x = d.Get();
        if (x == nullptr) return;
        TMemIniFile ini(Utf8ToString(file));
        if (save) {
          x->SaveToolBarsPosition(&ini, u"Dock");
          ini.UpdateFile();
        } else {
          x->LoadToolBarsPosition(&ini, u"Dock");
        }
      });
      break;
    }
    case 1: {
      TRef<TAdvCustomToolBar> t(Any<TAdvCustomToolBar>());
      if (!t) return;
      const bool save = Pick(2) == 0;
      DescribeStep(std::string(save ? "save " : "load ") + Name(t.Get()));
      Queue([t, save, file] {
        auto* x = t.Get();
        if (x == nullptr) return;
        TPersistence* s = x->Persistence();
        s->SetLocation(plIniFile);
        s->SetKey(Utf8ToString(file));
        s->SetSection(u"Bars");
        if (save) x->SavePosition();
        else x->LoadPosition();
      });
      break;
    }
    case 2: {
      TRef<TZadEdevAziPager> p(Any<TZadEdevAziPager>());
      if (!p) return;
      const bool save = Pick(2) == 0;
      DescribeStep(std::string(save ? "save " : "load ") + "the state of " + Name(p.Get()));
      Queue([p, save, file] {
        auto* x = p.Get();
        if (x == nullptr) return;
        TPersistence* s = x->Persistence();
        s->SetLocation(plIniFile);
        s->SetKey(Utf8ToString(file));
        s->SetSection(u"Ribbon");
        if (save) x->SaveState();
        else x->LoadState();
      });
      break;
    }
    default: {
      TRef<TZadEdevAziCustomizer> c(Any<TZadEdevAziCustomizer>());
      if (!c) return;
      const int what = Pick(3);
      DescribeStep("customizer layout " + std::to_string(what));
      Queue([c, what] {
        auto* x = c.Get();
        if (x == nullptr || x->ZadEdevAzi() == nullptr) return;
        if (what == 0) x->SaveOriginal();
        if (what == 1) x->RestoreOriginal();
        if (what == 2) x->LoadToolBar();
      });
      break;
    }
  }
}

}  // namespace eventdriver
