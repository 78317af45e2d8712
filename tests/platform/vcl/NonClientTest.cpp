// Top-level windows the toolkit does not frame: hit-test answers of a
// borderless form lead to moves and sizes, the caption's double click
// maximises and restores, a child's sizing answer (a size grip) sizes the
// form, and the system commands, the application's and the window manager's
// minimise, maximise and restore.
#include "platform/testing/OwnApplication.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Monitors.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// A borderless form that answers its own frame: corners before edges, then the caption band.
class THitForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<WPARAM> Downs;

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_NCHITTEST) {
      const TPoint p = ScreenToClient(PointFromLParam(M.LParam));
      const bool l = p.X < 4, r = p.X >= Width() - 4, t = p.Y < 4, b = p.Y >= Height() - 4;
      const bool cl = p.X < 8, cr = p.X >= Width() - 8, ct = p.Y < 8, cb = p.Y >= Height() - 8;
      if ((l || t) && cl && ct) M.Result = HTTOPLEFT;
      else if ((r || t) && cr && ct) M.Result = HTTOPRIGHT;
      else if ((l || b) && cl && cb) M.Result = HTBOTTOMLEFT;
      else if ((r || b) && cr && cb) M.Result = HTBOTTOMRIGHT;
      else if (l) M.Result = HTLEFT;
      else if (r) M.Result = HTRIGHT;
      else if (t) M.Result = HTTOP;
      else if (b) M.Result = HTBOTTOM;
      else if (p.Y < 30) M.Result = HTCAPTION;
      else M.Result = HTCLIENT;
      return;
    }
    if (M.Msg == WM_NCLBUTTONDOWN) Downs.push_back(M.WParam);
    TForm::WndProc(M);
  }
};

// A panel with a size grip in its bottom-right corner.
class TGripPanel : public TPanel {
 public:
  using TPanel::TPanel;

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_NCHITTEST) {
      const TPoint p = ScreenToClient(PointFromLParam(M.LParam));
      if (p.X >= Width() - 16 && p.Y >= Height() - 16) {
        M.Result = HTBOTTOMRIGHT;
        return;
      }
    }
    TPanel::WndProc(M);
  }
};

// A form that takes the caption away from its window to draw its own (as a
// ribbon form does), keeping the border style it was given.
class TNoCaptionForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void CreateParams(TCreateParams& P) override {
    TForm::CreateParams(P);
    P.Style = (P.Style & ~WS_CAPTION) | WS_POPUP | WS_SYSMENU;
  }
};

class NonClient : public VclTest {
 protected:
  THitForm* NewHitForm() {
    auto f = std::make_unique<THitForm>(nullptr);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 300, 200);
    auto* raw = f.get();
    Forms.push_back(std::move(f));
    raw->Show();
    return raw;
  }
  static void Drag(TControl* Control, TPoint From, TPoint By) {
    const TPoint at = Control->ClientToScreen(From);
    testinput::MouseMove(at);
    testinput::MouseDown();
    testinput::MouseMove({at.X + By.X, at.Y + By.Y});
    testinput::MouseUp();
  }
  void TearDown() override {
    monitors_internal::SetVirtualMonitors({});
    VclTest::TearDown();
  }
};

TEST_F(NonClient, HitTestAnswersMoveOrSizeTheBorderlessForm) {
  struct TCase {
    TPoint From, By;
    LRESULT Hit;
    TRect Expected;
    TCursor Shown;
  };
  const TCase cases[] = {
      {{150, 15}, {40, 20}, HTCAPTION, Bounds(140, 120, 300, 200), crDefault},
      {{2, 100}, {-10, 0}, HTLEFT, Bounds(90, 100, 310, 200), crSizeWE},
      {{298, 100}, {20, 5}, HTRIGHT, Bounds(100, 100, 320, 200), crSizeWE},
      {{150, 2}, {0, -10}, HTTOP, Bounds(100, 90, 300, 210), crSizeNS},
      {{150, 198}, {0, 15}, HTBOTTOM, Bounds(100, 100, 300, 215), crSizeNS},
      {{2, 6}, {-5, -5}, HTTOPLEFT, Bounds(95, 95, 305, 205), crSizeNWSE},  // a corner before the left edge
      {{297, 2}, {5, -5}, HTTOPRIGHT, Bounds(100, 95, 305, 205), crSizeNESW},
      {{6, 198}, {-5, 5}, HTBOTTOMLEFT, Bounds(95, 100, 305, 205), crSizeNESW},
      {{298, 196}, {10, 10}, HTBOTTOMRIGHT, Bounds(100, 100, 310, 210), crSizeNWSE},
  };
  for (const TCase& c : cases) {
    THitForm* f = NewHitForm();
    // Over a sizing edge or corner the pointer shows its direction.
    testinput::MouseMove(f->ClientToScreen(c.From));
    EXPECT_EQ(testinput::CursorShown(), c.Shown) << "hit " << c.Hit;
    Drag(f, c.From, c.By);
    EXPECT_EQ(f->BoundsRect(), c.Expected) << "hit " << c.Hit;
    ASSERT_EQ(f->Downs.size(), 1u);
    EXPECT_EQ(LRESULT(f->Downs[0]), c.Hit);
    f->Hide();
  }
  // The client area takes plain mouse messages and nothing moves.
  THitForm* f = NewHitForm();
  Log log;
  f->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { log.push_back("down"); };
  Drag(f, {150, 100}, {30, 30});
  EXPECT_EQ(f->BoundsRect(), Bounds(100, 100, 300, 200));
  EXPECT_EQ(log, (Log{"down"}));
  EXPECT_TRUE(f->Downs.empty());
  // Sizing from the left keeps the right edge where the constraints refuse more.
  f->Constraints()->SetMinWidth(280);
  Drag(f, {2, 100}, {50, 0});
  EXPECT_EQ(f->BoundsRect(), Bounds(120, 100, 280, 200));
}

TEST_F(NonClient, CaptionDoubleClickMaximisesToTheWorkAreaAndRestores) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 700), Bounds(0, 0, 1000, 660), 96, true}});
  THitForm* f = NewHitForm();
  testinput::MouseMove(f->ClientToScreen({150, 15}));
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  EXPECT_EQ(f->WindowState(), wsMaximized);
  EXPECT_EQ(f->BoundsRect(), Bounds(0, 0, 1000, 660));
  testinput::MouseMove(f->ClientToScreen({150, 15}));
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  EXPECT_EQ(f->WindowState(), wsNormal);
  EXPECT_EQ(f->BoundsRect(), Bounds(100, 100, 300, 200));
}

// The window manager frames only a window with a caption. A form whose
// window has none shows whole: all of its bounds are client area, in the
// normal state and maximised (where a frame reckoned in left a band of the
// desktop at its top and left). A captioned form keeps its frame.
TEST_F(NonClient, AFormWithoutACaptionShowsAllOfItsBounds) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 700), Bounds(0, 0, 1000, 660), 96, true}});
  struct TCase {
    bool Caption;
    TFormBorderStyle Style;
  };
  for (const TCase c : {TCase{false, bsSingle}, TCase{false, bsSizeable}, TCase{true, bsSingle}, TCase{true, bsSizeable}}) {
    SCOPED_TRACE(std::string(c.Caption ? "caption, " : "no caption, ") + (c.Style == bsSingle ? "single" : "sizeable"));
    std::unique_ptr<TForm> f = c.Caption ? std::make_unique<TForm>(nullptr) : std::make_unique<TNoCaptionForm>(nullptr);
    f->AfterConstruction();
    f->SetBorderStyle(c.Style);
    f->SetBounds(100, 80, 400, 300);
    f->Show();
    Settle();
    for (const TWindowState state : {wsNormal, wsMaximized}) {
      f->SetWindowState(state);
      Settle();
      const TRect b = f->BoundsRect();
      if (state == wsMaximized) {
        EXPECT_EQ(b, Bounds(0, 0, 1000, 660));
      }
      const TPoint origin = f->ClientOrigin();
      const bool whole = !c.Caption;
      EXPECT_EQ(f->ClientWidth() == b.Width() && f->ClientHeight() == b.Height(), whole) << state;
      EXPECT_EQ(origin == b.TopLeft(), whole) << state;
      EXPECT_EQ(WindowFromPoint(TPoint{b.Left + 1, b.Top + 1}) == f->Handle(), whole) << state;
      EXPECT_EQ(testinput::Grab(f.get())->Width(), f->ClientWidth()) << state;
    }
  }
}

TEST_F(NonClient, AChildsSizeGripSizesItsForm) {
  TForm* f = NewForm(300, 200, bsSizeable);
  auto* bar = new TGripPanel(f);
  bar->SetParent(f);
  bar->SetAlign(alBottom);
  bar->SetHeight(20);
  f->Show();
  const TRect before = f->BoundsRect();
  Drag(bar, {bar->Width() - 4, 16}, {25, 15});
  EXPECT_EQ(f->Width(), before.Width() + 25);
  EXPECT_EQ(f->Height(), before.Height() + 15);
  EXPECT_EQ(f->Left(), before.Left);
  EXPECT_EQ(bar->Width(), f->ClientWidth());  // the bar follows its form
}

TEST_F(NonClient, SystemCommandsAndTheApplicationChangeTheWindowState) {
  TForm* f = NewForm();
  f->Show();
  SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(f->WindowState(), wsMinimized);
  SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(f->WindowState(), wsNormal);
  EXPECT_EQ(f->BoundsRect(), Bounds(100, 100, 300, 200));

  Log log;
  Application->OnMinimize = [&](TObject*) { log.push_back("minimize"); };
  Application->OnRestore = [&](TObject*) { log.push_back("restore"); };
  Application->Minimize();
  Application->Restore();
  EXPECT_EQ(log, (Log{"minimize", "restore"}));
  Application->OnMinimize = nullptr;
  Application->OnRestore = nullptr;
  // A maximised form minimised, by the program or by the window manager,
  // comes back maximised (it came back normal at the maximised size). The
  // form is the main form of an application object of the test's own.
  TOwnApplication own(f);
  ASSERT_EQ(Application->MainForm(), f);
  for (const bool byManager : {false, true}) {
    SCOPED_TRACE(byManager ? "minimised by the window manager" : "minimised by the program");
    f->SetWindowState(wsMaximized);
    if (byManager) testinput::SystemWindowState(f, wsMinimized, TRect{});
    else f->SetWindowState(wsMinimized);
    ASSERT_EQ(f->WindowState(), wsMinimized);
    Application->Restore();
    EXPECT_EQ(f->WindowState(), wsMaximized);
    f->SetWindowState(wsMinimized);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->WindowState(), wsMaximized);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(f->BoundsRect(), Bounds(100, 100, 300, 200));
  }
  bool closed = false;
  f->OnClose = [&](TObject*, TCloseAction& Action) {
    closed = true;
    Action = caHide;
  };
  SendMessage(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(own.App.Terminated());  // the main form's close ended its application
}

// The window manager's own minimise, maximise and restore (its title bar,
// its keys, a task bar) set the form's WindowState, with WM_SIZE of that
// state's kind, as the layer's own do: what the caption buttons and the
// window-position component read. A window the manager maximised, it puts
// back itself; a form the layer maximised goes back to its own normal place.
TEST_F(NonClient, TheWindowManagersOwnStatesReachTheForm) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 700), Bounds(0, 0, 1000, 660), 96, true}});
  TForm* f = NewForm(300, 200, bsSizeable);
  f->Show();
  Settle();
  const TRect normal = f->BoundsRect(), in = f->FrameInsets();
  // Where the window manager shows the client area of the form at Bounds.
  const auto clientOf = [&](const TRect& Bounds) {
    return TRect{Bounds.Left + in.Left, Bounds.Top + in.Top, Bounds.Right - in.Right, Bounds.Bottom - in.Bottom};
  };
  const TRect work = Bounds(0, 0, 1000, 660);
  struct TSized {
    WPARAM Kind;
    TWindowState State;
    TRect Bounds;
    bool operator==(const TSized&) const = default;
  };
  std::vector<TSized> sized;
  const std::function<void(TMessage&)> inner = f->WindowProc;
  f->WindowProc = [&, inner](TMessage& M) {
    inner(M);
    if (M.Msg == WM_SIZE) sized.push_back({M.WParam, f->WindowState(), f->BoundsRect()});
  };
  // The manager reports the state Reported (then shows the form at Shown,
  // when given); the form takes State.
  const auto step = [&](const char* What, TWindowState Reported, const TRect& Shown, TWindowState State,
                        const TRect& Bounds, WPARAM Kind) {
    SCOPED_TRACE(What);
    sized.clear();
    testinput::SystemWindowState(f, Reported, Shown.IsEmpty() ? TRect{} : clientOf(Shown));
    EXPECT_EQ(f->WindowState(), State);
    EXPECT_EQ(f->BoundsRect(), Bounds);
    ASSERT_FALSE(sized.empty());
    EXPECT_EQ(sized.back(), (TSized{Kind, State, Bounds}));
  };
  step("the manager maximises", wsMaximized, work, wsMaximized, work, SIZE_MAXIMIZED);
  step("the manager restores", wsNormal, normal, wsNormal, normal, SIZE_RESTORED);
  step("the manager minimises", wsMinimized, {}, wsMinimized, normal, SIZE_MINIMIZED);
  step("the manager shows it again", wsNormal, {}, wsNormal, normal, SIZE_RESTORED);

  // Maximised by the layer (to the work area, the manager not told): shown
  // again from the manager's minimising it is maximised still, and the
  // manager's restore puts it back where the layer had it.
  sized.clear();
  f->SetWindowState(wsMaximized);
  ASSERT_FALSE(sized.empty());
  EXPECT_EQ(sized.back(), (TSized{SIZE_MAXIMIZED, wsMaximized, work}));
  step("the manager minimises the maximised form", wsMinimized, {}, wsMinimized, work, SIZE_MINIMIZED);
  step("the manager shows it again", wsNormal, {}, wsMaximized, work, SIZE_MAXIMIZED);
  sized.clear();
  testinput::SystemWindowState(f, wsMaximized);
  EXPECT_EQ(f->WindowState(), wsMaximized);
  EXPECT_TRUE(sized.empty());
  step("the manager restores it", wsNormal, {}, wsNormal, normal, SIZE_RESTORED);

  // The program's own restore of a window the manager maximised.
  step("the manager maximises", wsMaximized, work, wsMaximized, work, SIZE_MAXIMIZED);
  sized.clear();
  f->SetWindowState(wsNormal);
  EXPECT_EQ(f->BoundsRect(), normal);
  ASSERT_FALSE(sized.empty());
  EXPECT_EQ(sized.back(), (TSized{SIZE_RESTORED, wsNormal, normal}));
  f->WindowProc = inner;
}

}  // namespace
