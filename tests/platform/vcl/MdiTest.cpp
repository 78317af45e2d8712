// MDI frames: the client window, child activation (pointer and messages),
// maximise and restore with the frame's title and menu bar, closing, and
// code that subclasses the client.
#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowData.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// A one-picture 32-bit ICO of N x N pixels of one colour.
TBytes SolidIco(int N, TColor C) {
  TBytes b;
  auto u16 = [&](unsigned v) { b.push_back(Byte(v)), b.push_back(Byte(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  const unsigned maskRow = unsigned((N + 31) / 32 * 4), pixels = unsigned(N * N * 4), size = 40 + pixels + maskRow * N;
  u16(0), u16(1), u16(1);
  b.push_back(Byte(N)), b.push_back(Byte(N)), b.push_back(0), b.push_back(0), u16(1), u16(32), u32(size), u32(22);
  u32(40), u32(unsigned(N)), u32(unsigned(2 * N)), u16(1), u16(32), u32(0), u32(pixels + maskRow * N);
  u32(0), u32(0), u32(0), u32(0);
  for (int i = 0; i < N * N; ++i) b.push_back(Byte(C >> 16)), b.push_back(Byte(C >> 8)), b.push_back(Byte(C)), b.push_back(0xFF);
  b.resize(b.size() + maskRow * N, 0);
  return b;
}

class Mdi : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = NewForm(640, 420, bsSizeable);
    frame->SetCaption(u"Frame");
    frame->SetFormStyle(fsMDIForm);
  }
  TForm* Child(const char16_t* caption, TRect bounds) {
    auto* c = new TForm(frame);
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->SetBoundsRect(bounds);
    c->Show();
    return c;
  }
  TMDIClient* Client() const { return dynamic_cast<TMDIClient*>(FindControl(frame->ClientHandle())); }
  // A point of a child's caption bar (left of its buttons), in the child's client coordinates.
  static TPoint CaptionPoint(TCustomForm* c) {
    const TRect in = c->FrameInsets();
    return {c->ClientWidth() / 3, -(in.Top - in.Bottom) / 2 - 1};
  }
  // The colour shown at a point of a child's caption, sampled from the frame's pixels.
  TColor CaptionPixel(TCustomForm* c) {
    Settle();
    auto shot = testinput::Grab(frame);
    const TRect in = c->FrameInsets();
    const TPoint client = Client()->ClientToParent({c->Left() + in.Left + 1, c->Top() + in.Bottom + 1});
    const int bar = frame->MenuBar() != nullptr ? frame->MenuBar()->Height() : 0;
    return PixelOf(shot.get(), client.X, client.Y + bar);
  }
  static TColor Rgb(TColor c) { return ColorToRGB(c); }
  TForm* frame = nullptr;
};

TEST_F(Mdi, FrameKeepsAClientWindowBelowItsAlignedControls) {
  auto* panel = new TPanel(frame);
  panel->SetParent(frame);
  panel->SetAlign(alTop);
  panel->SetHeight(40);
  frame->Show();
  Settle();
  TMDIClient* client = Client();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Parent(), frame);
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, frame->ClientWidth(), frame->ClientHeight()}));
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_EQ(frame->MDIChildCount(), 0);
  // Only an MDI frame has a client window, and a child needs a frame.
  TForm* plain = NewForm();
  EXPECT_EQ(plain->ClientHandle(), nullptr);
  frame->SetFormStyle(fsNormal);
  EXPECT_EQ(frame->ClientHandle(), nullptr);
  auto* orphan = new TForm(plain);
  EXPECT_THROW(orphan->SetFormStyle(fsMDIChild), EInvalidOperation);
}

TEST_F(Mdi, ChildrenActivateByPointerAndByMessage) {
  frame->Show();
  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  TForm* b = Child(u"B", TRect{220, 0, 420, 150});
  Settle();
  // The child shown last is active and on top; the list runs topmost first.
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  ASSERT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->MDIChildren(0), b);
  EXPECT_EQ(frame->MDIChildren(1), a);
  EXPECT_EQ(frame->MDIChildren(2), nullptr);
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  EXPECT_EQ(CaptionPixel(b), Rgb(clActiveCaption));
  EXPECT_EQ(CaptionPixel(a), Rgb(clInactiveCaption));
  // The child sits inside the client window, framed.
  EXPECT_EQ(a->Parent(), Client());
  EXPECT_EQ(GetParentForm(a), a);

  // A press in a child's client area activates it, and its controls get the focus.
  auto* edit = new TEdit(a);
  edit->SetParent(a);
  edit->SetBounds(10, 10, 80, 22);
  Settle();
  testinput::Click(edit, {5, 5});
  Settle();
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(frame->MDIChildren(0), a);
  EXPECT_EQ(GetFocus(), edit->Handle());
  EXPECT_EQ(CaptionPixel(a), Rgb(clActiveCaption));
  EXPECT_EQ(CaptionPixel(b), Rgb(clInactiveCaption));

  // A press on a caption activates too.
  testinput::Click(b, CaptionPoint(b));
  Settle();
  EXPECT_EQ(frame->ActiveMDIChild(), b);

  // WM_MDIACTIVATE through the client window; WM_MDIGETACTIVE answers.
  const HWND client = frame->ClientHandle();
  EXPECT_EQ(SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  BOOL maximized = TRUE;
  EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)),
            reinterpret_cast<LRESULT>(a->Handle()));
  EXPECT_FALSE(maximized);
  EXPECT_EQ(CaptionPixel(a), Rgb(clActiveCaption));
  EXPECT_EQ(CaptionPixel(b), Rgb(clInactiveCaption));
  // A window that is no child of this client changes nothing.
  TForm* stranger = NewForm();
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(stranger->Handle()), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  // WM_MDINEXT goes on to the next child.
  SendMessage(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
}

// A child shown without taking the activation shows behind the active
// child, which keeps the activation and the keys; the first child shown
// becomes active all the same, as a frame with children always has one.
TEST_F(Mdi, AChildShownWithoutActivationLeavesTheActiveChildActive) {
  frame->Show();
  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  auto* edit = new TEdit(a);
  edit->SetParent(a);
  edit->SetBounds(10, 10, 80, 22);
  edit->SetFocus();
  Settle();
  ASSERT_EQ(frame->ActiveMDIChild(), a);
  ASSERT_EQ(GetFocus(), edit->Handle());
  auto* b = new TForm(frame);
  b->AfterConstruction();
  b->SetFormStyle(fsMDIChild);
  b->SetCaption(u"B");
  b->SetBoundsRect(TRect{220, 0, 420, 150});
  bool shown = false, activated = false;
  b->OnShow = [&](TObject*) { shown = true; };
  b->OnActivate = [&](TObject*) { activated = true; };
  b->ShowNoActivate();
  Settle();
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(shown);
  EXPECT_FALSE(activated);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(GetFocus(), edit->Handle());
  ASSERT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->MDIChildren(0), a) << "the active child stays on top";
  EXPECT_EQ(CaptionPixel(a), Rgb(clActiveCaption));
  EXPECT_EQ(CaptionPixel(b), Rgb(clInactiveCaption));
  // Alone in its frame, a child shown so becomes the active one.
  delete a;
  delete b;
  Settle();
  ASSERT_EQ(frame->ActiveMDIChild(), nullptr);
  auto* c = new TForm(frame);
  c->AfterConstruction();
  c->SetFormStyle(fsMDIChild);
  c->SetBoundsRect(TRect{0, 0, 200, 150});
  c->ShowNoActivate();
  Settle();
  EXPECT_EQ(frame->ActiveMDIChild(), c);
}

// Show and SetFocus on a child that lies behind the active one, or SetFocus
// on a control of it, activate it as a press on it does: it comes on top,
// the frame's active child, the captions' look and the keys go to it, and a
// maximised child hands its state on to it. SetFocus brings the frame
// forward first when another form has the activation.
TEST_F(Mdi, ShowAndSetFocusActivateAChildBehindTheActiveOne) {
  const struct {
    const char* Name;
    void (*Act)(TForm*, TEdit*);
    bool ActivatesTheFrame;
  } calls[] = {{"Show", [](TForm* c, TEdit*) { c->Show(); }, false},
               {"SetFocus", [](TForm* c, TEdit*) { c->SetFocus(); }, true},
               {"SetFocus on its control", [](TForm*, TEdit* e) { e->SetFocus(); }, true}};
  enum TScene { Plain, Maximised, AnotherFormActive };
  const auto addEdit = [](TForm* Form) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 80, 22);
    return edit;
  };
  frame->Show();
  TForm* other = NewForm();
  other->SetBounds(700, 100, 200, 150);
  for (const auto& call : calls)
    for (const TScene scene : {Plain, Maximised, AnotherFormActive}) {
      if (scene == AnotherFormActive && !call.ActivatesTheFrame) continue;
      SCOPED_TRACE(std::string(call.Name) + (scene == Maximised           ? ", the active child maximised"
                                             : scene == AnotherFormActive ? ", another form active"
                                                                          : ""));
      TForm* a = Child(u"A", TRect{0, 0, 200, 150});
      TEdit* editA = addEdit(a);
      Log events;
      a->OnActivate = [&](TObject*) { events.push_back("A OnActivate"); };
      TForm* b = Child(u"B", TRect{220, 0, 420, 150});
      TEdit* editB = addEdit(b);
      b->OnDeactivate = [&](TObject*) { events.push_back("B OnDeactivate"); };
      if (scene == Maximised) b->SetWindowState(wsMaximized);
      editB->SetFocus();
      Settle();
      ASSERT_EQ(frame->ActiveMDIChild(), b);
      ASSERT_EQ(GetFocus(), editB->Handle());
      if (scene == AnotherFormActive) {
        other->Show();
        Settle();
        ASSERT_EQ(GetActiveWindow(), other->Handle());
      }

      call.Act(a, editA);
      Settle();
      EXPECT_EQ(frame->ActiveMDIChild(), a);
      EXPECT_TRUE(a->Active());
      EXPECT_FALSE(b->Active());
      EXPECT_EQ(events, (Log{"B OnDeactivate", "A OnActivate"}));
      EXPECT_EQ(frame->MDIChildren(0), a);
      EXPECT_EQ(GetActiveWindow(), frame->Handle());
      EXPECT_EQ(GetFocus(), editA->Handle());
      testinput::TypeText(u"k");
      EXPECT_EQ(editA->Text(), String(u"k"));
      EXPECT_EQ(editB->Text(), String());
      if (scene == Maximised) {
        EXPECT_EQ(a->WindowState(), wsMaximized);
        EXPECT_EQ(b->WindowState(), wsNormal);
      } else {
        EXPECT_EQ(CaptionPixel(a), Rgb(clActiveCaption));
        EXPECT_EQ(CaptionPixel(b), Rgb(clInactiveCaption));
      }
      other->Hide();
      delete a;
      delete b;
      Settle();
    }
}

// Show and SetFocus bring a child behind the active one forward: the
// children's OnActivate and OnDeactivate run on the way, and the application
// may free either child there, each with its merged menu. The frame keeps a
// live active child (or none), its bar no freed item, and the keys a window.
TEST_F(Mdi, AChildFreedByTheActivationShowOrSetFocusGivesIt) {
  const struct {
    const char* Name;
    void (*Act)(TForm*, TEdit*);
  } calls[] = {{"Show", [](TForm* c, TEdit*) { c->Show(); }},
               {"SetFocus", [](TForm* c, TEdit*) { c->SetFocus(); }},
               {"SetFocus on its control", [](TForm*, TEdit* e) { e->SetFocus(); }}};
  enum TVictim { ItselfInOnActivate, TheActiveInOnDeactivate, ItselfInTheActivesOnDeactivate };
  const auto addEdit = [](TForm* Form) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 80, 22);
    return edit;
  };
  const auto addMenu = [](TForm* Form, const char16_t* Caption) {
    auto* menu = new TMainMenu(Form);
    auto* item = new TMenuItem(menu);
    item->SetCaption(Caption);
    item->SetGroupIndex(5);
    menu->Items()->Add(item);
    Form->SetMenu(menu);
  };
  auto* frameMenu = new TMainMenu(frame);
  auto* file = new TMenuItem(frameMenu);
  file->SetCaption(u"File");
  frameMenu->Items()->Add(file);
  frame->SetMenu(frameMenu);
  frame->Show();
  for (const auto& call : calls)
    for (const TVictim victim : {ItselfInOnActivate, TheActiveInOnDeactivate, ItselfInTheActivesOnDeactivate}) {
      SCOPED_TRACE(std::string(call.Name) + (victim == ItselfInOnActivate        ? ", the child freed in its OnActivate"
                                             : victim == TheActiveInOnDeactivate ? ", the active child freed in its OnDeactivate"
                                                                                 : ", the child freed in the active one's OnDeactivate"));
      TForm* a = Child(u"A", TRect{0, 0, 200, 150});
      TEdit* editA = addEdit(a);
      addMenu(a, u"MenuA");
      TForm* b = Child(u"B", TRect{220, 0, 420, 150});
      TEdit* editB = addEdit(b);
      addMenu(b, u"MenuB");
      editB->SetFocus();
      Settle();
      ASSERT_EQ(frame->ActiveMDIChild(), b);
      const TDestroyWatch watchA(a), watchB(b);
      switch (victim) {
        case ItselfInOnActivate: a->OnActivate = [a](TObject*) { delete a; }; break;
        case TheActiveInOnDeactivate: b->OnDeactivate = [b](TObject*) { delete b; }; break;
        case ItselfInTheActivesOnDeactivate: b->OnDeactivate = [a](TObject*) { delete a; }; break;
      }

      call.Act(a, editA);
      Settle();
      ASSERT_TRUE(watchA.Gone() || watchB.Gone());
      TCustomForm* active = frame->ActiveMDIChild();
      if (active != nullptr) {
        EXPECT_TRUE(active == (watchA.Gone() ? static_cast<TCustomForm*>(b) : a));
        EXPECT_TRUE(active->Active());
      }
      EXPECT_EQ(frame->MDIChildCount(), 1);
      // The bar shows the frame's menu and, merged, only a live child's.
      bool activeMerged = false;
      for (TMenuItem* item : frameMenu->MergedItems()) {
        const String caption = item->Caption();
        if (caption == u"MenuA") {
          EXPECT_FALSE(watchA.Gone());
        }
        if (caption == u"MenuB") {
          EXPECT_FALSE(watchB.Gone());
        }
        if (active != nullptr && caption == (active == a ? u"MenuA" : u"MenuB")) activeMerged = true;
      }
      EXPECT_EQ(activeMerged, active != nullptr) << "the active child's menu is merged";
      if (TMenuBar* bar = frame->MenuBar()) bar->Changed();
      testinput::TypeText(u"k");  // the keys find no freed window
      Settle();
      if (!watchA.Gone()) delete a;
      if (!watchB.Gone()) delete b;
      Settle();
    }
}

TEST_F(Mdi, MaximisedChildFillsTheClientAndJoinsTheFramesCaptionAndMenuBar) {
  auto* menu = new TMainMenu(frame);
  auto* file = new TMenuItem(frame);
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  frame->SetMenu(menu);
  frame->Show();
  TForm* a = Child(u"A", TRect{10, 20, 250, 200});
  TForm* b = Child(u"B", TRect{260, 20, 500, 200});
  Settle();
  EXPECT_EQ(MenuBarItemRect(frame, file).Left, 0);

  b->SetWindowState(wsMaximized);
  Settle();
  // The client area of the child is the whole client window.
  EXPECT_EQ(b->ClientOrigin(), Client()->ClientOrigin());
  EXPECT_EQ(b->ClientWidth(), Client()->ClientWidth());
  EXPECT_EQ(b->ClientHeight(), Client()->ClientHeight());
  EXPECT_EQ(Utf8(Client()->FrameTitle()), "Frame - [B]");
  BOOL maximized = FALSE;
  SendMessage(frame->ClientHandle(), WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
  EXPECT_TRUE(maximized);
  // The bar makes room for the child's icon and shows its three buttons at the right end.
  EXPECT_EQ(MenuBarItemRect(frame, file).Left, 4 + GetSystemMetrics(SM_CXSMICON));
  auto shot = testinput::Grab(frame);
  const int bar = frame->MenuBar()->Height();
  const int size = GetSystemMetrics(SM_CXMENUSIZE);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(PixelOf(shot.get(), frame->ClientWidth() - i * size + 3, 4), Rgb(clBtnFace)) << i;

  // Another child becomes active maximised; the one it replaces is restored.
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  Settle();
  EXPECT_EQ(a->WindowState(), wsMaximized);
  EXPECT_EQ(b->WindowState(), wsNormal);
  EXPECT_EQ(b->BoundsRect(), (TRect{260, 20, 500, 200}));
  EXPECT_EQ(Utf8(Client()->FrameTitle()), "Frame - [A]");

  // The bar's restore button (middle one) brings the child back to its place.
  const TPoint restore{frame->ClientWidth() - 2 * size + size / 2, -bar / 2};
  testinput::Click(frame, restore);
  Settle();
  EXPECT_EQ(a->WindowState(), wsNormal);
  EXPECT_EQ(a->BoundsRect(), (TRect{10, 20, 250, 200}));
  EXPECT_EQ(Utf8(Client()->FrameTitle()), "Frame");
  EXPECT_EQ(MenuBarItemRect(frame, file).Left, 0);

  // The caption's maximise button and a double click on the caption toggle the state.
  const TRect in = a->FrameInsets();
  const int captionHeight = in.Top - in.Bottom, bw = captionHeight - 2;
  const TPoint maxButton{a->Width() - in.Right - 2 - bw - 2 - bw / 2 - in.Left, -captionHeight / 2};
  testinput::Click(a, maxButton);
  Settle();
  EXPECT_EQ(a->WindowState(), wsMaximized);
  a->SetWindowState(wsNormal);
  testinput::MouseMove(a, CaptionPoint(a));
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  Settle();
  EXPECT_EQ(a->WindowState(), wsMaximized);

  // The frame follows the window: a maximised child keeps filling the client.
  frame->SetBounds(frame->Left(), frame->Top(), 500, 380);
  Settle();
  EXPECT_EQ(a->ClientWidth(), Client()->ClientWidth());
  EXPECT_EQ(a->ClientHeight(), Client()->ClientHeight());
}

// The frame is told (as of a change of its frame, not of its place) when the
// active child or its being maximised changes, whether or not it has a menu bar.
TEST_F(Mdi, FrameHearsWhenWhatItShowsOfItsChildrenChanges) {
  frame->Show();
  std::vector<std::pair<UINT, bool>> told;  // flags, and the active child maximised then
  const std::function<void(TMessage&)> inner = frame->WindowProc;
  frame->WindowProc = [&, inner](TMessage& M) {
    if (M.Msg == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(M.LParam);
      TCustomForm* active = frame->ActiveMDIChild();
      told.emplace_back(pos->flags, active != nullptr && active->WindowState() == wsMaximized);
    }
    inner(M);
  };
  const TRect before = frame->BoundsRect();
  TForm* a = Child(u"A", TRect{10, 20, 250, 200});
  Settle();
  const UINT look = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  ASSERT_EQ(told.size(), 1u);  // a child became the active one
  EXPECT_EQ(told.back(), std::make_pair(look, false));
  a->SetCaption(u"A2");  // the caption alone: nothing for the frame's look of buttons
  Settle();
  EXPECT_EQ(told.size(), 1u);
  a->SetWindowState(wsMaximized);
  Settle();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told.back(), std::make_pair(look, true));
  a->SetWindowState(wsNormal);
  Settle();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told.back(), std::make_pair(look, false));
  delete a;
  Settle();
  ASSERT_EQ(told.size(), 4u);  // no active child now
  EXPECT_EQ(frame->BoundsRect(), before);
  frame->WindowProc = inner;
}

TEST_F(Mdi, ChildMovesInsideTheClientByItsCaption) {
  frame->Show();
  TForm* a = Child(u"A", TRect{10, 10, 210, 160});
  Settle();
  testinput::MouseMove(a, CaptionPoint(a));
  testinput::MouseDown();
  const TPoint grab = a->ClientToScreen(CaptionPoint(a));
  testinput::MouseMove(TPoint{grab.X + 30, grab.Y + 20});
  testinput::MouseUp();
  Settle();
  EXPECT_EQ(a->BoundsRect(), (TRect{40, 30, 240, 180}));
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  // A maximised child stays where it is.
  a->SetWindowState(wsMaximized);
  const TRect filled = a->BoundsRect();
  testinput::MouseMove(frame, {100, 100});
  testinput::MouseDown();
  testinput::MouseMove(frame->ClientToScreen({130, 130}));
  testinput::MouseUp();
  EXPECT_EQ(a->BoundsRect(), filled);
}

// A child hears of each change of its window state through WM_SIZE of that
// state's kind, whether its size changed or not.
TEST_F(Mdi, AChildsWmSizeSaysItsWindowState) {
  frame->Show();
  TForm* a = Child(u"A", TRect{10, 10, 210, 160});
  Settle();
  std::vector<WPARAM> kinds;
  const std::function<void(TMessage&)> inner = a->WindowProc;
  a->WindowProc = [&, inner](TMessage& M) {
    inner(M);
    if (M.Msg == WM_SIZE) kinds.push_back(M.WParam);
  };
  const std::pair<TWindowState, WPARAM> steps[] = {{wsMaximized, SIZE_MAXIMIZED},
                                                   {wsNormal, SIZE_RESTORED},
                                                   {wsMinimized, SIZE_MINIMIZED},
                                                   {wsNormal, SIZE_RESTORED}};
  for (const auto& [state, kind] : steps) {
    SCOPED_TRACE(int(state));
    kinds.clear();
    a->SetWindowState(state);
    Settle();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), kind);
  }
  a->WindowProc = inner;
}

TEST_F(Mdi, ClosingChildren) {
  frame->Show();
  Child(u"A", TRect{0, 0, 200, 150});
  TForm* b = Child(u"B", TRect{220, 0, 420, 150});
  TForm* c = Child(u"C", TRect{0, 160, 200, 310});
  Settle();
  // Without an OnClose an MDI child minimises to a caption bar at the client's bottom.
  c->Close();
  Settle();
  EXPECT_EQ(c->WindowState(), wsMinimized);
  EXPECT_EQ(c->Top() + c->Height(), Client()->ClientHeight());
  EXPECT_EQ(c->ClientHeight(), 0);

  // The caption's close button closes; freed children leave the list and the next one is active.
  bool destroyed = false;
  b->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  b->OnDestroy = [&](TObject*) { destroyed = true; };
  b->SetWindowState(wsMaximized);
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b->Handle()), 0);
  b->SetWindowState(wsNormal);
  Settle();
  const TRect in = b->FrameInsets();
  const int captionHeight = in.Top - in.Bottom, bw = captionHeight - 2;
  testinput::Click(b, {b->Width() - in.Right - 2 - bw / 2 - in.Left, -captionHeight / 2});
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  Settle();
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_NE(frame->ActiveMDIChild(), nullptr);
  EXPECT_TRUE(frame->ActiveMDIChild()->Active());

  // A maximised active child that goes hands the maximised state on.
  TCustomForm* next = frame->ActiveMDIChild();
  next->SetWindowState(wsMaximized);
  delete next;
  Settle();
  ASSERT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), frame->MDIChildren(0));
  EXPECT_EQ(frame->ActiveMDIChild()->WindowState(), wsMaximized);

  // The last child gone: no active child, the title is the frame's own.
  delete frame->ActiveMDIChild();
  Settle();
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_EQ(Utf8(Client()->FrameTitle()), "Frame");
}

// The active child's menu merges into the frame's bar by group index: a
// child's item takes the place of the frame's items of its group, the others
// join in group order; its items drop down and run from the bar (Alt with a
// letter typed in the child). Another child's activation changes the merge,
// and a child that goes takes its items off the bar.
TEST_F(Mdi, TheActiveChildsMenuMergesIntoTheFramesBar) {
  Log log;
  std::vector<TMenuItem*> all;
  auto item = [&](TComponent* Owner, TMenuItem* Parent, const char16_t* Caption, Byte Group) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(Caption);
    i->SetGroupIndex(Group);
    i->OnClick = [&log, i](TObject*) { log.push_back("click " + Utf8(i->Caption())); };
    Parent->Add(i);
    all.push_back(i);
    return i;
  };
  auto* frameMenu = new TMainMenu(frame);
  TMenuItem* file = item(frame, frameMenu->Items(), u"&File", 0);
  item(frame, file, u"&Open", 0);
  TMenuItem* window = item(frame, frameMenu->Items(), u"&Window", 9);
  item(frame, window, u"&Tile", 0);
  frame->SetMenu(frameMenu);
  frame->Show();
  // The bar's items, left to right.
  auto bar = [&] {
    std::vector<std::pair<Integer, std::string>> cells;
    for (TMenuItem* i : all)
      if (const TRect r = MenuItemRect(frame, i); !r.IsEmpty()) cells.emplace_back(r.Left, Utf8(i->Caption()));
    std::sort(cells.begin(), cells.end());
    Log shown;
    for (const auto& c : cells) shown.push_back(c.second);
    return shown;
  };
  EXPECT_EQ(bar(), (Log{"&File", "&Window"}));

  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  auto* aMenu = new TMainMenu(a);
  item(a, item(a, aMenu->Items(), u"Doc &File", 0), u"&Close", 0);
  TMenuItem* tools = item(a, aMenu->Items(), u"&Tools", 5);
  item(a, tools, u"&Run", 0);
  a->SetMenu(aMenu);
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  Settle();
  ASSERT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_EQ(bar(), (Log{"Doc &File", "&Tools", "&Window"}));
  EXPECT_EQ(frameMenu->Items()->Count(), 2) << "the frame's menu keeps its own items";
  EXPECT_EQ(a->MenuBar() != nullptr ? a->MenuBar()->Height() : 0, 0) << "a child shows no bar of its own";

  // Alt+T in the child opens the merged Tools from the frame's bar; Return runs Run.
  testinput::Queue([] { testinput::KeyPress(VK_RETURN); });
  testinput::KeyPress('T', {ssAlt});
  Settle();
  EXPECT_EQ(log, (Log{"click &Run"}));

  // Another child without a menu: the frame's own items again.
  TForm* b = Child(u"B", TRect{220, 0, 420, 150});
  Settle();
  ASSERT_EQ(frame->ActiveMDIChild(), b);
  EXPECT_EQ(bar(), (Log{"&File", "&Window"}));
  SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  Settle();
  EXPECT_EQ(bar(), (Log{"Doc &File", "&Tools", "&Window"}));

  // The child goes with its menu: the merge ends with it.
  std::erase_if(all, [a](TMenuItem* i) { return i->Owner() == a; });
  delete a;
  Settle();
  EXPECT_EQ(bar(), (Log{"&File", "&Window"}));
  EXPECT_EQ(frameMenu->Merged(), nullptr);
}

// Keys only, with the child maximised and its menu merged into the frame's
// bar: Alt (in the child) lights the bar's first item, the arrows walk the
// merged items and wrap round, Down opens the lit one, a first Escape closes
// its drop-down and keeps the bar, a second leaves the bar, and the keys are
// the child's again.
TEST_F(Mdi, KeysWalkAMergedBarWithTheChildMaximised) {
  Log log;
  auto item = [&](TComponent* Owner, TMenuItem* Parent, const char16_t* Caption, Byte Group) {
    auto* i = new TMenuItem(Owner);
    i->SetCaption(Caption);
    i->SetGroupIndex(Group);
    i->OnClick = [&log, i](TObject*) { log.push_back("click " + Utf8(i->Caption())); };
    Parent->Add(i);
    return i;
  };
  auto* frameMenu = new TMainMenu(frame);
  TMenuItem* file = item(frame, frameMenu->Items(), u"&File", 0);
  item(frame, file, u"&Open", 0);
  TMenuItem* window = item(frame, frameMenu->Items(), u"&Window", 9);
  item(frame, window, u"&Tile", 0);
  frame->SetMenu(frameMenu);
  frame->Show();
  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  auto* aMenu = new TMainMenu(a);
  TMenuItem* docFile = item(a, aMenu->Items(), u"Doc &File", 0);
  item(a, docFile, u"&Close", 0);
  TMenuItem* tools = item(a, aMenu->Items(), u"&Tools", 5);
  item(a, tools, u"&Run", 0);
  a->SetMenu(aMenu);
  auto* edit = new TEdit(a);
  edit->SetParent(a);
  a->SetWindowState(wsMaximized);
  Settle();
  ASSERT_EQ(frame->ActiveMDIChild(), a);
  edit->SetFocus();
  TMenuBar* bar = frame->MenuBar();
  ASSERT_NE(bar, nullptr);

  // Each step runs inside the bar's loop, once the key before was taken.
  std::vector<std::pair<Word, std::string>> seen;
  auto steps = std::make_shared<std::vector<Word>>(std::vector<Word>{
      VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT, VK_DOWN, VK_ESCAPE, VK_RIGHT, VK_ESCAPE});
  auto at = std::make_shared<std::size_t>(0);
  // A step the bar's loop never took stays queued past the test (a loop that
  // ended at once): it then touches nothing of the test's; the count of the
  // steps seen below says what went wrong.
  struct TTestEnds {
    std::shared_ptr<bool> Running = std::make_shared<bool>(true);
    ~TTestEnds() { *Running = false; }
  } ends;
  const std::shared_ptr<bool> running = ends.Running;
  std::function<void()> next = [&, steps, at, running] {
    if (!*running) return;
    const std::string hot = bar->HotItem() != nullptr ? Utf8(bar->HotItem()->Caption()) : "";
    const std::string open = bar->OpenItem() != nullptr ? "open " + Utf8(bar->OpenItem()->Caption()) : "";
    if (*at > 0) seen.emplace_back((*steps)[*at - 1], open.empty() ? hot : open);
    if (*at >= steps->size()) return;
    testinput::KeyPress((*steps)[(*at)++]);
    testinput::Queue(next);
  };
  testinput::Queue([&, running] {
    if (!*running) return;
    seen.emplace_back(0, bar->InMenuMode() && bar->HotItem() != nullptr ? Utf8(bar->HotItem()->Caption()) : "");
    testinput::Queue(next);
  });
  testinput::KeyPress(VK_MENU);
  Settle();
  const std::vector<std::pair<Word, std::string>> expected{
      {0, "Doc &File"},       {VK_RIGHT, "&Tools"},  {VK_RIGHT, "&Window"}, {VK_RIGHT, "Doc &File"},
      {VK_LEFT, "&Window"},   {VK_LEFT, "&Tools"},   {VK_DOWN, "open &Tools"}, {VK_ESCAPE, "&Tools"},
      {VK_RIGHT, "&Window"},  {VK_ESCAPE, ""}};
  EXPECT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < std::min(seen.size(), expected.size()); ++i)
    EXPECT_EQ(seen[i], expected[i]) << i;
  EXPECT_FALSE(bar->InMenuMode());
  EXPECT_TRUE(log.empty());
  // The keys are the child's again.
  testinput::KeyPress('X');
  Settle();
  EXPECT_EQ(Utf8(edit->Text()), "x");

  // Alt with the letter of a merged item opens it; Return runs its first item.
  testinput::Queue([] { testinput::KeyPress(VK_RETURN); });
  testinput::KeyPress('T', {ssAlt});
  Settle();
  EXPECT_EQ(log, (Log{"click &Run"}));
}

// A merged child, its menu or the frame's menu freed while the child's
// drop-down shows on the frame's bar (from an application timer), or from
// the click of the child's item: the bar goes back to the frame's own items.
// No frame of the fixture's: the case's frame is the only one its children find.
class MdiFreeInside : public VclTest {};

TEST_F(MdiFreeInside, AMergedMenuFreedWhileItShowsOnTheFramesBar) {
  struct TRow {
    const char* Event;
    const char* Victim;
  } rows[] = {{"timer while the merged drop-down shows", "the MDI child"},
              {"timer while the merged drop-down shows", "the MDI child, closed"},
              {"timer while the merged drop-down shows", "the merged menu"},
              {"timer while the merged drop-down shows", "the frame's menu"},
              {"merged item click", "the MDI child"},
              {"merged item click", "the MDI child, closed"},
              {"merged item click", "the merged menu"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.Event) + " / " + r.Victim);
    TVirtualClock clock;
    freeinside::TCase c;
    auto owned = std::make_unique<TForm>(nullptr);
    owned->AfterConstruction();
    TForm* f = owned.get();
    f->SetBorderStyle(bsSizeable);
    f->SetBounds(100, 100, 640, 420);
    f->SetFormStyle(fsMDIForm);
    auto* frameMenu = new TMainMenu(f);
    auto* file = new TMenuItem(f);
    file->SetCaption(u"&File");
    frameMenu->Items()->Add(file);
    auto* open = new TMenuItem(f);
    open->SetCaption(u"&Open");
    file->Add(open);
    f->SetMenu(frameMenu);
    f->Show();
    auto* child = new TForm(f);
    child->AfterConstruction();
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(0, 0, 200, 150);
    child->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
    child->Show();
    auto* childMenu = new TMainMenu(child);
    auto* tools = new TMenuItem(child);
    tools->SetCaption(u"&Tools");
    tools->SetGroupIndex(5);
    childMenu->Items()->Add(tools);
    auto* run = new TMenuItem(child);
    run->SetCaption(u"&Run");
    tools->Add(run);
    child->SetMenu(childMenu);
    auto* timer = new TTimer(f);
    timer->SetEnabled(false);
    timer->SetInterval(40);
    Settle();
    ASSERT_EQ(f->ActiveMDIChild(), child);
    c.Roots.push_back(std::move(owned));
    const std::string event = r.Event, victim = r.Victim;
    c.Arm = [&](const freeinside::THandler& H) {
      if (event == "merged item click")
        run->OnClick = [H](TObject* S) { H(S); };
      else
        timer->OnTimer = [H, timer](TObject* S) {
          timer->SetEnabled(false);
          H(S);
        };
    };
    c.Provoke = [&] {
      if (event == "merged item click") {
        testinput::Queue([] { testinput::KeyPress(VK_RETURN); });
      } else {
        // Once the drop-down shows, the timer fires inside its loop; the
        // loop then ends by itself, or by an Escape when its menu stayed.
        testinput::Queue([&] {
          timer->SetEnabled(true);
          clock.Advance(100);
          testinput::Queue([] {
            if (ActiveMenuWindow() != nullptr) testinput::KeyPress(VK_ESCAPE);
            testinput::Queue([] { testinput::KeyPress(VK_ESCAPE); });
          });
        });
      }
      testinput::KeyPress('T', {ssAlt});
    };
    c.Victim = [&, victim](TObject*) -> TComponent* {
      if (victim == "the merged menu") return childMenu;
      if (victim == "the frame's menu") return frameMenu;
      return child;
    };
    if (victim == "the MDI child, closed") c.Free = [](TComponent* V) { static_cast<TForm*>(V)->Close(); };
    c.Check = [&] {
      EXPECT_FALSE(f->MenuBar() != nullptr && f->MenuBar()->InMenuMode());
      EXPECT_EQ(ActiveMenuWindow(), nullptr);
      if (victim != "the frame's menu") {
        EXPECT_EQ(frameMenu->Merged(), nullptr);
        EXPECT_FALSE(MenuItemRect(f, file).IsEmpty()) << "the frame's own item shows";
      }
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

TEST_F(Mdi, FrameTakesItsChildrenAlong) {
  frame->Show();
  bool gone = false;
  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  a->OnDestroy = [&](TObject*) { gone = true; };
  Settle();
  Forms.clear();
  EXPECT_TRUE(gone);
}

TEST_F(Mdi, SubclassersOfTheClientRemovedOutOfOrderKeepWorking) {
  frame->Show();
  TForm* a = Child(u"A", TRect{0, 0, 200, 150});
  TForm* b = Child(u"B", TRect{220, 0, 420, 150});
  Settle();
  const HWND client = frame->ClientHandle();
  Log log;
  WNDPROC old1 = 0, old2 = 0;
  auto hook = [&](const char* name, WNDPROC& old) {
    return [&log, &old, client, name](TMessage& m) {
      if (m.Msg == WM_MDIGETACTIVE || m.Msg == WM_MDIREFRESHMENU) log.push_back(std::string(name) + " " + std::to_string(m.Msg));
      m.Result = CallWindowProc(old, client, m.Msg, m.WParam, m.LParam);
    };
  };
  const WNDPROC p1 = MakeObjectInstance(hook("one", old1));
  const WNDPROC p2 = MakeObjectInstance(hook("two", old2));
  old1 = SetWindowLong(client, GWL_WNDPROC, p1);
  old2 = SetWindowLong(client, GWL_WNDPROC, p2);
  ASSERT_NE(old1, 0);
  EXPECT_EQ(old2, p1);
  const std::string get = std::to_string(WM_MDIGETACTIVE), refresh = std::to_string(WM_MDIREFRESHMENU);

  EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), reinterpret_cast<LRESULT>(b->Handle()));
  EXPECT_EQ(log, (Log{"two " + get, "one " + get}));
  // Activation leads to a window-list refresh that the subclassers see.
  log.clear();
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  PumpPending();
  EXPECT_EQ(log, (Log{"two " + refresh, "one " + refresh}));

  // The first subclasser leaves first: the second keeps working, and the client too.
  log.clear();
  EXPECT_EQ(SetWindowLong(client, GWL_WNDPROC, old1), p2);
  EXPECT_EQ(GetWindowLong(client, GWL_WNDPROC), p2);
  EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), reinterpret_cast<LRESULT>(a->Handle()));
  EXPECT_EQ(log, (Log{"two " + get}));
  log.clear();
  SetWindowLong(client, GWL_WNDPROC, old2);
  EXPECT_EQ(GetWindowLong(client, GWL_WNDPROC), old1);
  EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), reinterpret_cast<LRESULT>(a->Handle()));
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b->Handle()), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  PumpPending();
  EXPECT_TRUE(log.empty());
  FreeObjectInstance(p1);
  FreeObjectInstance(p2);
}

TEST_F(Mdi, ChildIconShowsOnItsCaptionAndOnTheFramesBar) {
  auto* menu = new TMainMenu(frame);
  auto* file = new TMenuItem(frame);
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  frame->SetMenu(menu);
  frame->Show();
  TForm* a = Child(u"A", TRect{0, 0, 240, 160});
  TIcon icon;
  icon.SetSize(16, 16);
  icon.LoadFromBytes(SolidIco(16, clRed));
  a->SetIcon(&icon);
  EXPECT_EQ(SendMessage(a->Handle(), WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(a->Icon()->Handle()));
  Settle();
  auto shot = testinput::Grab(frame);
  const int bar = frame->MenuBar()->Height();
  const TRect in = a->FrameInsets();
  EXPECT_EQ(PixelOf(shot.get(), in.Left + 2 + 8, bar + in.Bottom + (in.Top - in.Bottom) / 2), clRed);
  a->SetWindowState(wsMaximized);
  Settle();
  shot = testinput::Grab(frame);
  EXPECT_EQ(PixelOf(shot.get(), 4 + 8, bar / 2), clRed);
}

}  // namespace
