// Board 74: board 4's registers, $8000 re-laying both layouts, with 2 KiB of
// character RAM answering for character pieces 8 and 9; $C000 latch, $C001
// reload, $E000/$E001 off/on, and an interrupt held until $E000 or $E001.
#include "mappers/chips/bank_select.h"

namespace {

struct Mapper74Registers {
  BankSelectRegisters inner;
  uint8_t irq_reload;          // the next counted line loads the latch
  uint8_t irq_reload_pending;  // a reload asked for outside lines 0-239
  uint8_t irq_asserted;
  uint8_t pad;
};
static_assert(sizeof(Mapper74Registers) == 48, "saved byte for byte");

Mapper74Registers regs;

constexpr int kChrRamPages = 2;
constexpr int kFirstChrRamPiece = 8;

void LayMapper74Chr(int page, int piece) {
  if (!CHRROM) return;
  if ((piece & ~1) == kFirstChrRamPiece)
    SetBoardChr1(page, piece & 1, kChrRamPages);
  else
    SetChr1(page, piece);
}

void LayMapper74Prg() { LayBankSelectPrg(regs.inner, Prg8Count() - 2, Prg8Count() - 1); }

void WriteMapper74(uint16_t address, uint8_t value) {
  if (WriteRelayingBankSelect(regs.inner, address, value, LayMapper74Prg, LayMapper74Chr)) return;
  LineCounter& counter = regs.inner.counter;
  switch (address & 0xE001) {
    case 0xC000: counter.irq_latch = value; break;
    case 0xC001:
      counter.irq_counter |= 0x80;
      regs.irq_reload = Console.scanline < 240;
      regs.irq_reload_pending = !regs.irq_reload;
      break;
    case 0xE000:
    case 0xE001:
      counter.irq_enabled = address & 1;
      regs.irq_asserted = 0;
      AcknowledgeBoardIrq();
      break;
  }
}

// A reload asked for in vertical blank lands on the first counted line, which
// then counts as well.
void CountMapper74Line() {
  LineCounter& counter = regs.inner.counter;
  if (CountedLine()) {
    if (regs.irq_reload_pending) {
      counter.irq_counter = counter.irq_latch;
      regs.irq_reload_pending = 0;
    }
    bool zero;
    if (regs.irq_reload) {
      regs.irq_reload = 0;
      counter.irq_counter = counter.irq_latch;
      zero = counter.irq_counter == 0;
    } else {
      zero = counter.irq_counter == 0 || --counter.irq_counter == 0;
    }
    if (zero) {
      if (counter.irq_enabled) regs.irq_asserted = 1;
      regs.irq_reload = 1;
    }
  }
  if (regs.irq_asserted) RaiseBoardIrq();
}

void InitMapper74() {
  MapperSlots.WriteRomSlot = WriteMapper74;
  MapperSlots.ScanlineSlot = CountMapper74Line;
  StartRelayingBankSelect(regs.inner, LayMapper74Prg, LayMapper74Chr);
}

}  // namespace

extern const Board Board074 = {InitMapper74, &regs, sizeof regs, __FILE__, BankSelectBlockValid};
