#include "core/cartridge.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "apu/apu.h"
#include "core/console.h"
#include "core/cpu.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"

uint8_t ScanlineTypes[kMaxLines];

namespace {

constexpr int kHeaderSize = 16;
constexpr int kTrainerSize = 512;
constexpr int kPrgUnit = 16384;
constexpr int kChrUnit = 8192;

const uint8_t kMirrorRows[6][4] = {{8, 8, 9, 9}, {8, 9, 8, 9},   {9, 9, 9, 9},
                                   {8, 8, 8, 8}, {8, 9, 10, 11}, {8, 8, 8, 9}};

int refused_mapper;  // the board number behind the last -4

int MapperNumber(const uint8_t* header) {
  int number = header[6] >> 4;
  if (!header[12] && !header[13] && !header[14] && !header[15]) number |= header[7] & 0xF0;
  return number;
}

// Reads count bytes into a new block; null with result set on failure.
uint8_t* ReadImage(FILE* file, size_t count, int* result) {
  uint8_t* image = new (std::nothrow) uint8_t[count];
  if (!image) {
    *result = kLoadOutOfMemory;
  } else if (fread(image, 1, count, file) != count) {
    *result = kLoadDamaged;
    delete[] image;
    image = nullptr;
  }
  return image;
}

// Reads and checks a whole file; nothing of the machine changes here.
int ReadCartridgeFile(FILE* file, uint8_t* header, uint8_t** prg, uint8_t** chr) {
  size_t got = fread(header, 1, kHeaderSize, file);
  if (ferror(file)) return kLoadCannotOpen;  // e.g. a folder: it opens but cannot be read
  if (got < 4 || memcmp(header, "NES\x1A", 4) != 0) return kLoadNotInes;
  if (got < kHeaderSize || header[4] == 0) return kLoadDamaged;
  if ((header[6] & 4) && fseek(file, kHeaderSize + kTrainerSize, SEEK_SET) != 0)
    return kLoadDamaged;
  int result = kLoadOk;
  *prg = ReadImage(file, size_t(header[4]) * kPrgUnit, &result);
  if (*prg && header[5]) *chr = ReadImage(file, size_t(header[5]) * kChrUnit, &result);
  if (result != kLoadOk) {
    delete[] * prg;
    *prg = nullptr;
    return result;
  }
  if (FindMapper(MapperNumber(header)) < 0) {
    refused_mapper = MapperNumber(header);
    delete[] * prg;
    delete[] * chr;
    *prg = *chr = nullptr;
    return kLoadUnsupportedBoard;
  }
  return kLoadOk;
}

void BuildScanlineTypes() {
  for (int line = 0; line < Console.line_count; line++)
    ScanlineTypes[line] = line < 240 ? kLineVisible : line == 240 ? kLinePostRender : kLineVblank;
}

void SetTiming() {
  bool pal = Console.pal;
  Console.ticks_per_dot = pal ? 15 : 16;
  Console.last_line = pal ? 311 : 261;
  Console.line_count = pal ? 312 : 262;
  Console.line_ticks = Console.ticks_per_dot * Console.dots_per_line;
  Console.frame_ticks = Console.line_ticks * Console.line_count;
}

// The board starts from zeroed registers and board memory, whatever the
// previous cartridge left, then takes its power-on values from init.
void StartBoard(const Board& board) {
  if (board.registers) memset(board.registers, 0, board.size);
  ExtraMapperState = {board.registers, board.size};
  memset(Console.EXTRAM, 0, sizeof Console.EXTRAM);
  board.init();
}

}  // namespace

void InitCore() {
  memset(&Console.cpu, 0, sizeof Console.cpu);
  Console.dots_per_line = 339;
  memcpy(Console.MirrorTable, kMirrorRows, sizeof kMirrorRows);
  Console.frame_skip_limit = 0;
  Console.overshoot = 0;
  Console.apu_off = 0;
  ExtraMapperState = {nullptr, 0};
  ResetMapperSlots();
  BankTable[kBankPpuram] = Console.PPURAM;
  BankTable[kBankOam] = Console.OAM;
  BankTable[kBankPatternCache] = Console.PatternCache;
  BankTable[kBankExtram] = Console.EXTRAM;
  BankTable[kBankSram] = Console.SRAM;
}

int LoadCartridge(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return kLoadCannotOpen;
  uint8_t header[kHeaderSize] = {};
  uint8_t* prg = nullptr;
  uint8_t* chr = nullptr;
  int result = ReadCartridgeFile(file, header, &prg, &chr);
  fclose(file);
  if (result != kLoadOk) return result;

  delete[] PRGROM;
  delete[] CHRROM;
  PRGROM = prg;
  CHRROM = chr;
  memcpy(Console.RomHeader, header, kHeaderSize);
  Console.pal = (header[9] & 1) || strstr(path, "(E)") ? 1 : 0;
  Console.mapper_number = MapperNumber(header);
  Console.mapper_index = FindMapper(Console.mapper_number);
  return kLoadOk;
}

int PowerOn() {
  int index = FindMapper(MapperNumber(Console.RomHeader));
  if (index < 0) return kLoadUnsupportedBoard;
  Console.mapper_number = MapperNumber(Console.RomHeader);
  Console.mapper_index = index;
  uint8_t flags = Console.RomHeader[6];
  Console.battery = flags & 2;
  Console.trainer = flags & 4;
  Console.four_screen = flags & 8;
  Console.initial_mirroring = Console.four_screen ? 4 : flags & 1;
  SetTiming();
  BuildScanlineTypes();

  memset(Console.RAM, 0, sizeof Console.RAM);
  Console.apu_off = 0;
  Console.frame_skip_counter = 0;
  Console.chr_dirty = 0xFF;
  memset(Console.PaletteColours, 0, sizeof Console.PaletteColours + sizeof Console.palette_unused);
  memset(Console.ApuRegisterImage, 0, sizeof Console.ApuRegisterImage);
  memset(Console.pad_bits, 0, sizeof Console.pad_bits);
  memset(Console.pad_index, 0, sizeof Console.pad_index);
  ResetPpu();
  Console.frame_ticks_elapsed = 0;
  Console.frame_irq_enabled = 0;

  ResetMapperSlots();
  if (Console.apu_off == 0) ResetApu();
  StartBoard(*MapperTable[index].board);
  ResetCpu(&Console.cpu);
  return 0;
}

bool CartridgeLoaded() { return PRGROM != nullptr; }

const char* LoadErrorText(int result) {
  static char text[64];
  switch (result) {
    case kLoadOk: return "loaded";
    case kLoadCannotOpen: return "the file cannot be opened";
    case kLoadOutOfMemory: return "not enough memory for the cartridge";
    case kLoadNotInes: return "not an iNES file";
    case kLoadUnsupportedBoard:
      snprintf(text, sizeof text, "board %d is not supported", refused_mapper);
      return text;
    case kLoadDamaged: return "the cartridge image is damaged or truncated";
    default: return "unknown error";
  }
}
