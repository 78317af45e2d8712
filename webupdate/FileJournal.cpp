/*
 * Turns a TFileJournal into line-based text and reads it back under strict checks.
 * FormatFileJournal writes the header, the state name, the folder lines and one four-field line
 * per entry, escaping paths with Escape. ParseFileJournal splits the text into lines, maps the
 * state back, unescapes each field with Unescape, and checks every path with PlainAbsolute and
 * WellPlaced. It fills a local journal and hands it to the caller only when every check has
 * passed.
 */
#include "webupdate/FileJournal.h"

#include <algorithm>

namespace {

// The first line must match exactly; any other header makes the whole text unreadable.
constexpr std::string_view kHeader = "RYX-FILE-JOURNAL 1";

std::string_view StateName(TJournalState state) {
  switch (state) {
    case TJournalState::Staging: return "staging";
    case TJournalState::Swapping: return "swapping";
    case TJournalState::Committed: return "committed";
  }
  return "staging";
}

void Escape(std::string& out, const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : path) {
    // Only '%' and the characters that would split a field or a line are escaped: a blank becomes
    // %20 and '%' becomes %25.
    if (c == '%' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Upper-case only, as Escape writes them, so "%2a" is refused.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view field, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      path += field[i];
      continue;
    }
    // A '%' needs two characters after it: "%2" at the end of a field fails.
    if (i + 2 >= field.size()) return false;
    const int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
    if (hi < 0 || lo < 0) return false;
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Absolute, bounded, without NUL and without "." or ".." parts.
bool PlainAbsolute(const std::string& path) {
  if (path.size() < 2 || path.size() > kMaxJournalPath || path.front() != '/' || path.back() == '/') return false;
  // A NUL, written raw or as %00, would cut the path short in the C-string system calls that use
  // it.
  if (path.find('\0') != std::string::npos) return false;
  std::size_t start = 1;
  // The test start <= size lets the loop see the part after the last '/'. A doubled "//" gives an
  // empty part, which is refused, so "/a//b" fails.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// "<stageFolder>/<digits><suffix>".
bool InStageFolder(const std::string& path, const std::string& stageFolder, std::string_view suffix) {
  // With folder "/s" and suffix ".new", "/s/12.new" leaves the number "12" between them; the
  // length test guarantees that number has at least one character.
  if (stageFolder.empty() || path.size() <= stageFolder.size() + 1 + suffix.size()) return false;
  if (path.compare(0, stageFolder.size(), stageFolder) != 0 || path[stageFolder.size()] != '/') return false;
  if (!path.ends_with(suffix)) return false;
  const std::string_view number(path.data() + stageFolder.size() + 1, path.size() - stageFolder.size() - 1 - suffix.size());
  if (number.empty() || number.size() > 9) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

bool WellPlaced(const std::string& path, const std::string& target, const std::string& stageFolder,
                std::string_view besideSuffix, std::string_view stageSuffix) {
  if (!PlainAbsolute(path)) return false;
  // The beside form is exactly the target plus the suffix: "/a/b.wupd-new" fits target "/a/b", but
  // "/a/bx.wupd-new" fails on its length.
  if (path.size() == target.size() + besideSuffix.size() && path.starts_with(target) && path.ends_with(besideSuffix))
    return true;
  return InStageFolder(path, stageFolder, stageSuffix);
}

}  // namespace

std::string FormatFileJournal(const TFileJournal& journal) {
  std::string text(kHeader);
  text += '\n';
  text += StateName(journal.State);
  text += '\n';
  // Folder lines precede all entries, the order ParseFileJournal demands.
  for (const std::string& folder : journal.Folders) {
    text += "d ";
    Escape(text, folder);
    text += '\n';
  }
  for (const TJournalEntry& e : journal.Entries) {
    // The fields are the existed flag, then target, staged and backup, separated by single blanks;
    // escaped blanks keep each path in one field.
    text += e.Existed ? '1' : '0';
    text += ' ';
    Escape(text, e.Target);
    text += ' ';
    Escape(text, e.Staged);
    text += ' ';
    Escape(text, e.Backup);
    text += '\n';
  }
  return text;
}

bool ParseFileJournal(std::string_view text, const std::string& stageFolder, TFileJournal& journal) {
  journal = TFileJournal();
  // Checked before splitting, so an oversized text costs no work.
  if (text.size() > kMaxJournalBytes) return false;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Every line, the last included, ends with a line break: a cut-off journal is no journal.
    if (end == std::string_view::npos) return false;
    lines.push_back(text.substr(start, end - start));
    // The +2 allows for the header and state lines, and folder lines count too. The test runs per
    // line, so splitting stops as soon as the bound is passed.
    if (lines.size() > kMaxJournalEntries + 2) return false;
    start = end + 1;
  }
  if (lines.size() < 2 || lines[0] != kHeader) return false;
  TFileJournal read;
  if (lines[1] == "staging") read.State = TJournalState::Staging;
  else if (lines[1] == "swapping") read.State = TJournalState::Swapping;
  else if (lines[1] == "committed") read.State = TJournalState::Committed;
  else return false;
  read.Entries.reserve(lines.size() - 2);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("d ")) {
      std::string folder;
      // A folder line after any entry is refused.
      if (!read.Entries.empty() || !Unescape(line.substr(2), folder) || !PlainAbsolute(folder)) return false;
      read.Folders.push_back(std::move(folder));
      continue;
    }
    std::string_view fields[4];
    std::size_t from = 0;
    for (int f = 0; f < 4; ++f) {
      const std::size_t blank = line.find(' ', from);
      // Fields 0 to 2 must end at a blank and field 3 must not, so "1 /a /b" (three fields) and a
      // line with a fifth field both fail.
      if ((blank == std::string_view::npos) != (f == 3)) return false;
      fields[f] = line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
      from = blank + 1;
    }
    if (fields[0] != "0" && fields[0] != "1") return false;
    TJournalEntry e;
    e.Existed = fields[0] == "1";
    if (!Unescape(fields[1], e.Target) || !Unescape(fields[2], e.Staged) || !Unescape(fields[3], e.Backup))
      return false;
    // Targets need only be plain absolute paths. Staged and backup files must each be beside the
    // target with its suffix, or a numbered ".new"/".old" file in stageFolder.
    if (!PlainAbsolute(e.Target) || !WellPlaced(e.Staged, e.Target, stageFolder, kStagedSuffix, ".new") ||
        !WellPlaced(e.Backup, e.Target, stageFolder, kBackupSuffix, ".old"))
      return false;
    read.Entries.push_back(std::move(e));
  }
  // Undoing removes each folder named: only one that holds a target is one
  // the replacement made.
  if (!read.Folders.empty()) {
    std::vector<std::string_view> targets;
    targets.reserve(read.Entries.size());
    for (const TJournalEntry& e : read.Entries) targets.push_back(e.Target);
    // Sorted so lower_bound finds the first target not below folder + "/". For folder "/a/b" with
    // targets "/a/b/c" and "/a/bc", it lands on "/a/b/c"; the trailing "/" keeps "/a/bc" from
    // counting.
    std::sort(targets.begin(), targets.end());
    for (const std::string& folder : read.Folders) {
      const std::string below = folder + "/";
      const auto it = std::lower_bound(targets.begin(), targets.end(), std::string_view(below));
      if (it == targets.end() || !it->starts_with(below)) return false;
    }
  }
  // Every earlier false leaves the caller with the empty journal set at the start.
  journal = std::move(read);
  return true;
}
