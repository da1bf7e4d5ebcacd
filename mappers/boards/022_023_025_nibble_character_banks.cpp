// Boards 22, 23 and 25: 8 KiB program banks at $8000 (23 and 25 can move it to
// $C000) and $A000, $9000 mirroring, eight 1 KiB character banks loaded as
// 4-bit halves at $B000-$E00C; 25 adds a line counter at $F000-$F003. The
// boards differ in the address lines that pick a register within a range.
#include "mappers/chips/nibble_banks.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct NibbleBoardRegisters {
  uint8_t chr[8];
  uint8_t prg_swap;     // bit 1: $8000 writes land at $C000 (23, 25)
  uint8_t irq_control;  // 25: bit 1 counts; $F003 copies bit 0 into it
  uint8_t irq_counter;
  uint8_t irq_latch;
};
static_assert(sizeof(NibbleBoardRegisters) == 12, "saved byte for byte");

NibbleBoardRegisters regs;

// The character register each address offset ($x000-$x00F) names: bit 0 the
// high half, bit 1 the second bank of the range; -1 is no register.
using CharacterPorts = int8_t[16];
constexpr CharacterPorts kPorts22And25 = {0,  2,  1,  3,  -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1};
constexpr CharacterPorts kPorts23 = {0, 1, 2, 3, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1};

// $9000 values 0-3 as mirroring modes.
constexpr uint8_t kMirroring22And25[4] = {1, 0, 2, 3};

// $B000-$EFFF: two banks per 4 KiB range. Writes elsewhere in a range do
// nothing; false for an address outside the ranges.
bool WriteCharacterPort(uint16_t address, uint8_t value, const CharacterPorts& ports, int shift) {
  if (address < 0xB000 || address >= 0xF000) return false;
  int port = address & 0x0FF0 ? -1 : ports[address & 0xF];
  if (port >= 0) {
    int page = ((address >> 12) - 0xB) * 2 + (port >> 1);
    WriteChrNibble(regs.chr, page, port & 1, value, shift);
  }
  return true;
}

void WriteFirstProgramBank(uint8_t value) { SetPrg8(regs.prg_swap & 2 ? 2 : 0, value); }

// Board 22 keeps the low bit of each character register out of the bank.
void WriteMapper22(uint16_t address, uint8_t value) {
  if (WriteCharacterPort(address, value, kPorts22And25, 1)) return;
  switch (address) {
    case 0x8000: SetPrg8(0, value); break;
    case 0x9000: SetMirroring(kMirroring22And25[value & 3]); break;
    case 0xA000: SetPrg8(1, value); break;
  }
}

// Its interrupt registers at $F000-$F00C have no counter behind them.
void WriteMapper23(uint16_t address, uint8_t value) {
  if (WriteCharacterPort(address, value, kPorts23, 0)) return;
  switch (address) {
    case 0x8000:
    case 0x8004:
    case 0x8008:
    case 0x800C: WriteFirstProgramBank(value); break;
    case 0x9000: SetTwoBitMirroring(value); break;
    case 0x9008: regs.prg_swap = value & 2; break;
    case 0xA000:
    case 0xA004:
    case 0xA008:
    case 0xA00C: SetPrg8(1, value); break;
  }
}

void WriteMapper25Counter(uint16_t address, uint8_t value) {
  switch (address) {
    case 0xF000:
    case 0xF001: regs.irq_latch = value; break;
    case 0xF002:
      if (value & 2)
        regs.irq_control = 1;
      else if (!(value & 1))
        regs.irq_control = 0;
      regs.irq_counter = regs.irq_latch;
      AcknowledgeBoardIrq();
      break;
    case 0xF003:
      regs.irq_control = uint8_t((regs.irq_control & 1) | (regs.irq_control << 1));
      AcknowledgeBoardIrq();
      break;
  }
}

void WriteMapper25(uint16_t address, uint8_t value) {
  if (WriteCharacterPort(address, value, kPorts22And25, 0)) return;
  switch (address) {
    case 0x8000: WriteFirstProgramBank(value); break;
    case 0x9000: SetMirroring(kMirroring22And25[value & 3]); break;
    case 0x9002: regs.prg_swap = value & 2; break;
    case 0xA000: SetPrg8(1, value); break;
    default: WriteMapper25Counter(address, value); break;
  }
}

// Every line, whatever the picture does.
void CountMapper25Line() {
  if (!(regs.irq_control & 2)) return;
  if (++regs.irq_counter) return;
  regs.irq_counter = regs.irq_latch;
  RaiseBoardIrq();
}

void StartNibbleBoard(void (*write)(uint16_t, uint8_t)) {
  MapperSlots.WriteRomSlot = write;
  FirstAndLastPrg16();
}

// The registers match the first 8 KiB they start on.
void InitMapper22() {
  StartNibbleBoard(WriteMapper22);
  for (int page = 0; page < 8; page++) regs.chr[page] = uint8_t(page * 2);
  FirstChr8();
}

void InitMapper23() {
  StartNibbleBoard(WriteMapper23);
  for (int page = 0; page < 8; page++) regs.chr[page] = uint8_t(page);
  FirstChr8();
}

// The pattern tables stay on PPU RAM until the first character write.
void InitMapper25() {
  StartNibbleBoard(WriteMapper25);
  MapperSlots.ScanlineSlot = CountMapper25Line;
}

}  // namespace

extern const Board Board022 = {InitMapper22, &regs, sizeof regs, __FILE__};
extern const Board Board023 = {InitMapper23, &regs, sizeof regs, __FILE__};
extern const Board Board025 = {InitMapper25, &regs, sizeof regs, __FILE__};
