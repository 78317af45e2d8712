// The quick-access toolbar's ties to the window and the pager's look: the
// application icon button (the program's icon, the window menu, a quick
// second click closing the form through its own Close), the styler's style
// on shown and hidden controls alike, colour tones on the overflow button,
// key tips of the glow buttons and hints of disabled controls.
#include <functional>
#include <vector>

#include "PagerFixture.h"
#include "platform/testing/OwnApplication.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Icon.h"
#include "platform/win/Keyboard.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace {

// A one-picture 32-bit ICO of N x N pixels in one colour.
TBytes OneColourIco(int N, TColor C) {
  TBytes b;
  auto u16 = [&](unsigned v) { b.push_back(Byte(v)), b.push_back(Byte(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The mask rows are padded to a multiple of four bytes. For N = 16 that gives (16 + 31) / 32 * 4
  // = 4 bytes a row, pixels = 16 * 16 * 4 = 1024, and size = 40 + 1024 + 4 * 16 = 1128 bytes of
  // bitmap data after the headers.
  const unsigned maskRow = unsigned((N + 31) / 32 * 4), pixels = unsigned(N * N * 4), size = 40 + pixels + maskRow * N;
  u16(0), u16(1), u16(1);
  // The directory entry's size field is the same size value the bitmap data adds up to, so the
  // entry and the data that follows it agree on length.
  b.push_back(Byte(N)), b.push_back(Byte(N)), b.push_back(0), b.push_back(0), u16(1), u16(32), u32(size), u32(22);
  // The bitmap header gives a height of 2 * N because an ICO bitmap counts its colour rows and its
  // mask rows together. The image-size field again adds pixels and mask bytes.
  u32(40), u32(unsigned(N)), u32(unsigned(2 * N)), u16(1), u16(32), u32(0), u32(pixels + maskRow * N);
  u32(0), u32(0), u32(0), u32(0);
  // Each pixel is four bytes taken from C by shifts, with a last byte of 0xFF so every pixel is
  // fully opaque. All N * N pixels get the same colour.
  for (int i = 0; i < N * N; ++i)
    b.push_back(Byte(C >> 16)), b.push_back(Byte(C >> 8)), b.push_back(Byte(C)), b.push_back(0xFF);
  // The AND mask comes after the pixels, zero-filled. In an ICO, zero mask bits keep every pixel
  // visible.
  b.resize(b.size() + maskRow * N, 0);
  return b;
}

// The fixture gives the form a sizeable border and two pages, and parents a toolbar to the pager.
// Buttons keeps the glow buttons in the order they were added, so tests can index them by
// position. Inner and Helper hold the window hook and the helper window, which TearDown undoes.
class QuickAccessStyle : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Form->SetBorderStyle(bsSizeable);
    MakePages(2);
    Qat = new TAdvQuickAccessToolBar(Form.get());
    Qat->SetParent(Pager);
  }
  void TearDown() override {
    // The form's own procedure is put back before the base tear-down, so the form no longer calls
    // a lambda that captures this fixture.
    if (Inner) Form->WindowProc = Inner;
    // Only the last helper window is still alive here, because WhileMenuOpen frees the one before
    // it.
    if (Helper != nullptr) DeallocateHWnd(Helper);
    PagerFixture::TearDown();
  }
  TAdvGlowButton* AddButton(const String& Tip, Integer W = 22) {
    auto* b = new TAdvGlowButton(Form.get());
    // The left edge is the button's index times W, so the buttons sit side by side. With W = 22,
    // the third button starts at 44.
    b->SetBounds(Integer(Buttons.size()) * W, 0, W, 20);
    b->SetShortCutHint(Tip);
    Qat->AddToolBarControl(b);
    // The bounds are set again after adding, so the button ends with width W and height 20 even if
    // adding it changed its size.
    b->SetBounds(b->Left(), b->Top(), W, 20);
    Buttons.push_back(b);
    return b;
  }
  void SetFormWidth(Integer W) {
    Form->SetBounds(0, 0, W, 200);
    Pager->SetBounds(0, 0, W, Pager->Height());
    // The toolbar's size is updated before the controls are split into shown and hidden, so the
    // split follows the new width.
    Qat->UpdateSize();
    Qat->UpdateHiddenControls();
  }
  // The form's window procedure sees Hook first.
  void HookForm(std::function<bool(TMessage&)> Hook) {
    // The previous procedure is kept so the hook can pass on the messages it does not handle, and
    // so it can be restored later. Calling this twice without restoring would wrap one hook inside
    // the other.
    Inner = Form->WindowProc;
    Form->WindowProc = [this, Hook](TMessage& M) {
      // A hook that returns true swallows the message, and the form never sees it.
      if (!Hook(M)) Inner(M);
    };
  }
  // Runs Action from inside the next message loop (the window menu's own).
  void WhileMenuOpen(std::function<void()> Action) {
    // Only one helper window exists at a time.
    if (Helper != nullptr) DeallocateHWnd(Helper);
    Helper = AllocateHWnd([Action](TMessage& m) {
      if (m.Msg == WM_USER) Action();
    });
    // The message is posted, not sent, so Action runs only when a message loop next dispatches it.
    // That is the modal loop of the window menu the click opens, and the key press closes the menu
    // so that ClickIcon can return.
    PostMessage(Helper, WM_USER, 0, 0);
  }
  void ClickIcon() {
    TAdvGlowButton* b = Qat->AppIconButton();
    // The click lands at the button's centre. PumpPending then runs whatever the click queued.
    testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2});
    PumpPending();
  }
  TAdvQuickAccessToolBar* Qat = nullptr;
  std::vector<TAdvGlowButton*> Buttons;
  std::function<void(TMessage&)> Inner;
  HWND Helper = nullptr;
};

// ---------------------------------------------------------------------------
// Application icon

TEST_F(QuickAccessStyle, IconButtonShowsOnlyInTheScenicLook) {
  // Before the scenic look the button already exists, but it is hidden and has zero width.
  Qat->UpdateAppIcon();
  ASSERT_NE(Qat->AppIconButton(), nullptr);
  EXPECT_FALSE(Qat->AppIconButton()->Visible());
  EXPECT_EQ(Qat->AppIconButton()->Width(), 0);
  // Scenic on this pager brings it, 16 pixels square, at the toolbar's start.
  Pager->SetWin7ScenicRibbon(true);
  EXPECT_TRUE(Qat->AppIconButton()->Visible());
  EXPECT_EQ(Qat->AppIconButton()->Width(), 16);
  EXPECT_EQ(Qat->AppIconButton()->Parent(), Qat);
  EXPECT_EQ(Qat->AppIconButton()->Left(), 0);
  // The icon is no content of the toolbar.
  for (TControl* c : Qat->ShownControls()) EXPECT_NE(c, Qat->AppIconButton());
  // Below the ribbon the toolbar leaves the caption row: the icon moves onto
  // the pager's caption, and back when the toolbar returns.
  Qat->SetFullSize(true);
  EXPECT_EQ(Qat->AppIconButton()->Parent(), Pager);
  // The icon is a 16-pixel square, placed at (6, 7) on the pager.
  EXPECT_EQ(Qat->AppIconButton()->BoundsRect(), (TRect{6, 7, 22, 23}));
  Qat->SetFullSize(false);
  EXPECT_EQ(Qat->AppIconButton()->Parent(), Qat);
  EXPECT_EQ(Qat->AppIconButton()->Left(), 0);
}

TEST_F(QuickAccessStyle, IconOnThePagerGoesAwayWithIt) {
  Pager->SetWin7ScenicRibbon(true);
  Qat->SetFullSize(true);
  ASSERT_EQ(Qat->AppIconButton()->Parent(), Pager);
  // The test passes if freeing the pager while it still parents the icon, and then pumping
  // messages, does not crash. The pointer is cleared because the fixture still holds it.
  delete Pager;
  Pager = nullptr;
  PumpPending();
}

// Scale is the toolbar's DPI scale. BigAnswered says whether the hook lets ICON_BIG reach the
// form. Asked is the expected order of the icon kinds requested through WM_GETICON.
struct IconCase {
  Single Scale;
  bool BigAnswered;
  bool AlphaBlended;
  std::vector<WPARAM> Asked;
};

TEST_F(QuickAccessStyle, IconComesFromTheWindowLargeForWideButtons) {
  const std::vector<IconCase> cases = {
      {1.0f, true, false, {ICON_SMALL2}},           // 16 pixels: the small icon only
      {2.0f, true, false, {ICON_BIG}},              // 32 pixels: the large one
      {2.0f, false, false, {ICON_BIG, ICON_SMALL2}},  // no large one: the small one after all
      {1.0f, true, true, {ICON_SMALL2}},
  };
  TIcon icon;
  icon.SetSize(16, 16);
  icon.LoadFromBytes(OneColourIco(16, clRed));
  Form->SetIcon(&icon);
  Form->Show();
  PumpPending();
  for (const IconCase& c : cases) {
    SCOPED_TRACE(c.Scale);
    std::vector<WPARAM> asked;
    // This is a global scale, and the expected button width is 16 * Scale. For example, 2.0 gives
    // 32.
    toolbar::ToolBarDPIScale = c.Scale;
    HookForm([&](TMessage& M) {
      if (M.Msg != WM_GETICON) return false;
      asked.push_back(M.WParam);
      // Answering 0 and marking the message handled acts like a window with no large icon. The
      // third case expects the toolbar to fall back to ICON_SMALL2.
      if (M.WParam == ICON_BIG && !c.BigAnswered) {
        M.Result = 0;
        return true;
      }
      return false;
    });
    Qat->SetAppIconAlphaBlended(c.AlphaBlended);
    Pager->SetWin7ScenicRibbon(true);
    // The list is cleared after the look is switched, so only the requests made by UpdateAppIcon
    // are compared.
    asked.clear();
    Qat->UpdateAppIcon();
    // The hook is removed at once, so the next case's HookForm wraps the form's own procedure and
    // not this hook.
    Form->WindowProc = Inner;
    Inner = nullptr;
    EXPECT_EQ(asked, c.Asked);
    TAppIconGlowButton* b = Qat->AppIconButton();
    EXPECT_EQ(b->Width(), Integer(16 * c.Scale));
    EXPECT_FALSE(b->Picture()->Empty());
    // Without alpha blending the button keeps no icon, only its picture.
    EXPECT_EQ(b->FIcon != nullptr, c.AlphaBlended);
    // Switching scenic off lets every case start from the look without the icon.
    Pager->SetWin7ScenicRibbon(false);
  }
}

TEST_F(QuickAccessStyle, FirstClickOpensTheFormsWindowMenu) {
  std::vector<WPARAM> commands;
  // WM_SYSCOMMAND is recorded and swallowed. The menu command is captured, but the form is not
  // actually minimised.
  HookForm([&](TMessage& M) {
    if (M.Msg != WM_SYSCOMMAND) return false;
    commands.push_back(M.WParam);
    return true;
  });
  Pager->SetWin7ScenicRibbon(true);
  Form->Show();
  PumpPending();
  // A virtual clock makes the gap between clicks exact, independent of wall time.
  TVirtualClock clock;
  WhileMenuOpen([] { testinput::KeyPress('N'); });
  ClickIcon();
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MINIMIZE}));
  // Later than 300 ms: the menu again, nothing closes.
  clock.Advance(301);
  WhileMenuOpen([] { testinput::KeyPress(VK_ESCAPE); });
  ClickIcon();
  EXPECT_TRUE(Form->Visible());
}

struct CloseCase {
  const char* Name;
  bool Allow;
  TCloseAction Action;
  int Closes;
  bool VisibleAfter;
};

TEST_F(QuickAccessStyle, QuickSecondClickGoesThroughTheFormsClose) {
  const std::vector<CloseCase> cases = {
      {"refused", false, caHide, 0, true},
      {"allowed", true, caHide, 1, false},
      {"allowed, kept by OnClose", true, caNone, 1, true},
  };
  Pager->SetWin7ScenicRibbon(true);
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->Show();
    PumpPending();
    // With c.Allow false, OnCloseQuery refuses, OnClose is never reached, closes stays 0 and the
    // form stays visible. With caNone the close runs but keeps the form.
    int queries = 0, closes = 0;
    Form->OnCloseQuery = [&](TObject*, bool& CanClose) {
      ++queries;
      CanClose = c.Allow;
    };
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
      ++closes;
      Action = c.Action;
    };
    TVirtualClock clock;
    WhileMenuOpen([] { testinput::KeyPress(VK_ESCAPE); });
    ClickIcon();
    // The first click only opens the window menu, which Escape closes. No close is asked for yet.
    EXPECT_EQ(queries, 0);
    // 150 ms is under the 300 ms window of the test above, so the second click counts as quick.
    clock.Advance(150);
    ClickIcon();
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(closes, c.Closes);
    EXPECT_EQ(Form->Visible(), c.VisibleAfter);
    // This form is not the application's main form, so closing it never ends the application.
    EXPECT_FALSE(Application->Terminated());
    Form->OnCloseQuery = nullptr;
    Form->OnClose = nullptr;
  }
}

// The main form's road: the application ends only when the form's own
// close road says so (an application object of the test's own stands in).

TEST_F(QuickAccessStyle, QuickSecondClickOnTheMainFormEndsTheApplicationOnlyThroughItsClose) {
  const std::vector<CloseCase> cases = {
      {"refused", false, caHide, 0, true},
      {"kept by OnClose", true, caNone, 1, true},
      {"allowed", true, caFree, 1, true},
  };
  Pager->SetWin7ScenicRibbon(true);
  Form->Show();
  PumpPending();
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // TOwnApplication makes Form the main form for this case only. Terminated is expected only for
    // "allowed" with caFree. The other two cases fail c.Allow or have Action caNone.
    TOwnApplication own(Form.get());
    ASSERT_EQ(Application->MainForm(), Form.get());
    int closes = 0;
    Form->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = c.Allow; };
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
      ++closes;
      Action = c.Action;
    };
    TVirtualClock clock;
    WhileMenuOpen([] { testinput::KeyPress(VK_ESCAPE); });
    ClickIcon();
    clock.Advance(100);
    ClickIcon();
    EXPECT_EQ(closes, c.Closes);
    EXPECT_EQ(own.App.Terminated(), c.Allow && c.Action != caNone);
    Form->OnCloseQuery = nullptr;
    Form->OnClose = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Styles and tones

TEST_F(QuickAccessStyle, ShownAndHiddenControlsGetTheSameStyle) {
  // Twelve buttons on a 400-pixel form must leave some hidden, and the asserts below check that.
  for (int i = 0; i < 12; ++i) AddButton(u"");
  SetFormWidth(400);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  ASSERT_FALSE(Qat->ShownControls().empty());
  Pager->SetComponentStyle(tsOffice2019Gray);
  auto* s = Qat->GetToolBarStyler();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->VornStyle(), tsOffice2019Gray);
  // Once with the hidden ones on the toolbar, once inside the overflow pop-up.
  for (bool inPopup : {false, true}) {
    SCOPED_TRACE(inPopup);
    if (inPopup) {
      Qat->ShowOverflowWindow(0, 0, false);
      ASSERT_NE(Qat->HiddenControls().front()->Parent(), Qat);
    }
    for (TAdvGlowButton* b : Buttons) {
      // Every button first gets a custom style and a fuchsia colour, so matching values afterwards
      // prove ApplyStyler overwrote them.
      b->SetUIStyle(tsCustom);
      b->Appearance()->SetColor(clFuchsia);
    }
    Qat->ApplyStyler();
    for (TAdvGlowButton* b : Buttons) {
      EXPECT_EQ(b->UIStyle(), tsOffice2019Gray);
      EXPECT_EQ(b->Appearance()->Color(), s->GlowButtonAppearance()->Color());
    }
  }
  Qat->HideOverflowWindow();
}

TEST_F(QuickAccessStyle, StylerChangeKindsThatRestyle) {
  AddButton(u"");
  Pager->SetComponentStyle(tsOffice2019Gray);
  for (Integer kind : {0, 1, 2, 3, 7, 10, 11, 12}) {
    Buttons[0]->SetUIStyle(tsCustom);
    Qat->StylerChanged(kind);
    // Of the kinds tried, only 0, 2 and 7 restyle. The others leave the button at tsCustom.
    const bool restyled = kind == 0 || kind == 2 || kind == 7;
    EXPECT_EQ(Buttons[0]->UIStyle() == tsOffice2019Gray, restyled) << kind;
  }
}

// Every field gets its own colour, so any mix-up between fields fails an expectation.
TColorTones SampleTones() {
  TColorTones t;
  t.Background = {0x101010, 0x202020, 0x303030};
  t.Foreground = {0x111111, 0x121212, 0x131313};
  t.Selected = {0x404040, 0x505050, 0x606060};
  t.Hover = {0x707070, 0x808080, 0x909090};
  t.Disabled = {0xA0A0A0, 0xB0B0B0, 0xC0C0C0};
  return t;
}

TEST_F(QuickAccessStyle, ColourTonesGiveTheOverflowButtonFlatColours) {
  for (int i = 0; i < 12; ++i) AddButton(u"");
  SetFormWidth(400);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  ASSERT_TRUE(Qat->ScrollButton()->Visible());
  const TColorTones T = SampleTones();
  Pager->SetColorTones(T);
  ASSERT_TRUE(Pager->UsesTones());
  TGlowButtonAppearance* a = Qat->ScrollButton()->Appearance();
  struct Row {
    const char* Name;
    TColor Got, Want;
  };
  // The scroll button takes plain brush colours from the tones, with every gradient end set to
  // clNone. Hot and down take the hover and selected tones.
  const std::vector<Row> rows = {
      {"Color", a->Color(), T.Background.BrushColor},
      {"ColorMirror", a->ColorMirror(), T.Background.BrushColor},
      {"ColorTo", a->ColorTo(), clNone},
      {"ColorMirrorTo", a->ColorMirrorTo(), clNone},
      {"ColorHotTo", a->ColorHotTo(), clNone},
      {"ColorMirrorHotTo", a->ColorMirrorHotTo(), clNone},
      {"ColorDownTo", a->ColorDownTo(), clNone},
      {"ColorMirrorDownTo", a->ColorMirrorDownTo(), clNone},
      {"BorderColor", a->BorderColor(), T.Background.BorderColor},
      {"ColorHot", a->ColorHot(), T.Hover.BrushColor},
      {"ColorMirrorHot", a->ColorMirrorHot(), T.Hover.BrushColor},
      {"BorderColorHot", a->BorderColorHot(), T.Hover.BorderColor},
      {"TextColorHot", a->TextColorHot(), T.Hover.TextColor},
      {"ColorDown", a->ColorDown(), T.Selected.BrushColor},
      {"ColorMirrorDown", a->ColorMirrorDown(), T.Selected.BrushColor},
      {"BorderColorDown", a->BorderColorDown(), T.Selected.BorderColor},
      {"TextColorDown", a->TextColorDown(), T.Selected.TextColor},
  };
  for (const Row& r : rows) EXPECT_EQ(r.Got, r.Want) << r.Name;
  // Shown and hidden glow buttons alike took the tones.
  for (TAdvGlowButton* b : Buttons) EXPECT_EQ(b->Appearance()->ColorHot(), T.Hover.BrushColor);
}

TEST_F(QuickAccessStyle, EmptyTonesOrNoTonesModeChangeNothing) {
  for (int i = 0; i < 12; ++i) AddButton(u"");
  SetFormWidth(400);
  ASSERT_TRUE(Qat->ScrollButton()->Visible());
  TGlowButtonAppearance* a = Qat->ScrollButton()->Appearance();
  // Fuchsia marks the colours, so any change made by ApplyColorTones shows up.
  a->SetColor(clFuchsia);
  Buttons[0]->Appearance()->SetColorHot(clFuchsia);
  // Not in colour-tones mode.
  Qat->ApplyColorTones(SampleTones());
  EXPECT_EQ(a->Color(), clFuchsia);
  EXPECT_EQ(Buttons[0]->Appearance()->ColorHot(), clFuchsia);
  // In it, but with no background colours.
  Pager->SetColorTones(SampleTones());
  a->SetColor(clFuchsia);
  Buttons[0]->Appearance()->SetColorHot(clFuchsia);
  TColorTones empty = SampleTones();
  // Emptying only the background tone is enough to make the call change nothing.
  empty.Background = TColorTone{};
  Qat->ApplyColorTones(empty);
  EXPECT_EQ(a->Color(), clFuchsia);
  EXPECT_EQ(Buttons[0]->Appearance()->ColorHot(), clFuchsia);
}

// ---------------------------------------------------------------------------
// Key tips

bool TipShows(TAdvGlowButton* B) { return B->ShortCutHintWindow() != nullptr && B->ShortCutHintWindow()->Visible(); }

// Result is what ProcessShortCutKey returns, and Count is what it writes back. Clicks and Showing
// are indexed like Buttons, after the keys are processed.
struct KeyCase {
  String Keys;
  bool Result;
  Integer Count;
  std::vector<int> Clicks;     // per button
  std::vector<bool> Showing;  // per button, after the key
};

TEST_F(QuickAccessStyle, ShortCutKeysClickMatchCountAndHide) {
  // Tips: A, AB, AC, B, none, D (disabled).
  const std::vector<KeyCase> cases = {
      {u"A", true, 0, {1, 0, 0, 0, 0, 0}, {true, true, true, true, false, false}},
      {u"a", true, 0, {1, 0, 0, 0, 0, 0}, {true, true, true, true, false, false}},
      {u"AB", true, 0, {0, 1, 0, 0, 0, 0}, {false, true, true, true, false, false}},
      {u"B", true, 0, {0, 0, 0, 1, 0, 0}, {false, false, false, true, false, false}},
      {u"X", false, 0, {0, 0, 0, 0, 0, 0}, {false, false, false, false, false, false}},
      {u"D", true, 0, {0, 0, 0, 0, 0, 0}, {false, false, false, false, false, false}},
  };
  // Each handler captures its own index, so a click is counted against the right button.
  std::vector<int> clicks(6, 0);
  for (const char16_t* tip : {u"A", u"AB", u"AC", u"B", u"", u"D"}) {
    TAdvGlowButton* b = AddButton(tip);
    const size_t i = Buttons.size() - 1;
    b->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
  }
  // The sixth button, with tip D, is disabled. The "D" case expects it neither to show a tip nor
  // to be clicked.
  Buttons[5]->SetEnabled(false);
  SetFormWidth(1000);
  Form->Show();
  PumpPending();
  ASSERT_EQ(Qat->ShownControls().size(), 6u);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.Keys.begin(), c.Keys.end()));
    // The counts are reset for each case, since the handlers keep adding to the same vector.
    std::fill(clicks.begin(), clicks.end(), 0);
    Qat->ShowShortCutHints();
    // Only enabled buttons with a tip show one.
    for (size_t i = 0; i < Buttons.size(); ++i) EXPECT_EQ(TipShows(Buttons[i]), i < 4) << i;
    Integer count = 0;
    EXPECT_EQ(Qat->ProcessShortCutKey(c.Keys, count), c.Result);
    // None of these cases leaves Count at anything but 0.
    EXPECT_EQ(count, c.Count);
    EXPECT_EQ(clicks, c.Clicks);
    for (size_t i = 0; i < Buttons.size(); ++i) EXPECT_EQ(TipShows(Buttons[i]), c.Showing[i]) << i;
    Qat->HideShortCutHints();
    for (TAdvGlowButton* b : Buttons) EXPECT_FALSE(TipShows(b));
  }
}

TEST_F(QuickAccessStyle, APrefixCountsTheTipsStillInPlay) {
  for (const char16_t* tip : {u"AB", u"AC", u"B", u"ABC", u"AD"}) AddButton(tip);
  // A disabled button shows no tip: it keeps no key-tip mode going.
  Buttons[4]->SetEnabled(false);
  SetFormWidth(1000);
  Form->Show();
  PumpPending();
  Qat->ShowShortCutHints();
  Integer count = 0;
  // "A" is only a prefix of AB, AC and ABC, so no button is clicked and false comes back. The
  // disabled AD is not counted, which gives 3, and B's tip is hidden.
  EXPECT_FALSE(Qat->ProcessShortCutKey(u"A", count));
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(TipShows(Buttons[0]));
  EXPECT_FALSE(TipShows(Buttons[2]));
  count = 0;
  // A full match of a tip returns true.
  EXPECT_TRUE(Qat->ProcessShortCutKey(u"AB", count));
  Qat->HideShortCutHints();
}

// ---------------------------------------------------------------------------
// Hints of disabled controls

TEST_F(QuickAccessStyle, DisabledControlShowsItsHintOnlyWhenThePagerSaysSo) {
  struct Row {
    bool Setting, Enabled;
    String Want;
  };
  // Setting is the pager's ShowDisabledControlsHint, and Want is the hint CM_HINTSHOW should
  // report.
  const std::vector<Row> rows = {
      {true, false, u"Save the file"},
      {false, false, u""},
      {true, true, u""},  // an enabled control shows its own hint its own way
  };
  TAdvGlowButton* b = AddButton(u"", 30);
  b->SetHint(u"Save the file");
  b->SetShowHint(true);
  SetFormWidth(1000);
  Form->Show();
  PumpPending();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Setting);
    Pager->SetShowDisabledControlsHint(r.Setting);
    b->SetEnabled(r.Enabled);
    // Away from the button, then over it.
    Qat->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint{Qat->Width() - 2, 1}));
    Qat->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint{b->Left() + 5, b->Top() + 5}));
    if (r.Setting) {
      EXPECT_EQ(Qat->HintCtrl(), b);
    }
    THintInfo info;
    // The toolbar fills info itself. An empty HintStr means it gives no hint for the disabled
    // control.
    Qat->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, r.Want);
    if (!r.Want.empty()) {
      EXPECT_EQ(info.HintControl, b);
    }
  }
}

TEST_F(QuickAccessStyle, AHintControlThatGoesAwayIsForgotten) {
  TAdvGlowButton* b = AddButton(u"", 30);
  b->SetEnabled(false);
  SetFormWidth(1000);
  Form->Show();
  PumpPending();
  Pager->SetShowDisabledControlsHint(true);
  Qat->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint{b->Left() + 5, b->Top() + 5}));
  ASSERT_EQ(Qat->HintCtrl(), b);
  // Freeing the button must clear the toolbar's hint control. Buttons is emptied so nothing keeps
  // the freed pointer.
  delete b;
  Buttons.clear();
  EXPECT_EQ(Qat->HintCtrl(), nullptr);
  THintInfo info;
  Qat->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(info.HintStr.empty());
}

}  // namespace
}  // namespace ribbon
