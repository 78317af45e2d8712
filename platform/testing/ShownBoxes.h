#pragma once
// For tests: the message boxes the layer shows on the screen now (those an
// answer provider takes never show), read and answered the way a person
// would.
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Geometry.h"

struct TShownBox {
  String Caption;
  String Text;
  Integer Width = 0;  // the box's width
  Integer CaptionWidth = 0;  // the width its title's text takes in the box's font
  TRect Bounds;  // where it shows on the screen (its client area)
};

// The boxes showing now, in the order they were shown.
std::vector<TShownBox> ShownMessageBoxes();
// Presses the default button of the box shown last; false when none shows.
bool AnswerShownMessageBox();
