// A page moved from one pager to another: its old pager shows its next page
// first, and the application's handlers of that activation may free the
// page, the pager it goes to or the form. The move stops there; nothing
// touches what went.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "toolbar/AdvToolBar.h"

namespace ribbon {
namespace pager_page_move_test {

class PagerPageMove : public PagerFixture {};

TEST_F(PagerPageMove, HandlersOfTheOldPagerMayFreeWhatTheMoveStillNeeds) {
  enum Event { Changing, Change, TabChanged };
  enum Victim { ThePage, TheNewPager, TheForm };
  struct TWay {
    const char* Name;
    std::function<void(TAdvPage*, TZadEdevAziPager*)> Move;
  };
  const std::vector<TWay> ways = {
      {"AddAdvPage of the new pager", [](TAdvPage* p, TZadEdevAziPager* to) { to->AddAdvPage(p); }},
      {"the page's pager link", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetZadEdevAziPager(to); }},
      {"the page's parent", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetParent(to); }},
  };
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  const char* const victims[] = {"the page", "the new pager", "the form"};
  for (const TWay& way : ways)
    for (int e : {Changing, Change, TabChanged})
      for (int v : {ThePage, TheNewPager, TheForm}) {
        SCOPED_TRACE(std::string(way.Name) + ", " + events[e] + " frees " + victims[v]);
        auto* form = new TForm(nullptr);
        form->AfterConstruction();
        form->SetBounds(0, 0, 600, 400);
        auto* from = new TZadEdevAziPager(form);
        from->SetParent(form);
        auto* to = new TZadEdevAziPager(form);
        to->SetParent(form);
        for (const char16_t* c : {u"One", u"Two"}) from->AddAdvPage(String(c));
        to->AddAdvPage(u"Three");
        from->Loaded();
        to->Loaded();
        from->SetActivePageIndex(0);
        to->SetActivePageIndex(0);
        form->Show();
        PumpPending();
        TAdvPage* page = from->AdvPages(0);
        TComponent* victim = v == ThePage ? static_cast<TComponent*>(page)
                             : v == TheNewPager ? static_cast<TComponent*>(to)
                                                : static_cast<TComponent*>(form);
        bool fired = false;
        auto freeIt = [&fired, &victim]() {
          if (fired) return;
          fired = true;
          delete victim;
        };
        if (e == Changing) from->OnChanging = [freeIt](TObject*, Integer, Integer, bool&) { freeIt(); };
        if (e == Change) from->OnChange = [freeIt](TObject*) { freeIt(); };
        if (e == TabChanged) from->OnTabChanged = [freeIt](TObject*) { freeIt(); };
        TDestroyWatch formWatch(form), toWatch(to), pageWatch(page);
        String message;
        try {
          way.Move(page, to);
        } catch (const Exception& x) {
          message = x.Message();
        }
        ASSERT_TRUE(fired);
        // Parenting to a pager that went cannot be done, and says so.
        EXPECT_EQ(message, std::string(way.Name) == "the page's parent" && v == TheNewPager ? String(u"Invalid Parent")
                                                                                            : String());
        ASSERT_TRUE(formWatch.Gone() || toWatch.Gone() || pageWatch.Gone());
        PumpPending();
        if (!formWatch.Gone()) {
          // What is left is consistent: the new pager lists only live pages
          // of its own, the old one does not list a page that went or left.
          if (!toWatch.Gone()) {
            for (Integer i = 0; i < to->AdvPageCount(); ++i) {
              EXPECT_EQ(to->AdvPages(i)->ZadEdevAziPager(), to);
            }
          }
          if (!pageWatch.Gone()) {
            EXPECT_LT(from->IndexOfPage(page), 0);
          }
          from->Invalidate();
          from->Update();
          delete form;
        }
        PumpPending();
      }
}

// A handler of the old pager's activation may itself put the moving page in
// a third pager: the move still ends with the page in one pager's list, the
// one it links to and stands in. Parenting, which cannot leave the page
// where it was asked to go, says so with "Invalid Parent".
TEST_F(PagerPageMove, AHandlerThatPutsThePageElsewhereLeavesItInOnePagerOnly) {
  enum Event { Changing, Change, TabChanged };
  struct TWay {
    const char* Name;
    std::function<void(TAdvPage*, TZadEdevAziPager*)> Move;
  };
  const std::vector<TWay> ways = {
      {"AddAdvPage of the new pager", [](TAdvPage* p, TZadEdevAziPager* to) { to->AddAdvPage(p); }},
      {"the page's pager link", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetZadEdevAziPager(to); }},
      {"the page's parent", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetParent(to); }},
  };
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  for (const TWay& way : ways)
    for (int e : {Changing, Change, TabChanged}) {
      SCOPED_TRACE(std::string(way.Name) + ", " + events[e] + " puts the page in a third pager");
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBounds(0, 0, 600, 500);
      std::vector<TZadEdevAziPager*> pagers;
      for (int k = 0; k < 3; ++k) {
        auto* p = new TZadEdevAziPager(form.get());
        p->SetParent(form.get());
        pagers.push_back(p);
      }
      TZadEdevAziPager *from = pagers[0], *to = pagers[1], *third = pagers[2];
      auto* page = new TAdvPage(form.get());
      page->SetCaption(u"Moving");
      from->AddAdvPage(page);
      from->AddAdvPage(u"Stays");
      to->AddAdvPage(u"There");
      third->AddAdvPage(u"Third");
      for (TZadEdevAziPager* p : pagers) {
        p->Loaded();
        p->SetActivePageIndex(0);
      }
      form->Show();
      PumpPending();
      bool fired = false;
      auto elsewhere = [&fired, third, page]() {
        if (fired) return;
        fired = true;
        third->AddAdvPage(page);
      };
      if (e == Changing) from->OnChanging = [elsewhere](TObject*, Integer, Integer, bool&) { elsewhere(); };
      if (e == Change) from->OnChange = [elsewhere](TObject*) { elsewhere(); };
      if (e == TabChanged) from->OnTabChanged = [elsewhere](TObject*) { elsewhere(); };
      String message;
      try {
        way.Move(page, to);
      } catch (const Exception& x) {
        message = x.Message();
      }
      ASSERT_TRUE(fired);
      EXPECT_EQ(message, std::string(way.Name) == "the page's parent" ? String(u"Invalid Parent") : String());
      PumpPending();
      int listing = 0;
      for (TZadEdevAziPager* p : pagers)
        if (p->IndexOfPage(page) >= 0) {
          ++listing;
          EXPECT_EQ(page->ZadEdevAziPager(), p);
          EXPECT_EQ(page->Parent(), p);
        }
      EXPECT_EQ(listing, 1) << "pagers that list the page";
      if (listing != 1) continue;  // freeing it would leave a pager reading freed memory
      // Freed on its own: no pager keeps it.
      delete page;
      for (TZadEdevAziPager* p : pagers) {
        EXPECT_LT(p->IndexOfPage(page), 0);
        p->Invalidate();
        p->Update();
      }
      form.reset();
      PumpPending();
    }
}

// A page that leaves its pager from before the active page: the pager tells
// of the active page's new index once the page is out of its list, and a
// handler of that may take the page back. The move still ends with the page
// in one pager's list, the one it links to and stands in.
TEST_F(PagerPageMove, AHandlerThatTakesThePageBackLeavesItInOnePagerOnly) {
  enum Event { Changing, Change };
  struct TWay {
    const char* Name;
    std::function<void(TAdvPage*, TZadEdevAziPager*)> Move;
  };
  const std::vector<TWay> ways = {
      {"AddAdvPage", [](TAdvPage* p, TZadEdevAziPager* to) { to->AddAdvPage(p); }},
      {"the page's pager link", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetZadEdevAziPager(to); }},
      {"the page's parent", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetParent(to); }},
  };
  const char* const events[] = {"OnChanging", "OnChange"};
  for (const TWay& move : ways)
    for (const TWay& back : ways)
      for (int e : {Changing, Change}) {
        SCOPED_TRACE(std::string("moved by ") + move.Name + ", " + events[e] + " takes it back by " + back.Name);
        auto form = std::make_unique<TForm>(nullptr);
        form->AfterConstruction();
        form->SetBounds(0, 0, 600, 500);
        auto* from = new TZadEdevAziPager(form.get());
        from->SetParent(form.get());
        auto* to = new TZadEdevAziPager(form.get());
        to->SetParent(form.get());
        auto* page = new TAdvPage(form.get());
        page->SetCaption(u"Moving");
        from->AddAdvPage(page);
        from->AddAdvPage(u"Active");
        to->AddAdvPage(u"There");
        for (TZadEdevAziPager* p : {from, to}) p->Loaded();
        // The moving page stands before the active one.
        from->SetActivePageIndex(1);
        to->SetActivePageIndex(0);
        form->Show();
        PumpPending();
        bool fired = false;
        auto takeBack = [&fired, &back, from, page]() {
          if (fired) return;
          fired = true;
          back.Move(page, from);
        };
        if (e == Changing) from->OnChanging = [takeBack](TObject*, Integer, Integer, bool&) { takeBack(); };
        if (e == Change) from->OnChange = [takeBack](TObject*) { takeBack(); };
        try {
          move.Move(page, to);
        } catch (const Exception&) {
          // Refusing the move is fair; listing the page twice is not.
        }
        ASSERT_TRUE(fired);
        from->OnChanging = nullptr;
        from->OnChange = nullptr;
        PumpPending();
        int listing = 0;
        for (TZadEdevAziPager* p : {from, to})
          if (p->IndexOfPage(page) >= 0) {
            ++listing;
            EXPECT_EQ(page->ZadEdevAziPager(), p);
            EXPECT_EQ(page->Parent(), p);
          }
        EXPECT_EQ(listing, 1) << "pagers that list the page";
        if (listing != 1) {
          // Freeing it would leave a pager reading freed memory: let the
          // form's destruction go without it.
          TZadEdevAziPager* const linked = page->ZadEdevAziPager();
          for (TZadEdevAziPager* p : {from, to})
            if (p != linked && p->IndexOfPage(page) >= 0) p->RemoveAdvPage(page);
          if (linked != nullptr) linked->AddAdvPage(page);
          continue;
        }
        delete page;
        for (TZadEdevAziPager* p : {from, to}) {
          EXPECT_LT(p->IndexOfPage(page), 0);
          p->Invalidate();
          p->Update();
        }
        form.reset();
        PumpPending();
      }
}

// Parenting a page to another pager that it cannot reach, because a handler
// of its old pager put it in a third one, is refused with "Invalid Parent":
// the caller learns the page is not where it asked, and the page stays,
// listed once, where the handler put it.
TEST_F(PagerPageMove, ParentingToAPagerTheHandlersSentThePageAwayFromIsRefused) {
  enum Event { Changing, Change, TabChanged };
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  for (const bool ontoAPage : {false, true})
    for (int e : {Changing, Change, TabChanged}) {
      SCOPED_TRACE(std::string(ontoAPage ? "onto a page, " : "onto the pager, ") + events[e]);
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBounds(0, 0, 600, 500);
      std::vector<TZadEdevAziPager*> pagers;
      for (int k = 0; k < 3; ++k) {
        auto* p = new TZadEdevAziPager(form.get());
        p->SetParent(form.get());
        pagers.push_back(p);
      }
      TZadEdevAziPager *from = pagers[0], *to = pagers[1], *third = pagers[2];
      auto* page = new TAdvPage(form.get());
      page->SetCaption(u"Moving");
      from->AddAdvPage(page);
      from->AddAdvPage(u"Stays");
      to->AddAdvPage(u"There");
      third->AddAdvPage(u"Third");
      for (TZadEdevAziPager* p : pagers) {
        p->Loaded();
        p->SetActivePageIndex(0);
      }
      form->Show();
      PumpPending();
      bool fired = false;
      auto elsewhere = [&fired, third, page]() {
        if (fired) return;
        fired = true;
        third->AddAdvPage(page);
      };
      if (e == Changing) from->OnChanging = [elsewhere](TObject*, Integer, Integer, bool&) { elsewhere(); };
      if (e == Change) from->OnChange = [elsewhere](TObject*) { elsewhere(); };
      if (e == TabChanged) from->OnTabChanged = [elsewhere](TObject*) { elsewhere(); };
      TWinControl* target = ontoAPage ? static_cast<TWinControl*>(to->AdvPages(0)) : to;
      String message;
      try {
        page->SetParent(target);
      } catch (const Exception& x) {
        message = x.Message();
      }
      ASSERT_TRUE(fired);
      EXPECT_EQ(message, u"Invalid Parent");
      EXPECT_EQ(page->ZadEdevAziPager(), third);
      EXPECT_EQ(page->Parent(), third);
      EXPECT_GE(third->IndexOfPage(page), 0);
      EXPECT_LT(to->IndexOfPage(page), 0);
      EXPECT_LT(from->IndexOfPage(page), 0);
      form.reset();
      PumpPending();
    }
}

// A handler run as the page leaves its old pager may parent the page to a
// third pager itself (or onto a page of it): the handler has the last word.
// The page ends in that third pager, listed once, standing in it; the move
// that was under way does not take it on. Parenting, which cannot leave the
// page where it was asked to go, says so with "Invalid Parent". The page is
// the active one (the handlers run while it is still listed) or stands
// before it (they run once it is out of the list).
TEST_F(PagerPageMove, AHandlerThatParentsThePageElsewhereHasTheLastWord) {
  enum Event { Changing, Change, TabChanged };
  struct TWay {
    const char* Name;
    std::function<void(TAdvPage*, TZadEdevAziPager*)> Move;
  };
  const std::vector<TWay> ways = {
      {"AddAdvPage of the new pager", [](TAdvPage* p, TZadEdevAziPager* to) { to->AddAdvPage(p); }},
      {"the page's pager link", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetZadEdevAziPager(to); }},
      {"the page's parent", [](TAdvPage* p, TZadEdevAziPager* to) { p->SetParent(to); }},
  };
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  for (const TWay& way : ways)
    for (const bool active : {true, false})
      for (int e : {Changing, Change, TabChanged})
        for (const bool ontoAPage : {false, true}) {
          // A page before the active one leaving changes no page shown.
          if (!active && e == TabChanged) continue;
          SCOPED_TRACE(std::string(way.Name) + (active ? ", the active page, " : ", a page before the active one, ") +
                       events[e] + " parents it " + (ontoAPage ? "onto a page of" : "to") + " a third pager");
          auto form = std::make_unique<TForm>(nullptr);
          form->AfterConstruction();
          form->SetBounds(0, 0, 600, 500);
          std::vector<TZadEdevAziPager*> pagers;
          for (int k = 0; k < 3; ++k) {
            auto* p = new TZadEdevAziPager(form.get());
            p->SetParent(form.get());
            pagers.push_back(p);
          }
          TZadEdevAziPager *from = pagers[0], *to = pagers[1], *third = pagers[2];
          auto* page = new TAdvPage(form.get());
          page->SetCaption(u"Moving");
          from->AddAdvPage(page);
          from->AddAdvPage(u"Stays");
          to->AddAdvPage(u"There");
          third->AddAdvPage(u"Third");
          for (TZadEdevAziPager* p : pagers) {
            p->Loaded();
            p->SetActivePageIndex(0);
          }
          from->SetActivePageIndex(active ? 0 : 1);
          form->Show();
          PumpPending();
          TWinControl* there = ontoAPage ? static_cast<TWinControl*>(third->AdvPages(0)) : third;
          bool fired = false;
          String inner = u"none";
          auto elsewhere = [&fired, &inner, there, page]() {
            if (fired) return;
            fired = true;
            try {
              page->SetParent(there);
              inner.clear();
            } catch (const Exception& x) {
              inner = x.Message();
            }
          };
          if (e == Changing) from->OnChanging = [elsewhere](TObject*, Integer, Integer, bool&) { elsewhere(); };
          if (e == Change) from->OnChange = [elsewhere](TObject*) { elsewhere(); };
          if (e == TabChanged) from->OnTabChanged = [elsewhere](TObject*) { elsewhere(); };
          String message;
          try {
            way.Move(page, to);
          } catch (const Exception& x) {
            message = x.Message();
          }
          ASSERT_TRUE(fired);
          from->OnChanging = nullptr;
          from->OnChange = nullptr;
          from->OnTabChanged = nullptr;
          EXPECT_EQ(inner, String()) << "the handler's own parenting";
          EXPECT_EQ(message, std::string(way.Name) == "the page's parent" ? String(u"Invalid Parent") : String());
          PumpPending();
          EXPECT_EQ(page->ZadEdevAziPager(), third);
          EXPECT_EQ(page->Parent(), third);
          EXPECT_LT(from->IndexOfPage(page), 0);
          EXPECT_LT(to->IndexOfPage(page), 0);
          EXPECT_EQ(third->AdvPageCount(), 2);
          // Dropped onto the third pager's page, it takes that page's place;
          // parented to the pager, it comes last.
          EXPECT_EQ(third->IndexOfPage(page), ontoAPage ? 0 : 1);
          if (third->IndexOfPage(page) < 0) {
            // A page no pager lists may not be freed by one that still
            // links it: let it go with the form, out of every pager.
            for (TZadEdevAziPager* p : pagers)
              if (p->IndexOfPage(page) >= 0) p->RemoveAdvPage(page);
            continue;
          }
          delete page;
          for (TZadEdevAziPager* p : pagers) {
            EXPECT_LT(p->IndexOfPage(page), 0);
            p->Invalidate();
            p->Update();
          }
          form.reset();
          PumpPending();
        }
}

// Parenting a page to a pager, or onto a page of it, that a handler of its
// old pager freed while the page left: the page cannot go there, and the
// caller hears so with "Invalid Parent" rather than a quiet return; the page
// is in no pager's list.
TEST_F(PagerPageMove, ParentingToAPagerTheHandlersFreedIsRefused) {
  enum Event { Changing, Change, TabChanged };
  const char* const events[] = {"OnChanging", "OnChange", "OnTabChanged"};
  for (const bool ontoAPage : {false, true})
    for (int e : {Changing, Change, TabChanged}) {
      SCOPED_TRACE(std::string(ontoAPage ? "onto a page of the new pager, " : "to the new pager, ") + events[e] +
                   " frees " + (ontoAPage ? "that page" : "the new pager"));
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBounds(0, 0, 600, 400);
      auto* from = new TZadEdevAziPager(form.get());
      from->SetParent(form.get());
      auto* to = new TZadEdevAziPager(form.get());
      to->SetParent(form.get());
      auto* page = new TAdvPage(form.get());
      page->SetCaption(u"Moving");
      from->AddAdvPage(page);
      from->AddAdvPage(u"Stays");
      to->AddAdvPage(u"There");
      for (TZadEdevAziPager* p : {from, to}) {
        p->Loaded();
        p->SetActivePageIndex(0);
      }
      form->Show();
      PumpPending();
      TWinControl* target = ontoAPage ? static_cast<TWinControl*>(to->AdvPages(0)) : to;
      TComponent* victim = target;
      bool fired = false;
      auto freeIt = [&fired, &victim]() {
        if (fired) return;
        fired = true;
        delete victim;
      };
      if (e == Changing) from->OnChanging = [freeIt](TObject*, Integer, Integer, bool&) { freeIt(); };
      if (e == Change) from->OnChange = [freeIt](TObject*) { freeIt(); };
      if (e == TabChanged) from->OnTabChanged = [freeIt](TObject*) { freeIt(); };
      String message;
      try {
        page->SetParent(target);
      } catch (const Exception& x) {
        message = x.Message();
      }
      ASSERT_TRUE(fired);
      from->OnChanging = nullptr;
      from->OnChange = nullptr;
      from->OnTabChanged = nullptr;
      EXPECT_EQ(message.substr(0, 14), u"Invalid Parent");
      EXPECT_LT(from->IndexOfPage(page), 0);
      PumpPending();
      form.reset();
      PumpPending();
    }
}

// Pages and a toolbar owned by another form than their pager's (as pages
// moved there are): that form going frees them one by one, the toolbar
// first. The active page leaving shows the next one, which lists no
// toolbar that went and reads none.
TEST_F(PagerPageMove, PagesOfAFormGoingListNoToolBarItFreedBefore) {
  auto other = std::make_unique<TForm>(nullptr);
  other->AfterConstruction();
  // A form frees its components last made first: the toolbar, then the
  // active page, then the page that holds the toolbar.
  auto* holder = new TAdvPage(other.get());
  holder->SetCaption(u"Holder");
  auto* active = new TAdvPage(other.get());
  active->SetCaption(u"Active");
  auto* tb = new toolbar::TZadEdevAzi(other.get());
  Pager->AddAdvPage(active);
  Pager->AddAdvPage(holder);
  Pager->Loaded();
  Pager->SetActivePageIndex(0);
  holder->AddZadEdevAzi(tb);
  ASSERT_EQ(holder->ZadEdevAziCount(), 1);
  Form->Show();
  PumpPending();
  Integer listedWhenShown = -1;
  Pager->OnChange = [&listedWhenShown, holder, this](TObject*) {
    if (Pager->ActivePage() == holder) listedWhenShown = holder->ZadEdevAziCount();
  };
  other.reset();
  EXPECT_EQ(listedWhenShown, 0) << "toolbars the page listed as it showed";
  EXPECT_EQ(Pager->AdvPageCount(), 0);
  Pager->OnChange = nullptr;
  PumpPending();
}

}  // namespace pager_page_move_test
}  // namespace ribbon
