// Compact mode and the page's fitting passes over real toolbars and glow
// buttons on a real ribbon page.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/pictures/GDIPPicture.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Streams.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/VirtualClock.h"
#include "ribbon/AdvPageScrollButton.h"
#include "ribbon/PageToolBarLayout.h"
#include "tests/ribbon/PagerFixture.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;

class PageCompact : public PagerFixture {
 protected:
  // A toolbar of N large glow buttons captioned "<Name>1".. on page 0,
  // sized and loaded as after streaming.
  TZadEdevAzi* AddToolBar(const String& Name, int N) {
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetName(Name);
    tb->SetCompactCaption(Name);
    for (int i = 0; i < N; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(Name + u"B" + IntToStr(i + 1));
      b->SetCaption(Name + IntToStr(i + 1));
      b->SetAutoSize(true);
      b->SetBounds(1000 + i * 100, 2, 60, 60);
      tb->AddToolBarControl(b);
    }
    tb->SetAutoSize(true);
    tb->Loaded();
    Page(0)->ArrangeToolBars();
    return tb;
  }
  std::vector<TControl*> Order(toolbar::TAdvCustomToolBar* tb) {
    std::vector<TControl*> v;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) v.push_back(tb->GetToolBarControls(i));
    return v;
  }
  // Opens tb's compact window by a click on its compact button and expects
  // every button and the caption inside the clone, the clone inside the
  // window; hides the window again.
  void ExpectTheCompactWindowHoldsAll(TZadEdevAzi* tb) {
    ASSERT_TRUE(tb->IsCompact());
    TAdvGlowButton* cb = tb->CompactButton();
    ASSERT_NE(cb, nullptr);
    testinput::Click(cb, TPoint{cb->Width() / 2, cb->Height() / 3});
    PumpPending();
    toolbar::TCompactWindow* win = tb->CompactWindow();
    ASSERT_TRUE(win != nullptr && win->Visible());
    toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
    const TRect inside{0, 0, clone->Width(), clone->Height()};
    Integer bottom = 0;
    for (Integer i = 0; i < clone->ToolBarControlCount(); ++i) {
      TControl* c = clone->GetToolBarControls(i);
      EXPECT_TRUE(c->Visible()) << i;
      EXPECT_GE(c->Left(), 0) << i;
      EXPECT_LE(c->Left() + c->Width(), inside.Right) << "button " << i << " is cut off";
      EXPECT_LE(c->Top() + c->Height(), inside.Bottom) << "button " << i << " is cut off";
      bottom = std::max(bottom, c->Top() + c->Height());
    }
    const TRect caption = clone->GetCaptionRect();
    EXPECT_GT(caption.Height(), 0);
    EXPECT_GE(caption.Top, bottom) << "the caption lies over the buttons";
    EXPECT_LE(caption.Bottom, inside.Bottom) << "the caption is cut off";
    EXPECT_LE(caption.Right, inside.Right);
    EXPECT_GE(win->ClientWidth(), clone->Left() + clone->Width());
    EXPECT_GE(win->ClientHeight(), clone->Top() + clone->Height());
    tb->HideCompactWindow();
    PumpPending();
  }
  void SetPageWidth(Integer W) {
    // The pager gives its page the width; the form gives the pager its.
    Form->SetBounds(0, 0, Form->Width() - Page(0)->Width() + W, Form->Height());
    PumpPending();
  }
};

// A list of 16 x 16 images, each of one colour inside a white border (the
// colour a picture made of it leaves transparent).
template <class TList>
std::unique_ptr<TList> SolidImages(std::initializer_list<TColor> Colours) {
  auto list = std::make_unique<TList>(nullptr);
  for (TColor c : Colours) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
    bmp.Canvas()->Brush()->SetColor(c);
    bmp.Canvas()->FillRect(TRect{2, 2, 14, 14});
    list->Add(&bmp, nullptr);
  }
  return list;
}

// Pixels of exactly Colour in the control as it shows.
Integer PixelsOf(TControl* C, TColor Colour) {
  std::unique_ptr<TBitmap> shot = testinput::Grab(C);
  Integer n = 0;
  for (Integer y = 0; y < shot->Height(); ++y)
    for (Integer x = 0; x < shot->Width(); ++x)
      if (shot->Canvas()->Pixels(x, y) == Colour) ++n;
  return n;
}

// Everything a test can see of the toolbars' sizes: per toolbar 10 when
// compact, else the sum of its glow buttons' size steps taken.
Integer ShrinkScore(const std::vector<TZadEdevAzi*>& Bars) {
  Integer n = 0;
  for (TZadEdevAzi* tb : Bars) {
    if (tb->IsCompact()) {
      n += 10;
      continue;
    }
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(tb->GetToolBarControls(i)))
        n += 2 - Integer(g->ButtonSizeState());
  }
  return n;
}

TEST_F(PageCompact, CompactAndExpandRoundTripsKeepOrderAndCheckStates) {
  struct TCase {
    const char* Name;
    std::vector<int> Down;     // buttons checked before compacting
    bool ResortClone;          // the clone's list is re-sorted while compact
  };
  const TCase cases[] = {
      {"plain", {}, false},
      {"checked buttons", {0, 2}, false},
      {"clone re-sorted meanwhile", {1}, true},
  };
  MakePages(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZadEdevAzi* tb = AddToolBar(u"Gamma", 4);
    // An order that is not the position order: the last control first.
    tb->MoveToolBarControl(3, 0);
    for (int k : c.Down) {
      auto* g = static_cast<TAdvGlowButton*>(tb->GetToolBarControls(k));
      g->SetStyle(bsCheck);
      g->SetDown(true);
    }
    const std::vector<TControl*> before = Order(tb);
    std::vector<bool> downBefore;
    for (TControl* ctl : before) downBefore.push_back(static_cast<TAdvGlowButton*>(ctl)->Down());

    tb->ChangeCompact(true);
    ASSERT_TRUE(tb->IsCompact());
    ASSERT_NE(tb->CompactWindow(), nullptr);
    ASSERT_NE(tb->CompactButton(), nullptr);
    toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->SelfClone(), tb);
    EXPECT_EQ(Order(clone), before) << "the clone shows the controls in the toolbar's order";
    for (TControl* ctl : before) EXPECT_EQ(ctl->Parent(), clone);
    EXPECT_EQ(tb->Width(), tb->GetCompactWidth());
    EXPECT_EQ(tb->ToolBarControlCount(), 1) << "only the compact button stays on the page";
    if (c.ResortClone) clone->MoveToolBarControl(0, 3);
    const std::vector<TControl*> cloneOrder = Order(clone);
    if (c.ResortClone) {
      ASSERT_NE(cloneOrder, before);
    }

    tb->ChangeCompact(false);
    EXPECT_FALSE(tb->IsCompact());
    EXPECT_EQ(tb->CompactWindow(), nullptr);
    EXPECT_EQ(tb->CompactButton(), nullptr);
    EXPECT_EQ(tb->SelfClone(), nullptr);
    EXPECT_EQ(Order(tb), cloneOrder) << "expanding gives the toolbar the clone's order";
    for (size_t k = 0; k < before.size(); ++k) {
      EXPECT_EQ(before[k]->Parent(), tb);
      EXPECT_EQ(static_cast<TAdvGlowButton*>(before[k])->Down(), downBefore[k]) << k;
    }
    delete tb;
  }
}

TEST_F(PageCompact, AControlFreedWhileCompactIsSkippedOnExpanding) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(u"Delta", 3);
  const std::vector<TControl*> before = Order(tb);
  tb->ChangeCompact(true);
  ASSERT_TRUE(tb->IsCompact());
  delete before[1];
  tb->ChangeCompact(false);
  EXPECT_EQ(Order(tb), (std::vector<TControl*>{before[0], before[2]}));
}

TEST_F(PageCompact, CompactWidthAndTheCasesThatChangeNothing) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(u"Eps", 2);
  tb->SetCompactCaption(u"");
  tb->ChangeCompact(true);
  EXPECT_EQ(tb->Width(), tb->CompactMinWidth()) << "an empty compact caption gives the least width";
  tb->ChangeCompact(false);
  // Off a page, compact mode does nothing.
  TZadEdevAzi loose(Form.get());
  loose.SetParent(Form.get());
  loose.Loaded();
  loose.SetCompact(true);
  loose.ChangeCompact(true);
  EXPECT_FALSE(loose.IsCompact());
  EXPECT_FALSE(loose.Compact());
  // Before loading (a toolbar still being read), neither.
  TZadEdevAzi* fresh = new TZadEdevAzi(Form.get());
  fresh->Loading();
  Page(0)->AddZadEdevAzi(fresh);
  EXPECT_FALSE(fresh->PropertiesLoaded()) << "its own Loaded is still to come";
  fresh->SetCompact(true);
  EXPECT_FALSE(fresh->IsCompact());
  EXPECT_FALSE(fresh->Compact()) << "a toolbar that did not collapse is not held compact";
  // Added at run time it counts as loaded: no Loaded of its own will come.
  TZadEdevAzi* added = new TZadEdevAzi(Form.get());
  Page(0)->AddZadEdevAzi(added);
  EXPECT_TRUE(added->PropertiesLoaded());
  added->SetCompact(true);
  EXPECT_TRUE(added->IsCompact());
}

// The page closes its toolbars' compact windows only while it is visible
// itself (and not while it loads).
TEST_F(PageCompact, APageClosesItsCompactWindowsOnlyWhileVisible) {
  MakePages(1);
  Form->Show();
  TZadEdevAzi* tb = AddToolBar(u"Theta", 3);
  tb->ChangeCompact(true);
  ASSERT_NE(tb->CompactButton(), nullptr);
  tb->CompactButton()->Click();
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_TRUE(w != nullptr && w->Visible());
  Page(0)->SetVisible(false);
  Page(0)->HideCompactWindowOfZadEdevAzis();
  EXPECT_TRUE(w->Visible()) << "a hidden page leaves them";
  Page(0)->SetVisible(true);
  Page(0)->Loading();
  Page(0)->HideCompactWindowOfZadEdevAzis();
  EXPECT_TRUE(w->Visible()) << "a loading page leaves them";
  Page(0)->Loaded();
  if (!tb->IsCompact()) tb->ChangeCompact(true);
  if (!tb->CompactWindow()->Visible()) tb->CompactButton()->Click();
  w = tb->CompactWindow();
  ASSERT_TRUE(w->Visible());
  Page(0)->HideCompactWindowOfZadEdevAzis();
  EXPECT_FALSE(w->Visible());
}

// Switched on, a toolbar makes its compact window: a hidden, borderless,
// stay-on-top pop-up without caption buttons that the toolbar owns and
// holds, named after the toolbar (unnamed for an unnamed one), in its form's
// font; and in it the clone, named the same way, which takes the toolbar's
// key and double-click handlers.
TEST_F(PageCompact, SwitchingOnMakesTheWindowAndTheCloneAfterTheToolBar) {
  MakePages(1);
  Form->Font()->SetName(u"Verdana");
  Form->Font()->SetSize(13);
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    TZadEdevAzi* tb = AddToolBar(u"Iota", 2);
    if (!named) tb->SetName(u"");
    std::vector<std::string> heard;
    tb->OnKeyDown = [&](TObject*, Word&, TShiftState) { heard.push_back("key down"); };
    tb->OnKeyUp = [&](TObject*, Word&, TShiftState) { heard.push_back("key up"); };
    tb->OnKeyPress = [&](TObject*, Char&) { heard.push_back("key press"); };
    tb->OnDblClick = [&](TObject*) { heard.push_back("double click"); };
    tb->ChangeCompact(true);
    toolbar::TCompactWindow* w = tb->CompactWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Owner(), tb);
    EXPECT_EQ(w->Parent(), tb);
    EXPECT_EQ(w->Name(), named ? u"Iota_CompactWindow" : u"");
    EXPECT_EQ(w->BorderStyle(), bsNone);
    EXPECT_EQ(w->FormStyle(), fsStayOnTop);
    EXPECT_TRUE(w->BorderIcons().Empty());
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->Font()->Name(), u"Verdana");
    EXPECT_EQ(w->Font()->Size(), 13);
    toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Owner(), w);
    EXPECT_EQ(clone->Parent(), w);
    EXPECT_EQ(clone->Name(), named ? u"Iota_SelfClone" : u"");
    Word key = 'A';
    Char ch = u'a';
    ASSERT_TRUE(clone->OnKeyDown && clone->OnKeyUp && clone->OnKeyPress && clone->OnDblClick);
    clone->OnKeyDown(clone, key, {});
    clone->OnKeyUp(clone, key, {});
    clone->OnKeyPress(clone, ch);
    clone->OnDblClick(clone);
    EXPECT_EQ(heard, (std::vector<std::string>{"key down", "key up", "key press", "double click"}));
    tb->ChangeCompact(false);
    delete tb;
    PumpPending();
  }
}

TEST_F(PageCompact, ANewCompactPictureReachesTheCompactButton) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(u"Theta", 2);
  // Raw picture bytes are kept byte for byte, so equal data is the same picture.
  auto Picture = [](Byte Fill) {
    TBytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bytes.resize(64, Fill);
    TBytesStream stream(bytes);
    auto p = std::make_unique<TGDIPPicture>();
    p->LoadFromStream(&stream);
    return p;
  };
  // Not compact: there is no button to tell, and nothing breaks.
  auto first = Picture(1);
  tb->SetCompactPicture(first.get());
  tb->ChangeCompact(true);
  ASSERT_NE(tb->CompactButton(), nullptr);
  EXPECT_EQ(tb->CompactButton()->Picture()->Data(), first->Data());
  // Compact: the button shows each new picture, also an emptied one.
  auto second = Picture(2);
  tb->SetCompactPicture(second.get());
  EXPECT_EQ(tb->CompactButton()->Picture()->Data(), second->Data());
  tb->CompactPicture()->Assign(nullptr);
  EXPECT_TRUE(tb->CompactButton()->Picture()->Empty());
  tb->ChangeCompact(false);
  tb->SetCompactPicture(first.get());
  EXPECT_EQ(tb->CompactPicture()->Data(), first->Data());
}

// In the pager's tones look the compact button takes the pager's glow-button
// colours and rounds its corners as the pager's tabs do.
TEST_F(PageCompact, InTheTonesLookTheCompactButtonRoundsAsThePagersTabs) {
  MakePages(1);
  Form->Show();
  Pager->SetColorTones(SystemColorTones());
  ASSERT_TRUE(Pager->UsesTones());
  for (const bool round : {false, true}) {
    SCOPED_TRACE(round ? "round tabs" : "square tabs");
    Pager->SetTabRoundEdges(round);
    TZadEdevAzi* tb = AddToolBar(round ? u"Nu" : u"Xi", 2);
    tb->ChangeCompact(true);
    ASSERT_NE(tb->CompactButton(), nullptr);
    EXPECT_EQ(tb->CompactButton()->Rounded(), round);
    tb->ChangeCompact(false);
    delete tb;
    PumpPending();
  }
}

// Leaving the flat look, every page toolbar drops its tones: the compact
// button takes the styler's compact face again.
TEST_F(PageCompact, LeavingTheTonesLookGivesTheCompactButtonTheStylersFaceAgain) {
  MakePages(1);
  Form->Show();
  TZadEdevAzi* tb = AddToolBar(u"Omicron", 2);
  tb->ChangeCompact(true);
  ASSERT_NE(tb->CompactButton(), nullptr);
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  tones.Tab.Background.BrushColor = 0x3366AA;
  Pager->SetOfficeTones(tones, gsOffice2013);
  ASSERT_EQ(tb->CompactButton()->Appearance()->Color(), 0x3366AA) << "toned";
  Pager->ClearOfficeTones();
  Pager->StylerChanged(toolbar::skGeneral);
  ASSERT_FALSE(Pager->Metro());
  EXPECT_EQ(tb->CompactButton()->Appearance()->Color(), Pager->CurrentToolBarStyler()->CompactGlowButtonAppearance()->Color());
  EXPECT_NE(tb->CompactButton()->Appearance()->Color(), 0x3366AA);
  tb->ChangeCompact(false);
}

TEST_F(PageCompact, TheCompactButtonOpensTheWindowAndTheToolBarClosesIt) {
  MakePages(1);
  Form->Show();
  TZadEdevAzi* tb = AddToolBar(u"Zeta", 3);
  int shown = 0;
  tb->OnCompactShow = [&](TObject*) { ++shown; };
  tb->ChangeCompact(true);
  ASSERT_NE(tb->CompactButton(), nullptr);
  tb->CompactButton()->Click();
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w->ZadEdevAzi(), tb->SelfClone());
  EXPECT_EQ(w->Width(), tb->SelfClone()->Width() + 2);
  EXPECT_EQ(w->DropDownButton(), tb->CompactButton());
  tb->HideCompactWindow();
  EXPECT_FALSE(w->Visible());
  // Expanding with the window up takes it down and frees it.
  tb->CompactButton()->Click();
  tb->ChangeCompact(false);
  EXPECT_EQ(tb->CompactWindow(), nullptr);
  EXPECT_EQ(tb->ToolBarControlCount(), 3);
}

// The compact window goes from the message loop after its toolbar expands;
// its OnDestroy is the application's and may free the toolbar, its page or
// its pager, each of which still holds the window as a child and as an owned
// component. The window is destroyed once.
TEST_F(PageCompact, AReleasedCompactWindowsOnDestroyMayFreeWhatHoldsIt) {
  struct TCase {
    const char* Victim;
    bool Opened;  // shown once, so it has a window of its own
  };
  const TCase cases[] = {{"toolbar", false}, {"page", false}, {"pager", false},
                         {"toolbar", true},  {"page", true},  {"pager", true}};
  Form->Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Victim) + (c.Opened ? ", opened" : ""));
    if (Pager == nullptr) {
      Pager = new TZadEdevAziPager(Form.get());
      Pager->SetParent(Form.get());
    }
    MakePages(1);
    TZadEdevAzi* tb = AddToolBar(u"Kappa", 3);
    tb->ChangeCompact(true);
    toolbar::TCompactWindow* w = tb->CompactWindow();
    ASSERT_NE(w, nullptr);
    if (c.Opened) {
      tb->CompactButton()->Click();
      PumpPending();
      ASSERT_TRUE(w->HandleAllocated());
      tb->HideCompactWindow();
    }
    TComponent* victim = std::string(c.Victim) == "toolbar" ? static_cast<TComponent*>(tb)
                         : std::string(c.Victim) == "page"  ? static_cast<TComponent*>(Page(0))
                                                            : static_cast<TComponent*>(Pager);
    TDestroyWatch victimWatch(victim);
    int destroyed = 0;
    w->OnDestroy = [&destroyed, victim, &victimWatch](TObject*) {
      ++destroyed;
      if (!victimWatch.Gone()) delete victim;
    };
    TDestroyWatch windowWatch(w);
    tb->ChangeCompact(false);
    EXPECT_FALSE(windowWatch.Gone()) << "the window goes from the message loop";
    PumpPending();
    EXPECT_TRUE(windowWatch.Gone());
    EXPECT_TRUE(victimWatch.Gone());
    EXPECT_EQ(destroyed, 1);
    if (std::string(c.Victim) == "pager") Pager = nullptr;
    else {
      delete Pager;
      Pager = nullptr;
    }
  }
}

// The drop-down of a compact toolbar holds the whole toolbar: every button
// and the caption below them lie inside the clone, and the clone inside the
// window, however narrow the page made the toolbar before it compacted.
TEST_F(PageCompact, TheCompactWindowHoldsEveryButtonAndTheCaption) {
  MakePages(1);
  Form->Show();
  PumpPending();
  TZadEdevAzi* tb = AddToolBar(u"Clipboard", 3);
  tb->SetCaption(u"Clipboard");
  tb->SetShowCaption(true);
  for (Integer w : {900, 60}) {
    SCOPED_TRACE(w);
    SetPageWidth(w);
    if (!tb->IsCompact()) tb->ChangeCompact(true);
    ExpectTheCompactWindowHoldsAll(tb);
  }
}

// Narrowed a step at a time, the page first stacks each toolbar's buttons
// in a column of three, then compacts the toolbars: each drop-down is as
// high as its toolbar was, so the column and the caption below it show
// whole (it was as high as one button and its caption).
TEST_F(PageCompact, ToolBarsShrunkToColumnsBeforeCompactingDropDownWhole) {
  MakePages(1);
  Form->Show();
  PumpPending();
  std::vector<TZadEdevAzi*> bars;
  for (const char16_t* name : {u"Clipboard", u"Font", u"Paragraph", u"Styles", u"Editing", u"Insert"}) {
    bars.push_back(AddToolBar(name, 3));
    bars.back()->SetCaption(name);
  }
  for (Integer w : {606, 286, 186, 136}) SetPageWidth(w);
  int opened = 0;
  for (TZadEdevAzi* tb : bars) {
    SCOPED_TRACE(StringToUtf8(tb->Name()));
    ASSERT_TRUE(tb->IsCompact());
    if (tb->Left() + tb->Width() > Page(0)->Width()) continue;  // scrolled out of reach
    ++opened;
    ExpectTheCompactWindowHoldsAll(tb);
    const toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
    EXPECT_EQ(clone->Height(), tb->Height()) << "the drop-down is as high as the toolbar was";
  }
  EXPECT_GE(opened, 2);
}

// The compact button shows CompactImageIndex of the toolbar's images, also
// when the index changes while compact: a TImageList is taken as it is, an
// image list of another kind is drawn into the button's picture.
TEST_F(PageCompact, ACompactImageIndexSetWhileCompactReachesTheCompactButton) {
  MakePages(1);
  Form->Show();
  const TColor red = 0x0000FF, green = 0x00FF00;
  struct TCase {
    const char* Name;
    bool PlainList;
  } cases[] = {{"image list", true}, {"list of another kind", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TCustomImageList> list;
    if (c.PlainList)
      list = SolidImages<TImageList>({red, green});
    else
      list = SolidImages<TCustomImageList>({red, green});
    TZadEdevAzi* tb = AddToolBar(u"Iota", 2);
    tb->SetImages(list.get());
    tb->SetCompactImageIndex(0);
    tb->ChangeCompact(true);
    TAdvGlowButton* b = tb->CompactButton();
    ASSERT_NE(b, nullptr);
    PumpPending();
    EXPECT_GE(PixelsOf(b, red), 100);
    EXPECT_EQ(PixelsOf(b, green), 0);
    tb->SetCompactImageIndex(1);
    PumpPending();
    EXPECT_EQ(PixelsOf(b, red), 0);
    EXPECT_GE(PixelsOf(b, green), 100);
    if (c.PlainList) {
      EXPECT_EQ(b->Images(), list.get());
      EXPECT_EQ(b->ImageIndex(), 1);
      EXPECT_TRUE(b->Picture()->Empty());
    } else {
      EXPECT_EQ(b->ImageIndex(), -1);
      EXPECT_FALSE(b->Picture()->Empty());
    }
    // A negative index only reaches the button's ImageIndex: a picture made
    // from a list of another kind stays. The index is moved off -1 first so
    // that its reset shows in both cases.
    if (!c.PlainList) b->SetImageIndex(1);
    tb->SetCompactImageIndex(-1);
    PumpPending();
    EXPECT_EQ(b->ImageIndex(), -1);
    if (c.PlainList) {
      EXPECT_EQ(PixelsOf(b, green), 0);
    } else {
      EXPECT_FALSE(b->Picture()->Empty());
      EXPECT_GE(PixelsOf(b, green), 100);
    }
    tb->ChangeCompact(false);
    tb->SetImages(nullptr);
    delete tb;
    PumpPending();
  }
}

// The compact window, opened by the compact button: it hides (through its
// one-shot timer) when it loses the activation, unless its close query
// refuses (a handler set while compact counts) or a glow button of the
// clone, at any depth, has its menu dropped down; hiding puts the compact
// button up.
TEST_F(PageCompact, TheCompactWindowHidesWhenItLosesTheActivation) {
  TVirtualClock clock;
  MakePages(1);
  Form->Show();
  TZadEdevAzi* tb = AddToolBar(u"Kappa", 2);
  // A glow button with a drop-down menu inside a container on the toolbar.
  auto* container = new toolbar::TZadEdevAziContainer(Form.get());
  container->SetBounds(1000, 2, 60, 60);
  tb->AddToolBarControl(container);
  auto* inner = new TAdvGlowButton(Form.get());
  inner->SetParent(container);
  inner->SetBounds(4, 4, 40, 40);
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(Form.get());
  item->SetCaption(u"Item");
  menu->Items()->Add(item);
  inner->SetDropDownButton(true);
  inner->SetDropDownMenu(menu);
  tb->ChangeCompact(true);
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_NE(w, nullptr);
  auto open = [&] {
    TAdvGlowButton* b = tb->CompactButton();
    testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 3});
    PumpPending();
    ASSERT_TRUE(w->Visible());
  };
  auto loseActivation = [&] {
    testinput::ApplicationDeactivate();
    PumpPending();
    clock.Advance(10);
    PumpPending();
  };

  open();
  EXPECT_TRUE(tb->CompactButton()->Down());
  loseActivation();
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(tb->CompactButton()->Down());

  // A close query set while compact keeps the window up.
  bool allow = false;
  int asked = 0;
  tb->OnCompactCloseQuery = [&](TObject*, bool& CanClose) {
    ++asked;
    CanClose = allow;
  };
  open();
  loseActivation();
  EXPECT_GE(asked, 1);
  EXPECT_TRUE(w->Visible());
  allow = true;

  // The container's button with its menu dropped by a press on its
  // drop-down part (the press activates the window again) keeps it up too;
  // the close query is still asked first, and its refusal is final.
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "the query allows" : "the query refuses");
    allow = allowed;
    bool keptUp = false, dropped = false;
    int askedWhileDropped = 0;
    testinput::Queue([&] {
      dropped = inner->DroppedDown();
      const int before = asked;
      loseActivation();
      askedWhileDropped = asked - before;
      keptUp = w->Visible();
      CloseMenus();
    });
    testinput::MouseMove(inner, TPoint{inner->Width() - 4, inner->Height() / 2});
    testinput::MouseDown();
    testinput::MouseUp();
    PumpPending();
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(keptUp);
    EXPECT_EQ(askedWhileDropped, 1) << "the close query comes before the drop-down's exception";
  }
  allow = true;
  // With the menu closed, the window active again goes when it loses the activation.
  testinput::Click(w, TPoint{1, 1});
  PumpPending();
  loseActivation();
  EXPECT_FALSE(w->Visible());
  tb->OnCompactCloseQuery = nullptr;
}

// Escape closes the compact window as it closes any drop-down, whether the
// window itself or a button of the clone has the focus; Up does the same.
// The pager's tabs take the focus, and the compact button comes up.
TEST_F(PageCompact, EscapeClosesTheCompactWindowAsAnyDropDown) {
  TVirtualClock clock;
  MakePages(1);
  Form->Show();
  PumpPending();
  TZadEdevAzi* tb = AddToolBar(u"Kappa", 2);
  tb->ChangeCompact(true);
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_NE(w, nullptr);
  struct TCase {
    const char* Name;
    bool OnAButton;  // the focus moved onto a button of the clone first
    Word Key;
  };
  const TCase cases[] = {{"Escape, the window focused", false, VK_ESCAPE},
                         {"Escape, a button focused", true, VK_ESCAPE},
                         {"Up, a button focused", true, VK_UP}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAdvGlowButton* b = tb->CompactButton();
    testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 3});
    PumpPending();
    ASSERT_TRUE(w->Visible());
    ASSERT_EQ(GetActiveWindow(), w->Handle());
    if (c.OnAButton) {
      testinput::KeyPress(VK_RIGHT);
      PumpPending();
      ASSERT_TRUE(toolbar::ContainsFocus(tb->SelfClone())) << "no button of the clone took the focus";
    }
    testinput::KeyPress(c.Key);
    PumpPending();
    clock.Advance(10);
    PumpPending();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(tb->CompactButton()->Down());
    EXPECT_TRUE(Pager->Focused());
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
  }
}

// Only the window's bottom-right corner sizes it; elsewhere it answers
// nowhere. Its corners are cut round.
TEST_F(PageCompact, TheCompactWindowsHitTestAndRoundCorners) {
  MakePages(1);
  Form->Show();
  TZadEdevAzi* tb = AddToolBar(u"Lambda", 2);
  tb->ChangeCompact(true);
  tb->CompactButton()->Click();
  PumpPending();
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_TRUE(w->Visible());
  const Integer W = w->Width(), H = w->Height();
  struct TCase {
    TPoint At;
    LRESULT Hit;
  } cases[] = {{{W - 1, H - 1}, HTBOTTOMRIGHT}, {{W - 9, H - 9}, HTBOTTOMRIGHT}, {{W - 10, H - 1}, HTNOWHERE},
               {{W - 1, H - 10}, HTNOWHERE},     {{W / 2, H / 2}, HTNOWHERE},       {{0, 0}, HTNOWHERE}};
  for (const TCase& c : cases) {
    const TPoint s = w->ClientToScreen(c.At);
    EXPECT_EQ(w->Perform(WM_NCHITTEST, 0, PointToLParam(s)), c.Hit) << c.At.X << "," << c.At.Y;
  }
  // Inside the round region the window's colour shows; its corner pixel is cut away.
  TRect box;
  ASSERT_NE(GetWindowRgnBox(w->Handle(), &box), ERROR);
  std::unique_ptr<TBitmap> shot = testinput::Grab(w);
  const TColor inside = shot->Canvas()->Pixels(W / 2, 0);
  EXPECT_EQ(inside, ColorToRGB(w->Color()));
  EXPECT_NE(shot->Canvas()->Pixels(0, 0), inside);
}

// At 144 pixels per inch, with a glow button two containers deep: the
// window takes the family's resolution, frames the clone by one pixel, cuts
// its corners round over its whole size, and stays up while that button's
// menu is down; expanding gives the containers back with their button.
TEST_F(PageCompact, AtHighResolutionTheWindowKeepsItsShapeAndADeepDropDownKeepsItUp) {
  TVirtualClock clock;
  const bool oldSet = toolbar::ToolBarScaleSet;
  const TScopedMonitors monitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, 144, true}});
  toolbar::ToolBarScaleSet = false;
  MakePages(1);
  Form->Show();
  PumpPending();
  Pager->SetBounds(0, 0, 900, Pager->Height());
  ASSERT_EQ(toolbar::ToolBarPPI, 144);
  TZadEdevAzi* tb = AddToolBar(u"Mu", 2);
  auto* outer = new toolbar::TZadEdevAziContainer(Form.get());
  outer->SetBounds(1000, 2, 90, 70);
  tb->AddToolBarControl(outer);
  auto* inner = new toolbar::TZadEdevAziContainer(Form.get());
  inner->SetParent(outer);
  inner->SetBounds(4, 4, 70, 56);
  auto* deep = new TAdvGlowButton(Form.get());
  deep->SetParent(inner);
  deep->SetBounds(4, 4, 50, 40);
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(Form.get());
  item->SetCaption(u"Item");
  menu->Items()->Add(item);
  deep->SetDropDownButton(true);
  deep->SetDropDownMenu(menu);
  tb->ChangeCompact(true);
  toolbar::TCompactWindow* w = tb->CompactWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(outer->Parent(), tb->SelfClone());
  TAdvGlowButton* cb = tb->CompactButton();
  testinput::Click(cb, TPoint{cb->Width() / 2, cb->Height() / 3});
  PumpPending();
  ASSERT_TRUE(w->Visible());
  EXPECT_EQ(w->PixelsPerInch(), 144);
  toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
  EXPECT_EQ(w->ClientWidth(), clone->Width() + 2);
  EXPECT_EQ(w->ClientHeight(), clone->Height() + 2);
  EXPECT_EQ(clone->Left(), 1);
  EXPECT_EQ(clone->Top(), 1);
  TRect box;
  ASSERT_NE(GetWindowRgnBox(w->Handle(), &box), ERROR);
  EXPECT_EQ(box, (TRect{0, 0, w->ClientWidth(), w->ClientHeight()}));
  std::unique_ptr<TBitmap> shot = testinput::Grab(w);
  const TColor frame = ColorToRGB(w->Color());
  EXPECT_EQ(shot->Canvas()->Pixels(w->ClientWidth() / 2, 0), frame);
  EXPECT_EQ(shot->Canvas()->Pixels(w->ClientWidth() / 2, w->ClientHeight() - 1), frame);
  for (const TPoint corner : {TPoint{0, 0}, TPoint{w->ClientWidth() - 1, 0}, TPoint{0, w->ClientHeight() - 1},
                              TPoint{w->ClientWidth() - 1, w->ClientHeight() - 1}})
    EXPECT_NE(shot->Canvas()->Pixels(corner.X, corner.Y), frame) << corner.X << "," << corner.Y;

  bool dropped = false, keptUp = false;
  testinput::Queue([&] {
    dropped = deep->DroppedDown();
    testinput::ApplicationDeactivate();
    PumpPending();
    clock.Advance(10);
    PumpPending();
    keptUp = w->Visible();
    CloseMenus();
  });
  testinput::MouseMove(deep, TPoint{deep->Width() - 4, deep->Height() / 2});
  testinput::MouseDown();
  testinput::MouseUp();
  PumpPending();
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(keptUp);
  tb->ChangeCompact(false);
  EXPECT_EQ(outer->Parent(), tb);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(deep->Parent(), inner);
  toolbar::ToolBarScaleSet = oldSet;
  toolbar::ToolBarPPI = toolbar::ScreenPPI = 96;
  toolbar::ToolBarDPIScale = 1.0f;
}

TEST_F(PageCompact, AToolBarFreedWhileCompactTakesItsWindowAndControls) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(u"Eta", 2);
  tb->ChangeCompact(true);
  tb->CompactButton()->Click();
  delete tb;
  PumpPending();
  EXPECT_EQ(Page(0)->ZadEdevAziCount(), 0);
}

TEST_F(PageCompact, HeldCompactStaysWhenThePageWidensAndReturnsWhenReleased) {
  MakePages(1);
  TZadEdevAzi* a = AddToolBar(u"Alpha", 3);
  TZadEdevAzi* b = AddToolBar(u"Beta", 2);
  b->SetCompact(true);
  EXPECT_TRUE(b->IsCompact());
  EXPECT_FALSE(b->AllowAutoCompact());
  SetPageWidth(700);
  SetPageWidth(800);
  EXPECT_TRUE(b->IsCompact());
  b->SetCompact(false);
  EXPECT_FALSE(b->IsCompact());
  EXPECT_EQ(b->Left(), a->Left() + a->Width() + 3);
  EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
}

// A toolbar that does not size itself keeps the width its application gave
// it: compacted on a narrow page and expanded on a wide one, it stands as
// wide as before, not as narrow as the empty copy that held its controls.
TEST_F(PageCompact, AToolBarOfItsOwnWidthExpandsToThatWidth) {
  MakePages(1);
  Form->Show();
  PumpPending();
  SetPageWidth(900);
  for (const Integer width : {120, 180, 260}) {
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    auto* b = new TAdvGlowButton(Form.get());
    b->SetCaption(u"Go");
    b->SetBounds(2, 2, 40, 40);
    tb->AddToolBarControl(b);
    tb->SetBounds(tb->Left(), tb->Top(), width, tb->Height());
    tb->Loaded();
    Page(0)->ArrangeToolBars();
    ASSERT_FALSE(tb->AutoSize());
    ASSERT_EQ(tb->Width(), width);
    SetPageWidth(40);
    ASSERT_TRUE(tb->IsCompact()) << width;
    SetPageWidth(900);
    ASSERT_FALSE(tb->IsCompact()) << width;
    EXPECT_EQ(tb->Width(), width);
    EXPECT_EQ(b->Parent(), tb);
    EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
    delete tb;
    PumpPending();
  }
}

// A toolbar added to a narrow page is compacted as it comes, before its
// application turns its own sizing on: it stands as the same toolbar added
// to a wide page and narrowed to that width, not compact as the empty
// toolbar of its own width it was when the page compacted it.
TEST_F(PageCompact, AToolBarSizingItselfOnceCompactFitsByItsMeasure) {
  MakePages(1);
  Form->Show();
  PumpPending();
  const auto look = [](TZadEdevAzi* tb) {
    std::ostringstream s;
    s << tb->Width() << (tb->IsCompact() ? " compact" : "");
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i))) s << " " << int(g->ButtonSizeState());
    return s.str();
  };
  for (const Integer width : {90, 110}) {
    SCOPED_TRACE(width);
    SetPageWidth(900);
    TZadEdevAzi* wide = AddToolBar(u"Alpha", 3);
    SetPageWidth(width);
    const std::string expected = look(wide);
    delete wide;
    PumpPending();
    TZadEdevAzi* tb = AddToolBar(u"Alpha", 3);
    EXPECT_EQ(look(tb), expected);
    SetPageWidth(900);
    EXPECT_FALSE(tb->IsCompact());
    EXPECT_TRUE(tb->AutoSize());
    EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
    delete tb;
    PumpPending();
  }
}

TEST_F(PageCompact, NarrowingShrinksThenCompactsFromTheRightThenScrolls) {
  MakePages(1);
  TZadEdevAzi* a = AddToolBar(u"Alpha", 3);
  TZadEdevAzi* b = AddToolBar(u"Beta", 2);
  SetPageWidth(300);
  EXPECT_FALSE(a->IsCompact());
  EXPECT_FALSE(b->IsCompact());
  EXPECT_LE(b->Left() + b->Width() + 2, 300) << "buttons shrank to fit";
  SetPageWidth(150);
  EXPECT_FALSE(b->IsCompact()) << "labels before compacting";
  EXPECT_EQ(Page(0)->LeftScrollButton(), nullptr);
  EXPECT_EQ(Page(0)->RightScrollButton(), nullptr);
  SetPageWidth(60);
  EXPECT_TRUE(a->IsCompact());
  EXPECT_TRUE(b->IsCompact());
  ASSERT_NE(Page(0)->RightScrollButton(), nullptr) << "all compact and still too wide: the page scrolls";
  EXPECT_TRUE(Page(0)->RightScrollButton()->Visible());
  EXPECT_EQ(Page(0)->RightScrollButton()->Width(), 12);
  Page(0)->RightScrollButton()->Click();
  EXPECT_EQ(Page(0)->ToolBarScroll().FirstIndex, 1);
  EXPECT_LT(a->Left(), 0);
  ASSERT_NE(Page(0)->LeftScrollButton(), nullptr);
  EXPECT_TRUE(Page(0)->LeftScrollButton()->Visible());
  Page(0)->LeftScrollButton()->Click();
  EXPECT_EQ(a->Left(), 3) << "scrolling back brings the first toolbar to x = 3";
  SetPageWidth(600);
  EXPECT_FALSE(a->IsCompact());
  EXPECT_FALSE(b->IsCompact());
  EXPECT_FALSE(Page(0)->RightScrollButton()->Visible());
  EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
}

// Narrowing shrinks buttons down to their glyphs only where they have one:
// a button with nothing but its caption keeps it (as a label), which a
// glyph-sized button would leave blank; buttons with images still go down
// to their glyphs.
TEST_F(PageCompact, ButtonsWithOnlyACaptionKeepItWhenTheirGroupShrinks) {
  MakePages(1);
  // The images' group first: groups compact from the right.
  TZadEdevAzi* icons = AddToolBar(u"Icons", 3);
  TZadEdevAzi* words = AddToolBar(u"Words", 3);
  Form->Show();
  PumpPending();
  std::unique_ptr<TImageList> images = SolidImages<TImageList>({TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)});
  for (Integer i = 0; i < icons->ToolBarControlCount(); ++i)
    if (auto* g = dynamic_cast<TAdvGlowButton*>(icons->GetToolBarControls(i))) {
      g->SetImages(images.get());
      g->SetImageIndex(i);
    }
  bool iconsReachedGlyphs = false;
  for (Integer w = 600; w >= 60; w -= 10) {
    SetPageWidth(w);
    for (TZadEdevAzi* tb : {words, icons}) {
      if (tb->IsCompact()) continue;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i));
        if (g == nullptr) continue;
        if (tb == icons && g->ButtonSizeState() == bsGlyph) iconsReachedGlyphs = true;
        if (tb == words) {
          EXPECT_NE(g->ButtonSizeState(), bsGlyph) << "page " << w << ": button " << i << " stands blank";
        }
      }
    }
  }
  EXPECT_TRUE(iconsReachedGlyphs);
  EXPECT_TRUE(words->IsCompact()) << "the words' group shrank no further and went compact";
  for (TZadEdevAzi* tb : {words, icons})
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i))) g->SetImages(nullptr);
}

// A toolbar hidden on a crowded page gives its room back: the others grow
// back (out of compact form, or to their large buttons); shown again, it
// takes the room again and the others shrink. Removing or freeing a
// toolbar gives the room back the same way.
TEST_F(PageCompact, HidingOrRemovingAToolBarGivesTheOthersTheirRoomBack) {
  enum TAction { Hide, Remove, Free };
  struct TCase {
    const char* Name;
    // The page width in hundredths of what Alpha and Beta take at full
    // size, plus pixels.
    Integer Percent, Extra;
    TAction Action;
    // Alpha and Beta were compact before and are back at full size after.
    bool Compact, Full;
  };
  const TCase cases[] = {
      {"buttons shrunk, hidden", 100, 4, Hide, false, true},
      {"buttons shrunk, removed", 100, 4, Remove, false, true},
      {"toolbars compact, hidden", 47, 0, Hide, true, false},
      {"toolbars compact, freed", 47, 0, Free, true, false},
  };
  MakePages(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZadEdevAzi* a = AddToolBar(u"Alpha", 3);
    TZadEdevAzi* b = AddToolBar(u"Beta", 2);
    TZadEdevAzi* g = AddToolBar(u"Gamma", 4);
    SetPageWidth(900);
    ASSERT_EQ(ShrinkScore({a, b, g}), 0);
    const Integer pairRight = b->Left() + b->Width() + 2;
    const Integer w = pairRight * c.Percent / 100 + c.Extra;
    SetPageWidth(w);
    const Integer crowded = ShrinkScore({a, b});
    ASSERT_GT(crowded, 0) << "the page is crowded";
    ASSERT_EQ(a->IsCompact() && b->IsCompact(), c.Compact);

    switch (c.Action) {
      case Hide: g->SetVisible(false); break;
      case Remove: Page(0)->RemoveZadEdevAzi(g); break;
      case Free:
        delete g;
        g = nullptr;
        break;
    }
    EXPECT_FALSE(a->IsCompact()) << "the others come out of compact form";
    EXPECT_FALSE(b->IsCompact());
    EXPECT_LT(ShrinkScore({a, b}), crowded) << "the others grow";
    if (c.Full) {
      EXPECT_EQ(ShrinkScore({a, b}), 0) << "the others have their full size back";
    }
    EXPECT_EQ(a->Left(), 3);
    EXPECT_EQ(b->Left(), a->Left() + a->Width() + 3);
    EXPECT_LE(b->Left() + b->Width() + 2, w);
    EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");

    if (g != nullptr) {
      const Integer alone = ShrinkScore({a, b});
      if (c.Action == Remove)
        Page(0)->AddZadEdevAzi(g);
      else
        g->SetVisible(true);
      EXPECT_GT(ShrinkScore({a, b}), alone) << "shown again, it takes its room back: the others shrink";
      const bool allCompact = a->IsCompact() && b->IsCompact() && g->IsCompact();
      if (!allCompact) {
        EXPECT_LE(g->Left() + g->Width() + 2, w) << "they fit the page again";
      }
      EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
      delete g;
    }
    delete b;
    delete a;
    PumpPending();
  }
}

// Every page width over a range, narrowing and widening: the rules' checker
// stays quiet, the toolbars keep their order without overlapping, and the
// sizes only go one way with the width.
TEST_F(PageCompact, SweepOverPageWidthsWithRealToolBars) {
  MakePages(1);
  std::vector<TZadEdevAzi*> bars{AddToolBar(u"Alpha", 3), AddToolBar(u"Beta", 2), AddToolBar(u"Gamma", 4)};
  SetPageWidth(700);
  Integer previous = ShrinkScore(bars);
  auto checkRow = [&](Integer w) {
    ASSERT_EQ(Page(0)->ToolBarLayoutViolation(), "") << w;
    for (size_t i = 1; i < bars.size(); ++i)
      ASSERT_GE(bars[i]->Left(), bars[i - 1]->Left() + bars[i - 1]->Width() + 3) << w;
    bool allCompact = true;
    for (TZadEdevAzi* tb : bars) allCompact = allCompact && tb->IsCompact();
    if (!allCompact) {
      ASSERT_LE(bars.back()->Left() + bars.back()->Width() + 2, w) << w;
    }
  };
  for (Integer w = 700; w >= 40; w -= 3) {
    SetPageWidth(w);
    checkRow(w);
    const Integer now = ShrinkScore(bars);
    ASSERT_GE(now, previous) << "narrowing to " << w << " gave a size back";
    previous = now;
  }
  for (Integer w = 40; w <= 700; w += 3) {
    SetPageWidth(w);
    checkRow(w);
    const Integer now = ShrinkScore(bars);
    ASSERT_LE(now, previous) << "widening to " << w << " took a size";
    previous = now;
  }
  for (TZadEdevAzi* tb : bars) EXPECT_FALSE(tb->IsCompact());
}

// A ribbon built as a program builds it, on a form of its own: one page of
// toolbars of large glow buttons, each toolbar named and sized by its entry.
struct TGroupSpec {
  const char16_t* Name;
  int Buttons;
};
const std::vector<TGroupSpec>& ResizeGroups() {
  static const std::vector<TGroupSpec> groups = {{u"Clipboard", 3}, {u"Font", 4},   {u"Paragraph", 3},
                                                 {u"Styles", 2},    {u"Editing", 3}, {u"Insert", 3}};
  return groups;
}

// How a toolbar comes onto the page: read from a form file (parented while
// it loads, then loaded), or by a program at run time, which no Loaded
// reaches: made by the page, parented to it or inserted into its list.
enum class TBarWay { Streamed, Made, Parented, Inserted };

class TRibbonOnForm {
 public:
  // FormWidth: the form's width while the ribbon is made (its page is
  // narrower by the pager's margins).
  explicit TRibbonOnForm(Integer FormWidth, TBarWay Way = TBarWay::Streamed) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, FormWidth, 200);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    Pager->AddAdvPage(u"Home");
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    TAdvPage* page = Pager->AdvPages(0);
    for (const TGroupSpec& g : ResizeGroups()) {
      TZadEdevAzi* tb = nullptr;
      if (Way == TBarWay::Made) {
        tb = page->CreateZadEdevAzi();
      } else {
        tb = new TZadEdevAzi(Form.get());
        if (Way == TBarWay::Streamed) tb->Loading();
        if (Way == TBarWay::Inserted) {
          // Inserting dresses the toolbar in nothing: the program does as
          // adding would.
          tb->SetShowRightHandle(false);
          tb->SetShowCaption(true);
          tb->SetCaptionPosition(toolbar::cpBottom);
          tb->SetCaptionAlignment(taCenter);
          page->InsertZadEdevAzi(page->ZadEdevAziCount(), tb);
        } else
          tb->SetParent(page);
      }
      tb->SetCaption(g.Name);
      tb->SetCompactCaption(g.Name);
      for (int i = 0; i < g.Buttons; ++i) {
        auto* b = new TAdvGlowButton(Form.get());
        b->SetCaption(String(g.Name).substr(0, 4) + IntToStr(i + 1));
        b->SetAutoSize(true);
        b->SetBounds(1000 + i * 100, 2, 60, 60);
        tb->AddToolBarControl(b);
      }
      tb->SetAutoSize(true);
      if (Way == TBarWay::Streamed) tb->Loaded();
      Bars.push_back(tb);
    }
    page->ArrangeToolBars();
    PumpPending();
  }
  TAdvPage* Page() const { return Pager->AdvPages(0); }
  void SetFormWidth(Integer W) {
    Form->SetBounds(0, 0, W, Form->Height());
    PumpPending();
  }
  // What a user sees of the toolbars: where each stands, whether it is
  // compact, and every button's size state and place (in the toolbar, or
  // in its compact window's clone).
  std::string Look() const {
    std::ostringstream out;
    for (TZadEdevAzi* tb : Bars) {
      out << "[" << tb->Left() << "," << tb->Top() << " " << tb->Width() << "x" << tb->Height()
          << (tb->IsCompact() ? " compact" : "") << ":";
      const toolbar::TAdvCustomToolBar* holder = tb->IsCompact() ? tb->SelfClone() : tb;
      for (Integer i = 0; holder != nullptr && i < holder->ToolBarControlCount(); ++i) {
        TControl* c = holder->GetToolBarControls(i);
        if (auto* g = dynamic_cast<TAdvGlowButton*>(c))
          out << " " << int(g->ButtonSizeState()) << "@" << c->Left() << "," << c->Top() << "/" << c->Width() << "x"
              << c->Height();
      }
      out << "] ";
    }
    return out.str();
  }

  // What shows on the page: where each toolbar stands, whether it is
  // compact (then how many buttons its compact window holds), and the size
  // state of the buttons of the others.
  std::string Shape() const {
    std::ostringstream out;
    for (TZadEdevAzi* tb : Bars) {
      out << "[" << tb->Left() << "," << tb->Top() << " " << tb->Width() << "x" << tb->Height();
      if (tb->IsCompact()) {
        out << " compact of " << (tb->SelfClone() != nullptr ? tb->SelfClone()->ToolBarControlCount() : -1);
      } else {
        for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
          if (auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i))) out << " " << int(g->ButtonSizeState());
      }
      out << "] ";
    }
    return out.str();
  }

  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  std::vector<TZadEdevAzi*> Bars;
};

// Shrinking and growing are inverse: after any sequence of form widths
// (jumps, and the few pixels of a dragged edge), the toolbars at a width
// are those of a form made at that width. Seeded sequences over a pool of
// widths from all compact to all large; a form is made once per width.
TEST_F(PageCompact, AnyWayToAWidthEndsAsAFormMadeAtThatWidth) {
  const std::vector<Integer> pool = {120, 150, 200, 203, 260, 330, 334, 420, 500, 503, 640, 780, 900, 1240};
  std::map<Integer, std::string> made;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 rng(seed);
    TRibbonOnForm ribbon(1240);
    for (int k = 0; k < 25; ++k) {
      const Integer w = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
      ribbon.SetFormWidth(w);
      if (made.count(w) == 0) made[w] = TRibbonOnForm(w).Look();
      ASSERT_EQ(ribbon.Look(), made[w]) << "seed " << seed << ", step " << k << ", form width " << w;
      ASSERT_EQ(ribbon.Page()->ToolBarLayoutViolation(), "");
    }
  }
}

// A program that adds toolbars at run time calls no Loaded: its toolbars
// shrink and compact as streamed ones do, made on a form of the final width
// and on a wide form narrowed to it, whether the page made them, they were
// parented to it or inserted into its list.
TEST_F(PageCompact, ToolBarsAddedAtRunTimeShrinkAndCompactAsLoadedOnes) {
  const std::vector<Integer> widths = {900, 503, 330, 203, 150};
  for (const TBarWay way : {TBarWay::Made, TBarWay::Parented, TBarWay::Inserted}) {
    const int kind = int(way);
    TRibbonOnForm narrowed(1240, way);
    for (TZadEdevAzi* tb : narrowed.Bars) ASSERT_TRUE(tb->PropertiesLoaded()) << "way " << kind;
    for (Integer w : widths) {
      const std::string streamed = TRibbonOnForm(w).Shape();
      EXPECT_EQ(TRibbonOnForm(w, way).Shape(), streamed) << "way " << kind << ", made at " << w;
      narrowed.SetFormWidth(w);
      EXPECT_EQ(narrowed.Shape(), streamed) << "way " << kind << ", narrowed to " << w;
    }
    for (TZadEdevAzi* tb : narrowed.Bars) EXPECT_TRUE(tb->IsCompact()) << "way " << kind << " at the narrowest";
  }
}

// The way back from the narrowest form: every toolbar expanded and every
// button large again once the form is as wide as at the start.
TEST_F(PageCompact, NarrowedToTheLeastAndWidenedAgainEveryButtonIsLargeAgain) {
  TRibbonOnForm ribbon(1280);
  const std::string wide = ribbon.Look();
  for (Integer w = 1280; w >= 120; w -= 40) ribbon.SetFormWidth(w);
  for (TZadEdevAzi* tb : ribbon.Bars) ASSERT_TRUE(tb->IsCompact());
  for (Integer w = 120; w <= 1280; w += 40) ribbon.SetFormWidth(w);
  EXPECT_EQ(ribbon.Look(), wide);
  for (TZadEdevAzi* tb : ribbon.Bars)
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i))) {
        EXPECT_EQ(g->ButtonSizeState(), bsLarge);
      }
}

// --- the page's own scroll buttons ---

// Four compact toolbars on a page that shows about one at a time: the page
// scrolls them with its page scroll buttons.
class PageScroll : public PageCompact {
 protected:
  void SetUp() override {
    PageCompact::SetUp();
    MakePages(1);
    for (const char16_t* n : {u"Alpha", u"Beta", u"Gamma", u"Delta"}) Bars.push_back(AddToolBar(n, 2));
    Form->Show();
    PumpPending();
    SetPageWidth(70);
    for (TZadEdevAzi* tb : Bars) ASSERT_TRUE(tb->IsCompact());
    ASSERT_GE(Page(0)->ToolBarScroll().Max, 2) << "room for a held button to repeat";
  }
  TAdvPageScrollButton* Right() { return Page(0)->RightScrollButton(); }
  TAdvPageScrollButton* Left() { return Page(0)->LeftScrollButton(); }
  static TPoint Middle(TControl* B) { return TPoint{B->Width() / 2, B->Height() / 2}; }
  Integer Position() { return Page(0)->ToolBarScroll().Position; }
  std::vector<TZadEdevAzi*> Bars;
};

TEST_F(PageScroll, TheScrollButtonsArePageScrollButtonsAtTheEndsOfThePage) {
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  styler.CompactGlowButtonAppearance()->SetColorHot(0x123456);
  Pager->SetToolBarStyler(&styler);
  SetPageWidth(71);  // a width change starts the page unscrolled and styles the buttons again
  ASSERT_NE(Right(), nullptr);
  EXPECT_EQ(Left(), nullptr) << "made on first need";
  Page(0)->ScrollToolBars(1);
  ASSERT_NE(Left(), nullptr);
  struct Case {
    const char* Name;
    TAdvPageScrollButton* Button;
    TAlign Align;
    TButtonPosition Position;
    TScrollArrow Arrow;
  };
  const std::vector<Case> cases = {
      {"left", Left(), alLeft, bpLeft, saLeft},
      {"right", Right(), alRight, bpRight, saRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Button->Owner(), Page(0));
    EXPECT_EQ(c.Button->Parent(), Page(0));
    EXPECT_TRUE(c.Button->Visible());
    EXPECT_EQ(c.Button->Align(), c.Align);
    EXPECT_EQ(c.Button->ButtonPosition(), c.Position);
    EXPECT_EQ(c.Button->ScrollArrow(), c.Arrow);
    EXPECT_EQ(c.Button->Width(), 12);
    EXPECT_EQ(c.Button->Height(), Page(0)->ClientHeight());
    EXPECT_TRUE(c.Button->RepeatClick());
    EXPECT_EQ(c.Button->Appearance()->ColorHot(), TColor(0x123456)) << "the styler's compact button look";
  }
  EXPECT_EQ(Left()->Left(), 0);
  EXPECT_EQ(Right()->Left() + Right()->Width(), Page(0)->ClientWidth());
  Pager->SetToolBarStyler(nullptr);
}

TEST_F(PageScroll, ClicksScrollOnlyForTheLeftButtonReleasedOverIt) {
  struct Case {
    const char* Name;
    TMouseButton Button;
    Integer ReleaseDx;  // from the middle of the button
    Integer Moved;
  };
  const std::vector<Case> cases = {
      {"left, released over it", mbLeft, 0, 1},
      {"left, released beside it", mbLeft, 40, 0},
      {"right button", mbRight, 0, 0},
      {"middle button", mbMiddle, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Page(0)->ResetToolBarScroller();
    ASSERT_EQ(Position(), 0);
    const Integer firstLeft = Bars[0]->Left();
    TAdvPageScrollButton* b = Right();
    testinput::MouseMove(b, Middle(b));
    testinput::MouseDown(c.Button);
    testinput::MouseMove(b, TPoint{Middle(b).X - c.ReleaseDx, Middle(b).Y}, c.Button == mbLeft ? TShiftState{ssLeft} : TShiftState{});
    testinput::MouseUp(c.Button);
    PumpPending();
    EXPECT_EQ(Position(), c.Moved);
    EXPECT_FALSE(b->MousePressed());
    if (c.Moved > 0) {
      EXPECT_LT(Bars[0]->Left(), firstLeft) << "the toolbars moved left";
      EXPECT_TRUE(Left() != nullptr && Left()->Visible());
    } else {
      EXPECT_EQ(Bars[0]->Left(), firstLeft);
    }
    EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
  }
}

TEST_F(PageScroll, HoldingAButtonRepeatsOnTheClockAndTheReleaseAddsNone) {
  TVirtualClock clock;
  const Integer max = Page(0)->ToolBarScroll().Max;
  TAdvPageScrollButton* b = Right();
  testinput::MouseMove(b, Middle(b));
  testinput::MouseDown();
  clock.Advance(399);
  EXPECT_EQ(Position(), 0) << "nothing before the first repeat";
  clock.Advance(1);
  EXPECT_EQ(Position(), 1);
  clock.Advance(100 * Cardinal(max));
  EXPECT_EQ(Position(), max) << "repeats every 100 ms up to the last screen";
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(Position(), max);
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  EXPECT_FALSE(b->Visible()) << "nothing more to the right";
  EXPECT_EQ(Page(0)->ToolBarScroll().FirstIndex, Integer(Bars.size()) - 1);

  // Back with the left button held: the first toolbar returns to x = 3.
  TAdvPageScrollButton* l = Left();
  ASSERT_TRUE(l != nullptr && l->Visible());
  testinput::MouseMove(l, Middle(l));
  testinput::MouseDown();
  clock.Advance(400 + 100 * Cardinal(max));
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Bars[0]->Left(), 3);
  EXPECT_FALSE(l->Visible());
  EXPECT_TRUE(Right()->Visible());
  clock.Advance(1000);
  EXPECT_EQ(Position(), 0) << "nothing after the release";
  EXPECT_EQ(Page(0)->ToolBarLayoutViolation(), "");
}

}  // namespace
}  // namespace ribbon
