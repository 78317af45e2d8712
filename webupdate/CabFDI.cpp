#include "webupdate/CabFDI.h"

#include <vector>

#include "platform/archive/Archive.h"
#include "platform/rtl/FileNames.h"
#include "platform/win/Files.h"

Integer ExtractArchiveInto(const String& Archive, const String& TargetDir,
                           bool (*Extract)(const String& Archive, const String& TargetDir, String& Error)) {
  if (!FileExists(Archive)) return -1;
  // Without a target the stored names read from the current folder.
  const String dir = TargetDir.empty() ? String(u"./") : TargetDir;
  // The folders missing on the way to the target, outermost last.
  std::vector<String> made;
  for (String d = ExcludeTrailingPathDelimiter(dir); !d.empty() && !DirectoryExists(d);) {
    made.push_back(d);
    const String parent = ExtractFileDir(d);
    if (parent == d) break;
    d = parent;
  }
  if (!made.empty() && !ForceDirectories(dir)) return -1;
  String error;
  if (Extract(Archive, dir, error)) return 0;
  for (const String& d : made) RemoveDir(d);  // innermost first; only empty ones go
  return -1;
}

Integer CabExtract(const String& CabFile, const String& TargetDir) {
  return ExtractArchiveInto(CabFile, TargetDir, &ArchiveExtractCabinet);
}
