// Board 118: board 4's registers where a character register write also picks
// the one-screen page (bit 7 set the lower page), $8000 re-lays only the
// program and $A000/$A001 do nothing; $C000 latch, $C001 reload, $E000/$E001
// counter off/on.
#include "mappers/chips/bank_select.h"
#include "ppu/ppu.h"

namespace {

BankSelectRegisters regs;

void LayMapper118Prg() { LayBankSelectPrg(regs, Prg8Count() - 2, Prg8Count() - 1); }

void WriteMapper118(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000:
      regs.bank_select = value;
      LayMapper118Prg();
      break;
    case 0x8001:
      regs.bank_data = value;
      if ((regs.bank_select & 7) < 6) SetMirroring(value & 0x80 ? 3 : 2);
      WriteBankData(regs, value, LayMapper118Prg);
      break;
    case 0xA000:
    case 0xA001: break;
    default: WriteReloadCounterRegister(regs.counter, address, value); break;
  }
}

void CountMapper118Line() { CountLineReloadingAtZero(regs.counter); }

// The pages show the first 8 KiB while the registers start at 0.
void InitMapper118() {
  MapperSlots.WriteRomSlot = WriteMapper118;
  MapperSlots.ScanlineSlot = CountMapper118Line;
  regs.r7 = 1;
  LayMapper118Prg();
  FirstChr8();
}

}  // namespace

extern const Board Board118 = {InitMapper118, &regs, sizeof regs, __FILE__, BankSelectBlockValid};
