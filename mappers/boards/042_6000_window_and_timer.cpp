// Board 42: $E000 picks the 8 KiB piece at $6000, $E001 mirroring, $E002
// starts or stops a 215-line timer (address & $E003); $8000-$FFFF show the
// last 32 KiB.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr uint8_t kLastCount = 214;  // the count whose line interrupts

struct Mapper42Registers {
  uint8_t irq_enabled;
  uint8_t irq_counter;  // lines since the start, held at 215 once there
};
static_assert(sizeof(Mapper42Registers) == 2, "saved byte for byte");

Mapper42Registers regs;

void WriteMapper42(uint16_t address, uint8_t value) {
  switch (address & 0xE003) {
    case 0xE000: SetSramPrg8(value & 15); break;
    case 0xE001: SetMirroring(value & 8 ? 0 : 1); break;
    case 0xE002:
      if (value & 2) {
        regs.irq_enabled = 1;
      } else {
        regs.irq_enabled = 0;
        regs.irq_counter = 0;
        AcknowledgeBoardIrq();
      }
      break;
  }
}

// A start without a stop before it finds the count already at its end and
// interrupts on the next line.
void CountMapper42Line() {
  if (!regs.irq_enabled) return;
  bool due = regs.irq_counter <= kLastCount ? regs.irq_counter++ == kLastCount
                                            : regs.irq_counter == kLastCount + 1;
  if (!due) return;
  regs.irq_enabled = 0;
  RaiseBoardIrq();
}

void InitMapper42() {
  MapperSlots.WriteRomSlot = WriteMapper42;
  MapperSlots.ScanlineSlot = CountMapper42Line;
  SetSramPrg8(0);
  LastPrg32();
  FirstChr8();
}

}  // namespace

extern const Board Board042 = {InitMapper42, &regs, sizeof regs, __FILE__};
