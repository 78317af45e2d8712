// Fuzz target: the replacement journal's reader must survive any bytes in
// bounded time and memory, accept only paths it may act on, and read back
// exactly what it writes of whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webupdate/FileJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kStage = "/home/u/.local/state/RyxUpdater/.wupdate-install.stage";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TFileJournal journal;
  if (!ParseFileJournal(text, kStage, journal)) {
    if (!journal.Entries.empty()) std::abort();  // a refused journal leaves nothing to act on
    return 0;
  }
  for (const TJournalEntry& e : journal.Entries) {
    if (e.Target.empty() || e.Target.front() != '/' || e.Target.find("/../") != std::string::npos ||
        e.Target.size() > kMaxJournalPath)
      std::abort();
  }
  TFileJournal again;
  if (!ParseFileJournal(FormatFileJournal(journal), kStage, again) || FormatFileJournal(again) != FormatFileJournal(journal))
    std::abort();
  return 0;
}
