// Board 105: five serial writes to $8000-$FFFF load control ($8000), the
// first chip's 32 KiB bank, the chip select and the timer hold ($A000), a
// stored register ($C000) or the second chip's bank ($E000); the program
// follows them from the third write on, and a frame timer interrupts once
// about 16900 frames have run.
#include "mappers/chips/serial_port.h"
#include "mappers/mapper.h"

namespace {

constexpr uint32_t kCyclesPerFrame = 29781;
constexpr uint32_t kTimerIrqBits = 0x1E000000;
constexpr int kSecondChip16 = 8;  // the second 128 KiB chip's first 16 KiB bank

struct Mapper105Registers {
  uint8_t control;  // bits 0-1 mirroring, 2 switched half, 3 16 KiB mode
  uint8_t reg1;     // bits 1-2 first chip's 32 KiB bank, 3 second chip, 4 timer hold
  uint8_t reg2;
  uint8_t reg3;  // bits 0-2 second chip's bank
  uint8_t shift_value;
  uint8_t writes_seen;  // 0, 1 or 2
  uint8_t timer_running;
  uint8_t pad7;
  int32_t shift_count;
  uint32_t timer;  // CPU cycles
};
static_assert(sizeof(Mapper105Registers) == 16, "saved byte for byte");

Mapper105Registers regs;

void LayMapper105Prg() {
  if (!(regs.reg1 & 8)) {
    SetPrg32(regs.reg1 >> 1 & 3);
  } else if (!(regs.control & 8)) {
    SetPrg32(kSecondChip16 / 2 + (regs.reg3 >> 1 & 3));
  } else if (regs.control & 4) {
    SetPrg16(0, kSecondChip16 + (regs.reg3 & 7));
    SetPrg16(2, kSecondChip16 + 7);
  } else {
    SetPrg16(0, kSecondChip16);
    SetPrg16(2, kSecondChip16 + (regs.reg3 & 7));
  }
}

// The request follows the timer's bits 25-28 while they are all set.
void UpdateTimerIrq() {
  if ((regs.timer & kTimerIrqBits) == kTimerIrqBits)
    RaiseBoardIrq();
  else
    AcknowledgeBoardIrq();
}

void StoreRegister(int r, uint8_t value) {
  uint8_t* const kRegisters[4] = {&regs.control, &regs.reg1, &regs.reg2, &regs.reg3};
  *kRegisters[r] = value & 0x1F;
}

void WriteMapper105(uint16_t address, uint8_t value) {
  int r = address >> 13 & 3;
  uint8_t collected = 0;
  switch (ShiftSerialBit(value, regs.shift_value, regs.shift_count, &collected)) {
    case kSerialReset:
      if (r == 0) regs.control |= 0x0C;
      break;
    case kSerialComplete: StoreRegister(r, collected); break;
    case kSerialPending: break;
  }
  SetSerialMirroring(regs.control);
  if (regs.writes_seen < 2) {
    regs.writes_seen++;
    return;
  }
  LayMapper105Prg();
  if (regs.reg1 & 0x10) {
    regs.timer = 0;
    regs.timer_running = 0;
    UpdateTimerIrq();
  } else {
    regs.timer_running = 1;
  }
}

// A frame's CPU cycles at the end of line 0.
void CountMapper105Frame() {
  if (Console.scanline != 0) return;
  if (regs.timer_running) regs.timer += kCyclesPerFrame;
  UpdateTimerIrq();
}

void InitMapper105() {
  MapperSlots.WriteRomSlot = WriteMapper105;
  MapperSlots.ScanlineSlot = CountMapper105Frame;
  SetPrg32(0);
  regs.control = 0x0C;
  regs.reg3 = 0x10;
}

bool Mapper105RegistersValid(const void* block) {
  const Mapper105Registers& saved = *static_cast<const Mapper105Registers*>(block);
  return saved.shift_count >= 0 && saved.shift_count < 5;
}

}  // namespace

extern const Board Board105 = {InitMapper105, &regs, sizeof regs, __FILE__,
                               Mapper105RegistersValid};
