#include "shell/recent.h"

#include <algorithm>

std::string RecentRoms[kRecentRoms];

void AddRecentRom(const std::string& path) {
  std::string* end = RecentRoms + kRecentRoms;
  std::string* found = std::find(RecentRoms, end, path);
  if (found == end) found = end - 1;
  std::move_backward(RecentRoms, found, found + 1);
  RecentRoms[0] = path;
}

void RemoveRecentRom(int index) {
  std::move(RecentRoms + index + 1, RecentRoms + kRecentRoms, RecentRoms + index);
  RecentRoms[kRecentRoms - 1].clear();
}

int RecentRomCount() {
  int count = 0;
  while (count < kRecentRoms && !RecentRoms[count].empty()) count++;
  return count;
}
