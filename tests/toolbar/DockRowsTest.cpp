// The rows of a dock panel as plain geometry: thickness, rectangles and the
// panel's size, placing toolbars, the drag thresholds between rows, moving
// within a row, and the invariants after every step of table-driven and
// randomized (seeded, replayable) sequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Seeds.h"
#include "toolbar/DockRows.h"

namespace toolbar {

namespace {

std::string Utf8Of(const String& s) { return std::string(s.begin(), s.end()); }

// A panel with its rows and toolbars, all plain numbers.
struct TRowsBench {
  explicit TRowsBench(TDockAlign Align = daTop, Integer Size = 300)
      : Host(Align, Align == daTop || Align == daBottom ? TRect{0, 0, Size, 3} : TRect{0, 0, 3, Size}), Rows(&Host) {}

  bool H() const { return Host.Align == daTop || Host.Align == daBottom; }

  // A toolbar of the given length that can shrink to Min and grow to Max.
  TDockBarModel* Make(Integer Length, Integer Min, Integer Max, Integer Thickness = 26) {
    const TRect r = H() ? TRect{0, 0, Length, Thickness} : TRect{0, 0, Thickness, Length};
    Bars.push_back(std::make_unique<TDockBarModel>(r, Min, Max, H()));
    return Bars.back().get();
  }

  // What docking at run time does: a new last row for it.
  Integer Dock(TDockBarModel* B) { return Rows.Add()->AddToolBar(B); }

  void Undock(TDockBarModel* B) {
    if (const Integer r = Rows.IsToolBarAlreadyAdded(B); r >= 0) Rows.Items(r)->RemoveToolBar(B, true);
    for (auto it = Bars.begin(); it != Bars.end(); ++it)
      if (it->get() == B) {
        Bars.erase(it);
        break;
      }
  }

  void SetVisible(TDockBarModel* B, bool V) {
    B->Visible = V;
    Rows.ToolBarVisibleChanged(B);
  }

  // The cross-axis move a drag asks for (Top on a top dock).
  void MoveAcross(TDockBarModel* B, Integer By) {
    TRect r = B->Bounds;
    if (H()) {
      r.Top += By;
      r.Bottom += By;
    } else {
      r.Left += By;
      r.Right += By;
    }
    Rows.RequestBounds(B, r);
  }

  void MoveAlong(TDockBarModel* B, Integer By) {
    TRect r = B->Bounds;
    if (H()) {
      r.Left += By;
      r.Right += By;
    } else {
      r.Top += By;
      r.Bottom += By;
    }
    Rows.RequestBounds(B, r);
  }

  void Resize(TDockBarModel* B, Integer Length) {
    TRect r = B->Bounds;
    if (H())
      r.Right = r.Left + Length;
    else
      r.Bottom = r.Top + Length;
    Rows.RequestBounds(B, r);
  }

  Integer Pos(const TDockBarModel* B) const { return H() ? B->Bounds.Left : B->Bounds.Top; }
  Integer Len(const TDockBarModel* B) const { return H() ? B->Bounds.Width() : B->Bounds.Height(); }

  std::vector<IDockBar*> All() const {
    std::vector<IDockBar*> v;
    for (const auto& b : Bars) v.push_back(b.get());
    return v;
  }

  String Check() const { return CheckDockRows(Rows, All()); }

  // The rows as text, for failure messages.
  std::string Dump() const {
    std::ostringstream o;
    const TRect d = Host.Bounds;
    o << "panel " << d.Left << "," << d.Top << "," << d.Right << "," << d.Bottom;
    for (Integer i = 0; i < Rows.Count(); ++i) {
      const TRect r = Rows.Items(i)->RowRect();
      o << "\n  row " << i << " [" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "]";
      for (IDockBar* b : Rows.Items(i)->ToolBarList()) {
        const TRect x = b->BarBounds();
        o << " (" << x.Left << "," << x.Top << "," << x.Right << "," << x.Bottom << " min " << b->BarMinLength()
          << " max " << b->BarMaxLength() << (b->BarFullSize() ? " full" : "") << ")";
      }
    }
    return o.str();
  }

  TDockHostModel Host;
  TRowCollection Rows;
  std::vector<std::unique_ptr<TDockBarModel>> Bars;
};

}  // namespace

TEST(DockRows, ThicknessRectanglesAndPanelSize) {
  TRowsBench t;
  EXPECT_EQ(t.Host.Bounds.Height(), 3);
  t.Rows.UpdateRowRects();
  EXPECT_EQ(t.Host.Bounds.Height(), 3) << "no rows: the minimum size";
  TRowCollectionItem* row = t.Rows.Add();
  EXPECT_EQ(row->Height(), 26) << "an empty row";
  EXPECT_EQ(row->RowRect(), (TRect{1, 1, 299, 28}));
  EXPECT_EQ(t.Host.Bounds.Height(), 28);
  row->AddToolBar(t.Make(50, 30, 50, 22));
  row->AddToolBar(t.Make(50, 30, 50, 30));
  EXPECT_EQ(row->Height(), 30);
  EXPECT_EQ(t.Host.Bounds.Height(), 32);
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, RunTimeDockingStacksRowsAtTheRowStart) {
  TRowsBench t;
  const Integer heights[] = {28, 55, 82};
  for (Integer i = 0; i < 3; ++i) {
    TDockBarModel* b = t.Make(60, 60, 60);
    EXPECT_EQ(t.Dock(b), 0);
    EXPECT_EQ(b->Bounds.Left, 3) << "row start 1 plus the spacing";
    EXPECT_EQ(b->Row, i);
    EXPECT_EQ(t.Host.Bounds.Height(), heights[i]);
    EXPECT_EQ(t.Check(), u"");
  }
}

TEST(DockRows, LeftDockFillsFromTheFarEnd) {
  TRowsBench t(daLeft, 400);
  TDockBarModel* b = t.Make(100, 100, 100);
  t.Dock(b);
  EXPECT_EQ(b->Bounds.Top, 400 - 100 - 3);
  EXPECT_EQ(b->Bounds.Left, 1);
  EXPECT_EQ(t.Host.Bounds.Width(), 29);
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, BottomDockGrowsUpwardKeepingItsBottomEdge) {
  TDockHostModel host(daBottom, TRect{0, 500, 300, 503});
  TRowCollection rows(&host);
  TDockBarModel b(TRect{0, 0, 60, 26}, 60, 60);
  rows.Add()->AddToolBar(&b);
  EXPECT_EQ(host.Bounds, (TRect{0, 475, 300, 503}));
  EXPECT_EQ(CheckDockRows(rows, {&b}), u"");
}

// Row thickness and the rows' rectangles follow the DPI scale.
TEST(DockRows, RowThicknessScalesWithDpi) {
  struct Case {
    Single Scale;
    Integer Thickness, Height;
  };
  for (const Case c : {Case{1.0f, 26, 28}, Case{1.5f, 39, 41}}) {
    TRowsBench t;
    t.Host.Scale = c.Scale;
    TRowCollectionItem* row = t.Rows.Add();
    EXPECT_EQ(row->Height(), c.Thickness) << c.Scale;
    EXPECT_EQ(t.Host.Bounds.Height(), c.Height) << c.Scale;
    row->AddToolBar(t.Make(60, 60, 60, 30));
    EXPECT_EQ(row->Height(), std::max(30, c.Thickness)) << c.Scale;
    EXPECT_EQ(t.Check(), u"") << c.Scale;
  }
}

TEST(DockRows, FullSizeToolBarFillsARowAlone) {
  TRowsBench t;
  TDockBarModel* a = t.Make(60, 40, 80);
  t.Dock(a);
  TDockBarModel* f = t.Make(60, 40, 80);
  f->FullSize = true;
  EXPECT_FALSE(t.Rows.Items(0)->IsAllowed(f));
  t.Dock(f);
  EXPECT_EQ(f->Bounds.Left, 3);
  EXPECT_EQ(f->Bounds.Width(), 298 - 4);
  EXPECT_EQ(f->Fitted, 2) << "placed and arranged";
  EXPECT_FALSE(t.Rows.Items(1)->IsAllowed(a));
  EXPECT_EQ(t.Rows.Items(1)->AddToolBar(a), -1);
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, InsertByPositionTieGoesAfter) {
  TRowsBench t(daTop, 600);
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  TRowCollectionItem* row = t.Rows.Add();
  row->AddToolBar(a);
  row->AddToolBar(b);
  TDockBarModel* c = t.Make(60, 60, 60);
  c->Bounds = TRect{a->Bounds.Left, 0, a->Bounds.Left + 60, 26};
  EXPECT_TRUE(row->InsertToolBar(c)) << "before b";
  ASSERT_EQ(row->ToolBarCount(), 3);
  EXPECT_EQ(row->ToolBarList()[1], c);
  TDockBarModel* d = t.Make(60, 60, 60);
  d->Bounds = TRect{500, 0, 560, 26};
  EXPECT_FALSE(row->InsertToolBar(d)) << "an append is no insertion";
  EXPECT_EQ(row->ToolBarList().back(), d);
  EXPECT_FALSE(row->InsertToolBar(d)) << "already there";
  EXPECT_FALSE(row->InsertToolBar(nullptr));
  EXPECT_EQ(t.Check(), u"");
}

// A toolbar leaving a row no longer claims that row's index.
TEST(DockRows, RowIndexIsResetOnLeavingARow) {
  TRowsBench t;
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  t.Dock(a);
  t.Dock(b);
  EXPECT_EQ(b->Row, 1);
  t.Rows.Items(1)->RemoveToolBar(b, true);
  EXPECT_EQ(b->Row, -1);
  EXPECT_EQ(t.Rows.Count(), 1);
  // A request of a toolbar in no row changes nothing in the rows.
  Integer l = 100, top = 0, w = 60, h = 26;
  t.Rows.BoundsChanging(b, l, top, w, h);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(a->Bounds.Left, 3);
}

TEST(DockRows, ErrorsOfBadIndexesAndStrangers) {
  TRowsBench t;
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* stranger = t.Make(60, 60, 60);
  t.Dock(a);
  Integer l = 0, w = 0;
  try {
    t.Rows.Items(0)->SetToolBarLeftAndWidth(stranger, l, w);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid ToolBar Index");
  }
  try {
    t.Rows.MoveToolBarToRow(a, 5);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid Row Index");
  }
  EXPECT_NO_THROW(t.Rows.MoveToolBarToRow(nullptr, 0));
  EXPECT_NO_THROW(t.Rows.MoveToolBarToOwnRow(nullptr));
  EXPECT_NO_THROW(t.Rows.ToolBarVisibleChanged(nullptr));
  EXPECT_EQ(t.Rows.Items(0)->AddToolBar(nullptr), -1);
  EXPECT_EQ(t.Rows.Count(), 1);
}

// The cross-axis thresholds of a drag, on a row of two toolbars between two
// single-toolbar rows: (by, rows after, row of the dragged toolbar).
TEST(DockRows, DragThresholdsAcrossRows) {
  struct Case {
    Integer By;
    Integer Rows;
    Integer Row;
    const char* What;
  };
  const Case cases[] = {
      {-4, 4, 1, "4 above the row's top: a new row above"},
      {-5, 4, 1, "5 above: a new row above"},
      {-3, 4, 1, "3 above: a new row above"},
      {-2, 3, 1, "2 above: snaps back"},
      {-6, 3, 1, "6 above: snaps back"},
      {-7, 3, 0, "7 above: into the row above"},
      {4, 4, 2, "4 below the top: a new row below"},
      {2, 3, 1, "2 below: snaps back"},
      {6, 3, 2, "6 below: into the row below"},
      {30, 3, 2, "into the row below"},
  };
  for (const Case& c : cases) {
    TRowsBench t(daTop, 400);
    TDockBarModel* top = t.Make(60, 60, 60);
    t.Dock(top);
    TRowCollectionItem* mid = t.Rows.Add();
    TDockBarModel* a = t.Make(60, 60, 60);
    TDockBarModel* b = t.Make(60, 60, 60);
    mid->AddToolBar(a);
    mid->AddToolBar(b);
    TDockBarModel* bottom = t.Make(60, 60, 60);
    t.Dock(bottom);
    t.MoveAcross(b, c.By);
    EXPECT_EQ(t.Rows.Count(), c.Rows) << c.What;
    EXPECT_EQ(b->Row, c.Row) << c.What;
    EXPECT_EQ(b->Bounds.Top, t.Rows.Items(b->Row)->RowRect().Top) << c.What;
    EXPECT_EQ(t.Check(), u"") << c.What;
  }
}

TEST(DockRows, OnlyToolBarOfFirstRowMovesDownAndItsRowGoes) {
  TRowsBench t;
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  t.Dock(a);
  t.Dock(b);
  t.MoveAcross(a, -10);
  EXPECT_EQ(t.Rows.Count(), 2);
  EXPECT_EQ(a->Row, 0);
  t.MoveAcross(a, 27);
  EXPECT_EQ(t.Rows.Count(), 1);
  EXPECT_EQ(a->Row, 0);
  EXPECT_EQ(b->Row, 0);
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, LockedHeightCreatesAndDeletesNoRows) {
  TRowsBench t;
  TDockBarModel* top = t.Make(60, 60, 60);
  t.Dock(top);
  TRowCollectionItem* mid = t.Rows.Add();
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  mid->AddToolBar(a);
  mid->AddToolBar(b);
  t.Host.LockHeight = true;
  t.MoveAcross(b, -4);
  EXPECT_EQ(t.Rows.Count(), 2);
  EXPECT_EQ(b->Row, 1);
  t.MoveAcross(b, -20);
  EXPECT_EQ(b->Row, 0) << "still moves into a row that allows it";
  t.MoveAcross(a, -20);
  EXPECT_EQ(t.Rows.Count(), 2) << "the emptied row stays";
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, DraggingTowardTheStartPassesTheNeighbour) {
  TRowsBench t(daTop, 400);
  TRowCollectionItem* row = t.Rows.Add();
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  row->AddToolBar(a);
  row->AddToolBar(b);
  t.MoveAlong(b, 100);
  EXPECT_EQ(b->Bounds.Left, 165);
  t.MoveAlong(b, -50);
  EXPECT_EQ(row->ToolBarList()[1], b) << "toward the start only into free space";
  EXPECT_EQ(b->Bounds.Left, 115);
  t.MoveAlong(b, 7 - 115);
  EXPECT_EQ(row->ToolBarList()[0], b) << "within 5 of the neighbour's place: they swap";
  EXPECT_EQ(b->Bounds.Left, 3);
  EXPECT_EQ(a->Bounds.Left, 65);
  t.MoveAlong(b, 300);
  EXPECT_EQ(row->ToolBarList()[0], b) << "toward the end never swaps";
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, DraggingIntoAFullRowShrinksTheOnesBefore) {
  TRowsBench t(daTop, 200);
  TRowCollectionItem* row = t.Rows.Add();
  TDockBarModel* a = t.Make(96, 40, 96);
  TDockBarModel* b = t.Make(96, 40, 120);
  row->AddToolBar(a);
  row->AddToolBar(b);
  ASSERT_EQ(t.Check(), u"");
  // The row is full: a move toward the start shortens a and lets b grow.
  const Integer before = a->Bounds.Width();
  t.MoveAlong(b, -20);
  EXPECT_LT(a->Bounds.Width(), before);
  EXPECT_EQ(t.Check(), u"");
}

TEST(DockRows, NarrowingTheOnlyToolBarOfATopRowIsRefused) {
  TRowsBench t(daTop, 400);
  TDockBarModel* a = t.Make(80, 40, 80);
  t.Dock(a);
  t.Resize(a, 50);
  EXPECT_EQ(a->Bounds.Width(), 80);
  TRowsBench v(daLeft, 400);
  TDockBarModel* b = v.Make(80, 40, 80);
  v.Dock(b);
  v.Resize(b, 50);
  EXPECT_EQ(b->Bounds.Height(), 50) << "passes unchanged on a left dock";
}

TEST(DockRows, HidingAndShowingGoesBackToTheRememberedRow) {
  TRowsBench t;
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  TDockBarModel* c = t.Make(60, 60, 60);
  t.Dock(a);
  t.Rows.Items(0)->AddToolBar(b);
  t.Dock(c);
  t.SetVisible(b, false);
  EXPECT_EQ(t.Rows.IsToolBarAlreadyAdded(b), -1);
  EXPECT_EQ(b->Row, 0);
  EXPECT_EQ(t.Check(), u"");
  t.SetVisible(b, true);
  EXPECT_EQ(t.Rows.IsToolBarAlreadyAdded(b), 0);
  t.SetVisible(c, false);
  EXPECT_EQ(t.Rows.Count(), 1) << "its row was alone: deleted";
  t.SetVisible(c, true);
  EXPECT_EQ(t.Rows.Count(), 2) << "the remembered row is gone: a new one";
  EXPECT_EQ(t.Check(), u"");
}

// A hidden toolbar whose row went, with nothing remembered of it (as a
// layout stored and loaded leaves it: hidden, a row index that is gone, its
// stored place), shown again gets a new row and stands where it stood
// along, as one given its own row back does; a place past the row's end is
// settled within it. Appended as a newly docked toolbar, it jumped to the
// row's start (a side row's far end), where the form that stored it did not
// show it.
TEST(DockRows, ShownIntoANewRowAToolBarKeepsItsPlaceAlong) {
  struct TCase {
    TDockAlign Side;
    Integer Kept;  // its place along while hidden
    Integer Want;
  };
  const TCase cases[] = {
      {daTop, 150, 150}, {daLeft, 120, 120}, {daTop, 280, 300 - 1 - 2 - 60}, {daLeft, 0, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Side == daTop ? "top" : "left") + " kept at " + std::to_string(c.Kept));
    TRowsBench t(c.Side, 300);
    TDockBarModel* a = t.Make(60, 60, 60);
    t.Dock(a);
    TDockBarModel* b = t.Make(60, 60, 60);
    b->Visible = false;
    b->Row = 4;
    if (t.H())
      b->Bounds = TRect{c.Kept, 0, c.Kept + 60, 26};
    else
      b->Bounds = TRect{0, c.Kept, 26, c.Kept + 60};
    t.SetVisible(b, true);
    EXPECT_EQ(b->Row, 1) << t.Dump();
    EXPECT_EQ(t.Pos(b), c.Want) << t.Dump();
    EXPECT_EQ(t.Check(), u"") << t.Dump();
  }
}

// Hidden from a shared row whose other toolbar then moved into a row that
// holds another: shown, it goes into that row by the place it kept, as a
// layout stored and loaded puts it (the store knows its place, not the
// order it left), not after the row-mate it left.
TEST(DockRows, ShownIntoARowThatTookAnotherItGoesByItsPlace) {
  TRowsBench t(daTop, 400);
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  TDockBarModel* c = t.Make(100, 100, 100);
  t.Dock(a);
  t.Rows.Items(0)->AddToolBar(b);
  t.Dock(c);
  ASSERT_EQ(t.Pos(b), 65) << t.Dump();
  t.SetVisible(b, false);
  // a dragged into c's row, after c; a's old row goes.
  t.Rows.RequestBounds(a, TRect{c->Bounds.Right + 2, c->Bounds.Top, c->Bounds.Right + 62, c->Bounds.Bottom});
  ASSERT_EQ(t.Rows.Count(), 1) << t.Dump();
  ASSERT_EQ(t.Rows.Items(0)->IndexOfToolBar(a), 1) << t.Dump();
  t.SetVisible(b, true);
  ASSERT_EQ(t.Rows.Items(0)->ToolBarCount(), 3) << t.Dump();
  EXPECT_EQ(t.Rows.Items(0)->IndexOfToolBar(c), 0) << t.Dump();
  EXPECT_EQ(t.Rows.Items(0)->IndexOfToolBar(b), 1) << t.Dump();
  EXPECT_EQ(t.Rows.Items(0)->IndexOfToolBar(a), 2) << t.Dump();
  EXPECT_EQ(t.Check(), u"") << t.Dump();
}

TEST(DockRows, PackClosesGapsAndOwnRowSplits) {
  TRowsBench t(daTop, 500);
  TRowCollectionItem* row = t.Rows.Add();
  TDockBarModel* a = t.Make(60, 60, 60);
  TDockBarModel* b = t.Make(60, 60, 60);
  row->AddToolBar(a);
  row->AddToolBar(b);
  t.MoveAlong(b, 200);
  t.MoveAlong(a, 100);
  t.Rows.PackToolBars();
  EXPECT_EQ(a->Bounds.Left, 3);
  EXPECT_EQ(b->Bounds.Left, 65);
  b->FullSize = true;
  t.Rows.MoveToolBarToOwnRow(b);
  EXPECT_EQ(t.Rows.Count(), 2);
  EXPECT_EQ(b->Bounds.Width(), 498 - 4);
  EXPECT_EQ(t.Check(), u"");
}

// ---------------------------------------------------------------------------
// Sequences

namespace {

enum class TRowOp { Dock, Undock, Across, Along, Resize, Hide, Show, FullSize, Constraints, Pack, PanelSize, Lock };

const char* RowOpName(TRowOp Op) {
  switch (Op) {
    case TRowOp::Dock: return "dock";
    case TRowOp::Undock: return "undock";
    case TRowOp::Across: return "across";
    case TRowOp::Along: return "along";
    case TRowOp::Resize: return "resize";
    case TRowOp::Hide: return "hide";
    case TRowOp::Show: return "show";
    case TRowOp::FullSize: return "full-size";
    case TRowOp::Constraints: return "constraints";
    case TRowOp::Pack: return "pack";
    case TRowOp::PanelSize: return "panel size";
    case TRowOp::Lock: return "lock";
  }
  return "?";
}

struct TRowStep {
  TRowOp Op;
  Integer Which;  // a toolbar, by its index among the bench's toolbars (modulo
                  // their count)
  Integer Value;
};

// Applies one step to the bench; returns a description for failure messages.
std::string ApplyRowStep(TRowsBench& t, const TRowStep& s) {
  std::ostringstream what;
  what << RowOpName(s.Op) << " " << s.Which << " " << s.Value;
  const Integer n = static_cast<Integer>(t.Bars.size());
  TDockBarModel* b = n > 0 ? t.Bars[std::size_t(((s.Which % n) + n) % n)].get() : nullptr;
  switch (s.Op) {
    case TRowOp::Dock: {
      const Integer len = 30 + (s.Value & 127);
      TDockBarModel* nb =
          t.Make(len, std::max(20, len - (s.Value >> 7 & 63)), len + (s.Value >> 13 & 63), 22 + (s.Value >> 19 & 15));
      if (t.Rows.HeightLocked() && t.Rows.Count() > 0) {
        t.Rows.Items(t.Rows.Count() - 1)->AddToolBar(nb);
        if (t.Rows.IsToolBarAlreadyAdded(nb) < 0) t.Bars.pop_back();  // refused, not docked
      } else if (t.Rows.HeightLocked()) {
        t.Bars.pop_back();
      } else {
        t.Dock(nb);
      }
      break;
    }
    case TRowOp::Undock:
      if (b) t.Undock(b);
      break;
    case TRowOp::Across:
      if (b && b->Visible) t.MoveAcross(b, s.Value % 60);
      break;
    case TRowOp::Along:
      if (b && b->Visible) t.MoveAlong(b, s.Value % 300);
      break;
    case TRowOp::Resize:
      if (b && b->Visible) t.Resize(b, std::max(1, t.Len(b) + s.Value % 80));
      break;
    case TRowOp::Hide:
      if (b && b->Visible) t.SetVisible(b, false);
      break;
    case TRowOp::Show:
      if (b && !b->Visible) t.SetVisible(b, true);
      break;
    case TRowOp::FullSize:
      // With the height locked no row can be made for it.
      if (b && b->Visible && t.Rows.IsToolBarAlreadyAdded(b) >= 0 && !t.Rows.HeightLocked()) {
        if (!b->FullSize) {
          b->FullSize = true;
          t.Rows.MoveToolBarToOwnRow(b);
        } else {
          // Back to its own sizes, as the toolbar's size update gives them.
          b->FullSize = false;
          b->MinLength = 40;
          b->MaxLength = 120;
          t.Resize(b, 120);
          t.Rows.UpdateRowRects();
        }
      }
      break;
    case TRowOp::Constraints:
      // Its controls changed: new smallest and full lengths, then the
      // panel places its rows again, as it does for a toolbar that sized
      // itself.
      if (b && !b->FullSize) {
        b->MinLength = 20 + std::abs(s.Value % 40);
        b->MaxLength = b->MinLength + std::abs(s.Value / 40 % 100);
        t.Resize(b, t.Len(b));
        t.Rows.UpdateRowRects();
      }
      break;
    case TRowOp::Pack: t.Rows.PackToolBars(); break;
    case TRowOp::PanelSize: {
      TRect r = t.Host.Bounds;
      const Integer size = 100 + std::abs(s.Value % 500);
      if (t.H())
        r.Right = r.Left + size;
      else
        r.Bottom = r.Top + size;
      t.Host.Bounds = r;
      t.Rows.UpdateRowRects();
      break;
    }
    case TRowOp::Lock:
      t.Host.LockHeight = !t.Host.LockHeight;
      if (!t.Host.LockHeight) {
        // Unlocked again: rows emptied while locked go, the panel is sized.
        // and visible toolbars that found no row then get one (the panel does
        // this).
        for (Integer i = t.Rows.Count() - 1; i >= 0; --i) t.Rows.DeleteRowIfEmpty(t.Rows.Items(i));
        for (const auto& bar : t.Bars)
          if (bar->Visible && t.Rows.IsToolBarAlreadyAdded(bar.get()) < 0) t.Rows.ToolBarVisibleChanged(bar.get());
        t.Rows.UpdateRowRects();
      }
      break;
  }
  return what.str();
}

}  // namespace

TEST(DockRows, InvariantsHoldAfterEveryStepOfTableSequences) {
  using O = TRowOp;
  struct Sequence {
    TDockAlign Align;
    std::vector<TRowStep> Steps;
  };
  const std::vector<Sequence> sequences = {
      {daTop,
       {{O::Dock, 0, 40},
        {O::Dock, 0, 70},
        {O::Dock, 0, 5000},
        {O::Across, 2, -30},
        {O::Along, 2, 150},
        {O::Along, 2, -140},
        {O::Across, 1, -4},
        {O::Across, 0, 4},
        {O::Hide, 1, 0},
        {O::Show, 1, 0},
        {O::FullSize, 0, 0},
        {O::Across, 2, -60},
        {O::FullSize, 0, 0},
        {O::Pack, 0, 0},
        {O::Undock, 1, 0}}},
      {daBottom,
       {{O::Dock, 0, 100},
        {O::Dock, 0, 120},
        {O::Across, 1, -27},
        {O::Resize, 0, 60},
        {O::Resize, 1, 60},
        {O::PanelSize, 0, 20},
        {O::Along, 0, 250},
        {O::PanelSize, 0, 450},
        {O::Constraints, 0, 1234}}},
      {daLeft,
       {{O::Dock, 0, 90},
        {O::Dock, 0, 91},
        {O::Across, 1, -30},
        {O::Along, 0, -100},
        {O::Along, 1, 200},
        {O::Resize, 0, -30},
        {O::Hide, 0, 0},
        {O::Show, 0, 0},
        {O::FullSize, 1, 0},
        {O::Undock, 0, 0}}},
      {daRight,
       {{O::Dock, 0, 10},
        {O::Dock, 0, 20},
        {O::Dock, 0, 30},
        {O::Lock, 0, 0},
        {O::Across, 0, 30},
        {O::Across, 2, -30},
        {O::Hide, 1, 0},
        {O::Show, 1, 0},
        {O::Lock, 0, 0},
        {O::Pack, 0, 0}}},
  };
  for (std::size_t q = 0; q < sequences.size(); ++q) {
    TRowsBench t(sequences[q].Align, 400);
    t.Rows.UpdateRowRects();
    for (std::size_t i = 0; i < sequences[q].Steps.size(); ++i) {
      const std::string what = ApplyRowStep(t, sequences[q].Steps[i]);
      ASSERT_EQ(Utf8Of(t.Check()), "") << "sequence " << q << ", step " << i << " (" << what << ")\n" << t.Dump();
    }
  }
}

// A failure names the seed; DOCK_ROWS_SEED=<seed> replays just that one,
// DOCK_ROWS_SEED=<first>-<last> runs those instead of the suite's 1 to 200.
TEST(DockRows, InvariantsHoldAfterEveryStepOfRandomSequences) {
  for (const std::uint32_t seed : test_support::SeedsFrom("DOCK_ROWS_SEED", test_support::SeedRange(1, 200))) {
    std::mt19937 rng(seed);
    const TDockAlign align = TDockAlign(rng() % 4);
    TRowsBench t(align, 150 + Integer(rng() % 500));
    t.Rows.UpdateRowRects();
    std::vector<std::string> log;
    for (Integer i = 0; i < 120; ++i) {
      TRowStep s{TRowOp(rng() % 12), Integer(rng() % 16), Integer(rng() % 200000) - 100000};
      // Docking more often than undocking keeps the rows populated.
      if (rng() % 4 == 0) s.Op = TRowOp::Dock;
      if (s.Op == TRowOp::Dock) s.Value = std::abs(s.Value);
      log.push_back(ApplyRowStep(t, s));
      if (std::getenv("DOCK_ROWS_TRACE")) std::cout << log.back() << "\n" << t.Dump() << "\n";
      const String broken = t.Check();
      if (!broken.empty()) {
        std::ostringstream all;
        for (const std::string& l : log) all << "\n  " << l;
        FAIL() << "seed " << seed << ", step " << i << ": " << Utf8Of(broken) << all.str() << "\n" << t.Dump();
      }
    }
  }
}

}  // namespace toolbar
