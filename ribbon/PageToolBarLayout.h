#pragma once
// The geometry of a ribbon page's toolbars: one line, each as tall as the
// page less 6, 3 pixels apart; button-size steps, compacting and expanding
// to fit the page's width; sideways scrolling when even fully compact
// toolbars do not fit. The rules know no widget: they work on
// IPageToolBar, which the page implements over its real toolbars and
// TToolBarSizeModel implements over plain numbers, and they check their
// invariants after every operation.
//
// Fitting is a function of the width: from the toolbars at their full
// sizes, shrinking takes one step at a time in a fixed order (large buttons
// before labels, the smallest gain first, then the rightmost toolbar
// collapses) until the toolbars fit. The steps taken are kept, so a wider
// page undoes them newest first, each exactly, back to the first state
// that fits; a narrower one goes on with the next steps. Whatever widths
// came before, the toolbars at a width are those a new page gets there.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/Geometry.h"

namespace ribbon {

// The size state of each button of a toolbar, by the button's identity.
using TToolBarSizes = std::vector<std::pair<const void*, Integer>>;

// One toolbar as the page's passes see it.
class IPageToolBar {
 public:
  // The same for the same toolbar from one run of the rules to the next.
  virtual const void* Key() const = 0;
  // Visible (takes part in the layout and the passes).
  virtual bool IsShown() const = 0;
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& R) = 0;
  virtual bool IsCompact() const = 0;
  // False while the application holds the toolbar compact.
  virtual bool AllowAutoCompact() const = 0;
  virtual bool PropertiesLoaded() const = 0;
  // How many controls it holds: one added or removed (a compact toolbar's
  // too, whose width stays) fits the page again.
  virtual Integer ContentCount() const = 0;
  // One button-size step: the width it gains (reduce) or needs (enlarge),
  // 0 when none; ANewState receives the state the buttons step to.
  virtual Integer ReduceButtonSizes(TButtonSizeState& ANewState, bool AApply) = 0;
  virtual Integer EnlargeButtonSizes(TButtonSizeState& ANewState, bool AApply) = 0;
  // False when the run must stop at once: the change ran the
  // application's code, which freed the toolbar or the page (and with it
  // the layout, which touches nothing of itself then).
  virtual bool ChangeCompact(bool ACompact) = 0;
  virtual void SetCompactSmallest(bool Value) = 0;
  virtual Integer GetExpandedWidth() = 0;
  virtual Integer GetCompactWidth() = 0;
  // The button sizes now; RestoreSizes gives exactly these back (buttons
  // no longer there are skipped).
  virtual TToolBarSizes SaveSizes() const = 0;
  virtual void RestoreSizes(const TToolBarSizes& Sizes) = 0;
  // Every button as large as it goes: the sizes of a new toolbar.
  virtual void GrowAllButtons() = 0;

 protected:
  ~IPageToolBar() = default;
};

// What the rules need to know of the page.
struct TPageFrame {
  Integer Width = 0, Height = 0;
  // The page lays its toolbars out now (AutoPosition, not loading, no
  // update pending).
  bool AutoPosition = true;
  // The pager's AutoCompactToolBars (a page without a pager: true).
  bool AutoCompact = true;
};

// The scroll state: the first shown toolbar (by Left) and the scroller's
// range, whose Min is always 0.
struct TToolBarScrollState {
  Integer FirstIndex = 0;
  // How far the toolbars stand left of their unscrolled places; a layout
  // keeps it, so a scrolled page stays scrolled.
  Integer Offset = 0;
  Integer Position = 0;
  Integer Max = 0;
  bool CanGoBack() const { return Position > 0; }
  bool CanGoForward() const { return Position < Max; }
};

class TPageToolBarLayout {
 public:
  static constexpr Integer Margin = 3;

  // The toolbars in the page's list order; the pointers stay the caller's.
  void SetToolBars(std::vector<IPageToolBar*> AToolBars) { FToolBars = std::move(AToolBars); }
  void SetFrame(const TPageFrame& AFrame) { FFrame = AFrame; }
  const TPageFrame& Frame() const { return FFrame; }
  TToolBarScrollState& Scroll() { return FScroll; }
  const TToolBarScrollState& Scroll() const { return FScroll; }

  // Places the shown toolbars of positive width side by side from x = 3
  // (nothing unless Frame().AutoPosition).
  void Arrange();
  // The shown toolbars ordered by Left (ties keep list order).
  std::vector<IPageToolBar*> ToolBarsByLeft() const;
  // Page width less the right edge of the last toolbar by Left, less 2;
  // the page width less 2 with no shown toolbar.
  Integer FreeWidth() const;

  // Fits the toolbars to the page width, narrower or wider, starting
  // unscrolled: undoes the steps taken newest first back to the first
  // state that fits, or takes further steps until the toolbars fit or no
  // step is left (every toolbar compact). A page whose toolbars fit exactly
  // (free width 0) takes no step. Changes from outside since the last
  // fitting (see ChangeSinceFit) start again from the full sizes. A
  // toolbar that asks to stop ends the fitting there: the caller looks
  // whether its page (and this layout) still stands before going on.
  void Fit();
  // Starts again from the full sizes (the page's own steps undone, every
  // button as large as it goes), then fits.
  void Refit();
  // What changed since the last fitting. Steps: a toolbar was shown,
  // hidden, added, removed, sized, loaded or collapsed from outside, or the
  // page's height changed: what the steps were taken for is gone. Room:
  // only toolbars that take no step (not loaded yet) changed, which moves
  // the width every state needs alike.
  enum class TFitChange { None, Room, Steps };
  TFitChange ChangeSinceFit() const;

  // How many toolbars by Left fit from Index forward (or backward to 0);
  // 0 for an Index outside the list.
  Integer CountFittingToolBars(Integer Index, bool AForward) const;
  bool AllToolBarsCompact() const;
  Integer VisibleToolBarCount() const;
  // Recounts the scroller's range; the position stays within it.
  void UpdateToolBarScroller();
  // Back to the unscrolled state (after every width change).
  void ResetToolBarScroller();
  // Scrolls by ADelta screens (negative: back); answers the screens moved.
  Integer ScrollToolBars(Integer ADelta);
  // Moves the toolbars so that the toolbar Index (by Left) shows first.
  void ScrollToToolBar(Integer Index);

  // Empty when the state is sound, else what is wrong: toolbars that
  // overlap or stand out of list order, a wrong top or height, a scroll
  // state out of range. Run after every operation; the first fault found
  // is kept in Violation().
  std::string CheckInvariants() const;
  const std::string& Violation() const { return FViolation; }

 private:
  struct TCandidate {
    IPageToolBar* ToolBar = nullptr;
    Integer Width = 0;
    TButtonSizeState State = bsLarge;
  };
  // One shrinking step taken: the toolbar, whether it collapsed (else its
  // buttons shrank), its button sizes before, and the page width the
  // toolbars need after it.
  struct TFitStep {
    const void* Key = nullptr;
    bool Compacted = false;
    TToolBarSizes Before;
    Integer Need = 0;
  };
  // A toolbar as the last fitting left it.
  struct TFitMark {
    const void* Key = nullptr;
    bool Shown = false, Compact = false, Loaded = false;
    Integer Width = 0, Content = 0;
    bool operator==(const TFitMark&) const = default;
  };
  bool Eligible(IPageToolBar* T) const;
  bool PassesAllowed() const;
  void Check();
  // Back to the unscrolled places: a pass changes widths, which any scroll
  // state was counted for.
  void Unscroll();
  // Re-places after one step so that the free width is current.
  void Relayout();
  // The page width the toolbars need as they stand (unscrolled).
  Integer Need() const;
  IPageToolBar* Find(const void* Key) const;
  // Undoes the newest step. Each of these answers false when a toolbar
  // asked to stop (see IPageToolBar::ChangeCompact): the caller returns
  // at once.
  bool UndoStep();
  bool Undo(const TFitStep& S);
  // Takes the next shrinking step.
  enum class TStepResult { Taken, NoneLeft, Stop };
  TStepResult TakeStep();
  // Undoes every step and brings every button to its full size.
  bool StartFromFullSizes();
  std::vector<TFitMark> Marks() const;

  std::vector<IPageToolBar*> FToolBars;
  TPageFrame FFrame;
  TToolBarScrollState FScroll;
  std::string FViolation;
  // The steps taken from the full sizes, whose need was FFullNeed.
  bool FStarted = false;
  Integer FFullNeed = 0;
  std::vector<TFitStep> FSteps;
  // Steps of toolbars hidden since, in the order taken.
  std::vector<TFitStep> FHiddenSteps;
  // The toolbars as the last fitting left them.
  bool FMarked = false;
  std::vector<TFitMark> FMarks;
  Integer FMarkHeight = 0;
};

// A toolbar described by numbers: its width at each button-size level
// (level 0 the largest) with the state each reduction steps to, its compact
// width, and whether it is shown, loaded or held compact. The page rules
// run over it without any window.
class TToolBarSizeModel : public IPageToolBar {
 public:
  struct TLevel {
    Integer Width;
    // The state of the buttons at this level (level 0: bsLarge).
    TButtonSizeState State;
  };
  TToolBarSizeModel(std::vector<TLevel> ALevels, Integer ACompactWidth);

  bool IsShown() const override { return Shown; }
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& R) override { FBounds = R; }
  bool IsCompact() const override { return FCompact; }
  bool AllowAutoCompact() const override { return !HeldCompact; }
  bool PropertiesLoaded() const override { return Loaded; }
  Integer ContentCount() const override { return Content; }
  Integer ReduceButtonSizes(TButtonSizeState& ANewState, bool AApply) override;
  Integer EnlargeButtonSizes(TButtonSizeState& ANewState, bool AApply) override;
  bool ChangeCompact(bool ACompact) override;
  void SetCompactSmallest(bool Value) override { FCompactSmallest = Value; }
  // Like a real compact toolbar, the first ask after compacting settles on
  // the smallest level.
  Integer GetExpandedWidth() override;
  Integer GetCompactWidth() override { return FCompactWidth; }
  const void* Key() const override { return this; }
  TToolBarSizes SaveSizes() const override { return {{this, FLevel}}; }
  void RestoreSizes(const TToolBarSizes& Sizes) override;
  void GrowAllButtons() override;

  Integer Level() const { return FLevel; }
  bool CompactSmallest() const { return FCompactSmallest; }
  // What the application's Compact property does: held compact, or handed
  // back to the passes.
  void HoldCompact(bool Value);

  bool Shown = true;
  Integer Content = 0;
  bool Loaded = true;
  // The application set Compact: the passes leave it alone.
  bool HeldCompact = false;

 private:
  void SetWidth(Integer W) { FBounds.Right = FBounds.Left + W; }
  std::vector<TLevel> FLevels;
  Integer FLevel = 0;
  Integer FCompactWidth;
  bool FCompact = false;
  bool FCompactSmallest = false;
  TRect FBounds{0, 0, 0, 0};
};

}  // namespace ribbon
