// Board 1: five serial writes to $8000-$FFFF load control ($8000), two
// character banks ($A000, $C000) or the program bank ($E000); the 512 KiB and
// 1 MiB images take a 256 KiB outer program block from character register bits.
#include <cstddef>

#include "mappers/chips/serial_port.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

constexpr int kPiecesPerBlock = 32;  // 8 KiB pieces in a 256 KiB outer block

struct Mapper1State {
  uint8_t control;  // bits 0-1 mirroring, 2 switched half, 3 16 KiB mode, 4 4 KiB CHR mode
  uint8_t chr0;
  uint8_t chr1;
  uint8_t prg;
  int32_t shift_count;
  uint8_t shift_value;
  uint8_t pad9[3];
  uint8_t board_size;  // 0 normal, 1 512 KiB, 2 1 MiB of program ROM
  uint8_t pad13[3];
  int32_t outer_block;
  int32_t second_write;
  int32_t prg_bank[4];  // piece per window inside the outer block
  int32_t last_pair[2];
};
static_assert(sizeof(Mapper1State) == 48, "saved byte for byte");
static_assert(offsetof(Mapper1State, outer_block) == 16, "saved byte for byte");

Mapper1State state;

bool FourKiBChr() { return state.control & 0x10; }
bool SixteenKiBPrg() { return state.control & 0x08; }

void UpdateMapper1Prg() {
  for (int n = 0; n < 4; n++)
    SetPrg8(n, (state.prg_bank[n] & 0x1F) | state.outer_block * kPiecesPerBlock);
}

// The pattern pages the character registers select, counted in 4 KiB units;
// in 8 KiB mode chr0 picks an 8 KiB bank, its bit 0 ignored as on the console.
// Character RAM is banked as an 8 KiB image would be.
void LayChr() {
  void (*lay)(int page, int bank) = CHRROM ? SetChr1 : SetChrRam1;
  if (FourKiBChr()) {
    for (int i = 0; i < 4; i++) lay(i, state.chr0 * 4 + i);
    for (int i = 0; i < 4; i++) lay(4 + i, state.chr1 * 4 + i);
  } else {
    for (int i = 0; i < 8; i++) lay(i, (state.chr0 & 0x1E) * 4 + i);
  }
  UpdatePatternCache();
}

// The program windows chosen by prg in the current mode.
void LayPrg() {
  int p = uint8_t(state.prg * 2);
  int32_t* bank = state.prg_bank;
  if (!SixteenKiBPrg()) {
    bank[0] = p;
    bank[1] = p + 1;
    if (state.board_size == 0) {
      bank[2] = p + 2;
      bank[3] = p + 3;
    }
  } else if (state.control & 0x04) {
    bank[0] = p;
    bank[1] = p + 1;
    bank[2] = state.last_pair[0];
    bank[3] = state.last_pair[1];
  } else if (state.board_size == 0) {
    bank[0] = 0;
    bank[1] = 1;
    bank[2] = p;
    bank[3] = p + 1;
  }
  UpdateMapper1Prg();
}

// A new mode applies at once to the banks the registers hold.
void WriteControl() {
  SetSerialMirroring(state.control);
  LayPrg();
  LayChr();
}

// The 1 MiB board takes its outer block from two writes in a row.
void LatchOuterBlockOnSecondWrite(int outer_block) {
  if (state.second_write) {
    state.outer_block = outer_block;
    UpdateMapper1Prg();
    state.second_write = 0;
  } else {
    state.second_write = 1;
  }
}

void WriteChr0() {
  if (state.board_size == 2) {
    if (FourKiBChr()) {
      int outer = (state.chr0 >> 4) & 1;
      if (SixteenKiBPrg()) outer |= (state.chr1 >> 3) & 2;
      LatchOuterBlockOnSecondWrite(outer);
    } else {
      state.outer_block = state.chr0 & 0x10 ? 3 : 0;
      UpdateMapper1Prg();
    }
  } else if (state.board_size == 1 && !CHRROM) {
    state.outer_block = (state.chr0 >> 4) & 1;
    UpdateMapper1Prg();
  }
  LayChr();
}

void WriteChr1() {
  if (state.board_size == 2 && SixteenKiBPrg())
    LatchOuterBlockOnSecondWrite(((state.chr1 >> 3) & 2) | ((state.chr0 >> 4) & 1));
  LayChr();
}

// A reset write also fixes the last 16 KiB at $C000, as the board's reset does.
void WriteMapper1(uint16_t address, uint8_t value) {
  uint8_t collected = 0;
  switch (ShiftSerialBit(value, state.shift_value, state.shift_count, &collected)) {
    case kSerialPending: return;
    case kSerialReset:
      state.control |= 0x0C;
      LayPrg();
      return;
    case kSerialComplete: break;
  }
  switch ((address >> 13) & 3) {
    case 0:
      state.control = collected;
      WriteControl();
      break;
    case 1:
      state.chr0 = collected;
      WriteChr0();
      break;
    case 2:
      state.chr1 = collected;
      WriteChr1();
      break;
    case 3:
      state.prg = collected;
      LayPrg();
      break;
  }
}

bool Mapper1RegistersValid(const void* block) {
  const Mapper1State& saved = *static_cast<const Mapper1State*>(block);
  return saved.shift_count >= 0 && saved.shift_count < 5 && saved.outer_block >= 0 &&
         saved.outer_block < 4 && (saved.second_write == 0 || saved.second_write == 1);
}

// Character memory and mirroring stay as the header set them until the
// program writes the registers.
void InitMapper1() {
  MapperSlots.WriteRomSlot = WriteMapper1;
  MapperSlots.StateLoadedSlot = UpdateMapper1Prg;
  state.control = 0x0C;
  state.board_size = Prg16Count() == 64 ? 2 : Prg16Count() == 32 ? 1 : 0;
  int last = state.board_size ? 30 : Prg8Count() - 2;
  state.last_pair[0] = last;
  state.last_pair[1] = last + 1;
  state.prg_bank[0] = 0;
  state.prg_bank[1] = 1;
  state.prg_bank[2] = last;
  state.prg_bank[3] = last + 1;
  UpdateMapper1Prg();
}

}  // namespace

extern const Board Board001 = {InitMapper1, &state, sizeof state, __FILE__, Mapper1RegistersValid};
