// Dock panels against Qt's main-window toolbar areas, in the same run:
// - restoring a stored layout: 50 toolbars of 10 to 30 buttons in the top
//   area, ten rows of five in a window too narrow for most rows, so that
//   the last toolbars of those rows are shrunk (hiding their last buttons);
//   the two layouts swap the rows and the toolbars' order in them, so every
//   toolbar moves. Our dock panel loads its stored section
//   (LoadToolBarsPosition), QMainWindow restores its saved state. Each
//   side's layout is made by its own layout code from the same rows and
//   stored; the same toolbars are shrunk on both sides. After every timed
//   restore (untimed) each side is checked against what it stored: the same
//   rows, the same order in them, the same places and lengths, and no
//   toolbar with hidden buttons that was not shrunk. Timed in turns
//   (bench/PairedRuns.h);
// - one pointer move of a toolbar drag that takes a toolbar from the first
//   row to the last and back, with 25, 50, 100 and 200 toolbars in the
//   panel (five to a row), against QMainWindow::insertToolBar moving a
//   QToolBar between the first and the last row of as many, with the layout
//   done. The drag's time per move over the toolbar count shows whether the
//   work grows linearly with the toolbars of the panel.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/PairedRuns.h"
#include "platform/rtl/IniFiles.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/DockLayout.h"

namespace {

constexpr int kRestoreToolBars = 50;
constexpr int kPerRow = 5;
// Rows of five need 1,900 to 2,300 px on either side: at 2,000 px a third
// of the rows fit and the others shrink their last toolbars.
constexpr int kRestoreWidth = 2000;
// Buttons of toolbar I: 10 to 30, so that rows mix long and short ones.
int ButtonsOf(int I) { return 10 + (I * 7) % 21; }
constexpr int kButtonWidth = 23, kButtonHeight = 22;

toolbar::TZadEdevAzi* NewToolBar(TForm* Form, TWinControl* Parent, const String& Name, int Buttons) {
  auto* tb = new toolbar::TZadEdevAzi(Form);
  tb->SetName(Name);
  tb->SetCaption(Name);
  tb->SetParent(Parent);
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form);
    b->SetAutoSize(false);
    b->SetBounds(10000, 10000, kButtonWidth, kButtonHeight);
    b->SetZadEdevAzi(tb);
  }
  return tb;
}

// The order of the toolbars in layout A (0, 1, ... row by row) and in
// layout B (the rows reversed, and the toolbars in each).
std::vector<int> Order(bool B) {
  std::vector<int> o;
  for (int i = 0; i < kRestoreToolBars; ++i) o.push_back(i);
  if (B) std::reverse(o.begin(), o.end());
  return o;
}

// Where a side's toolbar stands: its row (a number on our side, the top on
// the peer's), its place along the row and its length, and whether it is
// shrunk: some of its buttons hidden, to be reached through its end (our
// right handle, the peer's extension button).
struct TPlace {
  int Row = 0, Left = 0, Length = 0;
  bool Shrunk = false;
  bool operator==(const TPlace&) const = default;
};

// Empty when Now is Stored, and Stored has the rows of layout B in their
// order (row by row, left to right); else what differs.
std::string SameLayout(const std::vector<TPlace>& Stored, const std::vector<TPlace>& Now, bool B) {
  for (size_t i = 0; i < Stored.size(); ++i)
    if (!(Now[i] == Stored[i]))
      return "toolbar " + std::to_string(i) + " is not where it was stored (row " + std::to_string(Now[i].Row) +
             ", left " + std::to_string(Now[i].Left) + ", length " + std::to_string(Now[i].Length) + ")";
  const std::vector<int> o = Order(B);
  std::set<int> rows;
  for (size_t k = 0; k < o.size(); ++k) {
    const TPlace& p = Stored[size_t(o[k])];
    if (k % kPerRow == 0) {
      if (!rows.insert(p.Row).second || (k > 0 && p.Row <= Stored[size_t(o[k - 1])].Row))
        return "toolbar " + std::to_string(o[k]) + " does not start a new row";
    } else {
      const TPlace& before = Stored[size_t(o[k - 1])];
      if (p.Row != before.Row || p.Left < before.Left + before.Length)
        return "toolbar " + std::to_string(o[k]) + " is not after " + std::to_string(o[k - 1]) + " in its row";
    }
  }
  return "";
}

std::set<int> ShrunkOf(const std::vector<TPlace>& Places) {
  std::set<int> s;
  for (size_t i = 0; i < Places.size(); ++i)
    if (Places[i].Shrunk) s.insert(int(i));
  return s;
}

struct OwnDocks {
  OwnDocks() : Path(std::filesystem::temp_directory_path() / ("dock-bench-" + std::to_string(getpid()) + ".ini")),
               Ini(String(Path.u16string())) {
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, kRestoreWidth, 1200);
    Panel = new toolbar::TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    Panel->SetAlign(toolbar::daTop);
    for (int i = 0; i < kRestoreToolBars; ++i)
      Bars.push_back(NewToolBar(Form.get(), Panel, u"ToolBar" + IntToStr(i), ButtonsOf(i)));
    Form->Show();
    Application->ProcessMessages();
    // Each layout drafted as drags leave it: rows of five in its order, the
    // toolbars at full length end to end; the panel places it (shrinking
    // the last toolbar of a row too short for them) and stores what it made.
    for (const bool b : {false, true}) {
      const String section = b ? u"B" : u"A";
      toolbar::TStoredDockLayout draft;
      draft.RowCount = kRestoreToolBars / kPerRow;
      const std::vector<int> o = Order(b);
      Integer left = 0;
      for (int k = 0; k < kRestoreToolBars; ++k) {
        toolbar::TZadEdevAzi* tb = Bars[size_t(o[size_t(k)])];
        if (k % kPerRow == 0) left = 3;
        toolbar::TStoredToolBar t;
        t.Name = tb->Name();
        t.Row = k / kPerRow;
        t.Left = left;
        t.Top = t.Row * tb->Height();
        t.Width = tb->MaxLength();
        t.Height = tb->Height();
        t.Visible = true;
        left += tb->MaxLength() + 2;
        draft.ToolBars.push_back(std::move(t));
      }
      toolbar::WriteDockLayout(Ini, u"Draft" + section, draft);
      Panel->LoadToolBarsPosition(&Ini, u"Draft" + section);
      Panel->SaveToolBarsPosition(&Ini, section);
      Stored[b] = Places();
    }
  }
  void Restore(bool B) { Panel->LoadToolBarsPosition(&Ini, B ? u"B" : u"A"); }
  std::vector<TPlace> Places() const {
    std::vector<TPlace> p;
    for (toolbar::TZadEdevAzi* tb : Bars)
      p.push_back({int(tb->Row()), int(tb->Left()), int(tb->Width()), tb->LUHidedControls()->Count() > 0});
    return p;
  }
  // Empty when the panel shows layout B (or A) as stored.
  std::string Check(bool B) const {
    const String rows = Panel->CheckLayout();
    if (!rows.empty()) return "ours: " + StringToUtf8(rows);
    for (toolbar::TZadEdevAzi* tb : Bars)
      if (!tb->Visible() || tb->Height() != Bars[0]->Height()) return "ours: a toolbar is hidden or resized";
    const std::string d = SameLayout(Stored.at(B), Places(), B);
    return d.empty() ? d : "ours: " + d;
  }
  ~OwnDocks() {
    Form.reset();
    std::error_code ec;
    std::filesystem::remove(Path, ec);
  }
  std::filesystem::path Path;
  TMemIniFile Ini;
  std::unique_ptr<TForm> Form;
  toolbar::TAdvDockPanel* Panel = nullptr;
  std::vector<toolbar::TZadEdevAzi*> Bars;
  std::map<bool, std::vector<TPlace>> Stored;
};

QToolBar* NewQtToolBar(QMainWindow* W, int I, int Buttons) {
  auto* tb = new QToolBar(QString("ToolBar%1").arg(I), W);
  tb->setObjectName(QString("ToolBar%1").arg(I));
  for (int b = 0; b < Buttons; ++b) {
    auto* btn = new QToolButton(tb);
    btn->setText(QString::number(b));
    btn->setFixedSize(kButtonWidth, kButtonHeight);
    tb->addWidget(btn);
  }
  return tb;
}

struct QtDocks {
  QtDocks() {
    EnsureGuiApplication();
    Window = std::make_unique<QMainWindow>();
    Window->resize(kRestoreWidth, 1200);
    for (int i = 0; i < kRestoreToolBars; ++i) Bars.push_back(NewQtToolBar(Window.get(), i, ButtonsOf(i)));
    Window->show();
    for (const bool b : {false, true}) {
      Arrange(Order(b));
      QApplication::processEvents();
      Window->layout()->activate();
      State[b] = Window->saveState();
      Stored[b] = Places();
    }
  }
  void Arrange(const std::vector<int>& O) {
    for (QToolBar* tb : Bars) Window->removeToolBar(tb);
    for (int k = 0; k < kRestoreToolBars; ++k) {
      if (k > 0 && k % kPerRow == 0) Window->addToolBarBreak(Qt::TopToolBarArea);
      QToolBar* tb = Bars[size_t(O[size_t(k)])];
      Window->addToolBar(Qt::TopToolBarArea, tb);
      tb->show();
    }
  }
  void Restore(bool B) {
    Window->restoreState(State[B]);
    Window->layout()->activate();
  }
  std::vector<TPlace> Places() const {
    std::vector<TPlace> p;
    for (QToolBar* tb : Bars) p.push_back({tb->y(), tb->x(), tb->width(), tb->width() < tb->sizeHint().width()});
    return p;
  }
  std::string Check(bool B) const {
    for (QToolBar* tb : Bars) {
      if (!tb->isVisible() || Window->toolBarArea(tb) != Qt::TopToolBarArea || tb->height() != Bars[0]->height())
        return "peer: a toolbar is hidden, elsewhere or resized";
      // The extension button is the peer's overflow: shown exactly on the
      // toolbars that are shorter than their full length.
      auto* ext = tb->findChild<QToolButton*>("qt_toolbar_ext_button");
      const bool shrunk = tb->width() < tb->sizeHint().width();
      if (ext == nullptr || ext->isVisible() != shrunk) return "peer: an overflow button does not match its toolbar";
    }
    const std::string d = SameLayout(Stored.at(B), Places(), B);
    return d.empty() ? d : "peer: " + d;
  }
  std::unique_ptr<QMainWindow> Window;
  std::vector<QToolBar*> Bars;
  std::map<bool, QByteArray> State;
  std::map<bool, std::vector<TPlace>> Stored;
};

void BM_RestoreLayout(benchmark::State& state) {
  OwnDocks own;
  QtDocks peer;
  // The same work on both sides: each stored layout has the same rows and
  // the same shrunk toolbars on both, some but not all of them shrunk, and
  // each side restores both layouts as stored.
  for (const bool b : {false, true}) {
    const std::set<int> shrunk = ShrunkOf(own.Stored[b]);
    if (shrunk.empty() || shrunk.size() >= size_t(kRestoreToolBars / kPerRow) || shrunk != ShrunkOf(peer.Stored[b])) {
      state.SkipWithError("the stored layouts do not shrink the same toolbars on both sides");
      return;
    }
  }
  for (const bool b : {true, false}) {
    own.Restore(b);
    peer.Restore(b);
    const std::string d = own.Check(b) + peer.Check(b);
    if (!d.empty()) {
      state.SkipWithError(d.c_str());
      return;
    }
  }
  bool ownB = false, peerB = false;
  std::string fault;
  paired_runs::Compare(
      state, 4,
      [&] {
        ownB = !ownB;
        own.Restore(ownB);
      },
      [&] {
        peerB = !peerB;
        peer.Restore(peerB);
      },
      [&] {
        if (fault.empty()) fault = own.Check(ownB);
      },
      [&] {
        if (fault.empty()) fault = peer.Check(peerB);
      });
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  state.counters["toolbars"] = kRestoreToolBars;
  state.counters["shrunk"] = double(ShrunkOf(own.Stored[false]).size() + ShrunkOf(own.Stored[true]).size()) / 2;
}
BENCHMARK(BM_RestoreLayout)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// N toolbars of 5 buttons in one top panel, five to a row; the last toolbar
// of the first row is dragged to the last row and back, one move each.
struct OwnDrag {
  explicit OwnDrag(int N) {
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1400, 1200);
    Panel = new toolbar::TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetAlign(toolbar::daTop);
    for (int i = 0; i < N; ++i) {
      toolbar::TZadEdevAzi* tb = NewToolBar(Form.get(), Panel, u"T" + IntToStr(i), 5);
      Bars.push_back(tb);
    }
    Form->Show();
    Application->ProcessMessages();
    // Five to a row: each toolbar moved to its row and place as a drag would.
    for (int i = 0; i < N; ++i) {
      toolbar::TZadEdevAzi* tb = Bars[size_t(i)];
      tb->SetTop((i / kPerRow) * (tb->Height() + 2) + 1);
      tb->SetLeft((i % kPerRow) * (tb->Width() + 4) + 2);
    }
    Dragged = Bars[kPerRow - 1];
  }
  // One pointer move of the drag: what the drag loop does on a move of a
  // docked toolbar (along the row, then across rows).
  void Move(bool Down) {
    const Integer step = Dragged->Height() + 2;
    const Integer y = Down ? Panel->Height() - step / 2 : 1;
    Dragged->SetLeft(Down ? 300 : 200);
    Dragged->SetTop(y);
  }
  std::unique_ptr<TForm> Form;
  toolbar::TAdvDockPanel* Panel = nullptr;
  std::vector<toolbar::TZadEdevAzi*> Bars;
  toolbar::TZadEdevAzi* Dragged = nullptr;
};

void BM_DragMoveOwn(benchmark::State& state) {
  OwnDrag drag(int(state.range(0)));
  const Integer row0 = drag.Dragged->Row();
  drag.Move(true);
  const Integer rowDown = drag.Dragged->Row();
  drag.Move(false);
  if (rowDown == row0 || drag.Dragged->Row() != row0 || drag.Panel->CheckLayout() != u"") {
    state.SkipWithError("the dragged toolbar does not change rows");
    return;
  }
  bool down = false;
  for (auto _ : state) {
    down = !down;
    drag.Move(down);
  }
  state.counters["rows"] = drag.Panel->RowCount();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DragMoveOwn)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Complexity();

struct QtDrag {
  explicit QtDrag(int N) {
    EnsureGuiApplication();
    Window = std::make_unique<QMainWindow>();
    Window->resize(1400, 1200);
    for (int i = 0; i < N; ++i) {
      if (i > 0 && i % kPerRow == 0) Window->addToolBarBreak(Qt::TopToolBarArea);
      QToolBar* tb = NewQtToolBar(Window.get(), i, 5);
      Window->addToolBar(Qt::TopToolBarArea, tb);
      Bars.push_back(tb);
    }
    Window->show();
    QApplication::processEvents();
    Dragged = Bars[kPerRow - 1];
    First = Bars[0];
    Last = Bars[size_t(N - 1)];
  }
  void Move(bool Down) {
    Window->insertToolBar(Down ? Last : First, Dragged);
    Window->layout()->activate();
  }
  std::unique_ptr<QMainWindow> Window;
  std::vector<QToolBar*> Bars;
  QToolBar *Dragged = nullptr, *First = nullptr, *Last = nullptr;
};

void BM_DragMoveQt(benchmark::State& state) {
  QtDrag drag(int(state.range(0)));
  bool down = false;
  for (auto _ : state) {
    down = !down;
    drag.Move(down);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DragMoveQt)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
