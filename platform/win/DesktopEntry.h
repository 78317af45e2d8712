#pragma once
// Values of a desktop entry (the files a session reads to start programs:
// autostart, menus), written so that outside text cannot end a line, start a
// key or split a program's path into several words.
#include <string>

#include "platform/rtl/Types.h"

// A text as a desktop entry's string value: backslashes doubled, line breaks
// and tabs escaped.
std::string DesktopValue(const String& text);

// A program's path as an Exec value: one quoted argument (blanks survive)
// with '"', '`', '$' and '\' escaped inside the quotes and '%' doubled (it
// would start a field code), then escaped once more as a string value.
std::string DesktopExec(const String& path);
