// Board 83: exact addresses: the outer register ($8000, $B000, $B0FF, $B1FF)
// picks a 256 KiB block and a group of character banks, $8100 the character
// bank size and mirroring, $8300-$8302 and $8318 program pieces, $8310-$8317
// character banks, $8200/$8201 a down-counting timer of CPU cycles; $5101-
// $5103 store a byte that reads back across $5100.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kCyclesPerLine = 114;
constexpr int kMaxChr8ForModes = 32;  // larger character ROMs keep the power-on size

struct Mapper83Registers {
  uint8_t outer;
  uint8_t mode;  // bits 4-5: 0 no character banking, $10 or $20 2 KiB banks, $30 1 KiB
  uint8_t scratch;
  uint8_t irq_enabled;
  uint16_t irq_counter;
  uint8_t pad6[2];
};
static_assert(sizeof(Mapper83Registers) == 8, "saved byte for byte");

Mapper83Registers regs;

// Every character bank number is combined with the outer group.
int ChrXor() { return (regs.outer & 0x30) << 4; }

void WriteOuter(uint8_t value) {
  regs.outer = value;
  SetPrg16(0, value);
  SetPrg16(2, (value & 0x30) | 0x0F);
}

// In 2 KiB mode registers 4-7 share the upper two pairs.
void WriteChrRegister(int n, uint8_t value) {
  static const uint8_t kPairPage[8] = {0, 2, 4, 6, 4, 6, 4, 6};
  int bank = value ^ ChrXor();
  switch (regs.mode & 0x30) {
    case 0x00: return;
    case 0x30: SetChr1(n, bank); break;
    default: SetChr2(kPairPage[n], bank); break;
  }
  UpdatePatternCache();
}

void WriteMapper83Rom(uint16_t address, uint8_t value) {
  if (address >= 0x8310 && address <= 0x8317) {
    WriteChrRegister(address - 0x8310, value);
    return;
  }
  switch (address) {
    case 0x8000:
    case 0xB000:
    case 0xB0FF:
    case 0xB1FF: WriteOuter(value); break;
    case 0x8100:
      if (Chr8Count() <= kMaxChr8ForModes) regs.mode = value;
      SetTwoBitMirroring(value);
      break;
    case 0x8200: regs.irq_counter = uint16_t((regs.irq_counter & 0xFF00) | value); break;
    case 0x8201:
      regs.irq_enabled = value;
      regs.irq_counter = uint16_t((regs.irq_counter & 0x00FF) | value << 8);
      break;
    case 0x8300: SetPrg8(0, value); break;
    case 0x8301: SetPrg8(1, value); break;
    case 0x8302: SetPrg8(2, value); break;
    case 0x8318: SetPrg16(0, (regs.outer & 0x30) | value); break;
  }
}

void WriteMapper83Exp(uint16_t address, uint8_t value) {
  if (address >= 0x5101 && address <= 0x5103) regs.scratch = value;
}

uint8_t ReadMapper83(uint16_t address) {
  return (address & 0x5100) == 0x5100 ? regs.scratch : OpenBus(address);
}

// One line's CPU cycles at a time; the interrupt stops the timer.
void CountMapper83Line() {
  if (!regs.irq_enabled) return;
  if (regs.irq_counter > kCyclesPerLine) {
    regs.irq_counter -= kCyclesPerLine;
    return;
  }
  regs.irq_enabled = 0;
  PulseBoardIrq();
}

// From 256 KiB of program on, $C000 starts in the first block's last 16 KiB
// and the character banks in 1 KiB mode.
void InitMapper83() {
  MapperSlots.WriteRomSlot = WriteMapper83Rom;
  MapperSlots.WriteExpSlot = WriteMapper83Exp;
  MapperSlots.ReadExpSlot = ReadMapper83;
  MapperSlots.ScanlineSlot = CountMapper83Line;
  SetPrg16(0, 0);
  if (Prg16Count() < 16) {
    SetPrg16(2, Prg16Count() - 1);
  } else {
    regs.mode = 0x30;
    SetPrg16(2, 15);
  }
  FirstChr8();
}

}  // namespace

extern const Board Board083 = {InitMapper83, &regs, sizeof regs, __FILE__};
