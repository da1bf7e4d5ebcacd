// Board 105: the serial port, the two program chips in each mode, the
// program held until the third write, the mirroring, and the frame timer
// that interrupts from the 16901st frame on, on cartridges whose pieces
// carry their numbers.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "core/cpu.h"
#include "tests/board_checks.h"

namespace {

struct Mapper105Case {
  const char* what;
  int prg16;
  std::vector<Write> writes;  // each with `serial` set goes through the serial port
  std::vector<int> prg;
  int mirror;  // -1: unchecked
};

TEST(Mapper105, Registers) {
  const std::vector<Mapper105Case> cases = {
      {"power-on", 16, {}, {0, 1, 2, 3}, -1},
      {"first chip's 32 KiB bank", 16, {{0xA000, 0x02}}, {4, 5, 6, 7}, 3},
      {"first chip ignores reg3", 16, {{0xE000, 0x03}, {0xA000, 0x06}}, {12, 13, 14, 15}, -1},
      {"second chip, 32 KiB",
       16,
       {{0x8000, 0x02}, {0xE000, 0x02}, {0xA000, 0x08}},
       {20, 21, 22, 23},
       1},
      {"second chip, 16 KiB at $8000",
       16,
       {{0x8000, 0x0F}, {0xE000, 0x03}, {0xA000, 0x08}},
       {22, 23, 30, 31},
       0},
      {"second chip, 16 KiB at $C000",
       16,
       {{0x8000, 0x09}, {0xE000, 0x03}, {0xA000, 0x08}},
       {16, 17, 22, 23},
       2},
      {"a 128 KiB image wraps the second chip",
       8,
       {{0x8000, 0x0C}, {0xA000, 0x08}},
       {0, 1, 14, 15},
       -1},
  };
  for (const Mapper105Case& c : cases) {
    ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(105, c.prg16, 0)), 0) << c.what;
    for (const Write& w : c.writes) WriteSerialRegister(w.address, w.value);
    EXPECT_EQ(PrgWindows(), c.prg) << c.what;
    EXPECT_EQ(ChrPages(), Pages(kRamPage)) << c.what;
    if (c.mirror >= 0) {
      EXPECT_EQ(Console.mirror_mode, c.mirror) << c.what;
    }
  }
}

TEST(Mapper105, ResetWrites) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(105, 16, 0)), 0);
  WriteSerialRegister(0x8000, 0x00);  // 32 KiB
  WriteSerialRegister(0xE000, 0x02);
  WriteSerialRegister(0xA000, 0x08);
  ASSERT_EQ(PrgWindows(), (std::vector<int>{20, 21, 22, 23}));
  WriteCpu(0xA000, 0x80);  // only empties the shift register
  EXPECT_EQ(PrgWindows(), (std::vector<int>{20, 21, 22, 23}));
  WriteCpu(0xE000, 1);
  WriteCpu(0x8000, 0x80);  // sets control bits 2-3 and drops the bit
  EXPECT_EQ(PrgWindows(), (std::vector<int>{20, 21, 30, 31}));
  WriteSerialRegister(0xE000, 0x01);
  EXPECT_EQ(PrgWindows(), (std::vector<int>{18, 19, 30, 31}));
}

// Frames, each as its line 0, until `frames` have run; the frames (counted
// from 1) that interrupted.
std::vector<int> InterruptingFrames(int frames) {
  std::vector<int> irqs;
  for (int frame = 1; frame <= frames; frame++)
    if (LineRaisesIrq(0, 0x18)) irqs.push_back(frame);
  return irqs;
}

// 16901 x 29781 cycles first reach $1E000000; the request repeats every frame
// until the count passes $1FFFFFFF after frame 18027.
TEST(Mapper105, FrameTimer) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(105, 16, 0)), 0);
  WriteSerialRegister(0xC000, 0);  // from the third write on the timer runs
  std::vector<int> irqs = InterruptingFrames(18100);
  ASSERT_FALSE(irqs.empty());
  EXPECT_EQ(irqs.front(), 16901);
  EXPECT_EQ(irqs.back(), 18027);
  EXPECT_EQ(irqs.size(), 18027u - 16901u + 1u);
}

TEST(Mapper105, TimerHoldResetsAndAcknowledges) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(105, 16, 0)), 0);
  WriteSerialRegister(0xC000, 0);
  ASSERT_EQ(InterruptingFrames(16901).size(), 1u);
  ASSERT_TRUE(Console.cpu.irq_lines & kIrqBoard);
  WriteSerialRegister(0xA000, 0x10);
  EXPECT_FALSE(Console.cpu.irq_lines & kIrqBoard);
  EXPECT_TRUE(InterruptingFrames(17000).empty());
  WriteSerialRegister(0xA000, 0x00);  // runs again from zero
  EXPECT_EQ(InterruptingFrames(16901), std::vector<int>{16901});
}

TEST(Mapper105, TwoWritesLeaveTheTimerStopped) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(105, 16, 0)), 0);
  WriteCpu(0xC000, 0);
  WriteCpu(0xC000, 0);
  EXPECT_TRUE(InterruptingFrames(17000).empty());
}

}  // namespace
