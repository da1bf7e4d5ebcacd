// The contract between the core and a cartridge board. A board is an init
// routine that fills MapperSlots and lays out the bank pointers, plus the
// handlers it assigns; the core knows boards only through these slots.
#pragma once
#include <cstdint>

#include "core/console.h"

struct MapperSlotTable {
  void (*WriteRomSlot)(uint16_t address, uint8_t value);
  void (*WriteSramSlot)(uint16_t address, uint8_t value);
  void (*WriteExpSlot)(uint16_t address, uint8_t value);
  uint8_t (*ReadExpSlot)(uint16_t address);
  void (*ScanlineSlot)();
  void (*FrameSlot)();
  void (*PatternFetchSlot)(uint16_t position);
  void (*RenderSlot)(int flag);
  void (*StateLoadedSlot)();
};
extern MapperSlotTable MapperSlots;

// A block of the board's own state that save states append and restore.
struct ExtraMapperStateBlock {
  void* block;
  uint32_t length;
};
extern ExtraMapperStateBlock ExtraMapperState;

struct MapperEntry {
  int32_t number;
  void (*init)();
};
// Ascending by number, closed by number -1.
extern const MapperEntry MapperTable[];
// Index of the board in MapperTable, or -1.
int FindMapper(int number);

// Puts every slot back to its do-nothing default.
void ResetMapperSlots();

// Bank arithmetic shared by the boards. Bank numbers wrap modulo the number
// of pieces of that size; character banks do nothing without CHR ROM. None of
// these refresh the pattern cache: a board calls UpdatePatternCache once after
// a batch of PPUBANK changes.
int Prg8Count();                      // 8 KiB pieces of PRGROM
int Chr1Count();                      // 1 KiB pieces of CHRROM, 0 with CHR RAM
void SetPrg8(int window, int bank);   // window 0-3: $8000, $A000, $C000, $E000
void SetPrg16(int window, int bank);  // window 0 ($8000) or 2 ($C000)
void SetPrg32(int bank);
void SetChr1(int page, int bank);  // page 0-7
void SetChr2(int page, int bank);
void SetChr4(int page, int bank);
void SetChr8(int bank);
// The first 8 KiB of CHR ROM on the pattern pages, with the cache refreshed;
// nothing on a cartridge with CHR RAM.
void FirstChr8();
// The start layout of board 0: first 32 KiB (or one 16 KiB bank twice), first
// 8 KiB of CHR ROM with the cache refreshed, SRAMBANK on SRAM.
void DefaultLayout();
