// Board 67: (address & $F800) $8800-$B800 four 2 KiB character banks, $C800
// a line counter loaded through a latch by two writes, $D800 its enable,
// $E800 mirroring, $F800 the 16 KiB bank at $8000; $C000 shows the last.
#include "mappers/chips/line_counter.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr uint8_t kReloadAt = 0xF6;

struct Mapper67Registers {
  uint8_t irq_enabled;  // bit 4 of the last $D800 value
  uint8_t irq_counter;
  uint8_t irq_latch;  // the value of the last $C800 write
};
static_assert(sizeof(Mapper67Registers) == 3, "saved byte for byte");

Mapper67Registers regs;

// Character RAM cartridges keep their pattern pages: the banks select ROM only.
void WriteMapper67(uint16_t address, uint8_t value) {
  switch (address & 0xF800) {
    case 0x8800:
    case 0x9800:
    case 0xA800:
    case 0xB800:
      SetChr2(address >> 11 & 6, value & 0x7F);
      UpdatePatternCache();
      break;
    case 0xC800:
      regs.irq_counter = regs.irq_latch;
      regs.irq_latch = value;
      break;
    case 0xD800: regs.irq_enabled = value & 0x10; break;
    case 0xE800: SetTwoBitMirroring(value); break;
    case 0xF800: SetPrg16(0, value & 0x7F); break;
  }
}

// A count reaching $F6 reloads from the latch and interrupts: a count c fires
// after (c - $F6) & $FF counted lines, 0 meaning 256.
void CountMapper67Line() {
  if (!regs.irq_enabled || !CountedLine()) return;
  if (--regs.irq_counter != kReloadAt) return;
  regs.irq_counter = regs.irq_latch;
  PulseBoardIrq();
}

void InitMapper67() {
  MapperSlots.WriteRomSlot = WriteMapper67;
  MapperSlots.ScanlineSlot = CountMapper67Line;
  FirstAndLastPrg16();
  if (!CHRROM) return;
  SetChr4(0, 0);
  SetChr4(4, 2 * Chr8Count() - 1);
  UpdatePatternCache();
}

}  // namespace

extern const Board Board067 = {InitMapper67, &regs, sizeof regs, __FILE__};
