// Boards 16 and 18: windows, pattern pages and mirroring after register writes
// on tagged cartridges, and their counters of CPU cycles, a line's worth at a
// time.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "tests/board_checks.h"

namespace {

TEST(Mapper16, Registers) {
  CheckBoards({
      {"power-on leaves the pattern pages", 16, 8, 32, 0, {}, {0, 1, 14, 15}, kRamPages, -1},
      {"character banks",
       16,
       8,
       32,
       0,
       {{0x8000, 9},
        {0x8001, 8},
        {0xA002, 7},
        {0xFFF3, 6},
        {0x8004, 5},
        {0x8005, 4},
        {0xC006, 3},
        {0x8007, 255}},
       {0, 1, 14, 15},
       {9, 8, 7, 6, 5, 4, 3, 255},
       -1},
      {"16 KiB program bank", 16, 8, 32, 0, {{0x8008, 2}}, {4, 5, 14, 15}, kRamPages, -1},
      {"program bank kept to 8 bits before the wrap",
       16,
       24,
       32,
       0,
       {{0xE008, 130}},
       {4, 5, 46, 47},
       kRamPages,
       -1},
      {"$6000-$7FFF without battery",
       16,
       8,
       32,
       0,
       {{0x6008, 3}, {0x7FF0, 12}},
       {6, 7, 14, 15},
       {12, 101, 102, 103, 104, 105, 106, 107},
       -1},
      {"$6008 with battery lands in SRAM only",
       16,
       8,
       32,
       2,
       {{0x6008, 3}},
       {0, 1, 14, 15},
       kRamPages,
       -1},
      {"mirroring 0 vertical", 16, 8, 32, 1, {{0x8009, 0}}, {0, 1, 14, 15}, kRamPages, 1},
      {"mirroring 1 horizontal", 16, 8, 32, 0, {{0x8009, 1}}, {0, 1, 14, 15}, kRamPages, 0},
      {"mirroring 2 lower page", 16, 8, 32, 0, {{0x8019, 2}}, {0, 1, 14, 15}, kRamPages, 3},
      {"mirroring 3 upper page", 16, 8, 32, 0, {{0x8009, 3}}, {0, 1, 14, 15}, kRamPages, 2},
      {"$D-$F do nothing",
       16,
       8,
       32,
       1,
       {{0x800D, 3}, {0x800E, 3}, {0x800F, 3}},
       {0, 1, 14, 15},
       kRamPages,
       1},
  });
}

TEST(Mapper16, BatteryKeepsTheByte) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(16, 8, 32, 2)), 0);
  WriteCpu(0x6008, 3);
  EXPECT_EQ(Console.SRAM[8], 3);
}

TEST(Mapper18, Registers) {
  CheckBoards({
      {"power-on leaves the pattern pages", 18, 16, 32, 0, {}, {0, 1, 30, 31}, kRamPages, -1},
      {"program halves",
       18,
       16,
       32,
       0,
       {{0x8000, 5}, {0x8001, 0xF1}, {0x8002, 3}, {0x9000, 9}, {0x9001, 0}},
       {21, 3, 9, 31},
       kRamPages,
       -1},
      {"$9002 and $9003 are no program register",
       18,
       16,
       32,
       0,
       {{0x9002, 5}, {0x9003, 1}},
       {0, 1, 30, 31},
       kRamPages,
       -1},
      {"$A000 = 5, $A001 = 1 is piece $15",
       18,
       16,
       32,
       0,
       {{0xA000, 5}, {0xA001, 1}},
       {0, 1, 30, 31},
       {0x15, 101, 102, 103, 104, 105, 106, 107},
       -1},
      {"every character bank",
       18,
       16,
       32,
       0,
       {{0xA003, 1},
        {0xB000, 2},
        {0xB002, 3},
        {0xC000, 4},
        {0xC002, 5},
        {0xD000, 6},
        {0xD003, 0xE},
        {0xD002, 7}},
       {0, 1, 30, 31},
       {100, 0x10, 2, 3, 4, 5, 6, 0xE7},
       -1},
      {"only $x000-$x003",
       18,
       16,
       32,
       0,
       {{0x8004, 5}, {0xA010, 5}},
       {0, 1, 30, 31},
       kRamPages,
       -1},
      {"mirroring 0 horizontal", 18, 16, 32, 1, {{0xF002, 0}}, {0, 1, 30, 31}, kRamPages, 0},
      {"mirroring 1 vertical", 18, 16, 32, 0, {{0xF002, 1}}, {0, 1, 30, 31}, kRamPages, 1},
      {"mirroring 2 lower page", 18, 16, 32, 0, {{0xF002, 2}}, {0, 1, 30, 31}, kRamPages, 3},
      {"mirroring 3 keeps the mode",
       18,
       16,
       32,
       1,
       {{0xF002, 2}, {0xF002, 3}},
       {0, 1, 30, 31},
       kRamPages,
       3},
  });
}

TEST(Mappers16And18, CycleCounters) {
  CheckCounters({
      {"16: 228 cycles: the second line, once",
       16,
       {W(0x800B, 228), W(0x800C, 0), W(0x800A, 1), L(), L(), L(), L(250, 0), L()},
       ".I..."},
      {"16: 229 cycles: the third line", 16, {W(0x800B, 229), W(0x800A, 1), L(), L(), L()}, "..I"},
      {"16: latch 0: the first line", 16, {W(0x800A, 1), L(), L()}, "I."},
      {"16: $A again restarts it", 16, {W(0x800A, 1), L(), W(0x800A, 1), L()}, "II"},
      {"16: $A bit 0 clear stops it",
       16,
       {W(0x800C, 1), W(0x800A, 1), W(0x800A, 0), L(), L()},
       ".."},
      {"16: the high byte", 16, {W(0x800B, 0), W(0x800C, 1), W(0x800A, 1), L(), L(), L()}, "..I"},
      {"18: 4 nibbles, 113 a line",
       18,
       {W(0xE000, 0x2), W(0xE001, 0xE), W(0xE002, 0), W(0xE003, 0), W(0xF000, 1), W(0xF001, 1), L(),
        L(), L(), L()},
       ".I.."},
      {"18: $F000 bit 0 clear zeroes the count",
       18,
       {W(0xE002, 0xF), W(0xF000, 1), W(0xF001, 1), L(), W(0xF000, 0), L()},
       ".I"},
      {"18: $F001 bit 0 clear stops it", 18, {W(0xF001, 1), W(0xF001, 0), L()}, "."},
      {"18: counts with the picture off",
       18,
       {W(0xE000, 0x3), W(0xF000, 1), W(0xF001, 1), L(250, 0), L(260, 0)},
       "I."},
  });
}

TEST(Mappers16And18, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"16: $A", 16, {W(0x800A, 1), L()}, {0x800A, 0}},
      {"18: $F000", 18, {W(0xF001, 1), L()}, {0xF000, 1}},
      {"18: $F001", 18, {W(0xF001, 1), L()}, {0xF001, 0}},
  });
}

}  // namespace
