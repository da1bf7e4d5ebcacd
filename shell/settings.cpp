#include "shell/settings.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "apu/apu.h"
#include "core/cartridge.h"
#include "core/files.h"
#include "input/keyboard.h"
#include "shell/folders.h"
#include "shell/profile.h"
#include "shell/recent.h"
#include "video/picture_fit.h"

int UseFragmentShaders = 0;
std::string FragShaderPath;
std::string VertShaderPath;
int WindowWidth;
int WindowHeight;
std::string RomPath;
std::string SavePath;
std::string ScreeniePath;
int Filter = kFilterNearest;
int Aspect = kAspect4x3;
int IntegerScale = 0;

namespace {

constexpr int kDefaultWidth = 512;
constexpr int kDefaultHeight = 480;
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;
const char* const kRegionNames[] = {"auto", "ntsc", "pal"};  // by RegionSetting

const char* const kFilterNames[] = {"nearest", "linear"};      // by PictureFilter
const char* const kAspectNames[] = {"4:3", "8:7", "stretch"};  // by PictureAspect

std::string problems;

int ReadWindowSide(const char* key, int fallback, const char* path) {
  int value = ReadProfileInt("RenderSystem", key, fallback, path);
  if (value >= kMinWindowSide && value <= kMaxWindowSide) return value;
  fprintf(stderr, "tavik: %s=%d in %s is outside %d..%d; using %d\n", key, value, path,
          kMinWindowSide, kMaxWindowSide, fallback);
  return fallback;
}

// The index of the value among names (any case), or the first name's with a
// message when the value is none of them.
template <size_t N>
int ReadChoice(const char* section, const char* key, const char* const (&names)[N],
               const char* path) {
  std::string text = ReadProfileString(section, key, names[0], path);
  for (size_t i = 0; i < N; i++)
    if (strcasecmp(text.c_str(), names[i]) == 0) return static_cast<int>(i);
  std::string choices = names[0];
  for (size_t i = 1; i < N; i++) choices += std::string(i + 1 < N ? ", " : " or ") + names[i];
  fprintf(stderr, "tavik: %s=%s in %s is not %s; using %s\n", key, text.c_str(), path,
          choices.c_str(), names[0]);
  return 0;
}

std::string RecentKey(int index) { return "File" + std::to_string(index + 1); }

ProfileEntry IntSetting(const char* section, const char* key, int value) {
  return {section, key, std::to_string(value)};
}

// "Pad1A" ... "Pad2Right".
std::string PadKeySetting(int pad, int button) {
  return "Pad" + std::to_string(pad + 1) + kButtonNames[button];
}

void ReadPadKeys(const char* path) {
  for (int pad = 0; pad < kPads; pad++) {
    for (int button = 0; button < kPadButtons; button++) {
      std::string setting = PadKeySetting(pad, button);
      KeySym fallback = kDefaultPadKeys[pad][button];
      std::string name = ReadProfileString("Input", setting.c_str(), KeyName(fallback), path);
      if (KeyFromName(name.c_str(), &PadKeys[pad][button])) continue;
      PadKeys[pad][button] = fallback;
      problems += std::string("Unknown key name \"") + name + "\" for " + setting + " in " + path +
                  "; using " + KeyName(fallback) + ".\n";
    }
  }
}

void AddPadKeys(std::vector<ProfileEntry>* entries) {
  for (int pad = 0; pad < kPads; pad++)
    for (int button = 0; button < kPadButtons; button++)
      entries->push_back({"Input", PadKeySetting(pad, button), KeyName(PadKeys[pad][button])});
}

}  // namespace

const char* SettingsFilePath() {
  static const std::string path = SettingsFolder() + "tavik.ini";
  return path.c_str();
}

void LoadSettings() {
  const char* path = SettingsFilePath();
  if (!ProfileReadable(path))
    problems += std::string("Cannot read ") + path +
                ": Tavik uses the default settings and leaves the file as it is.\n";
  UseFragmentShaders = ReadProfileInt("RenderSystem", "UseFragmentShaders", 0, path);
  FragShaderPath = ReadProfileString("RenderSystem", "FragShaderPath", "", path);
  VertShaderPath = ReadProfileString("RenderSystem", "VertShaderPath", "", path);
  WindowWidth = ReadWindowSide("WindowWidth", kDefaultWidth, path);
  WindowHeight = ReadWindowSide("WindowHeight", kDefaultHeight, path);
  RomPath = ReadProfileString("Paths", "RomPath", "ROMs", path);
  SavePath = ReadProfileString("Paths", "SavePath", "Saves", path);
  ScreeniePath = ReadProfileString("Paths", "ScreeniePath", "Screenshots", path);
  MuteSound = ReadProfileInt("Emulation", "MuteSound", 0, path);
  Region = ReadChoice("Emulation", "Region", kRegionNames, path);
  ReadPadKeys(path);
  Filter = ReadChoice("RenderSystem", "Filter", kFilterNames, path);
  Aspect = ReadChoice("RenderSystem", "Aspect", kAspectNames, path);
  IntegerScale = ReadProfileInt("RenderSystem", "IntegerScale", 0, path);
  // Gaps a hand edit left close up.
  int count = 0;
  for (int i = 0; i < kRecentRoms; i++) {
    RecentRoms[count] = ReadProfileString("Recent", RecentKey(i).c_str(), "", path);
    if (!RecentRoms[count].empty()) count++;
  }
  for (int i = count; i < kRecentRoms; i++) RecentRoms[i].clear();
}

const char* SettingsProblems() { return problems.c_str(); }

int SaveSettings() {
  const char* path = SettingsFilePath();
  if (!ProfileReadable(path)) return -1;  // said at start, in SettingsProblems
  std::string error;
  MakeFolders(SettingsFolder(), &error);  // a failure shows in the writes below
  std::vector<ProfileEntry> entries = {
      IntSetting("RenderSystem", "UseFragmentShaders", UseFragmentShaders),
      {"RenderSystem", "FragShaderPath", FragShaderPath},
      {"RenderSystem", "VertShaderPath", VertShaderPath},
      IntSetting("RenderSystem", "WindowWidth", WindowWidth),
      IntSetting("RenderSystem", "WindowHeight", WindowHeight),
      {"Paths", "RomPath", RomPath},
      {"Paths", "SavePath", SavePath},
      {"Paths", "ScreeniePath", ScreeniePath},
      IntSetting("Emulation", "MuteSound", MuteSound),
      {"Emulation", "Region", kRegionNames[Region]},
  };
  AddPadKeys(&entries);
  entries.push_back({"RenderSystem", "Filter", kFilterNames[Filter]});
  entries.push_back({"RenderSystem", "Aspect", kAspectNames[Aspect]});
  entries.push_back(IntSetting("RenderSystem", "IntegerScale", IntegerScale));
  for (int i = 0; i < kRecentRoms; i++) entries.push_back({"Recent", RecentKey(i), RecentRoms[i]});
  const int result = WriteProfileStrings(entries, path);
  if (result != 0) fprintf(stderr, "tavik: cannot write the settings to %s\n", path);
  return result ? -1 : 0;
}
