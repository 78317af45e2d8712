/*
 * Checks the calendar routines that turn dates and times into serial day numbers and back, their
 * validation and error texts, the weekday and month helpers, the clock under a TVirtualClock,
 * pattern formatting and text parsing. A serial's whole part counts days from 1899-12-30 and its
 * fraction is the time of day. Encoding and decoding are checked against each other, so a change
 * to either side shows as a mismatch. Formatting and parsing run without settings except where a
 * test builds its own TFormatSettings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"
#include "platform/testing/VirtualClock.h"
#include "tests/support/TestUtil.h"

namespace {

using test_support::U8;

// In these serials 1899-12-31 is 1, so 1900-01-01 is 2. The cases 0001-01-01 and 9999-12-31 are
// the two ends of the range the encoder accepts.
TEST(DateTime, EncodeKnownDays) {
  struct Case { Word y, m, d; double serial; };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {1980, 1, 1, 29221},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0), 36526.5);
  // The day part is -1 and the time 0.25 is taken away from it, giving -1.25. The fraction's size
  // is always the time since that day's midnight, never the distance back to serial 0.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);  // time counts forward from midnight
}

TEST(DateTime, DecodeRoundTripsEveryFewDays) {
  // Steps of 97 visit 37,651 serials, from 0001-01-01 up to 2958457, which is eight days short of
  // the last day. The first serial that fails to encode back to itself stops the test.
  for (double serial = -693593; serial <= 2958465; serial += 97) {
    Word y, m, d;
    DecodeDate(serial, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), serial);
  }
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, ms}), std::vector<int>({1899, 12, 29, 6, 0, 0, 0}));
  // trunc(-0.5) is 0, so the day is 1899-12-30 and the 0.5 becomes 12:00. Flooring would wrongly
  // give the 29th.
  DecodeDateTime(-0.5, y, m, d, h, n, s, ms);
  EXPECT_EQ(std::vector<int>({y, m, d, h}), std::vector<int>({1899, 12, 30, 12}));
  // Rounded to the millisecond: a hair below 10:00 is 10:00.
  DecodeTime(EncodeTime(10, 0, 0, 0) - 1e-12, h, n, s, ms);
  EXPECT_EQ(std::vector<int>({h, n, s, ms}), std::vector<int>({10, 0, 0, 0}));
  // The day's last millisecond must not round up into the next day.
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(std::vector<int>({h, n, s, ms}), std::vector<int>({23, 59, 59, 999}));
}

TEST(DateTime, InvalidValues) {
  try {
    EncodeDate(2023, 2, 29);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  // Each row is wrong in one field: year 0, year 10000, month 0, month 13, 31 April, day 0.
  const Word bad[][3] = {{0, 1, 1}, {10000, 1, 1}, {2024, 0, 1}, {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0}};
  for (const auto& b : bad) EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  // t is preset so the test can see that a failed Try call leaves its output untouched.
  TDateTime t = 7;
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, t));
  EXPECT_EQ(t, 7);

  // Out-of-range values decode as zeros instead of garbage.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300, -1e300,
                   2958466.0, -693594.5}) {
    // The fields are preset to 1, so a sum of 0 proves that decoding wrote a zero into every one
    // of them.
    Word y = 1, m = 1, d = 1, h = 1, n = 1, s = 1, ms = 1;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    EXPECT_EQ(y + m + d + h + n + s + ms, 0) << v;
    EXPECT_EQ(DayOfWeek(v), 0) << v;
    // Formatting such a value must still produce text, including the weekday and month names,
    // instead of throwing.
    EXPECT_NO_THROW(FormatDateTime(u"c dddd mmmm", v));
  }
}

TEST(DateTime, CalendarHelpers) {
  // DayOfWeek runs from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(0), 7);                          // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);     // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
  // -1.25 falls on Friday 1899-12-29 because its day part is truncated to -1. Flooring to -2 would
  // give Thursday (5).
  EXPECT_EQ(DayOfWeek(-1.25), 6);
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  // A month outside 1..12 gives 0 rather than an exception.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 4, 10)), 30);
  // Both indices start at 0: row 1 is the leap-year row and column 1 is February.
  EXPECT_EQ(MonthDays[1][1], 29);

  const TDateTime now = Now();
  EXPECT_GT(now, EncodeDate(2020, 1, 1));
  // Each call reads the clock on its own, so an hour's margin allows for the clock moving between
  // the calls.
  EXPECT_LT(std::fabs(now - (Date() + Time())), 1.0 / 24);  // the parts of (nearly) the same moment
  EXPECT_EQ(Date(), std::trunc(Date()));
}

// Under a virtual clock the time of day is the clock's and moves only when
// the clock is moved, so a clock shown on screen reads the same in every
// run of a test; the day stays today's.
TEST(DateTime, TheTimeOfDayFollowsAVirtualClock) {
  const TDateTime today = Date();
  // 8 × 3,600,000 ms + 1,500 ms is 28,801,500 ms past midnight.
  TVirtualClock clock(8 * 3600000 + 1500);  // 08:00:01.500
  Word h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(Now(), h, m, s, ms);
  EXPECT_EQ((std::vector<Word>{h, m, s, ms}), (std::vector<Word>{8, 0, 1, 500}));
  // 61,000 ms is 1 min 1 s, which moves 08:00:01.500 to 08:01:02.500.
  clock.Advance(61000);
  DecodeTime(Now(), h, m, s, ms);
  EXPECT_EQ((std::vector<Word>{h, m, s, ms}), (std::vector<Word>{8, 1, 2, 500}));
  EXPECT_EQ(Time(), Frac(Now()));
  EXPECT_LE(std::fabs(Date() - today), 1.0);  // today's (tomorrow's across midnight)
}

TEST(FormatDateTime, PatternTable) {
  // The value is Tuesday 2024-03-05 14:07:09.045. The hour is above 12, so the am/pm cases show 2.
  const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  struct Case { String fmt; String want; };
  const Case cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", u"2024-03-05 14:07:09.045"},
      {u"yy/m/d", u"24/3/5"},
      {u"d mmm yyyy", u"5 Mar 2024"},
      {u"dddd, mmmm d", u"Tuesday, March 5"},
      {u"ddd DD", u"Tue 05"},
      {u"h:mm", u"14:07"},                 // m after h is minutes
      {u"hh:mm:ss", u"14:07:09"},
      {u"h:m", u"14:7"},
      {u"mm:ss", u"03:09"},                // no hour before: month
      {u"h:nn am/pm", u"2:07 pm"},
      {u"h:nn AM/PM", u"2:07 PM"},
      {u"h:nn a/p", u"2:07 p"},
      {u"h:nn ampm", u"2:07 PM"},
      {u"\"Date:\" dd", u"Date: 05"},
      {u"'it''s'", u"its"},
      {u"'open", u"open"},                 // unterminated literal runs to the end
      {u"c", u"03/05/2024 14:07:09"},
      {u"", u"03/05/2024 14:07:09"},
      {u"ddddd", u"03/05/2024"},
      {u"dddddd", u"Tuesday, March 5, 2024"},
      {u"t|tt", u"14:07|14:07:09"},
      {u"z|zzz", u"45|045"},
      {u"nn\" m \"ss\" s \"zzz\" ms\"", u"07 m 09 s 045 ms"},
      {u"x#q", u"x#q"},
  };
  // U8 turns both sides into UTF-8, so a failure prints readable text together with its pattern.
  for (const auto& c : cases) EXPECT_EQ(U8(FormatDateTime(c.fmt, v)), U8(c.want)) << U8(c.fmt);

  EXPECT_EQ(U8(DateTimeToStr(EncodeDate(2024, 3, 5))), "03/05/2024");  // midnight shows no time
  // Hour 0 prints as 12 am and noon as 12 PM, since the 12-hour clock has no 0.
  EXPECT_EQ(U8(FormatDateTime(u"h:nn am/pm", EncodeTime(0, 30, 0, 0))), "12:30 am");
  EXPECT_EQ(U8(FormatDateTime(u"hh:nn AMPM", EncodeTime(12, 0, 0, 0))), "12:00 PM");
  EXPECT_EQ(U8(FormatDateTime(u"dd/mm/yyyy", -1.25)), "29/12/1899");

  TFormatSettings fs;
  fs.DateSeparator = u'.';
  fs.TimeSeparator = u'-';
  // "c" expands through ShortDateFormat, which here is "c" again. The test only checks that this
  // loop ends without an exception.
  fs.ShortDateFormat = u"c";  // self-reference stays bounded
  // The '/' and ':' in the pattern print as the separators set in the settings object.
  EXPECT_EQ(U8(FormatDateTime(u"dd/mm/yyyy hh:nn", v, fs)), "05.03.2024 14-07");
  EXPECT_NO_THROW(FormatDateTime(u"c", v, fs));
  EXPECT_EQ(U8(DateToStr(v)), "03/05/2024");
  EXPECT_EQ(U8(TimeToStr(v)), "14:07:09");
}

TEST(StrToDateTime, ParsesInTheSettingsOrder) {
  // Without settings, the fields are read in month/day/year order, and blanks around the numbers
  // are skipped.
  EXPECT_EQ(StrToDate(u"03/05/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(u" 3 / 5 / 2024 "), EncodeDate(2024, 3, 5));
  TFormatSettings dmy;
  dmy.ShortDateFormat = u"dd/mm/yyyy";
  EXPECT_EQ(StrToDate(u"21/11/2023", dmy), EncodeDate(2023, 11, 21));
  TFormatSettings ymd;
  ymd.ShortDateFormat = u"yyyy-mm-dd";
  ymd.DateSeparator = u'-';
  EXPECT_EQ(StrToDate(u"2024-02-29", ymd), EncodeDate(2024, 2, 29));

  Word y, m, d;
  DecodeDate(StrToDate(u"1/2/24"), y, m, d);
  EXPECT_EQ(y, 2024);  // inside the two-digit window until 2074
  DecodeDate(StrToDate(u"1/2/0024"), y, m, d);
  EXPECT_EQ(y, 24);    // four digits are taken as written
  // With no year in the text, the current year is taken from Date().
  DecodeDate(StrToDate(u"12/25"), y, m, d);
  Word cy, cm, cd;
  DecodeDate(Date(), cy, cm, cd);
  EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({cy, 12, 25}));

  struct TimeCase { String text; Word h, n, s, ms; };
  const TimeCase times[] = {
      {u"14:07", 14, 7, 0, 0},    {u"14:07:09", 14, 7, 9, 0},   {u"2:07 pm", 14, 7, 0, 0},
      {u"12:00 AM", 0, 0, 0, 0},  {u"12:30 pm", 12, 30, 0, 0},  {u"PM 2:07", 14, 7, 0, 0},
      {u"2 pm", 14, 0, 0, 0},     {u"14:07:09.5", 14, 7, 9, 500}, {u"0:0:0.0451", 0, 0, 0, 45},
  };
  for (const auto& t : times) {
    // v starts at -1 so that a success which wrote nothing would not match the expected time.
    TDateTime v = -1;
    ASSERT_TRUE(TryStrToTime(t.text, v)) << U8(t.text);
    EXPECT_DOUBLE_EQ(v, EncodeTime(t.h, t.n, t.s, t.ms)) << U8(t.text);
  }

  EXPECT_DOUBLE_EQ(StrToDateTime(u"03/05/2024 14:07"), EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime(u"14:07"), EncodeTime(14, 7, 0, 0));
  // Parsing a negative serial reaches the same -1.25 that EncodeDateTime gives.
  EXPECT_DOUBLE_EQ(StrToDateTime(u"12/29/1899 6:00"), -1.25);
}

TEST(StrToDateTime, BadTextIsRefused) {
  // These fail in different ways: no such day, month 13, no digits, empty text, too many fields,
  // an empty field, a trailing separator, a number that overflows, year 10000, and trailing text.
  const String badDates[] = {u"2/30/2024", u"13/1/2024", u"abc", u"", u"1/2/3/4", u"1//2", u"1/2/",
                             u"99999999999/1/1", u"1/1/10000", u"03/05/2024 x"};
  for (const auto& s : badDates) {
    TDateTime v = 9;
    EXPECT_FALSE(TryStrToDate(s, v)) << U8(s);
    // A refused date must leave the output value as it was.
    EXPECT_EQ(v, 9) << U8(s);
  }
  // The hour must be 1..12 when am/pm is given, so "13:00 pm" and "0:30 am" fail. A bare hour with
  // no marker fails too.
  const String badTimes[] = {u"25:00", u"13:00 pm", u"0:30 am", u"14", u"14:60", u"14:07:60",
                             u"14:07:", u"14:07 junk", u":30", u""};
  for (const auto& s : badTimes) {
    TDateTime v = 9;
    EXPECT_FALSE(TryStrToTime(s, v)) << U8(s);
  }
  try {
    StrToDate(u"2/30/2024");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message quotes the input text as given.
    EXPECT_STREQ(e.what(), "'2/30/2024' is not a valid date");
  }
  try {
    StrToTime(u"25:00");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'25:00' is not a valid time");
  }
  try {
    StrToDateTime(u"03/05/2024 junk");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'03/05/2024 junk' is not a valid date and time");
  }
}

}  // namespace
