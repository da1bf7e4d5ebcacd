// Board 4: $8000 selects and $8001 loads one of eight bank registers, $A000
// mirroring, $A001 stored, $C000 latch, $C001 reload, $E000/$E001 counter off/on.
#include "mappers/chips/bank_select.h"

namespace {

BankSelectRegisters regs;

void UpdateMapper4Prg() { LayBankSelectPrg(regs, Prg8Count() - 2, Prg8Count() - 1); }

void WriteMapper4(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000:
      regs.bank_select = value;
      UpdateMapper4Prg();
      break;
    case 0x8001:
      regs.bank_data = value;
      WriteBankData(regs, value, UpdateMapper4Prg);
      break;
    case 0xA000:
      regs.mirroring = value & 1;
      WriteBankSelectMirroring(value, true);
      break;
    case 0xA001: regs.ram_control = value; break;
    default: WriteReloadCounterRegister(regs.counter, address, value); break;
  }
}

void CountMapper4Line() { CountLineReloadingAtZero(regs.counter); }

// The pages show the first 8 KiB while the registers start at 0.
void InitMapper4() {
  MapperSlots.WriteRomSlot = WriteMapper4;
  MapperSlots.ScanlineSlot = CountMapper4Line;
  regs.r7 = 1;
  UpdateMapper4Prg();
  FirstChr8();
}

}  // namespace

extern const Board Board004 = {InitMapper4, &regs, sizeof regs, __FILE__, BankSelectBlockValid};
