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

  // Lets the folder outlive this object for the process it is handed to:
  // the lock is given up, nothing is removed, Path() becomes "".
  void Release();
  // Takes over a folder of prefix that another process of the user made and
  // handed on (Release): waits up to timeoutMs for its lock and holds it, so
  // no clean-up takes it for a left-behind one while the taker lives; the
  // folder goes with everything in it when the object is destroyed. Path()
  // is "" (nothing taken) unless path is such a folder: named
  // "<prefix><pid>-...", the user's own, mode 0700, not a link.
  static std::unique_ptr<TPrivateTempFolder> Adopt(const String& prefix, const String& path, int timeoutMs);

  // Removes the left-behind folders of prefix as the constructor does; answers how many went.
  static Integer RemoveStale(const String& prefix);

 private:
  TPrivateTempFolder() = default;

  String FPath;
  int FLock = -1;
};
