// The timers of boards 40-252 through the CPU and the scheduler: a program in
// work RAM arms the board and clears I, and its interrupt handler counts and
// writes the board's acknowledge; three frames must bring exactly one
// interrupt, so a request that is lost, repeated or never acknowledged shows.
#include <gtest/gtest.h>

#include <vector>

#include "core/console.h"
#include "core/scheduler.h"
#include "tests/board_checks.h"

namespace {

constexpr uint16_t kProgram = 0x0300;
constexpr uint16_t kHandler = 0x0400;
constexpr uint8_t kCount = 0x10;  // zero-page byte the handler counts in

// LDA #value, STA address for each write.
std::vector<uint8_t> Stores(const std::vector<Write>& writes) {
  std::vector<uint8_t> code;
  for (const Write& w : writes)
    code.insert(code.end(), {0xA9, w.value, 0x8D, uint8_t(w.address), uint8_t(w.address >> 8)});
  return code;
}

struct RunCase {
  int mapper;
  std::vector<Write> arm;          // before CLI; the sound's frame interrupt is off, rendering on
  std::vector<Write> acknowledge;  // in the handler, after counting
};

int InterruptsInThreeFrames(const RunCase& c) {
  TestCartridge cart = MakeTaggedCartridge(c.mapper, 2, 1);
  for (size_t piece = 0x2000; piece <= cart.prg.size(); piece += 0x2000) {
    cart.prg[piece - 2] = kHandler & 0xFF;  // IRQ vector at $FFFE of every piece
    cart.prg[piece - 1] = kHandler >> 8;
  }
  if (LoadTestCartridge(cart) != 0) return -1;
  std::vector<uint8_t> program = Stores({{0x4017, 0x40}, {0x2001, 0x18}});
  for (uint8_t byte : Stores(c.arm)) program.push_back(byte);
  uint16_t loop = uint16_t(kProgram + program.size() + 1);
  program.insert(program.end(), {0x58, 0x4C, uint8_t(loop), uint8_t(loop >> 8)});  // CLI; JMP *
  std::vector<uint8_t> handler = {0xE6, kCount};                                   // INC count
  for (uint8_t byte : Stores(c.acknowledge)) handler.push_back(byte);
  handler.push_back(0x40);  // RTI
  std::copy(program.begin(), program.end(), Console.RAM + kProgram);
  std::copy(handler.begin(), handler.end(), Console.RAM + kHandler);
  Console.cpu.pc = kProgram;
  for (int frame = 0; frame < 3; frame++) RunFrame();
  return Console.RAM[kCount];
}

TEST(TimerInterrupts, OneEachThroughTheCpu) {
  const std::vector<RunCase> cases = {
      {40, {{0xA000, 0}}, {{0x8000, 0}}},
      {42, {{0xE002, 2}}, {{0xE002, 0}}},
      {43, {}, {{0x8122, 0}}},
      {50, {{0x4120, 1}}, {{0x4120, 0}}},
      {65, {{0x9006, 0xE8}, {0x9005, 0x03}, {0x9004, 0}, {0x9003, 0x80}}, {{0x9003, 0}}},
      {67, {{0xC800, 0xF8}, {0xC800, 0xF8}, {0xD800, 0x10}}, {{0xD800, 0}}},
      {69,
       {{0x8000, 14}, {0xA000, 0xE8}, {0x8000, 15}, {0xA000, 0x03}, {0x8000, 13}, {0xA000, 0x81}},
       {{0x8000, 13}, {0xA000, 0}}},
      {73, {{0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}}, {}},
      {83, {{0x8200, 0xE8}, {0x8201, 3}}, {}},
      {85, {{0xE010, 0xF0}, {0xF000, 2}}, {{0xF010, 0}}},
      {117, {{0xC001, 100}}, {}},
      {183, {{0xF000, 0xE8}, {0xF004, 3}, {0xF008, 2}}, {{0xF008, 0}}},
      {252, {{0xF000, 0x0}, {0xF004, 0xF}, {0xF008, 2}}, {{0xF00C, 0}}},
  };
  for (const RunCase& c : cases) EXPECT_EQ(InterruptsInThreeFrames(c), 1) << "board " << c.mapper;
}

}  // namespace
