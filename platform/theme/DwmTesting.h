#pragma once
// What the composition manager was told, for tests: the frame each window
// extended last (recorded only while composition is switched on, so never
// in the program).
#include "platform/theme/UxTheme.h"

// The margins Wnd last extended its frame by; false when it never did.
bool ExtendedFrameForTest(HWND Wnd, MARGINS* Margins);
// Drops every record.
void ForgetExtendedFramesForTest();
