// Loading iNES files, power-on, and the refusals that must leave a running
// cartridge untouched.
#include "core/cartridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "tests/fixture.h"

namespace {

struct Snapshot {
  std::unique_ptr<ConsoleState> state{new ConsoleState(Console)};
  std::vector<uint8_t*> banks{BankTable, BankTable + kBankCount};
  bool Same() const {
    return memcmp(state.get(), &Console, sizeof Console) == 0 &&
           std::equal(banks.begin(), banks.end(), BankTable);
  }
};

std::vector<uint8_t> Image(int mapper, int prg, int chr, uint8_t flags6 = 0) {
  return InesImage(MakeTaggedCartridge(mapper, prg, chr, flags6));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
  int expected;
  const char* path = nullptr;  // an existing path instead of a written file
};

TEST(Cartridge, RefusedFilesChangeNothing) {
  std::vector<uint8_t> wrong_magic = Image(0, 2, 1);
  wrong_magic[3] = 0x1B;
  const std::vector<BadFile> cases = {
      {"missing", {}, kLoadCannotOpen, "/nonexistent/tavik.nes"},
      {"folder", {}, kLoadCannotOpen, "/"},  // opens, but cannot be read
      {"short-magic", {'N', 'E'}, kLoadNotInes},
      {"short-header", {'N', 'E', 'S', 0x1A, 2, 1}, kLoadDamaged},
      {"wrong-magic", wrong_magic, kLoadNotInes},
      {"truncated-prg", Cut(Image(0, 2, 1), 16 + 32768 - 1), kLoadDamaged},
      {"truncated-chr", Cut(Image(0, 2, 1), 16 + 32768 + 8191), kLoadDamaged},
      {"zero-prg", Image(0, 0, 1), kLoadDamaged},
      {"unsupported-board", Image(5, 2, 1), kLoadUnsupportedBoard},
      {"trainer-without-data", Cut(Image(0, 2, 1, 4), 16 + 512 + 32768), kLoadDamaged},
  };
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(3, 2, 4)), 0);
  WriteCpu(0x8000, 2);  // a running game with a switched bank
  Snapshot before;
  for (const BadFile& bad : cases) {
    std::string path =
        bad.path ? bad.path : WriteTempFile(std::string(bad.name) + ".nes", bad.bytes);
    EXPECT_EQ(LoadCartridge(path.c_str()), bad.expected) << bad.name;
    EXPECT_TRUE(before.Same()) << bad.name << " changed the running machine";
    EXPECT_EQ(PPUBANK[0][0], 16) << bad.name;
  }
}

TEST(Cartridge, ErrorTextsNameTheProblem) {
  InitCoreOnce();
  EXPECT_STREQ(LoadErrorText(kLoadNotInes), "not an iNES file");
  ASSERT_EQ(LoadCartridge(WriteTempFile("board5.nes", Image(5, 1, 1)).c_str()),
            kLoadUnsupportedBoard);
  EXPECT_STREQ(LoadErrorText(kLoadUnsupportedBoard), "board 5 is not supported");
  EXPECT_STRNE(LoadErrorText(kLoadDamaged), LoadErrorText(kLoadCannotOpen));
}

TEST(Cartridge, TrainerIsSkipped) {
  InitCoreOnce();
  TestCartridge cart = MakeTaggedCartridge(0, 1, 1, 4);
  std::vector<uint8_t> bytes = InesImage(cart);
  bytes.insert(bytes.begin() + 16, 512, 0xEE);
  ASSERT_EQ(LoadCartridge(WriteTempFile("trainer.nes", bytes).c_str()), 0);
  ASSERT_EQ(PowerOn(), 0);
  EXPECT_EQ(PRGROM[0], 0);
  EXPECT_EQ(ReadCpu(0x8000), 0);
  EXPECT_EQ(ReadCpu(0xA000), 1);
}

TEST(Cartridge, HeaderFields) {
  struct Case {
    const char* name;
    uint8_t flags6, flags7, byte9, byte12;
    int mapper;
    bool pal;
  } cases[] = {
      {"plain.nes", 0x00, 0x00, 0, 0, 0, false},
      {"high-nibble.nes", 0x20, 0x00, 0, 0, 2, false},
      {"dirty-tail.nes", 0x30, 0x20, 0, 'D', 3, false},  // bytes 12-15 set: flags 7 ignored
      {"clean-tail.nes", 0x20, 0x00, 0, 0, 2, false},
      {"pal-flag.nes", 0x00, 0x00, 1, 0, 0, true},
      {"Game (E).nes", 0x00, 0x00, 0, 0, 0, true},
      {"Game (e).nes", 0x00, 0x00, 0, 0, 0, false},
  };
  InitCoreOnce();
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Image(0, 2, 1);
    bytes[6] = c.flags6;
    bytes[7] = c.flags7;
    bytes[9] = c.byte9;
    bytes[12] = c.byte12;
    ASSERT_EQ(LoadCartridge(WriteTempFile(c.name, bytes).c_str()), 0) << c.name;
    ASSERT_EQ(PowerOn(), 0) << c.name;
    EXPECT_EQ(Console.mapper_number, c.mapper) << c.name;
    EXPECT_EQ(Console.pal, c.pal) << c.name;
    EXPECT_EQ(Console.line_count, c.pal ? 312 : 262) << c.name;
    EXPECT_EQ(Console.ticks_per_dot, c.pal ? 15 : 16) << c.name;
    EXPECT_EQ(Console.frame_ticks, (c.pal ? 5085 : 5424) * Console.line_count) << c.name;
    int ones = 0, threes = 0, fours = 0;
    for (int line = 0; line < Console.line_count; line++) {
      ones += ScanlineTypes[line] == kLineVisible;
      threes += ScanlineTypes[line] == kLinePostRender;
      fours += ScanlineTypes[line] == kLineVblank;
    }
    EXPECT_EQ(ones, 240);
    EXPECT_EQ(threes, 1);
    EXPECT_EQ(fours, c.pal ? 71 : 21);
  }
}

TEST(Cartridge, PowerOnMemoryAndMirroring) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 1, 0, 0x09)), 0);
  EXPECT_EQ(CHRROM, nullptr);
  EXPECT_EQ(Console.chr_writable, 0xFF);
  EXPECT_EQ(Console.initial_mirroring, 4);
  EXPECT_EQ(Console.mirror_mode, 4);
  for (int i = 0; i < 8; i++) EXPECT_EQ(PPUBANK[i], Console.PPURAM + i * 0x400);
  // One 16 KiB bank shows at both halves.
  EXPECT_EQ(ReadCpu(0x8000), ReadCpu(0xC000));
  EXPECT_EQ(ReadCpu(0xA000), 1);
}

}  // namespace
