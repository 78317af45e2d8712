#pragma once
// A folder of the running process in the temporary folder, for files nobody
// else may read, replace or plant (downloads, texts, helper programs).
#include <memory>

#include "platform/rtl/Types.h"

class TPrivateTempFolder {
 public:
  // Makes "<temporary folder><prefix><pid>-XXXXXX" with mode 0700 and holds a
  // lock on it while the object lives. First it removes the folders of the
  // same prefix that the same user's ended processes left behind (a run
  // killed before it could clean up): a folder goes only when its process is
  // gone and nothing holds its lock. Path() is "" when the folder could not
  // be made (the last error says why).
  explicit TPrivateTempFolder(const String& prefix);
  // Removes the folder with everything in it.
  ~TPrivateTempFolder();
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

  // The folder with a trailing "/", or "".
  const String& Path() const { return FPath; }

  // Removes the left-behind folders of prefix as the constructor does; answers how many went.
  static Integer RemoveStale(const String& prefix);

 private:
  String FPath;
  int FLock = -1;
};
