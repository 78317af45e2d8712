// Geometry, creation order, painting and the frame metrics of forms.
#include "tests/platform/vcl/VclFixture.h"

#include <climits>
#include <map>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A windowed control that logs its life and paints a solid colour.
class TLogged : public TCustomControl {
 public:
  TLogged(TComponent* owner, Log* log, const std::string& name) : TCustomControl(owner), L(log), N(name) {
    L->push_back(N + ".create");
  }
  void Loaded() override {
    TCustomControl::Loaded();
    L->push_back(N + ".Loaded");
  }
  TColor Fill = clRed;

 protected:
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    L->push_back(N + ".CreateWnd");
  }
  void Paint() override {
    L->push_back(N + ".Paint");
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }

 private:
  Log* L;
  std::string N;
};

Log* gFormLog = nullptr;

class TLogForm : public TForm {
 public:
  explicit TLogForm(TComponent* owner) : TForm(owner), L(gFormLog) {
    SetBorderStyle(bsSingle);
    Child = new TLogged(this, L, "child");
    Child->SetParent(this);
    Child->SetBounds(10, 10, 50, 30);
    OnCreate = [this](TObject*) { L->push_back("form.OnCreate"); };
    OnShow = [this](TObject*) { L->push_back("form.OnShow"); };
    OnActivate = [this](TObject*) { L->push_back("form.OnActivate"); };
    OnPaint = [this](TObject*) { L->push_back("form.Paint"); };
  }
  void Loaded() override {
    TForm::Loaded();
    L->push_back("form.Loaded");
  }
  TLogged* Child;

 private:
  Log* L;
};

TEST_F(VclTest, CreationLoadedShowActivateThenFirstPaint) {
  Log log;
  gFormLog = &log;
  TLogForm* form = nullptr;
  Application->CreateForm(&form);
  std::unique_ptr<TLogForm> owned(form);
  Application->FormDestroyed(form);  // the test keeps ownership; no main form afterwards
  EXPECT_EQ(log, (Log{"child.create", "form.Loaded", "child.Loaded", "form.OnCreate"}));
  EXPECT_FALSE(form->HandleAllocated());
  log.clear();
  form->Show();
  EXPECT_EQ(log, (Log{"child.CreateWnd", "form.OnShow", "form.OnActivate"}));
  log.clear();
  Settle();
  // Parents paint before their children; each paints once.
  EXPECT_EQ(log, (Log{"form.Paint", "child.Paint"}));
  log.clear();
  Settle();
  EXPECT_TRUE(log.empty());
  form->Child->Invalidate();
  Settle();
  EXPECT_EQ(log, (Log{"child.Paint"}));
}

TEST_F(VclTest, AlignmentOrderAndAnchorsFollowTheParent) {
  TForm* form = NewForm(300, 200);
  Log sink;
  auto make = [&](TAlign a, int l, int t, int w, int h) {
    auto* p = new TLogged(form, &sink, "x");
    p->SetParent(form);
    p->SetBounds(l, t, w, h);
    p->SetAlign(a);
    return p;
  };
  TControl* top2 = make(alTop, 0, 50, 10, 20);
  TControl* top1 = make(alTop, 0, 0, 10, 30);
  TControl* bottom = make(alBottom, 0, 0, 10, 25);
  TControl* left = make(alLeft, 0, 0, 40, 10);
  TControl* right = make(alRight, 0, 0, 35, 10);
  TControl* client = make(alClient, 0, 0, 1, 1);
  EXPECT_EQ(top1->BoundsRect(), Rect(0, 0, 300, 30));
  EXPECT_EQ(top2->BoundsRect(), Rect(0, 30, 300, 50));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 175, 300, 200));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 40, 175));
  EXPECT_EQ(right->BoundsRect(), Rect(265, 50, 300, 175));
  EXPECT_EQ(client->BoundsRect(), Rect(40, 50, 265, 175));

  auto* br = make(alNone, 250, 150, 20, 10);
  br->SetAnchors({akRight, akBottom});
  auto* stretch = make(alNone, 10, 100, 280, 10);
  stretch->SetAnchors({akLeft, akRight, akTop});
  form->SetBounds(100, 100, 400, 260);
  EXPECT_EQ(client->BoundsRect(), Rect(40, 50, 365, 235));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 235, 400, 260));
  EXPECT_EQ(br->BoundsRect(), Rect(350, 210, 370, 220));
  EXPECT_EQ(stretch->BoundsRect(), Rect(10, 100, 390, 110));
  // Hidden controls give up their place.
  top1->Hide();
  EXPECT_EQ(top2->BoundsRect(), Rect(0, 0, 400, 20));
  // Constraints bound the size alignment hands out.
  left->Constraints()->SetMaxHeight(100);
  EXPECT_EQ(left->Height(), 100);
}

// A child aligned with margins keeps them from the parent's edges and from
// the neighbour aligned after it (here one filling the rest); without
// AlignWithMargins the same margins move nothing.
TEST_F(VclTest, AlignedChildKeepsItsMarginsOnlyWhenAlignedWithThem) {
  struct TCase {
    const char* Name;
    TAlign Align;
    bool WithMargins;
    TRect Child, Rest;  // the rest: a neighbour aligned to the client area
  };
  const TCase cases[] = {
      {"top", alTop, true, Rect(4, 5, 294, 35), Rect(0, 42, 300, 200)},
      {"top, off", alTop, false, Rect(0, 0, 300, 30), Rect(0, 30, 300, 200)},
      {"bottom", alBottom, true, Rect(4, 168, 294, 193), Rect(0, 0, 300, 163)},
      {"left", alLeft, true, Rect(4, 5, 44, 193), Rect(50, 0, 300, 200)},
      {"right", alRight, true, Rect(259, 5, 294, 193), Rect(0, 0, 255, 200)},
      {"right, off", alRight, false, Rect(265, 0, 300, 200), Rect(0, 0, 265, 200)},
      {"client", alClient, true, Rect(4, 5, 294, 193), Rect(0, 0, 0, 0)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TForm* form = NewForm(300, 200);
    auto* child = new TPanel(form);
    child->SetParent(form);
    child->SetBounds(0, 0, k.Align == alLeft ? 40 : 35, k.Align == alBottom ? 25 : 30);
    child->Margins()->SetBounds(4, 5, 6, 7);
    child->SetAlignWithMargins(k.WithMargins);
    child->SetAlign(k.Align);
    TPanel* rest = nullptr;
    if (k.Align != alClient) {
      rest = new TPanel(form);
      rest->SetParent(form);
      rest->SetAlign(alClient);
    }
    EXPECT_EQ(child->BoundsRect(), k.Child);
    if (rest != nullptr) {
      EXPECT_EQ(rest->BoundsRect(), k.Rest);
    }
  }
}

// A margin changed, or AlignWithMargins turned, re-aligns the parent at
// once; a margin changed while they are not used moves nothing.
TEST_F(VclTest, MarginChangesRealignTheParent) {
  TForm* form = NewForm(300, 200);
  auto* top = new TPanel(form);
  top->SetParent(form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* rest = new TPanel(form);
  rest->SetParent(form);
  rest->SetAlign(alClient);
  EXPECT_EQ(top->Margins()->Left(), 3);
  EXPECT_EQ(top->Margins()->Bottom(), 3);
  top->Margins()->SetTop(10);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
  top->SetAlignWithMargins(true);
  EXPECT_EQ(top->BoundsRect(), Rect(3, 10, 297, 40));
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 43, 300, 200));
  top->Margins()->SetBottom(0);
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 40, 300, 200));
  top->Margins()->SetLeft(-5);  // no negative room
  EXPECT_EQ(top->Margins()->Left(), 0);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 10, 297, 40));
  top->SetAlignWithMargins(false);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 30));
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 30, 300, 200));
}

// A child's OnResize raised while its parent aligns it runs afterwards,
// from the message loop, once however often the child was sized, and sees
// the size it ended at; one freeing the form (and the siblings not yet
// aligned) pulls nothing from under the alignment. A control sized by the
// application itself hears at once.
TEST_F(VclTest, OnResizeRaisedInsideAnAlignmentRunsOnceAfterwards) {
  TForm* form = NewForm(300, 200);
  Log sink;
  auto make = [&](TAlign a) {
    auto* p = new TLogged(form, &sink, "x");
    p->SetParent(form);
    p->SetBounds(0, 0, 20, 20);
    p->SetAlign(a);
    return p;
  };
  TControl* top = make(alTop);
  TControl* client = make(alClient);
  TControl* bottom = make(alBottom);
  PumpPending();
  std::vector<Integer> widths;
  top->OnResize = [&](TObject*) { widths.push_back(top->Width()); };
  form->SetBounds(100, 100, 340, 200);
  form->SetBounds(100, 100, 380, 220);
  EXPECT_TRUE(widths.empty()) << "ran inside the alignment";
  PumpPending();
  EXPECT_EQ(widths, std::vector<Integer>{380});
  widths.clear();
  // Its alignment keeps the width: it hears at once, at the size it ends at.
  top->SetBounds(0, 0, 100, 30);
  EXPECT_EQ(widths, std::vector<Integer>{380}) << "the application's own change waits for nothing";
  EXPECT_EQ(top->Height(), 30);
  PumpPending();

  // The first child aligned frees the form with the others.
  top->OnResize = [&](TObject*) { Forms.clear(); };
  client->OnResize = [&](TObject*) { ADD_FAILURE() << "a freed child heard"; };
  bottom->OnResize = client->OnResize;
  TDestroyWatch watch(form);
  form->SetBounds(100, 100, 300, 200);
  PumpPending();
  EXPECT_TRUE(watch.Gone());
}

// A held OnResize the application's own change overtakes (it sized the
// control itself before the loop ran) is heard once, with that size: the
// owed call is not heard again afterwards.
TEST_F(VclTest, HeldOnResizeOvertakenByTheApplicationsOwnChangeIsHeardOnce) {
  TForm* form = NewForm(300, 200);
  auto* top = new TPanel(form);
  top->SetParent(form);
  top->SetAlign(alTop);
  PumpPending();
  std::vector<Integer> widths;
  top->OnResize = [&](TObject*) { widths.push_back(top->Width()); };
  form->SetBounds(100, 100, 340, 200);  // held: raised inside the alignment
  top->SetAlign(alNone);
  top->SetBounds(0, 0, 100, 30);  // the application's own: heard at once
  EXPECT_EQ(widths, std::vector<Integer>{100});
  PumpPending();
  EXPECT_EQ(widths, std::vector<Integer>{100}) << "the owed call came again";
}

// A form hears its OnResize once its aligned controls follow the new size:
// the handler lays out by what it reads from them.
TEST_F(VclTest, FormOnResizeSeesItsAlignedControlsAtTheNewSize) {
  TForm* form = NewForm(300, 200);
  auto* client = new TPanel(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  PumpPending();
  std::vector<Integer> seen;
  form->OnResize = [&](TObject*) { seen.push_back(client->Width()); };
  form->SetBounds(100, 100, 360, 200);
  EXPECT_EQ(seen, std::vector<Integer>{form->ClientWidth()});
}

TEST_F(VclTest, OuterAndClientSizesPerBorderStyle) {
  struct Case {
    TFormBorderStyle Style;
    int Dw, Dh;
  };
  const Case cases[] = {{bsNone, 0, 0},       {bsSingle, 6, 29},     {bsDialog, 6, 29},
                        {bsSizeable, 8, 31}, {bsToolWindow, 6, 23}, {bsSizeToolWin, 8, 25}};
  for (const Case& c : cases) {
    TForm* f = NewForm(300, 196, c.Style);
    f->SetBounds(50, 60, 300, 196);
    SCOPED_TRACE(int(c.Style));
    EXPECT_EQ(f->ClientWidth(), 300 - c.Dw);
    EXPECT_EQ(f->ClientHeight(), 196 - c.Dh);
    f->Show();
    TRect wr, cr;
    ASSERT_TRUE(GetWindowRect(f->Handle(), &wr));
    ASSERT_TRUE(GetClientRect(f->Handle(), &cr));
    EXPECT_EQ(wr, Bounds(50, 60, 300, 196));
    EXPECT_EQ(cr.Height(), 196 - c.Dh);
    // The client area starts inside the frame, below the caption.
    const TPoint o = f->ClientToScreen({0, 0});
    EXPECT_EQ(o.X - 50, c.Dw / 2);
    EXPECT_EQ(o.Y - 60, c.Dh - c.Dw / 2);
    // Setting the client size keeps the frame.
    f->SetClientHeight(100);
    EXPECT_EQ(f->Height(), 100 + c.Dh);
    f->Hide();
  }
  // A single-border window of outer height 196 has client height 167.
  TForm* main = NewForm(400, 196, bsSingle);
  EXPECT_EQ(main->ClientHeight(), 167);
  // Changing the border style keeps the client area.
  main->SetBorderStyle(bsNone);
  EXPECT_EQ(main->Height(), 167);
}

}  // namespace

namespace {

// Logs the notifications the class library sends on property changes.
class TNotified : public TCustomControl {
 public:
  TNotified(TComponent* owner, Log* log, const std::string& name) : TCustomControl(owner), L(log), N(name) {}

 protected:
  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case CM_TEXTCHANGED: L->push_back(N + ".CM_TEXTCHANGED"); break;
      case CM_FONTCHANGED: L->push_back(N + ".CM_FONTCHANGED"); break;
      case CM_COLORCHANGED: L->push_back(N + ".CM_COLORCHANGED"); break;
      case CM_ENABLEDCHANGED: L->push_back(N + ".CM_ENABLEDCHANGED"); break;
      case CM_VISIBLECHANGED: L->push_back(N + ".CM_VISIBLECHANGED"); break;
      default: break;
    }
    TCustomControl::Dispatch(M);
  }

 private:
  Log* L;
  std::string N;
};

TEST_F(VclTest, PropertyChangesNotifyAndParentFontAndColorFlowDown) {
  TForm* form = NewForm();
  Log log;
  auto* parent = new TNotified(form, &log, "parent");
  parent->SetParent(form);
  auto* inherits = new TNotified(form, &log, "inherits");
  inherits->SetParent(parent);
  auto* own = new TNotified(form, &log, "own");
  own->SetParent(parent);
  own->Font()->SetName(u"Arial");
  EXPECT_FALSE(own->ParentFont());
  own->SetColor(clYellow);
  log.clear();

  parent->Font()->SetHeight(-20);
  EXPECT_EQ(inherits->Font()->Height(), -20);
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_NE(own->Font()->Height(), -20);
  parent->SetColor(clNavy);
  EXPECT_EQ(inherits->Color(), clNavy);
  EXPECT_EQ(own->Color(), clYellow);
  EXPECT_EQ(log, (Log{"parent.CM_FONTCHANGED", "inherits.CM_FONTCHANGED", "parent.CM_COLORCHANGED",
                      "inherits.CM_COLORCHANGED"}));

  // Text goes through WM_SETTEXT; only a real change notifies.
  log.clear();
  parent->SetText(u"Hello");
  parent->SetText(u"Hello");
  EXPECT_EQ(parent->GetTextLen(), 5);
  Char buffer[4];
  EXPECT_EQ(parent->Perform(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(String(buffer), u"Hel");
  parent->SetEnabled(false);
  parent->SetEnabled(false);
  parent->SetVisible(false);
  EXPECT_EQ(log, (Log{"parent.CM_TEXTCHANGED", "parent.CM_ENABLEDCHANGED", "parent.CM_VISIBLECHANGED"}));
}

TEST_F(VclTest, PopupFormsHaveNoFrameAndStayOnTopForInput) {
  TForm* main = NewForm(300, 200, bsSizeable);
  main->SetBounds(0, 0, 300, 200);
  main->Show();
  TForm* popup = NewForm(80, 40, bsNone);
  popup->SetFormStyle(fsStayOnTop);
  popup->SetBounds(50, 60, 80, 40);
  popup->Show();
  EXPECT_EQ(popup->ClientRect(), Rect(0, 0, 80, 40));
  EXPECT_EQ(popup->ClientToScreen({0, 0}), TPoint(50, 60));
  // Even after the main form is activated again, the pop-up gets the pointer over it.
  main->SetFocus();
  EXPECT_EQ(WindowFromPoint({60, 70}), popup->Handle());
  EXPECT_EQ(WindowFromPoint({200, 150}), main->Handle());
  bool clicked = false;
  popup->OnClick = [&](TObject*) { clicked = true; };
  testinput::Click(popup, {5, 5});
  EXPECT_TRUE(clicked);
}

}  // namespace

namespace {

// Bounds, margins and limits far beyond any screen, asked of a form, a
// windowed and a windowless control, shown, at 96 and scaled to 144 and
// back: held to the layer's limits and never wrapped round.
TEST_F(VclTest, HugeBoundsMarginsAndLimitsAreHeldToTheLayersLimits) {
  using namespace control_limits;
  TForm* form = NewForm(300, 200);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* shape = new TShape(form);
  shape->SetParent(form);
  form->Show();
  Settle();
  struct TCase {
    const char* What;
    TRect Asked;  // Left, Top, Width, Height
    TRect Held;
  };
  const TCase cases[] = {
      {"largest", TRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
       TRect{kMaxControlPlace, kMaxControlPlace, kMaxControlExtent, kMaxControlExtent}},
      {"smallest", TRect{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, TRect{-kMaxControlPlace, -kMaxControlPlace, 0, 0}},
      {"at the limits", TRect{-kMaxControlPlace, kMaxControlPlace, kMaxControlExtent, 1},
       TRect{-kMaxControlPlace, kMaxControlPlace, kMaxControlExtent, 1}},
  };
  for (const TCase& c : cases)
    for (TControl* k : {static_cast<TControl*>(panel), static_cast<TControl*>(shape), static_cast<TControl*>(form)}) {
      SCOPED_TRACE(std::string(c.What) + " " + StringToUtf8(k->ClassName()));
      k->SetBounds(c.Asked.Left, c.Asked.Top, c.Asked.Right, c.Asked.Bottom);
      Settle();
      const TRect r = k->BoundsRect();
      if (k != form) {
        EXPECT_EQ(r.Left, c.Held.Left);
        EXPECT_EQ(r.Top, c.Held.Top);
        EXPECT_EQ(r.Width(), c.Held.Right);
        EXPECT_EQ(r.Height(), c.Held.Bottom);
      }
      EXPECT_LE(r.Width(), kMaxControlExtent);
      EXPECT_LE(r.Height(), kMaxControlExtent);
      k->SetBounds(10, 10, 100, 50);
      Settle();
      EXPECT_EQ(k->BoundsRect(), Bounds(10, 10, 100, 50));
    }
  // Margins stop at their limit, and scale back from it as they started.
  panel->Margins()->SetBounds(INT_MAX, -5, kMaxMargin, 7);
  EXPECT_EQ(panel->Margins()->Left(), kMaxMargin);
  EXPECT_EQ(panel->Margins()->Top(), 0);
  EXPECT_EQ(panel->Margins()->Right(), kMaxMargin);
  // A limit near the top of Integer stays positive when scaled up.
  panel->Constraints()->SetMaxWidth(INT_MAX - 1);
  panel->ChangeScale(144, 96, true);
  EXPECT_EQ(panel->Margins()->Left(), kMaxMargin);
  EXPECT_EQ(panel->Margins()->Bottom(), 11);
  EXPECT_EQ(panel->Constraints()->MaxWidth(), INT_MAX);
  panel->ChangeScale(96, 144, true);
  EXPECT_EQ(panel->Margins()->Left(), kMaxMargin);
  EXPECT_EQ(panel->Margins()->Right(), kMaxMargin);
  EXPECT_EQ(panel->Margins()->Bottom(), 7);
  EXPECT_EQ(panel->Constraints()->MaxWidth(), INT_MAX - 1);
}

// A control given a parent takes the parent's font: an auto-sized label
// grows to it, alone or inside a panel moved there, and its OnResize is the
// application's. Freeing the label, the moved panel, the new parent or the
// form there leaves nothing freed touched, and what stands holds the new
// parent's font in its place.
TEST_F(VclTest, AControlGivenAParentMayBeFreedByTheResizeItsNewFontRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
  };
  const TRow rows[] = {
      {"label given a parent", {"the label", "the new parent", "the form"}},
      {"panel holding a label given a parent", {"the label", "the moved panel", "the new parent", "the form"}},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    freeinside::TCase c;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    TForm* f = form.get();
    auto* target = new TPanel(f);
    target->SetParent(f);
    target->SetBounds(0, 0, 400, 150);
    target->Font()->SetHeight(-30);
    auto* moved = new TPanel(f);
    moved->SetParent(f);
    moved->SetBounds(0, 150, 400, 150);
    const bool alone = rc.Event == "label given a parent";
    auto* label = new TLabel(f);
    if (!alone) label->SetParent(moved);
    label->SetBounds(4, 4, 10, 10);
    label->SetCaption(u"Caption");
    f->Show();
    PumpPending();
    const auto labelWatch = std::make_shared<TDestroyWatch>(label);
    const auto movedWatch = std::make_shared<TDestroyWatch>(moved);
    const auto targetWatch = std::make_shared<TDestroyWatch>(target);
    c.Roots.push_back(std::move(form));
    c.Arm = [label](const freeinside::THandler& H) { label->OnResize = [H](TObject* S) { H(S); }; };
    c.Provoke = [=] {
      if (alone) label->SetParent(target);
      else moved->SetParent(target);
    };
    const std::string victim = rc.Victim;
    c.Victim = [=](TObject*) -> TComponent* {
      if (victim == "the label") return label;
      if (victim == "the moved panel") return moved;
      if (victim == "the new parent") return target;
      return f;
    };
    c.Check = [=] {
      if (targetWatch->Gone()) return;
      if (!alone && !movedWatch->Gone()) {
        EXPECT_EQ(moved->Parent(), target);
        EXPECT_EQ(moved->Font()->Height(), -30);
      }
      if (labelWatch->Gone()) return;
      EXPECT_EQ(label->Parent(), alone ? static_cast<TWinControl*>(target) : moved);
      EXPECT_EQ(label->Font()->Height(), -30);
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// A form made in code finishes loading its controls: a label takes its
// panel's font and sizes itself to its caption, an auto-sized panel sizes
// itself to its labels, and their OnResize is the application's, as is the
// form's OnCreate after. Freeing the label, a label loaded before or after
// it, the panel or the form there leaves nothing freed touched, and every
// control that stands has finished loading, each label at its caption's
// size.
TEST_F(VclTest, AControlFinishingLoadingMayBeFreedByTheResizeItRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
  };
  const TRow rows[] = {
      {"label finishing loading", {"the label", "the label before it", "the label after it", "the panel", "the form"}},
      {"auto-sized panel finishing loading", {"the panel", "the form"}},
      {"form created", {"the panel", "the form"}},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    freeinside::TCase c;
    // Still loading until AfterConstruction, as a form made in code is.
    auto form = std::make_unique<TForm>(nullptr);
    TForm* f = form.get();
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetBounds(0, 0, 400, 300);
    panel->Font()->SetHeight(-30);
    auto label = [f, panel](int Top) {
      auto* l = new TLabel(f);
      l->SetParent(panel);
      l->SetBounds(4, Top, 10, 10);
      l->SetCaption(u"Caption");
      return l;
    };
    TLabel* before = label(4);
    TLabel* subject = label(60);
    TLabel* after = label(120);
    std::vector<std::shared_ptr<TDestroyWatch>> watches;
    for (TLabel* l : {before, subject, after}) watches.push_back(std::make_shared<TDestroyWatch>(l));
    const auto panelWatch = std::make_shared<TDestroyWatch>(panel);
    TControl* resized = subject;
    if (rc.Event == "auto-sized panel finishing loading") {
      panel->SetAutoSize(true);
      resized = panel;
    }
    c.Roots.push_back(std::move(form));
    const bool created = rc.Event == "form created";
    c.Arm = [=](const freeinside::THandler& H) {
      if (created) f->OnCreate = [H](TObject* S) { H(S); };
      else resized->OnResize = [H](TObject* S) { H(S); };
    };
    c.Provoke = [f] { f->AfterConstruction(); };
    const std::string victim = rc.Victim;
    c.Victim = [=](TObject*) -> TComponent* {
      if (victim == "the label") return subject;
      if (victim == "the label before it") return before;
      if (victim == "the label after it") return after;
      if (victim == "the panel") return panel;
      return f;
    };
    c.Check = [=] {
      EXPECT_TRUE(panelWatch->Gone() || !panel->ComponentState().Contains(csLoading));
      const TLabel* all[] = {before, subject, after};
      for (std::size_t i = 0; i < watches.size(); ++i) {
        if (watches[i]->Gone()) continue;
        EXPECT_FALSE(all[i]->ComponentState().Contains(csLoading)) << "label " << i;
        EXPECT_GT(all[i]->Width(), 10) << "label " << i;
      }
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// A form tells each of its controls of a dialog key nobody took (Escape)
// and of the focus moving. The application's own window procedure on a
// control hears it and frees that control, the one before it, the one after
// it or the form: nothing freed is touched, and every control that stands
// hears it once (none skipped as the list shifted under the walk).
TEST_F(VclTest, AControlTellingItsChildrenGoesOnPastTheOnesTheirHandlersFreed) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
  };
  const std::vector<std::string> victims = {"the control", "the control before it", "the control after it",
                                            "the form"};
  const TRow rows[] = {{"dialog key", victims}, {"focus change", victims}};
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    freeinside::TCase c;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    TForm* f = form.get();
    std::vector<TPanel*> panels;
    for (int i = 0; i < 4; ++i) {
      auto* p = new TPanel(f);
      p->SetParent(f);
      p->SetBounds(i * 100, 0, 100, 100);
      panels.push_back(p);
    }
    auto* first = new TEdit(f);
    first->SetParent(f);
    first->SetBounds(0, 150, 100, 24);
    auto* second = new TEdit(f);
    second->SetParent(f);
    second->SetBounds(0, 200, 100, 24);
    f->Show();
    first->SetFocus();
    PumpPending();
    const UINT msg = rc.Event == "dialog key" ? CM_DIALOGKEY : CM_FOCUSCHANGED;
    const auto heard = std::make_shared<std::map<TPanel*, int>>();
    std::vector<std::shared_ptr<TDestroyWatch>> watches;
    for (TPanel* p : panels) watches.push_back(std::make_shared<TDestroyWatch>(p));
    TPanel* subject = panels[1];
    c.Roots.push_back(std::move(form));
    c.Arm = [=](const freeinside::THandler& H) {
      for (TPanel* p : panels) {
        p->WindowProc = [p, msg, heard, own = p->WindowProc, H = p == subject ? H : freeinside::THandler()](
                            TMessage& M) {
          own(M);
          if (M.Msg != msg) return;
          ++(*heard)[p];
          if (H) H(p);  // the last thing this procedure does: it may go here
        };
      }
    };
    c.Provoke = [=] {
      if (msg == CM_DIALOGKEY) testinput::KeyPress(VK_ESCAPE);
      else second->SetFocus();
    };
    const std::string victim = rc.Victim;
    c.Victim = [=](TObject*) -> TComponent* {
      if (victim == "the control") return subject;
      if (victim == "the control before it") return panels[0];
      if (victim == "the control after it") return panels[2];
      return f;
    };
    c.Check = [=] {
      for (std::size_t i = 0; i < panels.size(); ++i) {
        if (watches[i]->Gone()) continue;
        EXPECT_EQ((*heard)[panels[i]], 1) << "control " << i;
      }
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

}  // namespace
