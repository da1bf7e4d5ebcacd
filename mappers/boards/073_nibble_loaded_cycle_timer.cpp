// Board 73: $8000-$B000 load the four nibbles of an up-counting timer of CPU
// cycles, $C000 starts it (bit 1), $F000 picks the 16 KiB bank at $8000
// (exact addresses); $C000 shows the last 16 KiB, the patterns are RAM.
#include "mappers/mapper.h"

namespace {

struct Mapper73Registers {
  uint8_t irq_control;  // bit 1 runs the timer
  uint8_t pad1;
  uint16_t irq_counter;
};
static_assert(sizeof(Mapper73Registers) == 4, "saved byte for byte");

Mapper73Registers regs;

void WriteCounterNibble(int shift, uint8_t value) {
  regs.irq_counter = uint16_t((regs.irq_counter & ~(0xF << shift)) | (value & 0x0F) << shift);
}

void WriteMapper73(uint16_t address, uint8_t value) {
  switch (address) {
    case 0x8000: WriteCounterNibble(0, value); break;
    case 0x9000: WriteCounterNibble(4, value); break;
    case 0xA000: WriteCounterNibble(8, value); break;
    case 0xB000: WriteCounterNibble(12, value); break;
    case 0xC000: regs.irq_control = value; break;
    case 0xF000: SetPrg16(0, value & 0x7F); break;
  }
}

// Lines alternate 114 and 113 cycles; the overflow interrupts once and stops
// the timer, so the request needs no acknowledge.
void CountMapper73Line() {
  if (!(regs.irq_control & 2)) return;
  uint32_t count = regs.irq_counter + (Console.scanline & 1 ? 113u : 114u);
  regs.irq_counter = uint16_t(count);
  if (count <= 0xFFFF) return;
  regs.irq_control = 0;
  PulseBoardIrq();
}

void InitMapper73() {
  MapperSlots.WriteRomSlot = WriteMapper73;
  MapperSlots.ScanlineSlot = CountMapper73Line;
  FirstAndLastPrg16();
}

}  // namespace

extern const Board Board073 = {InitMapper73, &regs, sizeof regs, __FILE__};
