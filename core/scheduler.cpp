#include "core/scheduler.h"

#include "apu/apu.h"
#include "core/cartridge.h"
#include "core/console.h"
#include "core/cpu.h"
#include "core/frontend.h"
#include "input/joypad.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"
#include "ppu/render.h"
#include "video/frame_convert.h"

namespace {

// The CPU notices the NMI a cycle after the flag rises at dot 1, and takes it
// after the instruction it is then running.
constexpr int kNmiDelayDots = 4;

// The line tick at which the running CPU slice ends.
int32_t slice_end;

bool FrameDrawn() { return Console.frame_skip_counter == 0; }

// Runs the CPU until it reaches tick `until` of the current line;
// Console.overshoot is how far into the line it already is.
void RunCpuUntil(int32_t until) {
  int32_t start = Console.overshoot;
  slice_end = until;
  int32_t position = until - RunCpu(&Console.cpu, until - start);
  Console.overshoot = position;
}

// On NTSC, with rendering on, every other pre-render line is a dot short.
int32_t CurrentLineTicks() {
  bool short_line = Console.scanline == Console.last_line && !Console.pal &&
                    Console.cpu.odd_frame && (Console.PPUMASK & 0x18);
  return Console.line_ticks - (short_line ? Console.ticks_per_dot : 0);
}

void StartFrame() {
  Console.cpu.odd_frame ^= 1;
  if (Console.PPUMASK & 0x08) Console.vram_addr = Console.temp_addr & 0x7FFF;
  if (Console.chr_dirty) UpdatePatternCache();
  FindSprite0Line();
}

// Returns -1 when the frame ends here.
int StartVblank() {
  Console.frame_skip_counter =
      Console.frame_skip_counter < Console.frame_skip_limit ? Console.frame_skip_counter + 1 : 0;
  RenderApuFrame();
  MapperSlots.FrameSlot();
  ReadJoypads();
  RunCpuUntil(Console.ticks_per_dot * kNmiDelayDots);
  if (TakeVblankNmi()) InterruptCpu(&Console.cpu, kNmi);
  return Console.continuous ? 0 : -1;
}

}  // namespace

int RunFrame() {
  FrontEnd.present_frame();
  for (;;) {
    FindSprite0Hit();
    RunLine(CurrentLineTicks());
    CommitPpuStatus();
    MapperSlots.ScanlineSlot();
    if (StepScanline() == -1) return -1;
    CheckFrameInterrupt();
  }
}

// A sprite DMA can take the CPU past the end of the line and more: the lines
// it covers then pass without CPU time.
void RunLine(int32_t ticks) {
  RunCpuUntil(ticks);
  Console.overshoot -= ticks;
}

int StepScanline() {
  if (FrameDrawn() && ScanlineTypes[Console.scanline] == kLineVisible) DrawScanline();
  Console.scanline = Console.scanline == Console.last_line ? 0 : Console.scanline + 1;
  switch (Console.scanline) {
    case 0: StartFrame(); break;
    case 240:
      if (FrameDrawn()) ConvertFrame();
      break;
    case kVblankLine: return StartVblank();
  }
  return 0;
}

// The frame counter's interrupt flag rises 29828 cycles (PAL 33252) after a
// $4017 write takes effect, 3 or 4 cycles after the write by its parity, and
// again every 29830 (33254) cycles.
void StartFrameCounter() {
  uint32_t write = CpuClock();
  int delay = (write / kTicksPerCycle) & 1 ? 4 : 3;
  Console.frame_ticks_elapsed = int32_t(write + delay * kTicksPerCycle);
}

void CheckFrameInterrupt() {
  const int32_t flag = (Console.pal ? 33252 : 29828) * kTicksPerCycle;
  const int32_t period = (Console.pal ? 33254 : 29830) * kTicksPerCycle;
  if (!Console.frame_irq_enabled) return;
  int32_t elapsed = int32_t(CpuClock() - uint32_t(Console.frame_ticks_elapsed));
  if (elapsed < flag) return;
  Console.frame_ticks_elapsed += period * ((elapsed - flag) / period + 1);
  RaiseIrq(kIrqFrame);
  Console.ApuRegisterImage[0x15] |= 0x40;
}

int32_t CpuLineTicks() { return slice_end - Console.cpu_budget - kTicksPerCycle; }

int32_t CpuFrameTicks() { return Console.scanline * Console.line_ticks + CpuLineTicks(); }
