// Where Tavik's files are: the resources it ships, the settings file, and the
// folders the [Paths] settings name.
#pragma once
#include <string>

// The running executable's folder with a trailing slash, "" when unknown.
std::string ExecutableFolder();
// The folder of tavik.ini: the executable's when it can be written, else
// $XDG_CONFIG_HOME/tavik/ (~/.config/tavik/).
std::string SettingsFolder();
// The folder relative [Paths] settings start from: the settings file's, or
// with the XDG fallback $XDG_DATA_HOME/tavik/ (~/.local/share/tavik/).
std::string DataFolder();

// A file Tavik ships (logo.jpg, shaders/...): beside the executable in the
// source tree (../resources from build/), in the installed share/tavik/, or
// in the current folder. The first that exists; else the name as given. An
// absolute name is taken as it is.
std::string FindResource(const std::string& name);

// The folder a [Paths] setting names: an absolute one as it is, a relative
// one inside DataFolder().
std::string SettingFolder(const std::string& setting);
// SettingFolder, created with its parents when missing, for something about
// to be saved into it. When it cannot be created: a message box naming it and
// the reason, and "" (the caller then saves nothing).
std::string SaveFolder(const std::string& setting);
