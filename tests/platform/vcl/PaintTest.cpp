// Painting: parents before children, windowless children after their
// parent's Paint, a transparent child drawing its parent's pixels under it,
// double buffering, and drawing outside WM_PAINT.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/vcl/VclFixture.h"
#include "tests/support/PageFaultCount.h"

namespace {

// Paints two halves (red, blue) and logs the paint messages it gets with a foreign DC.
class TBackdrop : public TCustomControl {
 public:
  TBackdrop(TComponent* owner, Log* log) : TCustomControl(owner), L(log) {}

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_ERASEBKGND) L->push_back("backdrop.erase");
    if (M.Msg == WM_PAINT && M.WParam != 0) L->push_back("backdrop.WM_PAINT(dc)");
    TCustomControl::Dispatch(M);
  }
  void Paint() override {
    L->push_back("backdrop.Paint");
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, Width() / 2, Height()));
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(Width() / 2, 0, Width(), Height()));
  }

 private:
  Log* L;
};

class TSquare : public TGraphicControl {
 public:
  TSquare(TComponent* owner, Log* log) : TGraphicControl(owner), L(log) {}

 protected:
  void Paint() override {
    L->push_back("square.Paint");
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ClientRect());
  }

 private:
  Log* L;
};

// Looks transparent: its parent's pixels first, then a black frame.
class TSeeThrough : public TCustomControl {
 public:
  TSeeThrough(TComponent* owner, Log* log) : TCustomControl(owner), L(log) {}

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_ERASEBKGND) {
      L->push_back("glass.WM_ERASEBKGND");
      M.Result = 1;  // the parent's pixels are the background
      return;
    }
    TCustomControl::Dispatch(M);
  }
  void Paint() override {
    L->push_back("glass.Paint");
    PaintParentBackground(Canvas()->Handle());
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FrameRect(ClientRect());
  }

 private:
  Log* L;
};

// Double-buffered; skips its erase and paints only [0, FillRight) in Fill,
// then reads pixels of its own canvas and what the paint's context says.
class TPartPainter : public TCustomControl {
 public:
  explicit TPartPainter(TComponent* owner) : TCustomControl(owner) { SetDoubleBuffered(true); }
  TColor Fill = clRed;
  Integer FillRight = 0;
  std::vector<TPoint> Probes;
  std::vector<TColor> Seen;
  TRect ClipSeen;
  HWND WindowSeen = nullptr;

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_ERASEBKGND) {
      M.Result = 1;
      return;
    }
    TCustomControl::Dispatch(M);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(Rect(0, 0, FillRight, Height()));
    Seen.clear();
    for (TPoint p : Probes) Seen.push_back(Canvas()->Pixels(p.X, p.Y));
    ClipSeen = Canvas()->ClipRect();
    WindowSeen = WindowFromDC(Canvas()->Handle());
  }
};

class PaintTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    Form = NewForm(300, 200);
    Back = new TBackdrop(Form, &L);
    Back->SetParent(Form);
    Back->SetBounds(0, 0, 200, 100);
    Square = new TSquare(Form, &L);
    Square->SetParent(Back);
    Square->SetBounds(80, 20, 40, 40);
  }
  TForm* Form = nullptr;
  TBackdrop* Back = nullptr;
  TSquare* Square = nullptr;
  Log L;
};

TEST_F(PaintTest, WindowlessChildPaintsAfterItsParentOnTop) {
  Form->Show();
  Settle();
  EXPECT_EQ(L, (Log{"backdrop.erase", "backdrop.Paint", "square.Paint"}));
  auto bmp = testinput::Grab(Back);
  ASSERT_EQ(bmp->Width(), 200);
  EXPECT_EQ(PixelOf(bmp.get(), 10, 10), clRed);
  EXPECT_EQ(PixelOf(bmp.get(), 190, 90), clBlue);
  EXPECT_EQ(PixelOf(bmp.get(), 85, 25), clLime);
  EXPECT_EQ(PixelOf(bmp.get(), 119, 59), clLime);
  EXPECT_EQ(PixelOf(bmp.get(), 120, 59), clBlue);
  // A windowless control marks only its own rectangle in the parent; the parent repaints it.
  L.clear();
  Square->Invalidate();
  Settle();
  EXPECT_EQ(L, (Log{"backdrop.erase", "backdrop.Paint", "square.Paint"}));
  // The grab of a windowless control is its part of the parent.
  auto part = testinput::Grab(Square);
  EXPECT_EQ(part->Width(), 40);
  EXPECT_EQ(PixelOf(part.get(), 0, 0), clLime);
}

TEST_F(PaintTest, TransparentChildGetsTheParentsPixelsAtItsOffset) {
  auto* glass = new TSeeThrough(Form, &L);
  glass->SetParent(Back);
  glass->SetBounds(60, 30, 60, 40);  // over the red/blue border and half the green square
  Form->Show();
  Settle();
  // The child asks its parent to erase, then paint, into the child's context.
  const Log expected{"backdrop.erase", "backdrop.Paint", "square.Paint", "glass.WM_ERASEBKGND", "glass.Paint",
                     "backdrop.erase",  "backdrop.WM_PAINT(dc)", "backdrop.Paint", "square.Paint"};
  EXPECT_EQ(L, expected);
  auto bmp = testinput::Grab(glass);
  ASSERT_EQ(bmp->Width(), 60);
  EXPECT_EQ(PixelOf(bmp.get(), 0, 0), clBlack);     // its own frame
  EXPECT_EQ(PixelOf(bmp.get(), 5, 5), clRed);       // parent x 65
  EXPECT_EQ(PixelOf(bmp.get(), 19, 5), clRed);      // parent (79, 35): just left of the square
  EXPECT_EQ(PixelOf(bmp.get(), 25, 5), clLime);     // parent (85, 35): the square
  EXPECT_EQ(PixelOf(bmp.get(), 58, 38), clBlue);    // parent (118, 68): below the square
  // The parent's own pixels are untouched by the child's drawing.
  auto back = testinput::Grab(Back);
  EXPECT_EQ(PixelOf(back.get(), 60, 30), clBlack);  // the child's window shows there
  EXPECT_EQ(PixelOf(back.get(), 59, 29), clRed);
}

TEST_F(PaintTest, DoubleBufferedPaintsTheSamePixelsThroughAMemoryContext) {
  Form->Show();
  Settle();
  auto plain = testinput::Grab(Back);
  Back->SetDoubleBuffered(true);
  L.clear();
  Back->Repaint();
  // The window's own erase, then the erase and paint into the memory context.
  EXPECT_EQ(L, (Log{"backdrop.erase", "backdrop.erase", "backdrop.Paint", "square.Paint"}));
  auto buffered = testinput::Grab(Back);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(PixelOf(buffered.get(), x, y), PixelOf(plain.get(), x, y)) << x << "," << y;
}

TEST_F(PaintTest, DoubleBufferedPaintStartsBlackAndReadsItsWholeClient) {
  // A double-buffered paint draws the whole client on a fresh black surface
  // and shows the marked part of it: what a control leaves unpainted is
  // black, its reads anywhere in the client see this paint, and outside the
  // marked part the window keeps what it showed.
  auto* c = new TPartPainter(Form);
  c->SetParent(Form);
  c->SetBounds(0, 120, 200, 60);
  c->FillRight = 200;
  Form->Show();
  Settle();
  c->Fill = clLime;
  c->FillRight = 100;
  c->Probes = {{50, 30}, {150, 30}};
  c->Invalidate();
  Settle();
  EXPECT_EQ(c->Seen, (std::vector<TColor>{clLime, clBlack}));
  EXPECT_EQ(c->ClipSeen, Rect(0, 0, 200, 60));
  EXPECT_EQ(c->WindowSeen, nullptr);
  auto bmp = testinput::Grab(c);
  EXPECT_EQ(PixelOf(bmp.get(), 99, 30), clLime);
  EXPECT_EQ(PixelOf(bmp.get(), 100, 30), clBlack);
  EXPECT_EQ(PixelOf(bmp.get(), 199, 59), clBlack);
  // Red all over, then a paint of part of the client.
  c->Fill = clRed;
  c->FillRight = 200;
  c->Invalidate();
  Settle();
  c->Fill = clBlue;
  c->FillRight = 100;
  c->Probes = {{50, 30}, {150, 30}};  // both outside the marked part
  const TRect part{80, 0, 120, 60};
  InvalidateRect(c->Handle(), &part, FALSE);
  Settle();
  EXPECT_EQ(c->Seen, (std::vector<TColor>{clBlue, clBlack}));
  EXPECT_EQ(c->ClipSeen, Rect(0, 0, 200, 60));
  EXPECT_EQ(c->WindowSeen, nullptr);
  bmp = testinput::Grab(c);
  EXPECT_EQ(PixelOf(bmp.get(), 79, 30), clRed);
  EXPECT_EQ(PixelOf(bmp.get(), 80, 30), clBlue);
  EXPECT_EQ(PixelOf(bmp.get(), 99, 30), clBlue);
  EXPECT_EQ(PixelOf(bmp.get(), 100, 30), clBlack);
  EXPECT_EQ(PixelOf(bmp.get(), 119, 30), clBlack);
  EXPECT_EQ(PixelOf(bmp.get(), 120, 30), clRed);
}

TEST_F(PaintTest, CanvasAndWindowDCWorkOutsidePaint) {
  Form->Show();
  Settle();
  // Drawing during a mouse move shows without a paint.
  Back->OnMouseMove = [&](TObject*, TShiftState, Integer x, Integer y) {
    Back->Canvas()->Pixels(x, y);
    Back->Canvas()->Brush()->SetColor(clYellow);
    Back->Canvas()->FillRect(Rect(x, y, x + 3, y + 3));
  };
  L.clear();
  testinput::MouseMove(Back, {10, 70});
  auto bmp = testinput::Grab(Back);
  EXPECT_EQ(PixelOf(bmp.get(), 11, 71), clYellow);
  EXPECT_TRUE(L.empty());  // no repaint happened
  // GetDC on the window draws into the same surface; a windowless control's canvas is clipped to it.
  HDC dc = GetDC(Back->Handle());
  ASSERT_NE(dc, nullptr);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  TRect r{150, 10, 160, 20};
  FillRect(dc, &r, white);
  DeleteObject(white);
  EXPECT_EQ(ReleaseDC(Back->Handle(), dc), 1);
  Square->Canvas()->Brush()->SetColor(clBlack);
  Square->Canvas()->FillRect(Rect(-50, -50, 100, 100));
  bmp = testinput::Grab(Back);
  EXPECT_EQ(PixelOf(bmp.get(), 155, 15), clWhite);
  EXPECT_EQ(PixelOf(bmp.get(), 80, 20), clBlack);
  EXPECT_EQ(PixelOf(bmp.get(), 79, 20), clRed);   // clipped to the square
  EXPECT_EQ(PixelOf(bmp.get(), 120, 60), clBlue);
  // A DC that is not the window's is refused.
  EXPECT_EQ(ReleaseDC(Back->Handle(), nullptr), 0);
}

TEST_F(PaintTest, TwoDCsOfOneWindowDrawInTurns) {
  Form->Show();
  Settle();
  // A window DC taken while another one of the same window draws (a menu's
  // item handler painting beside its item) draws too, and so does the first one after it.
  HDC first = GetWindowDC(Back->Handle());
  HDC second = GetWindowDC(Back->Handle());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  const TRect a{150, 10, 160, 20}, b{150, 30, 160, 40}, c{150, 50, 160, 60};
  FillRect(first, &a, white);
  FillRect(second, &b, black);
  FillRect(first, &c, black);
  ReleaseDC(Back->Handle(), second);
  ReleaseDC(Back->Handle(), first);
  DeleteObject(white);
  DeleteObject(black);
  auto bmp = testinput::Grab(Back);
  EXPECT_EQ(PixelOf(bmp.get(), 155, 15), clWhite);
  EXPECT_EQ(PixelOf(bmp.get(), 155, 35), clBlack);
  EXPECT_EQ(PixelOf(bmp.get(), 155, 55), clBlack);
}

// OnPaint is the application's: a form freed from it, buffered or not, is
// touched no more (the paint's clean-up read the freed form and its canvas).
TEST_F(PaintTest, AFormFreedInItsOwnPaint) {
  // Plain, buffered and painted whole, buffered and painted in part.
  for (const int way : {0, 1, 2}) {
    TForm* f = NewForm(120, 80);
    f->SetDoubleBuffered(way != 0);
    f->Show();
    Settle();
    bool painted = false;
    f->OnPaint = [&](TObject*) {
      painted = true;
      for (auto& own : Forms)
        if (own.get() == f) own.reset();
    };
    if (way == 2) {
      const TRect part{5, 5, 20, 20};
      InvalidateRect(f->Handle(), &part, FALSE);
    } else {
      f->Invalidate();
    }
    Settle();
    EXPECT_TRUE(painted) << way;
  }
}

// The windows waiting to be painted with it go too: the pass painting them
// finds each again before touching it (it read the freed children's windows).
TEST_F(PaintTest, AFormFreedInItsOwnPaintWithItsChildrenWaiting) {
  TForm* f = NewForm(160, 100);
  std::vector<TBackdrop*> children;
  Log log;
  for (int i = 0; i < 3; ++i) {
    auto* c = new TBackdrop(f, &log);
    c->SetParent(f);
    c->SetBounds(10 + 45 * i, 10, 40, 40);
    children.push_back(c);
  }
  f->Show();
  Settle();
  bool painted = false;
  f->OnPaint = [&](TObject*) {
    painted = true;
    for (auto& own : Forms)
      if (own.get() == f) own.reset();
  };
  f->Invalidate();
  for (TBackdrop* c : children) c->Invalidate();
  Settle();
  EXPECT_TRUE(painted);
}

}  // namespace

namespace {

// A control whose painting is the application's (an OnPaint, as a paint
// box has): windowless, or with a window of its own.
template <class TBase>
class TPainted : public TBase {
 public:
  using TBase::TBase;
  std::function<void(TControl* Sender)> OnPaint;

 protected:
  void Paint() override {
    this->Canvas()->Brush()->SetColor(clLime);
    this->Canvas()->FillRect(this->ClientRect());
    if (OnPaint) OnPaint(this);
  }
};

enum class TVictim { Itself, ItsParent, ItsForm };

struct TFreedInPaint {
  const char* Name;
  bool Windowless;  // the painted control has no window: its parent paints it
  TVictim Victim;
  bool Buffered;    // the parent paints through a memory context
};

void PrintTo(const TFreedInPaint& C, std::ostream* Os) { *Os << C.Name; }

class FreedInPaint : public PaintTest, public ::testing::WithParamInterface<TFreedInPaint> {};

// A painted control's paint frees the control, its parent or its form: the
// paint that ran it touches none of them again (a windowless control's
// paint cleared its freed canvas, and its parent went on through its freed
// list of controls).
TEST_P(FreedInPaint, TouchesNothingThatWent) {
  const TFreedInPaint& c = GetParam();
  Back->SetDoubleBuffered(c.Buffered);
  TControl* box = nullptr;
  std::function<void(TControl*)>* onPaint = nullptr;
  if (c.Windowless) {
    auto* b = new TPainted<TGraphicControl>(Form);
    onPaint = &b->OnPaint;
    box = b;
  } else {
    auto* b = new TPainted<TCustomControl>(Form);
    onPaint = &b->OnPaint;
    box = b;
  }
  box->SetParent(Back);
  box->SetBounds(10, 10, 30, 30);
  Form->Show();
  Settle();
  bool painted = false;
  *onPaint = [&](TControl* Sender) {
    if (painted) return;
    painted = true;
    switch (c.Victim) {
      case TVictim::Itself: delete Sender; break;
      case TVictim::ItsParent: delete Back; break;
      case TVictim::ItsForm: Forms.clear(); break;
    }
  };
  Back->Invalidate();
  box->Invalidate();
  Settle();
  EXPECT_TRUE(painted);
  // What lives still paints.
  if (c.Victim != TVictim::ItsForm) {
    Form->Invalidate();
    Settle();
  }
}

const TFreedInPaint FreedInPaintCases[] = {
    {"WindowlessFreesItself", true, TVictim::Itself, false},
    {"WindowlessFreesItsParent", true, TVictim::ItsParent, false},
    {"WindowlessFreesItsForm", true, TVictim::ItsForm, false},
    {"WindowlessFreesItselfInABufferedParent", true, TVictim::Itself, true},
    {"WindowlessFreesItsBufferedParent", true, TVictim::ItsParent, true},
    {"WindowlessFreesItsFormFromABufferedParent", true, TVictim::ItsForm, true},
    {"WindowedFreesItself", false, TVictim::Itself, false},
    {"WindowedFreesItsParent", false, TVictim::ItsParent, false},
    {"WindowedFreesItsForm", false, TVictim::ItsForm, false},
};

INSTANTIATE_TEST_SUITE_P(Paints, FreedInPaint, ::testing::ValuesIn(FreedInPaintCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A windowless control's paint frees another one painted before it: the
// ones after it are painted all the same (the parent's pass went by index
// and missed the next one).
TEST_F(PaintTest, AWindowlessControlFreeingAnEarlierOneInItsPaintLeavesNoneUnpainted) {
  std::vector<TPainted<TGraphicControl>*> boxes;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TPainted<TGraphicControl>(Form);
    b->SetParent(Back);
    b->SetBounds(10 + 35 * i, 60, 30, 30);
    boxes.push_back(b);
  }
  Form->Show();
  Settle();
  std::vector<int> painted;
  for (int i = 0; i < 3; ++i) boxes[std::size_t(i)]->OnPaint = [&painted, i](TControl*) { painted.push_back(i); };
  boxes[1]->OnPaint = [&](TControl*) {
    painted.push_back(1);
    if (boxes[0] != nullptr) {
      delete boxes[0];
      boxes[0] = nullptr;
    }
  };
  Back->Invalidate();
  Settle();
  EXPECT_EQ(painted, (std::vector<int>{0, 1, 2}));
  // The last one shows its face.
  auto bmp = testinput::Grab(Back);
  EXPECT_EQ(PixelOf(bmp.get(), 10 + 70 + 15, 75), clLime);
}

// A window's image is mapped in one call when it is made, not a page at a
// time as its first fill reaches each page: making a large window takes far
// fewer page faults than its image has pages.
TEST_F(VclTest, AWindowsImageIsMappedInOneCallBeforeItsFill) {
  TPageFaultCount count;
  if (!count.Usable()) GTEST_SKIP() << "this system does not let a program count its page faults or map pages ahead";
  constexpr int kWidth = 1200, kHeight = 900;
  const long long pages = TPageFaultCount::PicturePages(kWidth, kHeight);
  TForm* form = NewForm(kWidth, kHeight);
  const long long faults = count.During([&] { form->HandleNeeded(); });
  EXPECT_LT(faults, pages / 4) << "of " << pages << " pages";
}

// So is the toolkit's image of a top-level window, which the first paint
// copies the window's image to: showing a large window takes more page faults
// than showing a small one by far less than that image has pages (the rest is
// the toolkit's own bookkeeping of the larger window).
TEST_F(VclTest, TheToolkitsImageOfAWindowIsMappedInOneCallBeforeItsFirstPaint) {
  TPageFaultCount count;
  if (!count.Usable()) GTEST_SKIP() << "this system does not let a program count its page faults or map pages ahead";
  const auto showing = [&](int w, int h) {
    TForm* form = NewForm(w, h);
    form->HandleNeeded();
    return count.During([&] {
      form->Show();
      Settle();
    });
  };
  showing(100, 80);  // what the first shown window of a run sets up
  const long long small = showing(100, 80);
  constexpr int kWidth = 1200, kHeight = 900;
  const long long pages = TPageFaultCount::PicturePages(kWidth, kHeight);
  const long long large = showing(kWidth, kHeight);
  EXPECT_LT(large - small, pages / 2) << "of " << pages << " pages (" << small << " for the small window)";
}

}  // namespace
