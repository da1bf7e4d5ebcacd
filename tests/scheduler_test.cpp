// Frames and scanlines: line steps, vertical blank, NMI, sprite-0 timing,
// DMA catch-up lines and the frame interrupt.
#include "core/scheduler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "core/cpu.h"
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

TEST(Scheduler, SpriteDmaCarriesIntoTheNextLines) {
  // LDA #$02; STA $4014; then the loop: one DMA at the start of the frame.
  Load(ProgramCartridge({0xA9, 0x02, 0x8D, 0x14, 0x40}));
  RunFrame();
  // 24912 ticks in the first line: the next three lines get no CPU time.
  const int32_t line = Console.line_ticks;
  ASSERT_EQ(lines.size(), 241u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(lines[i].overshoot, 24624 + 6 * 48 - (i + 1) * line);
  EXPECT_LT(lines[4].overshoot, 3 * 48) << "the loop runs again on line 4";
}

// A program that does nothing but sprite DMA still ends every frame at
// vertical blank, and a long run with the frame interrupt off keeps every
// count in range (the sanitizer build catches an overflow).
TEST(Scheduler, FramesEndWhateverTheProgramDoes) {
  // SEI; LDA #2; loop: STA $4014; NOP; JMP loop
  Load(ProgramCartridge({0x78, 0xA9, 0x02, 0x8D, 0x14, 0x40, 0xEA, 0x4C, 0x03, 0x80}));
  for (int frame = 0; frame < 60; frame++) {
    ASSERT_EQ(RunFrame(), -1) << "frame " << frame;
    ASSERT_EQ(Console.scanline, 241) << "frame " << frame;
  }
  // LDA #$40; STA $4017: the frame interrupt off.
  Load(ProgramCartridge({0xA9, 0x40, 0x8D, 0x17, 0x40}));
  for (int frame = 0; frame < 2000; frame++) ASSERT_EQ(RunFrame(), -1) << "frame " << frame;
}

// Lines are 341 dots; what a slice runs past its end comes off the next one.
TEST(Scheduler, FrameLengthInCpuTime) {
  struct {
    const char* what;
    bool pal;
    uint8_t mask;
    std::vector<uint32_t> lengths;  // ticks, repeating from the second frame
  } cases[] = {
      {"NTSC: 29780 2/3 cycles", false, 0x00, {1429472}},
      {"PAL: 33247 1/2 cycles", true, 0x00, {1595880}},
      {"NTSC rendering: every other frame a dot shorter", false, 0x08, {1429472, 1429456}},
      {"PAL rendering: no short frame", true, 0x08, {1595880}},
  };
  for (auto& c : cases) {
    // LDA #mask; STA $2001
    Load(ProgramCartridge({0xA9, c.mask, 0x8D, 0x01, 0x20}, c.pal));
    RunFrame();
    const CpuRegisters& cpu = Console.cpu;
    // The CPU's own count of the time it ran, at the start of line 241.
    auto at_vblank = [&] { return cpu.ticks_run - uint32_t(Console.overshoot); };
    uint32_t first = cpu.ticks_run, start = at_vblank(), previous = start;
    uint64_t expected = 0;
    for (int frame = 0; frame < 600; frame++) {
      RunFrame();
      uint32_t length = c.lengths[frame % c.lengths.size()];
      expected += length;
      ASSERT_EQ(at_vblank() - previous, length) << c.what << ", frame " << frame;
      previous = at_vblank();
    }
    EXPECT_EQ(at_vblank() - start, expected) << c.what;
    EXPECT_LT(std::abs(int64_t(cpu.ticks_run - first) - int64_t(expected)), 3 * 48)
        << c.what << ": within one instruction of the JMP loop";
  }
}

// Reads of $5000 record where the CPU stands: LDA $5000 (4 cycles) forty
// times, then JMP back (3 cycles).
struct Position {
  uint16_t scanline;
  int32_t line_ticks, frame_ticks;
};
std::vector<Position> positions;
uint8_t RecordPosition(uint16_t) {
  positions.push_back({Console.scanline, CpuLineTicks(), CpuFrameTicks()});
  return 0;
}

TEST(Scheduler, CpuPositionInsideAnAccess) {
  std::vector<uint8_t> program;
  for (int i = 0; i < 40; i++) program.insert(program.end(), {0xAD, 0x00, 0x50});
  TestCartridge cart = ProgramCartridge(program);
  cart.prg[program.size() + 1] = 0x00;  // the JMP goes back to $8000
  Load(cart);
  MapperSlots.ReadExpSlot = RecordPosition;
  positions.clear();
  RunFrame();
  ASSERT_GT(positions.size(), 1000u);
  EXPECT_EQ(positions[0].scanline, 0);
  EXPECT_EQ(positions[0].line_ticks, 3 * 48) << "the read is the fourth cycle";
  for (size_t i = 1; i < positions.size(); i++) {
    const Position& p = positions[i];
    int32_t step = p.frame_ticks - positions[i - 1].frame_ticks;
    EXPECT_TRUE(step == 4 * 48 || step == 7 * 48) << "read " << i << ": " << step;
    EXPECT_EQ(p.frame_ticks, p.scanline * Console.line_ticks + p.line_ticks) << "read " << i;
    EXPECT_GE(p.line_ticks, 0) << "read " << i;
    EXPECT_LT(p.line_ticks, Console.line_ticks + 4 * 48) << "read " << i;
  }
  positions.clear();
}

// The interrupt comes every 29830 cycles, so it drifts through the frame.
TEST(Scheduler, FrameInterruptPeriod) {
  // LDA #$00; STA $4017; CLI
  Load(ProgramCartridge({0xA9, 0x00, 0x8D, 0x17, 0x40, 0x58}));
  for (int i = 0; i < 12; i++) RunFrame();
  std::vector<int> irq_lines;  // counted from the first line step
  for (size_t i = 1; i < lines.size(); i++)
    if (lines[i].irq_count != lines[i - 1].irq_count) irq_lines.push_back(int(i));
  ASSERT_GE(irq_lines.size(), 10u);
  for (size_t i = 1; i < irq_lines.size(); i++) {
    int interval = irq_lines[i] - irq_lines[i - 1];
    EXPECT_TRUE(interval == 262 || interval == 263) << interval;
  }
  double period_lines = 29830.0 * 48 / Console.line_ticks;
  EXPECT_NEAR(irq_lines.back() - irq_lines[0], (irq_lines.size() - 1) * period_lines, 1.0);

  // LDA #$40; STA $4017
  Load(ProgramCartridge({0xA9, 0x40, 0x8D, 0x17, 0x40, 0x58}));
  for (int i = 0; i < 5; i++) RunFrame();
  EXPECT_EQ(Console.RAM[0x11], 0);
  EXPECT_EQ(Console.ApuRegisterImage[0x15] & 0x40, 0);
}

}  // namespace
