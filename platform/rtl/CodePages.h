#pragma once
// Text in a Windows code page named by its number, for peers that take
// bytes in one (an SFTP server's path names, say). The C library's
// converters do the work ("CP1250", "CP1252", ...).
#include <string>

#include "platform/rtl/Types.h"

// True when CodePage is 0 or 65001: UTF-8, the program's own bytes.
bool CodePageIsUtf8(Word CodePage);
// Text's bytes in CodePage (0 and 65001: UTF-8 unchanged). False, with
// Bytes empty, when the code page is unknown here or a character of Text
// has no place in it: nothing is replaced or dropped silently.
bool StringToCodePage(StringView Text, Word CodePage, std::string& Bytes);
