// Files the program writes for the user: saves, states, settings.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

bool IsFolder(const std::string& path);
// "/games/" for "/games/game.nes", empty for a bare file name.
std::string FolderOf(const std::string& path);
// Creates folder and its missing parents (empty: the current folder); false
// with the reason otherwise.
bool MakeFolders(const std::string& folder, std::string* error);

enum ReplaceFileResult {
  kReplaceOk = 0,
  kReplaceCannotCreate = -1,  // no file can be made beside it, or it is read-only
  kReplaceFailed = -2,        // writing, flushing or renaming failed
  kReplaceNotAFile = -3,      // the target is a folder, a device or another kind of file
};

// The new bytes go to a temporary file beside the target, are flushed to disk
// and renamed over it, so the target holds either all of its old bytes or all
// of the new ones, whatever fails in between (a full disk, a crash).
// A link is followed and the file it names is replaced. An existing file keeps
// its permissions; one without any write permission bit is left alone, and so
// is anything that is not a regular file. On failure errno tells why and the
// target is as it was.
int ReplaceFile(const char* path, const void* data, size_t size);
// The same for a writer that needs a file of its own (a library that writes
// by path): write fills the temporary file named temp and returns false on
// failure; its errno is kept.
int ReplaceFileWith(const char* path, const std::function<bool(const char* temp)>& write);
