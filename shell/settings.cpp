#include "shell/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apu/apu.h"
#include "shell/profile.h"

int UseFragmentShaders = 0;
char FragShaderPath[kSettingText];
char VertShaderPath[kSettingText];
int WindowWidth;
int WindowHeight;
char RomPath[kSettingText];
char SavePath[kSettingText];
char ScreeniePath[kSettingText];

namespace {

constexpr int kDefaultWidth = 512;
constexpr int kDefaultHeight = 480;
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

std::string ExecutableFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, n);
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

std::string ConfigFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tavik/";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/tavik/";
}

void MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0755);
}

int ReadWindowSide(const char* key, int fallback, const char* path) {
  int value = ReadProfileInt("RenderSystem", key, fallback, path);
  if (value >= kMinWindowSide && value <= kMaxWindowSide) return value;
  fprintf(stderr, "tavik: %s=%d in %s is outside %d..%d; using %d\n", key, value, path,
          kMinWindowSide, kMaxWindowSide, fallback);
  return fallback;
}

int WriteIntSetting(const char* section, const char* key, int value, const char* path) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return WriteProfileString(section, key, text, path);
}

}  // namespace

const char* SettingsFilePath() {
  static std::string path;
  if (path.empty()) {
    std::string folder = ExecutableFolder();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) folder = ConfigFolder();
    path = folder + "tavik.ini";
  }
  return path.c_str();
}

void LoadSettings() {
  const char* path = SettingsFilePath();
  UseFragmentShaders = ReadProfileInt("RenderSystem", "UseFragmentShaders", 0, path);
  ReadProfileString("RenderSystem", "FragShaderPath", "", FragShaderPath, kSettingText, path);
  ReadProfileString("RenderSystem", "VertShaderPath", "", VertShaderPath, kSettingText, path);
  WindowWidth = ReadWindowSide("WindowWidth", kDefaultWidth, path);
  WindowHeight = ReadWindowSide("WindowHeight", kDefaultHeight, path);
  ReadProfileString("Paths", "RomPath", "ROMs", RomPath, kSettingText, path);
  ReadProfileString("Paths", "SavePath", "Saves", SavePath, kSettingText, path);
  ReadProfileString("Paths", "ScreeniePath", "Screenshots", ScreeniePath, kSettingText, path);
  MuteSound = ReadProfileInt("Emulation", "MuteSound", 0, path);
}

int SaveSettings() {
  const char* path = SettingsFilePath();
  std::string name = path;
  MakeFolders(name.substr(0, name.rfind('/') + 1));
  int result = WriteIntSetting("RenderSystem", "UseFragmentShaders", UseFragmentShaders, path);
  result |= WriteProfileString("RenderSystem", "FragShaderPath", FragShaderPath, path);
  result |= WriteProfileString("RenderSystem", "VertShaderPath", VertShaderPath, path);
  result |= WriteIntSetting("RenderSystem", "WindowWidth", WindowWidth, path);
  result |= WriteIntSetting("RenderSystem", "WindowHeight", WindowHeight, path);
  result |= WriteProfileString("Paths", "RomPath", RomPath, path);
  result |= WriteProfileString("Paths", "SavePath", SavePath, path);
  result |= WriteProfileString("Paths", "ScreeniePath", ScreeniePath, path);
  result |= WriteIntSetting("Emulation", "MuteSound", MuteSound, path);
  if (result != 0) fprintf(stderr, "tavik: cannot write the settings to %s\n", path);
  return result ? -1 : 0;
}
