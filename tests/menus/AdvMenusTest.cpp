// The menu components: stylers they keep, handlers they install, the
// pop-up's position, its framed window, and painting held back while updating.
#include "menus/AdvMenus.h"

#include <tuple>

#include "menus/MenuEngine.h"
#include "platform/vcl/Canvas.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/WindowRegion.h"
#include "tests/menus/MenuFixture.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

class AdvMenus : public MenuTest {
 protected:
  // Runs Action inside the pop-up menu's loop, once the menu shows. A shown
  // form takes the keys the action presses, as a program's window would.
  void WhileOpen(std::function<void()> Action) {
    if (!keyForm) {
      keyForm = std::make_unique<TForm>(nullptr);
      keyForm->AfterConstruction();
      keyForm->SetBorderStyle(bsNone);
      keyForm->SetBounds(500, 400, 50, 50);
      keyForm->Show();
    }
    if (helper != nullptr) DeallocateHWnd(helper);
    helper = AllocateHWnd([Action](TMessage& m) {
      if (m.Msg == WM_USER) Action();
    });
    PostMessage(helper, WM_USER, 0, 0);
  }
  void TearDown() override {
    if (helper != nullptr) DeallocateHWnd(helper);
    keyForm.reset();
    MenuTest::TearDown();
  }
  HWND helper = nullptr;
  std::unique_ptr<TForm> keyForm;
};

Integer CountOwned(TComponent* Owner, const std::function<bool(TComponent*)>& Kind) {
  Integer n = 0;
  for (Integer i = 0; i < Owner->ComponentCount(); ++i) n += Kind(Owner->Components(i)) ? 1 : 0;
  return n;
}

TEST_F(AdvMenus, DefaultsAndVersion) {
  TAdvPopupMenu popup(nullptr);
  TAdvMainMenu main(nullptr);
  EXPECT_TRUE(popup.OwnerDraw());
  EXPECT_TRUE(main.OwnerDraw());
  EXPECT_TRUE(popup.ShowNotes());
  EXPECT_FALSE(popup.IntlKeybShortCuts());
  EXPECT_EQ(popup.ActionImages(), aiNormal);
  EXPECT_EQ(popup.GetOpacity(), 255);
  EXPECT_EQ(main.UIStyle(), tsCustom);
  EXPECT_EQ(popup.Version(), u"2.7.1.11");
  EXPECT_EQ(main.GetVersionNr(), 0x0207010B);
  EXPECT_EQ(popup.MenuStyler(), nullptr);
  ASSERT_NE(popup.GetCurrentMenuStyler(), nullptr);
  EXPECT_EQ(popup.GetCurrentMenuStyler()->Name(), u"InternalMenuStyler");
  EXPECT_NE(dynamic_cast<TAdvMenuStyler*>(main.GetCurrentMenuStyler()), nullptr);
  EXPECT_EQ(dynamic_cast<TAdvMenuStyler*>(popup.GetCurrentMenuStyler()), nullptr);
}

TEST_F(AdvMenus, OutsideStylerReplacesTheInternalOneUntilItGoes) {
  TAdvPopupMenu menu(nullptr);
  auto outside = std::make_unique<TAdvMenuStyler>(nullptr);
  menu.SetMenuStyler(outside.get());
  EXPECT_EQ(menu.InternalMenuStyler(), nullptr);
  EXPECT_EQ(menu.GetCurrentMenuStyler(), outside.get());
  EXPECT_EQ(outside->Menu(), &menu);
  // A style is not applied over an outside styler.
  menu.SetUIStyle(tsOffice2019Black);
  EXPECT_EQ(menu.GetCurrentMenuStyler(), outside.get());
  outside.reset();
  ASSERT_NE(menu.GetCurrentMenuStyler(), nullptr);
  EXPECT_EQ(menu.GetCurrentMenuStyler()->Name(), u"InternalMenuStyler");
  EXPECT_EQ(menu.MenuStyler(), nullptr);
}

TEST_F(AdvMenus, AStylerSharedByMenusForgetsAMenuThatGoes) {
  // A toolbar gives every menu it drops the same outside styler and frees
  // the menu after it closed: the styler must not keep pointing at it.
  auto outside = std::make_unique<TAdvMenuStyler>(nullptr);
  auto first = std::make_unique<TAdvPopupMenu>(nullptr);
  first->SetMenuStyler(outside.get());
  EXPECT_EQ(outside->Menu(), first.get());
  first.reset();
  EXPECT_EQ(outside->Menu(), nullptr);
  TAdvPopupMenu next(nullptr);
  next.SetMenuStyler(outside.get());
  EXPECT_EQ(outside->Menu(), &next);
  // Leaving for the internal styler forgets it too.
  next.SetMenuStyler(nullptr);
  EXPECT_EQ(outside->Menu(), nullptr);
}

TEST_F(AdvMenus, SharedStylesReuseOneOfficeStylerPerMenu) {
  for (bool mainMenu : {false, true}) {
    std::unique_ptr<TMenu> owner;
    IVornStyle* styled;
    IAdvMenu* intf;
    if (mainMenu) {
      auto* m = new TAdvMainMenu(nullptr);
      owner.reset(m);
      styled = m;
      intf = m;
    } else {
      auto* m = new TAdvPopupMenu(nullptr);
      owner.reset(m);
      styled = m;
      intf = m;
    }
    auto offices = [&] {
      return CountOwned(owner.get(), [](TComponent* c) { return dynamic_cast<TAdvMenuOfficeStyler*>(c) != nullptr; });
    };
    styled->SetComponentStyle(tsCustom);
    EXPECT_EQ(offices(), 0);
    styled->SetComponentStyle(tsOffice2019Black);
    styled->SetComponentStyle(tsWindows10);
    styled->SetComponentStyle(tsOffice2003Olive);
    EXPECT_EQ(offices(), 1) << mainMenu;
    auto* office = dynamic_cast<TAdvMenuOfficeStyler*>(intf->GetCurrentMenuStyler());
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->Style(), osOffice2003Olive);
  }
}

TEST_F(AdvMenus, HandlersAreInstalledOnceAndUsersOwnAreKept) {
  TAdvPopupMenu menu(nullptr);
  auto* plain = AddItem(&menu, menu.Items(), u"Plain");
  auto* measured = new TMenuItem(&menu);
  int userMeasures = 0;
  measured->OnMeasureItem = [&](TObject*, TCanvas*, Integer& w, Integer& h) {
    ++userMeasures;
    w = 77;
    h = 11;
  };
  menu.Items()->Add(measured);
  auto* drawn = new TMenuItem(&menu);
  bool userDrew = false;
  drawn->OnDrawItem = [&](TObject*, TCanvas*, TRect, bool) { userDrew = true; };
  menu.Items()->Add(drawn);
  auto* child = AddItem(&menu, plain, u"Child");  // added later, deeper
  for (TMenuItem* i : {plain, child}) {
    EXPECT_NE(i->OnMeasureItem.target<TAdvMenuMeasureThunk>(), nullptr);
    EXPECT_NE(i->OnAdvancedDrawItem.target<TAdvMenuDrawThunk>(), nullptr);
  }
  EXPECT_EQ(measured->OnMeasureItem.target<TAdvMenuMeasureThunk>(), nullptr);
  EXPECT_NE(measured->OnAdvancedDrawItem.target<TAdvMenuDrawThunk>(), nullptr);
  EXPECT_EQ(drawn->OnAdvancedDrawItem, nullptr);
  InstallItemHandlers(&menu, nullptr, true);
  TBitmap b(50, 20);
  Integer w = 0, h = 0;
  measured->MeasureItem(b.Canvas(), w, h);
  EXPECT_EQ(userMeasures, 1);
  EXPECT_EQ(w, 77);
  drawn->AdvancedDrawItem(b.Canvas(), TRect{0, 0, 50, 20}, {}, false);
  EXPECT_TRUE(userDrew);
}

TEST_F(AdvMenus, MainMenuPaintsNothingWhileUpdating) {
  TAdvMainMenu menu(nullptr);
  auto* file = AddItem(&menu, menu.Items(), u"File");
  auto* open = AddItem(&menu, file, u"Open");
  TBitmap b(120, 24);
  auto clear = [&] {
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect{0, 0, 120, 24});
  };
  clear();
  InstallItemHandlers(&menu, nullptr, true);  // as loading the menu does
  menu.BeginUpdate();
  menu.BeginUpdate();
  EXPECT_TRUE(menu.MenuUpdating());
  open->AdvancedDrawItem(b.Canvas(), TRect{0, 0, 120, 24}, {}, false);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clWhite);
  menu.EndUpdate();
  open->AdvancedDrawItem(b.Canvas(), TRect{0, 0, 120, 24}, {}, false);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clWhite);  // one update still pending
  menu.EndUpdate();
  menu.EndUpdate();  // unmatched: the counter stays at 0
  EXPECT_EQ(menu.UpdateRef(), 0);
  EXPECT_FALSE(menu.MenuUpdating());
  open->AdvancedDrawItem(b.Canvas(), TRect{0, 0, 120, 24}, {}, false);
  EXPECT_EQ(b.Canvas()->Pixels(0, 5), menu.GetCurrentMenuStyler()->IconBar()->Color());
}

// Where the pop-up shows for each alignment: shifted by the edge allowance,
// then 1 left and 2 up when its window is framed.
TEST_F(AdvMenus, PopupPositionFollowsAlignmentAndTheEdgeAllowance) {
  const Integer A = MenuEdgeWidth;
  struct Case {
    TPopupAlignment Align;
    Integer X;
  } cases[] = {{paLeft, 40}, {paRight, 400}, {paCenter, 300}};
  for (const Case& c : cases) {
    TAdvPopupMenu menu(nullptr);
    menu.SetAlignment(c.Align);
    AddItem(&menu, menu.Items(), u"First");
    Integer left = 0, top = 0, width = 0;
    WhileOpen([&] {
      TWinControl* w = ActiveMenuWindow();
      ASSERT_NE(w, nullptr);
      testinput::PaintPending();
      left = w->Left();
      top = w->Top();
      width = w->Width();
      testinput::KeyPress(VK_ESCAPE);
    });
    menu.Popup(c.X, 50);
    Integer want = c.Align == paLeft ? c.X : c.Align == paRight ? c.X + A - width : c.X + A / 2 - width / 2;
    EXPECT_EQ(left, want - 1) << int(c.Align);
    EXPECT_EQ(top, 48) << int(c.Align);
  }
}

// The pop-up measures its first item before it opens: that item's own
// OnMeasureItem is the application's, and may free the menu (or the form
// that owns it). Nothing opens then and nothing of the menu is touched.
TEST_F(AdvMenus, AFirstItemsMeasureThatFreesTheMenuOpensNothing) {
  for (bool byOwner : {false, true}) {
    SCOPED_TRACE(byOwner ? "its owner freed" : "the menu freed");
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* menu = new TAdvPopupMenu(owner.get());
    TMenuItem* first = AddItem(menu, menu->Items(), u"First");
    AddItem(menu, menu->Items(), u"Second");
    int measured = 0;
    first->OnMeasureItem = [&](TObject*, TCanvas*, Integer&, Integer&) {
      if (++measured > 1) return;
      if (byOwner)
        owner.reset();
      else
        delete menu;
    };
    bool opened = false;
    WhileOpen([&] {
      opened = ActiveMenuWindow() != nullptr;
      if (opened) testinput::KeyPress(VK_ESCAPE);
    });
    menu->Popup(100, 50);
    PumpPending();
    EXPECT_EQ(measured, 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ActiveMenuWindow(), nullptr);
  }
}

TEST_F(AdvMenus, PopupAtControlOpensAtTheChosenCornerPlusDeltas) {
  TForm form(nullptr);
  form.AfterConstruction();
  form.SetBorderStyle(bsNone);
  form.SetBounds(100, 100, 200, 120);
  form.Show();
  TAdvPopupMenu menu(nullptr);
  AddItem(&menu, menu.Items(), u"First");
  TPoint at;
  WhileOpen([&] {
    testinput::PaintPending();
    at = TPoint{ActiveMenuWindow()->Left(), ActiveMenuWindow()->Top()};
    testinput::KeyPress(VK_ESCAPE);
  });
  menu.PopupAtControl(&form, pcpCenter, 5, 7);
  const TPoint o = form.ClientOrigin();
  EXPECT_EQ(at.X, o.X + 100 + 5 - 1);
  EXPECT_EQ(at.Y, o.Y + 60 + 7 - 2);
}

// A pop-up menu opened on a monitor beside or below the primary one opens
// there, kept inside that monitor, not pulled back onto the primary.
TEST_F(AdvMenus, APopupOpensOnTheMonitorOfItsPoint) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                  TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, TRect{1000, 0, 2000, 760}, 96, false},
                                  TVirtualMonitor{u"C", TRect{0, 800, 1000, 1600}, TRect{0, 800, 1000, 1560}, 96, false}});
  struct TCase {
    const char* Name;
    TPoint At;
    TRect Monitor;
  } cases[] = {
      {"right of the primary", {1500, 100}, {1000, 0, 2000, 800}},
      {"at the right monitor's right edge", {1995, 790}, {1000, 0, 2000, 800}},
      {"below the primary", {100, 1000}, {0, 800, 1000, 1600}},
      {"at the lower monitor's foot", {990, 1595}, {0, 800, 1000, 1600}},
  };
  for (bool ownerDrawn : {true, false})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(ownerDrawn ? "the library's pop-up menu, " : "a plain pop-up menu, ") + c.Name);
      std::unique_ptr<TPopupMenu> menu;
      if (ownerDrawn) menu = std::make_unique<TAdvPopupMenu>(nullptr);
      else menu = std::make_unique<TPopupMenu>(nullptr);
      AddItem(menu.get(), menu->Items(), u"First");
      AddItem(menu.get(), menu->Items(), u"Second");
      TRect shown{0, 0, 0, 0};
      WhileOpen([&] {
        if (TWinControl* w = ActiveMenuWindow()) shown = w->BoundsRect();
        CloseMenus();
      });
      menu->Popup(c.At.X, c.At.Y);
      ASSERT_FALSE(shown.IsEmpty());
      EXPECT_GE(shown.Left, c.Monitor.Left);
      EXPECT_GE(shown.Top, c.Monitor.Top);
      EXPECT_LE(shown.Right, c.Monitor.Right);
      EXPECT_LE(shown.Bottom, c.Monitor.Bottom);
      // With room, where it was asked for (within the frame's few pixels).
      if (c.At.X + shown.Width() + 20 < c.Monitor.Right) {
        EXPECT_NEAR(shown.Left, c.At.X, 20);
      }
      if (c.At.Y + shown.Height() < c.Monitor.Bottom) {
        EXPECT_NEAR(shown.Top, c.At.Y, 4);
      }
    }
}

TEST_F(AdvMenus, PopupWindowIsFramedSubclassedAndAnItemChosenByKeyRunsItsHandler) {
  TAdvPopupMenu menu(nullptr);
  AddItem(&menu, menu.Items(), u"Alpha");
  AddItem(&menu, menu.Items(), u"-");
  auto* beta = AddItem(&menu, menu.Items(), u"Beta");
  int clicks = 0, closes = 0;
  beta->OnClick = [&](TObject*) { ++clicks; };
  menu.OnClose = [&](TObject*) { ++closes; };
  const Integer A = MenuEdgeWidth;
  WhileOpen([&] {
    TWinControl* w = ActiveMenuWindow();
    ASSERT_NE(w, nullptr);
    testinput::PaintPending();
    EXPECT_TRUE(IsPopupWindowSubclassed(w->Handle()));
    TRect box;
    EXPECT_NE(GetWindowRgnBox(w->Handle(), &box), ERROR);
    EXPECT_EQ(box, (TRect{1, 1, w->Width() - 1 - A, w->Height() - 1}));
    EXPECT_EQ(SendMessage(w->Handle(), WM_ERASEBKGND, 0, 0), 1);
    // The frame in the styler's border colour.
    auto shot = testinput::Grab(w);
    EXPECT_EQ(shot->Canvas()->Pixels(1, 10), menu.GetCurrentMenuStyler()->MenuBorderColor());
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RETURN);
  });
  menu.Popup(60, 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(closes, 1);
}

// The runs of dark ink across an item's row of a menu picture, left to
// right: a run ends where at least Gap columns without ink follow.
std::vector<std::pair<Integer, Integer>> InkRuns(TBitmap* Shot, const TRect& Row, Integer From, Integer Gap) {
  std::vector<std::pair<Integer, Integer>> runs;
  Integer blank = Gap;
  for (Integer x = From; x < Row.Right; ++x) {
    bool ink = false;
    for (Integer y = Row.Top; y < Row.Bottom && !ink; ++y) {
      const TColor c = ColorToRGB(Shot->Canvas()->Pixels(x, y));
      ink = GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
    }
    if (!ink) {
      ++blank;
      continue;
    }
    if (blank >= Gap || runs.empty()) runs.emplace_back(x, x + 1);
    else runs.back().second = x + 1;
    blank = 0;
  }
  return runs;
}

// A pop-up menu's shortcuts stand in a column of their own at the right:
// well apart from the caption in the widest item, and ending where the
// other items' shortcuts end. The same for an owner-drawn menu and a plain one.
TEST_F(AdvMenus, ShortCutsStandInTheirOwnColumn) {
  for (bool ownerDrawn : {true, false}) {
    SCOPED_TRACE(ownerDrawn ? "the library's pop-up menu" : "a plain pop-up menu");
    std::unique_ptr<TPopupMenu> menu;
    if (ownerDrawn) menu = std::make_unique<TAdvPopupMenu>(nullptr);
    else menu = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* open = AddItem(menu.get(), menu->Items(), u"Open");
    open->SetShortCut(ShortCut(Word('O'), TShiftState{ssCtrl}));
    TMenuItem* save = AddItem(menu.get(), menu->Items(), u"Se");
    save->SetShortCut(ShortCut(Word('S'), TShiftState{ssCtrl}));
    std::vector<std::pair<Integer, Integer>> openRuns, saveRuns;
    WhileOpen([&] {
      TWinControl* w = ActiveMenuWindow();
      ASSERT_NE(w, nullptr);
      testinput::PaintPending();
      const std::unique_ptr<TBitmap> shot = testinput::Grab(w);
      // Past the icon column (the caption starts 24 pixels in or more).
      const TRect o = MenuItemRect(w, open), s = MenuItemRect(w, save);
      const Integer from = o.Left + 26;
      openRuns = InkRuns(shot.get(), o, from, 6);
      saveRuns = InkRuns(shot.get(), s, from, 6);
      CloseMenus();
    });
    menu->Popup(60, 60);
    // Caption and shortcut: the first two runs ("Ctrl+O" has no wide gap
    // inside); the menu's edge at the right may make a third.
    ASSERT_GE(openRuns.size(), 2u);
    ASSERT_GE(saveRuns.size(), 2u);
    const Integer gap = openRuns[1].first - openRuns[0].second;
    EXPECT_GE(gap, 16) << "the shortcut follows the caption straight on";
    EXPECT_LE(std::abs(openRuns[1].second - saveRuns[1].second), 2) << "the shortcuts end in one column";
    EXPECT_GT(saveRuns[1].first - saveRuns[0].second, gap) << "a shorter caption leaves more room";
  }
}

// However long the caption, the shortcut keeps its distance from it. A
// caption that ends just short of a tab stop is the hard case for a measure
// that joins caption and shortcut with a tab: the tab then reaches almost
// nowhere. The caption chosen is the one of "Open", "Open.", "Open..", ...
// whose tab reaches least far in the menu's font.
TEST_F(AdvMenus, TheShortCutKeepsItsDistanceWhereverTheCaptionEnds) {
  const TShortCut sc = ShortCut(Word('O'), TShiftState{ssCtrl});
  String caption;
  {
    HDC dc = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Screen->MenuFont());
    const String name = ShortCutToText(sc);
    Integer least = -1;
    for (Integer dots = 0; dots < 40; ++dots) {
      const String c = u"Open" + String(size_t(dots), u'.');
      const Integer tab = canvas.TextExtent(c + u"\t" + name).cx - canvas.TextExtent(c).cx - canvas.TextExtent(name).cx;
      if (least < 0 || tab < least) least = tab, caption = c;
    }
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
  }
  for (bool ownerDrawn : {true, false}) {
    SCOPED_TRACE(ownerDrawn ? "the library's pop-up menu" : "a plain pop-up menu");
    std::unique_ptr<TPopupMenu> menu;
    if (ownerDrawn) menu = std::make_unique<TAdvPopupMenu>(nullptr);
    else menu = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* open = AddItem(menu.get(), menu->Items(), caption);
    open->SetShortCut(sc);
    std::vector<std::pair<Integer, Integer>> runs;
    WhileOpen([&] {
      TWinControl* w = ActiveMenuWindow();
      ASSERT_NE(w, nullptr);
      testinput::PaintPending();
      const std::unique_ptr<TBitmap> shot = testinput::Grab(w);
      const TRect o = MenuItemRect(w, open);
      runs = InkRuns(shot.get(), o, o.Left + 26, 6);
      CloseMenus();
    });
    menu->Popup(60, 60);
    ASSERT_GE(runs.size(), 2u) << StringToUtf8(caption);
    EXPECT_GE(runs[1].first - runs[0].second, 20) << "\"" << StringToUtf8(caption) << "\": the shortcut follows the caption straight on";
  }
}

// Where the glyph's ink (all but its transparent paper) shows pixel for
// pixel inside Area of the picture; {-1, -1} when nowhere.
TPoint FindGlyph(TBitmap* Shot, TBitmap* Glyph, const TRect& Area) {
  const TColor paper = Glyph->TransparentColor();
  std::vector<std::tuple<Integer, Integer, TColor>> ink;
  for (Integer y = 0; y < Glyph->Height(); ++y)
    for (Integer x = 0; x < Glyph->Width(); ++x)
      if (const TColor c = Glyph->Canvas()->Pixels(x, y); c != paper) ink.emplace_back(x, y, c);
  if (ink.empty()) return TPoint{-1, -1};
  for (Integer y = Area.Top; y + Glyph->Height() <= Area.Bottom; ++y)
    for (Integer x = Area.Left; x + Glyph->Width() <= Area.Right; ++x) {
      bool all = true;
      for (const auto& [gx, gy, c] : ink)
        if (Shot->Canvas()->Pixels(x + gx, y + gy) != c) {
          all = false;
          break;
        }
      if (all) return TPoint{x, y};
    }
  return TPoint{-1, -1};
}

// On a screen of 144 pixels per inch a pop-up menu draws the check mark and
// the sub-menu arrow of that resolution (half as large again as at 96), each
// inside its item.
TEST_F(AdvMenus, AtHighResolutionThePopupDrawsTheGlyphsOfThatResolution) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  struct TCase {
    int PPI;
    Integer Check, ArrowWidth;
  } cases[] = {{96, 16, 4}, {144, 24, 6}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.PPI);
    gdi_internal::SetScreenPixelsPerInch(k.PPI);
    // A form's menu, as a program places it: it takes the form's scale.
    TForm form(nullptr);
    form.AfterConstruction();
    auto& menu = *new TAdvPopupMenu(&form);
    TMenuItem* checked = AddItem(&menu, menu.Items(), u"Checked");
    checked->SetChecked(true);
    TMenuItem* more = AddItem(&menu, menu.Items(), u"More");
    AddItem(&menu, more, u"Inside");
    std::unique_ptr<TBitmap> shot;
    TRect checkedRect, moreRect;
    WhileOpen([&] {
      TWinControl* w = ActiveMenuWindow();
      ASSERT_NE(w, nullptr);
      testinput::PaintPending();
      shot = testinput::Grab(w);
      checkedRect = MenuItemRect(w, checked);
      moreRect = MenuItemRect(w, more);
      testinput::KeyPress(VK_ESCAPE);
    });
    menu.Popup(60, 60);
    ASSERT_NE(shot, nullptr);
    TMenuGlyphs* glyphs = menu.GetCurrentMenuStyler()->Glyphs();
    EXPECT_EQ(glyphs->Check()->Width(), k.Check);
    EXPECT_EQ(glyphs->SubMenu()->Width(), k.ArrowWidth);
    const TPoint check = FindGlyph(shot.get(), glyphs->Check(), checkedRect);
    EXPECT_GE(check.X, 0) << "the check mark inside its item";
    const TPoint arrow = FindGlyph(shot.get(), glyphs->SubMenu(), moreRect);
    EXPECT_GE(arrow.X, 0) << "the arrow inside its item";
  }
}

}  // namespace
