// Boards 183 and 252: eight character registers loaded a nibble at a time
// at $B000-$E00C (register k's low nibble at $B000 + $1000 * (k / 2) +
// 8 * (k & 1), its high nibble 4 bytes on). 183, exact addresses: $8800,
// $A800 and $A000 the 8 KiB pieces at $8000, $A000 and $C000, $9008 a bank
// reset, $9800 mirroring, $F000-$F008 a down-counting timer of CPU cycles.
// 252: $8000-$8FFF and $A000-$AFFF the pieces at $8000 and $A000, then by
// address & $F00C the registers, $F000/$F004 a line counter's latch, $F008
// its control and $F00C its acknowledge.
#include "mappers/chips/nibble_banks.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kCyclesPerLine = 113;

struct Mapper183Registers {
  uint8_t chr[8];
  uint8_t irq_control;  // bit 1 runs the timer
  uint8_t pad9;
  uint16_t irq_counter;
};
static_assert(sizeof(Mapper183Registers) == 12, "saved byte for byte");

struct Mapper252Registers {
  uint8_t chr[8];
  uint8_t irq_latch;
  uint8_t irq_counter;
  uint8_t irq_control;  // bit 0 enable after acknowledge, bit 1 counting
  uint8_t irq_pending;
};
static_assert(sizeof(Mapper252Registers) == 12, "saved byte for byte");

Mapper183Registers regs183;
Mapper252Registers regs252;

void WriteChrRegister(uint8_t chr[8], uint16_t address, uint8_t value) {
  WriteChrNibble(chr, ((address >> 12) - 0xB) * 2 + (address >> 3 & 1), address & 4, value);
}

// The power-on layout, also board 183's bank reset: registers 0-7 holding
// 0-7, the first two and last two program pieces.
void StartNibbleBoard(uint8_t chr[8]) {
  for (int k = 0; k < 8; k++) chr[k] = uint8_t(k);
  FirstAndLastPrg16();
  FirstChr8();
}

void WriteMapper183(uint16_t address, uint8_t value) {
  if (address >= 0xB000 && address < 0xF000 && (address & 0x0FF3) == 0) {
    WriteChrRegister(regs183.chr, address, value);
    return;
  }
  switch (address) {
    case 0x8800: SetPrg8(0, value); break;
    case 0xA800: SetPrg8(1, value); break;
    case 0xA000: SetPrg8(2, value); break;
    case 0x9008:
      if (value == 1) StartNibbleBoard(regs183.chr);
      break;
    case 0x9800:
      if (value < 4) SetMirroring(value < 2 ? 1 - value : value);
      break;
    case 0xF000: regs183.irq_counter = uint16_t((regs183.irq_counter & 0xFF00) | value); break;
    case 0xF004: regs183.irq_counter = uint16_t((regs183.irq_counter & 0x00FF) | value << 8); break;
    case 0xF008: regs183.irq_control = value; break;
  }
}

// Once run out, the timer requests the interrupt on every line while bit 1
// stays set.
void CountMapper183Line() {
  if (!(regs183.irq_control & 2)) return;
  if (regs183.irq_counter > kCyclesPerLine) {
    regs183.irq_counter -= kCyclesPerLine;
    return;
  }
  regs183.irq_counter = 0;
  PulseBoardIrq();
}

void WriteMapper252Irq(uint16_t address, uint8_t value) {
  switch (address & 0xF00C) {
    case 0xF000:
    case 0xF004: StoreNibble(regs252.irq_latch, address & 4, value); break;
    case 0xF008:
      regs252.irq_control = value & 3;
      if (value & 2) regs252.irq_counter = regs252.irq_latch;
      break;
    case 0xF00C: regs252.irq_control = regs252.irq_control & 1 ? 3 : 0; break;
  }
  regs252.irq_pending = 0;
  AcknowledgeBoardIrq();
}

void WriteMapper252(uint16_t address, uint8_t value) {
  switch (address & 0xF000) {
    case 0x8000: SetPrg8(0, value); break;
    case 0xA000: SetPrg8(1, value); break;
    case 0xB000:
    case 0xC000:
    case 0xD000:
    case 0xE000: WriteChrRegister(regs252.chr, address, value); break;
    case 0xF000: WriteMapper252Irq(address, value); break;
  }
}

// A count overflowing past $FF reloads the latch and makes the interrupt due
// until one of the $F00x registers is written.
void CountMapper252Line() {
  if (regs252.irq_control & 2) {
    if (regs252.irq_counter == 0xFF) {
      regs252.irq_counter = regs252.irq_latch;
      regs252.irq_pending = 1;
      regs252.irq_control = regs252.irq_control & 1 ? 3 : 0;
      RaiseBoardIrq();
      return;
    }
    regs252.irq_counter++;
  }
  if (regs252.irq_pending) RaiseBoardIrq();
}

void InitMapper183() {
  MapperSlots.WriteRomSlot = WriteMapper183;
  MapperSlots.ScanlineSlot = CountMapper183Line;
  StartNibbleBoard(regs183.chr);
}

void InitMapper252() {
  MapperSlots.WriteRomSlot = WriteMapper252;
  MapperSlots.ScanlineSlot = CountMapper252Line;
  StartNibbleBoard(regs252.chr);
}

}  // namespace

extern const Board Board183 = {InitMapper183, &regs183, sizeof regs183, __FILE__};
extern const Board Board252 = {InitMapper252, &regs252, sizeof regs252, __FILE__};
