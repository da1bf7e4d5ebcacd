// Boards 6 and 17: $42FE/$42FF mirroring and $4501-$4503 a counter of CPU
// cycles, a line's worth at a time; 6 takes a 16 KiB program bank and an
// 8 KiB bank of its 32 KiB of character RAM from one latch at $8000-$FFFF, 17
// has 8 KiB program banks at $4504-$4507 and 1 KiB character banks at
// $4510-$4517.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kBoardChrPages = 32;  // board 6's character RAM, in EXTRAM

struct ExpansionRegisters {
  uint16_t irq_counter;
  uint16_t irq_latch;  // 17
  uint8_t irq_enabled;
  uint8_t pad5;
};
static_assert(sizeof(ExpansionRegisters) == 6, "saved byte for byte");

ExpansionRegisters regs;

// The registers both boards share; $4502/$4503 load `loaded` (6 the count, 17
// the latch). False for any other address.
bool WriteSharedRegister(uint16_t address, uint8_t value, uint16_t& loaded) {
  switch (address) {
    case 0x42FE: SetMirroring(value & 0x10 ? 2 : 3); break;
    case 0x42FF: SetMirroring(value & 0x10 ? 0 : 1); break;
    case 0x4501:
      regs.irq_enabled = 0;
      AcknowledgeBoardIrq();
      break;
    case 0x4502: loaded = (loaded & 0xFF00) | value; break;
    case 0x4503:
      loaded = uint16_t((loaded & 0x00FF) | value << 8);
      regs.irq_enabled = 1;
      AcknowledgeBoardIrq();
      break;
    default: return false;
  }
  return true;
}

void ShowBoardChr8(int bank) {
  for (int page = 0; page < 8; page++) SetBoardChr1(page, bank * 8 + page, kBoardChrPages);
  UpdatePatternCache();
}

void WriteMapper6Expansion(uint16_t address, uint8_t value) {
  WriteSharedRegister(address, value, regs.irq_counter);
}

// Character RAM also on cartridges with CHR ROM.
void WriteMapper6Latch(uint16_t, uint8_t value) {
  SetPrg16(0, (value >> 2) & 15);
  ShowBoardChr8(value & 3);
}

void WriteMapper17Expansion(uint16_t address, uint8_t value) {
  if (WriteSharedRegister(address, value, regs.irq_latch)) {
    if (address == 0x4503) regs.irq_counter = regs.irq_latch;
  } else if (address >= 0x4504 && address <= 0x4507) {
    SetPrg8(address - 0x4504, value);
  } else if (address >= 0x4510 && address <= 0x4517) {
    ShowChr1(address - 0x4510, value);
  }
}

// Every line, whatever the picture does, 133 cycles; the counter runs on,
// one interrupt at each overflow, which nothing acknowledges.
void CountMapper6Line() {
  if (!regs.irq_enabled) return;
  int count = regs.irq_counter + 133;
  regs.irq_counter = uint16_t(count < 0xFFFF ? count : 0);
  if (count >= 0xFFFF) PulseBoardIrq();
}

// Every line, whatever the picture does, 113 cycles; one interrupt, then the
// counter waits for a new count at $4503.
void CountMapper17Line() {
  if (!regs.irq_enabled) return;
  if (regs.irq_counter < 65422) {
    regs.irq_counter += 113;
    return;
  }
  regs.irq_counter = 0;
  regs.irq_enabled = 0;
  RaiseBoardIrq();
}

void InitMapper6() {
  MapperSlots.WriteRomSlot = WriteMapper6Latch;
  MapperSlots.WriteExpSlot = WriteMapper6Expansion;
  MapperSlots.ScanlineSlot = CountMapper6Line;
  for (int window = 0; window < 4; window++) SetPrg8(window, window < 2 ? window : 12 + window);
  if (CHRROM)
    FirstChr8();
  else
    ShowBoardChr8(0);
}

void InitMapper17() {
  MapperSlots.WriteExpSlot = WriteMapper17Expansion;
  MapperSlots.ScanlineSlot = CountMapper17Line;
  FirstAndLastPrg16();
  FirstChr8();
}

}  // namespace

extern const Board Board006 = {InitMapper6, &regs, sizeof regs, __FILE__};
extern const Board Board017 = {InitMapper17, &regs, sizeof regs, __FILE__};
