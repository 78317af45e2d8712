// The driver's run: the handler that acts inside events, and the seeded
// steps a user takes.
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "controls/AdvGlowButton.h"
#include "controls/AdvOfficeStatusBar.h"
#include "controls/AdvSmoothProgressBar.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus/LookFlags.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "platform/vcl/Monitors.h"  // after the window header, which it names
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/events/EventDriver.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/AdvToolBarPopup.h"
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

// The one driver that DeathReport and Current() read; the constructor sets it, and the destructor
// clears it only while it still points at that driver.
TDriver* CurrentDriver = nullptr;

// Printed by the sanitizers' death report: which seed and step, and how to
// run them again.
void DeathReport() {
  // The sanitizer callback stays registered after the driver is gone, so a death then prints
  // nothing.
  if (CurrentDriver == nullptr) return;
  const std::string where = CurrentDriver->Where();
  std::fputs(where.c_str(), stderr);
  // Flushed at once because the process ends right after the callback returns.
  std::fflush(stderr);
}

// On its way out: destroying, or running its last events (a form's
// OnDestroy) before it is marked so.
bool Destroying(TComponent* C) {
  const auto leaving = [](const TComponent* c) { return c->ComponentState().Contains(csDestroying) || IsLeaving(c); };
  // Walks the owner chain, so a component counts as leaving when any owner above it is, e.g. a
  // button whose form is being freed.
  for (TComponent* c = C; c != nullptr; c = c->Owner())
    if (leaving(c)) return true;
  // Controls also check the parent chain: a control owned by one form but parented inside another
  // form that is going away is freed with it.
  if (auto* control = dynamic_cast<TControl*>(C))
    for (TWinControl* p = control->Parent(); p != nullptr; p = p->Parent())
      if (leaving(p)) return true;
  return false;
}

// Returns From itself when it is a T, else the nearest T among its parents; a non-control gets
// only the first check, and nullptr means no match, e.g. Up<TAdvDockPanel> of a button on a
// toolbar on a dock panel finds the panel.
template <class T>
T* Up(TObject* From) {
  if (auto* t = dynamic_cast<T*>(From)) return t;
  if (auto* c = dynamic_cast<TControl*>(From))
    for (TWinControl* p = c->Parent(); p != nullptr; p = p->Parent())
      if (auto* t = dynamic_cast<T*>(p)) return t;
  return nullptr;
}

std::string Utf8(const String& S) { return StringToUtf8(S); }

// Prefers the component's Name, then its class name, then "?" when both are empty; non-components
// give their class name and null gives "nothing".
std::string NameOf(TObject* O) {
  if (auto* c = dynamic_cast<TComponent*>(O)) {
    std::string n = Utf8(c->Name());
    if (n.empty()) n = O->ClassName().empty() ? "?" : Utf8(O->ClassName());
    return n;
  }
  return O != nullptr ? Utf8(O->ClassName()) : "nothing";
}

}  // namespace

std::string ExePath() {
  char path[4096];
  // readlink does not write a terminator, so one byte is held back and the returned length n
  // bounds the string.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // Falls back to a fixed name when readlink fails (-1) or returns nothing.
  return n > 0 ? std::string(path, std::size_t(n)) : std::string("events_tests");
}

TDriver* TDriver::Current() { return CurrentDriver; }

// Both generators start from states derived from the one seed, so a seed fixes the steps and the
// in-event picks alike; the multiply wraps in 32-bit unsigned arithmetic.
TDriver::TDriver(std::uint32_t Seed, int Steps, TVirtualClock& AClock)
    : FSeed(Seed), FSteps(Steps), Clock(AClock), StepRng(Seed), EventRng(Seed * 2654435761u + 1) {
  CurrentDriver = this;
  // Registered before anything can fail, so a sanitizer death at any later point can print the
  // rerun line.
  __sanitizer_set_death_callback(DeathReport);
  char dir[] = "/tmp/ryx-events-XXXXXX";
  // mkdtemp rewrites the X's in dir itself; on failure TempDir stays empty and the destructor
  // removes nothing.
  if (const char* made = mkdtemp(dir)) TempDir = made;
  // How often a firing that was not picked for the step acts anyway.
  BackgroundOneIn = 150 + Pick(600);
  // One counter per row, indexed like Rows(), as Fired uses it.
  FiredHere.assign(Rows().size(), 0);
  // Any value, even an empty one, turns tracing on.
  Trace = std::getenv("RYX_EVENT_TRACE") != nullptr;
}

TDriver::~TDriver() {
  // Only cleared when still current, so a newer driver's registration is not undone.
  if (CurrentDriver == this) CurrentDriver = nullptr;
  std::error_code ec;
  // The error_code overload reports failure in ec instead of throwing from a destructor.
  if (!TempDir.empty()) std::filesystem::remove_all(TempDir, ec);
}

std::string TDriver::Where() const {
  // Step is the last step reached, so RYX_EVENT_STEPS replays up to it, e.g. seed 7 at step 12
  // gives RYX_EVENT_SEED=7 RYX_EVENT_STEPS=12.
  std::string s = "\nevent driver: seed " + std::to_string(FSeed) + ", step " + std::to_string(Step) + " (" + StepText +
                  ")\n  again: RYX_EVENT_SEED=" + std::to_string(FSeed) + " RYX_EVENT_STEPS=" + std::to_string(Step) + " " +
                  ExePath() + " --gtest_filter=EventDriver.FromTheEnvironment\n  the steps before:\n";
  for (const std::string& h : History) s += "    " + h + "\n";
  return s;
}

// Each step and each thing a handler does is printed as it happens: a
// sanitizer that ends the process may not run the death report, and the
// last lines name the seed and step.
void TDriver::Note(const std::string& Line) {
  History.push_back(Line);
  while (History.size() > 40) History.pop_front();
  // Lines written while Finishing stay out of the recorded result.
  if (FRecordTrace && !Finishing) FResult.Trace.push_back(Line);
  std::fprintf(stderr, "event driver: seed %u %s\n", unsigned(FSeed), Line.c_str());
}

void TDriver::Fault(const std::string& What) {
  // Only the first fault is kept, with the step and history as they were when it happened.
  if (FResult.Fault.empty()) FResult.Fault = What + Where();
}

// --- the world's objects ---

std::vector<TObject*> TDriver::Objects() {
  std::vector<TObject*> out;
  std::set<TObject*> seen;
  std::function<void(TComponent*)> visit = [&](TComponent* c) {
    // The seen set stops a component reached both as owned and as a child control from being
    // listed twice; anything marked csDestroying is skipped along with everything reached only
    // through it.
    if (c == nullptr || !seen.insert(c).second || c->ComponentState().Contains(csDestroying)) return;
    out.push_back(c);
    for (Integer i = 0; i < c->ComponentCount(); ++i) visit(c->Components(i));
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (Integer i = 0; i < w->ControlCount(); ++i) visit(w->Controls(i));
    if (auto* m = dynamic_cast<TMenu*>(c)) visit(m->Items());
    if (auto* mi = dynamic_cast<TMenuItem*>(c))
      for (Integer i = 0; i < mi->Count(); ++i) visit(mi->Items(i));
  };
  for (std::size_t i = 0; i < Roots.size(); ++i)
    if (!RootWatches[i]->Gone()) visit(Roots[i].get());
  if (Images) visit(Images.get());
  // Screen's forms bring in forms no root reaches, such as floating and pop-up windows.
  if (Screen != nullptr)
    for (Integer i = 0; i < Screen->FormCount(); ++i) visit(Screen->Forms(i));
  return out;
}

void TDriver::WireAll() {
  std::vector<TRow>& rows = Rows();
  // Objects is collected first, then every row's Visit sees every object with its row index, the
  // index Fired later gets back.
  for (TObject* o : Objects())
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r].Visit(o, r, *this);
}

// --- the handler ---

void TDriver::Mutate(bool& Value) {
  // Each overload changes the value only while armed and outside a handler: one in 12 flips a
  // bool, one in 16 clears a key, one in 24 sets an integer to 0 or 2000, one in 3 sets a close
  // action to caFree or caNone.
  if (Armed && !InHandler && EventPick(12) == 0) Value = !Value;
}
void TDriver::Mutate(Word& Key) {
  if (Armed && !InHandler && EventPick(16) == 0) Key = 0;
}
void TDriver::Mutate(Integer& Value) {
  if (Armed && !InHandler && EventPick(24) == 0) Value = EventPick(2) == 0 ? 0 : 2000;
}
void TDriver::Mutate(TCloseAction& Action) {
  if (Armed && !InHandler && EventPick(3) == 0) Action = EventPick(2) == 0 ? caFree : caNone;
}

void TDriver::Fired(std::size_t Row, TObject* Sender) {
  // Counted on every firing, armed or not.
  ++Rows()[Row].Fired;
  ++FiredHere[Row];
  if (Trace || (FRecordTrace && !Finishing)) {
    const std::string line = "trace " + std::to_string(Step) + ": " + Rows()[Row].Class + "::" + Rows()[Row].Event +
                             " of " + NameOf(Sender) + (Armed && !InHandler ? "" : " (not armed)");
    if (Trace) std::fprintf(stderr, "event driver: seed %u %s\n", unsigned(FSeed), line.c_str());
    if (FRecordTrace && !Finishing) FResult.Trace.push_back(line);
  }
  // InHandler stops firings caused by Act itself from acting again.
  if (!Armed || InHandler) return;
  int kind = -1;
  // With ArmedEvent set, any row carrying that event name matches whatever its class; otherwise
  // only ArmedRow does.
  const bool armed = ArmedEvent != nullptr ? std::string(Rows()[Row].Event) == ArmedEvent : Row == ArmedRow;
  // ArmedSender, when set, narrows the match to one sender.
  if (armed && ArmedKind >= 0 && (ArmedSender == nullptr || ArmedSender == Sender)) {
    kind = ArmedKind;
    ArmedKind = -1;  // once a step
  } else if (EventPick(BackgroundOneIn) == 0) {
    kind = EventPick(Kinds());
  }
  if (kind < 0) return;
  // The flag is raised around Act so its own frees, closes and moves do not trigger more acts.
  InHandler = true;
  Act(Sender, kind, Row);
  InHandler = false;
}

// What an application may free: what it made, a form, or what the library
// made that no component of the application owns (a pop-up's panel); not
// the parts a component of the application made for itself (a pager's
// caption buttons), nor the layer's own windows (an MDI frame's client
// area, the hint window).
bool TDriver::MayFree(TComponent* Victim) const {
  // The layer's MDI client area and hint window are never freed, whoever made them.
  if (dynamic_cast<TMDIClient*>(Victim) != nullptr || dynamic_cast<THintWindow*>(Victim) != nullptr) return false;
  if (IsMade(Victim)) return true;
  TComponent* owner = Victim->Owner();
  // A part is any control other than a page or a form.
  const bool part = dynamic_cast<TControl*>(Victim) != nullptr && dynamic_cast<TAdvPage*>(Victim) == nullptr &&
                    dynamic_cast<TCustomForm*>(Victim) == nullptr;
  const bool maker = dynamic_cast<TZadEdevAziPager*>(owner) != nullptr ||
                     dynamic_cast<TAdvCustomQuickAccessToolBar*>(owner) != nullptr ||
                     dynamic_cast<TAdvCustomToolBar*>(owner) != nullptr;
  // Refusal needs all three: e.g. a caption button owned by a pager the application made gives
  // false, while a page owned by that pager is not a part and gives true.
  return !(part && maker && IsMade(owner));
}

// What an application does from inside an event, as Kind says.
void TDriver::Act(TObject* Sender, int Kind, std::size_t Row) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  TComponent* victim = nullptr;
  std::string what;
  // The pager comes from the sender's parents, else from an enclosing page; only kinds 4 and 5
  // fall back to any pager at all.
  TZadEdevAziPager* pager = Up<TZadEdevAziPager>(Sender);
  if (pager == nullptr) {
    if (auto* page = Up<TAdvPage>(Sender)) pager = page->ZadEdevAziPager();
  }
  if (pager == nullptr && Kind >= 4 && Kind <= 5) pager = Any<TZadEdevAziPager>();
  switch (Kind) {
    case 0:
      victim = component;
      what = "the sender";
      break;
    case 1:
      // Non-controls have no parent, so victim stays null and the act ends below.
      if (auto* c = dynamic_cast<TControl*>(Sender)) victim = c->Parent();
      what = "its parent";
      break;
    case 2:
      victim = Up<TAdvCustomToolBar>(Sender);
      what = "its toolbar";
      break;
    case 3:
      victim = Up<TAdvPage>(Sender);
      // A sender outside any page picks the pager's active page.
      if (victim == nullptr && pager != nullptr) victim = pager->ActivePage();
      what = "its page";
      break;
    case 4:
      victim = pager;
      what = "its pager";
      break;
    case 5:
      // Another page of the pager.
      if (pager != nullptr && pager->AdvPageCount() > 0) {
        TAdvPage* mine = Up<TAdvPage>(Sender);
        TAdvPage* other = pager->AdvPages(EventPick(pager->AdvPageCount()));
        // Picking the sender's own page leaves victim null, so nothing is freed this time.
        if (other != mine) victim = other;
      }
      what = "another page";
      break;
    case 6:
      victim = Up<TAdvDockPanel>(Sender);
      if (victim == nullptr)
        if (auto* tb = Up<TAdvCustomToolBar>(Sender)) victim = tb->AdvDockPanel();
      what = "its dock panel";
      break;
    case 7:
      if (auto* item = dynamic_cast<TMenuItem*>(Sender)) victim = item->GetParentMenu();
      if (auto* b = dynamic_cast<TAdvCustomGlowButton*>(Sender)) victim = b->DropDownMenu();
      // Later casts override earlier ones, so a button's drop-down menu wins over a toolbar's
      // menu.
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(Sender)) victim = b->DropDownMenu();
      if (victim == nullptr)
        if (auto* tb = Up<TAdvCustomToolBar>(Sender)) victim = tb->Menu();
      what = "its menu";
      break;
    case 8: {
      std::vector<TCustomImageList*> lists = All<TCustomImageList>();
      if (!lists.empty()) victim = lists[std::size_t(EventPick(int(lists.size())))];
      what = "an image list";
      break;
    }
    case 9:
    case 10: {
      TCustomForm* f = nullptr;
      // The nearest form through the parent chain first, then through owners.
      if (auto* c = dynamic_cast<TControl*>(Sender)) f = GetParentForm(c, false);
      for (TComponent* o = component; f == nullptr && o != nullptr; o = o->Owner()) f = dynamic_cast<TCustomForm*>(o);
      // A floating or pop-up window's toolbar belongs to the application's form.
      if (f != nullptr && !IsMade(f) && f->Owner() != nullptr) {
        for (TComponent* o = f->Owner(); o != nullptr; o = o->Owner())
          if (auto* g = dynamic_cast<TCustomForm*>(o)) {
            f = g;
            break;
          }
      }
      victim = f;
      what = Kind == 9 ? "its form" : "its form, closed";
      // Kind 10 closes instead of freeing; a form already leaving falls through and the check
      // below drops it.
      if (Kind == 10 && f != nullptr && !Destroying(f)) {
        Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " +
                          NameOf(Sender) + ": closes " + NameOf(f));
        f->Close();
        return;
      }
      break;
    }
    case 11: {
      // A page leaves its pager (kept, as an application keeps it).
      if (pager != nullptr && pager->AdvPageCount() > 0) {
        TAdvPage* p = pager->AdvPages(EventPick(pager->AdvPageCount()));
        Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " +
                          NameOf(Sender) + ": removes page " + NameOf(p));
        // The page is only taken out of the pager, not freed, and Freed is not counted.
        pager->RemoveAdvPage(p);
      }
      return;
    }
    case 12: {
      // A page put in before the others.
      if (pager != nullptr && !Destroying(pager)) {
        TCustomForm* f = GetParentForm(pager, false);
        // Owned by the pager's form when there is one, otherwise by the pager.
        auto* page = Make<TAdvPage>(f != nullptr ? static_cast<TComponent*>(f) : pager, u"Page");
        page->SetCaption(page->Name());
        Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " +
                          NameOf(Sender) + ": puts in page " + NameOf(page));
        pager->AddAdvPage(page);
        // Added last, then moved from the last index to index 0.
        pager->MoveAdvPage(pager->AdvPageCount() - 1, 0);
      }
      return;
    }
    case 13: {
      // Another control of its toolbar goes (or a control is put in).
      TAdvCustomToolBar* tb = Up<TAdvCustomToolBar>(Sender);
      // An empty toolbar gets neither an insert nor a removal.
      if (tb == nullptr || Destroying(tb) || tb->ToolBarControlCount() == 0) return;
      if (EventPick(3) == 0) {
        auto* b = Make<TZadEdevAziButton>(tb->Owner(), u"Button");
        b->SetCaption(u"New");
        Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " +
                          NameOf(Sender) + ": puts in " + NameOf(b));
        tb->InsertToolBarControl(0, b);
        return;
      }
      victim = tb->GetToolBarControls(EventPick(tb->ToolBarControlCount()));
      what = "a control of its toolbar";
      break;
    }
    case 14: {
      // A menu item of its menu goes (or one is put in).
      TMenuItem* parent = nullptr;
      if (auto* item = dynamic_cast<TMenuItem*>(Sender)) parent = item->Parent();
      if (parent == nullptr) {
        std::vector<TMenuItem*> items = All<TMenuItem>();
        if (!items.empty()) parent = items[std::size_t(EventPick(int(items.size())))]->Parent();
      }
      if (parent == nullptr || Destroying(parent)) return;
      // An empty menu always gets an insert, since there is no item to pick.
      if (EventPick(3) == 0 || parent->Count() == 0) {
        TMenuItem* item = NewItem(parent->Owner(), parent, u"&Added");
        parent->Remove(item);
        // Removing and inserting again places the item at index 0.
        parent->Insert(0, item);
        Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " +
                          NameOf(Sender) + ": puts in menu item " + NameOf(item));
        return;
      }
      victim = parent->Items(EventPick(parent->Count()));
      what = "a menu item beside it";
      break;
    }
    case 16: {
      // Its page (or the active one) parented to another pager, or onto a
      // page of it.
      // The page a step is moving between pagers comes first (it may be
      // out of its old pager's list already), sent to neither of them.
      TAdvPage* page = FMovingPage.Get();
      // The moving page is used even when it belongs to no pager, as the later check allows.
      const bool moving = page != nullptr && !Destroying(page);
      if (!moving) page = Up<TAdvPage>(Sender);
      if (page == nullptr && pager != nullptr) page = pager->ActivePage();
      if (page == nullptr || Destroying(page) || (!moving && page->ZadEdevAziPager() == nullptr)) return;
      std::vector<TZadEdevAziPager*> others;
      for (TZadEdevAziPager* x : All<TZadEdevAziPager>())
        if (x != page->ZadEdevAziPager() && x != page->Parent() && !Destroying(x)) others.push_back(x);
      // The move's target is left out only while another candidate remains.
      if (moving && others.size() > 1)
        others.erase(std::remove(others.begin(), others.end(), FMovingTo.Get()), others.end());
      if (others.empty()) return;
      TZadEdevAziPager* to = others[std::size_t(EventPick(int(others.size())))];
      const bool onto = EventPick(2) == 0;
      Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " + NameOf(Sender) +
           ": parents page " + NameOf(page) + (onto ? " onto a page of " : " to ") + NameOf(to));
      ParentPage(page, to, onto, 0);
      return;
    }
    case 15:
    // Kind 15 and any kind above 16 land here.
    default:
      // Its floating window, or an MDI child.
      if (auto* tb = Up<TAdvCustomToolBar>(Sender); tb != nullptr && tb->FloatingWindow() != nullptr)
        victim = tb->FloatingWindow();
      else {
        std::vector<TCustomForm*> children;
        for (TCustomForm* f : All<TCustomForm>())
          if (f->FormStyle() == fsMDIChild) children.push_back(f);
        if (!children.empty()) victim = children[std::size_t(EventPick(int(children.size())))];
      }
      what = "its floating window or an MDI child";
      break;
  }
  // Every freeing kind ends here, where a null victim or one already leaving is dropped.
  if (victim == nullptr || Destroying(victim)) return;
  // MayFree refuses parts the library built for a component the application made.
  if (!MayFree(victim)) return;
  Note("  inside " + std::string(Rows()[Row].Class) + "::" + Rows()[Row].Event + " of " + NameOf(Sender) +
                    ": frees " + what + " (" + NameOf(victim) + ")");
  ++FResult.Freed;
  // Freed directly inside the running event, which the counter above records.
  delete victim;
}

}  // namespace eventdriver
