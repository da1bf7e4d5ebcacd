// File > Recent: the cartridges last loaded, kept in the settings file.
#pragma once

constexpr int kRecentRoms = 8;
constexpr int kRecentPathSize = 260;

// The latest first; the empty entries follow the others.
extern char RecentRoms[kRecentRoms][kRecentPathSize];

// Puts the path first, once; the oldest entry makes room.
void AddRecentRom(const char* path);
void RemoveRecentRom(int index);
int RecentRomCount();
