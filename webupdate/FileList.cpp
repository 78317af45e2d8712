/*
 * Typed wrappers over TCollection for file entries, plus byte totals for download progress. Both
 * totals add FileSize through SaturatedSum, but CompletedSize stops before ActiveItem.
 */
#include "webupdate/FileList.h"

#include <cstdint>

Int64 SaturatedSum(Int64 Total, Int64 Size) {
  if (Size <= 0) return Total;
  // The test comes before the addition, so the signed sum never overflows: a Total of INT64_MAX-10
  // with a Size of 20 gives INT64_MAX.
  return Total > INT64_MAX - Size ? INT64_MAX : Total + Size;
}

TFileList::TFileList() : TCollection(TCollectionItemClass::Of<TFileDescription>()) {}

TFileDescription* TFileList::Items(Integer Index) const {
  return static_cast<TFileDescription*>(TCollection::Items(Index));
}

TFileDescription* TFileList::Add() { return static_cast<TFileDescription*>(TCollection::Add()); }

TFileDescription* TFileList::Insert(Integer Index) { return static_cast<TFileDescription*>(TCollection::Insert(Index)); }

Int64 TFileList::TotalSize() const {
  Int64 total = 0;
  for (Integer i = 0; i < Count(); ++i) total = SaturatedSum(total, Items(i)->FileSize);
  return total;
}

Int64 TFileList::CompletedSize() const {
  Int64 total = 0;
  // An ActiveItem past Count is bounded by Count; one of 0 or less gives 0.
  for (Integer i = 0; i < Count() && i < ActiveItem; ++i) total = SaturatedSum(total, Items(i)->FileSize);
  return total;
}
