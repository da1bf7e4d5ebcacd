// The shared picture test cartridges through the headless runner, each read
// where it leaves its result.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixture.h"
#include "tests/test_roms.h"

namespace {

TEST(PpuTestRoms, VerticalBlankCartridgesPass) {
  ExpectTestRomsPass("ppu/ppu_vbl_nmi/", {"01-vbl_basics.nes", "02-vbl_set_time.nes",
                                          "03-vbl_clear_time.nes", "04-nmi_control.nes"});
}

struct ResultByte {
  const char* rom;
  const char* address;  // 1 there means passed, any other number the failed case
};

TEST(PpuTestRoms, ResultBytesSayPassed) {
  const ResultByte cases[] = {
      {"sprite_hit_tests/01.basics.nes", "F8"},
      {"sprite_hit_tests/02.alignment.nes", "F8"},
      {"sprite_hit_tests/03.corners.nes", "F8"},
      {"sprite_hit_tests/04.flip.nes", "F8"},
      {"sprite_hit_tests/05.left_clip.nes", "F8"},
      {"sprite_hit_tests/06.right_edge.nes", "F8"},
      {"sprite_overflow_tests/1.Basics.nes", "F8"},
      {"sprite_overflow_tests/2.Details.nes", "F8"},
      // The code these show on screen.
      {"blargg_ppu_tests/palette_ram.nes", "F0"},
      {"blargg_ppu_tests/sprite_ram.nes", "F0"},
      {"blargg_ppu_tests/vram_access.nes", "F0"},
  };
  for (const ResultByte& c : cases) {
    const std::string rom = RomPath(std::string("ppu/") + c.rom);
    if (rom.empty()) GTEST_SKIP() << "shared test cartridges not found under " << TAVIK_ROMS;
    RunnerResult run = RunHeadless(rom, std::string("--frames 120 --peek ") + c.address);
    ASSERT_EQ(run.status, 0) << c.rom << ": " << run.err;
    EXPECT_EQ(run.out, std::string("$00") + c.address + " = $01\n") << c.rom;
  }
}

}  // namespace
