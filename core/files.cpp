#include "core/files.h"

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

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool MakeFolders(const std::string& folder, std::string* error) {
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

int ReplaceFile(const char* path, const void* data, size_t size) {
  char* resolved = realpath(path, nullptr);
  std::string target = resolved ? resolved : path;
  free(resolved);
  struct stat old;
  bool existed = stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return kReplaceNotAFile;
  }
  // Permission bits, not access(): they hold for root too.
  if (existed && !(old.st_mode & 0222)) {
    errno = EACCES;
    return kReplaceCannotCreate;
  }
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return kReplaceCannotCreate;
  mode_t mode = existed ? old.st_mode & 07777 : NewFileMode();
  bool written = fchmod(fd, mode) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
  int error = errno;
  written = close(fd) == 0 && written;
  if (written && rename(temp.c_str(), target.c_str()) == 0) return kReplaceOk;
  if (written) error = errno;
  unlink(temp.c_str());
  errno = error;
  return kReplaceFailed;
}
