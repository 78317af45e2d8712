// The glow button headless: construction, hover fades on the virtual clock,
// pressing, check and group behaviour, repeat clicks, the split drop-down
// edge, key tips, auto-size, and what the face shows per state and style.
#include "tests/controls/GlowButtonFixture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "controls/ShortCutHintWindow.h"
#include "foundation/gdiplus/GDIPFill.h"
#include "foundation/json/AdvPersistence.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/testing/FreeInside.h"
#include "platform/win/MessageLoop.h"
#include "tests/foundation/pictures/PictureSamples.h"

using testinput::MouseDown;
using testinput::MouseMove;
using testinput::MouseUp;

TEST_F(GlowButtonTest, ConstructionDefaults) {
  TAdvGlowButton b(nullptr);
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 41);
  EXPECT_EQ(b.Font()->Height(), -11);
  EXPECT_TRUE(b.Rounded() && b.WordWrap() && b.ShowCaption() && b.ShowDisabled() && b.DropDownSplit());
  EXPECT_EQ(b.DropDownWidth(), 14);
  EXPECT_EQ(b.InitRepeatPause(), 400);
  EXPECT_EQ(b.RepeatPause(), 100);
  EXPECT_EQ(b.FocusType(), ftBorder);
  EXPECT_EQ(b.ShortCutHintPos(), shpTop);
  EXPECT_FALSE(b.ControlStyle().Contains(csDoubleClicks));
  EXPECT_EQ(b.NotesFont()->Name(), u"Tahoma");
  EXPECT_EQ(b.NotesFont()->Size(), 8);
  EXPECT_EQ(b.Version(), u"2.7.3.4");
  b.SetVersion(u"9.9.9.9");
  EXPECT_EQ(b.Version(), u"2.7.3.4");

  TAdvGlowButton other(nullptr);
  other.SetCaption(u"Copy");
  other.SetStyle(bsCheck);
  other.SetDown(true);
  other.SetLayout(blGlyphTop);
  other.SetGroupIndex(3);
  other.Appearance()->SetColor(0x123456);
  other.SetSpacing(7);
  b.Assign(&other);
  EXPECT_EQ(b.Caption(), u"Copy");
  EXPECT_EQ(b.Spacing(), 7);
  EXPECT_EQ(b.Layout(), blGlyphLeft);   // not copied
  EXPECT_EQ(b.GroupIndex(), 0);         // not copied
  EXPECT_NE(b.Appearance()->Color(), 0x123456);
  TStringList foreign;
  b.Assign(&foreign);  // ignored
}

// The button's hint record and pictures reach the persistence layer.
TEST_F(GlowButtonTest, PersistenceReachesTheHintAndPictures) {
  gdiplus::InitializeGDIPFillUnit();
  DeclareAdvHintInfoClass();
  RegisterGlowButtonClasses();
  TAdvPersistence::Initialize();
  TAdvGlowButton* source = AddButton({0, 0, 80, 24});
  source->OfficeHint()->SetTitle(u"Update");
  source->OfficeHint()->Notes()->Add(u"STOP receiving file");
  TMemoryStream bytes;
  bytes.WriteBuffer(picture_samples::Png(5, 3));
  bytes.SetPosition(0);
  source->HotPicture()->LoadFromStream(&bytes);
  TAdvGlowButton* copy = AddButton({0, 30, 80, 54});
  FromJSON(copy, ToJSON(source));
  EXPECT_EQ(copy->OfficeHint()->Title(), u"Update");
  EXPECT_EQ(copy->OfficeHint()->Notes()->Text(), source->OfficeHint()->Notes()->Text());
  EXPECT_EQ(copy->HotPicture()->Data(), source->HotPicture()->Data());
  EXPECT_EQ(copy->HotPicture()->Width(), 5);
  EXPECT_TRUE(copy->Picture()->Empty());
}

TEST_F(GlowButtonTest, HoverFadesInFiveStepsAndOut) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  ShowForm();
  MouseMove(b, {20, 20});
  EXPECT_TRUE(b->GlowTimerRunning());
  std::vector<int> steps;
  for (int i = 0; i < 6; ++i) {
    Advance(20);
    steps.push_back(b->StepHover());
  }
  EXPECT_EQ(steps, (std::vector<int>{20, 40, 60, 80, 100, 100}));
  EXPECT_FALSE(b->GlowTimerRunning());
  EXPECT_EQ(b->GlowState(), gsNone);

  MouseMove(Form.get(), {300, 150});
  EXPECT_TRUE(b->GlowTimerRunning());
  steps.clear();
  for (int i = 0; i < 6; ++i) {
    Advance(20);
    steps.push_back(b->StepHover());
  }
  EXPECT_EQ(steps, (std::vector<int>{80, 60, 40, 20, 0, 0}));
  EXPECT_FALSE(b->GlowTimerRunning());

  // With the interval switched off no animation starts.
  GlowSpeed = 0;
  MouseMove(b, {20, 20});
  EXPECT_FALSE(b->GlowTimerRunning());
  EXPECT_TRUE(b->Hot());
}

TEST_F(GlowButtonTest, TonesOnOneButtonLeaveTheOthersAnimating) {
  auto* a = AddButton(Rect(10, 10, 110, 51));
  auto* b = AddButton(Rect(150, 10, 250, 51));
  ShowForm();
  a->SetColorTones(SystemColorTones());
  EXPECT_EQ(GlowSpeed, 20);
  MouseMove(b, {20, 20});
  EXPECT_TRUE(b->GlowTimerRunning());
  Advance(20);
  EXPECT_EQ(b->StepHover(), 20);
}

TEST_F(GlowButtonTest, DestroyingAHoveredButtonRunsNoLeaveEvent) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  int leaves = 0;
  b->OnMouseLeave = [&](TObject*) { ++leaves; };
  ShowForm();
  MouseMove(b, {20, 20});
  delete b;
  Advance(200);
  EXPECT_EQ(leaves, 0);
}

// The focus and key events are the application's: a handler may free the
// button, or the form with it, and nothing of the button is touched after.
TEST_F(GlowButtonTest, FocusAndKeyEventsMayFreeTheButtonOrItsForm) {
  enum class TEvent { Enter, Exit, KeyDown };
  struct TCase {
    const char* Name;
    TEvent Event;
    bool FreeForm;
  } cases[] = {
      {"OnEnter frees the button", TEvent::Enter, false}, {"OnEnter frees the form", TEvent::Enter, true},
      {"OnExit frees the button", TEvent::Exit, false},   {"OnExit frees the form", TEvent::Exit, true},
      {"OnKeyDown frees the button", TEvent::KeyDown, false}, {"OnKeyDown frees the form", TEvent::KeyDown, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Form) {
      Form = std::make_unique<TForm>(nullptr);
      Form->AfterConstruction();
      Form->SetBorderStyle(bsNone);
      Form->SetBounds(0, 0, 400, 200);
    }
    auto* other = AddButton(Rect(120, 10, 220, 51));
    auto* b = AddButton(Rect(10, 10, 110, 51));
    ShowForm();
    if (c.Event != TEvent::Enter) {
      b->SetFocus();
      PumpPending();
      ASSERT_TRUE(b->Focused());
    } else {
      other->SetFocus();
      PumpPending();
    }
    bool fired = false;
    const auto free = [&](TObject*) {
      if (fired) return;
      fired = true;
      if (c.FreeForm) Form.reset();
      else delete b;
    };
    if (c.Event == TEvent::Enter) b->OnEnter = free;
    if (c.Event == TEvent::Exit) b->OnExit = free;
    if (c.Event == TEvent::KeyDown) b->OnKeyDown = [free](TObject* S, Word&, TShiftState) { free(S); };
    if (c.Event == TEvent::Enter) b->SetFocus();
    if (c.Event == TEvent::Exit) other->SetFocus();
    if (c.Event == TEvent::KeyDown) testinput::KeyPress(Word('A'));
    PumpPending();
    EXPECT_TRUE(fired);
    if (Form) {
      // Still answering after the button went.
      other->SetFocus();
      PumpPending();
      delete other;
    }
  }
}

TEST_F(GlowButtonTest, CheckGroupAndDown) {
  auto* plain = AddButton(Rect(10, 10, 60, 40));
  auto* check = AddButton(Rect(70, 10, 120, 40));
  auto* g1 = AddButton(Rect(130, 10, 180, 40));
  auto* g2 = AddButton(Rect(190, 10, 240, 40));
  check->SetStyle(bsCheck);
  g1->SetGroupIndex(1);
  g2->SetGroupIndex(1);
  ShowForm();

  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());  // a plain push button cannot stay down

  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  testinput::Click(check, {10, 10});
  EXPECT_TRUE(check->Down());
  testinput::Click(check, {10, 10});
  EXPECT_FALSE(check->Down());
  EXPECT_EQ(clicks, 2);

  g1->SetDown(true);
  EXPECT_EQ(g1->State(), absExclusive);
  g2->SetDown(true);
  EXPECT_TRUE(g2->Down());
  EXPECT_FALSE(g1->Down());
  g2->SetDown(false);  // AllowAllUp False: stays down
  EXPECT_TRUE(g2->Down());
  testinput::Click(g1, {10, 10});
  EXPECT_TRUE(g1->Down());
  EXPECT_FALSE(g2->Down());

  // Disabled while down shows disabled; enabled again it is down (exclusive).
  g1->SetEnabled(false);
  testinput::PaintPending();
  EXPECT_EQ(g1->State(), absDisabled);
  g1->SetEnabled(true);
  (void)testinput::Grab(g1);
  EXPECT_EQ(g1->State(), absExclusive);
}

TEST_F(GlowButtonTest, RepeatClicksWhileHeldAndStopWhenTheCaptureIsLost) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetRepeatClick(true);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  MouseMove(b, {20, 20});
  MouseDown();
  Advance(390);
  EXPECT_EQ(clicks, 0);
  Advance(10);
  EXPECT_EQ(clicks, 1);  // 400 ms
  Advance(100);
  EXPECT_EQ(clicks, 2);  // 500 ms
  Advance(100);
  EXPECT_EQ(clicks, 3);  // 600 ms
  MouseUp();
  EXPECT_EQ(clicks, 4);  // the release inside clicks as well
  Advance(300);
  EXPECT_EQ(clicks, 4);

  // Holding again, then losing the capture: no more clicks.
  MouseDown();
  Advance(400);
  EXPECT_EQ(clicks, 5);
  ReleaseCapture();
  PumpPending();
  Advance(500);
  EXPECT_EQ(clicks, 5);
}

TEST_F(GlowButtonTest, SplitDropDownEdgeIsTheSameForHoverAndPress) {
  auto* b = AddButton(Rect(0, 0, 100, 41));
  b->SetDropDownButton(true);
  int drops = 0, clicks = 0;
  b->OnDropDown = [&](TObject*) { ++drops; };
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  struct Case {
    int X;
    bool Menu;
  };
  for (Case c : {Case{85, false}, Case{86, true}, Case{99, true}, Case{10, false}}) {
    drops = clicks = 0;
    testinput::Click(b, {c.X, 20});
    EXPECT_EQ(drops, c.Menu ? 1 : 0) << c.X;
    if (!c.Menu) {
      EXPECT_EQ(clicks, 1) << c.X;
    }
  }
  // A non-split drop-down opens on any press, unless it is check-style.
  b->SetDropDownSplit(false);
  drops = 0;
  testinput::Click(b, {10, 20});
  EXPECT_EQ(drops, 1);
  b->SetStyle(bsCheck);
  drops = 0;
  testinput::Click(b, {10, 20});
  EXPECT_EQ(drops, 0);
}

TEST_F(GlowButtonTest, KeysClickThroughClick) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetTabStop(true);
  b->SetModalResult(mrOk);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  b->SetFocus();
  testinput::KeyPress(VK_SPACE);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->SetModalResult(mrNone);
  testinput::KeyPress(VK_RETURN);
  EXPECT_EQ(clicks >= 2, true);
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(GlowButtonTest, KeyTipPositions) {
  auto* b = AddButton(Rect(40, 60, 140, 101));
  b->SetShortCutHint(u"K");
  ShowForm();
  b->ShowShortCutHint();
  TShortCutHintWindow* w = b->ShortCutHintWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  const TPoint P = b->ClientToScreen(TPoint(0, 0));
  const int W = 100, H = 41, hw = w->Width(), hh = w->Height();
  const int centre = P.X + (W - hw) / 2;
  struct Case {
    TShortCutHintPos Pos;
    int X, Y;
  };
  const Case cases[] = {
      {shpTop, centre, P.Y - hh / 2},
      {shpAuto, centre, P.Y - hh / 2},
      {shpLeft, P.X + 6, P.Y + (H - hh) / 2},
      {shpRight, P.X + W - hw / 2, P.Y + (H - hh) / 2},
      {shpTopRight, P.X + W - hw + 1, P.Y - hh / 2},
      {shpAboveTopLeft, P.X + 6, P.Y - hh},
      {shpBottom, centre, P.Y + H - hh / 2},
      {shpBelowBottomRight, P.X + W - hw + 1, P.Y + H},
      {shpBelowBottomCenter, centre, P.Y + H},
      {shpCenter, centre, P.Y + (H - hh) / 2},
      {shpTopLeft, P.X + 6, P.Y - hh / 2},
      {shpAboveTop, centre, P.Y - hh},
      {shpAboveTopRight, P.X + W - hw + 1, P.Y - hh},
      {shpBottomLeft, P.X + 6, P.Y + H - hh / 2},
      {shpBottomRight, P.X + W - hw + 1, P.Y + H - hh / 2},
      {shpBelowBottom, centre, P.Y + H},
      {shpBelowBottomLeft, P.X + 6, P.Y + H},
  };
  for (const Case& c : cases) {
    b->SetShortCutHintPos(c.Pos);
    b->ShowShortCutHint();
    EXPECT_EQ(w->Left(), c.X) << int(c.Pos);
    EXPECT_EQ(w->Top(), c.Y) << int(c.Pos);
  }
  // The owner's event may move it.
  b->FOnGetShortCutHintPos = [](TObject*, TButtonSizeState, TShortCutHintPos& p) { p = shpBelowBottom; };
  b->SetShortCutHintPos(shpTop);
  b->ShowShortCutHint();
  EXPECT_EQ(w->Top(), P.Y + H);
  b->HideShortCutHint();
  EXPECT_FALSE(w->Visible());
  // The window's first show took the hint colour for both; a change of the
  // appearance gives the window white into the appearance's colour.
  EXPECT_EQ(w->Color(), clInfoBk);
  EXPECT_EQ(w->ColorTo(), clInfoBk);
  b->Appearance()->SetColor(TColor(0x123456));
  EXPECT_EQ(w->Color(), clWhite);
  EXPECT_EQ(w->ColorTo(), TColor(0x123456));
}

// The gradient an appearance change gave the key tip is what the next shows
// paint: white at the top into the appearance's colour at the bottom, show
// after show (hiding the tip must not bring the hint colour back).
TEST_F(GlowButtonTest, KeyTipKeepsItsColoursFromShowToShow) {
  auto* b = AddButton(Rect(40, 60, 140, 101));
  b->SetShortCutHint(u"K");
  ShowForm();
  b->ShowShortCutHint();
  TShortCutHintWindow* w = b->ShortCutHintWindow();
  ASSERT_NE(w, nullptr);
  b->HideShortCutHint();
  const TColor blue = TColor(0xC04020);
  b->Appearance()->SetColor(blue);
  const TPoint P = b->ClientToScreen(TPoint(0, 0));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Placed while hidden: the window shows where the tip was put.
    b->SetShortCutHintPos(round % 2 == 0 ? shpBelowBottomLeft : shpTopLeft);
    b->ShowShortCutHint();
    ASSERT_TRUE(w->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    TRect shown;
    GetWindowRect(w->Handle(), &shown);
    EXPECT_EQ(shown.Left, P.X + 6);
    EXPECT_EQ(shown.Top, round % 2 == 0 ? P.Y + b->Height() : P.Y - w->Height() / 2);
    EXPECT_EQ(w->Color(), clWhite);
    EXPECT_EQ(w->ColorTo(), blue);
    testinput::PaintPending();
    auto face = testinput::Grab(w);
    ASSERT_EQ(face->Width(), w->Width());
    ASSERT_GT(face->Height(), 6);
    // Inside the outline, left of the letter.
    EXPECT_TRUE(Near(face->Canvas()->Pixels(2, 1), clWhite, 40)) << std::hex << face->Canvas()->Pixels(2, 1);
    EXPECT_TRUE(Near(face->Canvas()->Pixels(2, face->Height() - 2), blue, 40))
        << std::hex << face->Canvas()->Pixels(2, face->Height() - 2);
    b->HideShortCutHint();
    EXPECT_FALSE(w->HandleAllocated() && IsWindowVisible(w->Handle()));
  }
}

// A key tip narrowed below its least width widens itself after its OnResize,
// which is the application's and may free the tip or the form owning it.
TEST_F(GlowButtonTest, KeyTipMayBeFreedByTheResizeItRaises) {
  for (const char* victim : {"the key tip", "its form"}) {
    SCOPED_TRACE(victim);
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    TForm* f = form.get();
    auto* tip = new TShortCutHintWindow(f);
    tip->SetCaption(u"K");
    freeinside::TCase c;
    c.Roots.push_back(std::move(form));
    c.Arm = [tip](const freeinside::THandler& H) { tip->OnResize = [H](TObject* S) { H(S); }; };
    c.Provoke = [tip] { tip->SetBounds(10, 10, 1, 20); };
    const std::string name = victim;
    c.Victim = [f, tip, name](TObject*) -> TComponent* {
      return name == "its form" ? static_cast<TComponent*>(f) : tip;
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// A style, or tones, give a button that has not loaded the standard font
// height (tones the standard face too): a label on it sized to the button's
// font resizes, and the label's OnResize is the application's and may free
// the label, the button or its form.
TEST_F(GlowButtonTest, NewStyleOrTonesMayFreeTheButtonThroughAChildsResize) {
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    std::function<void(TAdvGlowButton* B)> Give;
  };
  const TRow rows[] = {
      {"a style",
       {"the label", "the button", "its form"},
       [](TAdvGlowButton* B) { B->SetComponentStyle(tsOffice2019White); }},
      {"tones", {"the label", "the button", "its form"}, [](TAdvGlowButton* B) { B->SetColorTones(SystemColorTones()); }},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    TForm* f = form.get();
    auto* b = new TAdvGlowButton(f);
    b->SetParent(f);
    b->SetBounds(10, 10, 200, 80);
    b->Font()->SetSize(30);  // unlike the font the style gives
    auto* label = new TLabel(nullptr);
    label->SetParent(b);
    label->SetAutoSize(true);
    label->SetCaption(u"Ready");
    freeinside::TCase c;
    c.Roots.push_back(std::move(form));
    c.Arm = [label](const freeinside::THandler& H) { label->OnResize = [H](TObject* S) { H(S); }; };
    c.Provoke = [b, give = rows[rc.Row].Give] { give(b); };
    const std::string name = rc.Victim;
    c.Victim = [f, b, label, name](TObject*) -> TComponent* {
      if (name == "the label") return label;
      return name == "the button" ? static_cast<TComponent*>(b) : f;
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

TEST_F(GlowButtonTest, AutoSizeFollowsTheCaption) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetCaption(u"OK");
  ShowForm();
  b->SetAutoSize(true);
  const int shortW = b->Width(), shortH = b->Height();
  EXPECT_LT(shortW, 100);
  EXPECT_GT(shortW, 12);
  b->SetCaption(u"A much longer caption");
  PumpPending();
  testinput::PaintPending();
  EXPECT_GT(b->Width(), shortW + 40);
  EXPECT_EQ(b->Height(), shortH);  // one line either way
  // Measuring a size state changes nothing on the button.
  TPoint sz;
  const int w = b->Width();
  b->CalcSizeForState(bsGlyph, sz);
  EXPECT_EQ(b->Width(), w);
  EXPECT_EQ(b->Layout(), blGlyphLeft);
}

// A toolbar measures every button in every size state: that changes nothing
// on the button (its state is repaired only when it paints) and draws nothing.
TEST_F(GlowButtonTest, MeasuringASizeStateChangesNothing) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetCaption(u"Measure me");
  b->SetAutoSize(true);
  ShowForm();
  b->SetEnabled(false);
  b->SetEnabled(true);
  ASSERT_EQ(b->State(), absDisabled);  // the next paint brings it back
  const TRect bounds = b->BoundsRect();
  TPoint glyph, label, large;
  b->CalcSizeForState(bsGlyph, glyph);
  b->CalcSizeForState(bsLabel, label);
  b->CalcSizeForState(bsLarge, large);
  EXPECT_EQ(b->State(), absDisabled);
  EXPECT_EQ(b->BoundsRect(), bounds);
  EXPECT_EQ(b->ButtonSizeState(), bsLarge);
  EXPECT_GT(label.X, glyph.X);  // the caption goes in bsGlyph
  EXPECT_GT(glyph.Y, 0);
  PumpPending();
  testinput::PaintPending();
  EXPECT_EQ(b->State(), absUp);
}

// Pixels of the button within a tolerance of a colour.
int CountNear(TBitmap* B, TColor C, int Tol = 24) {
  int n = 0;
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) {
      const TColor p = B->Canvas()->Pixels(x, y);
      bool near = true;
      for (int s = 0; s < 24; s += 8) near = near && std::abs(int((p >> s) & 0xFF) - int((C >> s) & 0xFF)) <= Tol;
      n += near;
    }
  return n;
}

// A 16 x 16 BMP of one colour with a blue square inside.
void LoadBmp(TGDIPPicture* Pic, TColor Outer) {
  TBitmap b(16, 16);
  b.Canvas()->Brush()->SetColor(Outer);
  b.Canvas()->FillRect({0, 0, 16, 16});
  b.Canvas()->Brush()->SetColor(clBlue);
  b.Canvas()->FillRect({4, 4, 12, 12});
  TMemoryStream s;
  b.SaveToStream(&s);
  s.SetPosition(0);
  Pic->LoadFromStream(&s);
}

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

class THookGlowButton : public TAdvGlowButton {
 public:
  using TAdvGlowButton::TAdvGlowButton;
  void DoGetGlyphBitmap(TBitmap* B) override {
    B->SetSize(12, 12);
    B->Canvas()->Brush()->SetColor(clRed);
    B->Canvas()->FillRect({0, 0, 12, 12});
  }
};

// The glyph inputs: a BMP picture keyed on its bottom-left colour, the icon
// in place of a picture without text, and the hook's glyph bitmap.
TEST_F(GlowButtonTest, GlyphInputsBmpKeyIconAndHookBitmap) {
  GlowSpeed = 0;
  auto* bmp = AddButton(Rect(10, 10, 110, 51));
  bmp->SetComponentStyle(tsOffice2019White);
  LoadBmp(bmp->Picture(), clFuchsia);
  auto* icon = AddButton(Rect(120, 10, 220, 51));
  icon->SetComponentStyle(tsOffice2019White);
  LoadBmp(icon->Picture(), clFuchsia);
  icon->FIcon->LoadFromBytes(SolidIco(16, clLime));
  auto* hook = new THookGlowButton(Form.get());
  hook->SetParent(Form.get());
  hook->SetBoundsRect(Rect(230, 10, 330, 51));
  hook->SetComponentStyle(tsOffice2019White);
  ShowForm();
  MouseMove(Form.get(), {380, 180});
  auto bmpPixels = testinput::Grab(bmp);
  EXPECT_EQ(CountNear(bmpPixels.get(), clFuchsia), 0);  // the key colour is transparent
  EXPECT_GE(CountNear(bmpPixels.get(), clBlue), 40);
  auto iconPixels = testinput::Grab(icon);
  EXPECT_GE(CountNear(iconPixels.get(), clLime), 200);
  EXPECT_EQ(CountNear(iconPixels.get(), clBlue), 0);
  auto hookPixels = testinput::Grab(hook);
  EXPECT_GE(CountNear(hookPixels.get(), clRed), 100);
  // With a caption the picture is drawn, not the icon; the hook's glyph is measured too.
  icon->SetCaption(u"Text");
  EXPECT_GE(CountNear(testinput::Grab(icon).get(), clBlue), 40);
  auto* plain = AddButton(Rect(10, 100, 110, 141));
  TPoint withHook, without;
  hook->CalcSizeForState(bsLarge, withHook);
  plain->CalcSizeForState(bsLarge, without);
  EXPECT_EQ(withHook.X, without.X + 12);
}

// Without antialiasing the text goes the GDI way for measuring and drawing,
// the notes included.
TEST_F(GlowButtonTest, NonAntialiasedTextMeasuresAndDrawsByDrawTextWithNotes) {
  auto* b = AddButton(Rect(10, 10, 210, 71));
  b->SetComponentStyle(tsOffice2019White);
  b->SetAntiAlias(gdiplus::aaNone);
  b->SetCaption(u"Caption");
  b->Notes()->SetText(u"Notes below the caption");
  b->NotesFont()->SetColor(clRed);
  b->NotesFont()->SetStyle({fsBold});
  GlowSpeed = 0;
  ShowForm();
  MouseMove(Form.get(), {380, 180});
  EXPECT_GE(CountNear(testinput::Grab(b).get(), clRed, 40), 20);
  // The auto size is the DrawText extent of the wider text and the margins.
  TBitmap m(1, 1);
  m.Canvas()->Font()->Assign(b->NotesFont());
  const int notesWidth = m.Canvas()->TextWidth(u"Notes below the caption");
  m.Canvas()->Font()->Assign(b->Font());
  const int captionWidth = m.Canvas()->TextWidth(u"Caption");
  b->SetAutoSize(true);
  PumpPending();
  testinput::PaintPending();
  EXPECT_EQ(b->Width(), std::max(notesWidth, captionWidth) + 2 + 3 * 2 + 2 * 1 + 2);
}

// What a disabled button on a white face shows inside its border: pixels in
// exactly the GDI path's grey, and pixels of neither that grey nor the face
// (the in-between tones of antialiased text, which the GDI path never draws).
struct TCaptionTones {
  int Grey = 0, Between = 0;
};

TCaptionTones CaptionTones(TBitmap* B) {
  TCaptionTones t;
  for (int y = 4; y < B->Height() - 4; ++y)
    for (int x = 4; x < B->Width() - 4; ++x) {
      const TColor p = B->Canvas()->Pixels(x, y);
      if (p == 0x808080)
        ++t.Grey;
      else if (p != 0xFFFFFF)
        ++t.Between;
    }
  return t;
}

// The text path follows the antialias setting and the font: only a TrueType
// face listed among the screen fonts is drawn by GDI+; any other goes the GDI
// way, measured the way it is drawn (as a button without antialiasing is).
class GlowButtonTextPathTest : public GlowButtonTest {
 protected:
  struct TRow {
    const char* what;
    gdiplus::TAntiAlias aa;
    String face;
    bool gdi;
  };
  TAdvGlowButton* DisabledOnWhite(TRect r, gdiplus::TAntiAlias aa, const String& face) {
    auto* b = AddButton(r);
    b->SetComponentStyle(tsOffice2019White);
    TGlowButtonAppearance* a = b->Appearance();
    a->SetColorDisabled(clWhite);
    a->SetColorDisabledTo(clWhite);
    a->SetColorMirrorDisabled(clWhite);
    a->SetColorMirrorDisabledTo(clWhite);
    a->SetSystemFont(false);  // else the face would be the system's
    b->SetAntiAlias(aa);
    b->Font()->SetName(face);
    b->Font()->SetSize(14);
    b->SetCaption(u"Gray Mg Wx");
    b->SetEnabled(false);
    return b;
  }
  void Check(const std::vector<TRow>& rows) {
    struct TPair {
      TAdvGlowButton* button;
      TAdvGlowButton* plain;  // the same without antialiasing: the GDI path for sure
    };
    std::vector<TPair> pairs;
    int top = 5;
    for (const TRow& row : rows) {
      pairs.push_back({DisabledOnWhite(Rect(5, top, 195, top + 36), row.aa, row.face),
                       DisabledOnWhite(Rect(205, top, 395, top + 36), gdiplus::aaNone, row.face)});
      top += 40;
    }
    GlowSpeed = 0;
    ShowForm();
    MouseMove(Form.get(), {399, 199});
    for (size_t i = 0; i < rows.size(); ++i) {
      const TRow& row = rows[i];
      const TCaptionTones tones = CaptionTones(testinput::Grab(pairs[i].button).get());
      if (row.gdi) {
        EXPECT_GT(tones.Grey, 40) << row.what;
        EXPECT_EQ(tones.Between, 0) << row.what;
      } else {
        EXPECT_GT(tones.Between, 20) << row.what;
      }
      if (row.gdi) {
        TPoint drawn, plain;
        pairs[i].button->CalcSizeForState(bsLarge, drawn);
        pairs[i].plain->CalcSizeForState(bsLarge, plain);
        EXPECT_EQ(drawn, plain) << row.what << ": measured another way than drawn";
      }
    }
  }
};

TEST_F(GlowButtonTextPathTest, InstalledMappedAndMissingFaces) {
  Form->SetBounds(0, 0, 400, 300);
  Check({{"system font (mapped Windows face), ClearType", gdiplus::aaClearType, u"Segoe UI", false},
         {"installed TrueType face, ClearType", gdiplus::aaClearType, u"Tahoma", false},
         {"installed TrueType face, antialiased", gdiplus::aaAntiAlias, u"Tahoma", false},
         {"installed TrueType face, no antialiasing", gdiplus::aaNone, u"Tahoma", true},
         {"mapped Windows face, ClearType", gdiplus::aaClearType, u"Arial", false},
         {"face that is not installed, ClearType", gdiplus::aaClearType, u"Ryx No Such Face", true},
         {"face that is not installed, antialiased", gdiplus::aaAntiAlias, u"Ryx No Such Face", true}});
}

// An installed TrueType face named by its other family name (a width or
// weight family of its own, listed so by the system) is a screen font too.
TEST_F(GlowButtonTextPathTest, InstalledFaceByItsOtherFamilyName) {
  Form->SetBounds(0, 0, 400, 300);
  Check({{"installed condensed family, ClearType", gdiplus::aaClearType, u"DejaVu Sans Condensed", false},
         {"installed light family, ClearType", gdiplus::aaClearType, u"DejaVu Sans Light", false}});
}

// The toolkit's generic names are no installed family: not listed among
// the screen fonts, so a face named so takes the plain path like any face
// that is not installed.
TEST_F(GlowButtonTextPathTest, GenericNamesAreNoInstalledFaces) {
  Form->SetBounds(0, 0, 400, 300);
  Check({{"generic sans serif, ClearType", gdiplus::aaClearType, u"Sans Serif", true},
         {"generic serif, ClearType", gdiplus::aaClearType, u"Serif", true},
         {"generic monospace, ClearType", gdiplus::aaClearType, u"Monospace", true}});
}

// A bitmap face is listed among the screen fonts but is no TrueType font.
TEST_F(GlowButtonTextPathTest, BitmapFace) {
  // The program's own font set, as fontconfig answers for it (the program
  // carries the set's text; fontconfig's own tool is given the file it is
  // made from).
  String face;
  if (FILE* list = popen("FONTCONFIG_FILE='" RYX_SOURCE_DIR "/platform/gdi/fonts.conf' "
                         "fc-list :scalable=false family 2>/dev/null",
                         "r")) {
    char line[256];
    if (std::fgets(line, sizeof line, list) != nullptr) {
      const std::string name(line);
      face = Utf8ToString(name.substr(0, name.find_first_of(",\n")));
    }
    pclose(list);
  }
  if (face.empty()) GTEST_SKIP() << "no bitmap-only face in the program's font set (fc-list :scalable=false is empty)";
  Check({{"bitmap face, ClearType", gdiplus::aaClearType, face, true}});
}

// The accelerator's underline: hidden until Alt is pressed in the form
// (both text paths), always shown with AlwaysShowAccel.
TEST_F(GlowButtonTest, AcceleratorUnderlineShowsOnceAltWasPressed) {
  struct Case {
    const char* what;
    gdiplus::TAntiAlias aa;
    bool always;
    TAdvGlowButton* button = nullptr;
    std::unique_ptr<TBitmap> plain;
  };
  Case cases[] = {{"GDI+ text", gdiplus::aaClearType, false, nullptr, nullptr},
                  {"DrawText", gdiplus::aaNone, false, nullptr, nullptr},
                  {"AlwaysShowAccel", gdiplus::aaClearType, true, nullptr, nullptr}};
  int left = 10;
  for (Case& c : cases) {
    c.button = AddButton(Rect(left, 10, left + 100, 51));
    left += 120;
    c.button->SetAntiAlias(c.aa);
    c.button->SetAlwaysShowAccel(c.always);
    c.button->SetCaption(u"Open");
  }
  GlowSpeed = 0;
  ShowForm();
  MouseMove(Form.get(), {390, 150});
  // The rows where a shot differs from the one without "&".
  auto changedRows = [](TBitmap* a, TBitmap* b) {
    std::vector<int> rows;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x)
        if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  for (Case& c : cases) c.plain = testinput::Grab(c.button);
  for (Case& c : cases) c.button->SetCaption(u"&Open");
  PumpPending();
  for (Case& c : cases) EXPECT_EQ(changedRows(c.plain.get(), testinput::Grab(c.button).get()).empty(), !c.always) << c.what;
  testinput::KeyDown(VK_MENU, {ssAlt});
  testinput::KeyUp(VK_MENU);
  PumpPending();
  for (Case& c : cases) {
    const std::vector<int> rows = changedRows(c.plain.get(), testinput::Grab(c.button).get());
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_LE(rows.size(), 3u) << c.what;  // one underline
    EXPECT_GT(rows.front(), 20) << c.what;  // below the middle of the caption
  }
}

TEST_F(GlowButtonTest, FacePixelsPerStateAndStyle) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetComponentStyle(tsOffice2019White);  // flat colours: exact samples
  auto* c = AddButton(Rect(150, 10, 250, 51));
  c->SetComponentStyle(tsOffice2019White);
  c->SetStyle(bsCheck);
  GlowSpeed = 0;  // plain state colours
  ShowForm();
  MouseMove(Form.get(), {300, 150});  // the pointer is not over a button
  EXPECT_TRUE(Near(Pixel(b, 50, 10), 0xFFFFFF));
  EXPECT_TRUE(Near(Pixel(b, 50, 30), 0xFFFFFF));
  EXPECT_TRUE(Near(Pixel(b, 50, 0), 0xADB0B3, 40));  // the border

  MouseMove(b, {50, 20});
  EXPECT_TRUE(Near(Pixel(b, 50, 10), 0xFAECE3));
  MouseDown();
  EXPECT_TRUE(Near(Pixel(b, 50, 10), 0xB0784A));
  MouseUp();

  c->SetDown(true);
  EXPECT_TRUE(Near(Pixel(c, 50, 30), 0xD1B9A5));
  b->SetEnabled(false);
  MouseMove(Form.get(), {300, 150});
  EXPECT_TRUE(Near(Pixel(b, 50, 10), 0xFFFFFF));
  EXPECT_TRUE(Near(Pixel(b, 50, 0), 0xD4D4D4, 40));

  // The default look: a vertical gradient upper half, white at the top row
  // inside, grey (ColorMirror) at the bottom of the lower half.
  auto* d = AddButton(Rect(10, 100, 110, 141));
  PumpPending();
  EXPECT_TRUE(Near(Pixel(d, 50, 2), 0xFFFFFF, 10));
  EXPECT_TRUE(Near(Pixel(d, 50, 39), 0xC0C0C0, 16));
  // ColorTo clNone: a solid upper half.
  d->Appearance()->SetColor(0x0000FF);
  d->Appearance()->SetColorTo(clNone);
  EXPECT_TRUE(Near(Pixel(d, 50, 3), 0x0000FF));
  EXPECT_TRUE(Near(Pixel(d, 50, 17), 0x0000FF));
}

// A drop-down item's handler frees the button, or its whole form with the
// menu the form owns; the button's own mouse and key code and the menu's
// after the handler must not touch them (the sanitizer sees it).
TEST_F(GlowButtonTest, DropDownItemMayFreeTheButtonOrItsForm) {
  HWND helper = AllocateHWnd([](TMessage& m) {
    if (m.Msg != WM_USER) return;
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RETURN);
  });
  for (const bool wholeForm : {false, true})
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(testing::Message() << (wholeForm ? "form" : "button") << (byKey ? " by F4" : " by mouse"));
      if (!Form) {
        Form = std::make_unique<TForm>(nullptr);
        Form->AfterConstruction();
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 400, 200);
      }
      std::unique_ptr<TPopupMenu> ownMenu;
      TPopupMenu* menu = wholeForm ? new TPopupMenu(Form.get()) : (ownMenu = std::make_unique<TPopupMenu>(nullptr)).get();
      auto* item = new TMenuItem(menu);
      item->SetCaption(u"Close");
      menu->Items()->Add(item);
      bool closed = false;
      menu->OnClose = [&](TObject*) { closed = true; };
      TAdvGlowButton* b = AddButton(Rect(20, 20, 120, 61));
      b->SetDropDownButton(true);
      b->SetDropDownSplit(false);
      b->SetDropDownMenu(menu);
      bool clicked = false;
      item->OnClick = [&](TObject*) {
        clicked = true;
        if (wholeForm)
          Form.reset();
        else
          delete b;
      };
      ShowForm();
      PostMessage(helper, WM_USER, 0, 0);
      if (byKey) {
        b->SetFocus();
        testinput::KeyPress(VK_F4);
      } else {
        testinput::MouseMove(b, TPoint(30, 10));
        testinput::MouseDown();
        testinput::MouseUp();
      }
      PumpPending();
      EXPECT_TRUE(clicked);
      EXPECT_EQ(closed, !wholeForm);  // a freed menu has nobody left to tell
      EXPECT_EQ(ActiveMenuWindow(), nullptr);
      if (Form) {
        EXPECT_EQ(Form->ControlCount(), 0);
      }
    }
  DeallocateHWnd(helper);
}

// The drop-down menu of a glow button has closed: the chosen item's
// OnClick, the menu's OnClose, or the button's own paint as it shows itself
// up again frees the button or its form; the button's code after the menu
// (its repaint, its key and mouse handling) must not touch it. By F4 and by
// the mouse, a split and a plain drop-down.
TEST_F(GlowButtonTest, RepaintAfterF4sMenuClosesMayFreeTheButtonOrItsForm) {
  enum class THandlerAt { ItemClick, MenuClose, RepaintAfterClose };
  enum class TOpen { F4, MousePlain, MouseSplit };
  const std::pair<THandlerAt, const char*> handlers[] = {
      {THandlerAt::ItemClick, "item OnClick"},
      {THandlerAt::MenuClose, "menu OnClose"},
      {THandlerAt::RepaintAfterClose, "OnDrawButton after the menu closed"},
  };
  const std::pair<TOpen, const char*> opens[] = {
      {TOpen::F4, "F4"}, {TOpen::MousePlain, "mouse"}, {TOpen::MouseSplit, "mouse on the split part"}};
  for (const auto& [at, atName] : handlers)
    for (const auto& [open, openName] : opens)
      for (const bool wholeForm : {false, true}) {
        SCOPED_TRACE(testing::Message() << atName << ", " << openName << ", freeing "
                                        << (wholeForm ? "the form" : "the button"));
        Form.reset();
        auto form = std::make_unique<TForm>(nullptr);
        form->AfterConstruction();
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 200);
        TForm* f = form.get();
        auto* menu = new TPopupMenu(f);
        auto* item = new TMenuItem(menu);
        item->SetCaption(u"One");
        menu->Items()->Add(item);
        auto* b = new TAdvGlowButton(f);
        b->SetParent(f);
        b->SetBounds(20, 20, 100, 41);
        b->SetCaption(u"Glow");
        b->SetDropDownButton(true);
        b->SetDropDownSplit(open == TOpen::MouseSplit);
        b->SetDropDownMenu(menu);
        f->Show();
        PumpPending();
        b->SetFocus();
        PumpPending();
        testinput::PaintPending();
        bool menuClosed = false;
        freeinside::TCase c;
        c.Roots.push_back(std::move(form));
        c.Arm = [&, at](const freeinside::THandler& H) {
          if (at == THandlerAt::ItemClick) item->OnClick = [H, b](TObject*) { H(b); };
          if (at == THandlerAt::MenuClose) menu->OnClose = [H, b](TObject*) { H(b); };
          if (at == THandlerAt::RepaintAfterClose) {
            menu->OnClose = [&menuClosed](TObject*) { menuClosed = true; };
            b->OnDrawButton = [H, &menuClosed](TObject* S, TCanvas*, TRect, TGlowButtonState) {
              if (menuClosed) H(S);
            };
          }
        };
        c.Provoke = [b, open = open, at] {
          // The item is chosen inside the menu's loop, or the menu left by
          // Escape (which runs no item).
          freeinside::Inside([] { return ActiveMenuWindow() != nullptr; },
                             [at] {
                               if (at == THandlerAt::ItemClick) {
                                 testinput::KeyPress(VK_DOWN);
                                 testinput::KeyPress(VK_RETURN);
                               } else {
                                 testinput::KeyPress(VK_ESCAPE);
                               }
                             },
                             [] { CloseMenus(); });
          if (open == TOpen::F4) {
            testinput::KeyPress(VK_F4);
          } else {
            testinput::MouseMove(b, TPoint(open == TOpen::MouseSplit ? b->Width() - 4 : 30, 10));
            testinput::MouseDown();
            testinput::MouseUp();
          }
        };
        c.Victim = [f, b, wholeForm = wholeForm](TObject*) -> TComponent* {
          return wholeForm ? static_cast<TComponent*>(f) : b;
        };
        const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
        EXPECT_TRUE(out.Fired);
        EXPECT_TRUE(out.Freed);
        EXPECT_EQ(ActiveMenuWindow(), nullptr);
      }
}

TEST_F(GlowButtonTest, DropUpMenuOpensAboveTheButton) {
  auto* b = AddButton(Rect(20, 120, 120, 161));
  auto* menu = new TPopupMenu(Form.get());
  for (const char16_t* c : {u"One", u"Two", u"Three"}) {
    auto* i = new TMenuItem(Form.get());
    i->SetCaption(c);
    menu->Items()->Add(i);
  }
  b->SetDropDownMenu(menu);
  ShowForm();
  const TPoint top = Form->ClientToScreen(TPoint(20, 120));
  TRect shown;
  // Looks at the menu once everything posted before it has run, then closes it.
  HWND helper = nullptr;
  helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) {
      PostMessage(helper, WM_USER + 1, 0, 0);
    } else if (m.Msg == WM_USER + 1) {
      if (TWinControl* w = ActiveMenuWindow()) shown = w->BoundsRect();
      CloseMenus();
    }
  });
  struct Case {
    TDropDownDirection Dir;
    bool Above;
  };
  for (Case c : {Case{ddUp, true}, Case{ddDown, false}}) {
    b->SetDropDownDirection(c.Dir);
    shown = TRect();
    PostMessage(helper, WM_USER, 0, 0);
    b->DoDropDown();
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(shown.Left, top.X);
    if (c.Above)
      EXPECT_EQ(shown.Bottom, top.Y);
    else
      EXPECT_EQ(shown.Top, top.Y + 41);
  }
  DeallocateHWnd(helper);
}

// The keyboard and the focus: a glow button freed (or its form freed) from
// inside its own key and focus events, its click by Space, the form's key
// preview, or its own paint (OnDrawButton) that a key runs. Nothing of it is
// touched afterwards (the sanitizers fail the case otherwise).
struct TGlowKeyCase {
  const char* Event;
  Word Key;  // the key pressed (0: the focus moves instead)
  const char* Victim;
};

void PrintTo(const TGlowKeyCase& C, std::ostream* Os) { *Os << C.Event << " key " << C.Key << " freeing " << C.Victim; }

class GlowButtonKeys : public GlowButtonTest, public ::testing::WithParamInterface<TGlowKeyCase> {};

TEST_P(GlowButtonKeys, FreedFromInsideItsKeyAndFocusEventsItIsNotTouchedAfterwards) {
  const TGlowKeyCase& r = GetParam();
  Form.reset();
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 200);
  TForm* f = form.get();
  auto* other = new TAdvGlowButton(f);
  other->SetParent(f);
  other->SetBounds(200, 20, 100, 41);
  auto* b = new TAdvGlowButton(f);
  b->SetParent(f);
  b->SetBounds(20, 20, 100, 41);
  b->SetCaption(u"Glow");
  const std::string event = r.Event;
  if (event == "grouped OnClick") b->SetGroupIndex(1);
  if (event == "check OnClick") b->SetStyle(bsCheck);
  if (event == "OnClick, a button with Cancel") b->SetCancel(true);
  if (event == "OnClick by its accelerator") b->SetCaption(u"&Glow");
  if (event.rfind("form's", 0) == 0) f->SetKeyPreview(true);
  if (event == "OnDropDown") {
    auto* menu = new TPopupMenu(f);
    auto* item = new TMenuItem(f);
    item->SetCaption(u"One");
    menu->Items()->Add(item);
    b->SetDropDownMenu(menu);
  }
  f->Show();
  PumpPending();
  (event == "OnEnter" ? other : b)->SetFocus();
  PumpPending();
  if (event == "OnDrawButton, a check button with Cancel") {
    b->SetStyle(bsCheck);
    b->SetCancel(true);
  }
  // Its own paint, run by the key: nothing waits to be painted before it.
  if (event.rfind("OnDrawButton", 0) == 0) testinput::PaintPending();
  freeinside::TCase c;
  c.Roots.push_back(std::move(form));
  c.Arm = [f, b, event](const freeinside::THandler& H) {
    const auto key = [H](TObject* S, Word&, TShiftState) { H(S); };
    if (event == "OnKeyDown") b->OnKeyDown = key;
    if (event == "OnKeyUp") b->OnKeyUp = key;
    if (event == "OnKeyPress") b->OnKeyPress = [H](TObject* S, Char&) { H(S); };
    if (event == "OnClick" || event == "grouped OnClick" || event == "check OnClick" ||
        event == "OnClick, a button with Cancel" || event == "OnClick by its accelerator")
      b->OnClick = [H](TObject* S) { H(S); };
    if (event == "OnEnter") b->OnEnter = [H](TObject* S) { H(S); };
    if (event == "OnExit") b->OnExit = [H](TObject* S) { H(S); };
    if (event == "OnDropDown") b->OnDropDown = [H](TObject* S) { H(S); };
    if (event.rfind("OnDrawButton", 0) == 0)
      b->OnDrawButton = [H](TObject* S, TCanvas*, TRect, TGlowButtonState) { H(S); };
    if (event == "form's OnKeyDown") f->OnKeyDown = key;
    if (event == "form's OnKeyUp") f->OnKeyUp = key;
    if (event == "form's OnKeyPress") f->OnKeyPress = [H](TObject* S, Char&) { H(S); };
  };
  c.Provoke = [b, other, event, key = r.Key] {
    if (event == "OnEnter") b->SetFocus();
    else if (event == "OnExit") other->SetFocus();
    else if (event == "OnClick by its accelerator") testinput::KeyPress(key, TShiftState{ssAlt});
    else testinput::KeyPress(key);
  };
  const std::string name = r.Victim;
  c.Victim = [f, b, name](TObject*) -> TComponent* { return name == "its form" ? static_cast<TComponent*>(f) : b; };
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  EXPECT_TRUE(out.Fired);
  EXPECT_TRUE(out.Freed);
}

std::vector<TGlowKeyCase> GlowKeyCases() {
  const std::pair<const char*, Word> events[] = {
      {"OnKeyDown", VK_SPACE},        {"OnKeyDown", 'A'},          {"OnKeyPress", VK_SPACE},
      {"OnKeyPress", 'A'},            {"OnKeyUp", VK_SPACE},       {"OnKeyUp", 'A'},
      {"OnClick", VK_SPACE},          {"grouped OnClick", VK_SPACE}, {"OnEnter", 0},
      {"OnExit", 0},                  {"form's OnKeyDown", 'A'},   {"form's OnKeyPress", 'A'},
      {"form's OnKeyUp", 'A'},        {"OnDrawButton", VK_SPACE},
      {"OnDrawButton, a check button with Cancel", VK_ESCAPE}, {"OnDropDown", VK_F4},
      {"OnClick", VK_RETURN},         {"grouped OnClick", VK_RETURN}, {"check OnClick", VK_SPACE},
      {"check OnClick", VK_RETURN},   {"OnClick, a button with Cancel", VK_ESCAPE},
      {"OnClick by its accelerator", 'G'},
  };
  std::vector<TGlowKeyCase> cases;
  for (const auto& [event, key] : events)
    for (const char* victim : {"the button", "its form"}) cases.push_back(TGlowKeyCase{event, key, victim});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Events, GlowButtonKeys, ::testing::ValuesIn(GlowKeyCases()), [](const auto& Info) {
  std::string name = std::string(Info.param.Event) + "Key" + std::to_string(Info.param.Key) + Info.param.Victim;
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
});

// A held button whose repeated click hides or disables it (a "next page"
// button at the last page) clicks no more while the mouse stays held.
TEST_F(GlowButtonTest, RepeatClicksStopWhenTheClickHidesOrDisablesTheButton) {
  const std::pair<const char*, bool> ways[] = {{"hidden", true}, {"disabled", false}};
  for (const auto& [name, hide] : ways) {
    SCOPED_TRACE(name);
    auto* b = AddButton(Rect(10, 10, 110, 51));
    b->SetRepeatClick(true);
    int clicks = 0;
    b->OnClick = [&, hide = hide](TObject*) {
      if (++clicks == 2) {
        if (hide) b->SetVisible(false);
        else b->SetEnabled(false);
      }
    };
    ShowForm();
    MouseMove(b, {20, 20});
    MouseDown();
    Advance(500);
    EXPECT_EQ(clicks, 2);
    Advance(1000);
    EXPECT_EQ(clicks, 2);
    MouseUp();
    PumpPending();
    EXPECT_EQ(clicks, 2);
    delete b;
  }
}
