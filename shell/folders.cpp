#include "shell/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shell/dialogs.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// $variable/tavik/, or ~/fallback/tavik/ when it is unset or empty.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = getenv(variable);
  if (value && *value) return std::string(value) + "/tavik/";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback + "/tavik/";
}

}  // namespace

std::string ExecutableFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, n);
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

std::string SettingsFolder() {
  static const std::string folder = [] {
    std::string beside = ExecutableFolder();
    return access(beside.empty() ? "." : beside.c_str(), W_OK) == 0
               ? beside
               : XdgFolder("XDG_CONFIG_HOME", ".config");
  }();
  return folder;
}

std::string DataFolder() {
  return SettingsFolder() == ExecutableFolder() ? SettingsFolder()
                                                : XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string FindResource(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  const std::string exe = ExecutableFolder();
  for (const std::string& path :
       {exe + "../resources/" + name, exe + TAVIK_DATA_FROM_BIN + name, name})
    if (access(path.c_str(), F_OK) == 0) return path;
  return name;
}

std::string SettingFolder(const char* setting) {
  if (setting[0] == '/') return setting;
  const std::string base = DataFolder();
  return (base.empty() ? "./" : base) + setting;
}

std::string SaveFolder(const char* setting) {
  const std::string folder = SettingFolder(setting);
  std::string error;
  if (MakeFolders(folder, &error)) return folder;
  ShowError(("Cannot create the folder " + folder + ": " + error + ". Nothing was saved.").c_str());
  return "";
}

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
