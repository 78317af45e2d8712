// The ribbon form as a window: its hit tests, the drop-at-top maximize
// (only after the user's own move), the vertical stretch by a quick second
// click on the edge within the double-click time, the maximized size on
// virtual monitors, the ribbon collapsing below 300 pixels, and the glass
// branches with composition switched on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/AdvOfficeStatusBar.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/TypInfo.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/VirtualClock.h"
#include "platform/theme/DwmTesting.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/PopupWindows.h"
#include "platform/vcl/SystemMenu.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace {

class RibbonForm : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    RegisterThemeModules();
    toolbar::InitializeToolBarShared();  // the registered window messages
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    monitors_internal::SetVirtualMonitors({
        {u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, 96, true},
        {u"side", TRect{1600, 0, 2880, 1024}, TRect{1600, 40, 2880, 1024}, 96, false},
    });
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    SetDesktopCompositionForTest(false);
    monitors_internal::SetVirtualMonitors({});
    toolbar::SetToolBarTextMeasure(nullptr);
    // The scenic look is the process's: the next test starts without it.
    gdiplus::SetScenicRibbonFlag(false);
  }
  void Make(bool CreateNew = false) {
    Form = CreateNew ? std::make_unique<TZadEdevAziForm>(nullptr, 0) : std::make_unique<TZadEdevAziForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsSingle);
    Form->SetBounds(200, 200, 600, 400);
  }
  LRESULT HitAt(TPoint Client) {
    const TPoint s = Form->ClientToScreen(Client);
    return Form->Perform(WM_NCHITTEST, 0, PointToLParam(s));
  }
  TTempHome Home;
  std::unique_ptr<TZadEdevAziForm> Form;
};

TEST_F(RibbonForm, NonSizeableFormAnswersItsResizeEdges) {
  Make();
  Form->Show();
  PumpPending();
  EXPECT_EQ(HitAt(TPoint{2, 2}), HTTOPLEFT);
  EXPECT_EQ(HitAt(TPoint{25, 0}), HTTOP);
  EXPECT_EQ(HitAt(TPoint{300, 200}), HTCLIENT);
  EXPECT_EQ(HitAt(TPoint{Form->Width() - 5, 200}), HTRIGHT);
  EXPECT_EQ(HitAt(TPoint{Form->Width() - 5, Form->Height() - 5}), HTBOTTOMRIGHT);
  // A form switching between a ribbon and a dock panel is sizeable. With
  // the ribbon it has no caption, and so no frame of the window system: it
  // answers the same edges itself. With the dock panel it has its caption
  // and frame and keeps the system's answer, as a plain sizeable form.
  Form->InitRibbonAndDockPanel(nullptr, nullptr);
  PumpPending();
  ASSERT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_EQ(Form->FrameInsets(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(HitAt(TPoint{2, 2}), HTTOPLEFT);
  EXPECT_EQ(HitAt(TPoint{25, 0}), HTTOP);
  EXPECT_EQ(HitAt(TPoint{300, 200}), HTCLIENT);
  EXPECT_EQ(HitAt(TPoint{Form->Width() - 5, 200}), HTRIGHT);
  EXPECT_EQ(HitAt(TPoint{Form->Width() - 5, Form->Height() - 5}), HTBOTTOMRIGHT);
  Form->SwitchFromRibbonToDockPanel(nullptr, nullptr);
  PumpPending();
  ASSERT_EQ(Form->BorderStyle(), bsSizeable);
  TForm plain(nullptr);
  plain.AfterConstruction();
  plain.SetBorderStyle(bsSizeable);
  plain.SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height());
  plain.Show();
  PumpPending();
  EXPECT_EQ(Form->FrameInsets(), plain.FrameInsets());
  for (TPoint p : {TPoint{2, 2}, TPoint{25, 0}, TPoint{300, 200}}) {
    EXPECT_EQ(HitAt(p), plain.Perform(WM_NCHITTEST, 0, PointToLParam(plain.ClientToScreen(p))));
  }
}

TEST_F(RibbonForm, ProgrammaticMoveNearTheTopDoesNotMaximize) {
  Make();
  Form->SetSubclassAsRibbon(false);
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->WinArrange());
  testinput::MouseMove(Form.get(), TPoint{50, 10});
  Form->SetBounds(200, 5, 600, 400);
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->Top(), 5);
}

TEST_F(RibbonForm, UsersMoveDroppedAtTheTopMaximizes) {
  TVirtualClock clock;
  Make();
  Form->SetSubclassAsRibbon(false);
  Form->Show();
  PumpPending();
  testinput::MouseMove(Form.get(), TPoint{50, 10});
  testinput::MouseDown(mbLeft);
  Form->Perform(WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), 0);
  // The form follows the pointer up to 5 pixels below the work area's top.
  const TPoint at = Form->ClientToScreen(TPoint{50, 10});
  testinput::MouseMove(TPoint{at.X, at.Y - 195});
  testinput::MouseUp(mbLeft);
  ASSERT_LT(Form->Top(), 20);
  EXPECT_TRUE(AdvanceUntil(clock, [&] { return Form->WindowState() == wsMaximized; }, 1000));
}

TEST_F(RibbonForm, CreateNewOrTheSettingOffNeverMaximizesOnDrop) {
  Make(true);
  EXPECT_FALSE(Form->WinArrange());
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Control Panel\\Desktop", true));
    reg.WriteString(u"WindowArrangementActive", u"0");
  }
  Make();
  EXPECT_FALSE(Form->WinArrange());
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Control Panel\\Desktop", true));
    reg.WriteString(u"WindowArrangementActive", u"1");
  }
  Make();
  EXPECT_TRUE(Form->WinArrange());
}

TEST_F(RibbonForm, QuickSecondEdgeClickStretchesWithinTheDoubleClickTime) {
  TVirtualClock clock;
  Make();
  Form->Show();
  PumpPending();
  auto edgeClick = [&] {
    Form->Perform(WM_NCLBUTTONDOWN, WPARAM(HTTOP), PointToLParam(Form->ClientToScreen(TPoint{100, 1})));
  };
  const UINT interval = GetDoubleClickTime();
  edgeClick();
  clock.Advance(interval + 1);  // too slow: a new first click
  edgeClick();
  EXPECT_EQ(Form->Height(), 400);
  clock.Advance(interval / 2);
  edgeClick();
  EXPECT_EQ(Form->Top(), 0);
  EXPECT_EQ(Form->Height(), 960);  // the work area's height
  EXPECT_TRUE(Form->DblClickMax());
  clock.Advance(3000);
  edgeClick();
  clock.Advance(10);
  edgeClick();
  EXPECT_EQ(Form->Top(), 200);
  EXPECT_EQ(Form->Height(), 400);
  EXPECT_FALSE(Form->DblClickMax());
}

TEST_F(RibbonForm, MaximizedSizeComesFromTheNearestMonitor) {
  Make();
  Form->SetBounds(1700, 100, 600, 400);
  Form->Show();
  PumpPending();
  MINMAXINFO info;
  info.ptMaxSize = TPoint{1280, 984};
  Form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxPosition, (TPoint{0, 40}));
  EXPECT_EQ(info.ptMaxSize, (TPoint{1280, 984}));
}

TEST_F(RibbonForm, RibbonCollapsesBelow300AndExpandsAbove) {
  Make();
  auto* pager = new TZadEdevAziPager(Form.get());
  pager->SetParent(Form.get());
  pager->AddAdvPage(u"One");
  pager->Loaded();
  Form->Show();
  PumpPending();
  ASSERT_FALSE(pager->HideState());
  const Integer full = pager->Height();
  // Too narrow a form keeps only the pager's caption row (the hide state);
  // the ribbon's own minimised state is another matter and stays as it was.
  Form->SetBounds(200, 200, 299, 400);
  EXPECT_TRUE(pager->HideState());
  EXPECT_EQ(pager->Height(), pager->Caption()->Height());
  EXPECT_TRUE(pager->Expanded());
  Form->SetBounds(200, 200, 300, 400);
  EXPECT_TRUE(pager->HideState());  // exactly 300 keeps the state
  Form->SetBounds(200, 200, 301, 400);
  EXPECT_FALSE(pager->HideState());
  EXPECT_EQ(pager->Height(), full);
  Form->SetBounds(200, 200, 300, 400);
  EXPECT_FALSE(pager->HideState());
}

// A maximized ribbon form dragged by its caption comes back to its normal
// size under the pointer (at the same share of its width) and moves with it.
TEST_F(RibbonForm, DraggingAMaximizedFormByItsCaptionRestoresItUnderThePointer) {
  Make();
  Form->SetBorderStyle(bsSizeable);
  Form->Show();
  PumpPending();
  Form->SetWindowState(wsMaximized);
  PumpPending();
  ASSERT_EQ(Form->WindowState(), wsMaximized);
  const TPoint grab{400, 10};  // a quarter of the 1600-pixel work area
  testinput::MouseMove(Form.get(), grab);
  testinput::MouseDown();
  Form->Perform(WM_NCLBUTTONDOWN, WPARAM(HTCAPTION), PointToLParam(grab));
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->Width(), 600);
  EXPECT_NEAR(Form->Left(), grab.X - 150, 2);  // the pointer a quarter in
  EXPECT_EQ(Form->Top(), grab.Y - 10);
  // A normal form keeps its place on the same press (away from the top,
  // where a move that ends would maximize it).
  Form->SetBounds(300, 300, 600, 400);
  PumpPending();
  const TRect before = Form->BoundsRect();
  Form->Perform(WM_NCLBUTTONDOWN, WPARAM(HTCAPTION), PointToLParam(Form->ClientToScreen(TPoint{100, 5})));
  PumpPending();
  EXPECT_EQ(Form->BoundsRect(), before);
}

// Without glass a ribbon form keeps a fixed border whose resize edges it
// answers itself, whatever style it was given.
TEST_F(RibbonForm, WithoutGlassTheBorderIsFixedAndTheEdgesAreTheForms) {
  for (TFormBorderStyle given : {bsSizeable, bsSingle, bsToolWindow}) {
    SCOPED_TRACE(int(given));
    Make();
    Form->SetBorderStyle(given);
    Form->Show();
    PumpPending();
    EXPECT_EQ(Form->BorderStyle(), bsSingle);
    EXPECT_EQ(HitAt(TPoint{1, 200}), LRESULT(HTLEFT));
    Form.reset();
    PumpPending();
  }
}

class GlassRibbonForm : public RibbonForm {
 protected:
  void SetUp() override {
    RibbonForm::SetUp();
    SetDesktopCompositionForTest(true);
  }
};

TEST_F(GlassRibbonForm, GlassFrameCalcSizeKeepsTheTop) {
  Make();
  ASSERT_TRUE(Form->IsAeroVista());
  Form->Show();
  PumpPending();
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = TRect{100, 50, 500, 350};
  Form->Perform(WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
  // UpdateGlassState made the form sizeable for glass.
  const Integer cx = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(p.rgrc[0], RibbonNCCalcSize(TRect{100, 50, 500, 350}, Form->BorderStyle(), false, false, cx));
  EXPECT_EQ(p.rgrc[0].Top, 50);
}

TEST_F(GlassRibbonForm, TurningGlassOnNeverMinimizes) {
  SetDesktopCompositionForTest(false);
  Make();
  Form->Show();
  PumpPending();
  ASSERT_FALSE(Form->IsAeroVista());
  std::vector<TWindowState> states;
  auto inner = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    states.push_back(Form->WindowState());
    inner(M);
  };
  SetDesktopCompositionForTest(true);
  Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0);
  PumpPending();
  Form->WindowProc = inner;
  EXPECT_TRUE(Form->IsAeroVista());
  EXPECT_EQ(Form->WindowState(), wsNormal);
  for (TWindowState s : states) EXPECT_NE(s, wsMinimized);
}

TEST_F(GlassRibbonForm, ContextMenuRefreshActsOnTheMenuWithoutInput) {
  Make();
  Form->Show();
  PumpPending();
  Form->SetWindowState(wsMaximized);
  PumpPending();
  HMENU menu = GetSystemMenu(Form->Handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  // Spoil the items, then ask for the refresh.
  EnableMenuItem(menu, UINT(SC_RESTORE), MF_GRAYED);
  EnableMenuItem(menu, UINT(SC_MAXIMIZE), MF_ENABLED);
  TPoint before;
  GetCursorPos(&before);
  Form->Perform(toolbar::WM_TBFUPDATECONTEXTMENU, 0, 0);
  TPoint after;
  GetCursorPos(&after);
  EXPECT_EQ(before, after);  // no pointer moved, no click made
  EXPECT_EQ(EnableMenuItem(menu, UINT(SC_RESTORE), MF_ENABLED), BOOL(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu, UINT(SC_MAXIMIZE), MF_GRAYED), BOOL(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu, UINT(SC_MOVE), MF_GRAYED), BOOL(MF_GRAYED));
}

// A focus message that reaches the form while it is being made is put off
// by posting it again; the form keeps refusing it as long as it is not
// made, so the re-posts stop at their limit and the queue drains. Once
// made, focus is taken at once.
TEST_F(GlassRibbonForm, FocusPutOffWhileBeingMadeIsRepostedABoundedNumberOfTimes) {
  Form = std::make_unique<TZadEdevAziForm>(nullptr);  // AfterConstruction still to come
  ASSERT_TRUE(Form->IsAeroVista());
  const HWND h = Form->Handle();
  int arrived = 0;
  auto inner = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SETFOCUS) ++arrived;
    inner(M);
  };
  auto queued = [&] {
    MSG m;
    return PeekMessage(&m, h, WM_SETFOCUS, WM_SETFOCUS, PM_NOREMOVE) != 0;
  };
  PostMessage(h, WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !queued(); })) << "the re-posts never end";
  EXPECT_EQ(arrived, 1 + TZadEdevAziForm::FocusRepostLimit);
  PumpPending();
  EXPECT_FALSE(queued());
  EXPECT_EQ(arrived, 1 + TZadEdevAziForm::FocusRepostLimit);

  // A second focus message finds the limit used up: not put off again.
  PostMessage(h, WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !queued(); }));
  EXPECT_EQ(arrived, 2 + TZadEdevAziForm::FocusRepostLimit);

  Form->AfterConstruction();
  Form->WindowProc = inner;
  PumpPending();
  EXPECT_FALSE(queued());
}

// The re-posts start only while the form is being made: a made form,
// even a hidden one, takes its focus messages at once.
TEST_F(GlassRibbonForm, MadeFormNeverPutsOffFocus) {
  Make();
  const HWND h = Form->Handle();
  int arrived = 0;
  auto inner = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SETFOCUS) ++arrived;
    inner(M);
  };
  PostMessage(h, WM_SETFOCUS, 0, 0);
  PumpPending();
  EXPECT_EQ(arrived, 1);
  MSG m;
  EXPECT_EQ(PeekMessage(&m, h, WM_SETFOCUS, WM_SETFOCUS, PM_NOREMOVE), 0);
  Form->WindowProc = inner;
}

TEST_F(GlassRibbonForm, ActivationExtendsTheFrameUnderCaptionAndTabs) {
  Make();
  auto* pager = new TZadEdevAziPager(Form.get());
  pager->SetParent(Form.get());
  pager->AddAdvPage(u"One");
  pager->Loaded();
  Form->Show();
  PumpPending();
  Form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  const Integer c = pager->ScaledPagerCaptionHeight();
  EXPECT_EQ(Form->GlassFrameTop(), RibbonGlassTopMargin(Form->GetGlassTabHeight(), c, false, false));
}

// A style change on glass re-decides the glass state: with composition
// gone meanwhile, the new window leaves glass, and the pager with it.
TEST_F(GlassRibbonForm, StyleChangeUpdatesTheGlassState) {
  Make();
  auto* pager = new TZadEdevAziPager(Form.get());
  pager->SetParent(Form.get());
  pager->AddAdvPage(u"One");
  pager->Loaded();
  Form->UpdateGlassState();  // the pager takes the form's glass state
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->IsAeroVista());
  ASSERT_TRUE(pager->IsAeroVista());
  SetDesktopCompositionForTest(false);
  Form->SetBorderStyle(bsToolWindow);
  PumpPending();
  EXPECT_FALSE(Form->IsAeroVista());
  EXPECT_FALSE(pager->IsAeroVista());
}

// The glass top that the narrow form's caption row asks for reaches the
// composition manager at once, not at the next activation.
TEST_F(GlassRibbonForm, GlassTopIsAppliedWhenTheRibbonCollapsesAndExpands) {
  gdiplus::SetGlassFlag(true);
  Make();
  auto* pager = new TZadEdevAziPager(Form.get());
  pager->SetParent(Form.get());
  pager->AddAdvPage(u"One");
  pager->SetWin7ScenicRibbon(true);
  pager->Loaded();
  Form->Show();
  PumpPending();
  MARGINS m{};
  Form->SetBounds(200, 200, 299, 400);
  ASSERT_TRUE(pager->HideState());
  ASSERT_TRUE(ExtendedFrameForTest(Form->Handle(), &m));
  EXPECT_EQ(m.cyTopHeight, toolbar::ScaledCaptionHeight + 1);
  EXPECT_EQ(Form->GlassFrameTop(), m.cyTopHeight);
  Form->SetBounds(200, 200, 500, 400);
  ASSERT_FALSE(pager->HideState());
  ASSERT_TRUE(ExtendedFrameForTest(Form->Handle(), &m));
  EXPECT_EQ(m.cyTopHeight, Form->GetGlassTabHeight() + toolbar::ScaledCaptionHeight + 3);
  gdiplus::SetGlassFlag(false);
}

// Forms the system places or sizes after loading, and tool windows, have
// their pager fit its glass region to the size it has then.
TEST_F(GlassRibbonForm, LoadingResizesThePagerOfDefaultPlacedFormsAndToolWindows) {
  struct Case {
    const char* Name;
    TPosition Position;
    TFormBorderStyle Border;
    bool Resized;
  };
  const Case cases[] = {{"designed", poDesigned, bsSizeable, false},
                        {"default", poDefault, bsSizeable, true},
                        {"default size", poDefaultSizeOnly, bsSizeable, true},
                        {"sizeable tool window", poDesigned, bsSizeToolWin, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make();
    auto* pager = new TZadEdevAziPager(Form.get());
    pager->SetParent(Form.get());
    pager->AddAdvPage(u"One");
    // Not aligned, so the form's own size steps leave it alone.
    pager->SetAlign(alNone);
    pager->Loaded();
    Form->UpdateGlassState();
    Form->SetPosition(c.Position);
    Form->SetBorderStyle(c.Border);
    Form->HandleNeeded();
    pager->HandleNeeded();
    pager->ClearGlassRegion();
    ASSERT_FALSE(pager->RegionSet());
    Form->Loaded();
    EXPECT_EQ(pager->RegionSet(), c.Resized);
    Form.reset();
    PumpPending();
  }
}

// Pager classes an application derives, one declared to the type
// information and one not.
class TAppPager : public TZadEdevAziPager {
 public:
  using TZadEdevAziPager::TZadEdevAziPager;
};
class TAppDeclaredPager : public TZadEdevAziPager {
 public:
  using TZadEdevAziPager::TZadEdevAziPager;
};

// A status bar on a form with a ribbon pager shows its size grip whatever
// the form's border: the pager counts by its class, and so does any class
// an application derives from it.
TEST_F(RibbonForm, AStatusBarBesideAPagerOfADerivedClassShowsItsSizeGrip) {
  // As start-up declares them: the layer's classes, then the pager's.
  RegisterControlClasses();
  RegisterPagerClasses();
  TClassInfo::Of<TAppDeclaredPager, TZadEdevAziPager>(u"TAppDeclaredPager");
  struct TCase {
    const char* Name;
    std::function<TZadEdevAziPager*(TComponent*)> Make;  // no pager when empty
    bool Grip;
  };
  const TCase cases[] = {
      {"no pager", {}, false},
      {"the pager", [](TComponent* O) { return new TZadEdevAziPager(O); }, true},
      {"a derived class the type information does not know", [](TComponent* O) { return new TAppPager(O); }, true},
      {"a derived class declared to the type information", [](TComponent* O) { return new TAppDeclaredPager(O); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Make();
    Form->SetSubclassAsRibbon(false);
    Form->SetBorderStyle(bsSingle);
    if (c.Make) {
      TZadEdevAziPager* pager = c.Make(Form.get());
      pager->SetParent(Form.get());
      pager->AddAdvPage(u"One");
      pager->Loaded();
    }
    auto* bar = new TAdvOfficeStatusBar(Form.get());
    bar->SetParent(Form.get());
    bar->SetAlign(alNone);
    bar->SetBounds(0, 300, 300, 21);
    bar->Panels()->Add()->SetWidth(100);
    Form->Show();
    PumpPending();
    EXPECT_EQ(bar->HasSizeGrip(), c.Grip);
    EXPECT_EQ(bar->SizeGripShown(), c.Grip);
    // The grip's front squares in the internal styler's border colour.
    std::unique_ptr<TBitmap> shot = testinput::Grab(bar);
    const TRect g{300 - 18, 0, 300 - 3, 20};
    EXPECT_EQ(shot->Canvas()->Pixels(g.Left + 4, g.Bottom - 5) == TColor(0x825A3B), c.Grip);
    EXPECT_EQ(shot->Canvas()->Pixels(g.Left + 12, g.Bottom - 13) == TColor(0x825A3B), c.Grip);
    Form.reset();
    PumpPending();
  }
}

// Composition goes and comes back while the form paints (the system's
// notice handled from inside the form's own paint): the window made again
// under the paint is no harm, the form, its pager, the caption layer and
// the quick-access toolbar leave glass together and come back to it
// together, and each round ends as it began.
TEST_F(GlassRibbonForm, GlassGoingAndComingWhileTheFormPaints) {
  gdiplus::SetGlassFlag(true);
  Make();
  auto* pager = new TZadEdevAziPager(Form.get());
  pager->SetParent(Form.get());
  pager->AddAdvPage(u"One");
  pager->AddAdvPage(u"Two");
  pager->SetWin7ScenicRibbon(true);
  auto* qat = new TAdvQuickAccessToolBar(Form.get());
  qat->SetParent(pager);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  Form->UpdateGlassState();
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->IsAeroVista());
  ASSERT_TRUE(pager->IsAeroVista());
  auto state = [&] {
    return std::vector<bool>{Form->IsAeroVista(), pager->IsAeroVista(), qat->IsAeroVista(),
                             pager->CaptionLayer() != nullptr && pager->CaptionLayer()->Visible()};
  };
  const std::vector<bool> on = state();
  ASSERT_EQ(on, (std::vector<bool>{true, true, true, true}));
  int paints = 0;
  bool want = false, flipped = true;
  Form->OnPaint = [&](TObject*) {
    ++paints;
    if (flipped) return;
    flipped = true;
    SetDesktopCompositionForTest(want);
    Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0);
  };
  for (bool glass : {false, true, false, true}) {
    SCOPED_TRACE(glass ? "glass back" : "glass gone");
    want = glass;
    flipped = false;
    Form->Invalidate();
    PumpPending();
    testinput::PaintPending();
    ASSERT_TRUE(flipped) << "the form did not paint";
    pager->Invalidate();
    PumpPending();
    testinput::PaintPending();
    EXPECT_EQ(state(), glass ? on : (std::vector<bool>{false, false, false, false}));
  }
  Form->OnPaint = nullptr;
  gdiplus::SetGlassFlag(false);
}

// Composition going off: the window is made again in the frame it has
// without glass and laid out again, the application hearing of it in its
// OnResize; the form keeps its bounds. Composition still on changes nothing.
TEST_F(GlassRibbonForm, CompositionGoingOffLaysTheFormOutAgain) {
  for (bool stays : {false, true}) {
    SCOPED_TRACE(stays ? "composition still on" : "composition gone");
    SetDesktopCompositionForTest(true);
    Make();
    auto* pager = new TZadEdevAziPager(Form.get());
    pager->SetParent(Form.get());
    pager->AddAdvPage(u"One");
    pager->Loaded();
    Form->UpdateGlassState();
    Form->Show();
    PumpPending();
    ASSERT_TRUE(Form->IsAeroVista());
    const TRect bounds = Form->BoundsRect();
    std::vector<Integer> widths;
    Form->OnResize = [&](TObject*) { widths.push_back(Form->Width()); };
    SetDesktopCompositionForTest(stays);
    Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0);
    PumpPending();
    Form->OnResize = nullptr;
    EXPECT_EQ(Form->IsAeroVista(), stays);
    EXPECT_EQ(widths, stays ? std::vector<Integer>{} : (std::vector<Integer>{bounds.Width() + 10, bounds.Width()}));
    EXPECT_EQ(Form->BoundsRect(), bounds);
    if (!stays) {
      EXPECT_EQ(pager->Width(), Form->ClientWidth());
    }
    Form.reset();
    PumpPending();
  }
}

// An MDI frame leaving glass: its client and every child are made again
// in the frame's new window, the children in the same stack, the same one
// active.
TEST_F(GlassRibbonForm, CompositionGoingOffMakesTheMdiChildrenAgainInTheClient) {
  Make();
  Form->SetFormStyle(fsMDIForm);
  Form->Show();
  PumpPending();
  std::vector<TCustomForm*> children;
  for (int i = 0; i < 3; ++i) {
    auto* c = new TForm(Form.get());
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetBounds(10 + 20 * i, 10 + 20 * i, 200, 100);
    c->Show();
    PumpPending();
    children.push_back(c);
  }
  // The middle one on top.
  SendMessage(Form->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(children[1]->Handle()), 0);
  PumpPending();
  auto stack = [&] {
    std::vector<TCustomForm*> s;
    for (Integer i = 0; i < Form->MDIChildCount(); ++i) s.push_back(Form->MDIChildren(i));
    return s;
  };
  const std::vector<TCustomForm*> before = stack();
  ASSERT_EQ(before.front(), children[1]);
  std::vector<HWND> windows;
  for (TCustomForm* c : children) windows.push_back(c->Handle());
  const HWND oldClient = Form->ClientHandle();
  SetDesktopCompositionForTest(false);
  Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0);
  PumpPending();
  ASSERT_FALSE(Form->IsAeroVista());
  EXPECT_NE(Form->ClientHandle(), oldClient);
  EXPECT_FALSE(IsWindow(oldClient));
  for (std::size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(children[i]->Handle(), windows[i]);
    EXPECT_FALSE(IsWindow(windows[i]));
    EXPECT_EQ(GetParent(children[i]->Handle()), Form->ClientHandle());
    EXPECT_TRUE(IsWindowVisible(children[i]->Handle()));
  }
  EXPECT_EQ(stack(), before);
  EXPECT_EQ(Form->ActiveMDIChild(), children[1]);
}

// An MDI frame's focus goes to its active child: the frame hears of its
// activation from its window's WM_ACTIVATE, and raises OnActivate once for
// each; its focus (CM_ACTIVATE) and its deactivation raise nothing, nor
// does its own activation when it sees a new window state as it paints,
// which extends the glass frame for the new state.
TEST_F(GlassRibbonForm, AnMdiFrameRaisesOnActivateOnceForEachActivationOfItsWindow) {
  Make();
  Form->SetFormStyle(fsMDIForm);
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->IsAeroVista());
  auto* child = new TForm(Form.get());
  child->AfterConstruction();
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(10, 10, 200, 100);
  child->Show();
  PumpPending();
  TForm other(nullptr);
  other.AfterConstruction();
  other.SetBorderStyle(bsNone);
  other.SetBounds(900, 100, 200, 150);
  other.Show();
  PumpPending();
  int fired = 0;
  Form->OnActivate = [&](TObject*) { ++fired; };
  struct Case {
    const char* Name;
    std::function<void()> Act;
    int Fired;
  };
  const Case cases[] = {
      {"activated by the program", [&] { Form->SetFocus(); }, 1},
      {"activated by a click", [&] { testinput::Click(Form.get(), TPoint{300, 300}); }, 1},
      {"the frame's focus", [&] { Form->Perform(CM_ACTIVATE, 0, 0); }, 0},
      {"deactivated",
       [&] {
         Form->SetFocus();
         PumpPending();
         fired = 0;
         other.SetFocus();
       },
       0},
      {"its own activation for a new window state",
       [&] {
         Form->SetWindowState(wsMaximized);
         PumpPending();
         Form->Invalidate();
         testinput::PaintPending();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    other.SetFocus();
    PumpPending();
    ASSERT_FALSE(Form->Active());
    fired = 0;
    c.Act();
    PumpPending();
    EXPECT_EQ(fired, c.Fired);
  }
  // The frame's own activation took the maximized state's glass top.
  EXPECT_EQ(Form->GlassFrameTop(), RibbonGlassTopMargin(Form->GetGlassTabHeight(), toolbar::ScaledCaptionHeight,
                                                        true, Form->IsScenicMaximized()));
  Form->OnActivate = nullptr;
}

// Dropping a window at the top of the screen maximizes a plain form (the
// ribbon behaviour off); a ribbon form frames itself and stays where the
// user dropped it.
TEST_F(RibbonForm, OnlyAFormWithoutTheRibbonBehaviourMaximizesWhenDroppedAtTheTop) {
  for (bool ribbon : {false, true}) {
    SCOPED_TRACE(ribbon ? "ribbon form" : "ribbon behaviour off");
    TVirtualClock clock;
    Make();
    Form->SetSubclassAsRibbon(ribbon);
    Form->Show();
    PumpPending();
    testinput::MouseMove(Form.get(), TPoint{50, 10});
    testinput::MouseDown(mbLeft);
    Form->Perform(WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), 0);
    const TPoint at = Form->ClientToScreen(TPoint{50, 10});
    testinput::MouseMove(TPoint{at.X, at.Y - 195});
    testinput::MouseUp(mbLeft);
    ASSERT_LT(Form->Top(), 20);
    clock.Advance(500);  // the end of the move is looked for every 50 ms
    PumpPending();
    EXPECT_EQ(Form->WindowState(), ribbon ? wsNormal : wsMaximized);
    Form.reset();
    PumpPending();
  }
}

// A style change on glass re-decides the glass state of borderless, tool
// window and dialog forms only: a sizeable glass form keeps its frame.
TEST_F(GlassRibbonForm, AStyleChangeReDecidesGlassOnlyForBorderlessToolAndDialogForms) {
  struct Case {
    const char* Name;
    TFormBorderStyle Border;
    bool KeepsGlass;
  };
  const Case cases[] = {{"sizeable", bsSizeable, true},
                        {"none", bsNone, false},
                        {"tool window", bsToolWindow, false},
                        {"sizeable tool window", bsSizeToolWin, false},
                        {"dialog", bsDialog, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetDesktopCompositionForTest(true);
    Make();
    Form->Show();
    PumpPending();
    ASSERT_TRUE(Form->IsAeroVista());
    // Composition went without the form hearing of it; the style change
    // alone decides (a new border style makes the window again).
    SetDesktopCompositionForTest(false);
    Form->SetBorderStyle(c.Border);
    PumpPending();
    Form->Perform(WM_STYLECHANGED, 0, 0);
    EXPECT_EQ(Form->IsAeroVista(), c.KeepsGlass);
    Form.reset();
    PumpPending();
  }
}

// While the form loads, the glass procedure does not frame it: the frame
// calculation and the activation are the plain ones until it is loaded.
TEST_F(GlassRibbonForm, WhileLoadingTheGlassProcedureLeavesTheFrameAlone) {
  Make();
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->IsAeroVista());
  ASSERT_TRUE(Form->Active());
  const TRect proposed{100, 50, 500, 350};
  const Integer cx = GetSystemMetrics(SM_CXFRAME);
  const TRect glass = RibbonNCCalcSize(proposed, Form->BorderStyle(), false, false, cx);
  ASSERT_NE(glass, proposed);
  auto calc = [&] {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = proposed;
    Form->Perform(WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    return TRect(p.rgrc[0]);
  };
  MARGINS m{};
  Form->Loading();
  EXPECT_EQ(calc(), proposed);
  ForgetExtendedFramesForTest();
  Form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(ExtendedFrameForTest(Form->Handle(), &m));
  Form->Loaded();
  PumpPending();
  EXPECT_EQ(calc(), RibbonNCCalcSize(proposed, Form->BorderStyle(), false, false, cx));
  Form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(ExtendedFrameForTest(Form->Handle(), &m));
}

// A form other than an MDI frame raises OnActivate whenever it becomes
// active, also when its own activation for a new window state makes it
// so; a form already active is not activated again by it.
TEST_F(GlassRibbonForm, AFormRaisesOnActivateWhenItsOwnActivationMakesItActive) {
  Make();
  Form->Show();
  PumpPending();
  ASSERT_TRUE(Form->IsAeroVista());
  TForm other(nullptr);
  other.AfterConstruction();
  other.SetBorderStyle(bsNone);
  other.SetBounds(900, 100, 200, 150);
  other.Show();
  PumpPending();
  int fired = 0;
  Form->OnActivate = [&](TObject*) { ++fired; };
  struct Case {
    const char* Name;
    bool ActiveBefore;
    TWindowState State;
    int Fired;
  };
  const Case cases[] = {{"inactive, maximized", false, wsMaximized, 1},
                        {"inactive, restored", false, wsNormal, 1},
                        {"active, maximized", true, wsMaximized, 0},
                        {"active, restored", true, wsNormal, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The form's own activation does not reach the window system: the
    // form is activated there first to be deactivated truly.
    Form->SetFocus();
    PumpPending();
    if (!c.ActiveBefore) other.SetFocus();
    PumpPending();
    ASSERT_EQ(Form->Active(), c.ActiveBefore);
    // The state changes without activating the window; the form sees the
    // new state when it paints.
    fired = 0;
    Form->SetWindowState(c.State);
    PumpPending();
    ASSERT_EQ(Form->WindowState(), c.State);
    Form->Invalidate();
    testinput::PaintPending();
    PumpPending();
    EXPECT_EQ(fired, c.Fired);
    EXPECT_TRUE(Form->Active());
  }
  Form->OnActivate = nullptr;
}

}  // namespace
}  // namespace ribbon
