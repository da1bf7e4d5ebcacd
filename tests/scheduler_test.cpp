// Frames and scanlines: line steps, vertical blank, NMI, sprite-0 timing,
// DMA catch-up lines and the frame interrupt.
#include "core/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "mappers/mapper.h"
#include "tests/fixture.h"

namespace {

// Handlers: NMI at $9000 counts into $10, IRQ at $9100 counts into $11 and
// acknowledges the frame interrupt; the main program starts at $8000.
constexpr uint8_t kNmiHandler[] = {0xE6, 0x10, 0x40};                    // INC $10; RTI
constexpr uint8_t kIrqHandler[] = {0xE6, 0x11, 0xAD, 0x15, 0x40, 0x40};  // INC $11; LDA $4015; RTI

TestCartridge ProgramCartridge(std::vector<uint8_t> main, bool pal = false) {
  TestCartridge cart = MakeTaggedCartridge(0, 2, 1);
  cart.pal = pal;
  size_t loop = main.size();
  main.insert(main.end(), {0x4C, uint8_t(0x8000 + loop), 0x80});  // JMP to itself
  std::copy(main.begin(), main.end(), cart.prg.begin());
  std::copy(std::begin(kNmiHandler), std::end(kNmiHandler), cart.prg.begin() + 0x1000);
  std::copy(std::begin(kIrqHandler), std::end(kIrqHandler), cart.prg.begin() + 0x1100);
  const uint8_t vectors[] = {0x00, 0x90, 0x00, 0x80, 0x00, 0x91};
  std::copy(std::begin(vectors), std::end(vectors), cart.prg.end() - 6);
  return cart;
}

struct LineRecord {
  uint16_t scanline;
  uint8_t status;
  uint8_t irq_count;
  int32_t overshoot;
};
std::vector<LineRecord> lines;
void RecordLine() {
  lines.push_back({Console.scanline, Console.PPUSTATUS, Console.RAM[0x11], Console.overshoot});
}

void Load(const TestCartridge& cart) {
  ASSERT_EQ(LoadTestCartridge(cart), 0);
  MapperSlots.ScanlineSlot = RecordLine;
  lines.clear();
}

TEST(Scheduler, FrameLengthAndVerticalBlank) {
  for (bool pal : {false, true}) {
    Load(ProgramCartridge({}, pal));
    int line_count = pal ? 312 : 262;
    EXPECT_EQ(RunFrame(), -1);
    EXPECT_EQ(lines.size(), 241u) << "the first frame runs lines 0-240";
    EXPECT_EQ(Console.scanline, 241);
    lines.clear();
    RunFrame();
    ASSERT_EQ(int(lines.size()), line_count);
    for (const LineRecord& l : lines) {
      bool vblank = l.scanline >= 241 && l.scanline < line_count - 1;
      EXPECT_EQ(bool(l.status & 0x80), vblank) << "line " << l.scanline << (pal ? " PAL" : "");
    }
  }
}

TEST(Scheduler, NmiOnlyWithControlBit) {
  // LDA #$80; STA $2000
  Load(ProgramCartridge({0xA9, 0x80, 0x8D, 0x00, 0x20}));
  for (int i = 0; i < 5; i++) RunFrame();
  EXPECT_EQ(Console.RAM[0x10], 4) << "the fifth handler runs in the next frame";
  Load(ProgramCartridge({}));
  for (int i = 0; i < 5; i++) RunFrame();
  EXPECT_EQ(Console.RAM[0x10], 0);
}

TEST(Scheduler, Sprite0FlagTiming) {
  for (uint8_t mask : {0x18, 0x08}) {
    // Background from the right table, whose tiles 0-63 (CHR piece 4) are
    // opaque at pixel 5 of every row; sprite 0 tile 64 (piece 1) is opaque at
    // pixel 7, so X 6 meets the background at x 13 of its first line, 30.
    Load(ProgramCartridge({0xA9, 0x10, 0x8D, 0x00, 0x20,  // LDA #$10; STA $2000
                           0xA9, 0x00, 0x8D, 0x03, 0x20,  // LDA #0; STA $2003
                           0xA9, 29,   0x8D, 0x04, 0x20,  // Y 29
                           0xA9, 64,   0x8D, 0x04, 0x20,  // tile 64
                           0xA9, 0x00, 0x8D, 0x04, 0x20,  // attributes
                           0xA9, 6,    0x8D, 0x04, 0x20,  // X 6
                           0xA9, mask, 0x8D, 0x01, 0x20}));
    RunFrame();
    RunFrame();
    lines.clear();
    RunFrame();
    ASSERT_EQ(lines.size(), 262u);
    // Set on line 30, kept through vertical blank, cleared by the pre-render line.
    for (const LineRecord& l : lines)
      EXPECT_EQ(bool(l.status & 0x40), mask == 0x18 && l.scanline >= 30 && l.scanline < 261)
          << "line " << l.scanline;
  }
}

TEST(Scheduler, SpriteDmaStepsLinesWithoutCpuTime) {
  // LDA #$02; STA $4014; then the loop: one DMA at the start of the frame.
  Load(ProgramCartridge({0xA9, 0x02, 0x8D, 0x14, 0x40}));
  RunFrame();
  // The DMA leaves 19488 ticks of overshoot: three lines pass without CPU time.
  EXPECT_EQ(lines[0].overshoot, 24624 + 6 * 48 - 5424 - 3 * 5424);
  EXPECT_EQ(lines.size(), 241u - 3);
  EXPECT_EQ(Console.scanline, 241);
  EXPECT_EQ(lines[1].scanline, 4);
}

TEST(Scheduler, FrameInterruptPeriod) {
  // LDA #$00; STA $4017; CLI
  Load(ProgramCartridge({0xA9, 0x00, 0x8D, 0x17, 0x40, 0x58}));
  for (int i = 0; i < 12; i++) RunFrame();
  std::vector<int> irq_lines;
  for (size_t i = 1; i < lines.size(); i++)
    if (lines[i].irq_count != lines[i - 1].irq_count) irq_lines.push_back(lines[i].scanline);
  ASSERT_GE(irq_lines.size(), 10u);
  for (int line : irq_lines) EXPECT_EQ(line, irq_lines[0]) << "the interrupt drifts";

  // LDA #$40; STA $4017
  Load(ProgramCartridge({0xA9, 0x40, 0x8D, 0x17, 0x40, 0x58}));
  for (int i = 0; i < 5; i++) RunFrame();
  EXPECT_EQ(Console.RAM[0x11], 0);
  EXPECT_EQ(Console.ApuRegisterImage[0x15] & 0x40, 0);
}

}  // namespace
