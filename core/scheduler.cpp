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

constexpr int kVblankLine = 241;
constexpr int kNmiDelayDots = 12;  // the NMI comes 4 CPU cycles after the flag

bool FrameDrawn() { return Console.frame_skip_counter == 0; }

void StartFrame() {
  if (Console.PPUMASK & 0x08) Console.vram_addr = Console.temp_addr & 0x7FFF;
  if (Console.chr_dirty) UpdatePatternCache();
  FindSprite0Line();
}

// Returns -1 when the frame ends here.
int StartVblank() {
  Console.frame_skip_counter =
      Console.frame_skip_counter < Console.frame_skip_limit ? Console.frame_skip_counter + 1 : 0;
  Console.PPUSTATUS |= 0x80;
  RenderApuFrame();
  MapperSlots.FrameSlot();
  ReadJoypads();
  int32_t r = RunCpu(&Console.cpu, Console.ticks_per_dot * kNmiDelayDots);
  Console.overshoot += -r;
  if (Console.PPUCTRL & 0x80) InterruptCpu(&Console.cpu, kNmi);
  return Console.continuous ? 0 : -1;
}

void CheckSprite0() {
  if (FindSprite0Hit() >= 0) Console.PPUSTATUS |= 0x40;
}

// The frame counter runs on while its interrupt is off, so the count wraps
// either way (it would overflow after some 25 s).
void CheckFrameInterrupt() {
  if (Console.frame_ticks_elapsed <= Console.frame_ticks) return;
  Console.frame_ticks_elapsed %= Console.frame_ticks;
  if (!Console.frame_irq_enabled) return;
  InterruptCpu(&Console.cpu, kIrq);
  Console.ApuRegisterImage[0x15] |= 0x40;
}

}  // namespace

int RunFrame() {
  FrontEnd.present_frame();
  for (;;) {
    CheckSprite0();
    RunLine(Console.line_ticks);
    MapperSlots.ScanlineSlot();
    if (StepScanline() == -1) return -1;
    CheckFrameInterrupt();
  }
}

void RunLine(int32_t ticks) {
  int32_t previous = Console.overshoot;
  int32_t r = -RunCpu(&Console.cpu, ticks);
  Console.frame_ticks_elapsed += ticks + r - previous;
  Console.overshoot = r;
  // A sprite DMA can cost more than a line: those lines pass without CPU time.
  while (Console.overshoot >= Console.line_ticks) {
    StepScanline();
    Console.overshoot -= Console.line_ticks;
    Console.frame_ticks_elapsed += Console.line_ticks;
  }
}

int StepScanline() {
  if (FrameDrawn() && ScanlineTypes[Console.scanline] == kLineVisible) DrawScanline();
  Console.scanline = Console.scanline == Console.last_line ? 0 : Console.scanline + 1;
  // The pre-render line clears vertical blank, sprite-0 hit and overflow.
  if (Console.scanline == Console.last_line) Console.PPUSTATUS &= ~0xE0;
  switch (Console.scanline) {
    case 0: StartFrame(); break;
    case 240:
      if (FrameDrawn()) ConvertFrame();
      break;
    case kVblankLine: return StartVblank();
  }
  return 0;
}
