// The driver's forms: what an application of the library puts on them.
#include <memory>
#include <set>

#include "controls/AdvGlowButton.h"
#include "controls/AdvOfficeStatusBar.h"
#include "controls/AdvOfficeStatusBarStylers.h"
#include "controls/AdvSmoothProgressBar.h"
#include "controls/DBAdvGlowButton.h"
#include "menus/AdvMenuOfficeStyler.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/events/EventDriver.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvGlowMenuButton.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/ToolBarPersistence.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace eventdriver {

using namespace ribbon;
using namespace toolbar;

// Remembers what the application made, for as long as it lives.
class TDriver::TMadeRegistry : public TComponent {
 public:
  // The registry is made with no owner, so nothing frees it but the driver's FMade pointer.
  TMadeRegistry() : TComponent(nullptr) {}
  // Each component still recorded is unhooked first, so none of them later sends a notification to
  // a registry that no longer exists.
  ~TMadeRegistry() override {
    for (TComponent* c : FMade) c->RemoveFreeNotification(this);
  }
  // A null pointer is ignored. For a duplicate, insert's second is false, so FreeNotification is
  // requested only once per component.
  void Add(TComponent* C) {
    if (C != nullptr && FMade.insert(C).second) C->FreeNotification(this);
  }
  bool Has(TComponent* C) const { return FMade.count(C) != 0; }

 protected:
  // When a recorded component is freed, it reports opRemove and is erased here, so Has stops
  // answering true for that freed pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FMade.erase(AComponent);
  }

 private:
  // The pointers serve only as identity keys and are never dereferenced by the registry itself.
  std::set<TComponent*> FMade;
};

// The registry is created lazily on the first Made call. Before that, IsMade answers false without
// allocating anything.
void TDriver::Made(TComponent* C) {
  if (!FMade) FMade = std::make_unique<TMadeRegistry>();
  FMade->Add(C);
}
bool TDriver::IsMade(TComponent* C) const { return FMade && FMade->Has(C); }

// Counter is incremented before it is used. For example, with Counter at 4 and the prefix "Frame",
// the result is "Frame5" and Counter is left at 5.
String TDriver::NewName(const char16_t* Prefix) { return String(Prefix) + IntToStr(++Counter); }

// Adds four 16x16 solid bitmaps (red, green, blue, yellow) at indexes 0 to 3, so the image indexes
// 0 to 2 used by the builders resolve. Each bitmap is a loop local, destroyed after its Add call,
// and is added with no mask.
TImageList* TDriver::NewImageList(TComponent* Owner) {
  auto* list = Make<TImageList>(Owner, u"Images");
  list->SetSize(16, 16);
  for (TColor c : {clRed, clGreen, clBlue, clYellow}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    list->Add(&b, nullptr);
  }
  return list;
}

// GroupIndex is what menu merging compares. The frame's top items use 2, 3 and 6, and a document's
// use 4 and 2, so both have a File item in group 2.
TMenuItem* TDriver::NewItem(TComponent* Owner, TMenuItem* Parent, const String& Caption, Byte Group) {
  auto* i = Make<TMenuItem>(Owner, u"Item");
  i->SetCaption(Caption);
  i->SetGroupIndex(Group);
  Parent->Add(i);
  return i;
}

// Three top-level items with the middle one holding a submenu, so both plain and nested item paths
// exist. Every item is owned by Owner, not by the menu.
TAdvPopupMenu* TDriver::NewPopup(TComponent* Owner) {
  auto* m = Make<TAdvPopupMenu>(Owner, u"Popup");
  NewItem(Owner, m->Items(), u"&First");
  TMenuItem* sub = NewItem(Owner, m->Items(), u"&More");
  NewItem(Owner, sub, u"&Inner");
  NewItem(Owner, m->Items(), u"&Last");
  return m;
}

// Tip becomes the button's ShortCutHint. The fixed 44x22 bounds are set before any parent is
// given; callers may resize afterwards.
TAdvGlowButton* TDriver::NewGlow(TComponent* Owner, const String& Caption, const String& Tip) {
  auto* b = Make<TAdvGlowButton>(Owner, u"Glow");
  b->SetCaption(Caption);
  b->SetShortCutHint(Tip);
  b->SetBounds(0, 0, 44, 22);
  return b;
}

// Buttons, a separator, a glow button, a menu button and a container with
// a glow button: what a toolbar of a dock panel holds.
void TDriver::FillToolBar(TAdvCustomToolBar* Tb, TComponent* Owner, TCustomImageList* List) {
  // All controls are parented between BeginUpdate and EndUpdate, and the toolbar's own Images are
  // set last, just before EndUpdate.
  Tb->BeginUpdate();
  for (int i = 0; i < 2; ++i) {
    auto* b = Make<TZadEdevAziButton>(Owner, u"Button");
    // The caption reads Counter after Make, so the two buttons can get different captions.
    b->SetCaption(u"&B" + IntToStr(Counter));
    b->SetImageIndex(i);
    b->SetParent(Tb);
  }
  Make<TZadEdevAziSeparator>(Owner, u"Sep")->SetParent(Tb);
  TAdvGlowButton* g = NewGlow(Owner, u"Glow", u"G");
  g->SetImages(List);
  g->SetImageIndex(2);
  g->SetParent(Tb);
  auto* mb = Make<TZadEdevAziMenuButton>(Owner, u"MenuButton");
  mb->SetCaption(u"&Drop");
  // Each menu button gets its own popup, so one call builds two separate popups.
  mb->SetDropDownMenu(NewPopup(Owner));
  mb->SetParent(Tb);
  auto* gm = Make<TAdvGlowMenuButton>(Owner, u"GlowMenu");
  gm->SetCaption(u"Menu");
  gm->SetDropDownMenu(NewPopup(Owner));
  gm->SetBounds(0, 0, 50, 22);
  gm->SetParent(Tb);
  auto* c = Make<TZadEdevAziContainer>(Owner, u"Container");
  c->SetParent(Tb);
  // The container is parented to the toolbar before SetZadEdevAzi points it at the same toolbar,
  // and is sized after both.
  c->SetZadEdevAzi(Tb);
  c->SetBounds(0, 0, 60, 22);
  TAdvGlowButton* inner = NewGlow(Owner, u"In", u"N");
  inner->SetBounds(2, 1, 40, 20);
  inner->SetParent(c);
  Tb->SetImages(List);
  Tb->EndUpdate();
}

void TDriver::BuildRibbonForm() {
  // The form has no owner. The unique_ptr keeps it until it is moved into Roots at the end.
  auto form = std::make_unique<TZadEdevAziForm>(nullptr);
  TZadEdevAziForm* f = form.get();
  Made(f);
  f->SetName(NewName(u"RibbonForm"));
  // AfterConstruction runs after the name is set and before any bounds, caption or children.
  f->AfterConstruction();
  f->SetBounds(40, 40, 760, 520);
  f->SetCaption(u"Ribbon");
  TImageList* list = NewImageList(f);

  auto* styler = Make<TZadEdevAziOfficeStyler>(f, u"Styler");
  auto* pager = Make<TZadEdevAziPager>(f, u"Pager");
  pager->SetParent(f);
  pager->SetToolBarStyler(styler);
  pager->SetImages(list);
  pager->SetShowHelpButton(true);
  pager->SetCaptionButtons(TCaptionButtons{cbMinimize, cbMaximize, cbClose});
  pager->SetPopupMenu(NewPopup(f));

  auto* qat = Make<ribbon::TAdvQuickAccessToolBar>(f, u"Qat");
  qat->SetParent(pager);
  qat->SetImages(list);
  // Three quick-access buttons use images 0 to 2 and the key tips "1", "2" and "3".
  for (int i = 0; i < 3; ++i) {
    TAdvGlowButton* b = NewGlow(f, u"", IntToStr(i + 1));
    b->SetImages(list);
    b->SetImageIndex(i);
    b->SetBounds(0, 0, 22, 20);
    qat->AddToolBarControl(b);
  }
  qat->SetDropDownPopupMenu(NewPopup(f));
  qat->SetShowCustomizeOption(true);

  const char16_t* captions[] = {u"Home", u"Insert", u"View", u"Design", u"Layout"};
  for (const char16_t* caption : captions) {
    auto* page = Make<TAdvPage>(f, u"Page");
    page->SetCaption(caption);
    // The key tip is the caption's first letter: H, I, V, D and L for the five pages.
    page->SetShortCutHint(String(1, caption[0]));
    pager->AddAdvPage(page);
  }
  // The last two are contextual: a tab group of their own.
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->SetCaption(u"Table");
  // With zero-based indexes, 3 to 4 covers "Design" and "Layout".
  group->SetTabIndexStart(3);
  group->SetTabIndexEnd(4);
  // The page index feeds the key-tip letters of that page's buttons in FillPage.
  for (Integer i = 0; i < pager->AdvPageCount(); ++i) FillPage(pager->AdvPages(i), f, list, i);

  // Below the ribbon: a dock panel with a toolbar (data buttons too), a
  // status bar and a progress bar.
  auto* dock = Make<TAdvDockPanel>(f, u"Dock");
  dock->SetParent(f);
  dock->SetAlign(daBottom);
  dock->SetToolBarStyler(styler);
  auto* tb = Make<TZadEdevAzi>(f, u"BottomBar");
  tb->SetCaption(u"Bottom");
  tb->SetParent(dock);
  FillToolBar(tb, f, list);
  auto* data = Make<TDataSet>(f, u"Data");
  // The dataset gets five records and is opened before the data source is attached to it.
  data->SetRecordCount(5);
  data->Open();
  auto* source = Make<TDataSource>(f, u"Source");
  source->SetDataSet(data);
  // Three data-aware buttons go onto the bottom toolbar. Only the delete button asks for
  // confirmation.
  for (TDBGlowButtonType t : {dbFirst, dbNext, dbDelete}) {
    auto* db = Make<TDBAdvGlowButton>(f, u"DbButton");
    db->SetDataSource(source);
    db->SetDBButtonType(t);
    db->SetConfirmAction(t == dbDelete);
    db->SetBounds(0, 0, 26, 22);
    db->SetParent(tb);
  }
  // A check button that Escape presses: its own repaints draw through
  // OnDrawButton on the key and press paths.
  TAdvGlowButton* check = NewGlow(f, u"Check", u"K");
  check->SetStyle(bsCheck);
  check->SetCancel(true);
  check->SetParent(tb);
  auto* statusStyler = Make<TAdvOfficeStatusBarOfficeStyler>(f, u"StatusStyler");
  auto* status = Make<TAdvOfficeStatusBar>(f, u"Status");
  status->SetParent(f);
  status->SetStyler(statusStyler);
  // Panel 0 holds the formatted text and, after the next line, is 160 wide. Panels 1, 2 and 3 are
  // progress, time and owner-draw.
  status->Panels()->Add()->SetText(u"<a href=\"one\">one</a> and <b>two</b>");
  status->Panels()->Items(0)->SetWidth(160);
  TAdvOfficeStatusPanel* progress = status->Panels()->Add();
  progress->SetStyle(psProgress);
  progress->SetWidth(120);
  status->Panels()->Add()->SetStyle(psTime);
  TAdvOfficeStatusPanel* drawn = status->Panels()->Add();
  drawn->SetStyle(psOwnerDraw);
  drawn->SetWidth(60);
  auto* bar = Make<TAdvSmoothProgressBar>(f, u"Progress");
  bar->SetParent(f);
  bar->SetAlign(alBottom);
  bar->SetHeight(18);
  bar->SetPosition(30);
  bar->Appearance()->SetValueVisible(true);

  // The timer runs every 120 ms from the moment it is enabled.
  auto* timer = Make<TTimer>(f, u"Timer");
  timer->SetInterval(120);
  timer->SetEnabled(true);

  // Loaded runs only after every page and toolbar exists. Each page's toolbars are then arranged
  // before page 0 is activated and the form is shown.
  pager->Loaded();
  for (Integer i = 0; i < pager->AdvPageCount(); ++i) pager->AdvPages(i)->ArrangeToolBars();
  pager->SetActivePageIndex(0);
  dock->Loaded();
  f->Show();
  // Roots and RootWatches grow together, so index i in one matches index i in the other. Rebuild
  // relies on this pairing.
  Roots.push_back(std::move(form));
  RootWatches.push_back(std::make_unique<TDestroyWatch>(f));
}

// A page's toolbars: glow buttons with key tips, one of them with a menu,
// a toolbar that turns compact when there is no room.
void TDriver::FillPage(TAdvPage* Page, TComponent* Owner, TCustomImageList* List, int Index) {
  // Two toolbars per page, each created by the page itself. They are registered here with Made,
  // since they do not come from Make.
  for (int k = 0; k < 2; ++k) {
    TZadEdevAzi* tb = Page->CreateZadEdevAzi();
    Made(tb);
    tb->SetName(NewName(u"PageBar"));
    // NewName has just bumped Counter, so the caption's number equals the one in the name.
    tb->SetCaption(u"Group " + IntToStr(Counter));
    tb->SetCompactCaption(u"Group");
    tb->SetImages(List);
    tb->BeginUpdate();
    for (int i = 0; i < 3; ++i) {
      // The key-tip letter is (Index*6 + k*3 + i) mod 26. For example, Index 4, k 1 and i 2 give
      // 29 mod 26 = 3, which is 'D'.
      TAdvGlowButton* b = NewGlow(Owner, u"Cmd" + IntToStr(i), String(1, Char(u'A' + (Index * 6 + k * 3 + i) % 26)));
      b->SetImages(List);
      b->SetImageIndex(i);
      b->SetBounds(2 + 46 * i, 2, 44, 22);
      // Only the third button of each toolbar gets a drop-down menu.
      if (i == 2) b->SetDropDownMenu(NewPopup(Owner));
      tb->AddToolBarControl(b);
    }
    tb->EndUpdate();
    // AutoSize is turned on after EndUpdate, once all three buttons are in, and Loaded follows.
    tb->SetAutoSize(true);
    tb->Loaded();
  }
}

void TDriver::BuildMdiFrame() {
  auto form = std::make_unique<TForm>(nullptr);
  TForm* f = form.get();
  Made(f);
  f->SetName(NewName(u"Frame"));
  f->AfterConstruction();
  f->SetBounds(100, 80, 700, 480);
  f->SetFormStyle(fsMDIForm);
  f->SetCaption(u"Frame");
  TImageList* list = NewImageList(f);

  auto* menu = Make<TAdvMainMenu>(f, u"Menu");
  menu->SetImages(list);
  menu->SetMenuStyler(Make<TAdvMenuOfficeStyler>(f, u"MenuStyler"));
  // The frame's top items use groups 2, 3 and 6, which a document's merged menu (4 and 2) fits
  // around.
  TMenuItem* file = NewItem(f, menu->Items(), u"&File", 2);
  NewItem(f, file, u"&New");
  NewItem(f, file, u"&Open");
  NewItem(f, file, u"E&xit");
  TMenuItem* edit = NewItem(f, menu->Items(), u"&Edit", 3);
  // Only Copy gets a shortcut, Ctrl+C.
  NewItem(f, edit, u"&Copy")->SetShortCut(::ShortCut(Word('C'), {ssCtrl}));
  NewItem(f, edit, u"&Paste");
  TMenuItem* window = NewItem(f, menu->Items(), u"&Window", 6);
  NewItem(f, window, u"&Tile");
  f->SetWindowMenu(window);

  auto* styler = Make<TZadEdevAziOfficeStyler>(f, u"Styler");
  TAdvDockPanel* top = Make<TAdvDockPanel>(f, u"Top");
  top->SetParent(f);
  top->SetAlign(daTop);
  top->SetToolBarStyler(styler);
  TAdvDockPanel* left = Make<TAdvDockPanel>(f, u"Left");
  left->SetParent(f);
  left->SetAlign(daLeft);
  TAdvDockPanel* bottom = Make<TAdvDockPanel>(f, u"Bottom");
  bottom->SetParent(f);
  bottom->SetAlign(daBottom);

  auto* bar = Make<TZadEdevAzi>(f, u"MenuBar");
  bar->SetParent(top);
  // This is the only toolbar here given a menu. AddMdiChild merges documents only into toolbars
  // whose Menu is set.
  bar->SetMenu(menu);
  bar->SetFullSize(true);
  bar->SetAutoMDIButtons(true);

  auto* standard = Make<TZadEdevAzi>(f, u"Standard");
  standard->SetCaption(u"Standard");
  standard->SetParent(top);
  standard->SetOptionMenu(NewPopup(f));
  standard->SetAutoOptionMenu(true);
  FillToolBar(standard, f, list);
  auto* action = Make<TAction>(f, u"Action");
  action->SetCaption(u"&Act");
  action->SetShortCut(::ShortCut(VK_F6, {}));
  // The action is attached only if control 0 turns out to be a TAdvCustomToolBarButton. Otherwise
  // nothing is set.
  if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(standard->GetToolBarControls(0))) b->SetAction(action);
  auto* glowAction = Make<TAction>(f, u"Action");
  glowAction->SetCaption(u"&Run");
  glowAction->SetImageIndex(1);
  // Only the first glow button found among the controls gets glowAction; the loop stops there.
  for (Integer i = 0; i < standard->ToolBarControlCount(); ++i)
    if (auto* g = dynamic_cast<TAdvGlowButton*>(standard->GetToolBarControls(i))) {
      g->SetAction(glowAction);
      break;
    }

  auto* side = Make<TZadEdevAzi>(f, u"Side");
  side->SetCaption(u"Side");
  side->SetParent(left);
  FillToolBar(side, f, list);

  auto* floating = Make<TZadEdevAzi>(f, u"Floating");
  floating->SetCaption(u"Floating");
  floating->SetParent(bottom);
  FillToolBar(floating, f, list);

  auto* customizer = Make<TZadEdevAziCustomizer>(f, u"Customizer");
  customizer->SetZadEdevAzi(standard);
  // Counter in the file name keeps customizer files from different builds apart.
  customizer->SetFileName(Utf8ToString(TempDir + "/customizer-" + std::to_string(Counter) + ".ini"));
  for (const char16_t* c : {u"New file", u"Print", u"Find"}) customizer->Commands()->Add()->SetCaption(c);
  customizer->SetSmallImages(list);

  auto* timer = Make<TTimer>(f, u"Timer");
  timer->SetInterval(170);
  timer->SetEnabled(true);
  f->SetPopupMenu(NewPopup(f));

  // All three panels share one ini file, each in a section named after the panel. Each panel's
  // persistence is set before its Loaded call.
  for (TAdvDockPanel* p : {top, left, bottom}) {
    TPersistence* s = p->Persistence();
    s->SetLocation(plIniFile);
    s->SetKey(Utf8ToString(TempDir + "/layout.ini"));
    s->SetSection(p->Name());
    p->Loaded();
  }
  // A third pager, on this frame: a page moved between two pagers may be
  // sent to it by a handler.
  if (FQuickAccessAndPages) {
    auto* pager = Make<TZadEdevAziPager>(f, u"Pager");
    pager->SetParent(f);
    pager->SetImages(list);
    for (const char16_t* caption : {u"Review", u"Mail"}) {
      auto* page = Make<TAdvPage>(f, u"Page");
      page->SetCaption(caption);
      pager->AddAdvPage(page);
      // The index passed is the page count after adding, so it is 1 for "Review" and 2 for "Mail".
      FillPage(page, f, list, pager->AdvPageCount());
    }
    pager->Loaded();
    pager->SetActivePageIndex(0);
  }
  f->Show();
  // The toolbar is made floating only after the frame is shown.
  floating->MakeFloating(360, 300, true);
  Roots.push_back(std::move(form));
  RootWatches.push_back(std::make_unique<TDestroyWatch>(f));
  // Two documents are added, each merged into the frame's menu bar.
  AddMdiChild(f);
  AddMdiChild(f);
}

// A document: its own main menu, merged into the frame's menu bar.
void TDriver::AddMdiChild(TCustomForm* Frame) {
  // The document is owned by the frame, so freeing the frame frees it too.
  auto* child = Make<TForm>(Frame, u"Doc");
  child->AfterConstruction();
  // Shown, the document deactivates another, whose OnDeactivate may free
  // this one or the frame.
  const TRef<TForm> document(child);
  const TRef<TCustomForm> frame(Frame);
  child->SetFormStyle(fsMDIChild);
  // The same check repeats after each step that can run other code, so nothing is touched once
  // either form is gone.
  if (!document || !frame) return;
  child->SetCaption(child->Name());
  // Documents cascade by Counter mod 5. For example, Counter 7 gives 10 + 20*2 = 50 for both left
  // and top.
  child->SetBounds(10 + 20 * (Counter % 5), 10 + 20 * (Counter % 5), 240, 160);
  if (!document || !frame) return;
  child->Show();
  if (!document || !frame) return;
  auto* menu = Make<TMainMenu>(child, u"DocMenu");
  TMenuItem* doc = NewItem(child, menu->Items(), u"&Doc", 4);
  NewItem(child, doc, u"&Close");
  NewItem(child, doc, u"&Save");
  NewItem(child, menu->Items(), u"&File", 2);
  // Toolbars are captured as references before any merging, because a merge can free toolbars.
  // Each one is re-read through its reference.
  std::vector<TRef<TAdvCustomToolBar>> toolbars;
  for (TAdvCustomToolBar* tb : All<TAdvCustomToolBar>()) toolbars.emplace_back(tb);
  for (const TRef<TAdvCustomToolBar>& ref : toolbars) {
    TAdvCustomToolBar* tb = ref.Get();
    if (!document || !frame) return;
    // Toolbars that are gone, have no menu, or belong to another form are skipped.
    if (tb == nullptr || tb->Menu() == nullptr || GetParentForm(tb, true) != Frame) continue;
    tb->MergeMenu(menu);
    // The toolbar and the document are checked again, since MergeMenu may have freed either.
    if (ref && document) tb->AddMDIChildMenu(child, u"");
  }
}

// The second ribbon form: an MDI frame whose pager shows a maximised
// child's buttons.
void TDriver::BuildSecondRibbon() {
  auto form = std::make_unique<TZadEdevAziForm>(nullptr);
  TZadEdevAziForm* f = form.get();
  Made(f);
  f->SetName(NewName(u"SecondRibbon"));
  f->AfterConstruction();
  f->SetFormStyle(fsMDIForm);
  f->SetBounds(300, 200, 560, 380);
  f->SetCaption(u"Second");
  TImageList* list = NewImageList(f);
  auto* pager = Make<TZadEdevAziPager>(f, u"Pager");
  pager->SetParent(f);
  // The pager shows a maximised child's buttons.
  pager->SetAutoMDIButtons(true);
  auto* qat = Make<ribbon::TAdvQuickAccessToolBar>(f, u"Qat");
  qat->SetParent(pager);
  TAdvGlowButton* b = NewGlow(f, u"", u"1");
  b->SetBounds(0, 0, 22, 20);
  qat->AddToolBarControl(b);
  for (const char16_t* caption : {u"Start", u"Tools"}) {
    auto* page = Make<TAdvPage>(f, u"Page");
    page->SetCaption(caption);
    page->SetShortCutHint(String(1, caption[0]));
    pager->AddAdvPage(page);
    // Pages get FillPage indexes 1 and 2, matching the third pager's key tips.
    FillPage(page, f, list, pager->AdvPageCount());
  }
  pager->Loaded();
  pager->SetActivePageIndex(0);
  f->Show();
  Roots.push_back(std::move(form));
  RootWatches.push_back(std::make_unique<TDestroyWatch>(f));
  // This frame gets one document.
  AddMdiChild(f);
}

// Forms freed by the steps are made again.
void TDriver::Rebuild() {
  // A form that lost what makes it worth driving (its pager and pages, its
  // toolbars) is closed and made again.
  for (std::size_t i = 0; i < Roots.size(); ++i) {
    // Roots already destroyed are skipped. After a delete below, only the watches tell which roots
    // remain.
    if (RootWatches[i]->Gone()) continue;
    TComponent* f = Roots[i].get();
    bool pager = false, bars = false;
    // Every live object is scanned for a pager owned by the form that has at least one page, and
    // for any toolbar owned by the form.
    for (TObject* o : Objects()) {
      if (auto* p = dynamic_cast<TZadEdevAziPager*>(o); p != nullptr && p->Owner() == f && p->AdvPageCount() > 0)
        pager = true;
      if (auto* t = dynamic_cast<TAdvCustomToolBar*>(o); t != nullptr && t->Owner() == f) bars = true;
    }
    // Forms named with the "Frame" prefix are kept while they own any toolbar. Others need a pager
    // with pages.
    const bool isFrame = f->Name().rfind(u"Frame", 0) == 0;
    if (isFrame ? !bars : !pager) delete f;
  }
  // Each kind of form is found by its name prefix, so a missing kind is rebuilt exactly once.
  bool ribbon = false, frame = false, second = false;
  for (std::size_t i = 0; i < Roots.size(); ++i) {
    if (!RootWatches[i]->Gone()) {
      const String n = Roots[i]->Name();
      if (n.rfind(u"RibbonForm", 0) == 0) ribbon = true;
      if (n.rfind(u"Frame", 0) == 0) frame = true;
      if (n.rfind(u"SecondRibbon", 0) == 0) second = true;
    }
  }
  // Forget what went (its memory is gone; the pointer is let go).
  for (std::size_t i = Roots.size(); i-- > 0;)
    if (RootWatches[i]->Gone()) {
      (void)Roots[i].release();
      // Erasing runs back to front so the remaining indexes don't shift, and both vectors lose the
      // same index to stay paired.
      Roots.erase(Roots.begin() + std::ptrdiff_t(i));
      RootWatches.erase(RootWatches.begin() + std::ptrdiff_t(i));
    }
  // Armed is off for the rebuild and restored at the end to whatever it was before.
  const bool wasArmed = Armed;
  Armed = false;
  if (!ribbon) {
    BuildRibbonForm();
    ++FResult.Rebuilt;
  }
  if (!frame) {
    BuildMdiFrame();
    ++FResult.Rebuilt;
  }
  if (!second) {
    BuildSecondRibbon();
    ++FResult.Rebuilt;
  }
  // What the rebuild left queued can open a loop that waits for the user (a
  // menu bar that was switching menus drops the next one): no tick is queued
  // yet to end it from inside, so a call that ends it is.
  auto pumped = std::make_shared<bool>(false);
  // The flag outlives Rebuild through the shared_ptr. Once the pump returns, the flag is set, so a
  // later run of this callback does nothing.
  testinput::Queue([pumped] {
    if (!*pumped) EndLoops();
  });
  PumpPending();
  *pumped = true;
  // Wiring happens only after the queued work has been pumped, and before Armed is restored.
  WireAll();
  Armed = wasArmed;
}

}  // namespace eventdriver
