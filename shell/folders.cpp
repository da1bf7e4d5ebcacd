#include "shell/folders.h"

#include <unistd.h>

#include <cstdlib>

#include "core/files.h"
#include "shell/dialogs.h"

namespace {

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

std::string SettingFolder(const std::string& setting) {
  if (!setting.empty() && setting[0] == '/') return setting;
  const std::string base = DataFolder();
  return (base.empty() ? "./" : base) + setting;
}

std::string SaveFolder(const std::string& setting) {
  const std::string folder = SettingFolder(setting);
  std::string error;
  if (MakeFolders(folder, &error)) return folder;
  ShowError(("Cannot create the folder " + folder + ": " + error + ". Nothing was saved.").c_str());
  return "";
}
