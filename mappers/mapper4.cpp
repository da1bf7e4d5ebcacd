// Board 4: a bank-select register, eight bank registers (two 2 KiB and four
// 1 KiB character banks, two 8 KiB program banks), mirroring and a scanline
// counter that raises interrupts. Boards 44, 45, 47 and 49 are multicarts on
// the same register set with an outer bank on top; only board 4 saves its
// registers.
#include <cstddef>
#include <utility>

#include "core/cpu.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct Mapper4State {
  uint8_t bank_select;  // bits 0-2 register, bit 6 program mode, bit 7 character inversion
  uint8_t bank_data;
  uint8_t mirroring;
  uint8_t ram_control;
  uint32_t reserved;
  int32_t r6;
  int32_t r7;
  int32_t r[6];  // character registers r0-r5; r0 and r1 are even
  uint8_t irq_enabled;
  uint8_t irq_counter;
  uint8_t irq_latch;
  uint8_t pad43;
};
static_assert(sizeof(Mapper4State) == 44, "saved byte for byte");
static_assert(offsetof(Mapper4State, irq_enabled) == 40, "saved byte for byte");

// Board 4's saved registers, and the same register set for the multicarts,
// which do not save theirs.
Mapper4State state;
Mapper4State multi;

// The multicarts' outer registers.
int outer;             // 44, 47: 128 KiB block of program and character memory
uint8_t outer_reg;     // 49
uint8_t outer_enable;  // 49: bit 7 lets $6000-$7FFF writes reach outer_reg
uint8_t outer45[4];    // 45, written in rotation
int outer_index;

bool CountedLine() { return Console.scanline < 240 && (Console.PPUMASK & 0x18); }

void RaiseIrq() { InterruptCpu(&Console.cpu, kIrq); }

// $8000 holds r6 unless bit 6 of bank_select swaps it with $C000.
void ArrangePrg(uint8_t bank_select, int r6, int r7, int second_last, int last) {
  bool swapped = bank_select & 0x40;
  SetPrg8(swapped ? 2 : 0, r6);
  SetPrg8(1, r7);
  SetPrg8(swapped ? 0 : 2, second_last);
  SetPrg8(3, last);
}

// First pattern page of character register reg: r0 and r1 cover two pages.
int ChrRegisterPage(int reg, uint8_t bank_select) {
  int page = reg < 2 ? reg * 2 : reg + 2;
  return bank_select & 0x80 ? page ^ 4 : page;
}

int SamePiece(int n) { return n; }

// Points the pages of one character register at its pieces, each selected
// piece passed through the board's outer-bank translation.
void LayChrRegister(const Mapper4State& regs, int reg, int (*piece)(int)) {
  int page = ChrRegisterPage(reg, regs.bank_select);
  SetChr1(page, piece(regs.r[reg]));
  if (reg < 2) SetChr1(page + 1, piece(regs.r[reg] + 1));
}

void ArrangeChr(const Mapper4State& regs, int (*piece)(int)) {
  if (!CHRROM) return;
  for (int reg = 0; reg < 6; reg++) LayChrRegister(regs, reg, piece);
  UpdatePatternCache();
}

void SetMirroringBit(uint8_t value, bool four_screen_kept) {
  if (four_screen_kept && Console.four_screen) return;
  SetMirroring(value & 1 ? 0 : 1);
}

// Stores a $8001 value into the register bank_select names; false for r6/r7.
bool StoreBankRegister(Mapper4State& regs, uint8_t value) {
  int reg = regs.bank_select & 7;
  switch (reg) {
    case 6: regs.r6 = value; return false;
    case 7: regs.r7 = value; return false;
    default: regs.r[reg] = reg < 2 ? value & 0xFE : value; return true;
  }
}

// A $8001 write as board 4 takes it: the program windows are re-laid, but only
// the written character register's pages move, so a new inversion waits for
// the next character write.
void WriteBankData(Mapper4State& regs, uint8_t value, void (*update_prg)(), int (*piece)(int)) {
  int reg = regs.bank_select & 7;
  if (reg < 6 && !CHRROM) return;
  if (!StoreBankRegister(regs, value)) {
    update_prg();
    return;
  }
  LayChrRegister(regs, reg, piece);
  UpdatePatternCache();
}

// Counter of boards 44, 45 and 49: counts while enabled, and a count from 0
// reloads the latch and raises the interrupt. Board 47 reloads from 1.
void CountLine(uint8_t reload_at) {
  if (!multi.irq_enabled || !CountedLine()) return;
  uint8_t old = multi.irq_counter--;
  if (old == reload_at) {
    multi.irq_counter = multi.irq_latch;
    RaiseIrq();
  }
}

void WriteCounterRegister(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0xC000: multi.irq_counter = value; break;
    case 0xC001: multi.irq_latch = value; break;
    case 0xE000: multi.irq_enabled = 0; break;
    case 0xE001: multi.irq_enabled = 1; break;
  }
}

// Board 4.

void UpdateMapper4Prg() {
  ArrangePrg(state.bank_select, state.r6, state.r7, Prg8Count() - 2, Prg8Count() - 1);
}

void WriteMapper4BankData(uint8_t value) {
  state.bank_data = value;
  WriteBankData(state, value, UpdateMapper4Prg, SamePiece);
}

void WriteMapper4(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000:
      state.bank_select = value;
      UpdateMapper4Prg();
      break;
    case 0x8001: WriteMapper4BankData(value); break;
    case 0xA000:
      state.mirroring = value & 1;
      SetMirroringBit(value, true);
      break;
    case 0xA001: state.ram_control = value; break;
    case 0xC000: state.irq_latch = value; break;
    case 0xC001: state.irq_counter = state.irq_latch; break;
    case 0xE000: state.irq_enabled = 0; break;
    case 0xE001: state.irq_enabled = 1; break;
  }
}

void CountMapper4Line() {
  if (!CountedLine()) return;
  uint8_t old = state.irq_counter;
  state.irq_counter = old ? old - 1 : state.irq_latch;
  if (old && state.irq_counter == 0 && state.irq_enabled) RaiseIrq();
}

// Boards 44 and 47: a 128 KiB block of program and character memory.

int BlockChrPiece(int n) { return outer * 128 + n; }

void ArrangeBlock() {
  int base = outer * 16;
  ArrangePrg(multi.bank_select, base + multi.r6, base + multi.r7, base + 14, base + 15);
  ArrangeChr(multi, BlockChrPiece);
}

void WriteBlockBoardRom(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000:
      multi.bank_select = value;
      ArrangeBlock();
      break;
    case 0x8001:
      if ((multi.bank_select & 7) < 6 && !CHRROM) break;
      StoreBankRegister(multi, value);
      ArrangeBlock();
      break;
    case 0xA000: SetMirroringBit(value, true); break;
    case 0xA001:
      outer = value & 7;
      if (outer == 7) outer = 6;
      ArrangeBlock();
      break;
    default: WriteCounterRegister(address, value); break;
  }
}

void WriteMapper47Rom(uint16_t address, uint8_t value) {
  if ((address & 0xE000) == 0xA000) return;
  WriteBlockBoardRom(address, value);
}

void WriteMapper47Sram(uint16_t address, uint8_t value) {
  if (address != 0x6000) return;
  outer = value & 1;
  ArrangeBlock();
}

void CountReloadingFromZero() { CountLine(0); }  // boards 44, 45, 49
void CountReloadingFromOne() { CountLine(1); }   // board 47

// The start shared by the multicarts: r0-r5 show the first 8 KiB in order.
void ResetMultiRegisters() {
  multi = {};
  multi.r7 = 1;
  static const int kStartChr[6] = {0, 2, 4, 5, 6, 7};
  for (int reg = 0; reg < 6; reg++) multi.r[reg] = kStartChr[reg];
}

void StartBlockBoard() {
  SRAMBANK = Console.SRAM;
  ResetMultiRegisters();
  outer = 0;
  ArrangeBlock();
}

// Board 49: outer_reg bit 0 chooses board 4 banking inside a 128 KiB block
// or plain 32 KiB banks; bits 6-7 pick a 128 KiB character block.

void UpdateMapper49Prg() {
  if (outer_reg & 1) {
    int block = (outer_reg >> 2) & 0x30;
    int last = Prg8Count() - 1;
    ArrangePrg(multi.bank_select, (multi.r6 & 15) | block, (multi.r7 & 15) | block,
               (last & 14) | block, (last & 15) | block);
  } else {
    SetPrg32(((outer_reg >> 2) & 0x1C) / 4);
  }
}

int Mapper49ChrPiece(int n) { return (n & 0x7F) | (outer_reg >> 6) * 128; }

void UpdateMapper49Chr() { ArrangeChr(multi, Mapper49ChrPiece); }

void WriteMapper49Rom(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000: {
      uint8_t changed = multi.bank_select ^ value;
      multi.bank_select = value;
      if (changed & 0x40) UpdateMapper49Prg();
      if (changed & 0x80) UpdateMapper49Chr();
      break;
    }
    case 0x8001:
      if (StoreBankRegister(multi, value))
        UpdateMapper49Chr();
      else
        UpdateMapper49Prg();
      break;
    case 0xA000: SetMirroringBit(value, true); break;
    case 0xA001: outer_enable = value; break;
    default: WriteCounterRegister(address, value); break;
  }
}

void WriteMapper49Sram(uint16_t, uint8_t value) {
  if (!(outer_enable & 0x80)) return;
  outer_reg = value;
  UpdateMapper49Prg();
  UpdateMapper49Chr();
}

// Board 45: four outer registers written in rotation at $6000 mask and
// offset every program and character piece.

int Mapper45PrgPiece(int p) { return uint8_t((p & ~outer45[3] & 0x3F) | outer45[1]); }

int Mapper45ChrPiece(int n) {
  int size = outer45[2] & 15;
  int mask = size >= 8 ? (2 << (size - 8)) - 1 : 0;
  return (n & mask) | outer45[0] | ((outer45[2] & 0x10) << 4);
}

void UpdateMapper45Prg() {
  ArrangePrg(multi.bank_select, Mapper45PrgPiece(multi.r6), Mapper45PrgPiece(multi.r7),
             Mapper45PrgPiece(Prg8Count() - 2), Mapper45PrgPiece(Prg8Count() - 1));
}

void UpdateMapper45() {
  UpdateMapper45Prg();
  ArrangeChr(multi, Mapper45ChrPiece);
}

// A new program mode or inversion swaps the windows already shown.
void WriteMapper45BankSelect(uint8_t value) {
  uint8_t changed = multi.bank_select ^ value;
  multi.bank_select = value;
  if (changed & 0x40) std::swap(ROMBANK[0], ROMBANK[2]);
  if ((changed & 0x80) && CHRROM) {
    for (int page = 0; page < 4; page++) std::swap(PPUBANK[page], PPUBANK[page + 4]);
    UpdatePatternCache();
  }
}

void WriteMapper45Rom(uint16_t address, uint8_t value) {
  switch (address & 0xE001) {
    case 0x8000: WriteMapper45BankSelect(value); break;
    case 0x8001: WriteBankData(multi, value, UpdateMapper45Prg, Mapper45ChrPiece); break;
    case 0xA000: SetMirroringBit(value, false); break;
    case 0xA001: break;
    default: WriteCounterRegister(address, value); break;
  }
}

void WriteMapper45Sram(uint16_t address, uint8_t value) {
  if (address != 0x6000) return;
  outer45[outer_index] = value;
  outer_index = (outer_index + 1) & 3;
  UpdateMapper45();
}

}  // namespace

void InitMapper4() {
  MapperSlots.WriteRomSlot = WriteMapper4;
  MapperSlots.ScanlineSlot = CountMapper4Line;
  SRAMBANK = Console.SRAM;
  state.bank_select = state.bank_data = state.mirroring = state.ram_control = 0;
  state.reserved = 0;
  state.r6 = 0;
  state.r7 = 1;
  UpdateMapper4Prg();
  FirstChr8();
  if (!CHRROM)
    for (int32_t& r : state.r) r = 0;
  ExtraMapperState = {&state, sizeof state};
}

void InitMapper44() {
  MapperSlots.WriteRomSlot = WriteBlockBoardRom;
  MapperSlots.ScanlineSlot = CountReloadingFromZero;
  StartBlockBoard();
}

void InitMapper45() {
  MapperSlots.WriteRomSlot = WriteMapper45Rom;
  MapperSlots.WriteSramSlot = WriteMapper45Sram;
  MapperSlots.ScanlineSlot = CountReloadingFromZero;
  SRAMBANK = Console.SRAM;
  ResetMultiRegisters();
  for (uint8_t& r : outer45) r = 0;
  outer_index = 0;
  ArrangePrg(0, 0, 1, Prg8Count() - 2, Prg8Count() - 1);
  FirstChr8();
}

void InitMapper47() {
  MapperSlots.WriteRomSlot = WriteMapper47Rom;
  MapperSlots.WriteSramSlot = WriteMapper47Sram;
  MapperSlots.ScanlineSlot = CountReloadingFromOne;
  StartBlockBoard();
}

void InitMapper49() {
  MapperSlots.WriteRomSlot = WriteMapper49Rom;
  MapperSlots.WriteSramSlot = WriteMapper49Sram;
  MapperSlots.ScanlineSlot = CountReloadingFromZero;
  ResetMultiRegisters();
  outer_reg = outer_enable = 0;
  DefaultLayout();
}
