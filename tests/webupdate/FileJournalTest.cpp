// The replacement journal's text: what it writes reads back the same, and the
// reader refuses anything recovery must not act on.
#include <gtest/gtest.h>

#include <string>

#include "webupdate/FileJournal.h"

namespace {

// The stage folder given to every parse. Only numbered staged files directly inside it pass:
// "0.new" and "0.old" are accepted, while "x.new" inside it and "0.new" in its parent are refused.
const std::string kStage = "/s/RyxUpdater/.wupdate-install.stage";

TEST(FileJournalTest, WhatIsWrittenReadsBackTheSame) {
  TFileJournal journal;
  journal.State = TJournalState::Swapping;
  // Blanks, line breaks, tabs and "%" in names are kept.
  const std::string odd = "/opt/a b/x\n%20\ty";
  // The first entry keeps its copies in the stage folder, the second beside its target with the
  // .wupd-new and .wupd-old suffixes, so both layouts must survive the round trip.
  journal.Entries = {{true, "/opt/app/prog", kStage + "/0.new", kStage + "/0.old"},
                     {false, odd, odd + ".wupd-new", odd + ".wupd-old"}};
  // The folders made for the targets, in the order they were made.
  journal.Folders = {"/opt", "/opt/a b"};
  TFileJournal back;
  // The comparison is made on parsed values, not on the text, so this checks that the escaping of
  // blanks, breaks, tabs and "%" is undone exactly.
  ASSERT_TRUE(ParseFileJournal(FormatFileJournal(journal), kStage, back));
  EXPECT_EQ(back.State, TJournalState::Swapping);
  EXPECT_EQ(back.Folders, journal.Folders);
  ASSERT_EQ(back.Entries.size(), 2u);
  EXPECT_TRUE(back.Entries[0].Existed);
  EXPECT_EQ(back.Entries[1].Target, odd);
  EXPECT_EQ(back.Entries[1].Backup, odd + ".wupd-old");
  // Formatting the parsed journal gives the same text again, so neither direction drops or
  // reorders anything.
  EXPECT_EQ(FormatFileJournal(back), FormatFileJournal(journal));
}

// A journal written before folders were journalled (none named) reads as one
// that made none.
TEST(FileJournalTest, AJournalWithoutFolderLinesMadeNone) {
  TFileJournal j;
  // A version 1 header, a state line, then one entry: an existed flag, target, staged file and
  // backup, separated by single spaces, with no "d" folder lines.
  ASSERT_TRUE(ParseFileJournal("RYX-FILE-JOURNAL 1\nswapping\n0 /a/f /a/f.wupd-new /a/f.wupd-old\n", kStage, j));
  EXPECT_TRUE(j.Folders.empty());
  ASSERT_EQ(j.Entries.size(), 1u);
}

TEST(FileJournalTest, AnythingRecoveryMustNotFollowIsRefused) {
  const std::string head = "RYX-FILE-JOURNAL 1\ncommitted\n";
  const std::string good = "1 /a/f /a/f.wupd-new /a/f.wupd-old\n";
  // The same head and entry parse here, so each refusal below comes only from the one thing that
  // case changes.
  ASSERT_TRUE([&] {
    TFileJournal j;
    return ParseFileJournal(head + good, kStage, j);
  }());
  std::string many = head;
  // The loop runs to i == kMaxJournalEntries inclusive, so the text holds one entry past the
  // bound.
  for (std::size_t i = 0; i <= kMaxJournalEntries; ++i) many += good;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another header", "RYX-FILE-JOURNAL 2\ncommitted\n" + good},
      {"an unknown state", "RYX-FILE-JOURNAL 1\ndone\n" + good},
      {"cut off inside a line", head + good.substr(0, good.size() - 1)},
      {"a relative target", head + "1 a/f a/f.wupd-new a/f.wupd-old\n"},
      {"a target with ..", head + "1 /a/../etc/f /a/../etc/f.wupd-new /a/../etc/f.wupd-old\n"},
      {"a target with .", head + "1 /a/./f /a/./f.wupd-new /a/./f.wupd-old\n"},
      {"a backup elsewhere", head + "1 /a/f /a/f.wupd-new /etc/passwd\n"},
      {"a staged file elsewhere", head + "1 /a/f /b/f.wupd-new /a/f.wupd-old\n"},
      {"a staged file beside the stage folder", head + "1 /a/f /s/RyxUpdater/0.new /a/f.wupd-old\n"},
      {"a named file in the stage folder", head + "1 /a/f " + kStage + "/x.new /a/f.wupd-old\n"},
      {"a bad escape", head + "1 /a/f%2 /a/f%2.wupd-new /a/f%2.wupd-old\n"},
      {"a NUL by escape", head + "1 /a/f%00 /a/f%00.wupd-new /a/f%00.wupd-old\n"},
      {"a fifth field", head + "1 /a/f /a/f.wupd-new /a/f.wupd-old x\n"},
      {"a flag that is no flag", head + "2 /a/f /a/f.wupd-new /a/f.wupd-old\n"},
      {"a path beyond the bound", head + "1 /" + std::string(kMaxJournalPath, 'a') + " /a/f.wupd-new /a/f.wupd-old\n"},
      {"more entries than the bound", many},
      {"longer than the bound", head + std::string(kMaxJournalBytes, '#')},
      // Undoing removes the folders named: only those above a target.
      {"a folder that holds no target", head + "d /etc\n" + good},
      {"a folder named like a target's prefix", head + "d /a/f\n" + good},
      {"a folder line after the entries", head + good + "d /a\n"},
      {"a relative folder", head + "d a\n" + good},
      {"a folder with ..", head + "d /a/..\n" + good},
      {"a folder line without a path", head + "d \n" + good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFileJournal j;
    // The stale entry checks that a refused parse empties what the caller passed in, rather than
    // leaving entries behind.
    j.Entries.push_back({});
    EXPECT_FALSE(ParseFileJournal(c.text, kStage, j));
    EXPECT_TRUE(j.Entries.empty()) << "nothing is left to act on";
  }
}

}  // namespace
