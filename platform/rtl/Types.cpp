/*
 * Converts text between UTF-8 bytes, the 16-bit String and single-byte text. UTF-8 decoding checks
 * each sequence and turns a bad one into U+FFFD. Going the other way, an unpaired surrogate also
 * becomes U+FFFD, so both directions produce well-formed output. Bytes map one to one onto the
 * first 256 code units, and a unit above 0xFF becomes '?' on the way back.
 */
#include "platform/rtl/Types.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point as one to four bytes, picked by its size; U+00E9, for example, gives 0xC3
// 0xA9. Callers pass values up to 0x10FFFF only.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// A code point at or above 0x10000 becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// which gives 0xD83D and then 0xDE00.
void AppendUtf16(String& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<Char>(cp));
  }
}

// pos must index a byte of s. On success pos moves past the sequence. On failure it still moves at
// least one byte, so a caller's loop always advances, and codePoint is left as it was.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& codePoint) {
  const std::size_t n = s.size();
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    codePoint = b0;
    ++pos;
    return true;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else {
    // A stray continuation byte or a byte of 0xF8 or above: that one byte is skipped.
    ++pos;
    return false;
  }
  std::size_t j = pos + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
      pos = j;  // the byte that broke the sequence may start the next one
      return false;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  pos = j;
  // Overlong forms (C0 80 for U+0000), values past U+10FFFF and surrogate halves are refused only
  // after all their bytes are consumed, so the whole sequence yields a single replacement.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  codePoint = cp;
  return true;
}

String Utf8ToString(std::string_view s) {
  // Sized once and written in place: plain ASCII, most of any text, takes
  // one step per byte; other sequences decode one by one.
  String out(s.size(), u'\0');
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out[n++] = Char(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    if (!DecodeUtf8(s, i, cp)) cp = kReplacement;
    // Every byte read gives at most one unit (four bytes give a pair), so
    // the size given above always holds.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out[n++] = Char(0xD800 + (cp >> 10));
      out[n++] = Char(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = Char(cp);
    }
  }
  // Trims to the units actually written; multi-byte and replaced sequences leave the buffer longer
  // than needed.
  out.resize(n);
  return out;
}

std::string StringToUtf8(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A run of ASCII goes over in one append.
    std::size_t end = i;
    while (end < s.size() && s[end] < 0x80) ++end;
    if (end > i) {
      const std::size_t at = out.size();
      out.resize(at + (end - i));
      for (std::size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<char>(s[k]);
      i = end;
      if (i == s.size()) break;
    }
    char32_t c = s[i];
    // A high surrogate joins a low one that follows it. A high one without that partner, or a low
    // one on its own, becomes U+FFFD, which AppendUtf8 writes as three bytes.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else {
        c = kReplacement;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Each byte becomes the code unit of the same value, so 0xE9 gives U+00E9.
String AnsiToString(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::string StringToAnsi(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (Char c : text) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}
