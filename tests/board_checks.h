// What a board's windows show, read back for the board tests: the tag of the
// 8 KiB program piece in each CPU window and the 1 KiB character piece of each
// pattern page of a cartridge built by MakeTaggedCartridge.
#pragma once
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/console.h"

// A pattern page on the PPU's own RAM page n reads as kRamPage + n.
constexpr int kRamPage = 100;

inline int ChrPage(int page) {
  if (CHRROM && PPUBANK[page] >= CHRROM && PPUBANK[page] < CHRROM + Chr8Count() * 8192)
    return int((PPUBANK[page] - CHRROM) / 0x400);
  return kRamPage + int((PPUBANK[page] - Console.PPURAM) / 0x400);
}

// $8000, $A000, $C000, $E000.
inline std::vector<int> PrgWindows() {
  std::vector<int> pieces;
  for (int n = 0; n < 4; n++) pieces.push_back(ReadCpu(0x8000 + n * 0x2000 + 0x10));
  return pieces;
}

inline std::vector<int> ChrPages() {
  std::vector<int> pieces;
  for (int page = 0; page < 8; page++) pieces.push_back(ChrPage(page));
  return pieces;
}
