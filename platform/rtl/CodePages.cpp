#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <cerrno>

bool CodePageIsUtf8(Word CodePage) { return CodePage == 0 || CodePage == 65001; }

bool StringToCodePage(StringView Text, Word CodePage, std::string& Bytes) {
  Bytes.clear();
  std::string utf8 = StringToUtf8(Text);
  if (CodePageIsUtf8(CodePage)) {
    Bytes = std::move(utf8);
    return true;
  }
  const std::string name = "CP" + std::to_string(CodePage);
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
