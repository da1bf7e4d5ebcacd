// Board 43: $4022 (address & $F0FF) picks the 8 KiB piece at $C000 through a
// table, $8122 starts or stops a timer of 4096 CPU cycles; $5000-$5FFF read
// the second half of piece 8, $6000 shows piece 2, $8000 1, $A000 0, $E000 9.
#include "mappers/mapper.h"

namespace {

constexpr int kCyclesPerLine = 114;
constexpr int kTimerPeriod = 4096;

struct Mapper43Registers {
  uint8_t irq_enabled;
  uint8_t pad1;
  uint16_t irq_counter;  // CPU cycles, below 4096
};
static_assert(sizeof(Mapper43Registers) == 4, "saved byte for byte");

Mapper43Registers regs;

uint8_t ReadMapper43(uint16_t address) {
  if ((address & 0xF000) != 0x5000) return OpenBus(address);
  return Prg8Piece(8)[0x1000 + (address & 0x0FFF)];
}

void WriteMapper43Exp(uint16_t address, uint8_t value) {
  static const uint8_t kPieces[8] = {4, 3, 4, 4, 4, 7, 5, 6};
  if ((address & 0xF0FF) == 0x4022) SetPrg8(2, kPieces[value & 7]);
}

void WriteMapper43Rom(uint16_t address, uint8_t value) {
  if (address != 0x8122) return;
  if (value & 3) {
    regs.irq_enabled = 1;
  } else {
    regs.irq_enabled = 0;
    regs.irq_counter = 0;
    AcknowledgeBoardIrq();
  }
}

// One line's CPU cycles at a time; the timer runs on after each interrupt.
void CountMapper43Line() {
  if (!regs.irq_enabled) return;
  int count = regs.irq_counter + kCyclesPerLine;
  if (count >= kTimerPeriod) {
    count -= kTimerPeriod;
    RaiseBoardIrq();
  }
  regs.irq_counter = uint16_t(count);
}

void InitMapper43() {
  MapperSlots.ReadExpSlot = ReadMapper43;
  MapperSlots.WriteExpSlot = WriteMapper43Exp;
  MapperSlots.WriteRomSlot = WriteMapper43Rom;
  MapperSlots.ScanlineSlot = CountMapper43Line;
  SetSramPrg8(2);
  SetPrgPieces(1, 0, 4, 9);
  FirstChr8();
  regs.irq_enabled = 1;
}

}  // namespace

extern const Board Board043 = {InitMapper43, &regs, sizeof regs, __FILE__};
