// Board 51: a write to $8000-$FFFF picks the 128 KiB game (bits 0-3) and, at
// $C000-$DFFF, mode bit 1 from bit 4; one to $6000-$7FFF both mode bits (bits
// 4 and 1). The mode lays out the four windows and the program piece at $6000.
#include "mappers/mapper.h"
#include "ppu/ppu.h"

namespace {

struct Mapper51Registers {
  int32_t bank;  // first 8 KiB piece of the game
  uint8_t mode;  // 0-3
  uint8_t pad[3];
};
static_assert(sizeof(Mapper51Registers) == 8, "saved byte for byte");

Mapper51Registers regs;

// Per mode: the pieces ORed into the game's first piece at $6000 and at
// $8000, $A000, $C000, $E000, and the mirroring.
struct Mapper51Mode {
  uint8_t sram;
  uint8_t window[4];
  uint8_t mirroring;
};
const Mapper51Mode kModes[4] = {
    {0x2F, {0x00, 0x01, 0x0E, 0x0F}, 1},
    {0x23, {0x00, 0x01, 0x02, 0x03}, 1},
    {0x2F, {0x02, 0x03, 0x0E, 0x0F}, 1},
    {0x23, {0x00, 0x01, 0x02, 0x03}, 0},
};

void LayMapper51() {
  const Mapper51Mode& mode = kModes[regs.mode];
  SetSramPrg8(regs.bank | mode.sram);
  for (int window = 0; window < 4; window++) SetPrg8(window, regs.bank | mode.window[window]);
  SetMirroring(mode.mirroring);
}

void WriteMapper51Rom(uint16_t address, uint8_t value) {
  regs.bank = (value & 0x0F) * 4;
  if ((address & 0xE000) == 0xC000) regs.mode = ((value >> 3) & 2) | (regs.mode & 1);
  LayMapper51();
}

void WriteMapper51Sram(uint16_t, uint8_t value) {
  regs.mode = ((value >> 3) & 2) | ((value >> 1) & 1);
  LayMapper51();
}

// The pattern pages are the cartridge's character RAM, whatever the image holds.
void InitMapper51() {
  MapperSlots.WriteRomSlot = WriteMapper51Rom;
  MapperSlots.WriteSramSlot = WriteMapper51Sram;
  regs.mode = 1;
  LayMapper51();
  for (int page = 0; page < 8; page++) SetChrRam1(page, page);
  UpdatePatternCache();
}

bool Mapper51RegistersValid(const void* block) {
  const Mapper51Registers& saved = *static_cast<const Mapper51Registers*>(block);
  return saved.mode < 4 && saved.bank >= 0 && saved.bank <= 0x3C && saved.bank % 4 == 0;
}

}  // namespace

extern const Board Board051 = {InitMapper51, &regs, sizeof regs, __FILE__, Mapper51RegistersValid};
