// Board 90: the program, character and nametable modes after register writes,
// character ROM under the nametables and through a save state, program ROM at
// $6000, the multiplier and the counter, on cartridges whose pieces carry
// their numbers.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "core/savestate.h"
#include "tests/board_checks.h"
#include "tests/fixture.h"

namespace {

const std::vector<int> kLast32 = {28, 29, 30, 31};

TEST(Mapper90, Registers) {
  CheckBoards({
      {"power-on: the last 32 KiB", 90, 16, 16, 0, {}, kLast32, kFirst8, -1},
      {"mode 0 ignores the registers",
       90,
       16,
       16,
       0,
       {{0x8000, 5}, {0x8003, 7}},
       kLast32,
       kFirst8,
       -1},
      {"mode 1: 16 KiB from register 1",
       90,
       16,
       16,
       0,
       {{0xD000, 1}, {0x8001, 3}},
       {6, 7, 30, 31},
       kFirst8,
       -1},
      {"mode 2",
       90,
       16,
       16,
       0,
       {{0xD000, 2}, {0x8000, 5}, {0x8001, 6}, {0x8002, 7}, {0x8003, 9}},
       {5, 6, 7, 31},
       kFirst8,
       -1},
      {"mode 2 with register 3 at $E000",
       90,
       16,
       16,
       0,
       {{0x8000, 5}, {0x8001, 6}, {0x8002, 7}, {0x8003, 9}, {0xD000, 6}},
       {5, 6, 7, 9},
       kFirst8,
       -1},
      {"mode 3 reversed",
       90,
       16,
       16,
       0,
       {{0x8000, 0}, {0x8001, 1}, {0x8002, 2}, {0x8003, 3}, {0xD000, 3}},
       {3, 2, 1, 0},
       kFirst8,
       -1},
      {"$8004 is no register",
       90,
       16,
       16,
       0,
       {{0xD000, 2}, {0x8004, 5}},
       {28, 29, 30, 31},
       kFirst8,
       -1},
      {"8 KiB characters", 90, 16, 16, 0, {{0x9000, 2}}, kLast32, Pages(16), -1},
      {"4 KiB characters",
       90,
       16,
       16,
       0,
       {{0xD000, 0x08}, {0x9000, 3}, {0x9004, 5}},
       kLast32,
       {12, 13, 14, 15, 20, 21, 22, 23},
       -1},
      {"2 KiB characters",
       90,
       16,
       16,
       0,
       {{0xD000, 0x10}, {0x9000, 1}, {0x9002, 2}, {0x9004, 3}, {0x9006, 4}},
       kLast32,
       {2, 3, 4, 5, 6, 7, 8, 9},
       -1},
      {"1 KiB characters with the high byte",
       90,
       16,
       64,
       0,
       {{0xD000, 0x18}, {0x9000, 10}, {0x9007, 17}, {0xA000, 1}},
       kLast32,
       {266, 1, 2, 3, 4, 5, 6, 17},
       -1},
      {"$D001 0 vertical", 90, 16, 16, 0, {{0xD001, 0}}, kLast32, kFirst8, 1},
      {"$D001 1 horizontal", 90, 16, 16, 1, {{0xD001, 1}}, kLast32, kFirst8, 0},
      {"$D001 2 and 3 the lower page",
       90,
       16,
       16,
       0,
       {{0xD001, 2}, {0xD001, 7}},
       kLast32,
       kFirst8,
       3},
      {"CHR RAM stays", 90, 16, 0, 0, {{0xD000, 0x18}, {0x9000, 10}}, kLast32, Pages(kRamPage), -1},
  });
}

// The nametable pages, read as ChrPage reads pattern pages.
std::vector<int> NametablePages() {
  std::vector<int> pages;
  for (int table = 0; table < 4; table++) pages.push_back(ChrPage(8 + table));
  return pages;
}

const std::vector<Write> kRomNametables = {{0xB000, 40}, {0xB001, 41}, {0xB002, 42},
                                           {0xB003, 43}, {0xB007, 1},  {0xD000, 0x20}};

TEST(Mapper90, CharacterRomNametables) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(90, 16, 64, 1)), 0);
  for (Write w : kRomNametables) WriteCpu(w.address, w.value);
  EXPECT_EQ(NametablePages(), (std::vector<int>{40, 41, 42, 299}));
  PokePpu(0x2810, 0x77);
  EXPECT_EQ(PeekPpu(0x2810), 42) << "character ROM under a nametable refuses $2007 writes";

  // A register naming its own nametable switches the ROM off and leaves the pages.
  WriteCpu(0xB002, 2);
  EXPECT_EQ(NametablePages(), (std::vector<int>{40, 41, 42, 299}));
  WriteCpu(0xD001, 0);
  EXPECT_EQ(NametablePages(),
            (std::vector<int>{kRamPage + 8, kRamPage + 9, kRamPage + 8, kRamPage + 9}));
}

TEST(Mapper90, LoadedStateKeepsTheNametablePages) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(90, 16, 64, 1)), 0);
  for (Write w : kRomNametables) WriteCpu(w.address, w.value);
  std::vector<uint8_t> state;
  ASSERT_EQ(SaveStateBytes(&state), kStateOk);
  WriteCpu(0xD000, 0);
  ASSERT_EQ(NametablePages()[0], kRamPage + 8);
  ASSERT_EQ(LoadStateBytes(state.data(), state.size()), kStateOk);
  EXPECT_EQ(NametablePages(), (std::vector<int>{40, 41, 42, 299}));
  PokePpu(0x2010, 0x77);
  EXPECT_EQ(PeekPpu(0x2010), 40);
  // The loaded registers go on: one nametable register re-lays all four.
  WriteCpu(0xB000, 50);
  EXPECT_EQ(NametablePages(), (std::vector<int>{50, 41, 42, 299}));
}

TEST(Mapper90, ProgramAt6000AndMultiplier) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(90, 16, 16)), 0);
  WriteCpu(0x8003, 9);
  WriteCpu(0xD000, 0x82);
  EXPECT_EQ(ReadCpu(0x6010), 9) << "mode 2 with bit 7 shows register 3 at $6000";
  WriteCpu(0xD000, 0x86);
  WriteCpu(0x6010, 0x55);
  EXPECT_EQ(ReadCpu(0x6010), 0x55) << "with register 3 at $E000 the RAM is back";

  WriteCpu(0x5000, 12);
  WriteCpu(0x5001, 22);
  EXPECT_EQ(ReadCpu(0x5000), 8) << "264 keeps its low byte";
  EXPECT_EQ(ReadCpu(0x5001), 0x50);
}

TEST(Mapper90, Interrupts) {
  CheckCounters({
      {"loaded with 2 fires on the third line, then stops",
       90,
       {W(0xC005, 2), W(0xC003, 0), L(), L(), L(), L(), L()},
       "..I.."},
      {"a second $C003 does not reload",
       90,
       {W(0xC005, 3), W(0xC004, 0), L(), W(0xC003, 0), L(), L(), L()},
       "...I"},
      {"reaching 0 disabled clears the latch",
       90,
       {W(0xC005, 1), L(), L(), W(0xC003, 0), L()},
       "..I"},
      {"$C002 disables", 90, {W(0xC005, 0), W(0xC003, 0), W(0xC002, 0), L()}, "."},
      {"no count off the counted lines",
       90,
       {W(0xC005, 1), W(0xC003, 0), L(240), L(3, 0), L(), L()},
       "...I"},
  });
}

TEST(Mapper90, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"$C002", 90, {W(0xC005, 0), W(0xC003, 0), L()}, {0xC002, 0}},
  });
}

}  // namespace
