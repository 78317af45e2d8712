#pragma once
// Inside view, for platform/ code only: the one drag of controls that can go
// on at a time (TControl::BeginDrag), carried out on the dragged control's
// own messages while it holds the mouse capture.
#include "platform/vcl/Controls.h"

class TDragManager {
 public:
  // Takes a message of Control that belongs to a drag: the left press that
  // starts an automatic drag, and the pointer's moves and releases while
  // Control's drag lasts. True when taken (the control does not see it).
  static bool Filter(TControl* Control, TMessage& Message);
  static void Begin(TControl* Source, bool Immediate, Integer Threshold);
  // Ends Source's drag, if it has one.
  static void End(TControl* Source, bool Drop);
  // Target's OnDragOver at its client point.
  static void Over(TControl* Target, TObject* Source, TPoint Client, TDragState State, bool& Accept) {
    Target->DragOver(Source, Client.X, Client.Y, State, Accept);
  }
};
