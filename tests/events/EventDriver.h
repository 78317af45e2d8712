#pragma once
// The event driver: the library's components on three forms (a ribbon form
// with a pager, a dock panel, a status bar and a progress bar; an MDI frame
// with a menu bar, dock panels, a floating toolbar, a customizer and
// children with merged menus; a second ribbon form, an MDI frame with its
// own pager), every event property of every one of them holding the
// driver's handler, and a seeded run of what users do with them. Each
// handler, as the seed says, does nothing or frees what an application
// frees from inside an event (the sender, its parent, toolbar, page, pager,
// dock panel, menu, image list or form, another page) or changes what the
// event's caller holds (a page, a control or a menu item removed or put
// in). What goes is made again, so that later steps still reach the
// library. The sanitizers end a run that touches freed memory; the run
// names its seed and step first.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/DestroyWatch.h"

#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

class TVirtualClock;
class TCustomImageList;
class TImageList;
class TMenuItem;
class TAdvGlowButton;
class TAdvPopupMenu;
namespace toolbar {
class TAdvCustomToolBar;
}
namespace ribbon {
class TAdvPage;
class TZadEdevAziPager;
}
using ribbon::TZadEdevAziPager;

namespace eventdriver {

class TDriver;

// Ends the loops the library runs (menus, menu tracking, drags, modal forms).
void EndLoops();
// The running program's path, for the command that runs a seed again.
std::string ExePath();

// One event property: its class and name as the header declares them, and
// what the driver does with an object it meets (puts its handler in the
// slot, or checks that the library filled it).
struct TRow {
  const char* Class;
  const char* Event;
  // Called with every object the driver meets and the row's index.
  std::function<void(TObject* Object, std::size_t Row, TDriver& Driver)> Visit;
  std::size_t Wired = 0;   // slots that took the driver's handler
  std::size_t Filled = 0;  // slots the library had filled already
  std::size_t Fired = 0;
};
// Every row (WiredEvents.cpp).
std::vector<TRow>& Rows();

// A pointer that answers nullptr once its object went.
template <class T>
class TRef {
 public:
  TRef() = default;
  explicit TRef(T* Object) : FObject(Object), FWatch(std::make_shared<TDestroyWatch>(Object)) {}
  T* Get() const { return FWatch && !FWatch->Gone() ? FObject : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* FObject = nullptr;
  std::shared_ptr<TDestroyWatch> FWatch;
};

// What a run ended with.
struct TResult {
  int StepsRun = 0;
  std::string Fault;  // empty: clean
  std::size_t Freed = 0;  // victims freed from inside events
  std::size_t Rebuilt = 0;  // forms made again
  // With SetRecordTrace: each step's line, each firing and what a handler
  // did, in order, up to the close (which a longer run of the seed does
  // not share).
  std::vector<std::string> Trace;
};

class TDriver {
 public:
  TDriver(std::uint32_t Seed, int Steps, TVirtualClock& Clock);
  // Instead of seeded steps, one fixed round that brings every kind of
  // object the library makes into being; the handlers do nothing.
  void SetTour(bool Value) { FTour = Value; }
  // Key steps press every letter, digit and function key and a third of the
  // drags are drag-and-drop (the default), or the steps are drawn as the
  // seeds of the found faults were recorded: the sixteen keys, plain drags.
  void SetAllKeys(bool Value) { FAllKeys = Value; }
  // Toolbar steps also change a toolbar's own settings (caption, handle,
  // sizing, grip, images, side, styler, menu, place on its page) (the
  // default); off, the steps are drawn as the found faults' seeds were.
  void SetToolBarSettings(bool Value) { FToolBarSettings = Value; }
  // The quick-access toolbar's overflow window (filled, opened, its buttons
  // clicked and dropped down, its size changed) and pages moved between
  // pagers are among the steps, and a handler may parent a page to another
  // pager (the default); off, the steps are drawn as the found faults'
  // seeds before them were.
  void SetQuickAccessAndPages(bool Value) { FQuickAccessAndPages = Value; }
  // The roads the focus and a held button take are among the steps: a
  // focused control (or a parent of it) disabled, hidden or re-parented, a
  // toolbar loaded to a floating place, the option popup over a hidden
  // focused control, the floating ribbon losing the activation, a held
  // repeat button, a customizer's layout applied (the default); off, the
  // steps are drawn as the found faults' seeds before them were.
  void SetFocusRoads(bool Value) { FFocusRoads = Value; }
  // Steps that raise events in the middle of the library's own scaling and
  // compact mode are among the steps: a minimised ribbon's form moved to
  // another monitor (the ribbon's OnExpand and OnCollaps), a form moved with
  // a compacted toolbar's window open, a page toolbar made compact or
  // expanded by the application (the default); off, the steps are drawn as
  // the found faults' seeds before them were.
  void SetScaleSteps(bool Value) { FScaleSteps = Value; }
  // Keeps the run's trace in the result.
  void SetRecordTrace(bool Value) { FRecordTrace = Value; }
  ~TDriver();
  TDriver(const TDriver&) = delete;
  TDriver& operator=(const TDriver&) = delete;

  // Builds the forms, runs the steps, closes what is open and frees the forms.
  TResult Run();

  // --- for the rows ---
  // Puts the driver's handler in Slot (when it is empty) for row Row.
  template <class R, class... A>
  void Put(std::function<R(A...)>& Slot, std::size_t Row);
  // The handler: the event of row Row fired with Sender.
  void Fired(std::size_t Row, TObject* Sender);
  // Var parameters the handler may change as the seed says (a close
  // refused, a key swallowed, a page change refused).
  void Mutate(bool& Value);
  void Mutate(Word& Key);
  void Mutate(Integer& Value);
  void Mutate(TCloseAction& Action);
  template <class T>
  void Mutate(T&&) {}

  // The one driver running (the death report reads it).
  static TDriver* Current();
  std::string Where() const;

 private:
  friend struct TWorldBuilder;
  using TStepAction = std::function<void()>;

  // --- the world (EventWorld.cpp) ---
  void BuildRibbonForm();
  void BuildMdiFrame();
  void BuildSecondRibbon();
  void AddMdiChild(TCustomForm* Frame);
  void FillToolBar(toolbar::TAdvCustomToolBar* Tb, TComponent* Owner, TCustomImageList* List);
  void FillPage(ribbon::TAdvPage* Page, TComponent* Owner, TCustomImageList* List, int Index);
  String NewName(const char16_t* Prefix);
  // A component of the application, named and remembered as made by it.
  template <class T>
  T* Make(TComponent* Owner, const char16_t* Prefix) {
    T* t = new T(Owner);
    t->SetName(NewName(Prefix));
    Made(t);
    return t;
  }
  TImageList* NewImageList(TComponent* Owner);
  TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const String& Caption, Byte Group = 0);
  TAdvPopupMenu* NewPopup(TComponent* Owner);
  TAdvGlowButton* NewGlow(TComponent* Owner, const String& Caption, const String& Tip);
  void Rebuild();
  // Every object of the world the driver can reach, each once.
  std::vector<TObject*> Objects();
  void WireAll();
  // Made by the application (the driver), not by the library.
  void Made(TComponent* C);
  bool IsMade(TComponent* C) const;
  bool MayFree(TComponent* Victim) const;

  // --- steps (EventSteps.cpp) ---
  void Tick();
  void Generate();
  void QueueTour();
  void Finish();
  void Act(TObject* Sender, int Kind, std::size_t Row);
  // The steps of one kind of operation.
  void MouseStep();
  void KeyStep();
  Word PickKey();
  void FormStep();
  void LookStep();
  void RibbonStep();
  void ToolBarStep();
  void ToolBarSettingStep(toolbar::TAdvCustomToolBar* Tb);
  void QuickAccessStep();
  void RoadStep();
  void ScaleStep();
  // Where Form goes on the next monitor of the screen's list (from the last
  // back to the first, the primary), and that monitor's pixels per inch.
  struct TNextMonitor {
    Integer Left, Down, PPI;
  };
  TNextMonitor NextMonitor(TCustomForm* Form) const;
  // The next firing of Event (of whichever row) from Sender acts as Kind says.
  void ArmForEvent(const char* Event, TObject* Sender, int Kind);
  // A kind that frees something near the sender.
  int FreeingKind();
  void MovePageStep();
  // Parents Page to Pager, or onto a page of it, as an application does.
  void ParentPage(ribbon::TAdvPage* Page, TZadEdevAziPager* Pager, bool OntoAPage, int How);
  // Kinds of what a handler does (the last one, a page parented elsewhere,
  // only with the quick-access and page steps).
  int Kinds() const { return FQuickAccessAndPages ? 17 : 16; }
  // The next firing of Class::Event from Sender acts as Kind says.
  void ArmFor(const char* Class, const char* Event, TObject* Sender, int Kind);
  void StructureStep();
  void StoreStep();
  void Click(TControl* C, TPoint Client, TMouseButton Button, bool Double);
  void Drag(TPoint From, TPoint To, int Moves);
  void KeyTips();
  void Queue(TStepAction A) { Actions.push_back(std::move(A)); }
  std::string DescribeStep(const std::string& What);
  void Note(const std::string& Line);

  // --- picking ---
  int Pick(int N) { return N <= 0 ? 0 : int(StepRng() % std::uint32_t(N)); }
  bool Chance(int OneIn) { return Pick(OneIn) == 0; }
  int EventPick(int N) { return N <= 0 ? 0 : int(EventRng() % std::uint32_t(N)); }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (TObject* o : Objects())
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  template <class T>
  T* Any() {
    std::vector<T*> all = All<T>();
    return all.empty() ? nullptr : all[std::size_t(Pick(int(all.size())))];
  }
  template <class T>
  T* AnyMade() {
    std::vector<T*> all;
    for (T* t : All<T>())
      if (IsMade(t)) all.push_back(t);
    return all.empty() ? nullptr : all[std::size_t(Pick(int(all.size())))];
  }

 public:
  // Fault raised by anything but the sanitizers: an error the user would
  // see, a held slot left empty.
  void Fault(const std::string& What);

 private:
  bool FTour = false;
  bool FAllKeys = true;
  bool FToolBarSettings = true;
  bool FQuickAccessAndPages = true;
  bool FFocusRoads = true;
  bool FScaleSteps = true;
  std::uint32_t FSeed;
  int FSteps;
  TVirtualClock& Clock;
  std::mt19937 StepRng;
  std::mt19937 EventRng;
  TResult FResult;
  // Firings of each row in this run: which events may be armed. The rows'
  // own counts add up every run of the process, and a seed run after
  // others would arm what it never fired itself.
  std::vector<std::size_t> FiredHere;
  // RYX_EVENT_TRACE set: every firing is printed with its step, so that
  // two runs of one seed can be compared line by line.
  bool Trace = false;
  bool FRecordTrace = false;

  std::vector<std::unique_ptr<TComponent>> Roots;  // forms and other top-level components
  std::vector<std::unique_ptr<TDestroyWatch>> RootWatches;
  class TMadeRegistry;
  std::unique_ptr<TMadeRegistry> FMade;
  std::unique_ptr<TComponent> Images;  // owner of the shared image lists

  // The run.
  std::deque<TStepAction> Actions;
  int Step = 0;
  int Depth = 0;        // actions under way (above 0: inside a loop an action started)
  int FinishTries = 0;
  std::chrono::steady_clock::time_point FinishStarted;
  bool Finishing = false;
  bool Finished = false;
  bool InAdvance = false;
  bool Armed = false;   // handlers may act (not while the driver builds or closes)
  bool InHandler = false;
  std::size_t ArmedRow = SIZE_MAX;  // the row whose next firing acts in this step
  const char* ArmedEvent = nullptr;  // set: any row of this event acts instead
  TObject* ArmedSender = nullptr;
  // The page a step moves between pagers, and where: what a handler of
  // the move may parent elsewhere.
  TRef<ribbon::TAdvPage> FMovingPage;
  TRef<TZadEdevAziPager> FMovingTo;   // set: only a firing from this sender acts (compared, never read)
  int ArmedKind = -1;
  int ArmedAge = 0;
  int BackgroundOneIn = 400;
  std::string StepText;
  std::deque<std::string> History;
  int Counter = 0;      // names of things made
  std::string TempDir;
};

// --- adapters: the driver's handler in a slot of any event type ---
inline TObject* FirstObject() { return nullptr; }
template <class T, class... R>
TObject* FirstObject(T&& First, R&&...) {
  if constexpr (std::is_convertible_v<std::decay_t<T>, TObject*>)
    return First;
  else
    return nullptr;
}

template <class R, class... A>
struct THandlerOf {
  TDriver* Driver;
  std::size_t Row;
  R operator()(A... Args) const {
    TObject* sender = FirstObject(Args...);
    (Driver->Mutate(Args), ...);
    Driver->Fired(Row, sender);
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

template <class R, class... A>
void TDriver::Put(std::function<R(A...)>& Slot, std::size_t Row) {
  if (Slot.template target<THandlerOf<R, A...>>() != nullptr) return;
  if (Slot) {
    ++Rows()[Row].Filled;  // the library's own handler: left alone
    return;
  }
  Slot = THandlerOf<R, A...>{this, Row};
  ++Rows()[Row].Wired;
}

}  // namespace eventdriver
