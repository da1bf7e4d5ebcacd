// File > Recent: the cartridges last loaded, kept in the settings file.
#pragma once
#include <string>

constexpr int kRecentRoms = 8;

// The latest first; the empty entries follow the others.
extern std::string RecentRoms[kRecentRoms];

// Puts the path first, once; the oldest entry makes room.
void AddRecentRom(const std::string& path);
void RemoveRecentRom(int index);
int RecentRomCount();
