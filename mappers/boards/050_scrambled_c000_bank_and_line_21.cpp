// Board 50: $4020 (address & $E060, bit 8 clear) picks the 8 KiB piece at
// $C000 from scrambled value bits, with bit 8 set it turns on an interrupt at
// line 21 of every frame; $6000 shows piece 15, $8000 8, $A000 9, $E000 11.
#include "mappers/mapper.h"

namespace {

constexpr int kIrqLine = 21;

struct Mapper50Registers {
  uint8_t irq_enabled;
};
static_assert(sizeof(Mapper50Registers) == 1, "saved byte for byte");

Mapper50Registers regs;

// Value bits 3, 0, 2, 1 are piece bits 3, 2, 1, 0.
int ScrambledPiece(uint8_t value) { return (value & 8) | (value & 1) << 2 | (value >> 1 & 3); }

void WriteMapper50(uint16_t address, uint8_t value) {
  if ((address & 0xE060) != 0x4020) return;
  if (!(address & 0x100)) {
    SetPrg8(2, ScrambledPiece(value));
    return;
  }
  regs.irq_enabled = value & 1;
  if (!regs.irq_enabled) AcknowledgeBoardIrq();
}

void CountMapper50Line() {
  if (regs.irq_enabled && Console.scanline == kIrqLine) RaiseBoardIrq();
}

void InitMapper50() {
  MapperSlots.WriteExpSlot = WriteMapper50;
  MapperSlots.ScanlineSlot = CountMapper50Line;
  SetSramPrg8(15);
  SetPrgPieces(8, 9, 0, 11);
  FirstChr8();
}

}  // namespace

extern const Board Board050 = {InitMapper50, &regs, sizeof regs, __FILE__};
