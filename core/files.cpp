#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Where a replacement goes: the file a link names, refused when it is not a
// regular file or has no write permission bit (root ignores access()).
int CheckTarget(const char* path, std::string* target, mode_t* mode) {
  char* resolved = realpath(path, nullptr);
  *target = resolved ? resolved : path;
  free(resolved);
  struct stat old;
  if (stat(target->c_str(), &old) != 0) {
    *mode = NewFileMode();
    return kReplaceOk;
  }
  if (!S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return kReplaceNotAFile;
  }
  if (!(old.st_mode & 0222)) {
    errno = EACCES;
    return kReplaceCannotCreate;
  }
  *mode = old.st_mode & 07777;
  return kReplaceOk;
}

// Syncs the written temporary file, gives it the target's permissions and
// renames it over the target; removes it on any failure.
int FinishReplace(const std::string& temp, const std::string& target, mode_t mode, bool written) {
  int fd = written ? open(temp.c_str(), O_RDONLY) : -1;
  written = fd >= 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0) written = close(fd) == 0 && written;
  if (written && rename(temp.c_str(), target.c_str()) == 0) return kReplaceOk;
  if (written) error = errno;
  unlink(temp.c_str());
  errno = error;
  return kReplaceFailed;
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

bool MakeFolders(const std::string& folder, std::string* error) {
  if (folder.empty()) return true;  // the current folder
  const std::string path = folder + "/";
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = strerror(errno);
      return false;
    }
  }
  if (IsFolder(folder)) return true;
  *error = "a file of that name is in the way";
  return false;
}

int ReplaceFileWith(const char* path, const std::function<bool(const char* temp)>& write) {
  std::string target;
  mode_t mode;
  int result = CheckTarget(path, &target, &mode);
  if (result != kReplaceOk) return result;
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return kReplaceCannotCreate;
  close(fd);
  bool written = write(temp.c_str());
  int error = errno;
  result = FinishReplace(temp, target, mode, written);
  if (!written) errno = error;
  return result;
}

int ReplaceFile(const char* path, const void* data, size_t size) {
  return ReplaceFileWith(path, [&](const char* temp) {
    int fd = open(temp, O_WRONLY | O_TRUNC);
    bool written = fd >= 0 && WriteAll(fd, data, size);
    int error = errno;
    if (fd >= 0) written = close(fd) == 0 && written;
    errno = error;
    return written;
  });
}
