// The board layer: the one table of boards, the registers each board saves
// and the power-on that clears them, per-page write protection of pattern
// pages, character ROM under the nametables, and the $4016 slot.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/cartridge.h"
#include "core/console.h"
#include "core/savestate.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"
#include "tests/board_checks.h"
#include "tests/fixture.h"

namespace {

// The numbers of a list such as "0, 1, 225-229.", ranges expanded.
std::set<int> ListedNumbers(const std::string& list) {
  std::set<int> numbers;
  const char* p = list.c_str();
  while (*p) {
    if (!isdigit(*p)) {
      p++;
      continue;
    }
    char* end = nullptr;
    long first = strtol(p, &end, 10), last = first;
    if (*end == '-' && isdigit(end[1])) last = strtol(end + 1, &end, 10);
    for (long n = first; n <= last; n++) numbers.insert(int(n));
    p = end;
  }
  return numbers;
}

// The README's "Supported boards" line.
std::set<int> ReadmeBoards() {
  std::string text = ReadFileText(std::string(TAVIK_SOURCE_DIR) + "/README.md");
  size_t at = text.find("Supported boards");
  if (at == std::string::npos) return {};
  size_t colon = text.find(':', at);
  return ListedNumbers(text.substr(colon + 1, text.find("\n\n", at) - colon - 1));
}

// The numbers a board file's name starts with: "009_010_fetch_latches.cpp" gives 9 and 10.
std::set<int> FileNumbers(const std::string& path) {
  std::set<int> numbers;
  size_t at = path.rfind('/') + 1;
  while (at + 4 <= path.size() && isdigit(path[at]) && isdigit(path[at + 1]) &&
         isdigit(path[at + 2]) && path[at + 3] == '_') {
    numbers.insert(std::stoi(path.substr(at, 3)));
    at += 4;
  }
  return numbers;
}

TEST(MapperTable, OneAscendingListNamedByNumber) {
  std::set<int> listed;
  int previous = -1;
  for (int i = 0; MapperTable[i].number != -1; i++) {
    const MapperEntry& entry = MapperTable[i];
    EXPECT_GT(entry.number, previous) << "the table is ascending";
    previous = entry.number;
    listed.insert(entry.number);
    EXPECT_EQ(FindMapper(entry.number), i);
    EXPECT_TRUE(FileNumbers(entry.board->file).count(entry.number))
        << entry.board->file << " is not named by board " << entry.number;
    EXPECT_EQ(entry.board->registers == nullptr, entry.board->size == 0) << entry.number;
  }
  EXPECT_EQ(ReadmeBoards(), listed) << "the README's supported boards";
}

// Writes to a board's counter register reach its block; a new cartridge on the
// same board starts from zero, not from what the previous one left.
TEST(BoardRegisters, PowerOnStartsFromZero) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(4, 8, 8)), 0);
  WriteCpu(0xC000, 7);
  WriteCpu(0xC001, 0);
  WriteCpu(0xE001, 0);
  std::vector<uint8_t> before;
  ASSERT_EQ(SaveStateBytes(&before), kStateOk);
  ASSERT_NE(std::vector<uint8_t>(before.end() - 4, before.end()), std::vector<uint8_t>(4, 0));

  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(4, 8, 8), "second.nes"), 0);
  const auto* block = static_cast<const uint8_t*>(ExtraMapperState.block);
  EXPECT_EQ(block[40], 0) << "irq_enabled";
  EXPECT_EQ(block[41], 0) << "irq_counter";
  EXPECT_EQ(block[42], 0) << "irq_latch";
}

// The table position of a board moves as boards are added: a state keeps this
// build's.
TEST(BoardRegisters, LoadedStateKeepsThisBuildsTablePosition) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(4, 8, 8)), 0);
  std::vector<uint8_t> state;
  ASSERT_EQ(SaveStateBytes(&state), kStateOk);
  state[offsetof(ConsoleState, mapper_index)] = 99;
  ASSERT_EQ(LoadStateBytes(state.data(), state.size()), kStateOk);
  EXPECT_EQ(Console.mapper_index, FindMapper(4));
}

TEST(PatternPages, WriteProtectionFollowsEachPage) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 2, 1)), 0);
  EXPECT_EQ(Console.chr_writable, 0) << "CHR ROM pages";
  SetChrRam1(2, 1);        // $0800: the cartridge's RAM page 1
  SetBoardChr1(5, 9, 32);  // $1400: board RAM page 9
  UpdatePatternCache();
  EXPECT_EQ(Console.chr_writable, (1 << 2) | (1 << 5));

  PokePpu(0x0810, 0xA1);
  PokePpu(0x1410, 0xA2);
  PokePpu(0x0010, 0xA3);  // character ROM: ignored
  EXPECT_EQ(Console.PPURAM[0x0410], 0xA1);
  EXPECT_EQ(Console.EXTRAM[9 * 0x400 + 0x10], 0xA2);
  EXPECT_EQ(PeekPpu(0x0010), 0) << "the ROM piece keeps its tag";
  EXPECT_EQ(PeekPpu(0x1410), 0xA2);

  SetChr1(2, 3);  // back to ROM: read-only again
  PokePpu(0x0810, 0xB1);
  EXPECT_EQ(PeekPpu(0x0810), 3);
  EXPECT_EQ(Console.PPURAM[0x0410], 0xA1);
}

TEST(PatternPages, CharacterRamCartridgesAcceptEveryPage) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 2, 0)), 0);
  EXPECT_EQ(Console.chr_writable, 0xFF);
  for (int page = 0; page < 8; page++) PokePpu(page * 0x400 + 7, 0x50 + page);
  for (int page = 0; page < 8; page++) EXPECT_EQ(Console.PPURAM[page * 0x400 + 7], 0x50 + page);
}

TEST(PatternPages, OldStatesMeanAllPagesOnCharacterRam) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 2, 0)), 0);
  std::vector<uint8_t> state;
  ASSERT_EQ(SaveStateBytes(&state), kStateOk);
  state[offsetof(ConsoleState, chr_writable)] = 1;  // as states saved before per-page protection
  Console.chr_writable = 0;
  ASSERT_EQ(LoadStateBytes(state.data(), state.size()), kStateOk);
  EXPECT_EQ(Console.chr_writable, 0xFF);
}

TEST(Nametables, CharacterRomUnderANametable) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 2, 2)), 0);
  SetNametableChr1(1, 13);  // $2400-$27FF shows character ROM piece 13
  PokePpu(0x2410, 0x77);
  EXPECT_EQ(PeekPpu(0x2410), 13) << "a write to character ROM changes nothing";
  PokePpu(0x2010, 0x66);
  EXPECT_EQ(PeekPpu(0x2010), 0x66) << "the other nametables stay RAM";

  // A state keeps the board's nametable pages, not the mirroring mode's.
  std::vector<uint8_t> state;
  ASSERT_EQ(SaveStateBytes(&state), kStateOk);
  SetMirroring(1);
  ASSERT_EQ(LoadStateBytes(state.data(), state.size()), kStateOk);
  EXPECT_EQ(PPUBANK[9], CHRROM + 13 * 0x400);
}

uint8_t strobe_seen;
void SeeStrobe(uint8_t value) { strobe_seen = value; }

TEST(JoypadSlot, BoardsSeeStrobeWrites) {
  ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(0, 2, 1)), 0);
  WriteCpu(0x4016, 1);  // the default slot ignores it
  MapperSlots.WriteJoypadSlot = SeeStrobe;
  WriteCpu(0x4016, 0x05);
  EXPECT_EQ(strobe_seen, 0x05);
  WriteCpu(0x4017, 0x40);
  EXPECT_EQ(strobe_seen, 0x05) << "only $4016";
}

}  // namespace
