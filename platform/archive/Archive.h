#pragma once
// Archive readers the update code unpacks with: cabinets (stored, MSZIP and
// the other cabinet methods), ZIP archives and SZDD ("compress.exe") files.
//
// Every name stored in an archive is confined to the target folder: a name
// with "..", an absolute name, a drive prefix ("C:"), a symbolic-link entry,
// or a name whose folders pass through an existing link is refused, and
// nothing is written at all. So is an archive that names one path both as a
// file and as a folder ("l" and "l/passwd"), compared with Unicode case
// folding whatever the target: whether a file system folds case (vfat,
// exFAT, NTFS, CIFS, an ext4 folder with the casefold flag) cannot be told
// reliably from its folder, and on one that does those two names are the
// same path. Entries are written to temporary files beside their targets and
// renamed into place only when the whole archive unpacked; a failure at any
// step leaves the target as it was (files, folders and their modes: the
// folders an unpacking created go again). Declared sizes, with
// kArchiveFolderCost for every folder the names make, are checked against
// ArchiveUnpackBudget, entry counts against kArchiveMaxEntries and name
// depths against kArchiveMaxDepth before anything is unpacked.
#include <cstdint>

#include "platform/rtl/Types.h"

constexpr std::uint64_t kArchiveMaxTotal = std::uint64_t(4) << 30;  // bytes unpacked per archive
constexpr std::size_t kArchiveMaxEntries = 65536;
// What a folder costs the file system whatever it holds (a block): a name
// one folder deeper costs the archive two bytes, so folders count against
// the budget below as bytes do.
constexpr std::uint64_t kArchiveFolderCost = 4096;
// Folders a stored name may pass through: real trees are a few dozen deep,
// and the whole path of every folder made is kept until the unpacking ends.
constexpr std::size_t kArchiveMaxDepth = 128;
// An archive unpacks to at most kArchiveMaxRatio times its own size, or
// kArchiveRatioFloor when that is more: real files compress a few times
// (text up to some ten times), while an archive of repeated bytes reaches a
// thousand times its size. The floor lets a small archive of a padded image
// or text through.
constexpr std::uint64_t kArchiveMaxRatio = 100;
constexpr std::uint64_t kArchiveRatioFloor = std::uint64_t(16) << 20;
// The bytes an archive of archiveSize bytes may unpack to on a file system
// with usableSpace bytes of room (UsableDiskSpace; -1 when unknown):
// kArchiveMaxTotal, the ratio above and that room, whichever is least.
std::uint64_t ArchiveUnpackBudget(std::uint64_t archiveSize, std::int64_t usableSpace);

// Unpacks every file of the cabinet into targetDir (an existing folder), with
// its sub-folders and the stored times (local time). False with a text in
// error for a file that is not a cabinet, a damaged one, a refused name or a
// write error.
bool ArchiveExtractCabinet(const String& cabFile, const String& targetDir, String& error);
// The same for a ZIP archive (times from the archive; folder entries created).
bool ArchiveExtractZip(const String& zipFile, const String& targetDir, String& error);

enum class TSzddResult { Expanded, NotCompressed, Failed, TooLarge };
// Expands the SZDD file source into target (which may be source itself: the
// expansion replaces it by a rename). NotCompressed for any other file, which
// is left untouched; Failed (nothing written) for a damaged one; TooLarge
// (nothing written) when its stated length, or what it expands to, passes
// maxLength, kArchiveMaxTotal or the free space of the target's folder: the
// expansion stops at that bound. storedChar gets the last character of the
// original name's extension the file keeps ('\0' when none).
TSzddResult ArchiveExpandSzdd(const String& source, const String& target, char& storedChar,
                              std::uint64_t maxLength = kArchiveMaxTotal);
// Only the header: NotCompressed, Failed or Expanded (= is an SZDD file).
TSzddResult ArchiveProbeSzdd(const String& source, char& storedChar);
