/*
 * Escapes text as a desktop entry's string values, and builds an Exec value as one quoted argument
 * from a program path.
 */
#include "platform/win/DesktopEntry.h"

std::string DesktopValue(const String& text) {
  std::string out;
  for (char c : StringToUtf8(text)) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

std::string DesktopExec(const String& path) {
  String quoted = u"\"";
  for (Char c : path) {
    // For example, a path a$b becomes "a\$b" here, and DesktopValue then doubles that backslash.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  quoted += u'"';
  return DesktopValue(quoted);
}
