#pragma once
// The update log file, shared by the component and the restart helper.
#include "platform/rtl/Types.h"

// The file a log name stands for: a bare name goes to the Documents folder,
// "{APP}" (any case) becomes appFolder, backslashes become "/" and doubled
// delimiters single ones.
String ResolveLogFileName(const String& logFileName, const String& appFolder);
// A log grows to this size; the next line moves it to its older copy first.
inline constexpr long long kMaxLogFileSize = 1024 * 1024;
// The one older copy of the resolved log file name (its name + ".old").
String OlderLogFileName(const String& resolvedName);
// Appends line and CR LF to the resolved file, creating its folder; only to
// a regular file of this user that has no other name (a link at the name is
// not followed). A log past kMaxLogFileSize replaces its older copy and a new
// one starts, so the two stay bounded. One writer at a time: a lock inside the
// process and an advisory lock on the file between processes (the program and
// the restart helper), each line one write. Failures are silent (logging
// never fails a run).
void WriteLogLine(const String& logFileName, const String& appFolder, const String& line);
