/*
 * Tests for UTF-8 to UTF-16 conversion (Utf8ToString, StringToUtf8), how bad input becomes
 * replacement characters, single-sequence decoding with DecodeUtf8, exception-text helpers, case
 * and trim helpers, and TObject class names and casts. Most tests are case tables checked in a
 * loop, with conversions checked in both directions where the input is valid.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Types.h"

namespace {

TEST(Utf, RoundTripsAllPlanes) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
  // The character outside the basic plane becomes a surrogate pair in String.
  const String wide = Utf8ToString(text);
  EXPECT_EQ(wide, u"A\u00E9\u20AC\U0001F600");
  EXPECT_EQ(StringToUtf8(wide), text);
}

TEST(Utf, InvalidInputBecomesReplacementCharacters) {
  struct Case { std::string in; String out; };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},               // truncated sequence
      {"\xC3(", u"\uFFFD("},               // bad continuation keeps the next byte
      {"\xC0\xAF", u"\uFFFD"},             // overlong
      {"\xED\xA0\x80", u"\uFFFD"},         // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},     // above U+10FFFF
      {std::string("a\0b", 3), String(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    // Each bad sequence yields one U+FFFD; an embedded NUL passes through unchanged.
    EXPECT_EQ(Utf8ToString(c.in), c.out) << c.in;
    // Validation and decoding agree on what is UTF-8.
    const bool valid = c.out.find(u'\uFFFD') == String::npos;
    EXPECT_EQ(TEncoding::IsValidUtf8(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size()), valid) << c.in;
  }
  EXPECT_EQ(StringToUtf8(String(1, Char(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Utf, AsciiRunsAroundOtherCharactersKeepTheirPlaces) {
  // Both directions, with plain text before, between and after the other
  // characters and the bad units.
  struct Case { String wide; std::string utf8; };
  const Case cases[] = {
      {u"", ""},
      {u"plain text only", "plain text only"},
      {u"ab\u00E9cd\u20ACef", "ab\xC3\xA9" "cd\xE2\x82\xAC" "ef"},
      {u"\U0001F600tail", "\xF0\x9F\x98\x80tail"},
      {u"head\U0001F600", "head\xF0\x9F\x98\x80"},
      {String(u"a\0\u00E9\0b", 5), std::string("a\0\xC3\xA9\0b", 6)},
  };
  // Checking both directions also proves each case round-trips.
  for (const auto& c : cases) {
    EXPECT_EQ(StringToUtf8(c.wide), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToString(c.utf8), c.wide) << c.utf8;
  }
  // Lone surrogates among ASCII, and one that ends the text.
  EXPECT_EQ(StringToUtf8(String(u"ab") + Char(0xDC00) + u"cd"), "ab\xEF\xBF\xBD" "cd");
  EXPECT_EQ(StringToUtf8(String(u"xy") + Char(0xD83D)), "xy\xEF\xBF\xBD");
  // Bad bytes among ASCII: one replacement each, the text around kept.
  EXPECT_EQ(Utf8ToString("ab\xFF" "cd\xC3"), u"ab\uFFFDcd\uFFFD");
  // Each stray continuation byte gets its own replacement.
  EXPECT_EQ(Utf8ToString("\x80\x80z"), u"\uFFFD\uFFFDz");
}

TEST(Utf, DecodingOneSequenceSaysWhereTheNextBegins) {
  struct Case { std::string in; bool ok; std::size_t next; char32_t cp; };
  const Case cases[] = {
      {"A", true, 1, U'A'},
      {"\xF0\x9F\x98\x80!", true, 4, U'\U0001F600'},
      {"\x80x", false, 1, 0},             // stray continuation byte
      {"\xE2\x82(", false, 2, 0},         // broken at the third byte: resume there
      {"\xE2\x82", false, 2, 0},          // truncated at the end
      {"\xE0\x80\x80x", false, 3, 0},     // overlong: the whole sequence goes
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    char32_t cp = 0;
    // pos is advanced on failure too, so a caller can resume; cp is checked only on success.
    EXPECT_EQ(DecodeUtf8(c.in, pos, cp), c.ok) << c.in;
    EXPECT_EQ(pos, c.next) << c.in;
    if (c.ok) {
      EXPECT_EQ(cp, c.cp) << c.in;
    }
  }
}

TEST(Exceptions, CurrentExceptionText) {
  // With no exception being handled the text is empty.
  EXPECT_EQ(CurrentExceptionMessage(), u"");  // outside a handler
  // Raises inside try so the helper is called from catch(...), where the exception is current;
  // report adds the class name.
  const auto textOf = [](const std::function<void()>& raise, bool report) {
    try {
      raise();
    } catch (...) {
      return report ? CurrentExceptionReport() : CurrentExceptionMessage();
    }
    return String(u"nothing raised");
  };
  EXPECT_EQ(textOf([] { throw EConvertError(u"bad \u20AC"); }, false), u"bad \u20AC");
  EXPECT_EQ(textOf([] { throw EConvertError(u"bad \u20AC"); }, true), u"EConvertError: bad \u20AC");
  // The text of a standard exception is taken as UTF-8, with no class prefix.
  EXPECT_EQ(textOf([] { throw std::runtime_error("caf\xC3\xA9"); }, true), u"caf\u00E9");
  // A thrown value that is not an exception gives a fixed text.
  EXPECT_EQ(textOf([] { throw 42; }, false), u"unknown exception");
}

TEST(StrUtils, CaseAndTrim) {
  // UpperCase changes only ASCII letters; AnsiUpperCase changes the accented letter too.
  EXPECT_EQ(UpperCase(u"abc\u00E9"), u"ABC\u00E9");
  EXPECT_EQ(AnsiUpperCase(u"abc\u00E9"), u"ABC\u00C9");
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  EXPECT_FALSE(SameText(u"Hello", u"Hell"));
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareStr(u"b", u"a"), 0);
  // The \x01 is trimmed along with the whitespace.
  EXPECT_EQ(Trim(u" \t\r\nx y\x01 "), u"x y");
  EXPECT_EQ(TrimLeft(u"  x "), u"x ");
  EXPECT_EQ(TrimRight(u"  x "), u"  x");
}

class TSample : public TObject {};
namespace inner { class TNested : public TSample {}; }

TEST(Object, ClassNamesAndCasts) {
  inner::TNested nested;
  TObject& obj = nested;
  // ClassName gives the bare name without the namespace.
  EXPECT_EQ(obj.ClassName(), u"TNested");
  // ClassNameIs ignores case.
  EXPECT_TRUE(obj.ClassNameIs(u"tnested"));
  EXPECT_TRUE(obj.Is<TSample>());
  EXPECT_EQ(As<TSample>(&obj), &nested);
  TObject plain;
  // As raises EInvalidCast on a wrong type and passes null through as null.
  EXPECT_THROW(As<TSample>(&plain), EInvalidCast);
  EXPECT_EQ(As<TSample>(static_cast<TObject*>(nullptr)), nullptr);
  EXPECT_EQ(EConvertError(u"x").ClassName(), u"EConvertError");
}

}  // namespace
