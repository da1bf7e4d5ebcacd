// Board 65: exact addresses: $8000, $A000, $C000 the 8 KiB pieces, $9000
// mirroring, $9003-$9006 a down-counting timer of CPU cycles and its reload,
// $B000-$B007 the 1 KiB character pieces.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr uint32_t kCyclesPerLine = 113;

struct Mapper65Registers {
  uint8_t irq_enabled;  // bit 7 of the last $9003 value
  uint8_t pad1;
  uint16_t irq_latch;
  uint32_t irq_counter;
};
static_assert(sizeof(Mapper65Registers) == 8, "saved byte for byte");

Mapper65Registers regs;

void WriteMapper65(uint16_t address, uint8_t value) {
  if ((address & 0xFFF8) == 0xB000) {
    ShowChr1(address & 7, value);
    return;
  }
  switch (address) {
    case 0x8000: SetPrg8(0, value); break;
    case 0xA000: SetPrg8(1, value); break;
    case 0xC000: SetPrg8(2, value); break;
    case 0x9000: SetMirroring(value >> 6 & 1); break;
    case 0x9003:
      regs.irq_enabled = value & 0x80;
      AcknowledgeBoardIrq();
      break;
    case 0x9004:
      regs.irq_counter = regs.irq_latch;
      AcknowledgeBoardIrq();
      break;
    case 0x9005: regs.irq_latch = uint16_t((regs.irq_latch & 0x00FF) | value << 8); break;
    case 0x9006: regs.irq_latch = uint16_t((regs.irq_latch & 0xFF00) | value); break;
  }
}

// One line's CPU cycles at a time; the interrupt stops the timer.
void CountMapper65Line() {
  if (!regs.irq_enabled) return;
  if (regs.irq_counter > kCyclesPerLine) {
    regs.irq_counter -= kCyclesPerLine;
    return;
  }
  regs.irq_enabled = 0;
  regs.irq_counter = 0xFFFF;
  RaiseBoardIrq();
}

void InitMapper65() {
  MapperSlots.WriteRomSlot = WriteMapper65;
  MapperSlots.ScanlineSlot = CountMapper65Line;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board065 = {InitMapper65, &regs, sizeof regs, __FILE__};
