// Boards 22, 23 and 25: program windows, character banks loaded as halves and
// mirroring after register writes on tagged cartridges, board 25's line
// counter, and the board 22 test cartridge's 128 numbered tiles.
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "core/bus.h"
#include "core/cartridge.h"
#include "core/console.h"
#include "core/scheduler.h"
#include "tests/board_checks.h"
#include "tests/fixture.h"

namespace {

TEST(Mapper22, Registers) {
  CheckBoards({
      {"power-on", 22, 8, 16, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"program banks", 22, 8, 16, 0, {{0x8000, 5}, {0xA000, 19}}, {5, 3, 14, 15}, kFirst8, -1},
      {"only $8000 and $A000",
       22,
       8,
       16,
       0,
       {{0x8001, 5}, {0xA004, 6}, {0x8FFF, 7}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"$05 at $B000 is piece 2",
       22,
       8,
       16,
       0,
       {{0xB000, 5}},
       {0, 1, 14, 15},
       {2, 1, 2, 3, 4, 5, 6, 7},
       -1},
      {"halves, low bit dropped",
       22,
       8,
       16,
       0,
       {{0xB001, 0x0B}, {0xB003, 0x03}, {0xE002, 0x0F}, {0xE000, 0x0E}},
       {0, 1, 14, 15},
       {0, 0x1D, 2, 3, 4, 5, 0x7F, 7},
       -1},
      {"only the value's low four bits",
       22,
       8,
       16,
       0,
       {{0xC000, 0xF6}, {0xC002, 0xF1}},
       {0, 1, 14, 15},
       {0, 1, 0x0B, 3, 4, 5, 6, 7},
       -1},
      {"halves keep the start banks",
       22,
       8,
       16,
       0,
       {{0xD003, 1}},
       {0, 1, 14, 15},
       {0, 1, 2, 3, 4, 13, 6, 7},
       -1},
      {"other offsets do nothing",
       22,
       8,
       16,
       0,
       {{0xB004, 9}, {0xC008, 9}, {0xD010, 9}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"mirroring 0 vertical", 22, 8, 16, 0, {{0x9000, 4}}, {0, 1, 14, 15}, kFirst8, 1},
      {"mirroring 1 horizontal", 22, 8, 16, 1, {{0x9000, 1}}, {0, 1, 14, 15}, kFirst8, 0},
      {"mirroring 3", 22, 8, 16, 0, {{0x9000, 3}}, {0, 1, 14, 15}, kFirst8, 3},
      {"CHR RAM stays", 22, 8, 0, 0, {{0xB000, 8}, {0xB002, 1}}, {0, 1, 14, 15}, kRamPages, -1},
  });
}

TEST(Mapper23, Registers) {
  CheckBoards({
      {"power-on", 23, 8, 32, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"$B000 = $03, $B001 = $01 is bank $13",
       23,
       8,
       32,
       0,
       {{0xB000, 3}, {0xB001, 1}},
       {0, 1, 14, 15},
       {0x13, 1, 2, 3, 4, 5, 6, 7},
       -1},
      {"both address line pairs",
       23,
       8,
       32,
       0,
       {{0xC004, 2}, {0xC008, 5}, {0xC00C, 1}, {0xE002, 9}, {0xE003, 0}},
       {0, 1, 14, 15},
       {0, 1, 0x22, 0x15, 4, 5, 6, 9},
       -1},
      {"unlisted offsets do nothing",
       23,
       8,
       32,
       0,
       {{0xB005, 7}, {0xD006, 7}, {0xE00F, 7}, {0xB010, 7}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"program at every $x00C step",
       23,
       8,
       32,
       0,
       {{0x8004, 3}, {0xA00C, 6}, {0x8008, 9}},
       {9, 6, 14, 15},
       kFirst8,
       -1},
      {"$8001 is no register",
       23,
       8,
       32,
       0,
       {{0x8001, 3}, {0xA002, 4}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"swap: the next $8000 write lands at $C000",
       23,
       8,
       32,
       0,
       {{0x8000, 3}, {0x9008, 2}, {0x8000, 5}},
       {3, 1, 5, 15},
       kFirst8,
       -1},
      {"swap off again",
       23,
       8,
       32,
       0,
       {{0x9008, 2}, {0x9008, 1}, {0x800C, 4}},
       {4, 1, 14, 15},
       kFirst8,
       -1},
      {"mirroring 2 lower page", 23, 8, 32, 0, {{0x9000, 2}}, {0, 1, 14, 15}, kFirst8, 3},
      {"mirroring 3 upper page", 23, 8, 32, 0, {{0x9000, 3}}, {0, 1, 14, 15}, kFirst8, 2},
      {"mirroring 1", 23, 8, 32, 0, {{0x9000, 1}}, {0, 1, 14, 15}, kFirst8, 0},
      {"interrupt registers do nothing",
       23,
       8,
       32,
       1,
       {{0xF000, 5}, {0xF004, 5}, {0xF008, 3}, {0xF00C, 5}},
       {0, 1, 14, 15},
       kFirst8,
       1},
  });
}

TEST(Mapper25, Registers) {
  CheckBoards({
      {"power-on leaves the pattern pages", 25, 8, 32, 0, {}, {0, 1, 14, 15}, Pages(kRamPage), -1},
      {"halves: n & 1 the bank, n & 2 the half",
       25,
       8,
       32,
       0,
       {{0xB000, 4}, {0xB002, 1}, {0xB001, 0xF7}, {0xB003, 2}, {0xD000, 3}},
       {0, 1, 14, 15},
       {0x14, 0x27, kRamPage + 2, kRamPage + 3, 3, kRamPage + 5, kRamPage + 6, kRamPage + 7},
       -1},
      {"banks wrap",
       25,
       8,
       8,
       0,
       {{0xE001, 1}, {0xE003, 0xF}},
       {0, 1, 14, 15},
       {kRamPage, kRamPage + 1, kRamPage + 2, kRamPage + 3, kRamPage + 4, kRamPage + 5,
        kRamPage + 6, 0xF1 % 64},
       -1},
      {"swap at $9002",
       25,
       8,
       32,
       0,
       {{0x9002, 2}, {0x8000, 6}, {0xA000, 7}},
       {0, 7, 6, 15},
       Pages(kRamPage),
       -1},
      {"$9008 is no register",
       25,
       8,
       32,
       0,
       {{0x9008, 2}, {0x8000, 6}},
       {6, 1, 14, 15},
       Pages(kRamPage),
       -1},
      {"mirroring 2", 25, 8, 32, 0, {{0x9000, 2}}, {0, 1, 14, 15}, Pages(kRamPage), 2},
  });
}

TEST(Mapper25, LineCounter) {
  CheckCounters({
      {"$FE, $F002 = 2 and $F003: every second line",
       25,
       {W(0xF000, 0xFE), W(0xF002, 2), L(), W(0xF003, 0), L(), L(), L(), L(), L(241, 0)},
       "..I.I."},
      {"$F002 alone does not count", 25, {W(0xF001, 0xFF), W(0xF002, 2), L(), L()}, ".."},
      {"control 0 keeps the counter",
       25,
       {W(0xF000, 0xFF), W(0xF002, 3), W(0xF003, 0), W(0xF002, 0), L(), L(), W(0xF003, 0), L()},
       "..."},
      {"bit 0 kept by $F002 = 1",
       25,
       {W(0xF000, 0xFF), W(0xF002, 2), W(0xF002, 1), W(0xF003, 0), L(), L()},
       "II"},
      {"counts with the picture off and in vertical blank",
       25,
       {W(0xF000, 0xFD), W(0xF002, 2), W(0xF003, 0), L(250, 0), L(260, 0), L(5, 0)},
       "..I"},
  });
}

// The board's test cartridge steps one character register through its 128
// pieces, eight frames a value, two values a piece; each piece's tiles draw
// its number. The pieces shown, and the picture at frame 700 (looked at: the
// number 043, turned a quarter as the cartridge draws it), prove the halves
// and the dropped low bit: whole-byte writes would show piece 3 there.
TEST(Mapper22, TestCartridgeShowsEveryPieceInOrder) {
  std::string rom = RomPath("mappers/0-127.nes");
  if (rom.empty()) GTEST_SKIP() << "the shared test cartridges are absent";
  InitCoreOnce();
  ASSERT_EQ(LoadCartridge(rom.c_str()), 0);
  ASSERT_EQ(PowerOn(), 0);
  std::vector<int> shown;
  uint32_t picture = 0;
  for (int frame = 0; frame < 8 * 256 + 20; frame++) {
    RunFrame();
    int piece = ChrPage(1);
    if (shown.empty() || shown.back() != piece) shown.push_back(piece);
    if (frame == 700)
      picture =
          crc32(0, reinterpret_cast<const Bytef*>(Console.FrameBuffer), sizeof Console.FrameBuffer);
  }
  std::vector<int> expected = {1};  // the first 8 KiB until the first write
  for (int piece = 0; piece < 128; piece++) expected.push_back(piece);
  expected.push_back(0);  // and round again
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(picture, 0xFE88ADD3u);
}

TEST(Mapper25, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"$F002", 25, {W(0xF000, 0xFF), W(0xF002, 2), W(0xF003, 0), L()}, {0xF002, 2}},
      {"$F003", 25, {W(0xF000, 0xFF), W(0xF002, 2), W(0xF003, 0), L()}, {0xF003, 0}},
  });
}

}  // namespace
