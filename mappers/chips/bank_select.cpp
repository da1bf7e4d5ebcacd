#include "mappers/chips/bank_select.h"

#include "ppu/ppu.h"

namespace {

// First pattern page of character register reg: r0 and r1 cover two pages.
int ChrRegisterPage(int reg, uint8_t bank_select) {
  int page = reg < 2 ? reg * 2 : reg + 2;
  return bank_select & 0x80 ? page ^ 4 : page;
}

void LayRegisterPages(const BankSelectRegisters& regs, int reg, ChrLayer lay) {
  int page = ChrRegisterPage(reg, regs.bank_select);
  lay(page, regs.r[reg]);
  if (reg < 2) lay(page + 1, regs.r[reg] + 1);
}

}  // namespace

bool BankRegistersValid(const BankSelectRegisters& regs) {
  auto is_byte = [](int32_t r) { return r >= 0 && r <= 0xFF; };
  for (int32_t r : regs.r)
    if (!is_byte(r)) return false;
  return is_byte(regs.r6) && is_byte(regs.r7);
}

void LayBankSelectPrg(const BankSelectRegisters& regs, int second_last, int last, PrgLayer lay) {
  bool swapped = regs.bank_select & 0x40;
  lay(swapped ? 2 : 0, regs.r6);
  lay(1, regs.r7);
  lay(swapped ? 0 : 2, second_last);
  lay(3, last);
}

void LayBankSelectChrRegister(const BankSelectRegisters& regs, int reg, ChrLayer lay) {
  LayRegisterPages(regs, reg, lay);
  UpdatePatternCache();
}

void LayBankSelectChr(const BankSelectRegisters& regs, ChrLayer lay) {
  for (int reg = 0; reg < 6; reg++) LayRegisterPages(regs, reg, lay);
  UpdatePatternCache();
}

bool StoreBankRegister(BankSelectRegisters& regs, uint8_t value) {
  int reg = regs.bank_select & 7;
  switch (reg) {
    case 6: regs.r6 = value; return false;
    case 7: regs.r7 = value; return false;
    default: regs.r[reg] = reg < 2 ? value & 0xFE : value; return true;
  }
}

void WriteBankData(BankSelectRegisters& regs, uint8_t value, void (*lay_prg)(), ChrLayer lay) {
  if ((regs.bank_select & 7) < 6 && !CHRROM) return;
  if (StoreBankRegister(regs, value))
    LayBankSelectChrRegister(regs, regs.bank_select & 7, lay);
  else
    lay_prg();
}

void StartBankRegisters(BankSelectRegisters& regs) {
  static const int kStartChr[6] = {0, 2, 4, 5, 6, 7};
  for (int reg = 0; reg < 6; reg++) regs.r[reg] = kStartChr[reg];
  regs.r6 = 0;
  regs.r7 = 1;
}

void WriteBankSelectMirroring(uint8_t value, bool keep_four_screen) {
  if (keep_four_screen && Console.four_screen) return;
  SetMirroring(value & 1 ? 0 : 1);
}

bool CountedLine() { return Console.scanline < 240 && (Console.PPUMASK & 0x18); }

void CountLineReloadingAtZero(BankSelectRegisters& regs) {
  if (!CountedLine()) return;
  uint8_t old = regs.irq_counter;
  regs.irq_counter = old ? old - 1 : regs.irq_latch;
  if (old && regs.irq_counter == 0 && regs.irq_enabled) RaiseBoardIrq();
}

void CountLineFrom(BankSelectRegisters& regs, uint8_t reload_at) {
  if (!regs.irq_enabled || !CountedLine()) return;
  uint8_t old = regs.irq_counter--;
  if (old == reload_at) {
    regs.irq_counter = regs.irq_latch;
    RaiseBoardIrq();
  }
}

void WriteCounterRegister(BankSelectRegisters& regs, uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0xC000: regs.irq_counter = value; break;
    case 0xC001: regs.irq_latch = value; break;
    case 0xE000:
      regs.irq_enabled = 0;
      AcknowledgeBoardIrq();
      break;
    case 0xE001: regs.irq_enabled = 1; break;
  }
}
