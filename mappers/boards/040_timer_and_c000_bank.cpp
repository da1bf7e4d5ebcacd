// Board 40: $8000 stops and $A000 starts a 37-line timer, $E000 picks the
// 8 KiB piece at $C000; $6000 shows piece 6, $8000 4, $A000 5, $E000 7.
#include "mappers/mapper.h"

namespace {

constexpr uint8_t kTimerLines = 37;

struct Mapper40Registers {
  uint8_t irq_enabled;
  uint8_t irq_counter;  // lines left; 0 once the interrupt has come
};
static_assert(sizeof(Mapper40Registers) == 2, "saved byte for byte");

Mapper40Registers regs;

void WriteMapper40(uint16_t address, uint8_t value) {
  switch (address & 0xE000) {
    case 0x8000:
      regs.irq_enabled = 0;
      AcknowledgeBoardIrq();
      break;
    case 0xA000:
      regs.irq_enabled = 1;
      regs.irq_counter = kTimerLines;
      break;
    case 0xE000: SetPrg8(2, value & 7); break;
  }
}

// Every line, rendering or not. Past zero the count would change nothing
// until the next start, so it rests there.
void CountMapper40Line() {
  if (!regs.irq_enabled || regs.irq_counter == 0) return;
  if (--regs.irq_counter == 0) RaiseBoardIrq();
}

void InitMapper40() {
  MapperSlots.WriteRomSlot = WriteMapper40;
  MapperSlots.ScanlineSlot = CountMapper40Line;
  SetSramPrg8(6);
  SetPrgPieces(4, 5, 0, 7);
  FirstChr8();
}

}  // namespace

extern const Board Board040 = {InitMapper40, &regs, sizeof regs, __FILE__};
