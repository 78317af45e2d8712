#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <cerrno>

namespace {

// The C library's converter for a code page number. Most go by "CP" and
// the number; the ISO, KOI8, EUC, GB and ISO-2022 families, the Mac's and
// the EBCDIC one go by names of their own, and "CP28592" finds nothing.
std::string ConverterName(Word CodePage) {
  struct TNamed {
    Word CodePage;
    const char* Name;
  };
  static constexpr TNamed kNamed[] = {
      {37, "IBM037"},          {10000, "MACINTOSH"},    {20127, "ASCII"},        {20866, "KOI8-R"},
      {20932, "EUC-JP"},       {20936, "GB2312"},       {21866, "KOI8-U"},       {28591, "ISO-8859-1"},
      {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},   {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},
      {28596, "ISO-8859-6"},   {28597, "ISO-8859-7"},   {28598, "ISO-8859-8"},   {28599, "ISO-8859-9"},
      {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},  {38598, "ISO-8859-8"},   {50220, "ISO-2022-JP"},
      {50225, "ISO-2022-KR"},  {51932, "EUC-JP"},       {51936, "EUC-CN"},       {51949, "EUC-KR"},
      {54936, "GB18030"},      {65000, "UTF-7"},
  };
  for (const TNamed& n : kNamed)
    if (n.CodePage == CodePage) return n.Name;
  return "CP" + std::to_string(CodePage);
}

}  // namespace

bool CodePageIsUtf8(Word CodePage) { return CodePage == 0 || CodePage == 65001; }

bool StringToCodePage(StringView Text, Word CodePage, std::string& Bytes) {
  Bytes.clear();
  std::string utf8 = StringToUtf8(Text);
  if (CodePageIsUtf8(CodePage)) {
    Bytes = std::move(utf8);
    return true;
  }
  const std::string name = ConverterName(CodePage);
  const iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A character becomes at most a few bytes in any Windows code page.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  // A stateful code page may end with bytes of its own.
  if (ok) ok = iconv(cd, nullptr, nullptr, &to, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  out.resize(out.size() - outLeft);
  Bytes = std::move(out);
  return true;
}
