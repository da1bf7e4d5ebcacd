#include "shell/recent.h"

#include <cstdio>
#include <cstring>

char RecentRoms[kRecentRoms][kRecentPathSize];

void AddRecentRom(const char* path) {
  int found = kRecentRoms - 1;
  for (int i = 0; i < kRecentRoms; i++)
    if (strcmp(RecentRoms[i], path) == 0) found = i;
  memmove(RecentRoms[1], RecentRoms[0], found * sizeof RecentRoms[0]);
  snprintf(RecentRoms[0], sizeof RecentRoms[0], "%s", path);
}

void RemoveRecentRom(int index) {
  memmove(RecentRoms[index], RecentRoms[index + 1],
          (kRecentRoms - 1 - index) * sizeof RecentRoms[0]);
  RecentRoms[kRecentRoms - 1][0] = 0;
}

int RecentRomCount() {
  int count = 0;
  while (count < kRecentRoms && RecentRoms[count][0]) count++;
  return count;
}
