// PPU registers and memory: register decode, buffered reads, address
// increments, palette rules, nametable mirroring and the pattern cache.
#include "ppu/ppu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/console.h"
#include "tests/fixture.h"

namespace {

// Board 0 with pattern RAM (chr8 = 0) or one 8 KiB CHR ROM whose 1 KiB pieces
// are filled with their numbers.
void Load(int chr8, uint8_t flags6 = 0) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 1, chr8, flags6)), 0);
}

void SetAddress(uint16_t a) {
  WritePpuRegister(0x2006, a >> 8);
  WritePpuRegister(0x2006, a & 0xFF);
}

void Poke(uint16_t a, uint8_t value) {
  SetAddress(a);
  WritePpuRegister(0x2007, value);
}

// The byte a PPUDATA read of a gives once the buffer is primed.
uint8_t Peek(uint16_t a) {
  SetAddress(a);
  ReadPpuRegister(0x2007);
  SetAddress(a);
  return ReadPpuRegister(0x2007);
}

TEST(PpuRegisters, UndecodedAddressesReturnTheReadBuffer) {
  Load(1);
  Console.read_buffer = 0x5A;
  Console.PPUSTATUS = 0xE0;
  Console.OAM[0] = 0x11;
  Console.write_toggle = 1;
  for (uint16_t a : {0x2000, 0x2001, 0x2003, 0x2005, 0x2006, 0x200A, 0x200C, 0x3FF7, 0x3FFF}) {
    EXPECT_EQ(ReadPpuRegister(a), 0x5A) << std::hex << a;
    EXPECT_EQ(Console.PPUSTATUS, 0xE0) << std::hex << a;
    EXPECT_EQ(Console.write_toggle, 1) << std::hex << a;
  }
}

TEST(PpuRegisters, StatusRead) {
  Load(1);
  Console.PPUSTATUS = 0xE0;
  Console.write_toggle = 1;
  EXPECT_EQ(ReadPpuRegister(0x2002), 0xE0);
  EXPECT_EQ(Console.write_toggle, 0);
  EXPECT_EQ(ReadPpuRegister(0x2002), 0x60) << "only the vertical blank bit is cleared";
}

TEST(PpuRegisters, IgnoredWrites) {
  Load(1);
  std::vector<uint8_t> before(sizeof Console);
  memcpy(before.data(), &Console, sizeof Console);
  for (uint16_t a : {0x2002, 0x2008, 0x200D, 0x2FFF, 0x3456, 0x3FFF}) WritePpuRegister(a, 0xFF);
  EXPECT_EQ(memcmp(before.data(), &Console, sizeof Console), 0);
}

TEST(PpuRegisters, Control) {
  Load(1);
  Console.temp_addr = 0x7FFF;
  WritePpuRegister(0x2000, 0x39);  // 8x16, both tables right, nametable 1
  EXPECT_EQ(Console.PPUCTRL, 0x39);
  EXPECT_EQ(Console.sprite_height, 16);
  EXPECT_EQ(PPU_BG, Console.PatternCache + 0x4000);
  EXPECT_EQ(PPU_SP, Console.PatternCache + 0x4000);
  EXPECT_EQ(Console.temp_addr, 0x77FF);
  WritePpuRegister(0x2000, 0x82);
  EXPECT_EQ(Console.sprite_height, 8);
  EXPECT_EQ(PPU_BG, Console.PatternCache);
  EXPECT_EQ(PPU_SP, Console.PatternCache);
  EXPECT_EQ(Console.temp_addr, 0x7BFF);
}

TEST(PpuRegisters, ScrollAndAddressLatches) {
  struct Case {
    const char* what;
    uint16_t temp_before;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    uint16_t temp, vram;
    int fine_x, toggle;
  };
  const std::vector<Case> cases = {
      {"scroll X", 0x7FFF, {{0x2005, 0x7D}}, 0x7FEF, 0, 5, 1},
      {"scroll X then Y", 0x0C00, {{0x2005, 0x7D}, {0x2005, 0x5E}}, 0x6D6F, 0, 5, 0},
      {"scroll zero keeps only the nametable bits",
       0x7FFF,
       {{0x2005, 0}, {0x2005, 0}},
       0x0C00,
       0,
       0,
       0},
      {"address", 0x7FFF, {{0x2006, 0xFF}, {0x2006, 0x12}}, 0x3F12, 0x3F12, 0, 0},
      {"first address byte only", 0x00AB, {{0x2006, 0x21}}, 0x21AB, 0, 0, 1},
      {"scroll then address", 0, {{0x2005, 0x0B}, {0x2006, 0x23}}, 0x0023, 0x0023, 3, 0},
  };
  for (const Case& c : cases) {
    Load(1);
    Console.temp_addr = c.temp_before;
    Console.fine_x = 0;  // power-on leaves it alone
    for (auto [address, value] : c.writes) WritePpuRegister(address, value);
    EXPECT_EQ(Console.temp_addr, c.temp) << c.what;
    EXPECT_EQ(Console.vram_addr, c.vram) << c.what;
    EXPECT_EQ(int(Console.fine_x), c.fine_x) << c.what;
    EXPECT_EQ(int(Console.write_toggle), c.toggle) << c.what;
  }
}

TEST(PpuRegisters, SpriteMemoryPort) {
  Load(1);
  WritePpuRegister(0x2003, 0x41);
  WritePpuRegister(0x2004, 0x99);
  WritePpuRegister(0x2004, 0x98);
  EXPECT_EQ(Console.OAMADDR, 0x41) << "the address does not advance";
  EXPECT_EQ(Console.OAM[0x41], 0x98);
  EXPECT_EQ(Console.OAM[0x42], 0);
  EXPECT_EQ(ReadPpuRegister(0x2004), 0x98);
  EXPECT_EQ(Console.OAMADDR, 0x41);
}

TEST(PpuData, BufferedReadsBelowThePalette) {
  Load(1);
  Poke(0x2123, 0x44);
  Poke(0x2124, 0x55);
  Console.read_buffer = 0x77;
  SetAddress(0x2123);
  EXPECT_EQ(ReadPpuRegister(0x2007), 0x77) << "the old buffer";
  EXPECT_EQ(ReadPpuRegister(0x2007), 0x44);
  EXPECT_EQ(ReadPpuRegister(0x2007), 0x55);
  EXPECT_EQ(Console.vram_addr, 0x2126);
  // CHR ROM through the buffer: piece 5 holds 5.
  SetAddress(0x1400);
  ReadPpuRegister(0x2007);
  EXPECT_EQ(ReadPpuRegister(0x2007), 5);
}

TEST(PpuData, PaletteReadsAreImmediate) {
  Load(1);
  Poke(0x3F01, 0x2A);
  Console.read_buffer = 0x77;
  SetAddress(0x3F01);
  EXPECT_EQ(ReadPpuRegister(0x2007), 0x2A);
  EXPECT_EQ(Console.read_buffer, 0x77);
  // Only the whole 16-bit address counts: $7F01 left by rendering reads $3F01 at once.
  Console.vram_addr = 0x7F01;
  EXPECT_EQ(ReadPpuRegister(0x2007), 0x2A);
  EXPECT_EQ(Console.read_buffer, 0x77);
  // And $2000-$3EFF with high bits set is not buffered either.
  Console.vram_addr = 0x6000;
  EXPECT_EQ(ReadPpuRegister(0x2007), Console.PPURAM[0x2000]);
  EXPECT_EQ(Console.read_buffer, 0x77);
}

TEST(PpuData, AddressIncrements) {
  struct Case {
    uint8_t ctrl;
    uint16_t start;
    bool write;
    uint16_t after;
  };
  const Case cases[] = {
      {0x00, 0x2000, true, 0x2001}, {0x04, 0x2000, true, 0x2020},  {0x00, 0x3FFF, true, 0x0000},
      {0x04, 0x3FE0, true, 0x0000}, {0x04, 0x3FE0, false, 0x0000}, {0x00, 0x7FFF, false, 0x0000},
      {0x04, 0x7FF0, true, 0x0010},
  };
  for (const Case& c : cases) {
    Load(1);
    WritePpuRegister(0x2000, c.ctrl);
    Console.vram_addr = c.start;
    if (c.write)
      WritePpuRegister(0x2007, 0);
    else
      ReadPpuRegister(0x2007);
    EXPECT_EQ(Console.vram_addr, c.after) << std::hex << c.start << (c.write ? " write" : " read");
  }
}

TEST(PpuData, PaletteWrites) {
  Load(1);
  Poke(0x3F01, 0x21);
  Poke(0x3F10, 0x16);  // backdrop from the sprite half
  for (int entry = 0; entry < 32; entry += 4) {
    EXPECT_EQ(Console.PPURAM[0x3F00 + entry], 0x16) << entry;
    EXPECT_EQ(Console.PaletteColours[entry], MasterPalette[0x16]) << entry;
  }
  Poke(0x3F04, 0x30);
  Poke(0x3F1C, 0x30);
  EXPECT_EQ(Console.PPURAM[0x3F04], 0x16) << "$3F04 is ignored";
  EXPECT_EQ(Console.PaletteColours[4], MasterPalette[0x16]);
  EXPECT_EQ(Console.PaletteColours[28], MasterPalette[0x16]);

  Poke(0x3F21, 0x0C);  // colour of entry 1, byte kept at $3F21
  EXPECT_EQ(Console.PaletteColours[1], MasterPalette[0x0C]);
  EXPECT_EQ(Console.PPURAM[0x3F21], 0x0C);
  EXPECT_EQ(Peek(0x3F01), 0x21);

  Poke(0x3F13, 0x71);  // numbers above 63 repeat the table
  EXPECT_EQ(Console.PaletteColours[19], MasterPalette[0x31]);
  EXPECT_EQ(Console.PPURAM[0x3F13], 0x71);
  Poke(0x3F20, 0xC1);
  EXPECT_EQ(Console.PaletteColours[0], MasterPalette[0x01]);
}

TEST(PpuData, PatternWritesNeedWritableMemory) {
  Load(1);  // CHR ROM
  uint8_t rom_byte = PPUBANK[1][0x23];
  Poke(0x0423, 0xEE);
  EXPECT_EQ(PPUBANK[1][0x23], rom_byte);
  EXPECT_EQ(Console.chr_dirty, 0);

  Load(0);  // pattern RAM
  ASSERT_EQ(Console.chr_writable, 0xFF);
  UpdatePatternCache();
  Poke(0x1C01, 0xFF);
  EXPECT_EQ(Console.PPURAM[0x1C01], 0xFF);
  EXPECT_EQ(Console.chr_dirty, 0x80);
  EXPECT_EQ(Console.PatternCache[7 * 4096 + 8], 0) << "the cache waits for the next update";
  UpdatePatternCache();
  EXPECT_EQ(Console.PatternCache[7 * 4096 + 8], 1) << "tile 0 row 1 pixel 0";
}

// Which of the four nametable pages (0-3 = PPURAM pages 8-11) each of the
// nametables 0-3 reaches, per mode.
TEST(PpuData, NametableMirroring) {
  const int kPages[6][4] = {{0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1},
                            {0, 0, 0, 0}, {0, 1, 2, 3}, {0, 0, 0, 1}};
  for (uint8_t mode = 0; mode < 6; mode++) {
    Load(1);
    SetMirroring(mode);
    EXPECT_EQ(Console.mirror_mode, mode);
    for (int n = 0; n < 4; n++) {
      EXPECT_EQ(PPUBANK[8 + n], Console.PPURAM + 0x2000 + kPages[mode][n] * 0x400)
          << "mode " << int(mode) << " nametable " << n;
      uint16_t a = 0x2000 + n * 0x400 + 0x155;
      Poke(a, 0x60 + n);
      EXPECT_EQ(Console.PPURAM[0x2155 + kPages[mode][n] * 0x400], 0x60 + n);
      EXPECT_EQ(Console.PPURAM[0x3155 + n * 0x400], 0x60 + n) << "copy at $3xxx";
      EXPECT_EQ(Peek(a), 0x60 + n);
    }
  }
}

TEST(PpuData, ThirdKilobytePagesStayApart) {
  Load(1, 0);  // horizontal: $2000 and $2400 share a page
  Poke(0x2000, 0x11);
  Poke(0x2400, 0x22);
  EXPECT_EQ(Peek(0x2000), 0x22);
  EXPECT_EQ(Peek(0x3000), 0x11);
  EXPECT_EQ(Console.PPURAM[0x3400], 0x22);
  Poke(0x3000, 0x33);  // the $3xxx write also reaches the nametable
  EXPECT_EQ(Peek(0x2400), 0x33);
  EXPECT_EQ(Peek(0x3000), 0x33);
}

TEST(PpuReset, PowerOnState) {
  Load(0, 1);
  EXPECT_EQ(Console.chr_writable, 0xFF);
  EXPECT_EQ(PPU_BG, Console.PatternCache);
  EXPECT_EQ(PPU_SP, Console.PatternCache + 0x4000);
  EXPECT_EQ(Console.sprite_height, 8);
  EXPECT_EQ(Console.mirror_mode, 1);
  for (int i = 0; i < 8; i++) EXPECT_EQ(PPUBANK[i], Console.PPURAM + i * 0x400) << i;
  for (int i = 12; i < 16; i++) EXPECT_EQ(PPUBANK[i], Console.PPURAM + i * 0x400) << i;
  EXPECT_EQ(PPUBANK[9], Console.PPURAM + 0x2400);
  EXPECT_EQ(PPUBANK[10], Console.PPURAM + 0x2000);
  Load(1, 8);
  EXPECT_EQ(Console.chr_writable, 0);
  EXPECT_EQ(Console.mirror_mode, 4);
}

TEST(PatternCache, DecodesBitPlanes) {
  Load(0);
  // Tile 3 of the right table, row 2: plane 0 = 1010 0011, plane 1 = 0110 0101.
  Console.PPURAM[0x1000 + 3 * 16 + 2] = 0xA3;
  Console.PPURAM[0x1000 + 3 * 16 + 10] = 0x65;
  UpdatePatternCache();
  const uint8_t expected[8] = {1, 2, 3, 0, 0, 2, 1, 3};
  EXPECT_EQ(memcmp(Console.PatternCache + 0x4000 + 3 * 64 + 2 * 8, expected, 8), 0);
  for (int i = 0; i < 8; i++) EXPECT_EQ(pbyPrevBank[i], PPUBANK[i]) << i;
  EXPECT_EQ(Console.chr_dirty, 0);
}

TEST(PatternCache, DecodesOnlyChangedBanks) {
  Load(2);  // CHR ROM pieces 0-15, each byte its piece number
  auto pixel7 = [](int bank) { return Console.PatternCache[bank * 4096 + 64 * 5 + 7]; };
  auto pixel6 = [](int bank) { return Console.PatternCache[bank * 4096 + 64 * 5 + 6]; };
  EXPECT_EQ(pixel7(1), 3) << "piece 1: bit 0 of both planes";
  EXPECT_EQ(pixel6(1), 0);

  PPUBANK[1] = CHRROM + 2 * 0x400;    // piece 2: pixel 6 only
  CHRROM[3 * 0x400 + 5 * 16] = 0xFF;  // piece 3 changes under an unchanged pointer
  PPUBANK[3] = CHRROM + 3 * 0x400;
  UpdatePatternCache();
  EXPECT_EQ(pixel7(1), 0);
  EXPECT_EQ(pixel6(1), 3);
  EXPECT_EQ(Console.PatternCache[3 * 4096 + 64 * 5], 0) << "bank 3 was not decoded again";

  Console.chr_dirty = 1 << 3;
  UpdatePatternCache();
  EXPECT_EQ(Console.PatternCache[3 * 4096 + 64 * 5], 1);
}

}  // namespace
