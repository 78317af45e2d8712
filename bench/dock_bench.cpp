// Dock panels against Qt's main-window toolbar areas, in the same run:
// - restoring a stored layout: 50 toolbars of 10 to 30 buttons in the top
//   area, ten rows of five, so that most rows are too short and their
//   toolbars shrink (hiding their last buttons); the two layouts swap the
//   rows and the toolbars' order in them, so every toolbar moves. Our dock
//   panel loads its stored section (LoadToolBarsPosition), QMainWindow
//   restores its saved state, with the same toolbars, rows and shrinking on
//   both sides; timed in turns (bench/PairedRuns.h);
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
#include <memory>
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

namespace {

constexpr int kRestoreToolBars = 50;
constexpr int kPerRow = 5;
constexpr int kRestoreWidth = 2400;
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
    // Each layout made as drags make it: rows of five in that order; then
    // stored.
    for (const bool b : {false, true}) {
      Arrange(Order(b));
      Panel->SaveToolBarsPosition(&Ini, b ? u"B" : u"A");
    }
  }
  void Arrange(const std::vector<int>& O) {
    Panel->StackToolBars();
    for (int k = 0; k < kRestoreToolBars; ++k) {
      toolbar::TZadEdevAzi* tb = Bars[size_t(O[size_t(k)])];
      const Integer row = k / kPerRow;
      while (Panel->RowCount() <= row) Panel->Rows()->Add();
      Panel->Rows()->MoveToolBarToRow(Panel->DockBarOf(tb), row);
    }
    Panel->Rows()->DeleteEmptyRows();
  }
  void Restore(bool B) { Panel->LoadToolBarsPosition(&Ini, B ? u"B" : u"A"); }
  // The first toolbar's row, and how many toolbars are shorter than their
  // full length.
  Integer FirstRow() const { return Bars[0]->Row(); }
  int Shrunk() const {
    int n = 0;
    for (toolbar::TZadEdevAzi* tb : Bars) n += tb->Width() < tb->MaxLength();
    return n;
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
    Arrange(Order(false));
    Window->show();
    QApplication::processEvents();
    StateA = Window->saveState();
    Arrange(Order(true));
    StateB = Window->saveState();
  }
  void Arrange(const std::vector<int>& O) {
    for (QToolBar* tb : Bars) Window->removeToolBar(tb);
    for (int k = 0; k < kRestoreToolBars; ++k) {
      if (k > 0 && k % kPerRow == 0) Window->addToolBarBreak(Qt::TopToolBarArea);
      QToolBar* tb = Bars[size_t(O[size_t(k)])];
      Window->addToolBar(Qt::TopToolBarArea, tb);
      tb->show();
    }
    Window->layout()->activate();
  }
  void Restore(bool B) {
    Window->restoreState(B ? StateB : StateA);
    Window->layout()->activate();
  }
  int Shrunk() const {
    int n = 0;
    for (QToolBar* tb : Bars) n += tb->width() < tb->sizeHint().width();
    return n;
  }
  std::unique_ptr<QMainWindow> Window;
  std::vector<QToolBar*> Bars;
  QByteArray StateA, StateB;
};

void BM_RestoreLayout(benchmark::State& state) {
  OwnDocks own;
  QtDocks peer;
  // Both layouts really move the toolbars, leave sound rows and shrink
  // some toolbars, on both sides.
  own.Restore(false);
  const Integer before = own.FirstRow();
  const int ownShrunkA = own.Shrunk();
  own.Restore(true);
  peer.Restore(false);
  const int peerShrunk = peer.Shrunk();
  if (own.Panel->CheckLayout() != u"" || own.FirstRow() == before || ownShrunkA == 0 || own.Shrunk() == 0 ||
      peerShrunk == 0) {
    state.SkipWithError("the stored layouts are not the same work on both sides");
    return;
  }
  bool ownB = false, peerB = false;
  paired_runs::Compare(
      state, 4,
      [&] {
        ownB = !ownB;
        own.Restore(ownB);
      },
      [&] {
        peerB = !peerB;
        peer.Restore(peerB);
      });
  state.counters["toolbars"] = kRestoreToolBars;
  state.counters["shrunk_ours"] = ownShrunkA;
  state.counters["shrunk_peer"] = peerShrunk;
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
