// The ribbon's events, each with every victim an application may free from
// inside its handler: the sender, its toolbar, its page, the pager, the
// quick-access toolbar and its overflow window, the menu, an MDI child, the
// form. Every row frees its victim from inside the event, lets the pending
// messages and timers run, and closes the application, under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gdiplus/LookFlags.h"
#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/theme/UxTheme.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "platform/vcl/Monitors.h"  // after the window header, which it names
#include "ribbon/AdvPage.h"
#include "ribbon/AdvPageScrollButton.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/AdvVistaButton.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/KeyTips.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "ribbon_appearance/AppColor.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace freeinside_test {

using freeinside::TRowCase;
using freeinside::THandler;
using toolbar::TZadEdevAzi;

// One application: a form with a ribbon of three pages and a quick-access
// toolbar. Page 0 holds a toolbar with two glow buttons (key tips V and X)
// and a second toolbar shown compact; the quick-access toolbar a button and
// its customize menu.
struct TWorld {
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TZadEdevAziPager* Pager = nullptr;
  TZadEdevAzi* Tb = nullptr;
  TAdvGlowButton* Paste = nullptr;
  TZadEdevAzi* Compact = nullptr;
  TAdvGlowButton* Inner = nullptr;
  TAdvQuickAccessToolBar* Qat = nullptr;
  TAdvGlowButton* QatButton = nullptr;
  TPopupMenu* QatMenu = nullptr;
  TTimer* Timer = nullptr;
  TForm* Child = nullptr;         // an MDI child, in the rows of an MDI frame
  TAdvGlowButton* Hidden = nullptr;  // a quick-access button in the overflow window
  std::vector<std::unique_ptr<TComponent>> Roots;
  // For a row's check: what is still there once the case has run.
  std::unique_ptr<TDestroyWatch> PagerLives, HomeLives, TbLives, CompactLives;
};

class FreeInside : public ::testing::TestWithParam<TRowCase> {
 public:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    testinput::MouseLeaveWindows();
    Clock = std::make_unique<TVirtualClock>();
    // Tones another test left for the process would hold a new ribbon
    // form's tones back until it loads: every case starts without them.
    OldTones = toolbar::GlobalColorTones;
    toolbar::GlobalColorTones = EmptyColorTones();
  }
  void TearDown() override {
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    ReleaseCapture();
    PumpPending();
    toolbar::SetToolBarTextMeasure(nullptr);
    if (Glass) SetDesktopCompositionForTest(false);
    Clock.reset();
    toolbar::GlobalColorTones = OldTones;
    if (Monitors) {
      monitors_internal::SetVirtualMonitors({});
      toolbar::ChangeToolBarResolution(OldPPI);
      toolbar::ToolBarDPIScale = OldScale;
      toolbar::ToolBarScaleSet = OldSet;
    }
    // A wait for a menu that never opened (its case freed it first) may
    // still be queued: it gives up after this test and leaves it alone.
    *Live = false;
    // The scenic look and the tab settings' glass are the process's: the
    // next test starts without them.
    gdiplus::SetScenicRibbonFlag(false);
    gdiplus::SetGlassFlag(false);
  }

  static TAdvGlowButton* Button(TComponent* Owner, TZadEdevAzi* Tb, const String& Name, const String& Tip) {
    auto* b = new TAdvGlowButton(Owner);
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetShortCutHint(Tip);
    b->SetBounds(2 + 42 * Tb->ToolBarControlCount(), 2, 40, 22);
    Tb->AddToolBarControl(b);
    return b;
  }

  TWorld Build(bool Mdi, bool RibbonForm = false) {
    TWorld w;
    std::unique_ptr<TForm> form = RibbonForm ? std::make_unique<TZadEdevAziForm>(nullptr) : std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 600, 260);
    if (Mdi) form->SetFormStyle(fsMDIForm);
    w.Form = form.get();
    w.Edit = new TEdit(w.Form);
    w.Edit->SetParent(w.Form);
    w.Edit->SetBounds(10, 220, 100, 20);
    w.Pager = new TZadEdevAziPager(w.Form);
    w.Pager->SetName(u"Pager");
    w.Pager->SetParent(w.Form);
    w.Qat = new TAdvQuickAccessToolBar(w.Form);
    w.Qat->SetParent(w.Pager);
    w.QatButton = new TAdvGlowButton(w.Form);
    w.QatButton->SetBounds(0, 0, 22, 20);
    w.Qat->AddToolBarControl(w.QatButton);
    w.QatMenu = new TPopupMenu(w.Form);
    auto* item = new TMenuItem(w.Form);
    item->SetCaption(u"&Below the ribbon");
    w.QatMenu->Items()->Add(item);
    w.Qat->SetDropDownPopupMenu(w.QatMenu);
    w.Qat->SetShowCustomizeOption(true);
    for (const char16_t* caption : {u"Home", u"Insert", u"View"}) {
      const Integer i = w.Pager->AddAdvPage(caption);
      w.Pager->AdvPages(i)->SetShortCutHint(String(1, caption[0]));
    }
    TAdvPage* home = w.Pager->AdvPages(0);
    w.Tb = home->CreateZadEdevAzi();
    w.Tb->SetName(u"Clipboard");
    w.Tb->SetCaption(u"Clipboard");
    w.Paste = Button(w.Form, w.Tb, u"Paste", u"V");
    Button(w.Form, w.Tb, u"Cut", u"X");
    w.Tb->SetAutoSize(true);
    w.Tb->Loaded();
    w.Compact = home->CreateZadEdevAzi();
    w.Compact->SetName(u"Font");
    w.Compact->SetCaption(u"Font");
    w.Compact->SetCompactCaption(u"Font");
    w.Inner = Button(w.Form, w.Compact, u"Bold", u"1");
    w.Compact->SetAutoSize(true);
    w.Compact->Loaded();
    w.Compact->SetCompact(true);
    home->ArrangeToolBars();
    w.Pager->Loaded();
    w.Pager->SetActivePageIndex(0);
    w.Timer = new TTimer(w.Form);
    w.Timer->SetEnabled(false);
    w.Timer->SetInterval(50);
    w.Form->Show();
    PumpPending();
    w.Edit->SetFocus();
    PumpPending();
    w.Roots.push_back(std::move(form));
    return w;
  }

  // Runs Act from inside a nested loop (a menu's) once Ready holds; a loop
  // that goes on after many tries is ended and the case marked.
  void Inside(std::function<bool()> Ready, std::function<void()> Act) {
    freeinside::Inside(std::move(Ready), std::move(Act), [this, live = Live] {
      if (!*live) return;
      Rescued = true;
      if (ActiveMenuWindow() != nullptr) CloseMenus();
    });
  }
  static TPoint Mid(TControl* C) { return TPoint{C->Width() / 2, C->Height() / 2}; }
  static TPoint TabCentre(TZadEdevAziPager* P, Integer I) {
    const TRect r = P->GetTabRect(I);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Alt pressed and released alone; the key-tip timer runs on.
  void TapAlt() {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }

  // The pager on glass, its caption row a layer of its own.
  void OnGlass(TWorld& W) {
    SetDesktopCompositionForTest(true);
    Glass = true;
    W.Pager->SetIsAeroVista(true);
    PumpPending();
    ASSERT_NE(W.Pager->CaptionLayer(), nullptr);
    ASSERT_TRUE(W.Pager->CaptionLayer()->Visible());
  }

  void Type(const String& Tip) {
    for (Char c : Tip) {
      testinput::KeyPress(Word(c));
      PumpPending();
    }
  }

  // Two monitors, the second at 144 pixels per inch; the toolbar family's
  // scale is put back after the test.
  void TwoMonitors() {
    Monitors = true;
    OldScale = toolbar::ToolBarDPIScale;
    OldPPI = toolbar::ToolBarPPI;
    OldSet = toolbar::ToolBarScaleSet;
    monitors_internal::SetVirtualMonitors(
        {monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
         monitors_internal::TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
    PumpPending();
  }

  std::unique_ptr<TVirtualClock> Clock;
  bool Monitors = false;
  TColorTones OldTones;
  Single OldScale = 1.0f;
  Integer OldPPI = 96;
  bool OldSet = false;
  bool Rescued = false;
  bool Glass = false;
  std::shared_ptr<bool> Live = std::make_shared<bool>(true);
};

TComponent* PickVictim(TWorld& W, const std::string& Name, TObject* Sender) {
  TAdvPage* page = W.Pager->ActivePage();
  TZadEdevAzi* tb = W.Tb;
  if (auto* c = dynamic_cast<TControl*>(Sender))
    for (TWinControl* p = c->Parent(); p != nullptr; p = p->Parent())
      if (auto* t = dynamic_cast<TZadEdevAzi*>(p)) {
        tb = t;
        break;
      }
  if (auto* t = dynamic_cast<TZadEdevAzi*>(Sender)) tb = t;
  if (Name == "the sender") return dynamic_cast<TComponent*>(Sender);
  if (Name == "its toolbar") return tb;
  if (Name == "the active page") return page;
  if (Name == "the page clicked") return W.Pager->AdvPages(1);
  if (Name == "the pager") return W.Pager;
  if (Name == "its form") return W.Form;
  if (Name == "the quick-access toolbar") return W.Qat;
  if (Name == "the menu") return W.QatMenu;
  if (Name == "the floating ribbon") return W.Pager->MinimizedRibbonWindow();
  if (Name == "the compact window") return tb->CompactWindow();
  if (Name == "the overflow window") return W.Qat->OverflowWindow();
  if (Name == "the overflow window's panel") return W.Qat->OverflowWindowPanel();
  if (Name == "the MDI child") return W.Child;
  if (Name == "the new parent") return W.Form->FindComponent(u"NewParent");
  if (Name == "the page's scroll button") return page->RightScrollButton();
  if (Name == "the first toolbar") return W.Tb;
  if (Name == "the second toolbar") return W.Compact;
  if (Name == "the floating copy") return page != nullptr ? page->SelfClone() : nullptr;
  ADD_FAILURE() << "no victim named " << Name;
  return nullptr;
}

struct TEventRow {
  const char* Event;
  std::vector<const char*> Victims;
  std::function<void(FreeInside& F, TWorld& W, const THandler& H)> Arm;
  std::function<void(FreeInside& F, TWorld& W)> Provoke;
  bool Mdi = false;  // the form is an MDI frame
  bool RibbonForm = false;  // the form is a ribbon form
  // What must still hold once the victim went and things settled.
  std::function<void(TWorld& W)> Check = nullptr;
};

namespace {

// The flat tones look the rows set, on the pager or on the ribbon form.
TColorTones GreyAndRedTones() {
  TColorTones t;
  t.Background = TColorTone{0xE0E0E0, 0xA0A0A0, 0x202020};
  t.Selected = TColorTone{0xCC0000, 0x880000, 0xFFFFFF};
  return t;
}

// A styler preset run into a part's OnChange that the application wired
// (Part gives the part): the pager or the form may go in the middle of it.
template <typename TPartOf>
TEventRow StylerPresetRow(const char* Event, TPartOf Part, toolbar::TToolBarStyle Style) {
  return {Event,
          {"the pager", "its form"},
          [Part](FreeInside&, TWorld& W, const THandler& H) {
            auto* styler = new toolbar::TZadEdevAziOfficeStyler(W.Form);
            styler->SetName(u"Styler");
            W.Pager->SetToolBarStyler(styler);
            PumpPending();
            Part(styler)->OnChange = [H](TObject* S) { H(S); };
          },
          [Style](FreeInside&, TWorld& W) {
            static_cast<toolbar::TZadEdevAziOfficeStyler*>(W.Form->FindComponent(u"Styler"))->SetStyle(Style);
          }};
}

void OnTimerOf(TWorld& W, const THandler& H) { W.Timer->OnTimer = [H](TObject* S) { H(S); }; }
void Tick(FreeInside& F, TWorld& W) {
  W.Timer->SetEnabled(true);
  F.Clock->Advance(W.Timer->Interval());
}
void ClickTab(TWorld& W, Integer I) { testinput::Click(W.Pager, FreeInside::TabCentre(W.Pager, I)); }
void ClickMid(TControl* C) {
  ASSERT_NE(C, nullptr) << "no such button";
  testinput::Click(C, FreeInside::Mid(C));
}
// A maximised MDI child: the pager shows its buttons.
void AddChild(TWorld& W) {
  W.Child = new TForm(W.Form);
  W.Child->AfterConstruction();
  W.Child->SetFormStyle(fsMDIChild);
  W.Child->SetBounds(10, 10, 200, 100);
  W.Child->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  W.Child->Show();
  W.Pager->SetAutoMDIButtons(true);
  W.Child->SetWindowState(wsMaximized);
  PumpPending();
  W.Pager->Invalidate();
  testinput::PaintPending();
}
// More quick-access buttons than fit: the overflow window shows the rest.
void Overflow(TWorld& W) {
  for (int i = 0; i < 30; ++i) {
    auto* b = new TAdvGlowButton(W.Form);
    b->SetBounds(0, 0, 22, 20);
    W.Qat->AddToolBarControl(b);
  }
  W.Qat->UpdateHiddenControls();
  ASSERT_FALSE(W.Qat->HiddenControls().empty());
  ASSERT_NE(W.Qat->ScrollButton(), nullptr);
  ClickMid(W.Qat->ScrollButton());
  PumpPending();
  W.Hidden = dynamic_cast<TAdvGlowButton*>(W.Qat->HiddenControls().front());
  ASSERT_NE(W.Hidden, nullptr);
  ASSERT_NE(W.Qat->OverflowWindow(), nullptr);
  ASSERT_TRUE(W.Qat->OverflowWindow()->Visible());
}
// So narrow that even compact the page's toolbars scroll, and so do the tabs.
void Narrow(TWorld& W) {
  W.Form->SetBounds(0, 0, 90, W.Form->Height());
  PumpPending();
  ASSERT_NE(W.Pager->ActivePage()->RightScrollButton(), nullptr);
  ASSERT_TRUE(W.Pager->ActivePage()->RightScrollButton()->Visible());
}
// The application icon shows in the scenic look; its window menu needs a
// form with a window menu.
void ShowAppIcon(TWorld& W) {
  W.Form->SetBorderStyle(bsSizeable);
  W.Pager->SetWin7ScenicRibbon(true);
  PumpPending();
  ASSERT_NE(W.Qat->AppIconButton(), nullptr);
  ASSERT_TRUE(W.Qat->AppIconButton()->Visible());
}

// An application's own button on the pager, which the pager knows by its
// class name only and tells of the tab key tips by messages; what it does
// when told is the application's (OnHintShow hears CM_HINTSHOW).
class TAdvShapeButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::function<void(TObject* Sender, WPARAM W, LPARAM L)> OnHintShow;
  // Hears every message the pager sends it (the looks, the tips).
  std::function<void(TObject* Sender, UINT Msg, WPARAM W)> OnMessage;
  // Its key tip, published as "ShortCutHint".
  const String& ShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const String& Value) { FShortCutHint = Value; }
  static void Declare() {
    static const bool declared = [] {
      TClassInfo::Of<TAdvShapeButton, TGraphicControl>(u"TAdvShapeButton")
          .Property(u"ShortCutHint", &TAdvShapeButton::ShortCutHint, &TAdvShapeButton::SetShortCutHint);
      return true;
    }();
    (void)declared;
  }

 protected:
  void Dispatch(TMessage& M) override {
    TGraphicControl::Dispatch(M);
    // Last: the handler may free this button.
    if (M.Msg == CM_HINTSHOW && OnHintShow) {
      OnHintShow(this, M.WParam, M.LParam);
      return;
    }
    if (OnMessage) OnMessage(this, M.Msg, M.WParam);
  }

 private:
  String FShortCutHint;
};

// The application button on the pager, with key tip Tip; H runs when it is
// told its tip hides.
void AddAppButton(TWorld& W, const THandler& H, const String& Tip = String()) {
  TAdvShapeButton::Declare();
  auto* app = new TAdvShapeButton(W.Form);
  app->SetShortCutHint(Tip);
  app->SetBounds(2, 2, 30, 20);
  app->SetParent(W.Pager);
  app->OnHintShow = [H](TObject* S, WPARAM Wp, LPARAM Lp) {
    if (Wp == 1 && Lp == 0) H(S);
  };
}

// The application button on the pager; H runs when the pager sends it Msg
// with wParam Wp (the tips showing: CM_HINTSHOW with lParam 1).
void AddAppButtonHearing(TWorld& W, const THandler& H, UINT Msg, WPARAM Wp) {
  TAdvShapeButton::Declare();
  auto* app = new TAdvShapeButton(W.Form);
  app->SetShortCutHint(u"F");
  app->SetBounds(2, 2, 30, 20);
  app->SetParent(W.Pager);
  ASSERT_NE(Msg, 0u) << "the registered messages are not registered";
  if (Msg == CM_HINTSHOW) {
    app->OnHintShow = [H](TObject* S, WPARAM Wq, LPARAM Lp) {
      if (Wq == 1 && Lp == 1) H(S);
    };
    return;
  }
  app->OnMessage = [H, Msg, Wp](TObject* S, UINT M, WPARAM Wq) {
    if (M == Msg && Wq == Wp) H(S);
  };
}

// An application's own painted control (a paint box): what it paints is
// the application's code, run whenever its parent paints, also behind a
// control that paints its parent's background as its own.
class TAppPaintBox : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TNotifyEvent OnPaint;

 protected:
  void Paint() override {
    if (OnPaint) OnPaint(this);
  }
};

// A paint box of the application on Over's parent, lying under Over; H
// runs when it paints from then on. Over is painted again alone by the
// case, and with it what its parent shows behind it. The box's paint may
// free Over, the parent it lies on (Over with it) or the form.
void PaintBoxUnder(TWorld& W, TControl* Over, const THandler& H) {
  ASSERT_NE(Over, nullptr);
  auto* box = new TAppPaintBox(W.Form);
  box->SetParent(Over->Parent());
  box->SetBounds(Over->Left(), Over->Top(), Over->Width(), Over->Height());
  PumpPending();
  testinput::PaintPending();
  box->OnPaint = [H](TObject* S) { H(S); };
}
void PaintAgain(TControl* C) {
  ASSERT_NE(C, nullptr);
  C->Invalidate();
  testinput::PaintPending();
}

// The compact toolbar's window shows.
void ShowCompactWindow(TWorld& W) {
  W.Compact->CompactButtonClick(nullptr);
  PumpPending();
  ASSERT_NE(W.Compact->CompactWindow(), nullptr);
  ASSERT_TRUE(W.Compact->CompactWindow()->Visible());
}

// A point of a page's bare body, right of its toolbars.
TPoint PageBody(TAdvPage* P) { return TPoint{P->Width() - 30, P->Height() / 2}; }

// Minimised, with the page of the second tab floating.
void Float(TWorld& W) {
  W.Pager->Collaps();
  PumpPending();
  ClickTab(W, 1);
  PumpPending();
}

// A minimised ribbon whose tab, clicked or chosen by its key tip, floats its
// page: the window takes the activation as it shows, so the form's
// OnDeactivate (the application's) runs while the pager still places it.
void ArmTheFormsDeactivateOnAMinimisedRibbon(FreeInside&, TWorld& W, const THandler& H) {
  W.Pager->Collaps();
  PumpPending();
  ASSERT_FALSE(W.Pager->IsFloatingRibbonShowing());
  W.Form->OnDeactivate = [H](TObject* S) { H(S); };
}

// A minimised ribbon whose first page's toolbar Focused has the focus (in
// it, or it itself); H runs on the OnExit of the control that has it. Its
// tab clicked, the page's toolbars move into the copy the floating ribbon
// shows, and the focus leaves as its toolbar goes.
void FocusOnAMinimisedPage(TWorld& W, TWinControl* Focused, const THandler& H) {
  W.Pager->Collaps();
  PumpPending();
  ASSERT_FALSE(W.Pager->IsFloatingRibbonShowing());
  ASSERT_EQ(W.Pager->ActivePage(), W.Pager->AdvPages(0));
  Focused->SetFocus();
  PumpPending();
  ASSERT_EQ(FindControl(GetFocus()), Focused);
  W.PagerLives = std::make_unique<TDestroyWatch>(W.Pager);
  W.HomeLives = std::make_unique<TDestroyWatch>(W.Pager->AdvPages(0));
  W.TbLives = std::make_unique<TDestroyWatch>(W.Tb);
  W.CompactLives = std::make_unique<TDestroyWatch>(W.Compact);
  Focused->OnExit = [H](TObject* S) { H(S); };
}

// The page's toolbars that live are all its own still, in its list and
// where it shows them: on the page, or in the copy the floating ribbon
// shows; a floating ribbon shows only the page's copy, and a copy only
// while it floats.
void ExpectToolBarsKept(TWorld& W) {
  // Not armed (the arming failed, and says so): nothing to check.
  if (W.PagerLives == nullptr || W.PagerLives->Gone() || W.HomeLives->Gone()) return;
  TAdvPage* page = W.Pager->AdvPages(0);
  ASSERT_NE(page, nullptr);
  TAdvPage* copy = page->SelfClone();
  TMinimizedRibbonWindow* floating = W.Pager->MinimizedRibbonWindow();
  if (W.Pager->IsFloatingRibbonShowing()) {
    EXPECT_NE(copy, nullptr) << "the floating ribbon shows no copy of the page";
    EXPECT_EQ(floating->AdvPage(), copy);
  } else {
    EXPECT_EQ(copy, nullptr) << "a copy of the page stands while nothing floats";
    if (floating != nullptr) {
      EXPECT_FALSE(floating->Visible());
    }
  }
  TWinControl* holder = copy != nullptr ? static_cast<TWinControl*>(copy) : page;
  std::vector<TZadEdevAzi*> listed;
  for (Integer i = 0; i < page->ZadEdevAziCount(); ++i) listed.push_back(page->GetZadEdevAzis(i));
  std::vector<TZadEdevAzi*> held;
  for (Integer i = 0; i < holder->ControlCount(); ++i)
    if (auto* tb = dynamic_cast<TZadEdevAzi*>(holder->Controls(i))) held.push_back(tb);
  std::sort(listed.begin(), listed.end());
  std::sort(held.begin(), held.end());
  EXPECT_EQ(listed, held) << "the page lists other toolbars than it shows";
  if (copy != nullptr) {
    EXPECT_EQ(copy->ZadEdevAziCount(), page->ZadEdevAziCount());
    for (Integer i = 0; i < page->ZadEdevAziCount(); ++i) EXPECT_EQ(copy->GetZadEdevAzis(i), page->GetZadEdevAzis(i));
  }
  // None that lives is lost.
  const auto listedHas = [&listed](TZadEdevAzi* Tb) {
    return std::find(listed.begin(), listed.end(), Tb) != listed.end();
  };
  EXPECT_TRUE(W.TbLives->Gone() || listedHas(W.Tb)) << "the first toolbar was lost";
  EXPECT_TRUE(W.CompactLives->Gone() || listedHas(W.Compact)) << "the second toolbar was lost";
}

const std::vector<TEventRow>& Rows() {
  static const std::vector<TEventRow> rows = {
      {"tab click (OnTabClick)",
       {"the pager", "the active page", "the page clicked", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnTabClick = [H](TObject* S, Integer) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"page change asked (OnChanging)",
       {"the pager", "the active page", "the page clicked", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnChanging = [H](TObject* S, Integer, Integer, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"page changed (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnChange = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"tab changed (OnTabChanged)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnTabChanged = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"tab double click (OnTabDblClick)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnTabDblClick = [H](TObject* S, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Pager, FreeInside::TabCentre(W.Pager, 0));
         testinput::MouseDoubleClick();
       }},
      {"minimised by two clicks on the active tab (OnCollaps)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnCollaps = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         ClickTab(W, 0);
         ClickTab(W, 0);
       }},
      {"expanded while its page floats (OnExpand)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         W.Pager->OnExpand = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->Expand(); }},
      {"floating ribbon asked to hide (OnFloatingRibbonHide)",
       {"the pager", "the active page", "the floating ribbon", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         W.Pager->OnFloatingRibbonHide = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Form, TPoint{300, 240}); }},
      {"glow button click on a page",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Paste->OnClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Paste, FreeInside::Mid(W.Paste)); }},
      {"glow button pressed on a page (OnMouseDown)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Paste, FreeInside::Mid(W.Paste)); }},
      {"glow button hovered on a page (OnMouseEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Paste->OnMouseEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Paste, FreeInside::Mid(W.Paste)); }},
      {"glow button left on a page (OnMouseLeave)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Paste->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Paste, FreeInside::Mid(W.Paste));
         testinput::MouseMove(W.Form, TPoint{300, 240});
       }},
      {"glow button run by its key tip",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Paste->OnClick = [H](TObject* S) { H(S); }; },
       [](FreeInside& F, TWorld& W) {
         F.TapAlt();
         ASSERT_FALSE(W.Pager->KeyTips().Tips().empty()) << "no key tips show";
         F.Type(W.Pager->KeyTips().Tips()[0]);
         F.Type(W.Pager->ShownKeyTip(W.Paste));
       }},
      {"glow button click in the floating ribbon",
       {"the sender", "its toolbar", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         W.Paste->OnClick = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Paste, FreeInside::Mid(W.Paste)); }},
      {"glow button click in a compact window",
       {"the sender", "its toolbar", "the compact window", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Compact->CompactButtonClick(nullptr);
         PumpPending();
         W.Inner->OnClick = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Inner, FreeInside::Mid(W.Inner)); }},
      {"caption close button (OnCloseButtonClick)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnCloseButtonClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         TAdvGlowButton* b = W.Pager->CaptionCloseButton();
         if (b != nullptr) testinput::Click(b, FreeInside::Mid(b));
       }},
      {"quick-access button click",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.QatButton->OnClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::Click(W.QatButton, FreeInside::Mid(W.QatButton)); }},
      {"quick-access button painted as its toolbar shows again (OnDrawButton)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Qat->SetVisible(false);
         PumpPending();
         testinput::PaintPending();
         W.QatButton->OnDrawButton = [H](TObject* S, TCanvas*, TRect, TGlowButtonState) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Qat->SetVisible(true); }},
      // The toolbar's caption look composes its pill on what the pager
      // paints behind it, and with the pager its graphic controls.
      {"application paint box under the quick-access toolbar painted behind it (OnPaint)",
       {"the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_FALSE(W.Qat->IsAeroVista());
         ASSERT_FALSE(W.Qat->FullSize());
         PaintBoxUnder(W, W.Qat, H);
       },
       [](FreeInside&, TWorld& W) { PaintAgain(W.Qat); }},
      // The scroll button's round corners show what its page paints there.
      {"application paint box under a page's scroll button painted behind it (OnPaint)",
       {"the page's scroll button", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         PaintBoxUnder(W, W.Pager->ActivePage()->RightScrollButton(), H);
       },
       [](FreeInside&, TWorld& W) { PaintAgain(W.Pager->ActivePage()->RightScrollButton()); }},
      // A transparent one shows its page all over before its face.
      {"application paint box under a transparent scroll button of a page painted behind it (OnPaint)",
       {"the page's scroll button", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         W.Pager->ActivePage()->RightScrollButton()->SetTransparent(true);
         PaintBoxUnder(W, W.Pager->ActivePage()->RightScrollButton(), H);
       },
       [](FreeInside&, TWorld& W) { PaintAgain(W.Pager->ActivePage()->RightScrollButton()); }},
      {"quick-access customize click (OnCustomizeClick)",
       {"the quick-access toolbar", "the menu", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Qat->OnCustomizeClick = [H](TObject* S) { H(S); }; },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] { testinput::KeyPress(VK_ESCAPE); });
         auto* b = W.Qat->CustomizeButton();
         if (b != nullptr) testinput::Click(b, FreeInside::Mid(b));
       }},
      {"quick-access customize menu item",
       {"the quick-access toolbar", "the menu", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.QatMenu->Items()->Items(0)->OnClick = [H, &W](TObject*) { H(W.Qat); };
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] {
           testinput::KeyPress(VK_DOWN);
           testinput::KeyPress(VK_RETURN);
         });
         auto* b = W.Qat->CustomizeButton();
         if (b != nullptr) testinput::Click(b, FreeInside::Mid(b));
       }},
      // The floating ribbon gives the activation back to the form: the
      // focus leaving it runs the focused control's OnExit.
      {"floating ribbon left for the form (the focused control's OnExit)",
       {"the pager", "the floating ribbon", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         TMinimizedRibbonWindow* floating = W.Pager->MinimizedRibbonWindow();
         ASSERT_NE(floating, nullptr);
         // The first control of the floating ribbon that takes the focus.
         std::function<TWinControl*(TWinControl*)> first = [&first](TWinControl* P) -> TWinControl* {
           for (Integer i = 0; i < P->ControlCount(); ++i)
             if (auto* c = dynamic_cast<TWinControl*>(P->Controls(i))) {
               if (c->CanFocus() && c->ControlCount() == 0) return c;
               if (TWinControl* d = first(c)) return d;
             }
           return nullptr;
         };
         TWinControl* tb = first(floating);
         ASSERT_NE(tb, nullptr);
         tb->SetFocus();
         PumpPending();
         ASSERT_EQ(FindControl(GetFocus()), tb);
         tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetFocus(); }},
      // Expanded, the ribbon takes its toolbars home from the floating
      // ribbon: the focus leaving the one that has it runs its OnExit while
      // the floating ribbon is being let go.
      {"expanded with the focus on a toolbar in the floating ribbon (the toolbar's OnExit)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Tb->SetFocus();
         PumpPending();
         ASSERT_EQ(FindControl(GetFocus()), W.Tb);
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->Expand(); }},
      // Its tab clicked, a minimised ribbon moves the page's toolbars into
      // the copy it floats: the focus leaving the first one runs the
      // application's OnExit, which may free the page, its pager, the
      // copy or a toolbar of the ones being moved.
      {"a minimised ribbon's tab clicked with the focus on a page's button (its OnExit as the page floats)",
       {"the sender", "its toolbar", "the second toolbar", "the active page", "the floating copy", "the floating ribbon",
        "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { FocusOnAMinimisedPage(W, W.Paste, H); },
       [](FreeInside&, TWorld& W) { ClickTab(W, 0); },
       false,
       false,
       ExpectToolBarsKept},
      // The second toolbar (compact) has the focus on its button: the first
      // has moved into the copy when the OnExit runs.
      {"a minimised ribbon's tab clicked with the focus on a page's compact button (its OnExit as the page floats)",
       {"the sender", "its toolbar", "the first toolbar", "the active page", "the floating copy", "the floating ribbon",
        "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_NE(W.Compact->CompactButton(), nullptr);
         FocusOnAMinimisedPage(W, W.Compact->CompactButton(), H);
       },
       [](FreeInside&, TWorld& W) { ClickTab(W, 0); },
       false,
       false,
       ExpectToolBarsKept},
      {"application timer while the floating ribbon shows",
       {"the pager", "the active page", "the floating ribbon", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Pager); });
       },
       [](FreeInside& F, TWorld& W) { Tick(F, W); }},
      {"application timer while a compact window shows",
       {"its toolbar", "the compact window", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Compact->CompactButtonClick(nullptr);
         PumpPending();
         OnTimerOf(W, [H, &W](TObject*) { H(W.Inner); });
       },
       [](FreeInside& F, TWorld& W) { Tick(F, W); }},
      {"application timer while key tips show",
       {"its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Paste); }); },
       [](FreeInside& F, TWorld& W) {
         F.TapAlt();
         ASSERT_FALSE(W.Pager->KeyTips().Tips().empty()) << "no key tips show";
         F.Type(W.Pager->KeyTips().Tips()[0]);
         Tick(F, W);
         testinput::KeyPress(VK_ESCAPE);
       }},
      {"tab group click (OnTabGroupClick)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         // Clear of the quick-access toolbar above the first tabs.
         TTabGroupItem* g = W.Pager->TabGroups()->Add();
         g->SetTabIndexStart(2);
         g->SetTabIndexEnd(2);
         g->SetCaption(u"Tools");
         PumpPending();
         W.Pager->OnTabGroupClick = [H](TObject* S, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         bool shown = false, whole = false;
         const TRect r = W.Pager->GetTabGroupRect(0, shown, whole);
         ASSERT_TRUE(shown);
         testinput::Click(W.Pager, TPoint{(r.Left + r.Right) / 2, r.Top + 5});
       }},
      {"caption minimise button (OnMinButtonClick)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnMinButtonClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->CaptionMinButton()); }},
      {"caption maximise button (OnMaxButtonClick)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnMaxButtonClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->CaptionMaxButton()); }},
      {"caption maximise button maximising the form (its OnResize)",
       {"the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->CaptionMaxButton()); }},
      // A ribbon form changes its state with its auto-maximize guard set
      // and put back after: the form may have gone meanwhile.
      {"caption maximise button restoring a maximised ribbon form (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Form->SetWindowState(wsMaximized);
         PumpPending();
         ASSERT_EQ(W.Form->WindowState(), wsMaximized);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->CaptionMaxButton()); },
       false,
       true},
      {"caption double click maximising the form (its OnResize)",
       {"the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         const TRect r = W.Pager->GetCaptionRect();
         testinput::MouseMove(W.Pager, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
         testinput::MouseDoubleClick();
       }},
      // In an office look a drag on the caption of a maximised form restores
      // it and starts the form's move from the pager again.
      {"caption dragged on the maximised form in an office look (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         toolbar::TZadEdevAziOfficeStyler o(nullptr);
         TOfficeTones tones;
         tones.App = o.AppColor();
         W.Pager->SetOfficeTones(tones, gsOffice2013);
         W.Form->SetWindowState(wsMaximized);
         PumpPending();
         ASSERT_EQ(W.Form->WindowState(), wsMaximized);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TRect r = W.Pager->GetCaptionRect();
         const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
         testinput::MouseMove(W.Pager, at);
         testinput::MouseDown();
         testinput::MouseMove(W.Pager, TPoint{at.X + 1, at.Y}, TShiftState{ssLeft});
         testinput::MouseMove(W.Pager, TPoint{at.X + 6, at.Y}, TShiftState{ssLeft});
         testinput::MouseUp();
       }},
      {"help button (OnHelpClick)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnHelpClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->HelpButton()); }},
      {"expand/collapse button (OnCollaps)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowExpandCollapsButton(true);
         PumpPending();
         W.Pager->OnCollaps = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->ExpandCollapsButton()); }},
      {"MDI close button (the child's OnClose)",
       {"the pager", "the MDI child"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         W.Child->OnClose = [H](TObject* S, TCloseAction& A) {
           A = caFree;
           H(S);
         };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->MDICloseButton()); },
       true},
      {"MDI restore button (the child's OnResize)",
       {"the pager", "the MDI child"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         W.Child->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->MDIRestoreButton()); },
       true},
      {"MDI minimise button (the child's OnResize)",
       {"the pager", "the MDI child"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         W.Child->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Pager->MDIMinButton()); },
       true},
      {"application timer while the MDI buttons show",
       {"the MDI child", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         OnTimerOf(W, H);
       },
       [](FreeInside& F, TWorld& W) {
         TDestroyWatch pager(W.Pager);
         Tick(F, W);
         if (!pager.Gone()) W.Pager->Invalidate();
         testinput::PaintPending();
       },
       true},
      {"glow button click in the quick-access overflow window",
       {"the sender", "the overflow window", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         W.Hidden->OnClick = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Hidden); }},
      {"application timer while the quick-access overflow window shows",
       {"the overflow window", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         OnTimerOf(W, H);
       },
       [](FreeInside& F, TWorld& W) { Tick(F, W); }},
      // A button of the overflow window, clicked or dropped down, closes the
      // window first: its OnHide is the application's (here after the
      // toolbar's own), and the button lives in the window it may free.
      {"glow button click in the quick-access overflow window (the window's OnHide)",
       {"the overflow window", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         TNotifyEvent own = W.Qat->OverflowWindow()->OnHide;
         W.Qat->OverflowWindow()->OnHide = [own, H](TObject* S) {
           if (own) own(S);
           H(S);
         };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Hidden); }},
      {"glow button dropped down by F4 in the quick-access overflow window (the window's OnHide)",
       {"the overflow window", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         auto* menu = new TPopupMenu(W.Form);
         auto* item = new TMenuItem(W.Form);
         item->SetCaption(u"&More");
         menu->Items()->Add(item);
         W.Hidden->SetDropDownMenu(menu);
         PumpPending();
         ASSERT_TRUE(W.Qat->OverflowWindow()->Visible());
         TNotifyEvent own = W.Qat->OverflowWindow()->OnHide;
         W.Qat->OverflowWindow()->OnHide = [own, H](TObject* S) {
           if (own) own(S);
           H(S);
         };
       },
       [](FreeInside&, TWorld& W) { W.Hidden->Perform(WM_KEYDOWN, VK_F4, 0); }},
      // The window closing takes the focus from its panel: the toolbar the
      // window stands in runs the application's OnExit as the focus leaves.
      {"glow button click in the quick-access overflow window (the toolbar's OnExit as the window hides)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         ASSERT_TRUE(W.Qat->OverflowWindow()->ContainsControl(FindControl(GetFocus())));
         W.Qat->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Hidden); }},
      // The panel inside the window, the parent of the buttons waiting there,
      // freed: the window and the toolbar make a new one when it opens again.
      {"glow button in the quick-access overflow window hovered, the window opened again (its OnMouseMove)",
       {"the overflow window's panel"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         W.Hidden->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Hidden, FreeInside::Mid(W.Hidden));
         PumpPending();
         W.Qat->HideOverflowWindow();
         PumpPending();
         W.Qat->ShowOverflowWindow(0, 0, false);
         PumpPending();
         W.Qat->HideOverflowWindow();
       }},
      // More buttons wait than the open window showed: shown again, it takes
      // the height they need, and its OnResize is the application's.
      {"quick-access overflow window sized for more buttons (its OnResize)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Overflow(W);
         toolbar::TOptionSelectorWindow* w = W.Qat->OverflowWindow();
         const Integer before = w->Height();
         W.Qat->HideOverflowWindow();
         for (int i = 0; i < 20; ++i) {
           auto* b = new TAdvGlowButton(W.Form);
           b->SetBounds(0, 0, 22, 20);
           W.Qat->AddToolBarControl(b);
         }
         W.Qat->UpdateHiddenControls();
         PumpPending();
         ASSERT_EQ(W.Qat->OverflowWindow(), w);
         ASSERT_FALSE(w->Visible());
         ASSERT_EQ(w->Height(), before);
         w->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Qat->ScrollButton()); }},
      {"quick-access customize button left (OnMouseLeave)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Qat->CustomizeButton()->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Qat->CustomizeButton(), FreeInside::Mid(W.Qat->CustomizeButton()));
         testinput::MouseMove(W.Form, TPoint{300, 240});
       }},
      {"quick-access button run by its key tip",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.QatButton->SetShortCutHint(u"1");
         W.QatButton->OnClick = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld&) {
         F.TapAlt();
         F.Type(u"1");
       }},
      {"Escape at the tab key tips, the application button told its tip hides",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { AddAppButton(W, H); },
       [](FreeInside& F, TWorld& W) {
         F.TapAlt();
         ASSERT_TRUE(W.Pager->TabShortCutHintShowing()) << "no key tips show";
         testinput::KeyPress(VK_ESCAPE);
       }},
      // The pager tells the application button of the tips and of its looks;
      // the button's answer is the application's code.
      {"tab key tips shown by Alt, the application button told its tip shows",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { AddAppButtonHearing(W, H, CM_HINTSHOW, 1); },
       [](FreeInside& F, TWorld&) { F.TapAlt(); }},
      {"tab key tips shown by the application, the application button told its tip shows",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { AddAppButtonHearing(W, H, CM_HINTSHOW, 1); },
       [](FreeInside&, TWorld& W) { W.Pager->ShowShortCutHint(); }},
      {"colour tones set, the application button told of the flat look",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         toolbar::InitializeToolBarShared();  // the registered messages
         AddAppButtonHearing(W, H, toolbar::WM_TBSETMETRO, 1);
       },
       [](FreeInside&, TWorld& W) { W.Pager->SetColorTones(GreyAndRedTones()); }},
      {"office tones set, the application button told of them",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         toolbar::InitializeToolBarShared();  // the registered messages
         AddAppButtonHearing(W, H, toolbar::WM_TBSETOFFICE2013, 1);
       },
       [](FreeInside&, TWorld& W) {
         toolbar::TZadEdevAziOfficeStyler o(nullptr);
         TOfficeTones tones;
         tones.App = o.AppColor();
         W.Pager->SetOfficeTones(tones, gsOffice2013);
       }},
      {"office tones cleared, the application button told of it",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         toolbar::InitializeToolBarShared();  // the registered messages
         AddAppButtonHearing(W, H, toolbar::WM_TBSETOFFICE2013, 0);
       },
       [](FreeInside&, TWorld& W) { W.Pager->ClearOfficeTones(); }},
      {"the pager put on glass, the application button told of it",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         SetDesktopCompositionForTest(true);
         toolbar::InitializeToolBarShared();  // the registered messages
         AddAppButtonHearing(W, H, toolbar::WM_TBSETAEROVISTA, 1);
       },
       [](FreeInside& F, TWorld& W) {
         F.Glass = true;
         W.Pager->SetIsAeroVista(true);
       }},
      {"a key not starting the application button tip, the button told its tip hides",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { AddAppButton(W, H, u"F"); },
       [](FreeInside& F, TWorld& W) {
         F.TapAlt();
         ASSERT_TRUE(W.Pager->TabShortCutHintShowing()) << "no key tips show";
         F.Type(u"Z");
       }},
      {"tab chosen by its key tip (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnChange = [H](TObject* S) { H(S); }; },
       [](FreeInside& F, TWorld& W) {
         F.TapAlt();
         ASSERT_GT(W.Pager->KeyTips().Tips().size(), 1u) << "no key tips show";
         F.Type(W.Pager->KeyTips().Tips()[1]);
       }},
      {"application icon's window menu, application timer",
       {"the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowAppIcon(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Qat); });
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; },
                  [&F, &W] {
                    Tick(F, W);
                    if (ActiveMenuWindow() != nullptr) testinput::KeyPress(VK_ESCAPE);
                  });
         ClickMid(W.Qat->AppIconButton());
       }},
      {"application icon's window menu closing the form (its OnClose)",
       {"the quick-access toolbar", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowAppIcon(W);
         W.Form->OnClose = [H](TObject* S, TCloseAction& A) {
           A = caFree;
           H(S);
         };
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] { testinput::KeyPress(u'C'); });
         ClickMid(W.Qat->AppIconButton());
       }},
      {"application icon double click closing the form (its OnClose)",
       {"the quick-access toolbar", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowAppIcon(W);
         W.Form->OnClose = [H](TObject* S, TCloseAction& A) {
           A = caFree;
           H(S);
         };
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; }, [] { testinput::KeyPress(VK_ESCAPE); });
         ClickMid(W.Qat->AppIconButton());
         F.Clock->Advance(100);
         ClickMid(W.Qat->AppIconButton());
       }},
      // The pager bounds its own tab scroll buttons as it lays its tabs
      // out: a button's OnResize is the application's like any other.
      {"pager's tab scroll button sized by a new tab-row height (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         ASSERT_NE(W.Pager->RightScrollButton(), nullptr);
         ASSERT_TRUE(W.Pager->RightScrollButton()->Visible());
         W.Pager->RightScrollButton()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->TabSettings()->SetHeight(W.Pager->TabSettings()->Height() + 10); }},
      {"pager's tab scroll button sized by a resolution change (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();  // the family's scale is put back afterwards
         Narrow(W);
         ASSERT_NE(W.Pager->RightScrollButton(), nullptr);
         ASSERT_TRUE(W.Pager->RightScrollButton()->Visible());
         W.Pager->RightScrollButton()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"page scroll button hovered (OnMouseEnter)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         W.Pager->ActivePage()->RightScrollButton()->OnMouseEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TAdvPageScrollButton* b = W.Pager->ActivePage()->RightScrollButton();
         testinput::MouseMove(b, FreeInside::Mid(b));
       }},
      {"page scroll button left (OnMouseLeave)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         W.Pager->ActivePage()->RightScrollButton()->OnMouseLeave = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TAdvPageScrollButton* b = W.Pager->ActivePage()->RightScrollButton();
         testinput::MouseMove(b, FreeInside::Mid(b));
         testinput::MouseMove(b, TPoint{-20, FreeInside::Mid(b).Y});
       }},
      {"page scroll button click, application timer while it repeats",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         TAdvPageScrollButton* b = W.Pager->ActivePage()->RightScrollButton();
         b->SetRepeatClick(true);
         OnTimerOf(W, [H, b](TObject*) { H(b); });
       },
       [](FreeInside& F, TWorld& W) {
         TAdvPageScrollButton* b = W.Pager->ActivePage()->RightScrollButton();
         testinput::MouseMove(b, FreeInside::Mid(b));
         testinput::MouseDown();
         Tick(F, W);
         F.Clock->Advance(1000);
         testinput::MouseUp();
       }},
      {"compact window about to show (OnCompactShow)",
       {"the sender", "the compact window", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Compact->OnCompactShow = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { ClickMid(W.Compact->CompactButton()); }},
      {"compact window closed by the system (OnCompactCloseQuery)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowCompactWindow(W);
         W.Compact->OnCompactCloseQuery = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { SendMessage(W.Compact->CompactWindow()->Handle(), WM_CLOSE, 0, 0); }},
      {"compact window left for its form (OnCompactCloseQuery)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowCompactWindow(W);
         W.Compact->OnCompactCloseQuery = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Form, TPoint{300, 240}); }},
      // Removing a page before the active one activates the same page again
      // at its new index.
      {"a page before the active one removed (OnChanging)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetActivePageIndex(2);
         W.Pager->OnChanging = [H](TObject* S, Integer, Integer, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->RemoveAdvPage(W.Pager->AdvPages(0)); }},
      {"a page before the active one removed (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetActivePageIndex(2);
         W.Pager->OnChange = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->RemoveAdvPage(W.Pager->AdvPages(0)); }},
      // Removing the active page selects the next one first.
      {"the active page removed (OnChanging)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnChanging = [H](TObject* S, Integer, Integer, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->RemoveAdvPage(W.Pager->ActivePage()); }},
      {"the active page removed (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnChange = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->RemoveAdvPage(W.Pager->ActivePage()); }},
      // The active page freed: its pager selects the next one while the
      // page is in its destructor, and the handler frees what would free
      // the page a second time (its pager's children, its form's components).
      {"the active page freed (OnChanging)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnChanging = [H](TObject* S, Integer, Integer, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { delete W.Pager->ActivePage(); }},
      {"the active page freed (OnChange)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnChange = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { delete W.Pager->ActivePage(); }},
      {"the active page freed (OnTabChanged)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnTabChanged = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { delete W.Pager->ActivePage(); }},
      {"quick-access customize button hovered (OnMouseEnter)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Qat->CustomizeButton()->OnMouseEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Qat->CustomizeButton(), FreeInside::Mid(W.Qat->CustomizeButton())); }},
      // On glass the caption row is a layer of its own.
      {"caption layer double click maximising the form (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TCaptionLayer* l = W.Pager->CaptionLayer();
         testinput::MouseMove(l, FreeInside::Mid(l));
         testinput::MouseDoubleClick();
       }},
      {"caption layer's top edge dragged (the form's OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TCaptionLayer* l = W.Pager->CaptionLayer();
         const TPoint edge = l->ClientToScreen(TPoint{l->Width() / 2, 1});
         testinput::MouseMove(edge);
         testinput::MouseDown();
         testinput::MouseMove(TPoint{edge.X, edge.Y + 12});
         testinput::MouseUp();
       }},
      // A second press on the top edge within the double-click time
      // stretches the form to the work area's height (as the system sends
      // it: the pager covers that edge).
      {"the form's top edge pressed twice, stretching it (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         const LPARAM at = PointToLParam(W.Form->ClientToScreen(TPoint{W.Form->ClientWidth() / 2, 1}));
         W.Form->Perform(WM_NCLBUTTONDOWN, WPARAM(HTTOP), at);
         W.Form->Perform(WM_NCLBUTTONDOWN, WPARAM(HTTOP), at);
       },
       false,
       true},
      // Dragged by its caption, a maximised ribbon form comes back to its
      // normal size under the pointer first.
      {"caption layer pressed on the maximised form (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         W.Form->SetWindowState(wsMaximized);
         PumpPending();
         ASSERT_EQ(W.Form->WindowState(), wsMaximized);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         TCaptionLayer* l = W.Pager->CaptionLayer();
         testinput::MouseMove(l, FreeInside::Mid(l));
         testinput::MouseDown();
         testinput::MouseUp();
       },
       false,
       true},
      {"caption layer's window menu, application timer",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         // A form with a window menu.
         W.Form->SetBorderStyle(bsSizeable);
         F.OnGlass(W);
         OnTimerOf(W, [H, &W](TObject*) { H(W.Pager); });
       },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return ActiveMenuWindow() != nullptr; },
                  [&F, &W] {
                    Tick(F, W);
                    if (ActiveMenuWindow() != nullptr) testinput::KeyPress(VK_ESCAPE);
                  });
         TCaptionLayer* l = W.Pager->CaptionLayer();
         testinput::Click(l, FreeInside::Mid(l), mbRight);
       }},
      // The scenic look is the process's: every pager on glass lays itself
      // out again in it, and a pager's resize handler may free what it likes.
      {"scenic look switched on glass (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         W.Pager->TabSettings()->SetGlass(true);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->SetWin7ScenicRibbon(true); }},
      {"glass switched on in the tab settings (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         W.Pager->TabSettings()->SetGlass(false);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->TabSettings()->SetGlass(true); }},
      {"the pager put on glass (its OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         SetDesktopCompositionForTest(true);
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld& W) {
         F.Glass = true;
         W.Pager->SetIsAeroVista(true);
       }},
      // The pager changes its own height: minimised and expanded, the
      // quick-access toolbar moved below or hidden, the form's hide state.
      {"ribbon minimised (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->Collaps(); }},
      {"ribbon expanded (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->Expand(); }},
      {"quick-access toolbar moved below (the pager's OnResize)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetShowQATBelow(true); }},
      // Hidden with the focus on one of its buttons, it gives the focus up:
      // the OnExit that runs (the pager's) is the application's.
      {"quick-access toolbar hidden with the focus on its button (the pager's OnExit)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.QatButton->SetFocus();
         PumpPending();
         W.Pager->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Qat->SetVisible(false); }},
      // A page's toolbar taken off the page as its button has the focus:
      // the page lets it go and the focus leaves, running the page's OnExit.
      {"a page's toolbar given another parent with the focus on its button (the page's OnExit)",
       {"the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->SetFocus();
         PumpPending();
         ASSERT_EQ(FindControl(GetFocus()), W.Paste);
         ASSERT_EQ(W.Tb->Parent(), W.Pager->ActivePage());
         W.Pager->ActivePage()->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->SetParent(W.Form); }},
      // Taken off its parent with the focus inside, a control gives the
      // focus up as well.
      {"quick-access toolbar taken off with the focus on its button (the pager's OnExit)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.QatButton->SetFocus();
         PumpPending();
         W.Pager->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Qat->SetParent(nullptr); }},
      {"the pager taken off its panel with the focus on a button of a page (the panel's OnExit)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         auto* panel = new TPanel(W.Form);
         panel->SetParent(W.Form);
         panel->SetAlign(alClient);
         W.Pager->SetParent(panel);
         PumpPending();
         W.Paste->SetFocus();
         PumpPending();
         panel->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->SetParent(nullptr); }},
      // The button with the focus hears OnExit as the pager leaves; the
      // handler may free the panel the pager is on its way to.
      {"the pager moved onto a panel with the focus on a button of a page (the button's OnExit)",
       {"the sender", "the pager", "the new parent", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         auto* to = new TPanel(W.Form);
         to->SetName(u"NewParent");
         to->SetParent(W.Form);
         to->SetBounds(0, 0, 600, 200);
         W.Paste->SetFocus();
         PumpPending();
         W.Paste->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         W.Pager->SetParent(static_cast<TWinControl*>(W.Form->FindComponent(u"NewParent")));
       }},
      {"quick-access toolbar below hidden (the pager's OnResize)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowQATBelow(true);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Qat->SetVisible(false); }},
      {"caption height changed with the toolbar below (the pager's OnResize)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowQATBelow(true);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->Caption()->SetHeight(W.Pager->Caption()->Height() + 10); },
       false, true},
      {"the form's hide state (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetHideState(true); }},
      {"the form's hide state left (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowQATBelow(true);
         W.Pager->SetHideState(true);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->SetHideState(false); }},
      {"styler's glass preset (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         auto* styler = new toolbar::TZadEdevAziOfficeStyler(W.Form);
         styler->SetName(u"Styler");
         W.Pager->SetToolBarStyler(styler);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         static_cast<toolbar::TZadEdevAziOfficeStyler*>(W.Form->FindComponent(u"Styler"))->SetStyle(toolbar::bsOffice2010Blue);
       }},
      // A preset sets the styler's colour parts one by one, and a part's
      // OnChange may be the application's: the pager is not held across them,
      // and the styler goes with its form.
      StylerPresetRow("styler's gradient preset (a colour part's OnChange)",
                      [](toolbar::TZadEdevAziOfficeStyler* S) { return S->Color(); }, toolbar::bsOffice2007Luna),
      StylerPresetRow("styler's flat preset (a colour part's OnChange)",
                      [](toolbar::TZadEdevAziOfficeStyler* S) { return S->DockColor(); }, toolbar::bsOffice2019White),
      // Parts set early, late and in the common part of every preset.
      StylerPresetRow("styler's gradient preset (the quick-access look's OnChange)",
                      [](toolbar::TZadEdevAziOfficeStyler* S) { return S->QATAppearance(); }, toolbar::bsOffice2007Luna),
      StylerPresetRow("styler's flat preset (the caption look's OnChange)",
                      [](toolbar::TZadEdevAziOfficeStyler* S) { return S->CaptionAppearance(); }, toolbar::bsOffice2013White),
      StylerPresetRow("styler's office 2003 preset (the glow button look's OnChange)",
                      [](toolbar::TZadEdevAziOfficeStyler* S) { return S->GlowButtonAppearance(); }, toolbar::bsOffice2003Olive),
      // Switching between the ribbon and a dock panel lets the pending
      // messages run in between.
      {"ribbon switched out and back, application timer",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Pager); }); },
       [](FreeInside& F, TWorld& W) {
         // The timer comes while the switch lets the messages run.
         F.Inside([] { return true; }, [&F, &W] { Tick(F, W); });
         static_cast<TZadEdevAziForm*>(W.Form)->InitDockPanelAndRibbon(nullptr, W.Pager);
       },
       false,
       true},
      {"ribbon switched in, application timer",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { OnTimerOf(W, [H, &W](TObject*) { H(W.Pager); }); },
       [](FreeInside& F, TWorld& W) {
         F.Inside([] { return true; }, [&F, &W] { Tick(F, W); });
         static_cast<TZadEdevAziForm*>(W.Form)->InitRibbonAndDockPanel(W.Pager, nullptr);
       },
       false,
       true},
      // A ribbon form raises OnActivate when it is activated, and from
      // Loaded when it was activated while loading.
      {"ribbon form activated (OnActivate)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnActivate = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->Perform(CM_ACTIVATE, 0, 0); },
       false,
       true},
      {"ribbon form loaded after its activation (OnActivate)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Form->Perform(CM_ACTIVATE, 0, 0);
         W.Form->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->Loaded(); },
       false,
       true},
      // An MDI frame raises it from its window's activation; in the tones
      // look it paints again at each activation, either way.
      {"ribbon MDI frame activated (OnActivate)",
       {"its form", "the pager", "the MDI child"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         testinput::ApplicationDeactivate();
         W.Form->OnActivate = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetFocus(); },
       true,
       true},
      {"ribbon MDI frame in the tones look deactivated (the form's OnPaint)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
         PumpPending();
         testinput::PaintPending();
         W.Form->OnPaint = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::ApplicationDeactivate(); },
       true,
       true},
      // Composition going off: the form is made again and laid out again.
      {"composition gone from a ribbon form (the form's OnResize)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0); },
       false,
       true},
      {"composition gone from a ribbon MDI frame (the form's OnResize)",
       {"its form", "the pager", "the MDI child"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         AddChild(W);
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->Perform(WM_DWMCOMPOSITIONCHANGED, 0, 0); },
       true,
       true},
      {"Escape on a toolbar in the floating ribbon (OnFloatingRibbonHide)",
       {"the pager", "the active page", "the floating ribbon", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Tb->SetFocus();
         PumpPending();
         W.Pager->OnFloatingRibbonHide = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_ESCAPE); }},
      // The floating window takes Escape as a dialog key first; a key down
      // handed to the toolbar itself hides the floating ribbon too.
      {"Escape handed to a toolbar in the floating ribbon (OnFloatingRibbonHide)",
       {"its toolbar", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Pager->OnFloatingRibbonHide = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Perform(WM_KEYDOWN, VK_ESCAPE, 0); }},
      // An arrow key handed to a toolbar of the floating ribbon gives the
      // focus to its first button, whose OnEnter is the application's.
      {"arrow key on a toolbar in the floating ribbon (its first button's OnEnter)",
       {"the sender", "its toolbar", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Tb->SetFocus();
         PumpPending();
         TWinControl* first = W.Tb->FirstFocusableControl(true);
         ASSERT_NE(first, nullptr);
         ASSERT_FALSE(first->Focused());
         first->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Perform(WM_KEYDOWN, VK_DOWN, 0); }},
      // Escape on a button of the floating ribbon hides the ribbon, whose
      // hide event is the application's; the key then goes on to the tabs.
      {"Escape handed to a button in the floating ribbon (OnFloatingRibbonHide)",
       {"its toolbar", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Paste->SetFocus();
         PumpPending();
         W.Pager->OnFloatingRibbonHide = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Paste->Perform(WM_KEYDOWN, VK_ESCAPE, 0); }},
      // The pointer events every control raises for the application.
      {"pager pressed on a tab (OnMouseDown)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"pager released on a tab (OnMouseUp)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"pointer moved over the tabs (OnMouseMove)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TPoint tab = W.Pager->ClientToScreen(FreeInside::TabCentre(W.Pager, 1));
         testinput::MouseMove(W.Pager, FreeInside::TabCentre(W.Pager, 0));
         testinput::MouseMove(tab);
       }},
      {"pager left (OnMouseLeave)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Pager, FreeInside::TabCentre(W.Pager, 1));
         testinput::MouseLeaveWindows();
       }},
      {"pointer moved over the quick-access toolbar (OnMouseMove)",
       {"the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowDisabledControlsHint(true);
         W.Qat->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         const TPoint end = W.Qat->ClientToScreen(TPoint{W.Qat->Width() - 2, W.Qat->Height() / 2});
         testinput::MouseMove(W.Qat, TPoint{1, W.Qat->Height() / 2});
         testinput::MouseMove(end);
       }},
      {"page toolbar hovered (OnMouseEnter)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnMouseEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Tb, TPoint{W.Tb->Width() - 3, W.Tb->Height() - 3}); }},
      {"page toolbar left (OnMouseLeave)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnMouseLeave = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Tb, TPoint{W.Tb->Width() - 3, W.Tb->Height() - 3});
         testinput::MouseLeaveWindows();
       }},
      // The pager and the page's toolbars are sized by their form's
      // alignment and by the page's arrangement: the application's
      // OnResize frees what it likes once that is done.
      {"pager resized with its form (its OnResize)",
       {"the pager", "the active page", "the quick-access toolbar", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      {"page toolbar made compact as its form narrows (its OnResize)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(90); }},
      // The page compacted the first toolbar and its window shows with the
      // focus on a button of its copy; the form widened, the page takes the
      // toolbar out of compact mode, hiding the window moves the focus, and
      // the button's OnExit runs in the middle of the page's fitting.
      {"page toolbar expanded as its form widens while its window holds the focus (OnExit in the copy)",
       {"the sender", "its toolbar", "the compact window", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Narrow(W);
         ASSERT_TRUE(W.Tb->IsCompact());
         W.Tb->CompactButtonClick(nullptr);
         PumpPending();
         ASSERT_NE(W.Tb->CompactWindow(), nullptr);
         ASSERT_TRUE(W.Tb->CompactWindow()->Visible());
         ASSERT_EQ(W.Paste->Parent(), W.Tb->SelfClone());
         W.Paste->SetFocus();
         PumpPending();
         ASSERT_EQ(FindControl(GetFocus()), W.Paste);
         W.Paste->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(600); }},
      {"quick-access toolbar resized with its pager (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetShowQATBelow(true);
         PumpPending();
         W.Qat->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      {"a button added to the quick-access toolbar (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Qat->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         auto* b = new TAdvGlowButton(W.Form);
         b->SetBounds(0, 0, 22, 20);
         W.Qat->AddToolBarControl(b);
       }},
      {"quick-access toolbar moved below the ribbon (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Qat->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetShowQATBelow(true); }},
      // Keyboard only: the focus goes down from the tabs to the page, the
      // wheel and Ctrl+F1 and Alt with a tab's letter.
      {"the focus taken down from the tabs (the toolbar's OnEnter)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetFocus();
         PumpPending();
         ASSERT_TRUE(W.Pager->Focused());
         W.Tb->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_DOWN); }},
      {"the wheel turned over the tabs (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnChange = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Pager, FreeInside::TabCentre(W.Pager, 0));
         testinput::MouseWheel(-120);
       }},
      // Colour tones end with a re-layout at the pager's width, which the
      // pager's OnResize hears.
      {"colour tones set (the pager's OnResize)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         W.Pager->SetColorTones(GreyAndRedTones());
       }},
      // A flat look chosen by style lays the pager out with its tones.
      {"a flat look chosen by style (the pager's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetUIStyle(tsOffice2019White); }},
      // The ribbon form leaves the flat tones look with its ribbon and runs
      // its own Resize for the frame it gets back.
      {"the tones look left on a ribbon form (the form's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
         PumpPending();
         ASSERT_TRUE(W.Pager->UsesTones());
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         // Cleared, the look goes at the styler's next change notice.
         W.Pager->ClearOfficeTones();
         W.Pager->StylerChanged(toolbar::skGeneral);
       },
       false,
       true},
      // Entering and leaving the tones look makes the ribbon form's window
      // again for its new frame: the window shows, and the form's OnShow
      // may free the form (and its pager) while the look is being set.
      {"colour tones set through the pager (the ribbon form's OnShow)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnShow = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         W.Pager->SetColorTones(GreyAndRedTones());
       },
       false,
       true},
      {"colour tones set on the ribbon form (its OnShow)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnShow = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
       },
       false,
       true},
      {"the tones look left on a ribbon form (the form's OnShow)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
         PumpPending();
         ASSERT_TRUE(W.Pager->UsesTones());
         W.Form->OnShow = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         W.Pager->ClearOfficeTones();
         W.Pager->StylerChanged(toolbar::skGeneral);
       },
       false,
       true},
      // The same through what leaves the look for real: a preset of the
      // office styler (its change notice), or the pager's own style (two
      // change notices in a row).
      {"the tones look left on a ribbon form by a styler preset (the form's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         auto* styler = new toolbar::TZadEdevAziOfficeStyler(W.Form);
         styler->SetName(u"Styler");
         W.Pager->SetToolBarStyler(styler);
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
         PumpPending();
         ASSERT_TRUE(W.Pager->UsesTones());
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         static_cast<toolbar::TZadEdevAziOfficeStyler*>(W.Form->FindComponent(u"Styler"))
             ->SetStyle(toolbar::bsOffice2007Luna);
       },
       false,
       true},
      {"the tones look left on a ribbon form by the pager's own style (the form's OnResize)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetToolBarStyler(nullptr);
         static_cast<TZadEdevAziForm*>(W.Form)->SetColorTones(GreyAndRedTones());
         PumpPending();
         ASSERT_TRUE(W.Pager->UsesTones());
         W.Form->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         W.Pager->ClearOfficeTones();
         W.Pager->SetComponentStyle(tsOffice2007Luna);
       },
       false,
       true},
      // The form goes to a monitor of more pixels per inch: what scales
      // hears its OnResize once the scaling is done.
      {"the form moved to a 144 monitor (the pager's OnResize)",
       {"the pager", "the active page", "the quick-access toolbar", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      {"the form moved to a 144 monitor (the active page's OnResize)",
       {"the sender", "the pager", "the quick-access toolbar", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      {"the form moved to a 144 monitor (the quick-access toolbar's OnResize)",
       {"the sender", "the pager", "the active page", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Qat->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      // A minimised ribbon is scaled expanded and minimised again: both
      // run the application's events in the middle of the form's scaling,
      // with the form's other children still to scale.
      {"a minimised ribbon's form moved to a 144 monitor (OnExpand)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->Collaps();
         PumpPending();
         ASSERT_FALSE(W.Pager->Expanded());
         W.Pager->OnExpand = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      {"a minimised ribbon's form moved to a 144 monitor (OnCollaps)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->Collaps();
         PumpPending();
         ASSERT_FALSE(W.Pager->Expanded());
         W.Pager->OnCollaps = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      // The pager scaled on its own (an application scaling it, a toolbar
      // docked at another resolution): after its children it fits caption,
      // tabs, pages and toolbars itself, and their OnResize runs at once.
      {"the pager scaled on its own (its OnResize)",
       {"the pager", "the active page", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own with the quick-access toolbar below (its OnResize)",
       {"the pager", "the quick-access toolbar", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->SetShowQATBelow(true);
         PumpPending();
         W.Pager->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own (the quick-access toolbar's OnResize)",
       {"the sender", "the pager", "the active page", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Qat->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own with the quick-access toolbar below (the toolbar's OnResize)",
       {"the sender", "the pager", "the active page", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->SetShowQATBelow(true);
         PumpPending();
         W.Qat->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own (a quick-access button's OnResize)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.QatButton->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own (a page toolbar's OnResize)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Tb->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own (the compact button's OnResize)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         ASSERT_NE(W.Compact->CompactButton(), nullptr);
         W.Compact->CompactButton()->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager scaled on its own (a page's OnResize)",
       {"the sender", "the page clicked", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         W.Pager->AdvPages(0)->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"the pager's caption made higher (a page toolbar's OnResize)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->Caption()->SetHeight(W.Pager->Caption()->Height() + 12); }},
      {"the tab row made higher (a page's OnResize)",
       {"the sender", "the page clicked", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->AdvPages(0)->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->TabSettings()->SetHeight(W.Pager->TabSettings()->Height() + 10); }},
      // The application collapses or expands a page toolbar itself.
      {"page toolbar made compact by the application (its OnResize)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Tb->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Tb->SetCompact(true); }},
      {"page toolbar taken out of compact mode by the application (its OnResize)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Compact->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Compact->SetCompact(false); }},
      {"page toolbar taken out of compact mode by the application while its window shows (the window's OnHide)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowCompactWindow(W);
         W.Compact->CompactWindow()->OnHide = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Compact->SetCompact(false); }},
      // A toolbar the page compacted for want of room comes out of compact
      // mode when the scaling measures it afresh: its window, showing,
      // hides, and the window's OnHide runs in the middle of the scaling.
      {"the pager scaled on its own while a compacted toolbar's window shows (the window's OnHide)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         Narrow(W);
         ASSERT_TRUE(W.Tb->IsCompact());
         W.Tb->CompactButtonClick(nullptr);
         PumpPending();
         ASSERT_NE(W.Tb->CompactWindow(), nullptr);
         ASSERT_TRUE(W.Tb->CompactWindow()->Visible());
         W.Tb->CompactWindow()->OnHide = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->ChangeScale(144, 96, true); }},
      {"a narrow form moved to a 144 monitor while a compacted toolbar's window shows (the window's OnHide)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.TwoMonitors();
         Narrow(W);
         ASSERT_TRUE(W.Tb->IsCompact());
         W.Tb->CompactButtonClick(nullptr);
         PumpPending();
         ASSERT_NE(W.Tb->CompactWindow(), nullptr);
         ASSERT_TRUE(W.Tb->CompactWindow()->Visible());
         W.Tb->CompactWindow()->OnHide = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Form->SetBounds(1300, 20, W.Form->Width(), W.Form->Height()); }},
      {"compact window left for its form (the window's OnHide)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ShowCompactWindow(W);
         W.Compact->CompactWindow()->OnHide = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Form, TPoint{300, 240}); }},
      {"the active page resized with its form (its OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Form->SetWidth(500); }},
      {"Ctrl+F1 (OnCollaps)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnCollaps = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_F1, TShiftState{ssCtrl}); }},
      {"Alt and a tab's letter (OnChange)",
       {"the pager", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->AdvPages(1)->SetCaption(u"&Insert");
         W.Pager->OnChange = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(Word('I'), TShiftState{ssAlt}); }},
      // The pager bounds its pages again outside any alignment of the form:
      // a page's OnResize is the application's, and may free the page or
      // the pager while the pager goes on with its pages.
      {"a new caption height (the active page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->Caption()->SetHeight(W.Pager->Caption()->Height() + 12); }},
      {"a new page left margin (the active page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetPageLeftMargin(20); }},
      {"a new tab-row height (the active page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->TabSettings()->SetHeight(W.Pager->TabSettings()->Height() + 10); }},
      {"a new pager height (the active page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetHeight(W.Pager->Height() + 20); }},
      {"colour tones set (the active page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnResize = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         W.Pager->SetColorTones(GreyAndRedTones());
       }},
      {"the floating ribbon closing (the floating page's OnResize)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Pager->AdvPages(1)->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->HideFloatingRibbon(); }},
      // The keyboard and the focus on the ribbon: a page's glow buttons
      // (whose keys the toolbar answers as a ribbon group), the pager's own
      // focus and keys, the floating ribbon's window.
      {"Space on a glow button on a page (OnClick)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->SetFocus();
         PumpPending();
         W.Paste->OnClick = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_SPACE); }},
      {"Right on a glow button on a page (OnKeyDown)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->SetFocus();
         PumpPending();
         W.Paste->OnKeyDown = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_RIGHT); }},
      {"Right on a glow button on a page (the next button's OnEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->SetFocus();
         PumpPending();
         static_cast<TWinControl*>(W.Tb->GetToolBarControls(1))->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_RIGHT); }},
      {"Up on a glow button on a page (its toolbar's OnExit)",
       {"the sender", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Paste->SetFocus();
         PumpPending();
         W.Tb->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress(VK_UP); }},
      {"Escape on a glow button in the floating ribbon (OnFloatingRibbonHide)",
       {"the pager", "the active page", "the floating ribbon", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Pager->OnFloatingRibbonHide = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Paste->Perform(WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"an arrow on a toolbar in the floating ribbon (its first button's OnEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Paste->OnEnter = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Tb->Perform(WM_KEYDOWN, VK_LEFT, 0); }},
      // A toolbar taking the focus hands it to its first button while the
      // form tells the ribbon's controls of the new focus.
      {"a toolbar on a page focused (its first button's OnEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Paste->OnEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Tb->SetFocus(); }},
      {"the pager focused (its OnEnter)",
       {"the sender", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->OnEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { W.Pager->SetFocus(); }},
      {"the pager left (its OnExit)",
       {"the sender", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetFocus();
         PumpPending();
         W.Pager->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Edit->SetFocus(); }},
      {"a key released on the pager (its OnKeyUp)",
       {"the sender", "the active page", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->SetFocus();
         PumpPending();
         W.Pager->OnKeyUp = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld&) { testinput::KeyPress('Q'); }},
      // The floating ribbon takes the activation as it shows: the form's
      // OnDeactivate is the application's, and may free the pager or the
      // form while the pager still places the window it shows.
      {"a tab clicked on a minimised ribbon (the form's OnDeactivate as its page floats)",
       {"the pager", "its form"},
       ArmTheFormsDeactivateOnAMinimisedRibbon,
       [](FreeInside&, TWorld& W) { ClickTab(W, 1); }},
      {"a tab's key tip on a minimised ribbon (the form's OnDeactivate as its page floats)",
       {"the pager", "its form", "the active page"},
       ArmTheFormsDeactivateOnAMinimisedRibbon,
       [](FreeInside& F, TWorld&) {
         F.TapAlt();
         F.Type(u"I");
       }},
      {"a key in the floating ribbon's window (its OnKeyDown)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Pager->MinimizedRibbonWindow()->OnKeyDown = [H](TObject* S, Word&, TShiftState) { H(S); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->MinimizedRibbonWindow()->Perform(WM_KEYDOWN, VK_ESCAPE, 0); }},
      // The pager takes the focus to show its tips: the control that had it
      // runs the application's OnExit first.
      {"Alt released (the focused edit's OnExit as the pager takes the focus)",
       {"the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         ASSERT_TRUE(W.Edit->Focused());
         W.Edit->OnExit = [H](TObject* S) { H(S); };
       },
       [](FreeInside& F, TWorld&) { F.TapAlt(); }},
      // A compact window closed and the pointer rests on the next compact
      // button: it takes the focus (the edit's OnExit) and opens.
      {"the compact button under the pointer (the focused edit's OnExit)",
       {"its toolbar", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         TAdvGlowButton* b = W.Compact->CompactButton();
         ASSERT_NE(b, nullptr);
         testinput::MouseMove(b, FreeInside::Mid(b));
         PumpPending();
         ASSERT_TRUE(W.Edit->Focused());
         W.Edit->OnExit = [H, &W](TObject*) { H(W.Compact); };
       },
       [](FreeInside&, TWorld& W) { W.Pager->DropDownCompactButtonAtCursor(); }},
      // The release on the caption layer over a tab group is the group's
      // click: its page shows, and the layer's own release comes after.
      {"tab group clicked on the caption layer (OnTabChanged)",
       {"the pager", "its form"},
       [](FreeInside& F, TWorld& W, const THandler& H) {
         F.OnGlass(W);
         TTabGroupItem* g = W.Pager->TabGroups()->Add();
         g->SetTabIndexStart(2);
         g->SetTabIndexEnd(2);
         g->SetCaption(u"Tools");
         PumpPending();
         W.Pager->OnTabChanged = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         bool shown = false, whole = false;
         const TRect r = W.Pager->GetTabGroupRect(0, shown, whole);
         ASSERT_TRUE(shown);
         const TPoint at{(r.Left + r.Right) / 2, r.Top + 3};
         TCaptionLayer* l = W.Pager->CaptionLayer();
         ASSERT_TRUE(l->BoundsRect().Contains(at)) << "the group reaches under the layer";
         testinput::Click(l, TPoint{at.X - l->Left(), at.Y - l->Top()});
       }},
      // Out of the plain look the application icon button, made with no
      // width, takes its size as an office look shows it.
      {"office tones set, the application icon sized (its OnResize)",
       {"the sender", "the quick-access toolbar", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Qat->UpdateAppIcon();
         TAppIconGlowButton* b = W.Qat->AppIconButton();
         ASSERT_NE(b, nullptr);
         ASSERT_EQ(b->Width(), 0);
         b->OnResize = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) {
         toolbar::TZadEdevAziOfficeStyler o(nullptr);
         TOfficeTones tones;
         tones.App = o.AppColor();
         W.Pager->SetOfficeTones(tones, gsOffice2013);
       }},
      // The ribbon form takes the flat office look from its pager: its
      // window is made again for the new frame and shows.
      {"office tones given to the ribbon form by its pager (its OnShow)",
       {"its form", "the pager"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Form->OnShow = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         toolbar::TZadEdevAziOfficeStyler o(nullptr);
         TOfficeTones tones;
         tones.App = o.AppColor();
         W.Pager->SetOfficeTones(tones, gsOffice2013);
       },
       false,
       true},
      // The page's own mouse events, on its bare body (right of its
      // toolbars), and on the floating ribbon's copy of the page, which
      // takes the page's handlers: the sender there is the copy.
      {"page pressed on its body (OnMouseDown)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->ActivePage()->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage())); }},
      {"page released on its body (OnMouseUp)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->ActivePage()->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage())); }},
      {"page double-clicked on its body (OnDblClick)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnDblClick = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) {
         testinput::MouseMove(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage()));
         testinput::MouseDoubleClick();
       }},
      {"pointer moved over the page (OnMouseMove)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->ActivePage()->OnMouseMove = [H](TObject* S, TShiftState, Integer, Integer) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage())); }},
      {"page entered by the pointer (OnMouseEnter)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) { W.Pager->ActivePage()->OnMouseEnter = [H](TObject* S) { H(S); }; },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage())); }},
      {"page left by the pointer (OnMouseLeave)",
       {"the sender", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         testinput::MouseMove(W.Pager->ActivePage(), PageBody(W.Pager->ActivePage()));
         PumpPending();
         W.Pager->ActivePage()->OnMouseLeave = [H](TObject* S) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::MouseMove(W.Edit, FreeInside::Mid(W.Edit)); }},
      // The floating ribbon's window is the application's to handle too:
      // left for the form, or with a compact group of it opening, it asks
      // its CloseQuery whether it may go.
      {"floating ribbon left for the form (its OnCloseQuery)",
       {"the floating ribbon", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         Float(W);
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         W.Pager->MinimizedRibbonWindow()->OnCloseQuery = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { testinput::Click(W.Form, TPoint{300, 240}); }},
      {"compact group opened in the floating ribbon (the floating ribbon's OnCloseQuery)",
       {"the floating ribbon", "the active page", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->Collaps();
         PumpPending();
         ClickTab(W, 0);
         PumpPending();
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
         ASSERT_TRUE(W.Compact->IsCompact());
         W.Pager->MinimizedRibbonWindow()->OnCloseQuery = [H](TObject* S, bool&) { H(S); };
       },
       [](FreeInside&, TWorld& W) { ClickMid(W.Compact->CompactButton()); }},
      {"floating page pressed on its body (the page's OnMouseDown)",
       {"the sender", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->AdvPages(1)->OnMouseDown = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
         Float(W);
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
       },
       [](FreeInside&, TWorld& W) {
         TAdvPage* copy = W.Pager->MinimizedRibbonWindow()->AdvPage();
         testinput::Click(copy, PageBody(copy));
       }},
      {"floating page released on its body (the page's OnMouseUp)",
       {"the sender", "the active page", "the floating ribbon", "the pager", "its form"},
       [](FreeInside&, TWorld& W, const THandler& H) {
         W.Pager->AdvPages(1)->OnMouseUp = [H](TObject* S, TMouseButton, TShiftState, Integer, Integer) { H(S); };
         Float(W);
         ASSERT_TRUE(W.Pager->IsFloatingRibbonShowing());
       },
       [](FreeInside&, TWorld& W) {
         TAdvPage* copy = W.Pager->MinimizedRibbonWindow()->AdvPage();
         testinput::Click(copy, PageBody(copy));
       }},
  };
  return rows;
}

}  // namespace

TEST_P(FreeInside, TheVictimGoesFromInsideTheEvent) {
  const TRowCase& param = GetParam();
  const TEventRow& row = Rows()[param.Row];
  auto world = std::make_shared<TWorld>(Build(row.Mdi, row.RibbonForm));
  TWorld& w = *world;
  freeinside::TCase c;
  const std::string name = param.Victim;
  c.Arm = [this, &row, &w](const THandler& H) { row.Arm(*this, w, H); };
  c.Provoke = [this, &row, &w] { row.Provoke(*this, w); };
  c.Victim = [&w, name](TObject* Sender) { return PickVictim(w, name, Sender); };
  if (row.Check) c.Check = [&row, &w] { row.Check(w); };
  c.Roots = std::move(w.Roots);
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  EXPECT_TRUE(out.Fired) << "the event did not fire";
  EXPECT_TRUE(out.Freed) << "the victim was not freed";
  EXPECT_FALSE(Rescued) << "a loop went on after its victim went";
}

INSTANTIATE_TEST_SUITE_P(RibbonEvents, FreeInside, ::testing::ValuesIn(freeinside::AllCases(Rows())),
                         [](const auto& Info) { return freeinside::CaseName(Info.param); });

}  // namespace freeinside_test
}  // namespace ribbon
