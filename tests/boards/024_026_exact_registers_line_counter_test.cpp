// Boards 24 and 26: windows, pattern pages and mirroring after register writes
// on tagged cartridges, with 26's swapped address lines, and both line
// counters.
#include <gtest/gtest.h>

#include <vector>

#include "tests/board_checks.h"

namespace {

const std::vector<int> kFirst8 = Pages(0);
const std::vector<int> kRamPages = Pages(kRamPage);

TEST(Mappers24And26, Registers) {
  CheckBoards({
      {"24: power-on leaves the pattern pages", 24, 8, 32, 0, {}, {0, 1, 14, 15}, kRamPages, -1},
      {"26: power-on", 26, 8, 32, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"24: $8000 is a 16 KiB bank", 24, 8, 32, 0, {{0x8000, 3}}, {6, 7, 14, 15}, kRamPages, -1},
      {"26: $8000 is a 16 KiB bank", 26, 8, 32, 0, {{0x8000, 0x83}}, {6, 7, 14, 15}, kFirst8, -1},
      {"$C000", 24, 8, 32, 0, {{0xC000, 9}, {0xC001, 3}}, {0, 1, 9, 15}, kRamPages, -1},
      {"only $8000", 24, 8, 32, 0, {{0x8001, 3}, {0x8004, 3}}, {0, 1, 14, 15}, kRamPages, -1},
      {"24: character banks in order",
       24,
       8,
       32,
       0,
       {{0xD000, 10},
        {0xD001, 11},
        {0xD002, 12},
        {0xD003, 13},
        {0xE000, 20},
        {0xE001, 21},
        {0xE002, 22},
        {0xE003, 23}},
       {0, 1, 14, 15},
       {10, 11, 12, 13, 20, 21, 22, 23},
       -1},
      {"26: lines 0 and 1 swapped",
       26,
       8,
       32,
       0,
       {{0xD000, 10},
        {0xD001, 11},
        {0xD002, 12},
        {0xD003, 13},
        {0xE000, 20},
        {0xE001, 21},
        {0xE002, 22},
        {0xE003, 23}},
       {0, 1, 14, 15},
       {10, 12, 11, 13, 20, 22, 21, 23},
       -1},
      {"character banks wrap",
       26,
       8,
       8,
       0,
       {{0xE003, 70}},
       {0, 1, 14, 15},
       {0, 1, 2, 3, 4, 5, 6, 6},
       -1},
      {"sound registers do nothing",
       26,
       8,
       32,
       1,
       {{0x9000, 0x3F}, {0xA002, 0x8F}, {0xB000, 0x3F}, {0xB002, 0x8F}},
       {0, 1, 14, 15},
       kFirst8,
       1},
      {"24: mirroring 4 horizontal", 24, 8, 32, 1, {{0xB003, 0x04}}, {0, 1, 14, 15}, kRamPages, 0},
      {"24: mirroring 8 lower page", 24, 8, 32, 0, {{0xB003, 0x88}}, {0, 1, 14, 15}, kRamPages, 3},
      {"24: mirroring $C upper page", 24, 8, 32, 0, {{0xB003, 0x0C}}, {0, 1, 14, 15}, kRamPages, 2},
      {"24: mirroring 0 vertical",
       24,
       8,
       32,
       0,
       {{0xB003, 0x04}, {0xB003, 0x30}},
       {0, 1, 14, 15},
       kRamPages,
       1},
      {"26: $24 horizontal", 26, 8, 32, 1, {{0xB003, 0x24}}, {0, 1, 14, 15}, kFirst8, 0},
      {"26: $A0 vertical",
       26,
       8,
       32,
       0,
       {{0xB003, 0x24}, {0xB003, 0xA0}},
       {0, 1, 14, 15},
       kFirst8,
       1},
      {"26: $28 lower page", 26, 8, 32, 0, {{0xB003, 0x28}}, {0, 1, 14, 15}, kFirst8, 3},
      {"26: 8 and $2C upper page",
       26,
       8,
       32,
       0,
       {{0xB003, 0x28}, {0xB003, 0x08}},
       {0, 1, 14, 15},
       kFirst8,
       2},
      {"26: $30 changes nothing", 26, 8, 32, 1, {{0xB003, 0x30}}, {0, 1, 14, 15}, kFirst8, 1},
  });
}

TEST(Mappers24And26, LineCounters) {
  CheckCounters({
      {"24: $FD: every third line",
       24,
       {W(0xF000, 0xFD), W(0xF001, 2), L(), L(), L(), L(), L(), L(), L(250, 0)},
       "..I..I."},
      {"24: $F001 bit 1 clear stops it", 24, {W(0xF000, 0xFF), W(0xF001, 1), L(), L()}, ".."},
      {"24: $F002 restores bit 0",
       24,
       {W(0xF000, 0xFF), W(0xF001, 3), W(0xF002, 0), L(), W(0xF001, 1), W(0xF002, 0), L()},
       "II"},
      {"24: $F002 without bit 0 stops it",
       24,
       {W(0xF000, 0xFF), W(0xF001, 2), W(0xF002, 0), L()},
       "."},
      {"26: one interrupt per arming, one line early",
       26,
       {W(0xF000, 0xFC), W(0xF002, 2), L(), L(), L(), L(), L()},
       "..I.."},
      {"26: $F001 bit 0 alone arms it",
       26,
       {W(0xF000, 0xFE), W(0xF002, 2), W(0xF001, 0), L(), W(0xF001, 1), L()},
       ".I"},
      {"26: $F002 = 1 arms it without a reload",
       26,
       {W(0xF000, 0xFE), W(0xF002, 2), W(0xF000, 0x10), W(0xF002, 1), L()},
       "I"},
  });
}

TEST(Mappers24And26, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"24: $F001", 24, {W(0xF000, 0xFF), W(0xF001, 2), L()}, {0xF001, 2}},
      {"24: $F002", 24, {W(0xF000, 0xFF), W(0xF001, 2), L()}, {0xF002, 0}},
      {"26: $F001", 26, {W(0xF000, 0xFE), W(0xF002, 2), L()}, {0xF001, 0}},
      {"26: $F002", 26, {W(0xF000, 0xFE), W(0xF002, 2), L()}, {0xF002, 2}},
  });
}

}  // namespace
