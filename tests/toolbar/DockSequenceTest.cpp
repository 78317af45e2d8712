// Seeded sequences of what users do with docked toolbars, run over the real
// form, dock panels, toolbars and floating windows: dock at a place, float
// at a point, move within and across rows, hide and show, add and remove
// buttons, make a toolbar full size, resize the form, save and load at run
// time, and restart. After every step every panel keeps its row invariants,
// every toolbar can be seen and reached and measures itself to what it has;
// a run-time load of the layout just saved changes nothing, and a restart
// brings every toolbar back to its place and saves again to the same bytes.
// Moving the form to a monitor of other pixels per inch and locking a panel
// are steps the driver can leave out. The full driver adds what users do
// with floating and hidden toolbars (buttons gained, lost and switched off,
// closing and docking back, full size while hidden) and monitors changing
// their resolution under the form, and after every step saves, loads what
// it saved into a fresh form and saves that again: the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "tests/support/TestUtil.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace dock_sequence {

using monitors_internal::SetVirtualMonitors;
using monitors_internal::TVirtualMonitor;

std::string Utf8(const String& S) { return test_support::U8(S); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }

// What a restart rebuilds: each toolbar in the panel it was designed in,
// with the buttons it has now (by name, so that their stored switches find
// them again).
struct TBarDesign {
  String Name;
  Integer Panel = 0;
  std::vector<String> Buttons;
  bool FullSize = false;
};

const TDockAlign PanelSides[] = {daTop, daBottom, daLeft};
const char16_t* const PanelNames[] = {u"Top", u"Bottom", u"Left"};

// A form 500 pixels wide with a top, a bottom and a left panel, all keeping
// their layout in one INI file, and toolbars of 30 pixel buttons that get
// shorter when they share a row.
class TDockWorld {
 public:
  TDockWorld(const std::vector<TBarDesign>& Design, const std::vector<bool>& Locked, const TRect& FormBounds,
             const std::string& File) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    // Made as designed, at 96 pixels per inch; then it goes where it was.
    Form->SetBounds(0, FormBounds.Top, FormBounds.Width(), FormBounds.Height());
    for (std::size_t i = 0; i < std::size(PanelSides); ++i) {
      auto* p = new TAdvDockPanel(Form.get());
      p->SetName(PanelNames[i]);
      p->SetParent(Form.get());
      p->SetAlign(PanelSides[i]);
      if (i < Locked.size()) p->SetLockHeight(Locked[i]);
      Panels.push_back(p);
    }
    for (const TBarDesign& d : Design) {
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(d.Name);
      tb->SetParent(Panels[std::size_t(d.Panel)]);
      for (const String& b : d.Buttons) AddButton(tb, b);
      tb->SetFullSize(d.FullSize);
      Bars.push_back(tb);
      Designs.push_back(d);
    }
    UseFile(File);
    Form->Show();
    // As a program restores its window: on its monitor (which may scale
    // it), then at the size it had there.
    Form->SetBounds(FormBounds.Left, FormBounds.Top, FormBounds.Width(), FormBounds.Height());
    if (Form->BoundsRect() != FormBounds)
      Form->SetBounds(FormBounds.Left, FormBounds.Top, FormBounds.Width(), FormBounds.Height());
    // As the form finishes loading: rows from the designed places, then
    // the stored layout.
    for (TAdvDockPanel* p : Panels) p->Loaded();
    PumpPending();
  }
  ~TDockWorld() {
    for (TAdvDockPanel* p : Panels) p->Persistence()->SetEnabled(false);
    for (TZadEdevAzi* tb : Bars) tb->Persistence()->SetEnabled(false);
    Form.reset();
    PumpPending();
  }
  void AddButton(TZadEdevAzi* Bar, const String& Name) {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetName(Name);
    b->SetAutoSize(false);
    // Sized as the controls around it are: designed at 96 pixels per inch
    // and scaled to the resolution of the form it stands on (a floating
    // one's window), as a form made there scales its own, so that a form
    // made from the design agrees with this one to the pixel.
    const TCustomForm* f = GetParentForm(Bar, true);
    const Integer ppi = (f != nullptr ? f : Form.get())->PixelsPerInch();
    b->SetBounds(10000, 10000, 30, 22);
    if (ppi != 96) b->ChangeScale(ppi, 96, true);
    b->SetZadEdevAzi(Bar);
  }
  // Every panel and toolbar keeps its layout in File from now on.
  void UseFile(const std::string& File) {
    for (TAdvDockPanel* p : Panels) {
      TPersistence* s = p->Persistence();
      s->SetLocation(plIniFile);
      s->SetKey(U16(File));
      s->SetSection(p->Name());
      s->SetEnabled(true);
    }
    for (TZadEdevAzi* tb : Bars) {
      TPersistence* s = tb->Persistence();
      s->SetLocation(plIniFile);
      s->SetKey(U16(File));
      s->SetSection(u"Bars");
      s->SetEnabled(true);
    }
  }
  // What an application does as it closes: every toolbar keeps its own
  // settings, every panel its rows; all of it written to the file at once
  // (one write, not one per toolbar and panel: the sequences save often).
  void Save(const std::string& File) {
    std::remove(File.c_str());
    UseFile(File);
    TWriteOnce ini(U16(File));
    for (TZadEdevAzi* tb : Bars) tb->SavePosition(&ini);
    for (TAdvDockPanel* p : Panels) p->SaveToolBarsPosition(&ini, p->Persistence()->Section());
    ini.Write();
  }
  // A store that the savers fill and that is written once, when asked.
  struct TWriteOnce : TMemIniFile {
    using TMemIniFile::TMemIniFile;
    void UpdateFile() override {}
    void Write() { TMemIniFile::UpdateFile(); }
  };
  void Load(const std::string& File) {
    UseFile(File);
    for (TAdvDockPanel* p : Panels) p->LoadToolBarsPosition();
  }
  // The design a restart rebuilds: the buttons each toolbar has now, and
  // the full size and height locks the program set (they are no part of a
  // stored layout).
  std::vector<bool> Locks() const {
    std::vector<bool> out;
    for (TAdvDockPanel* p : Panels) out.push_back(p->LockHeight());
    return out;
  }
  std::vector<TBarDesign> Design() const {
    std::vector<TBarDesign> out = Designs;
    for (std::size_t i = 0; i < Bars.size(); ++i) {
      out[i].FullSize = Bars[i]->FullSize();
      out[i].Buttons.clear();
      for (Integer k = 0; k < Bars[i]->ToolBarControlCount(); ++k)
        out[i].Buttons.push_back(Bars[i]->GetToolBarControls(k)->Name());
    }
    return out;
  }
  std::vector<TRect> Places() const {
    std::vector<TRect> out;
    for (TZadEdevAzi* tb : Bars) {
      TRect r = tb->BoundsRect();
      if (tb->GetToolBarState() == tsFloating && tb->FloatingWindow() != nullptr) {
        // Where it floats on the screen, and its size.
        const TPoint at = tb->GetPosition();
        r = TRect{at.X, at.Y, at.X + r.Width(), at.Y + r.Height()};
      }
      out.push_back(r);
    }
    return out;
  }

  // Why the form is not as a user could use it, empty when it is.
  std::string Fault() const {
    for (TAdvDockPanel* p : Panels)
      if (const String f = p->CheckLayout(); !f.empty()) return Utf8(p->Name()) + ": " + Utf8(f);
    for (TZadEdevAzi* tb : Bars) {
      const std::string n = Utf8(tb->Name()) + ": ";
      if (tb->Width() <= 0 || tb->Height() <= 0) return n + "no size";
      if (tb->Width() > 2000 || tb->Height() > 2000) return n + "grew without bound";
      auto* panel = dynamic_cast<TAdvDockPanel*>(tb->Parent());
      if (tb->GetToolBarState() == tsFloating) {
        if (tb->FloatingWindow() == nullptr || tb->Parent() != tb->FloatingWindow()) return n + "floats without a window";
        if (const std::string f = ControlOutside(tb); !f.empty()) return n + f;
        continue;
      }
      if (panel == nullptr) return n + "neither docked nor floating";
      if (tb->AdvDockPanel() != panel) return n + "a stranded child of a panel";
      if (!tb->Visible()) continue;
      if (tb->Left() < 0 || tb->Top() < 0 || tb->Left() + tb->Width() > panel->Width() ||
          tb->Top() + tb->Height() > panel->Height())
        return n + "docked past its panel's edge";
      if (const std::string f = ControlOutside(tb); !f.empty()) return n + f;
      // What it hides for lack of room is offered behind its right handle.
      if (tb->LUHidedControls()->Count() > 0 && tb->GetRightHandleRect().IsEmpty())
        return n + "hides controls and shows no right handle to offer them";
    }
    return "";
  }
  // A control the toolbar shows that stands (partly) outside it, or under
  // its right handle, where a click opens the handle's popup.
  static std::string ControlOutside(TZadEdevAzi* tb) {
    const TRect handle = tb->GetToolBarState() == tsDocked ? tb->GetRightHandleRect() : TRect{};
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      const TControl* c = tb->GetToolBarControls(i);
      if (!c->Visible() || c->Parent() != tb || tb->LUHidedControls()->IndexOf(const_cast<TControl*>(c)) >= 0)
        continue;
      if (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > tb->Width() ||
          c->Top() + c->Height() > tb->Height())
        return "control " + std::to_string(i) + " at " + Show(c->BoundsRect()) + " outside it (" +
               Show(tb->BoundsRect()) + ")";
      // Its last pixel along the toolbar, where a click would open the popup.
      const TPoint end = tb->IsHorizontal() ? TPoint{c->Left() + c->Width() - 1, c->Top()}
                                            : TPoint{c->Left(), c->Top() + c->Height() - 1};
      if (!handle.IsEmpty() && tb->PtInRightHandle(end))
        return "control " + std::to_string(i) + " at " + Show(c->BoundsRect()) + " under its right handle (" +
               Show(handle) + ")";
    }
    return "";
  }
  // Every toolbar measuring itself again moves nothing: what the rows and
  // the store gave it is what it measures.
  std::string MeasureAgain() {
    const std::vector<TRect> before = Places();
    for (TZadEdevAzi* tb : Bars)
      if (tb->Visible()) tb->ArrangeControls(true);
    const std::vector<TRect> after = Places();
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i])
        return Utf8(Bars[i]->Name()) + " measured again from " + Show(before[i]) + " to " + Show(after[i]);
    return "";
  }
  // Where everything is, to read with a fault.
  std::string Dump() const {
    std::string out = "  form " + Show(Form->BoundsRect()) + " ppi " + std::to_string(Form->PixelsPerInch()) + "\n";
    for (TAdvDockPanel* p : Panels) out += "  " + Utf8(p->Name()) + " " + Show(p->BoundsRect()) + "\n";
    for (TZadEdevAzi* tb : Bars) {
      out += "  " + Utf8(tb->Name()) + " state " + std::to_string(int(tb->GetToolBarState())) +
             (tb->Visible() ? " shown " : " hidden ") + (tb->FullSize() ? "full size " : "") + "in " +
             (tb->Parent() != nullptr ? Utf8(tb->Parent()->Name()) : "-") + " row " + std::to_string(tb->Row()) + " " +
             Show(tb->BoundsRect()) + " [";
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        const TControl* c = tb->GetToolBarControls(i);
        out += Show(c->BoundsRect()) + (c->Visible() ? " " : " hidden ");
      }
      out += "]\n";
    }
    return out;
  }
  static std::string Show(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
  }

  std::unique_ptr<TForm> Form;
  std::vector<TAdvDockPanel*> Panels;
  std::vector<TZadEdevAzi*> Bars;
  std::vector<TBarDesign> Designs;
};

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DockSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Home = std::make_unique<TTempHome>();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    SetMonitors(96, 144);
  }
  void TearDown() override {
    PumpPending();
    SetVirtualMonitors({});
    ChangeToolBarResolution(OldPPI);
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
    Home.reset();
  }
  std::string Path(const std::string& Name) const { return Home->Path() + "/" + Name; }

  // What a sequence may do beyond docking, floating, moving, hiding,
  // adding and removing buttons, resizing the form and saving.
  struct TSteps {
    bool Rescale = false;  // the form moves between monitors of 96 and 144 pixels per inch
    bool Lock = false;     // panels locked and unlocked
    bool More = false;     // the panels' stacking and packing, an update bracket
    // Floating and hidden toolbars gaining, losing and switching off
    // buttons, closed and docked back, full size while hidden, monitors
    // changing their resolution; and after every step the layout saved,
    // loaded into a fresh form and saved again gives the same text.
    bool Full = false;
    // The monitors' resolutions as the sequence starts (A, where the form
    // starts, and B): a seed replays alone as in a run of many.
    Integer PPIA = 96, PPIB = 144;
  };
  // One seeded sequence; the empty string when every step kept the form
  // sound, else the step and what broke.
  std::string Run(std::uint32_t Seed, int Steps, bool Rescale, bool Lock, bool More = false) {
    return Run(Seed, Steps, TSteps{Rescale, Lock, More, false});
  }
  std::string Run(std::uint32_t Seed, int Steps, const TSteps& Kind);
  // Monitor A (where the form starts) and B (to its right) at these
  // resolutions.
  void SetMonitors(Integer PPIA, Integer PPIB) {
    SetVirtualMonitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, PPIA, true},
                        TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, PPIB, false}});
  }

  std::unique_ptr<TTempHome> Home;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

std::string DescribeStep(int Step, const std::string& What) { return "step " + std::to_string(Step) + " (" + What + ")"; }

std::string DockSequence::Run(std::uint32_t Seed, int Steps, const TSteps& Kind) {
  const bool Rescale = Kind.Rescale, Lock = Kind.Lock, More = Kind.More, Full = Kind.Full;
  std::mt19937 rng(Seed);
  auto pick = [&](int N) { return int(rng() % std::uint32_t(N)); };
  std::vector<TBarDesign> design;
  const int barCount = 3 + pick(4);
  int buttonNames = 0;
  for (int i = 0; i < barCount; ++i) {
    TBarDesign d;
    d.Name = u"Bar" + IntToStr(i + 1);
    d.Panel = pick(3);
    for (int k = 2 + pick(6); k > 0; --k) d.Buttons.push_back(u"Button" + IntToStr(++buttonNames));
    design.push_back(d);
  }
  Integer ppiA = Kind.PPIA, ppiB = Kind.PPIB;
  SetMonitors(ppiA, ppiB);
  TRect formBounds{0, 0, 500, 500};
  auto world = std::make_unique<TDockWorld>(design, std::vector<bool>{}, formBounds, Path("layout.ini"));
  std::string history;
  for (int step = 0; step < Steps; ++step) {
    TDockWorld& w = *world;
    TZadEdevAzi* tb = w.Bars[std::size_t(pick(int(w.Bars.size())))];
    TAdvDockPanel* panel = w.Panels[std::size_t(pick(int(w.Panels.size())))];
    const bool docked = tb->GetToolBarState() == tsDocked && tb->AdvDockPanel() != nullptr;
    const bool floating = tb->GetToolBarState() == tsFloating;
    std::string what;
    switch (pick(Full ? 20 : More ? 15 : 12)) {
      case 0: {
        // Dock at a place of a panel (a refused dock leaves it as it was).
        const Integer x = pick(std::max(1, panel->Width())), y = pick(std::max(1, panel->Height() + 10));
        what = "dock " + Utf8(tb->Name()) + " in " + Utf8(panel->Name()) + " at " + std::to_string(x) + "," +
               std::to_string(y);
        tb->Dock(panel);
        if (tb->AdvDockPanel() == panel && tb->Visible()) tb->SetBounds(x, y, tb->Width(), tb->Height());
        break;
      }
      case 1: {
        const Integer x = 50 + pick(900), y = 50 + pick(700);
        what = "float " + Utf8(tb->Name()) + " at " + std::to_string(x) + "," + std::to_string(y);
        if (tb->Visible()) tb->MakeFloating(x, y, true);
        break;
      }
      case 2:
      case 3: {
        // A drag within the panel: along the row, or a few pixels across.
        const Integer dx = pick(121) - 60, dy = pick(3) == 0 ? pick(61) - 30 : pick(13) - 6;
        what = "move " + Utf8(tb->Name()) + " by " + std::to_string(dx) + "," + std::to_string(dy);
        if (docked && tb->Visible()) tb->SetBounds(tb->Left() + dx, tb->Top() + dy, tb->Width(), tb->Height());
        break;
      }
      case 4:
        what = (tb->Visible() ? "hide " : "show ") + Utf8(tb->Name());
        if (docked || (Full && floating)) tb->SetVisible(!tb->Visible());
        break;
      case 5:
        what = "add a button to " + Utf8(tb->Name());
        w.AddButton(tb, u"Button" + IntToStr(++buttonNames));
        break;
      case 6:
        what = "remove a button of " + Utf8(tb->Name());
        if (tb->ToolBarControlCount() > 1) delete tb->GetToolBarControls(tb->ToolBarControlCount() - 1);
        break;
      case 7: {
        // As wide as the user makes it at this resolution: at least as
        // wide as 250 pixels at 96 pixels per inch.
        const Integer width = MulDiv(250 + pick(650), w.Form->PixelsPerInch(), 96);
        what = "form " + std::to_string(width) + " wide";
        formBounds = TRect{formBounds.Left, formBounds.Top, formBounds.Left + width, formBounds.Bottom};
        w.Form->SetBounds(formBounds.Left, formBounds.Top, width, formBounds.Height());
        break;
      }
      case 8: {
        // Onto the other monitor: 96 and 144 pixels per inch.
        if (!Rescale) continue;
        const Integer left = formBounds.Left == 0 ? 1250 : 0;
        what = "form to " + std::string(left == 0 ? "96" : "144") + " ppi";
        formBounds = TRect{left, formBounds.Top, left + formBounds.Width(), formBounds.Bottom};
        w.Form->SetBounds(formBounds.Left, formBounds.Top, formBounds.Width(), formBounds.Height());
        // The form scales as it lands there.
        formBounds = w.Form->BoundsRect();
        break;
      }
      case 9:
        if (pick(2) == 0) {
          if (!Lock) continue;
          what = std::string(panel->LockHeight() ? "unlock " : "lock ") + Utf8(panel->Name());
          panel->SetLockHeight(!panel->LockHeight());
        } else {
          what = std::string(tb->FullSize() ? "not full size " : "full size ") + Utf8(tb->Name());
          if (docked && (tb->Visible() || Full)) tb->SetFullSize(!tb->FullSize());
        }
        break;
      case 10: {
        // Saved and loaded again at run time: nothing moves, and it saves
        // to the same bytes.
        what = "save and load";
        history += DescribeStep(step, what) + "\n";
        const std::vector<TRect> before = w.Places();
        w.Save(Path("a.ini"));
        w.Load(Path("a.ini"));
        if (const std::string f = w.Fault(); !f.empty()) return history + "after loading: " + f;
        const std::vector<TRect> after = w.Places();
        for (std::size_t i = 0; i < before.size(); ++i)
          if (before[i] != after[i])
            return history + Utf8(w.Bars[i]->Name()) + " moved from " + TDockWorld::Show(before[i]) + " to " +
                   TDockWorld::Show(after[i]);
        w.Save(Path("b.ini"));
        if (ReadAll(Path("a.ini")) != ReadAll(Path("b.ini")))
          return history + "saved again differently:\n" + ReadAll(Path("a.ini")) + "---\n" + ReadAll(Path("b.ini"));
        continue;
      }
      case 12:
        if (!More) continue;
        what = "stack " + Utf8(panel->Name());
        panel->StackToolBars();
        break;
      case 13:
        if (!More) continue;
        what = "pack " + Utf8(panel->Name());
        panel->ArrangeToolBars();
        break;
      case 14:
        // Several changes at once: the toolbar arranges after the last.
        if (!More) continue;
        what = "add two buttons at once to " + Utf8(tb->Name());
        tb->BeginUpdate();
        w.AddButton(tb, u"Button" + IntToStr(++buttonNames));
        w.AddButton(tb, u"Button" + IntToStr(++buttonNames));
        tb->EndUpdate();
        break;
      case 15:
        // The close button of its floating window.
        what = "close " + Utf8(tb->Name());
        if (floating && tb->Visible()) tb->CloseFloating();
        break;
      case 16:
        // Closed with docking back on: into the panel it came from.
        what = "close " + Utf8(tb->Name()) + " to dock it back";
        if (floating && tb->Visible()) {
          tb->SetAutoDockOnClose(true);
          tb->CloseFloating();
          tb->SetAutoDockOnClose(false);
        }
        break;
      case 17: {
        // A button switched off or on (the user's choice, stored with the
        // toolbar).
        if (tb->ToolBarControlCount() == 0) continue;
        TControl* c = tb->GetToolBarControls(pick(tb->ToolBarControlCount()));
        what = std::string(c->Visible() ? "switch off " : "switch on ") + Utf8(c->Name()) + " of " + Utf8(tb->Name());
        c->SetVisible(!c->Visible());
        break;
      }
      case 18: {
        // A monitor's resolution changes under the form (or under a
        // floating toolbar): everything on it scales.
        const Integer ppis[] = {96, 120, 144};
        const Integer ppi = ppis[pick(3)];
        const bool onA = pick(2) == 0;
        what = std::string("monitor ") + (onA ? "A" : "B") + " to " + std::to_string(ppi) + " ppi";
        (onA ? ppiA : ppiB) = ppi;
        SetMonitors(ppiA, ppiB);
        PumpPending();
        formBounds = w.Form->BoundsRect();
        break;
      }
      case 19:
        // A button added to a toolbar that floats, or is hidden.
        what = "add a button to " + Utf8(tb->Name()) + (floating ? " (floating)" : tb->Visible() ? "" : " (hidden)");
        w.AddButton(tb, u"Button" + IntToStr(++buttonNames));
        break;
      default: {
        // A restart: the form saves, is freed and made again from its
        // design, loads, and saves to the same bytes.
        what = "restart";
        history += DescribeStep(step, what) + "\n";
        w.Save(Path("a.ini"));
        const std::vector<TBarDesign> now = w.Design();
        const std::vector<bool> locks = w.Locks();
        const std::vector<TRect> before = w.Places();
        history += w.Dump();
        world.reset();
        world = std::make_unique<TDockWorld>(now, locks, formBounds, Path("a.ini"));
        if (const std::string f = world->Fault(); !f.empty())
          return history + "after the restart: " + f + "\n" + world->Dump();
        const std::vector<TRect> after = world->Places();
        for (std::size_t i = 0; i < before.size(); ++i)
          if (before[i] != after[i])
            return history + Utf8(world->Bars[i]->Name()) + " came back at " + TDockWorld::Show(after[i]) +
                   ", not at " + TDockWorld::Show(before[i]) + "\n" + world->Dump();
        world->Save(Path("b.ini"));
        if (ReadAll(Path("a.ini")) != ReadAll(Path("b.ini")))
          return history + "saved differently after the restart:\n" + ReadAll(Path("a.ini")) + "---\n" +
                 ReadAll(Path("b.ini")) + world->Dump();
        continue;
      }
    }
    history += DescribeStep(step, what) + "\n";
    if (const std::string f = w.Fault(); !f.empty()) return history + f + "\n" + w.Dump();
    if (const std::string f = w.MeasureAgain(); !f.empty()) return history + f + "\n" + w.Dump();
    if (Full) {
      // What is saved is what the user sees: loaded into a fresh form, it
      // saves to the same text.
      w.Save(Path("a.ini"));
      auto fresh = std::make_unique<TDockWorld>(w.Design(), w.Locks(), formBounds, Path("a.ini"));
      fresh->Save(Path("b.ini"));
      const std::string a = ReadAll(Path("a.ini")), b = ReadAll(Path("b.ini"));
      if (a != b) {
        const std::string freshDump = fresh->Dump();
        fresh.reset();
        return history + "loaded into a fresh form, saved differently:\n" + a + "---\n" + b + "this form:\n" +
               w.Dump() + "the fresh one:\n" + freshDump;
      }
    }
  }
  return "";
}

// Two toolbars share a side panel at 144 pixels per inch, the second shrunk
// to show one of its buttons; the form moves to a monitor of 96. The layout
// it saves there loads into a form made at 96 as it was saved: a toolbar's
// smallest length does not depend on how many buttons it hides now (the
// moved toolbar, measured while it hid, stated 45 and kept 56 pixels; the
// loaded one, measured before it hid, stated 60 and took the rest from its
// neighbour).
TEST_F(DockSequence, AShrunkToolBarOnASidePanelMovedToAnotherResolutionLoadsAsSaved) {
  const auto buttons = [](int From, int Count) {
    std::vector<String> out;
    for (int i = From; i < From + Count; ++i) out.push_back(u"Button" + IntToStr(i));
    return out;
  };
  const std::vector<TBarDesign> design{{u"Bar1", 2, buttons(1, 9), false}, {u"Bar2", 2, buttons(10, 6), false}};
  {
    // As the user left them: one row, the second toolbar pushed down to
    // 89 pixels by the first.
    std::ofstream f(Path("layout.ini"));
    f << "[Left]\nToolBarCount=2\nRowCount=1\n"
         "Name1=Bar1\nBar1.Row=0\nBar1.Left=1\nBar1.Top=3\nBar1.Width=49\nBar1.Height=327\n"
         "Name2=Bar2\nBar2.Row=0\nBar2.Left=1\nBar2.Top=332\nBar2.Width=49\nBar2.Height=89\n";
  }
  TDockWorld w(design, {}, TRect{1250, 0, 1680, 430}, Path("layout.ini"));
  ASSERT_EQ(w.Form->PixelsPerInch(), 144);
  TZadEdevAzi* shrunk = w.Bars[1];
  ASSERT_GT(shrunk->LUHidedControls()->Count(), 0) << w.Dump();
  w.Form->SetBounds(0, 0, 430, 430);
  ASSERT_EQ(w.Form->PixelsPerInch(), 96);
  ASSERT_EQ(w.Fault(), "");
  // Still shrunk: it shows fewer buttons than it has.
  ASSERT_GT(shrunk->LUHidedControls()->Count(), 0) << w.Dump();
  w.Save(Path("a.ini"));
  TDockWorld fresh(w.Design(), w.Locks(), w.Form->BoundsRect(), Path("a.ini"));
  fresh.Save(Path("b.ini"));
  EXPECT_EQ(ReadAll(Path("a.ini")), ReadAll(Path("b.ini"))) << "this form:\n"
                                                            << w.Dump() << "the fresh one:\n"
                                                            << fresh.Dump();
  for (std::size_t i = 0; i < w.Bars.size(); ++i) {
    EXPECT_EQ(w.Bars[i]->BoundsRect(), fresh.Bars[i]->BoundsRect()) << Utf8(w.Bars[i]->Name());
    EXPECT_EQ(w.Bars[i]->Constraints()->MinHeight(), fresh.Bars[i]->Constraints()->MinHeight())
        << Utf8(w.Bars[i]->Name());
  }
}

// Seeds that broke in longer runs, with the monitors' resolutions they met
// there: a full-size toolbar in a form narrower than its buttons stood them
// past its edge, out of the user's reach, and offered nothing.
TEST_F(DockSequence, FoundSeedsKeepEveryControlOnItsToolBarOrOffered) {
  struct TFound {
    std::uint32_t Seed;
    Integer PPIA, PPIB;
  };
  for (const TFound& f : {TFound{110, 96, 144}, TFound{123, 144, 96}}) {
    TSteps kind{true, f.Seed % 2 == 0, f.Seed % 3 == 0, true};
    kind.PPIA = f.PPIA;
    kind.PPIB = f.PPIB;
    const std::string fault = Run(f.Seed, 100, kind);
    EXPECT_EQ(fault, "") << "seed " << f.Seed;
  }
}

// A toolbar upright on a side panel, one of its buttons hidden, docked onto
// the top panel at 144 pixels per inch (seed 6, step 70): the last button it
// shows stands one pixel under its right handle instead of being hidden.
TEST_F(DockSequence, ASideToolBarDockedOnTopShowsNoButtonUnderItsHandle) {
  const std::string fault = Run(6, 71, TSteps{true, true, true, true});
  EXPECT_EQ(fault, "");
}

// Every seed from 1 to 40 keeps the form sound through 40 steps (full-size
// toolbars hidden, moved between panels and restored among them), in four
// kinds of run:
// - Rows: those steps alone;
// - Monitors: with the form moved between monitors of 96 and 144 pixels per
//   inch (toolbars docked, floating and hidden take the form's resolution,
//   and what fits in a shrunk toolbar is decided at the new one);
// - Locked: with panels locked and unlocked as well (a locked panel keeps the
//   rows it stored, empty ones too, whichever panel's store takes its
//   toolbars first);
// - Packed: with the panels' own stacking and packing and changes made
//   inside an update bracket among the steps.
// Each kind runs in four batches of ten seeds, each its own test, so that
// they run side by side and each stays well within a test's time on a
// loaded machine.
struct TSeedBatch {
  const char* Kind;
  bool Rescale, Lock, More;
  std::uint32_t First;
};

class DockSequenceSeeds : public DockSequence, public ::testing::WithParamInterface<TSeedBatch> {};

TEST_P(DockSequenceSeeds, EverySeedKeepsTheRowsAndTheRoundTrip) {
  const TSeedBatch& b = GetParam();
  int broken = 0;
  for (std::uint32_t seed = b.First; seed < b.First + 10; ++seed) {
    const std::string fault = Run(seed, 40, b.Rescale, b.Lock, b.More);
    if (!fault.empty() && ++broken <= 6) ADD_FAILURE() << "seed " << seed << ":\n" << fault;
  }
  EXPECT_EQ(broken, 0) << "sequences that broke";
}

std::vector<TSeedBatch> SeedBatches() {
  std::vector<TSeedBatch> batches;
  for (const TSeedBatch& kind : {TSeedBatch{"Rows", false, false, false, 0}, TSeedBatch{"Monitors", true, false, false, 0},
                                 TSeedBatch{"Locked", true, true, false, 0}, TSeedBatch{"Packed", true, true, true, 0}})
    for (std::uint32_t first = 1; first <= 31; first += 10) {
      TSeedBatch b = kind;
      b.First = first;
      batches.push_back(b);
    }
  return batches;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DockSequenceSeeds, ::testing::ValuesIn(SeedBatches()),
                         [](const ::testing::TestParamInfo<TSeedBatch>& info) {
                           return std::string(info.param.Kind) + "Seeds" + std::to_string(info.param.First) + "To" +
                                  std::to_string(info.param.First + 9);
                         });

// Seeds of 100 steps of everything a user does with floating and hidden
// toolbars too, and monitors changing their resolution; after every step
// the saved layout, loaded into a fresh form, saves to the same text. The
// suite runs seeds 1 to 6, each its own test so that they run side by side
// and each stays well within a test's time; the environment variable
// TOOLBAR_SEQUENCE_SEEDS runs that many seeds from TOOLBAR_SEQUENCE_FIRST_SEED
// (1) on in the batch named FromTheEnvironment, which runs nothing without it.
class DockSequenceSaved : public DockSequence, public ::testing::WithParamInterface<int> {};

TEST_P(DockSequenceSaved, EverySeedSavesWhatALoadSavesAgain) {
  int seeds = 1, first = GetParam();
  if (first == 0) {
    const char* n = std::getenv("TOOLBAR_SEQUENCE_SEEDS");
    if (n == nullptr) GTEST_SKIP() << "TOOLBAR_SEQUENCE_SEEDS is not set";
    seeds = std::max(1, std::atoi(n));
    first = 1;
    if (const char* f = std::getenv("TOOLBAR_SEQUENCE_FIRST_SEED")) first = std::max(1, std::atoi(f));
  }
  int broken = 0;
  for (std::uint32_t seed = std::uint32_t(first); seed < std::uint32_t(first + seeds); ++seed) {
    const std::string fault = Run(seed, 100, TSteps{true, seed % 2 == 0, seed % 3 == 0, true});
    if (!fault.empty() && ++broken <= 3) ADD_FAILURE() << "seed " << seed << ":\n" << fault;
  }
  EXPECT_EQ(broken, 0) << "sequences that broke";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DockSequenceSaved, ::testing::Values(1, 2, 3, 4, 5, 6, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("FromTheEnvironment")
                                                  : "Seed" + std::to_string(info.param);
                         });

}  // namespace dock_sequence
}  // namespace toolbar

namespace toolbar {
namespace dock_sequence {

// Two toolbars on the top panel, one on the bottom, two on the left: the
// layout the restart tests save at one resolution and open at another.
std::vector<TBarDesign> FiveBarsOnThreePanels() {
  const auto buttons = [](int From, int Count) {
    std::vector<String> out;
    for (int i = From; i < From + Count; ++i) out.push_back(u"Button" + IntToStr(i));
    return out;
  };
  return {{u"Bar1", 0, buttons(1, 5), false}, {u"Bar2", 0, buttons(10, 4), false}, {u"Bar3", 2, buttons(20, 6), false},
          {u"Bar4", 1, buttons(30, 3), false}, {u"Bar5", 2, buttons(40, 2), false}};
}

// A user starts the program on a monitor of one resolution, then once on a
// monitor of another, then on the first again, changing nothing: every
// toolbar comes back where it stood, and the layout saves to the same text.
// The toolbars stand where they dock by default (a side toolbar at the far
// end of its row) and where a user moves them.
TEST_F(DockSequence, RestartedOnAnotherResolutionAndBackEveryToolBarStandsWhereItStood) {
  const std::vector<TBarDesign> design = FiveBarsOnThreePanels();
  struct TTrip {
    Integer Home, Away;
  };
  // Each trip also with the moved side toolbar hidden by the user at home:
  // it keeps its place for when it is shown.
  for (const bool hidden : {false, true})
  for (const TTrip& trip : {TTrip{96, 144}, TTrip{144, 96}, TTrip{96, 120}, TTrip{120, 96}, TTrip{144, 120}}) {
    SCOPED_TRACE("at " + std::to_string(trip.Home) + " ppi, once at " + std::to_string(trip.Away) +
                 (hidden ? ", Bar5 hidden" : ""));
    // Home is monitor A, away is monitor B: the form is as large on both
    // (as large as the resolution makes it).
    SetMonitors(trip.Home, trip.Away);
    const TRect home{0, 0, MulDiv(500, trip.Home, 96), MulDiv(400, trip.Home, 96)};
    const TRect away{1250, 0, 1250 + MulDiv(500, trip.Away, 96), MulDiv(400, trip.Away, 96)};
    std::remove(Path("first.ini").c_str());
    std::string first, dump;
    {
      TDockWorld w(design, {}, home, Path("first.ini"));
      // Two toolbars in one row, one moved along it; a side toolbar moved
      // into the next row and along it.
      w.Bars[1]->SetBounds(w.Bars[0]->Left() + 10, w.Bars[0]->Top() - 8, w.Bars[1]->Width(), w.Bars[1]->Height());
      w.Bars[4]->SetBounds(w.Bars[4]->Left() + 40, w.Bars[4]->Top() + 30, w.Bars[4]->Width(), w.Bars[4]->Height());
      PumpPending();
      if (hidden) {
        w.Bars[4]->SetVisible(false);
        PumpPending();
      }
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      w.Save(Path("home.ini"));
      first = ReadAll(Path("home.ini"));
      dump = w.Dump();
    }
    {
      TDockWorld w(design, {}, away, Path("home.ini"));
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      w.Save(Path("away.ini"));
    }
    TDockWorld w(design, {}, home, Path("away.ini"));
    ASSERT_EQ(w.Fault(), "") << w.Dump();
    w.Save(Path("back.ini"));
    EXPECT_EQ(first, ReadAll(Path("back.ini"))) << "first:\n" << dump << "back:\n" << w.Dump();
  }
}

}  // namespace dock_sequence
}  // namespace toolbar

namespace toolbar {
namespace dock_sequence {

// A form designed at 96 pixels per inch with two toolbars in a top row and
// two down a left row, made on a monitor of another resolution on a fresh
// start (no stored layout): the form scales its controls as it is made, and
// each toolbar stands at its designed place scaled once (a second toolbar
// designed at Left 150 stood at 338 at 144 pixels per inch, not 225).
TEST_F(DockSequence, AFormDesignedAtOneResolutionAndMadeAtAnotherPlacesItsToolBarsScaledOnce) {
  for (const Integer ppi : {96, 120, 144}) {
    SCOPED_TRACE(std::to_string(ppi) + " ppi");
    SetMonitors(96, ppi);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetPixelsPerInch(96);
    form->SetBorderStyle(bsNone);
    form->SetBounds(1250, 0, 500, 300);
    auto* top = new TAdvDockPanel(form.get());
    top->SetParent(form.get());
    auto* left = new TAdvDockPanel(form.get());
    left->SetParent(form.get());
    left->SetAlign(daLeft);
    std::vector<TZadEdevAzi*> bars;
    // Designed places: the first of each row at its start, the second
    // further along.
    const TPoint places[] = {{3, 1}, {150, 1}, {1, 3}, {1, 120}};
    for (int i = 0; i < 4; ++i) {
      auto* tb = new TZadEdevAzi(form.get());
      tb->SetParent(i < 2 ? top : left);
      for (int k = 0; k < 3; ++k) {
        auto* b = new TZadEdevAziButton(form.get());
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
      }
      tb->SetLeft(places[i].X);
      tb->SetTop(places[i].Y);
      bars.push_back(tb);
    }
    form->AfterConstruction();
    form->Show();
    PumpPending();
    ASSERT_EQ(form->CurrentPPI(), ppi);
    EXPECT_EQ(Utf8(top->CheckLayout()), "");
    EXPECT_EQ(Utf8(left->CheckLayout()), "");
    EXPECT_EQ(top->RowCount(), 1);
    EXPECT_EQ(left->RowCount(), 1);
    EXPECT_NEAR(bars[0]->Left(), MulDiv(3, ppi, 96), 1);
    EXPECT_NEAR(bars[1]->Left(), MulDiv(150, ppi, 96), 1);
    EXPECT_NEAR(bars[2]->Top(), MulDiv(3, ppi, 96), 1);
    EXPECT_NEAR(bars[3]->Top(), MulDiv(120, ppi, 96), 1);
    form.reset();
    PumpPending();
  }
}

}  // namespace dock_sequence
}  // namespace toolbar

namespace toolbar {
namespace dock_sequence {

// A user starts the program at home, then more than once away (twice on the
// same monitor, or on two monitors of other resolutions one after the
// other), changing nothing, then at home again: every toolbar comes back
// where it stood, and the layout saves to the same text as at first.
TEST_F(DockSequence, RestartedSeveralTimesAwayAndBackEveryToolBarStandsWhereItStood) {
  const std::vector<TBarDesign> design = FiveBarsOnThreePanels();
  struct TTrip {
    Integer Home;
    std::vector<Integer> Away;
  };
  const auto place = [](Integer Ppi, bool OnB) {
    const Integer left = OnB ? 1250 : 0;
    return TRect{left, 0, left + MulDiv(500, Ppi, 96), MulDiv(400, Ppi, 96)};
  };
  // Each trip also with the moved side toolbar hidden by the user at home.
  for (const bool hidden : {false, true})
  for (const TTrip& trip : {TTrip{96, {144, 144}}, TTrip{144, {96, 96}}, TTrip{96, {120, 120}},
                            TTrip{96, {144, 120}}, TTrip{144, {96, 120}}, TTrip{120, {144, 96}}}) {
    std::string what = "at " + std::to_string(trip.Home) + " ppi, then at";
    for (const Integer a : trip.Away) what += " " + std::to_string(a);
    if (hidden) what += ", Bar5 hidden";
    SCOPED_TRACE(what);
    SetMonitors(trip.Home, trip.Away.front());
    std::string first, dump;
    {
      TDockWorld w(design, {}, place(trip.Home, false), Path("none.ini"));
      w.Bars[1]->SetBounds(w.Bars[0]->Left() + 10, w.Bars[0]->Top() - 8, w.Bars[1]->Width(), w.Bars[1]->Height());
      w.Bars[4]->SetBounds(w.Bars[4]->Left() + 40, w.Bars[4]->Top() + 30, w.Bars[4]->Width(), w.Bars[4]->Height());
      PumpPending();
      if (hidden) {
        w.Bars[4]->SetVisible(false);
        PumpPending();
      }
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      w.Save(Path("trip0.ini"));
      first = ReadAll(Path("trip0.ini"));
      dump = w.Dump();
    }
    std::size_t n = 0;
    for (const Integer a : trip.Away) {
      SetMonitors(trip.Home, a);
      TDockWorld w(design, {}, place(a, true), Path("trip" + std::to_string(n) + ".ini"));
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      w.Save(Path("trip" + std::to_string(++n) + ".ini"));
    }
    SetMonitors(trip.Home, trip.Away.back());
    TDockWorld w(design, {}, place(trip.Home, false), Path("trip" + std::to_string(n) + ".ini"));
    ASSERT_EQ(w.Fault(), "") << w.Dump();
    w.Save(Path("back.ini"));
    EXPECT_EQ(first, ReadAll(Path("back.ini"))) << "first:\n" << dump << "back:\n" << w.Dump();
  }
}

}  // namespace dock_sequence
}  // namespace toolbar

namespace toolbar {
namespace dock_sequence {

// Started once away, the user does something there and undoes it (a
// toolbar moved along its row and back, hidden and shown) before the
// program saves: the toolbars stand there as laid, and at home again every
// toolbar stands where it stood.
TEST_F(DockSequence, SomethingDoneAndUndoneAwayLeavesTheLayoutAsItWasAtHome) {
  const std::vector<TBarDesign> design = FiveBarsOnThreePanels();
  struct TUndone {
    const char* Name;
    std::function<void(TDockWorld&)> DoAndUndo;
  };
  const std::vector<TUndone> undone{
      {"Bar2 moved along and back",
       [](TDockWorld& W) {
         TAdvCustomToolBar* b = W.Bars[1];
         const TRect was = b->BoundsRect();
         b->SetBounds(was.Left + 30, was.Top, was.Width(), was.Height());
         PumpPending();
         b->SetBounds(was.Left, was.Top, was.Width(), was.Height());
       }},
      {"Bar5 hidden and shown",
       [](TDockWorld& W) {
         W.Bars[4]->SetVisible(false);
         PumpPending();
         W.Bars[4]->SetVisible(true);
       }},
  };
  // The side toolbar alone in its row moved down to the row's end, or up
  // the row away from it.
  for (const Integer move5 : {30, -60})
  for (const TUndone& u : undone)
    for (const Integer away : {96, 144, 120}) {
      SCOPED_TRACE(std::string(u.Name) + " at " + std::to_string(away) + ", Bar5 moved by " + std::to_string(move5));
      SetMonitors(96, away);
      const TRect home{0, 0, 500, 400};
      const TRect there{1250, 0, 1250 + MulDiv(500, away, 96), MulDiv(400, away, 96)};
      std::string dump;
      {
        TDockWorld w(design, {}, home, Path("none.ini"));
        w.Bars[1]->SetBounds(w.Bars[0]->Left() + 10, w.Bars[0]->Top() - 8, w.Bars[1]->Width(), w.Bars[1]->Height());
        w.Bars[4]->SetBounds(w.Bars[4]->Left() + 40, w.Bars[4]->Top() + move5, w.Bars[4]->Width(), w.Bars[4]->Height());
        PumpPending();
        ASSERT_EQ(w.Fault(), "") << w.Dump();
        w.Save(Path("home.ini"));
        dump = w.Dump();
      }
      {
        TDockWorld w(design, {}, there, Path("home.ini"));
        const std::string laid = w.Dump();
        u.DoAndUndo(w);
        PumpPending();
        ASSERT_EQ(w.Fault(), "") << w.Dump();
        EXPECT_EQ(w.Dump(), laid);
        w.Save(Path("away.ini"));
      }
      TDockWorld w(design, {}, home, Path("away.ini"));
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      // Where the toolbars stand (the file may say more: where they were
      // laid from).
      EXPECT_EQ(dump, w.Dump());
    }
}

}  // namespace dock_sequence
}  // namespace toolbar

namespace toolbar {
namespace dock_sequence {

// Saved away with the layout it was laid from at home kept beside, the file
// is then used by a build that knows nothing of that: it rewrites the
// entries it knows after the user changed something there (a toolbar
// moved, hidden, a row added) and leaves the kept layout behind. Back at
// home the entries win: the layout is the one a file without the kept
// layout gives.
TEST_F(DockSequence, AnOriginLeftBehindByABuildThatChangedTheEntriesIsNotBelieved) {
  const std::vector<TBarDesign> design = FiveBarsOnThreePanels();
  SetMonitors(96, 144);
  const TRect home{0, 0, 500, 400};
  const TRect away{1250, 0, 1250 + MulDiv(500, 144, 96), MulDiv(400, 144, 96)};
  std::string atHome;
  {
    TDockWorld w(design, {}, home, Path("none.ini"));
    w.Bars[1]->SetBounds(w.Bars[0]->Left() + 10, w.Bars[0]->Top() - 8, w.Bars[1]->Width(), w.Bars[1]->Height());
    w.Bars[4]->SetBounds(w.Bars[4]->Left() + 40, w.Bars[4]->Top() - 60, w.Bars[4]->Width(), w.Bars[4]->Height());
    PumpPending();
    ASSERT_EQ(w.Fault(), "") << w.Dump();
    w.Save(Path("home.ini"));
    atHome = w.Dump();
  }
  {
    TDockWorld w(design, {}, away, Path("home.ini"));
    ASSERT_EQ(w.Fault(), "") << w.Dump();
    w.Save(Path("away.ini"));
  }
  ASSERT_NE(ReadAll(Path("away.ini")).find("OriginPixelsPerInch=96"), std::string::npos) << ReadAll(Path("away.ini"));
  // Read as saved, the kept layout gives home back.
  {
    TDockWorld w(design, {}, home, Path("away.ini"));
    ASSERT_EQ(w.Dump(), atHome);
  }
  const struct {
    const char* Name;
    std::function<void(TCustomIniFile&)> Change;
  } changes[] = {
      {"Bar2 moved along its row", [](TCustomIniFile& I) { I.WriteInteger(u"Top", u"Bar2.Left", I.ReadInteger(u"Top", u"Bar2.Left", 0) + 60); }},
      {"Bar2 hidden", [](TCustomIniFile& I) { I.WriteInteger(u"Top", u"Bar2.Visible", 0); }},
      {"Bar1 into a row added after Bar2's",
       [](TCustomIniFile& I) {
         I.WriteInteger(u"Top", u"RowCount", I.ReadInteger(u"Top", u"RowCount", 0) + 1);
         I.WriteInteger(u"Top", u"Bar1.Row", I.ReadInteger(u"Top", u"RowCount", 0) - 1);
       }},
      {"Bar5 moved along its side row", [](TCustomIniFile& I) { I.WriteInteger(u"Left", u"Bar5.Top", I.ReadInteger(u"Left", u"Bar5.Top", 0) - 45); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.Name);
    {
      std::remove(Path("old.ini").c_str());
      std::ofstream(Path("old.ini"), std::ios::binary) << ReadAll(Path("away.ini"));
      TMemIniFile old(U16(Path("old.ini")));
      c.Change(old);
      old.UpdateFile();
      // The same entries in a file that never had a kept layout.
      std::remove(Path("plain.ini").c_str());
      TMemIniFile plain(U16(Path("plain.ini")));
      TStringList sections, keys;
      old.ReadSections(&sections);
      for (Integer s = 0; s < sections.Count(); ++s) {
        const String section = sections.Strings(s);
        old.ReadSection(section, &keys);
        for (Integer k = 0; k < keys.Count(); ++k) {
          const String key = keys.Strings(k);
          if (key.starts_with(u"Origin") || key.find(u".Origin") != String::npos) continue;
          plain.WriteString(section, key, old.ReadString(section, key, u""));
        }
      }
      plain.UpdateFile();
    }
    std::string entries;
    {
      TDockWorld w(design, {}, home, Path("plain.ini"));
      ASSERT_EQ(w.Fault(), "") << w.Dump();
      entries = w.Dump();
    }
    EXPECT_NE(entries, atHome) << "the change shows";
    TDockWorld w(design, {}, home, Path("old.ini"));
    ASSERT_EQ(w.Fault(), "") << w.Dump();
    EXPECT_EQ(w.Dump(), entries);
  }
}

}  // namespace dock_sequence
}  // namespace toolbar
