#pragma once
// The archive unpackers of the update run.
#include "platform/rtl/Types.h"

// Unpacks every file of the cabinet into TargetDir with its sub-folders and
// stored times (TargetDir empty: the current folder). 0 on success; -1 for
// a missing file, a file that is not a cabinet, a damaged one, or a name that
// would land outside TargetDir (then nothing is written). Extractions may run
// at the same time.
Integer CabExtract(const String& CabFile, const String& TargetDir);

// What CabExtract and ZipExtract share: Extract (an archive reader of
// platform/archive) unpacks Archive into TargetDir (the current folder when
// empty), which is made when it is missing and goes again when the unpacking
// fails, so a failed archive leaves nothing behind. 0 or -1.
Integer ExtractArchiveInto(const String& Archive, const String& TargetDir,
                           bool (*Extract)(const String& Archive, const String& TargetDir, String& Error));
