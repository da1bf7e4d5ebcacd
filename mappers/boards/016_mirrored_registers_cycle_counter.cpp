// Board 16: sixteen registers repeated through $6000-$FFFF by address & $F:
// 0-7 the 1 KiB character banks, 8 the 16 KiB program bank at $8000 (the last
// at $C000), 9 mirroring, $A-$C a down-counter of CPU cycles and its latch.
#include "mappers/chips/cycle_countdown.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kCyclesPerLine = 114;

struct CycleCounterRegisters {
  int32_t irq_counter;
  uint16_t irq_latch;
  uint8_t irq_enabled;
  uint8_t pad7;
};
static_assert(sizeof(CycleCounterRegisters) == 8, "saved byte for byte");

CycleCounterRegisters regs;

// Also the $6000-$7FFF handler, which the bus calls only without battery.
void WriteMapper16(uint16_t address, uint8_t value) {
  int reg = address & 0xF;
  switch (reg) {
    case 8: SetPrg16(0, value & 0x7F); break;
    case 9: SetTwoBitMirroring(value); break;
    case 0xA:
      regs.irq_enabled = value & 1;
      regs.irq_counter = regs.irq_latch;
      AcknowledgeBoardIrq();
      break;
    case 0xB: regs.irq_latch = (regs.irq_latch & 0xFF00) | value; break;
    case 0xC: regs.irq_latch = uint16_t((regs.irq_latch & 0x00FF) | value << 8); break;
    default:
      if (reg < 8) {
        ShowChr1(reg, value);
      }
      break;
  }
}

// Every line, whatever the picture does.
void CountMapper16Line() {
  CountDownLineOfCycles(regs.irq_counter, regs.irq_enabled, kCyclesPerLine);
}

// The pattern tables stay on PPU RAM until the first character write.
void InitMapper16() {
  MapperSlots.WriteRomSlot = WriteMapper16;
  MapperSlots.WriteSramSlot = WriteMapper16;
  MapperSlots.ScanlineSlot = CountMapper16Line;
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board016 = {InitMapper16, &regs, sizeof regs, __FILE__};
