// The pager's pages: adding, removing, moving and activating them with
// their events, the keyboard hook, scaling, and the styler and tone looks.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PagerFixture.h"
#include "platform/rtl/Leaving.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/win/Keyboard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Monitors.h"
#include "menus/AdvMenuOfficeStyler.h"
#include "menus/AdvMenus.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

using PagerModel = PagerFixture;

struct TEventLog {
  std::vector<std::string> Lines;
  bool Allow = true;
  void Attach(TZadEdevAziPager* P) {
    P->OnChanging = [this](TObject*, Integer From, Integer To, bool& AllowChange) {
      Lines.push_back("changing " + std::to_string(From) + ">" + std::to_string(To));
      AllowChange = Allow;
    };
    P->OnChange = [this, P](TObject*) { Lines.push_back("change " + std::to_string(P->ActivePageIndex())); };
    P->OnTabChanged = [this, P](TObject*) { Lines.push_back("tabchanged " + std::to_string(P->ActivePageIndex())); };
  }
};

TEST_F(PagerModel, ActivationRaisesChangingChangeAndTabChangedInOrder) {
  MakePages(3);
  TEventLog log;
  log.Attach(Pager);
  Pager->SetActivePageIndex(2);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"changing 0>2", "change 2", "tabchanged 2"}));
  EXPECT_TRUE(Page(2)->Visible());
  EXPECT_FALSE(Page(0)->Visible());
}

TEST_F(PagerModel, TabChangedIsNotRaisedAfterAVetoOrABadIndex) {
  MakePages(3);
  TEventLog log;
  log.Attach(Pager);
  log.Allow = false;
  Pager->SetActivePageIndex(1);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"changing 0>1"}));
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
  log.Lines.clear();
  log.Allow = true;
  for (Integer bad : {-1, 3, 99, 0}) Pager->SetActivePageIndex(bad);
  EXPECT_TRUE(log.Lines.empty());
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
}

TEST_F(PagerModel, AddingTwiceKeepsOneEntryAndBadIndexesRaise) {
  MakePages(2);
  EXPECT_EQ(Pager->AddAdvPage(Page(1)), 1);
  EXPECT_EQ(Pager->AdvPageCount(), 2);
  EXPECT_THROW(Pager->AdvPages(2), Exception);
  EXPECT_THROW(Pager->AdvPages(-1), Exception);
  EXPECT_EQ(Page(1)->PageIndex(), 1);
  Page(1)->SetPageIndex(2);  // the page count: ignored
  EXPECT_EQ(Page(1)->PageIndex(), 1);
}

TEST_F(PagerModel, RemovingPagesKeepsTheRightPageActive) {
  MakePages(4);
  TAdvPage* p2 = Page(2);
  Pager->SetActivePageIndex(2);
  // Each activation as the events tell it: "changing from:to", "change".
  std::vector<std::string> events;
  Pager->OnChanging = [&](TObject*, Integer From, Integer To, bool&) {
    events.push_back("changing " + std::to_string(From) + ":" + std::to_string(To));
  };
  Pager->OnChange = [&](TObject*) { events.push_back("change"); };
  Pager->OnTabChanged = [&](TObject*) { events.push_back("tab changed"); };
  // A page before the active one: the same page stays active, one index
  // lower, through an activation that raises OnChanging and OnChange.
  TAdvPage* p0 = Page(0);
  Pager->RemoveAdvPage(p0);
  EXPECT_EQ(Pager->ActivePage(), p2);
  EXPECT_EQ(Pager->ActivePageIndex(), 1);
  EXPECT_EQ(p0->ZadEdevAziPager(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 2:1", "change", "tab changed"}));
  EXPECT_TRUE(p2->Visible());
  // A page after the active one changes nothing active: no events.
  events.clear();
  Pager->AddAdvPage(p0);
  Pager->RemoveAdvPage(p0);
  EXPECT_EQ(Pager->ActivePage(), p2);
  EXPECT_TRUE(events.empty());
  // The active page that is the last tab: the next enabled visible tab (wrapping) takes over.
  TAdvPage* last = Page(2);
  Pager->SetActivePage(last);
  Page(0)->SetTabEnabled(false);
  TAdvPage* expected = Page(1);
  events.clear();
  Pager->RemoveAdvPage(last);
  EXPECT_EQ(Pager->ActivePage(), expected);
  // The next page is activated before the active one goes.
  EXPECT_EQ(events, (std::vector<std::string>{"changing 2:1", "change", "tab changed"}));
  // The only page left to remove leaves no active page (not a stale index).
  while (Pager->AdvPageCount() > 0) Pager->RemoveAdvPage(Page(0));
  EXPECT_EQ(Pager->ActivePageIndex(), -1);
  EXPECT_EQ(Pager->ActivePage(), nullptr);
  delete p0;
  delete last;
}

// An application that keeps the active index from OnTabChanged holds the
// index the pager has after a page is taken out: each removal that moves
// the active index is heard with the index it ends at.
// The active page freed: its pager shows the next one while the page is in
// its destructor, and the change's handlers are the application's. One that
// closes the page it leaves can tell that page is going already; freed a
// second time, the page's destructor went on in freed memory.
TEST_F(PagerModel, AnActivePageFreedIsSeenGoingByTheHandlersOfTheChangeItMakes) {
  MakePages(3);
  TAdvPage* going = Page(0);
  TAdvPage* next = Page(1);
  std::vector<std::string> seen;
  bool closed = false;
  Pager->OnChanging = [&](TObject*, Integer, Integer, bool&) {
    TAdvPage* p = Pager->ActivePage();
    const bool leaving = IsLeaving(p) || p->ComponentState().Contains(csDestroying);
    seen.push_back(std::string(p == going ? "the page going" : "another page") + (leaving ? ", leaving" : ""));
    if (!leaving && p == going && !std::exchange(closed, true)) delete p;
  };
  delete going;
  // The next page shown, the pager settles its index: another change.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "the page going, leaving");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "the page going"), 0) << "the page going was not seen going";
  ASSERT_EQ(Pager->AdvPageCount(), 2);
  EXPECT_EQ(Pager->ActivePage(), next);
  EXPECT_TRUE(next->Visible());
}

TEST_F(PagerModel, ARemovalThatMovesTheActiveIndexIsHeardWithItsNewIndex) {
  struct Case {
    const char* Name;
    int Active, Removed;
    bool Heard;
  };
  const Case cases[] = {
      {"a page before the active one", 2, 0, true},
      {"the active page, the next one after it", 1, 1, true},
      {"the active page, the next one wrapping to the first", 2, 2, true},
      {"a page after the active one", 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Pager->AdvPageCount() > 0) delete Page(0);
    MakePages(3);
    Pager->SetActivePageIndex(c.Active);
    std::vector<Integer> heard;
    Pager->OnTabChanged = [&](TObject*) { heard.push_back(Pager->ActivePageIndex()); };
    TAdvPage* removed = Page(c.Removed);
    Pager->RemoveAdvPage(removed);
    Pager->OnTabChanged = nullptr;
    delete removed;
    EXPECT_EQ(!heard.empty(), c.Heard);
    if (!heard.empty()) {
      EXPECT_EQ(heard.back(), Pager->ActivePageIndex());
    }
  }
}

// OnChanging that removes another page moves the indexes: the page the
// user asked for is the one that shows, not the one now at its old index;
// one that removes the asked-for page itself leaves the active page as it is.
TEST_F(PagerModel, PagesRemovedInOnChangingLeaveTheAskedForPageActive) {
  struct Case {
    const char* Name;
    int Removed;  // the page OnChanging takes away, once
    int Expected;  // the page active afterwards
  };
  for (const Case& c : {Case{"a page before both", 0, 3}, Case{"the active page", 1, 3}, Case{"a page between", 2, 3},
                        Case{"the asked-for page", 3, 1}, Case{"a page after both", 4, 3}}) {
    SCOPED_TRACE(c.Name);
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 600, 200);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    MakePages(5);
    Pager->SetActivePageIndex(1);
    std::vector<TAdvPage*> pages;
    for (int i = 0; i < 5; ++i) pages.push_back(Page(i));
    bool done = false;
    Pager->OnChanging = [&](TObject*, Integer, Integer, bool&) {
      if (done) return;
      done = true;
      Pager->RemoveAdvPage(pages[size_t(c.Removed)]);
    };
    Pager->SetActivePageIndex(3);
    EXPECT_EQ(Pager->ActivePage(), pages[size_t(c.Expected)]);
    Integer shown = 0;
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) shown += Page(i)->Visible() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one page shows";
    ASSERT_NE(Pager->ActivePage(), nullptr);
    EXPECT_TRUE(Pager->ActivePage()->Visible());
    delete pages[size_t(c.Removed)];
  }
}

// The active page freed: the next page is activated first, and that
// activation's handlers may remove another page (a contextual tab going with
// the selection). The page freed leaves the list, found by what it is; the
// others stay.
TEST_F(PagerModel, FreeingTheActivePageSurvivesAnotherRemovedByOnChange) {
  MakePages(0);
  for (bool inChanging : {false, true}) {
    SCOPED_TRACE(inChanging ? "OnChanging" : "OnChange");
    for (int i = 0; i < 4; ++i) Pager->AddAdvPage(u"Page" + IntToStr(i + 1));
    TAdvPage* contextual = Page(0);
    TAdvPage* p1 = Page(1);
    TAdvPage* freed = Page(2);
    TAdvPage* p3 = Page(3);
    Pager->SetActivePage(freed);
    auto remove = [&contextual] { delete std::exchange(contextual, nullptr); };
    Pager->OnChanging = [&](TObject*, Integer, Integer, bool&) {
      if (inChanging && contextual != nullptr) remove();
    };
    Pager->OnChange = [&](TObject*) {
      if (!inChanging && contextual != nullptr) remove();
    };
    delete freed;
    ASSERT_EQ(contextual, nullptr) << "the handler did not run";
    ASSERT_EQ(Pager->AdvPageCount(), 2);
    EXPECT_EQ(Page(0), p1);
    EXPECT_EQ(Page(1), p3);
    EXPECT_EQ(Pager->ActivePage(), p3);
    EXPECT_TRUE(p3->Visible());
    Pager->OnChanging = nullptr;
    Pager->OnChange = nullptr;
    Form->Show();
    Pager->Invalidate();
    testinput::PaintPending();
    while (Pager->AdvPageCount() > 0) delete Page(0);
  }
}

// The active page taken out while no other page can take its place (it is
// the only one, or the others have no tab or a disabled one): it leaves the
// screen with its tab, as a page taken out while another is active does,
// and put back and activated it shows again.
TEST_F(PagerModel, AnActivePageTakenOutWithNoOtherToShowLeavesTheScreen) {
  struct Case {
    const char* Name;
    int Pages;
    std::function<void(TAdvPage*)> Others;  // what the other pages are
    bool ThroughThePage;                    // taken out by the page's pager link
  };
  const Case cases[] = {
      {"the only page", 1, [](TAdvPage*) {}, false},
      {"the others disabled", 3, [](TAdvPage* p) { p->SetTabEnabled(false); }, false},
      {"the others without a tab", 3, [](TAdvPage* p) { p->SetTabVisible(false); }, false},
      {"the only page, through its link", 1, [](TAdvPage*) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 600, 200);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    MakePages(c.Pages);
    Form->Show();
    TAdvPage* page = Page(0);
    for (int i = 1; i < c.Pages; ++i) c.Others(Page(i));
    ASSERT_TRUE(page->Visible());
    if (c.ThroughThePage)
      page->SetZadEdevAziPager(nullptr);
    else
      Pager->RemoveAdvPage(page);
    EXPECT_EQ(Pager->ActivePage(), nullptr);
    EXPECT_EQ(Pager->IndexOfPage(page), -1);
    EXPECT_FALSE(page->Visible()) << "a page without a tab still shows its toolbars";
    for (int i = 0; i < Pager->AdvPageCount(); ++i) EXPECT_FALSE(Page(i)->Visible()) << "page " << i;
    // Put back and chosen, it shows again.
    Pager->AddAdvPage(page);
    Pager->SetActivePage(page);
    EXPECT_EQ(Pager->ActivePage(), page);
    EXPECT_TRUE(page->Visible());
  }
}

// A tab with an image is as wide as its image and caption need: the image
// lists given (or freed) after the pages were measured size the tabs anew,
// as a page's new image index does, and taken away again they give the
// room back. A list freed while the pager uses it counts as taken away.
TEST_F(PagerModel, ImageListsGivenOrTakenAfterThePagesSizeTheirTabs) {
  MakePages(3);
  auto makeList = [this] {
    auto* list = new TImageList(Form.get());
    list->SetSize(24, 24);
    TBitmap pic;
    pic.SetSize(24, 24);
    list->Add(&pic, nullptr);
    return list;
  };
  TImageList* images = makeList();
  TImageList* disabled = makeList();
  Page(0)->SetImageIndex(0);
  Page(1)->SetImageIndex(0);
  Page(1)->SetTabEnabled(false);
  const Integer bare0 = Pager->GetTabRect(0).Width(), bare1 = Pager->GetTabRect(1).Width();
  auto measuredAgain = [this](int i) {
    // The page's own setter measures its tab: what a fresh measure gives.
    Page(i)->SetImageIndex(Page(i)->ImageIndex());
    return Pager->GetTabRect(i).Width();
  };
  struct Step {
    const char* Name;
    std::function<void()> Do;
    bool Wide0, Wide1;  // the tabs hold an image
  };
  const Step steps[] = {
      {"images given", [&] { Pager->SetImages(images); }, true, true},
      {"disabled images given", [&] { Pager->SetDisabledImages(disabled); }, true, true},
      {"images taken", [&] { Pager->SetImages(nullptr); }, false, true},
      {"disabled images freed", [&] { delete std::exchange(disabled, nullptr); }, false, false},
      {"images given again", [&] { Pager->SetImages(images); }, true, true},
      {"images freed", [&] { delete std::exchange(images, nullptr); }, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    const Integer w0 = Pager->GetTabRect(0).Width(), w1 = Pager->GetTabRect(1).Width();
    EXPECT_EQ(w0, measuredAgain(0)) << "the enabled tab kept its old width";
    EXPECT_EQ(w1, measuredAgain(1)) << "the disabled tab kept its old width";
    EXPECT_EQ(w0 > bare0, s.Wide0);
    EXPECT_EQ(w1 > bare1, s.Wide1);
  }
}

TEST_F(PagerModel, ActivePageOfAnotherPagerChangesNothing) {
  MakePages(2);
  auto* other = new TZadEdevAziPager(Form.get());
  other->SetName(u"Other");
  other->SetParent(Form.get());
  other->AddAdvPage(u"Foreign");
  Pager->SetActivePage(other->AdvPages(0));
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
}

TEST_F(PagerModel, FindNextPageWalksThePagesOfThisPager) {
  MakePages(3);
  Page(1)->SetTabVisible(false);
  // From a page of the pager: the one after it (hidden ones skipped when asked), wrapping.
  EXPECT_EQ(Pager->FindNextPage(Page(0), true, false), Page(1));
  EXPECT_EQ(Pager->FindNextPage(Page(0), true, true), Page(2));
  EXPECT_EQ(Pager->FindNextPage(Page(2), true, true), Page(0));
  EXPECT_EQ(Pager->FindNextPage(Page(0), false, true), Page(2));
  // From nothing or a foreign page: from the start (or the end going back).
  EXPECT_EQ(Pager->FindNextPage(nullptr, true, false), Page(0));
  EXPECT_EQ(Pager->FindNextPage(nullptr, false, false), Page(2));
  TAdvPage foreign(nullptr);
  EXPECT_EQ(Pager->FindNextPage(&foreign, true, true), Page(0));
  // A single page has no next page.
  auto* single = new TZadEdevAziPager(Form.get());
  single->SetParent(Form.get());
  single->AddAdvPage(u"Only");
  EXPECT_EQ(single->FindNextPage(single->AdvPages(0), true, false), nullptr);
}

TEST_F(PagerModel, ForbiddenParentsRaiseAndNegativeMarginsAreIgnored) {
  MakePages(1);
  auto* other = new TZadEdevAziPager(Form.get());
  EXPECT_THROW(other->SetParent(Page(0)), Exception);
  EXPECT_THROW(other->SetParent(Pager), Exception);
  other->SetParent(Form.get());
  Pager->SetPageLeftMargin(-1);
  EXPECT_EQ(Pager->PageLeftMargin(), 0);
  Pager->SetPageLeftMargin(10);
  EXPECT_EQ(Page(0)->Left(), 4 + 10);
}

// BeginUpdate holds a visible page's layout back and does nothing on a
// hidden page; EndUpdate counts down (and lays out) even when the page was
// hidden in between, so the count never stays up.
TEST_F(PagerModel, PageBeginUpdateHoldsOnlyAVisiblePage) {
  MakePages(2);
  ASSERT_FALSE(Page(1)->Visible());
  Page(1)->BeginUpdate();
  EXPECT_EQ(Page(1)->UpdateCount(), 0);
  toolbar::TZadEdevAzi* hidden = Page(1)->CreateZadEdevAzi();
  EXPECT_EQ(hidden->Left(), 3) << "laid out at once";
  Page(1)->EndUpdate();  // unbalanced: stays at 0
  EXPECT_EQ(Page(1)->UpdateCount(), 0);

  ASSERT_TRUE(Page(0)->Visible());
  Page(0)->BeginUpdate();
  Page(0)->BeginUpdate();
  EXPECT_EQ(Page(0)->UpdateCount(), 2);
  toolbar::TZadEdevAzi* held = Page(0)->CreateZadEdevAzi();
  held->SetLeft(50);
  Page(0)->EndUpdate();
  EXPECT_EQ(held->Left(), 50) << "still held";
  Pager->SetActivePageIndex(1);
  ASSERT_FALSE(Page(0)->Visible());
  Page(0)->EndUpdate();
  EXPECT_EQ(Page(0)->UpdateCount(), 0);
  EXPECT_EQ(held->Left(), 3);
}

TEST_F(PagerModel, ToolBarsOnAPageStandInARowAndAnswerForTheirPager) {
  MakePages(1);
  toolbar::TZadEdevAzi* a = Page(0)->CreateZadEdevAzi();
  toolbar::TZadEdevAzi* b = Page(0)->CreateZadEdevAzi();
  EXPECT_EQ(a->Caption(), u"Untitled");
  EXPECT_EQ(a->Left(), 3);
  EXPECT_EQ(b->Left(), 3 + 120 + 3);
  EXPECT_EQ(a->Height(), Page(0)->Height() - 6);
  EXPECT_EQ(Page(0)->AddZadEdevAzi(a), -1);
  EXPECT_EQ(a->GetPage(), static_cast<toolbar::IToolBarPage*>(Page(0)));
  EXPECT_TRUE(Page(0)->IsActivePage());
  Page(0)->MoveZadEdevAzi(1, 0);
  EXPECT_EQ(b->Left(), 3);
  Page(0)->MoveZadEdevAzi(0, 5);  // ignored
  EXPECT_EQ(Page(0)->GetZadEdevAzis(0), b);
  EXPECT_EQ(Page(0)->GetZadEdevAzis(7), nullptr);
}

// Inserting a toolbar: at a place in the list and laid out there; at an
// index outside the list the list's error, before the toolbar moves.
TEST_F(PagerModel, InsertedToolBarTakesItsPlaceAndABadIndexRaises) {
  MakePages(1);
  toolbar::TZadEdevAzi* a = Page(0)->CreateZadEdevAzi();
  auto* b = new toolbar::TZadEdevAzi(Form.get());
  for (const Integer bad : {-1, 2}) {
    EXPECT_THROW(Page(0)->InsertZadEdevAzi(bad, b), EListError) << bad;
    EXPECT_EQ(Page(0)->ZadEdevAziCount(), 1) << bad;
    EXPECT_NE(b->Parent(), Page(0)) << bad;
  }
  Page(0)->InsertZadEdevAzi(0, b);
  EXPECT_EQ(Page(0)->GetZadEdevAzis(0), b);
  EXPECT_EQ(b->Parent(), Page(0));
  EXPECT_EQ(b->Left(), 3);
  EXPECT_EQ(a->Left(), 3 + b->Width() + 3);
  Page(0)->InsertZadEdevAzi(0, a);  // listed: nothing
  EXPECT_EQ(Page(0)->GetZadEdevAzis(1), a);
}

// A toolbar taken from one page to another, by either page's list or by
// its parent, and back: it is listed on the page it stands on, once, and
// the page it left closes up; twenty times over nothing grows or drifts.
TEST_F(PagerModel, AToolBarTakenToAnotherPageAndBackIsListedWhereItStands) {
  MakePages(2);
  toolbar::TZadEdevAzi* stays = Page(0)->CreateZadEdevAzi();
  toolbar::TZadEdevAzi* goes = Page(0)->CreateZadEdevAzi();
  toolbar::TZadEdevAzi* there = Page(1)->CreateZadEdevAzi();
  struct Road {
    const char* Name;
    std::function<void(TAdvPage* To, toolbar::TZadEdevAzi* Tb)> Take;
  };
  const std::vector<Road> roads = {
      {"added to the other page's list", [](TAdvPage* To, toolbar::TZadEdevAzi* Tb) { To->AddZadEdevAzi(Tb); }},
      {"inserted first in the other page's list",
       [](TAdvPage* To, toolbar::TZadEdevAzi* Tb) { To->InsertZadEdevAzi(0, Tb); }},
      {"parented to the other page", [](TAdvPage* To, toolbar::TZadEdevAzi* Tb) { Tb->SetParent(To); }},
  };
  const auto list = [](TAdvPage* P) {
    std::vector<toolbar::TZadEdevAzi*> v;
    for (Integer i = 0; i < P->ZadEdevAziCount(); ++i) v.push_back(P->GetZadEdevAzis(i));
    return v;
  };
  const std::vector<toolbar::TZadEdevAzi*> before0 = list(Page(0)), before1 = list(Page(1));
  const TRect stood = goes->BoundsRect();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.Name);
    for (int round = 0; round < 20; ++round) {
      road.Take(Page(1), goes);
      PumpPending();
      ASSERT_EQ(goes->Parent(), Page(1)) << round;
      EXPECT_EQ(list(Page(0)), (std::vector<toolbar::TZadEdevAzi*>{stays})) << round;
      const auto on1 = list(Page(1));
      EXPECT_EQ(std::count(on1.begin(), on1.end(), goes), 1) << round;
      EXPECT_EQ(std::count(on1.begin(), on1.end(), there), 1) << round;
      EXPECT_EQ(on1.size(), 2u) << round;
      // Back where it was: last on its page.
      Page(0)->AddZadEdevAzi(goes);
      PumpPending();
      ASSERT_EQ(goes->Parent(), Page(0)) << round;
      EXPECT_EQ(list(Page(0)), before0) << round;
      EXPECT_EQ(list(Page(1)), before1) << round;
      EXPECT_EQ(goes->BoundsRect(), stood) << round;
    }
  }
}

// Loaded lists a page's toolbars by their left edges, a tie after the one
// listed before it, whatever order they were read in.
TEST_F(PagerModel, LoadedListsThePagesToolBarsByTheirLeftEdges) {
  MakePages(1);
  TAdvPage* page = Page(0);
  page->SetAutoPosition(false);
  std::vector<toolbar::TZadEdevAzi*> read;
  for (const Integer left : {50, 10, 50, 30}) {
    auto* tb = new toolbar::TZadEdevAzi(Form.get());
    tb->SetParent(page);
    tb->SetBounds(left, 3, 20, 20);
    read.push_back(tb);
  }
  ASSERT_EQ(page->ZadEdevAziCount(), 4);
  page->Loaded();
  const std::vector<toolbar::TZadEdevAzi*> want = {read[1], read[3], read[0], read[2]};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(page->GetZadEdevAzis(i), want[size_t(i)]) << i;
}

TEST_F(PagerModel, ClonedPageHoldsTheToolBarsUntilFreed) {
  MakePages(1);
  toolbar::TZadEdevAzi* a = Page(0)->CreateZadEdevAzi();
  TForm popup(nullptr);
  popup.AfterConstruction();
  TAdvPage* clone = Page(0)->CreateSelfClone(&popup);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(a->Parent(), clone);
  EXPECT_EQ(Page(0)->ZadEdevAziCount(), 1);  // the page's list stays
  EXPECT_EQ(clone->ZadEdevAziCount(), 1);
  EXPECT_EQ(Pager->IndexOfPage(clone), -1);  // not a page of the pager
  Page(0)->FreeSelfClone();
  EXPECT_EQ(a->Parent(), Page(0));
  EXPECT_EQ(Page(0)->SelfClone(), nullptr);
}

// --- keyboard hook ---

class HookPager : public TZadEdevAziPager {
 public:
  using TZadEdevAziPager::TZadEdevAziPager;
  std::vector<Word> Keys;

 protected:
  void HookKeyDown(Word Key) override {
    Keys.push_back(Key);
    TZadEdevAziPager::HookKeyDown(Key);
  }
};

// Only the first loaded pager hears the thread's keys, so one Ctrl+F1 never
// folds two ribbons; when it goes the next loaded one takes over, and the
// hook goes with the last.
TEST_F(PagerModel, KeyboardHookServesTheFirstLoadedPagerAndPassesToTheNext) {
  ASSERT_FALSE(TZadEdevAziPager::KeyboardHookInstalled());
  auto* a = new HookPager(Form.get());
  auto* b = new HookPager(Form.get());
  a->SetParent(Form.get());
  b->SetParent(Form.get());
  a->Loaded();
  b->Loaded();
  EXPECT_TRUE(TZadEdevAziPager::KeyboardHookInstalled());
  EXPECT_EQ(TZadEdevAziPager::HookedPager(), a);
  Form->Show();
  PumpPending();
  // Held down (auto-repeated): heard once until released.
  testinput::KeyDown(VK_F5);
  testinput::KeyDown(VK_F5);
  testinput::KeyUp(VK_F5);
  testinput::KeyDown(VK_F5);
  testinput::KeyUp(VK_F5);
  EXPECT_EQ(a->Keys, (std::vector<Word>{VK_F5, VK_F5}));
  EXPECT_TRUE(b->Keys.empty());
  // Ctrl+F1 shows or hides the pages of the first pager only.
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  EXPECT_FALSE(a->Expanded());
  EXPECT_TRUE(b->Expanded());
  delete a;
  EXPECT_TRUE(TZadEdevAziPager::KeyboardHookInstalled());
  EXPECT_EQ(TZadEdevAziPager::HookedPager(), b);
  testinput::KeyDown(VK_F6);
  testinput::KeyUp(VK_F6);
  EXPECT_EQ(b->Keys, (std::vector<Word>{VK_F6}));
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  // Ctrl goes up too: the keyboard state is the process's, and a Ctrl left
  // held makes a later test's '1' a Ctrl+1.
  testinput::KeyUp(VK_CONTROL);
  EXPECT_FALSE(b->Expanded());
  delete b;
  EXPECT_FALSE(TZadEdevAziPager::KeyboardHookInstalled());
  EXPECT_EQ(TZadEdevAziPager::HookedPager(), nullptr);
}

// The last pager freed from inside its Ctrl+F1 takes the hook with it while
// F1 is still down: the F1 held then is no key-repeat of a later hook, so a
// ribbon made next folds at its first Ctrl+F1.
TEST_F(PagerModel, APagerFreedByItsCtrlF1LeavesNoHeldKeyToTheNextPager) {
  auto* a = new TZadEdevAziPager(Form.get());
  a->SetParent(Form.get());
  a->AddAdvPage(u"A");
  a->Loaded();
  Form->Show();
  PumpPending();
  bool freed = false;
  // The handler goes with the pager: nothing of it is read after the delete.
  a->OnCollaps = [&freed, a](TObject*) {
    freed = true;
    delete a;
  };
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  ASSERT_TRUE(freed);
  ASSERT_FALSE(TZadEdevAziPager::KeyboardHookInstalled());
  auto* b = new TZadEdevAziPager(Form.get());
  b->SetParent(Form.get());
  b->AddAdvPage(u"B");
  b->Loaded();
  ASSERT_EQ(TZadEdevAziPager::HookedPager(), b);
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  EXPECT_FALSE(b->Expanded()) << "the first Ctrl+F1 of the next pager was taken for a held key";
}

// --- scaling ---

TEST_F(PagerModel, ScalingTo144GivesThePartsHeightsAndComesBackWithoutDrift) {
  MakePages(3);
  const TRect page96 = Page(0)->BoundsRect();
  const TRect tabs96 = Pager->GetTabsRect();
  struct {
    Integer PPI, TabHeight, CaptionHeight;
  } const steps[] = {{144, 40, 39}, {96, 26, 26}, {120, 32, 32}, {96, 26, 26}, {144, 40, 39}, {120, 32, 32},
                     {96, 26, 26}};
  Integer current = 96;
  for (const auto& s : steps) {
    Pager->ChangeScale(s.PPI, current, true);
    current = s.PPI;
    EXPECT_EQ(Pager->DefTabHeight(), s.TabHeight) << s.PPI;
    EXPECT_EQ(Pager->TabSettings()->Height(), s.TabHeight) << s.PPI;
    EXPECT_EQ(Pager->Caption()->Height(), s.CaptionHeight) << s.PPI;
    EXPECT_EQ(Pager->ScaledPagerCaptionHeight(), s.CaptionHeight) << s.PPI;
    EXPECT_EQ(CheckTabRow(Pager->BuildTabRow()), "") << s.PPI;
  }
  EXPECT_EQ(Page(0)->BoundsRect(), page96);
  EXPECT_EQ(Pager->GetTabsRect(), tabs96);
  EXPECT_EQ(Pager->DefTabMargin(), 60);
}

// Scaling measures the page toolbars afresh: their compact minimum follows
// the scale and a toolbar the page compacted leaves compact mode (one the
// application holds compact stays).
TEST_F(PagerModel, ScalingUncompactsThePagesToolBarsAndScalesTheirMinimum) {
  MakePages(1);
  Pager->SetAutoCompactToolBars(false);
  auto loaded = [this](const String& Name) {
    toolbar::TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetName(Name);
    tb->SetCompactCaption(Name);
    tb->Loaded();
    return tb;
  };
  toolbar::TZadEdevAzi* free = loaded(u"Free");
  toolbar::TZadEdevAzi* held = loaded(u"Held");
  held->SetCompact(true);
  free->ChangeCompact(true);
  ASSERT_TRUE(free->IsCompact());
  ASSERT_TRUE(held->IsCompact());
  Pager->ChangeScale(144, 96, true);
  EXPECT_FALSE(free->IsCompact());
  EXPECT_TRUE(held->IsCompact());
  EXPECT_EQ(free->CompactMinWidth(), 68);  // 45 x 1.5 = 67.5, to the even 68
  EXPECT_EQ(held->CompactMinWidth(), 68);
  Pager->ChangeScale(96, 144, true);
  EXPECT_EQ(free->CompactMinWidth(), 45);
}

// Every change of an assigned styler reaches the pager's own buttons: the
// caption buttons, the help button and the MDI buttons take its glow-button
// look, the close button red under the pointer off glass; and a popup menu
// of the styler family takes its menu styler.
TEST_F(PagerModel, StylerChangesRestyleTheOwnButtonsAndThePopupMenu) {
  MakePages(2);
  auto* styler = new toolbar::TZadEdevAziOfficeStyler(Form.get());
  auto* menu = new TAdvPopupMenu(Form.get());
  Pager->SetPopupMenu(menu);
  Pager->SetToolBarStyler(styler);
  Form->Show();
  PumpPending();
  ASSERT_NE(Pager->CaptionCloseButton(), nullptr);
  ASSERT_NE(Pager->HelpButton(), nullptr);
  EXPECT_EQ(menu->GetMenuStyler(), styler->CurrentAdvMenuStyler());
  TGlowButtonAppearance* ga = styler->GlowButtonAppearance();
  ga->SetColor(0x123456);
  ga->SetColorHot(0x00FF00);
  styler->NotifyChange(toolbar::skGeneral);
  for (TAdvGlowButton* b : {Pager->CaptionMinButton(), Pager->CaptionMaxButton(), Pager->HelpButton()}) {
    EXPECT_EQ(b->Appearance()->Color(), TColor(0x123456));
    EXPECT_EQ(b->Appearance()->ColorHot(), TColor(0x00FF00));
  }
  TGlowButtonAppearance* close = Pager->CaptionCloseButton()->Appearance();
  EXPECT_EQ(close->Color(), TColor(0x123456));
  EXPECT_EQ(close->ColorHot(), TColor(0x008384FF));  // red under the pointer
  EXPECT_EQ(close->BorderColorDown(), TColor(0x00363689));
  // A menu styler assigned later reaches the menu too.
  auto* ms = new TAdvMenuOfficeStyler(Form.get());
  styler->SetAdvMenuStyler(ms);
  EXPECT_EQ(menu->GetMenuStyler(), ms);
  Pager->SetToolBarStyler(nullptr);
}

// The first pager with a window on a form fixes the family's scale from the
// form's monitor, as a dock panel does; on a plain form the caption keeps
// its height.
TEST_F(PagerModel, FirstPagerWithAWindowFixesTheScaleFromTheFormsMonitor) {
  const bool oldSet = toolbar::ToolBarScaleSet;
  const TScopedMonitors monitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, 144, true}});
  toolbar::ToolBarScaleSet = false;
  MakePages(1);
  Form->Show();
  PumpPending();
  Pager->SetBounds(0, 0, 500, Pager->Height());
  EXPECT_TRUE(toolbar::ToolBarScaleSet);
  EXPECT_EQ(toolbar::ToolBarPPI, 144);
  EXPECT_GT(toolbar::ToolBarDPIScale, 1.0f);
  EXPECT_EQ(Pager->ScaledPagerCaptionHeight(), Pager->Caption()->Height());
  EXPECT_EQ(Pager->TabSettings()->Height(), Pager->DefTabHeight());
  toolbar::ToolBarScaleSet = oldSet;
  toolbar::ToolBarPPI = toolbar::ScreenPPI = 96;
}

// --- tab row in the pager ---

TEST_F(PagerModel, ManyTabsInANarrowPagerShrinkWithinTheRow) {
  for (int i = 0; i < 10; ++i) Pager->AddAdvPage(u"A rather long caption " + IntToStr(i));
  Pager->Loaded();
  Pager->SetActivePageIndex(0);
  const TTabRow row = Pager->BuildTabRow();
  EXPECT_EQ(CheckTabRow(row), "");
  EXPECT_LE(TotalTabsWidth(row), row.RowRight - row.RowLeft);
  EXPECT_EQ(Pager->CurrentTabMetrics().Spacing, Pager->TabSettings()->MinSpacing());
  // Widening gives everything back.
  Form->SetBounds(0, 0, 3000, 200);
  EXPECT_EQ(Pager->CurrentTabMetrics(), (TTabRowCurrent{4, 4, 4, 4, 4}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Page(i)->TabClientWidth(), Page(i)->TabRealClientWidth());
}

TEST_F(PagerModel, TabRectQueryMovesNoTab) {
  MakePages(3);
  std::vector<Integer> lefts;
  for (int i = 0; i < 3; ++i) lefts.push_back(Page(i)->TabLeft());
  for (TGroupStyle g : {gsClassic, gsOffice2019}) {
    toolbar::TZadEdevAziOfficeStyler s(nullptr);
    TOfficeTones tones;
    tones.App = s.AppColor();
    Pager->SetOfficeTones(tones, g);
    std::vector<Integer> before;
    for (int i = 0; i < 3; ++i) before.push_back(Page(i)->TabLeft());
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 3; ++i) (void)Pager->GetTabRect(i);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Page(i)->TabLeft(), before[size_t(i)]) << int(g);
    Pager->ClearOfficeTones();
  }
  // Under the Office 2019 look the tabs are shown abutting.
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  EXPECT_EQ(Pager->GetTabRect(1).Left, Pager->GetTabRect(0).Right);
}

TEST_F(PagerModel, TabGroupsGetExtraMarginsForAWideCaption) {
  MakePages(3);
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(0);
  g->SetTabIndexEnd(1);
  g->SetCaption(String(40, u'W'));  // 280 pixels, far wider than two short tabs
  EXPECT_GT(g->TabExtraXMargin, 0);
  EXPECT_EQ(g->TabCurrentExtraXMargin, g->TabExtraXMargin);
  EXPECT_TRUE(Pager->PageInTabGroup(Page(1)));
  EXPECT_FALSE(Pager->PageInTabGroup(Page(2)));
  EXPECT_EQ(Page(0)->GetTabExtent(), Page(0)->TabClientWidth() + 2 * g->TabExtraXMargin + 8);
  bool shown = false, whole = false;
  const TRect r = Pager->GetTabGroupRect(0, shown, whole);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(whole);
  // The group reaches half the tab spacing beyond its outer tabs.
  const Integer half = Pager->TabSettings()->Spacing() / 2;
  EXPECT_EQ(r.Left, Pager->GetTabRect(0).Left - half);
  EXPECT_EQ(r.Right, Pager->GetTabRect(1).Right + half);
}

// The groups' extra margins follow every change of the row that gives or
// takes them, as a pager made in that state has them: the form narrowed
// (the group reaches under the caption buttons) and widened again, a tab
// height, a group's tabs hidden and shown.
TEST_F(PagerModel, TabGroupExtraMarginsFollowEveryChangeOfTheRow) {
  const auto build = [](TForm* F, TZadEdevAziPager*& P) {
    P = new TZadEdevAziPager(F);
    P->SetParent(F);
    for (int i = 0; i < 3; ++i) P->AddAdvPage(u"Page" + IntToStr(i + 1));
    TTabGroupItem* g = P->TabGroups()->Add();
    g->SetTabIndexStart(1);
    g->SetTabIndexEnd(2);
    g->SetCaption(String(40, u'W'));  // far wider than its two tabs
    P->Loaded();
    P->SetActivePageIndex(0);
  };
  struct Change {
    const char* Name;
    std::function<void(TForm*, TZadEdevAziPager*)> Apply;
  };
  const auto width = [](Integer W) {
    return [W](TForm* F, TZadEdevAziPager*) {
      F->SetBounds(F->Left(), F->Top(), W, F->Height());
      PumpPending();
    };
  };
  const auto tabShown = [](int I, bool V) {
    return [I, V](TForm*, TZadEdevAziPager* P) { P->AdvPages(I)->SetTabVisible(V); };
  };
  const auto tabHeight = [](Integer H) {
    return [H](TForm*, TZadEdevAziPager* P) { P->TabSettings()->SetHeight(H); };
  };
  const std::vector<std::vector<Change>> cases = {
      {{"narrowed", width(250)}},
      {{"narrowed", width(250)}, {"widened", width(600)}},
      {{"narrowed", width(250)}, {"a tab taller", tabHeight(40)}, {"widened", width(600)}},
      {{"a group tab hidden", tabShown(2, false)}},
      {{"a group tab hidden", tabShown(2, false)}, {"shown again", tabShown(2, true)}},
      {{"the group's tabs hidden", tabShown(1, false)}, {"", tabShown(2, false)}, {"one shown", tabShown(1, true)}},
      {{"narrowed", width(250)}, {"a group tab hidden", tabShown(1, false)}},
      {{"a tab taller", tabHeight(40)}},
  };
  for (const auto& steps : cases) {
    std::string trace;
    for (const Change& c : steps) trace += std::string(c.Name) + "; ";
    SCOPED_TRACE(trace);
    auto changing = std::make_unique<TForm>(nullptr);
    changing->AfterConstruction();
    changing->SetBorderStyle(bsNone);
    changing->SetBounds(0, 0, 600, 200);
    TZadEdevAziPager* p = nullptr;
    build(changing.get(), p);
    changing->Show();
    PumpPending();
    for (const Change& c : steps) c.Apply(changing.get(), p);
    PumpPending();
    // Made in the state the changes left.
    auto made = std::make_unique<TForm>(nullptr);
    made->AfterConstruction();
    made->SetBorderStyle(bsNone);
    made->SetBounds(0, 0, changing->Width(), 200);
    TZadEdevAziPager* q = nullptr;
    build(made.get(), q);
    q->TabSettings()->SetHeight(p->TabSettings()->Height());
    for (int i = 0; i < 3; ++i) q->AdvPages(i)->SetTabVisible(p->AdvPages(i)->TabVisible());
    made->Show();
    PumpPending();
    const TTabGroupItem* a = p->TabGroups()->Items(0);
    const TTabGroupItem* b = q->TabGroups()->Items(0);
    EXPECT_EQ(a->TabExtraXMargin, b->TabExtraXMargin);
    EXPECT_EQ(a->TabCurrentExtraXMargin, b->TabCurrentExtraXMargin);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->GetTabRect(i), q->GetTabRect(i)) << "tab " << i;
  }
}

// --- styler and looks ---

TEST_F(PagerModel, SetComponentStyleKeepsOneOfficeStyler) {
  MakePages(1);
  Pager->SetComponentStyle(tsOffice2010Blue);
  toolbar::TCustomZadEdevAziStyler* first = Pager->CurrentToolBarStyler();
  Pager->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(Pager->CurrentToolBarStyler(), first);
  EXPECT_EQ(Pager->UIStyle(), tsOffice2007Luna);
  Pager->SetComponentStyle(tsCustom);
  EXPECT_EQ(Pager->UIStyle(), tsCustom);
  // With an assigned styler nothing changes, UIStyle included.
  toolbar::TZadEdevAziOfficeStyler assigned(nullptr);
  Pager->SetToolBarStyler(&assigned);
  Pager->SetComponentStyle(tsWindows10);
  EXPECT_EQ(Pager->UIStyle(), tsCustom);
  EXPECT_EQ(Pager->CurrentToolBarStyler(), &assigned);
  Pager->SetToolBarStyler(nullptr);
  // tsCustom: the internal styler stays in use.
  EXPECT_EQ(Pager->CurrentToolBarStyler(), Pager->InternalToolBarStyler());
}

TEST_F(PagerModel, SetComponentStyleHandsTheStyleToEveryPageToolBar) {
  MakePages(2);
  toolbar::TZadEdevAzi* a = Page(0)->CreateZadEdevAzi();
  toolbar::TZadEdevAzi* b = Page(1)->CreateZadEdevAzi();
  toolbar::TCustomZadEdevAziStyler* before = a->CurrentToolBarStyler();
  for (TVornStyle st : {tsOffice2016White, tsWindows10, tsOffice2007Luna}) {
    Pager->SetComponentStyle(st);
    EXPECT_EQ(a->UIStyle(), st);
    EXPECT_EQ(b->UIStyle(), st);
    // Only the style is recorded: the toolbar keeps taking its look from the pager.
    EXPECT_EQ(a->CurrentToolBarStyler(), before);
  }
  // tsCustom and an assigned styler leave the toolbars alone.
  Pager->SetComponentStyle(tsCustom);
  EXPECT_EQ(a->UIStyle(), tsOffice2007Luna);
  toolbar::TZadEdevAziOfficeStyler assigned(nullptr);
  Pager->SetToolBarStyler(&assigned);
  Pager->SetComponentStyle(tsWindows10);
  EXPECT_EQ(b->UIStyle(), tsOffice2007Luna);
  Pager->SetToolBarStyler(nullptr);
}

// Colour tones fill the pager's own appearances; of the styler it draws
// with only the toolbar buttons' caption colour changes (to the tones' text
// colour), and another pager on the same styler keeps the styler's look.
TEST_F(PagerModel, ColorTonesChangeOnlyTheButtonCaptionColourOfTheSharedStyler) {
  MakePages(2);
  toolbar::TZadEdevAziOfficeStyler shared(nullptr);
  Pager->SetToolBarStyler(&shared);
  TColorTones t = SystemColorTones();
  t.Background.TextColor = 0x123456;
  t.Background.BrushColor = 0x00EEDD;
  ASSERT_NE(shared.ButtonAppearance()->CaptionTextColor(), 0x123456);
  Pager->SetColorTones(t);
  EXPECT_EQ(shared.ButtonAppearance()->CaptionTextColor(), 0x123456);
  EXPECT_TRUE(Pager->UsesTones());
  // Another pager on the same styler keeps the styler's look.
  auto* other = new TZadEdevAziPager(Form.get());
  other->SetParent(Form.get());
  other->SetToolBarStyler(&shared);
  const TColor otherTab = other->CurrentTabAppearance()->BackGround()->Color();
  Pager->SetColorTones(t);
  EXPECT_FALSE(other->UsesTones());
  EXPECT_EQ(other->CurrentTabAppearance(), static_cast<TCustomTabAppearance*>(shared.TabAppearance()));
  EXPECT_EQ(other->CurrentTabAppearance()->BackGround()->Color(), otherTab);
  other->SetToolBarStyler(nullptr);
  EXPECT_TRUE(Pager->Metro());
  EXPECT_EQ(Pager->OwnPageAppearance()->Color(), 0x00EEDD);
  EXPECT_EQ(Pager->ToolBarCaptionTextColor(), 0x123456);
  EXPECT_FALSE(Pager->TabRoundEdges());
  // A second set applies fully.
  t.Background.BrushColor = 0x0000AA;
  Pager->SetColorTones(t);
  EXPECT_EQ(Pager->OwnPageAppearance()->Color(), 0x0000AA);
  Pager->SetToolBarStyler(nullptr);
}

// Only the office styler can apply its style again: with a styler of
// another class assigned UpdateStyle raises and changes nothing.
TEST_F(PagerModel, UpdateStyleWithAnotherKindOfStylerRaisesAndChangesNothing) {
  MakePages(1);
  toolbar::TCustomZadEdevAziStyler plain(nullptr);
  Pager->SetToolBarStyler(&plain);
  plain.TabAppearance()->SetColorSelected(0x123456);
  EXPECT_THROW(Pager->UpdateStyle(), EInvalidCast);
  EXPECT_EQ(Pager->CurrentToolBarStyler(), &plain);
  EXPECT_EQ(plain.TabAppearance()->ColorSelected(), 0x123456);
  EXPECT_EQ(Pager->UIStyle(), tsCustom);
  Pager->SetToolBarStyler(nullptr);
  // An office styler applies its own style again: the hand-made colour goes.
  toolbar::TZadEdevAziOfficeStyler office(nullptr);
  office.SetStyle(toolbar::bsOffice2010Blue);
  Pager->SetToolBarStyler(&office);
  const TColor preset = office.TabAppearance()->ColorSelected();
  office.TabAppearance()->SetColorSelected(preset == 0x123456 ? 0x654321 : 0x123456);
  Pager->UpdateStyle();
  EXPECT_EQ(office.TabAppearance()->ColorSelected(), preset);
  Pager->SetToolBarStyler(nullptr);
}

// Clearing the office tones only drops them: the flat look stays until the
// styler's next change notice reverts it, as the office styler's presets
// send after clearing.
TEST_F(PagerModel, ClearedOfficeTonesLeaveTheFlatLookToTheStylersNextChange) {
  MakePages(2);
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  tones.Pager.Background.BrushColor = 0x445566;
  Pager->SetOfficeTones(tones, gsOffice2013);
  EXPECT_TRUE(Pager->UsesTones());
  EXPECT_TRUE(Pager->Metro());
  EXPECT_TRUE(Pager->Office2013());
  Pager->ClearOfficeTones();
  EXPECT_FALSE(Pager->UsesTones());
  EXPECT_FALSE(Pager->Office2013());
  EXPECT_EQ(Pager->GroupStyle(), gsClassic);
  EXPECT_TRUE(Pager->Metro());
  EXPECT_FALSE(Pager->TabRoundEdges());
  Pager->StylerChanged(toolbar::skGeneral);
  EXPECT_FALSE(Pager->Metro());
  EXPECT_TRUE(Pager->TabRoundEdges());
  // Through the pager's own style the same happens in one call.
  Pager->SetOfficeTones(tones, gsOffice2013);
  Pager->SetComponentStyle(tsOffice2007Luna);
  EXPECT_FALSE(Pager->UsesTones());
  EXPECT_FALSE(Pager->Metro());
  EXPECT_TRUE(Pager->TabRoundEdges());
}

// The scenic office look (Windows 8) squares the tabs without the flat
// look: a classic preset after it gives the tabs their round corners back,
// as it does after a flat one.
TEST_F(PagerModel, AClassicPresetAfterTheWindows8LookRoundsTheTabsAgain) {
  MakePages(2);
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  Pager->SetToolBarStyler(&styler);
  for (toolbar::TToolBarStyle flat : {toolbar::bsWindows8, toolbar::bsOffice2013White}) {
    SCOPED_TRACE(int(flat));
    styler.SetStyle(flat);
    ASSERT_TRUE(Pager->UsesTones());
    ASSERT_FALSE(Pager->TabRoundEdges());
    styler.SetStyle(toolbar::bsOffice2007Luna);
    EXPECT_FALSE(Pager->UsesTones());
    EXPECT_EQ(Pager->GroupStyle(), gsClassic);
    EXPECT_TRUE(Pager->TabRoundEdges());
  }
  Pager->SetToolBarStyler(nullptr);
}

// Both tone operations end by laying the pager out again at its width: the
// application's resize handler hears it, and the width is as before.
TEST_F(PagerModel, TonesLayThePagerOutAgainAtItsWidth) {
  MakePages(2);
  Form->Show();
  PumpPending();
  const Integer w = Pager->Width();
  int resized = 0;
  Pager->OnResize = [&](TObject*) { ++resized; };
  Pager->SetColorTones(SystemColorTones());
  EXPECT_GE(resized, 1);
  EXPECT_EQ(Pager->Width(), w);
  resized = 0;
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  for (TGroupStyle g : {gsOffice2013, gsWindows8}) {
    resized = 0;
    Pager->SetOfficeTones(tones, g);
    EXPECT_GE(resized, 1) << int(g);
    EXPECT_EQ(Pager->Width(), w) << int(g);
  }
  Pager->OnResize = nullptr;
}

// Office tones other than Office 2019 give the buttons' face no checked
// gradient or mirror and no disabled mirror, whatever an earlier look left.
TEST_F(PagerModel, OfficeTonesLeaveNoCheckedOrDisabledMirrorInTheButtonFace) {
  MakePages(1);
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  tones.Buttons.Foreground.BrushColor = 0x2468AC;
  Pager->SetOfficeTones(tones, gsOffice2019);
  TGlowButtonAppearance* g = Pager->OwnGlowButtonAppearance();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->ColorCheckedTo(), 0x2468AC);
  g->SetColorMirrorDisabled(0x2468AC);
  g->SetColorMirrorDisabledTo(0x2468AC);
  Pager->ClearOfficeTones();
  Pager->SetOfficeTones(tones, gsOffice2013);
  EXPECT_EQ(g->ColorChecked(), s.AppColor()->SelectedColor());
  for (TColor c : {g->ColorCheckedTo(), g->ColorMirrorChecked(), g->ColorMirrorCheckedTo(), g->ColorMirrorDisabled(),
                   g->ColorMirrorDisabledTo()})
    EXPECT_EQ(c, clNone);
}

TEST_F(PagerModel, OfficeTonesOf2019MeasureTabsInBoldAndBack) {
  MakePages(2);
  const Integer w = Page(0)->TabClientWidth();
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  // Margins move into the content under the 2019 look.
  EXPECT_EQ(Page(0)->TabClientWidth(), w + 8);
  Pager->ClearOfficeTones();
  EXPECT_EQ(Page(0)->TabClientWidth(), w);
}

// Each object property copies its value into the pager's own object, which
// stays the pager's, and that object's change handler follows.
TEST_F(PagerModel, ObjectPropertiesCopyIntoThePagersOwnObjects) {
  MakePages(2);
  Form->Show();
  PumpPending();
  TAdvPageCaption* caption = Pager->Caption();
  TATBTabSettings* tabs = Pager->TabSettings();
  TTabGroups* groups = Pager->TabGroups();
  toolbar::TPersistence* persistence = Pager->Persistence();
  TAdvHintInfo* hint = Pager->OfficeHint();
  TGDIPPicture *option = Pager->OptionPicture(), *optionDisabled = Pager->OptionDisabledPicture(),
               *branding = Pager->BrandingPicture();
  const Integer pageTop = Page(0)->Top();

  TAdvPageCaption c;
  c.SetCaption(u"Copied");
  c.SetHeight(40);
  c.SetVisible(false);
  Pager->SetCaption(&c);
  EXPECT_EQ(Pager->Caption(), caption);
  EXPECT_EQ(caption->Caption(), u"Copied");
  EXPECT_EQ(caption->Height(), 40);
  EXPECT_FALSE(caption->Visible());
  EXPECT_LT(Page(0)->Top(), pageTop) << "the pages stay under the hidden caption";

  TATBTabSettings t;
  t.SetLeftMargin(tabs->LeftMargin() + 7);
  Pager->SetTabSettings(&t);
  EXPECT_EQ(Pager->TabSettings(), tabs);
  EXPECT_EQ(tabs->LeftMargin(), t.LeftMargin());

  TTabGroups g(nullptr);
  TTabGroupItem* item = g.Add();
  item->SetTabIndexStart(1);
  item->SetTabIndexEnd(1);
  Pager->SetTabGroups(&g);
  EXPECT_EQ(Pager->TabGroups(), groups);
  EXPECT_EQ(Pager->PageTabGroupIndex(Page(1)), 0);

  toolbar::TPersistence p(nullptr);
  p.SetKey(u"copied.ini");
  p.SetSection(u"Copied");
  Pager->SetPersistence(&p);
  EXPECT_EQ(Pager->Persistence(), persistence);
  EXPECT_EQ(persistence->Key(), u"copied.ini");
  EXPECT_EQ(persistence->Section(), u"Copied");

  TAdvHintInfo h;
  h.SetTitle(u"Copied");
  Pager->SetOfficeHint(&h);
  EXPECT_EQ(Pager->OfficeHint(), hint);
  EXPECT_EQ(hint->Title(), u"Copied");

  TGDIPPicture pic;
  pic.LoadFromResourceName(HInstance(), u"ATBECMAX");
  ASSERT_FALSE(pic.Empty());
  for (auto [set, own] : {std::pair{&TZadEdevAziPager::SetOptionPicture, option},
                          std::pair{&TZadEdevAziPager::SetOptionDisabledPicture, optionDisabled},
                          std::pair{&TZadEdevAziPager::SetBrandingPicture, branding}}) {
    (Pager->*set)(&pic);
    EXPECT_EQ(own->Width(), pic.Width());
    EXPECT_EQ(own->Height(), pic.Height());
  }
  EXPECT_EQ(Pager->OptionPicture(), option);
  EXPECT_EQ(Pager->OptionDisabledPicture(), optionDisabled);
  EXPECT_EQ(Pager->BrandingPicture(), branding);
}

// A new branding picture shows at once: the active page, which draws it,
// paints again.
TEST_F(PagerModel, ANewBrandingPictureRepaintsTheActivePage) {
  MakePages(2);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  PumpPending();
  TAdvPage* active = Pager->ActivePage();
  ASSERT_NE(active, nullptr);
  int paints = 0;
  auto inner = active->WindowProc;
  active->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_PAINT) ++paints;
    inner(M);
  };
  TGDIPPicture pic;
  pic.LoadFromResourceName(HInstance(), u"ATBECMAX");
  ASSERT_FALSE(pic.Empty());
  Pager->SetBrandingPicture(&pic);
  testinput::PaintPending();
  PumpPending();
  active->WindowProc = inner;
  EXPECT_GE(paints, 1);
}

TEST_F(PagerModel, VersionReadsFromItsNumber) { EXPECT_EQ(Pager->Version(), u"6.8.3.7"); }

// A pager whose child order differs from its tab order: a panel of the
// form's before the pages, two pages of the form's and one the pager made
// itself, moved to the front of the row, a panel of the pager's own and a
// last panel of the form's.
class PagerChildren : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Named<TPanel>(Form.get(), u"Before")->SetParent(Pager);
    for (const char16_t* name : {u"PageA", u"PageB"})
      Named<TAdvPage>(Form.get(), name)->SetZadEdevAziPager(Pager);
    Pager->AdvPages(Pager->AddAdvPage(u"Own"))->SetName(u"PageOwn");
    Pager->MoveAdvPage(2, 0);
    Named<TPanel>(Pager, u"PagersOwn")->SetParent(Pager);
    Named<TPanel>(Form.get(), u"After")->SetParent(Pager);
    Pager->Loaded();
    Pager->SetActivePageIndex(1);
  }
  template <class T>
  T* Named(TComponent* Owner, const char16_t* Name) {
    auto* c = new T(Owner);
    c->SetName(Name);
    return c;
  }
  // The names Proc hears, Act run after each.
  std::vector<String> Walk(TComponent* Root, const std::function<void(TComponent*)>& Act = nullptr) {
    std::vector<String> names;
    Pager->GetChildren(
        [&](TComponent* c) {
          names.push_back(c->Name());
          if (Act) Act(c);
        },
        Root);
    return names;
  }
};

TEST_F(PagerChildren, PagesInTabOrderThenTheOtherControlsTheRootOwns) {
  using V = std::vector<String>;
  // Every page, whoever owns it; of the rest only the form's, in child order
  // (not the pager's own panel, buttons or layers).
  EXPECT_EQ(Walk(Form.get()), (V{u"PageOwn", u"PageA", u"PageB", u"Before", u"After"}));
  // Rooted at the pager: its own panel, and none of the form's.
  const V own = Walk(Pager);
  ASSERT_GE(own.size(), 4u);
  EXPECT_EQ(V(own.begin(), own.begin() + 3), (V{u"PageOwn", u"PageA", u"PageB"}));
  EXPECT_NE(std::find(own.begin(), own.end(), u"PagersOwn"), own.end());
  EXPECT_EQ(std::find(own.begin(), own.end(), u"Before"), own.end());
  EXPECT_EQ(std::find(own.begin(), own.end(), u"After"), own.end());
  // A page taken out of the row is no child to list; one put back comes last.
  TAdvPage* a = Pager->AdvPages(1);
  Pager->RemoveAdvPage(a);
  EXPECT_EQ(Walk(Form.get()), (V{u"PageOwn", u"PageB", u"Before", u"After"}));
  Pager->AddAdvPage(a);
  EXPECT_EQ(Walk(Form.get()), (V{u"PageOwn", u"PageB", u"PageA", u"Before", u"After"}));
}

// The caller's Proc frees or moves what comes later, or the pager itself:
// the walk lists what is still a child when its turn comes and stops when
// the pager goes (under the sanitizers a stale pointer fails the case).
TEST_F(PagerChildren, WhatProcFreesOrMovesIsNotListed) {
  using V = std::vector<String>;
  struct TRow {
    const char* What;
    std::function<void()> Act;  // run when PageOwn is heard
    V Heard;
  };
  const std::vector<TRow> rows = {
      {"frees a later page", [this] { delete Form->FindComponent(u"PageB"); },
       V{u"PageOwn", u"PageA", u"Before", u"After"}},
      {"takes a later page out",
       [this] { Pager->RemoveAdvPage(static_cast<TAdvPage*>(Form->FindComponent(u"PageA"))); },
       V{u"PageOwn", u"PageB", u"Before", u"After"}},
      {"frees a later control", [this] { delete Form->FindComponent(u"Before"); },
       V{u"PageOwn", u"PageA", u"PageB", u"After"}},
      {"moves a later control to the form",
       [this] { static_cast<TControl*>(Form->FindComponent(u"After"))->SetParent(Form.get()); },
       V{u"PageOwn", u"PageA", u"PageB", u"Before"}},
      {"frees the pager", [this] { delete Pager; }, V{u"PageOwn"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    TearDown();
    SetUp();
    EXPECT_EQ(Walk(Form.get(), [&](TComponent* c) { if (c->Name() == u"PageOwn") row.Act(); }), row.Heard);
  }
}

}  // namespace
}  // namespace ribbon
