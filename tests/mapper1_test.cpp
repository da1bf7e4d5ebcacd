// Board 1: the serial port, banking modes, the large-image outer blocks and
// save states, on cartridges whose pieces carry their numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "core/savestate.h"
#include "mappers/mapper.h"
#include "tests/fixture.h"

namespace {

constexpr int kRam = 100;  // pattern page n on the PPU's own RAM reads as kRam + n

struct Write {
  uint16_t address;
  uint8_t value;
};

// A register write through the serial port: five writes, bit 0 first.
void WriteRegister(uint16_t address, uint8_t value) {
  for (int bit = 0; bit < 5; bit++) WriteCpu(address, (value >> bit) & 1);
}

int ChrPage(int page) {
  if (CHRROM && PPUBANK[page] >= CHRROM && PPUBANK[page] < CHRROM + Chr8Count() * 8192)
    return int((PPUBANK[page] - CHRROM) / 0x400);
  return kRam + int((PPUBANK[page] - Console.PPURAM) / 0x400);
}

std::vector<int> PrgWindows() {
  std::vector<int> pieces;
  for (int n = 0; n < 4; n++) pieces.push_back(ReadCpu(0x8000 + n * 0x2000 + 0x10));
  return pieces;
}

std::vector<int> ChrPages() {
  std::vector<int> pieces;
  for (int page = 0; page < 8; page++) pieces.push_back(ChrPage(page));
  return pieces;
}

const std::vector<int> kRamPages = {100, 101, 102, 103, 104, 105, 106, 107};
const std::vector<int> kLowRamTwice = {100, 101, 102, 103, 100, 101, 102, 103};

struct Mapper1Case {
  const char* what;
  int prg16, chr8;
  std::vector<Write> registers;  // each through the serial port
  std::vector<int> prg;          // 8 KiB piece at $8000, $A000, $C000, $E000
  std::vector<int> chr;          // piece of each pattern page
  int mirror;                    // -1: the header's, unchecked
};

TEST(Mapper1, Registers) {
  const std::vector<Mapper1Case> cases = {
      {"power-on", 8, 2, {}, {0, 1, 14, 15}, kRamPages, -1},
      {"16 KiB bank 1 at $8000", 8, 2, {{0xE000, 1}}, {2, 3, 14, 15}, kRamPages, -1},
      {"bank wraps", 8, 2, {{0xFFFF, 9}}, {2, 3, 14, 15}, kRamPages, -1},
      {"bit 4 of prg has no effect", 32, 0, {{0xE000, 0x11}}, {2, 3, 30, 31}, kRamPages, -1},
      {"16 KiB at $C000", 8, 2, {{0x8000, 0x0A}, {0xE000, 3}}, {0, 1, 6, 7}, kRamPages, 1},
      {"32 KiB mode", 8, 2, {{0x8000, 0x00}, {0xE000, 1}}, {2, 3, 4, 5}, kRamPages, 3},
      {"modes wait for a bank write", 8, 2, {{0x8000, 0x01}}, {0, 1, 14, 15}, kRamPages, 2},
      {"8 KiB CHR counted in 4 KiB",
       8,
       2,
       {{0xA000, 1}},
       {0, 1, 14, 15},
       {4, 5, 6, 7, 8, 9, 10, 11},
       -1},
      {"8 KiB CHR ignores chr1",
       8,
       2,
       {{0xA000, 2}, {0xC000, 3}},
       {0, 1, 14, 15},
       {8, 9, 10, 11, 12, 13, 14, 15},
       -1},
      {"4 KiB CHR",
       8,
       2,
       {{0x8000, 0x1E}, {0xA000, 3}, {0xC000, 1}},
       {0, 1, 14, 15},
       {12, 13, 14, 15, 4, 5, 6, 7},
       1},
      {"4 KiB CHR wraps",
       8,
       2,
       {{0x8000, 0x1F}, {0xA000, 5}},
       {0, 1, 14, 15},
       {4, 5, 6, 7, 104, 105, 106, 107},
       0},
      {"control alone moves no bank",
       8,
       2,
       {{0xA000, 2}, {0xE000, 2}, {0x8000, 0x13}},
       {4, 5, 14, 15},
       {8, 9, 10, 11, 12, 13, 14, 15},
       0},
      {"CHR RAM: chr0 changes nothing",
       8,
       0,
       {{0x8000, 0x1C}, {0xA000, 1}},
       {0, 1, 14, 15},
       kRamPages,
       -1},
      {"CHR RAM: chr1 in 4 KiB mode",
       8,
       0,
       {{0x8000, 0x1C}, {0xC000, 0}},
       {0, 1, 14, 15},
       kLowRamTwice,
       -1},
      {"CHR RAM: chr1 stays in pattern RAM",
       8,
       0,
       {{0x8000, 0x1C}, {0xC000, 3}},
       {0, 1, 14, 15},
       {100, 101, 102, 103, 104, 105, 106, 107},
       -1},
      {"512 KiB power-on", 32, 0, {}, {0, 1, 30, 31}, kRamPages, -1},
      {"512 KiB outer block moves the fixed bank",
       32,
       0,
       {{0xA000, 0x10}, {0xE000, 5}},
       {42, 43, 62, 63},
       kRamPages,
       -1},
      {"512 KiB keeps $C000 in 16 KiB $C000 mode",
       32,
       0,
       {{0x8000, 0x08}, {0xE000, 3}},
       {0, 1, 30, 31},
       kRamPages,
       -1},
      {"512 KiB 32 KiB mode keeps $C000",
       32,
       0,
       {{0x8000, 0x00}, {0xE000, 3}},
       {6, 7, 30, 31},
       kRamPages,
       -1},
      {"512 KiB with CHR ROM banks CHR",
       32,
       2,
       {{0xA000, 0x11}},
       {0, 1, 30, 31},
       {4, 5, 6, 7, 8, 9, 10, 11},
       -1},
      {"1 MiB 8 KiB CHR: block 3", 64, 0, {{0xA000, 0x10}}, {96, 97, 126, 127}, kRamPages, -1},
      {"1 MiB 4 KiB CHR: one chr0 write",
       64,
       0,
       {{0x8000, 0x1C}, {0xA000, 0x10}},
       {0, 1, 30, 31},
       kRamPages,
       -1},
      {"1 MiB 4 KiB CHR: second chr0 write",
       64,
       0,
       {{0x8000, 0x1C}, {0xA000, 0x10}, {0xA000, 0x10}},
       {32, 33, 62, 63},
       kRamPages,
       -1},
      {"1 MiB chr1 pair",
       64,
       0,
       {{0x8000, 0x1C}, {0xC000, 0x10}, {0xC000, 0x10}},
       {64, 65, 94, 95},
       kLowRamTwice,
       -1},
      {"1 MiB chr0 then chr1 pair",
       64,
       0,
       {{0x8000, 0x1C}, {0xA000, 0x10}, {0xC000, 0x10}},
       {96, 97, 126, 127},
       kLowRamTwice,
       -1},
      {"1 MiB 32 KiB mode: chr1 is no pair",
       64,
       0,
       {{0x8000, 0x14}, {0xC000, 0x10}, {0xC000, 0x10}},
       {0, 1, 30, 31},
       kLowRamTwice,
       -1},
  };
  for (const Mapper1Case& c : cases) {
    ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(1, c.prg16, c.chr8)), 0) << c.what;
    for (const Write& w : c.registers) WriteRegister(w.address, w.value);
    EXPECT_EQ(PrgWindows(), c.prg) << c.what;
    EXPECT_EQ(ChrPages(), c.chr) << c.what;
    if (c.mirror >= 0) {
      EXPECT_EQ(Console.mirror_mode, c.mirror) << c.what;
    }
  }
}

TEST(Mapper1, ResetBitRestartsTheShift) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(1, 8, 2)), 0);
  for (int i = 0; i < 3; i++) WriteCpu(0xE000, 1);
  WriteCpu(0x8000, 0x80);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{0, 1, 14, 15}));
  WriteRegister(0xE000, 1);  // five fresh writes: without the reset this would give 15
  EXPECT_EQ(PrgWindows(), (std::vector<int>{2, 3, 14, 15}));
  // The register comes from the fifth write's address: prg := 2.
  WriteCpu(0x8000, 0);
  WriteCpu(0xA000, 1);
  WriteCpu(0xC000, 0);
  WriteCpu(0x8000, 0);
  WriteCpu(0xE000, 0);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{4, 5, 14, 15}));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
  fclose(f);
  return bytes;
}

TEST(Mapper1, SaveStateCarriesTheRegisters) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(1, 32, 0)), 0);
  WriteRegister(0xA000, 0x10);  // outer block 1
  WriteRegister(0xE000, 5);
  WriteCpu(0xE000, 1);  // two bits of the next register already shifted in
  WriteCpu(0xE000, 1);
  ASSERT_EQ(PrgWindows(), (std::vector<int>{42, 43, 62, 63}));
  std::string path = WriteTempFile("mapper1.sav", {});
  ASSERT_EQ(SaveState(path.c_str()), 0);
  std::vector<uint8_t> file = ReadFile(path);
  ASSERT_EQ(file.size(), 350568u + 48u);
  EXPECT_EQ(file[350568 + 0], 0x0C);  // control
  EXPECT_EQ(file[350568 + 1], 0x10);  // chr0
  EXPECT_EQ(file[350568 + 3], 5);     // prg
  EXPECT_EQ(file[350568 + 4], 2);     // shift_count
  EXPECT_EQ(file[350568 + 12], 1);    // board_size
  EXPECT_EQ(file[350568 + 16], 1);    // outer_block

  WriteCpu(0x8000, 0x80);
  WriteRegister(0xA000, 0);
  WriteRegister(0xE000, 1);
  ASSERT_EQ(PrgWindows(), (std::vector<int>{2, 3, 30, 31}));
  ASSERT_EQ(LoadState(path.c_str()), 0);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{42, 43, 62, 63}));
  // Three more bits complete the saved shift: 1, 1, 0, 0, 0 = 3, in the saved block.
  for (int i = 0; i < 3; i++) WriteCpu(0xE000, 0);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{38, 39, 62, 63}));
}

TEST(Mapper1, StateLoadRebuildsWindowsFromTheBlock) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(1, 32, 0)), 0);
  WriteRegister(0xE000, 2);
  std::string path = WriteTempFile("mapper1-windows.sav", {});
  ASSERT_EQ(SaveState(path.c_str()), 0);
  // Point the block elsewhere before loading: the windows must come from it.
  static_cast<uint8_t*>(ExtraMapperState.block)[16] = 1;
  MapperSlots.StateLoadedSlot();
  ASSERT_EQ(PrgWindows(), (std::vector<int>{36, 37, 62, 63}));
  ASSERT_EQ(LoadState(path.c_str()), 0);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{4, 5, 30, 31}));
}

}  // namespace
