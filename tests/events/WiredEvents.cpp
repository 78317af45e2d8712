// Every event property of the library, each in a row the compiler checks:
// WIRE(Class, Event) for a component the driver meets (it asks each object
// whether it is one), WIRE_IN(Class, Event, Owner, Reach) for an object
// reached from a component (Reach, given `o`, an Owner, answers one object
// or a list of them). The driver puts its handler in a slot that is empty
// and leaves alone a slot the library filled (an owner's own change
// handler). scripts/check-events fails when a declared event has no row;
// EventDriverTest compares the rows with the events declared.
#include <vector>

#include "controls/AdvGlowButton.h"
#include "controls/AdvGlowButtonActionLink.h"
#include "controls/AdvOfficeStatusBar.h"
#include "controls/AdvOfficeStatusBarStylers.h"
#include "controls/AdvSmoothProgressBar.h"
#include "controls/DBAdvGlowButton.h"
#include "controls/GlowButtonAppearance.h"
#include "menus/AdvMenuOfficeStyler.h"
#include "menus/AdvMenuStyler.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "ribbon/AdvPageScrollButton.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/AdvVistaButton.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziPager.h"
#include "ribbon_appearance/AdvPageCaption.h"
#include "ribbon_appearance/AppColor.h"
#include "ribbon_appearance/GroupAppearance.h"
#include "ribbon_appearance/PagerHints.h"
#include "ribbon_appearance/QATAppearance.h"
#include "ribbon_appearance/TabAppearance.h"
#include "ribbon_appearance/TabGroups.h"
#include "ribbon_appearance/VistaBackground.h"
#include "tests/events/EventDriver.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/DockRows.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ToolBarPersistence.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarAppearance.h"

namespace eventdriver {
namespace {

// Wraps the one object a Reach answers as a list, so every row loops the same way. A null pointer
// gives an empty list and so no Put. A pointer to a subclass of C converts to C* here, so a Reach
// may answer, for example, a font for a TGraphicsObject row.
template <class C>
std::vector<C*> AsList(C* One) {
  return One != nullptr ? std::vector<C*>{One} : std::vector<C*>{};
}
// Picked when a Reach answers a list, which is passed on as it is, with no check of its entries.
// The vector must hold exactly C*, because a vector of pointers to a subclass does not convert to
// it. That is why the rows below spell out the element type of each list they build.
template <class C>
std::vector<C*> AsList(std::vector<C*> Many) {
  return Many;
}

// A row for every object of class C the driver meets.
template <class C, class F>
TRow Wire(const char* Class, const char* Event, F C::*Member) {
  // The row's action holds only the member pointer. Each call passes one object the driver meets
  // and the row's index. For an object that is neither a C nor derived from it, the cast answers
  // null and the call does nothing. Because the cast accepts subclasses, a TControl row also
  // reaches every control of a derived class.
  return TRow{Class, Event, [Member](TObject* Object, std::size_t Row, TDriver& Driver) {
                // c->*Member names the event member of this very object, the one whose pointer the
                // WIRE line took.
                if (auto* c = dynamic_cast<C*>(Object)) Driver.Put(c->*Member, Row);
              }};
}

// A row for the objects of class C reached from every Owner the driver meets.
template <class C, class Owner, class F, class Reach>
TRow WireIn(const char* Class, const char* Event, F C::*Member, Reach R) {
  // Here the object met is tested against Owner, not C. Reach runs only for an owner, and the
  // objects it answers are wired with no check of their own class, which their static type already
  // gives. An object reachable from two owners the driver meets is handed to Put once for each of
  // them.
  return TRow{Class, Event, [Member, R](TObject* Object, std::size_t Row, TDriver& Driver) {
                // With TComponent as Owner, as in the last row, this cast succeeds for every
                // component, and Reach itself must pick out the ones that carry the object.
                if (auto* o = dynamic_cast<Owner*>(Object))
                  for (C* c : AsList<C>(R(o))) Driver.Put(c->*Member, Row);
              }};
}

// #Class and #Event turn the arguments into text exactly as written, so a row's class name keeps
// any prefix such as toolbar:: or ::. &Class::Event must name a data member, and F is deduced from
// its type with C fixed to Class. The event therefore has to be declared in Class itself, and an
// inherited, renamed or removed event stops the build at its row. So TAdvCustomGlowButton's
// OnMouseEnter row names its own member, apart from TControl's.
#define WIRE(Class, Event) Wire<Class>(#Class, #Event, &Class::Event)
// The reach is taken as __VA_ARGS__ so that an expression with commas, such as a braced
// std::vector of two or three appearances, is not split into extra macro arguments. It becomes the
// body of a capture-less lambda whose parameter is named o, the name every reach expression uses.
// It is evaluated afresh each time the row meets an owner.
#define WIRE_IN(Class, Event, Owner, ...) \
  WireIn<Class, Owner>(#Class, #Event, &Class::Event, [](Owner* o) { return __VA_ARGS__; })

using namespace ribbon;
using namespace toolbar;

// Several events share a name at different levels (TControl and TMenuItem OnClick, TCustomForm and
// TPopupMenu OnClose). Each is a distinct member and gets its own row. Classes in different
// namespaces that share a name, such as TVistaBackground, TNotifierWindow or TButtonAppearance,
// are told apart by their prefix.
std::vector<TRow> MakeRows() {
  return {
      // --- the layer's controls, forms, menus, image lists, actions, timers ---
      WIRE(TControl, OnClick),
      WIRE(TControl, OnContextPopup),
      WIRE(TControl, OnDblClick),
      WIRE(TControl, OnDragDrop),
      WIRE(TControl, OnDragOver),
      WIRE(TControl, OnEndDrag),
      WIRE(TControl, OnMouseDown),
      WIRE(TControl, OnMouseEnter),
      WIRE(TControl, OnMouseLeave),
      WIRE(TControl, OnMouseMove),
      WIRE(TControl, OnMouseUp),
      WIRE(TControl, OnMouseWheel),
      WIRE(TControl, OnResize),
      WIRE(TControl, OnStartDrag),
      WIRE(TWinControl, OnEnter),
      WIRE(TWinControl, OnExit),
      WIRE(TWinControl, OnKeyDown),
      WIRE(TWinControl, OnKeyPress),
      WIRE(TWinControl, OnKeyUp),
      WIRE(TCustomForm, OnActivate),
      WIRE(TCustomForm, OnClose),
      WIRE(TCustomForm, OnCloseQuery),
      WIRE(TCustomForm, OnCreate),
      WIRE(TCustomForm, OnDeactivate),
      WIRE(TCustomForm, OnDestroy),
      WIRE(TCustomForm, OnHide),
      WIRE(TCustomForm, OnPaint),
      WIRE(TCustomForm, OnShow),
      WIRE(TCustomListBox, OnDrawItem),
      WIRE(TCustomListBox, OnMeasureItem),
      WIRE(TMenu, OnChange),
      WIRE(TMenuItem, OnAdvancedDrawItem),
      WIRE(TMenuItem, OnClick),
      WIRE(TMenuItem, OnDrawItem),
      WIRE(TMenuItem, OnMeasureItem),
      WIRE(TPopupMenu, OnClose),
      WIRE(TPopupMenu, OnPopup),
      WIRE(TCustomImageList, OnChange),
      WIRE(TBasicAction, OnExecute),
      WIRE(TTimer, OnTimer),
      WIRE_IN(TBasicActionLink, OnChange, TAdvCustomGlowButton, o->ActionLink()),
      WIRE_IN(TGraphicsObject, OnChange, TControl, o->Font()),
      WIRE_IN(TGraphic, OnChange, TAdvCustomToolBarButton, o->Glyph()),
      WIRE_IN(TPicture, OnChange, TAdvCustomToolBarButton, o->Picture()),

      // --- glow buttons, status bar, progress bar ---
      WIRE(TAdvCustomGlowButton, OnDrawButton),
      WIRE(TAdvCustomGlowButton, OnDropDown),
      WIRE(TAdvCustomGlowButton, OnMouseEnter),
      WIRE(TAdvCustomGlowButton, OnMouseLeave),
      WIRE_IN(TGlowButtonAppearance, OnChange, TAdvCustomGlowButton, o->Appearance()),
      WIRE(TDBAdvGlowButton, OnAfterAction),
      WIRE(TDBAdvGlowButton, OnBeforeAction),
      WIRE(TDBAdvGlowButton, OnEnabledChanged),
      WIRE(TDBAdvGlowButton, OnGetConfirm),
      WIRE(TDBAdvGlowButton, OnGetEnabled),
      WIRE_IN(TDBGlowButtonDataLink, OnActiveChanged, TDBAdvGlowButton, o->DataLink()),
      WIRE_IN(TDBGlowButtonDataLink, OnDataSetChanged, TDBAdvGlowButton, o->DataLink()),
      WIRE_IN(TDBGlowButtonDataLink, OnEditingChanged, TDBAdvGlowButton, o->DataLink()),
      WIRE(TAdvOfficeStatusBar, OnAnchorClick),
      WIRE(TAdvOfficeStatusBar, OnAnchorEnter),
      WIRE(TAdvOfficeStatusBar, OnAnchorExit),
      WIRE(TAdvOfficeStatusBar, OnDrawPanel),
      WIRE(TAdvOfficeStatusBar, OnHint),
      WIRE(TAdvOfficeStatusBar, OnPanelClick),
      WIRE(TAdvOfficeStatusBar, OnPanelDblClick),
      WIRE(TAdvOfficeStatusBar, OnPanelRightClick),
      WIRE_IN(TAdvOfficeStatusPanels, OnChange, TAdvOfficeStatusBar, o->Panels()),
      WIRE_IN(officestatusbar::TVistaBackground, OnChange, TCustomAdvOfficeStatusBarStyler,
              std::vector<officestatusbar::TVistaBackground*>{o->PanelAppearanceLight(), o->PanelAppearanceDark()}),
      WIRE(officestatusbar::TNotifierWindow, OnThemeChange),
      WIRE(TAdvSmoothProgressBar, OnChange),
      WIRE(TAdvSmoothProgressBar, OnDrawValue),
      WIRE(TAdvSmoothProgressBar, OnPositionChanged),

      // --- menus ---
      WIRE(TMenuNotifierWindow, OnThemeChange),
      WIRE_IN(::TButtonAppearance, OnChange, TCustomAdvMenuStyler, o->ButtonAppearance()),

      // --- toolbars, dock panels, their pop-ups, styler and customizer ---
      WIRE(toolbar::TAdvCustomToolBar, OnCanFloat),
      WIRE(toolbar::TAdvCustomToolBar, OnClose),
      WIRE(toolbar::TAdvCustomToolBar, OnCompactCloseQuery),
      WIRE(toolbar::TAdvCustomToolBar, OnCompactShow),
      WIRE(toolbar::TAdvCustomToolBar, OnControlVisibleChange),
      WIRE(toolbar::TAdvCustomToolBar, OnDocked),
      WIRE(toolbar::TAdvCustomToolBar, OnOptionClick),
      WIRE(toolbar::TAdvCustomToolBar, OnUnDocked),
      WIRE(toolbar::TAdvCustomToolBarButton, OnDropDown),
      WIRE_IN(toolbar::TButtonAppearance, OnChange, TAdvCustomToolBarButton, o->Appearance()),
      WIRE_IN(toolbar::TZadEdevAziButtonDrawPosition, OnChange, TAdvCustomToolBarButton, o->DrawPosition()),
      WIRE_IN(toolbar::TPersistence, OnChange, TAdvDockPanel, o->Persistence()),
      WIRE_IN(toolbar::TRowCollection, OnChange, TAdvDockPanel, o->Rows()),
      WIRE_IN(toolbar::TRowCollection, OnDeleteItem, TAdvDockPanel, o->Rows()),
      WIRE(toolbar::TATBCustomPopupPanel, OnShouldHide),
      WIRE(toolbar::TATBPopupWindow, OnDeActivateHide),
      WIRE(toolbar::TOptionSelectorPanel, OnShouldHide),
      WIRE(toolbar::TCustomizerListBox, OnDragOverAt),
      WIRE(toolbar::TCustomizerListBox, OnDropAt),
      WIRE(toolbar::TZadEdevAziCustomizer, OnAfterPost),
      WIRE(toolbar::TZadEdevAziCustomizer, OnBeforeDisplay),
      WIRE(toolbar::TZadEdevAziCustomizer, OnCanShow),
      WIRE_IN(toolbar::TATBCommand, OnExecute, TZadEdevAziCustomizer, [o] {
        // Command items are collected by index each time the row meets a customizer, so commands
        // added after the rows were built are still reached. An empty collection gives an empty
        // list. The lambda captures o by copy and is called at once, and its result is the list
        // the reach answers.
        std::vector<TATBCommand*> all;
        for (Integer i = 0; i < o->Commands()->Count(); ++i) all.push_back(o->Commands()->Items(i));
        return all;
      }()),
      WIRE_IN(toolbar::TATBCommands, OnChange, TZadEdevAziCustomizer, o->Commands()),
      WIRE_IN(toolbar::TButtonProperties, OnChange, TZadEdevAziCustomizer, o->ButtonProperties()),
      WIRE_IN(toolbar::TCustomizedOptions, OnChange, TZadEdevAziCustomizer, o->Options()),
      WIRE(toolbar::TNotifierWindow, OnThemeChange),
      WIRE_IN(toolbar::TGradientBackground, OnChange, TCustomZadEdevAziStyler,
              std::vector<TGradientBackground*>{o->Color(), o->DockColor(), o->ColorHot()}),
      WIRE_IN(toolbar::TMirrorGradient, OnChange, TCustomZadEdevAziStyler, o->Color()->Mirror()),
      WIRE_IN(toolbar::TContainerAppearance, OnChange, TCustomZadEdevAziStyler, o->ContainerAppearance()),

      // --- the pager, its pages, buttons, caption layer and appearances ---
      WIRE(ribbon::TZadEdevAziPager, OnChange),
      WIRE(ribbon::TZadEdevAziPager, OnChanging),
      WIRE(ribbon::TZadEdevAziPager, OnCloseButtonClick),
      WIRE(ribbon::TZadEdevAziPager, OnCollaps),
      WIRE(ribbon::TZadEdevAziPager, OnExpand),
      WIRE(ribbon::TZadEdevAziPager, OnFloatingRibbonHide),
      WIRE(ribbon::TZadEdevAziPager, OnHelpClick),
      WIRE(ribbon::TZadEdevAziPager, OnHintHelpF1),
      WIRE(ribbon::TZadEdevAziPager, OnMaxButtonClick),
      WIRE(ribbon::TZadEdevAziPager, OnMinButtonClick),
      WIRE(ribbon::TZadEdevAziPager, OnTabChanged),
      WIRE(ribbon::TZadEdevAziPager, OnTabClick),
      WIRE(ribbon::TZadEdevAziPager, OnTabDblClick),
      WIRE(ribbon::TZadEdevAziPager, OnTabGroupClick),
      WIRE(ribbon::TAdvCustomQuickAccessToolBar, OnCustomizeClick),
      WIRE(ribbon::TAdvPageScrollButton, OnMouseEnter),
      WIRE(ribbon::TAdvPageScrollButton, OnMouseLeave),
      WIRE(ribbon::TAdvVistaButton, OnMouseEnter),
      WIRE(ribbon::TAdvVistaButton, OnMouseLeave),
      WIRE(ribbon::TCaptionLayer, OnDoubleClick),
      WIRE(ribbon::TCaptionLayer, OnMouseDown),
      WIRE(ribbon::TCaptionLayer, OnTextPaint),
      WIRE_IN(ribbon::TATBTabSettings, OnChange, TZadEdevAziPager, o->TabSettings()),
      WIRE_IN(ribbon::TATBTabSettings, OnGlassChange, TZadEdevAziPager, o->TabSettings()),
      WIRE_IN(ribbon::TAdvPageCaption, OnChange, TZadEdevAziPager, o->Caption()),
      WIRE_IN(ribbon::TPagerHints, OnChange, TZadEdevAziPager, o->Hints()),
      WIRE_IN(ribbon::TTabGroups, OnChange, TZadEdevAziPager, o->TabGroups()),
      WIRE_IN(ribbon::TAppColor, OnChange, TCustomZadEdevAziStyler, o->AppColor()),
      WIRE_IN(ribbon::TQATAppearance, OnChange, TCustomZadEdevAziStyler, o->QATAppearance()),
      WIRE_IN(ribbon::TCaptionAppearance, OnChange, TCustomZadEdevAziStyler, o->CaptionAppearance()),
      WIRE_IN(ribbon::TGroupAppearance, OnChange, TCustomZadEdevAziStyler, o->GroupAppearance()),
      WIRE_IN(ribbon::TCustomTabAppearance, OnChange, TCustomZadEdevAziStyler, o->TabAppearance()),
      WIRE_IN(ribbon::TVistaBackground, OnChange, TCustomZadEdevAziStyler,
              std::vector<TVistaBackground*>{o->PageAppearance(), o->PagerCaption()}),
      WIRE_IN(ribbon::TToolBarAppearance, OnChange, TComponent, [o] {
        // One reach serves two owner kinds: the pager's own toolbar appearance, when it has one,
        // and the appearance inside a styler's group appearance. A component that is neither gives
        // an empty list.
        std::vector<TToolBarAppearance*> all;
        if (auto* p = dynamic_cast<TZadEdevAziPager*>(o); p != nullptr && p->OwnToolBarAppearance() != nullptr)
          all.push_back(p->OwnToolBarAppearance());
        if (auto* s = dynamic_cast<TCustomZadEdevAziStyler*>(o)) all.push_back(s->GroupAppearance()->ToolBarAppearance());
        return all;
      }()),
  };
}

}  // namespace

// The rows are made on the first call only. The language initialises a function-local static once,
// even with several threads. Every later call returns that same vector, so a row keeps its
// position between calls unless a caller changes the vector through the returned reference.
std::vector<TRow>& Rows() {
  static std::vector<TRow> rows = MakeRows();
  return rows;
}

}  // namespace eventdriver
