/*
 * Computes the ribbon form's frame answers from plain numbers and flags, with no window involved.
 * The form gathers the inputs and applies the results, so each function can be run and checked on
 * its own. No state is shared between the functions. RibbonMinMaxInfo is the only one that writes
 * into its argument, and it may also return values for the form to remember. The shadow lookups
 * only read the candidate list they are given.
 */
#include "ribbon/RibbonFrame.h"

#include <algorithm>

#include "platform/rtl/Math.h"

namespace ribbon {

LRESULT RibbonHitTest(TPoint P, Integer Width, Integer Height, bool Vista, Integer BorderWidth, LRESULT Inherited) {
  LRESULT r = Inherited;
  // Each test may overwrite r. For example, with Width 800 and Vista, P = (790, 10) first passes X
  // > 788 (HTRIGHT) and then X > 780 with Y < 20, ending as HTTOPRIGHT.
  if (P.Y < 3) r = HTTOP;
  if (P.X < 3) r = HTLEFT;
  // On the older systems the right edge also grows with BorderWidth: with BorderWidth 2 it starts
  // at X > Width - 15 instead of Width - 12.
  if (Vista ? P.X > Width - 12 : P.X > Width - BorderWidth - 13) r = HTRIGHT;
  if (Vista ? P.Y > Height - 12 : P.Y > Height - BorderWidth - 13) r = HTBOTTOM;
  if (P.X > Width - 20 && P.Y > Height - 20) r = HTBOTTOMRIGHT;
  if (P.X < 20 && P.Y < 20) r = HTTOPLEFT;
  if (P.X > Width - 20 && P.Y < 20) r = HTTOPRIGHT;
  if (P.X < 20 && P.Y > Height - 20) r = HTBOTTOMLEFT;
  return r;
}

bool RibbonHitTestApplies(bool SubclassAsRibbon, TFormBorderStyle BorderStyle, TWindowState State,
                          bool SystemFrame) {
  // A sizeable form keeps the system's answer where the system frames it.
  return SubclassAsRibbon && (BorderStyle != bsSizeable || !SystemFrame) && State == wsNormal;
}

TRect RibbonNCCalcSize(const TRect& Proposed, TFormBorderStyle BorderStyle, bool Maximized, bool ScenicMaximized,
                       Integer FrameCX) {
  TRect R = Proposed;
  switch (BorderStyle) {
    case bsNone:
      break;
    case bsSizeable:
      R.Left += FrameCX - 1;
      R.Right -= FrameCX - 1;
      // A maximized sizeable frame loses two more pixels at the bottom: with FrameCX 4 that is 5
      // instead of 3.
      R.Bottom -= Maximized ? FrameCX + 1 : FrameCX - 1;
      break;
    default:
      R.Left += 3;
      R.Right -= 3;
      if (Maximized && !ScenicMaximized)
        R.Bottom -= BorderStyle == bsSizeToolWin ? 9 : BorderStyle == bsSingle ? 8 : 3;
      else
        R.Bottom -= 3;
      break;
  }
  return R;
}

TRect RibbonAdjustClientRect(const TRect& In, const TRibbonClientState& S) {
  TRect R = In;
  auto inset = [&R](Integer d) {
    R.Left += d;
    R.Top += d;
    R.Right -= d;
    R.Bottom -= d;
  };
  if (S.Tones) {
    R.Left += 2;
    R.Right -= 2;
    R.Bottom -= S.SizeGrip ? 16 : 2;
  } else if (S.Vista) {
    if (S.Glass) {
      R.Left += 1;
      R.Right -= 1;
      if (S.Maximized && !S.ScenicMaximized) R.Top += 6;
    } else if (S.SingleBorder) {
      // The thick border scales with the toolbar, so a Scale of 2 insets 6 pixels on each side;
      // every other single-border case insets 1.
      inset(S.ThickBorder && !S.Maximized ? Integer(Round(3.0 * S.Scale)) : 1);
    }
  } else {
    inset(S.Maximized ? 1 : 5);
  }
  return R;
}

TRibbonMinMaxResult RibbonMinMaxInfo(MINMAXINFO& Info, const TRibbonMinMaxInput& In) {
  TRibbonMinMaxResult res;
  const Integer b = In.Vista ? 0 : 6;
  const TRect& W = In.WorkRect;
  const bool secondaryMax = In.Maximized && !In.Primary;
  // The inherited maximum is too small for this secondary monitor's work area, so Info is left as
  // it was. The work size is handed back for the form to store, and Changed stays false.
  if (secondaryMax && (Info.ptMaxSize.X < W.Width() + b || Info.ptMaxSize.Y < W.Height() + b)) {
    res.RememberMax = true;
    res.MaxX = W.Width();
    res.MaxY = W.Height();
    return res;
  }
  // Returns with Info untouched and nothing to remember.
  if (In.Vista && !In.PerMonitorAware && secondaryMax && In.MonitorPPI > 96) return res;
  const Integer edge = In.Vista ? 0 : 3;
  // Positions are relative to the monitor's origin. Without Vista the window starts 3 pixels
  // beyond the work area's left and top edges.
  Info.ptMaxPosition = TPoint{W.Left - In.MonitorRect.Left - edge, W.Top - In.MonitorRect.Top - edge};
  Info.ptMaxSize.X = secondaryMax && !In.Vista ? W.Width() : W.Width() + b;
  Info.ptMaxSize.Y = W.Height() + b;
  const bool plainMax = In.Maximized && !In.ScenicMaximized && !In.Win10;
  if (plainMax && In.BorderStyle == bsNone) Info.ptMaxSize.Y -= 1;
  if (plainMax && In.TaskBarAutoHide) {
    // Leave a strip free so that the hidden task bar can still be reached.
    Info.ptMaxSize.Y -= 4;
    res.RememberMax = true;
    res.MaxY = Info.ptMaxSize.Y;
  }
  res.Changed = true;
  return res;
}

Integer RibbonGlassTopMargin(Integer GlassTabHeight, Integer CaptionHeight, bool Maximized, bool ScenicMaximized) {
  // For example, a tab height of 24 and a caption of 26 give 53 when not maximized, and 35 when
  // maximized without the scenic look.
  return !Maximized || ScenicMaximized ? GlassTabHeight + CaptionHeight + 3 : CaptionHeight + 9;
}

bool RibbonMaximizeOnDrop(const TDropAtTopInput& In) {
  return In.UserMove && !In.LeftButtonDown && In.CursorClientX <= In.Width - 100 && In.FormTop - In.WorkTop < 20 &&
         !In.NoAutoMax && In.WinArrange;
}

bool RibbonEdgeDoubleClick(Cardinal Now, Cardinal LastClick, Cardinal Interval, Integer ClientY, Integer Height,
                           bool Maximized) {
  // Cardinal subtraction is modular, so the elapsed time stays right across a wrap of the tick
  // count.
  if (LastClick == 0 || Now - LastClick >= Interval) return false;
  const bool onEdge = ClientY <= 2 || Height - ClientY <= 2;
  return onEdge && !Maximized;
}

TRect RibbonRegionRect(Integer Width, Integer Height, bool RemoveRegion) {
  if (RemoveRegion) return TRect{};
  return TRect{3, 3, Width - 3, Height - 3};
}

Integer RibbonSideLineLength(Integer PPI, Integer CaptionHeight) {
  // Bounded: a pixels-per-inch number from outside never overflows.
  return 25 * std::clamp<Integer>(PPI, 0, 10000) + CaptionHeight;
}

std::vector<TRect> RibbonSizeGripSquares(Integer R, Integer B) {
  std::vector<TRect> squares;
  Integer y = B;
  // The rows hold 4, 3, 2 and 1 squares, 10 in all, each row 3 pixels above the one below it.
  for (Integer n = 4; n >= 1; --n, y -= 3)
    for (Integer k = 0; k < n; ++k) squares.push_back(TRect{R - 3 * k - 2, y - 2, R - 3 * k, y});
  return squares;
}

namespace {

bool IsShadowClass(const String& Name) {
  // The class name is read into a buffer of 255 characters.
  constexpr size_t MaxClassName = 255;
  // Only the first 255 characters are compared, matching the size of the buffer the name is read
  // into.
  return Name.substr(0, MaxClassName) == u"SysShadow";
}

}  // namespace

HWND FindSysShadow(const std::vector<TShadowCandidate>& Windows, TPoint FormTopLeft) {
  for (const TShadowCandidate& w : Windows) {
    if (!w.Visible || !IsShadowClass(w.ClassName)) continue;
    if (w.WindowRect.Left == FormTopLeft.X && w.WindowRect.Top == FormTopLeft.Y) return w.Handle;
  }
  return nullptr;
}

HWND KeepSysShadow(HWND Remembered, const std::vector<TShadowCandidate>& Windows) {
  if (Remembered == nullptr) return nullptr;
  for (const TShadowCandidate& w : Windows)
    if (w.Handle == Remembered) return w.Visible && IsShadowClass(w.ClassName) ? Remembered : nullptr;
  return nullptr;
}

}  // namespace ribbon
