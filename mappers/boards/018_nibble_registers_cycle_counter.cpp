// Board 18: every register loaded as 4-bit halves at neighbouring addresses:
// $8000-$9001 three 8 KiB program banks (the last fixed at $E000), $A000-$D003
// eight 1 KiB character banks, $E000-$E003 a 16-bit latch; $F000-$F001 a
// down-counter of CPU cycles, $F002 mirroring.
#include "mappers/chips/cycle_countdown.h"
#include "mappers/chips/nibble_banks.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kCyclesPerLine = 113;

struct NibbleRegisters {
  int32_t irq_counter;
  uint16_t irq_latch;
  uint8_t prg[3];
  uint8_t chr[8];
  uint8_t irq_enabled;
};
static_assert(sizeof(NibbleRegisters) == 20, "saved byte for byte");

NibbleRegisters regs;

void WriteProgramHalf(int window, bool high, uint8_t value) {
  StoreNibble(regs.prg[window], high, value);
  SetPrg8(window, regs.prg[window]);
}

void WriteCounterRegister(uint16_t address, uint8_t value) {
  static const int kMirroring[3] = {0, 1, 3};
  switch (address) {
    case 0xE000:
    case 0xE001:
    case 0xE002:
    case 0xE003: {
      int shift = (address & 3) * 4;
      regs.irq_latch = uint16_t((regs.irq_latch & ~(0xF << shift)) | (value & 0xF) << shift);
      break;
    }
    case 0xF000:
      regs.irq_counter = value & 1 ? regs.irq_latch : 0;
      AcknowledgeBoardIrq();
      break;
    case 0xF001:
      regs.irq_enabled = value & 1;
      AcknowledgeBoardIrq();
      break;
    case 0xF002:
      if ((value & 3) < 3) SetMirroring(kMirroring[value & 3]);
      break;
  }
}

// Registers at $x000-$x003 only; bit 0 picks the high half.
void WriteMapper18(uint16_t address, uint8_t value) {
  if (address & 0x0FFC) return;
  bool high = address & 1;
  int pair = (address >> 1) & 1;
  switch (address & 0xF000) {
    case 0x8000: WriteProgramHalf(pair, high, value); break;
    case 0x9000:
      if (!pair) WriteProgramHalf(2, high, value);
      break;
    case 0xA000:
    case 0xB000:
    case 0xC000:
    case 0xD000: WriteChrNibble(regs.chr, ((address >> 12) - 0xA) * 2 + pair, high, value); break;
    default: WriteCounterRegister(address, value); break;
  }
}

// Every line, whatever the picture does.
void CountMapper18Line() {
  CountDownLineOfCycles(regs.irq_counter, regs.irq_enabled, kCyclesPerLine);
}

// The pattern tables stay on PPU RAM until the first character write.
void InitMapper18() {
  MapperSlots.WriteRomSlot = WriteMapper18;
  MapperSlots.ScanlineSlot = CountMapper18Line;
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board018 = {InitMapper18, &regs, sizeof regs, __FILE__};
