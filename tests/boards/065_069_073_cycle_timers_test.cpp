// Boards 65, 69 and 73: windows, pattern pages and mirroring after register
// writes, and their timers of CPU cycles, advanced a scanline's cycles at a
// time, on cartridges whose pieces carry their numbers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/board_checks.h"

namespace {

TEST(CycleTimerBoards, Registers) {
  CheckBoards({
      {"65: power-on", 65, 8, 8, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"65: three windows",
       65,
       8,
       8,
       0,
       {{0x8000, 5}, {0xA000, 6}, {0xC000, 7}},
       {5, 6, 7, 15},
       kFirst8,
       -1},
      {"65: exact addresses only",
       65,
       8,
       8,
       0,
       {{0x8001, 5}, {0xA800, 6}, {0xC100, 7}, {0xB008, 9}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"65: pieces wrap",
       65,
       8,
       8,
       0,
       {{0x8000, 17}, {0xB004, 67}},
       {1, 1, 14, 15},
       {0, 1, 2, 3, 3, 5, 6, 7},
       -1},
      {"65: eight pattern pages",
       65,
       8,
       8,
       0,
       {{0xB000, 10},
        {0xB001, 11},
        {0xB002, 12},
        {0xB003, 13},
        {0xB004, 14},
        {0xB005, 15},
        {0xB006, 16},
        {0xB007, 17}},
       {0, 1, 14, 15},
       Pages(10),
       -1},
      {"65: $9000 bit 6 vertical", 65, 8, 8, 0, {{0x9000, 0x40}}, {0, 1, 14, 15}, kFirst8, 1},
      {"65: $9000 horizontal", 65, 8, 8, 1, {{0x9000, 0xBF}}, {0, 1, 14, 15}, kFirst8, 0},
      {"65: CHR RAM stays", 65, 8, 0, 0, {{0xB000, 3}}, {0, 1, 14, 15}, kRamPages, -1},
      {"69: power-on", 69, 8, 8, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"69: commands 9-11",
       69,
       8,
       8,
       0,
       {{0x8000, 9}, {0xA000, 5}, {0x8000, 10}, {0xA000, 6}, {0x8000, 11}, {0xA000, 7}},
       {5, 6, 7, 15},
       kFirst8,
       -1},
      {"69: commands 0 and 7",
       69,
       8,
       8,
       0,
       {{0x8000, 0}, {0xA000, 20}, {0x8000, 7}, {0xA000, 63}},
       {0, 1, 14, 15},
       {20, 1, 2, 3, 4, 5, 6, 63},
       -1},
      {"69: four command bits",
       69,
       8,
       8,
       0,
       {{0x8000, 0x19}, {0xA000, 3}},
       {3, 1, 14, 15},
       kFirst8,
       -1},
      {"69: command 8 does nothing",
       69,
       8,
       8,
       0,
       {{0x8000, 8}, {0xA000, 3}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"69: exact addresses only",
       69,
       8,
       8,
       0,
       {{0x8000, 9}, {0xA001, 3}, {0xC000, 4}, {0xE000, 4}, {0x8001, 10}, {0xA000, 2}},
       {2, 1, 14, 15},
       kFirst8,
       -1},
      {"69: mirroring 0 vertical",
       69,
       8,
       8,
       0,
       {{0x8000, 12}, {0xA000, 0}},
       {0, 1, 14, 15},
       kFirst8,
       1},
      {"69: mirroring 1 horizontal",
       69,
       8,
       8,
       1,
       {{0x8000, 12}, {0xA000, 0xFD}},
       {0, 1, 14, 15},
       kFirst8,
       0},
      {"69: mirroring 2 lower page",
       69,
       8,
       8,
       0,
       {{0x8000, 12}, {0xA000, 2}},
       {0, 1, 14, 15},
       kFirst8,
       3},
      {"69: mirroring 3 upper page",
       69,
       8,
       8,
       0,
       {{0x8000, 12}, {0xA000, 3}},
       {0, 1, 14, 15},
       kFirst8,
       2},
      {"69: CHR RAM stays", 69, 8, 0, 0, {{0x8000, 2}, {0xA000, 3}}, {0, 1, 14, 15}, kRamPages, -1},
      {"73: power-on, patterns on RAM", 73, 8, 1, 0, {}, {0, 1, 14, 15}, kRamPages, -1},
      {"73: $F000 picks 16 KiB", 73, 8, 0, 0, {{0xF000, 3}}, {6, 7, 14, 15}, kRamPages, -1},
      {"73: $F000 ignores bit 7", 73, 8, 0, 0, {{0xF000, 0x83}}, {6, 7, 14, 15}, kRamPages, -1},
      {"73: wraps", 73, 8, 0, 0, {{0xF000, 9}}, {2, 3, 14, 15}, kRamPages, -1},
      {"73: exact address", 73, 8, 0, 0, {{0xF001, 3}}, {0, 1, 14, 15}, kRamPages, -1},
  });
}

// The latch as two bytes, the reload, then the enable.
std::vector<Step> Arm65(uint16_t latch) {
  return {W(0x9006, latch & 0xFF), W(0x9005, latch >> 8), W(0x9004, 0), W(0x9003, 0x80)};
}

// Board 69's counter bytes (commands 14 and 15), then command 13.
std::vector<Step> Arm69(uint16_t counter, uint8_t control) {
  return {W(0x8000, 14), W(0xA000, counter & 0xFF), W(0x8000, 15), W(0xA000, counter >> 8),
          W(0x8000, 13), W(0xA000, control)};
}

// Board 73's four nibbles, then $C000.
std::vector<Step> Arm73(uint16_t counter, uint8_t control) {
  return {W(0x8000, counter & 0xF), W(0x9000, counter >> 4 & 0xF), W(0xA000, counter >> 8 & 0xF),
          W(0xB000, counter >> 12), W(0xC000, control)};
}

TEST(CycleTimerBoards, Timers) {
  CheckTimers({
      {"65: a count of 113 fires on the first line", 65, Then(Arm65(113), {Lines(5)}), {1}},
      {"65: 114 on the second", 65, Then(Arm65(114), {Lines(5)}), {2}},
      {"65: high byte", 65, Then(Arm65(0x0100), {Lines(5)}), {3}},
      {"65: one interrupt, then $FFFF after a new enable",
       65,
       Then(Arm65(113), {Lines(5), W(0x9003, 0x80), Lines(600)}),
       {1, 585}},
      {"65: $9004 reloads",
       65,
       Then(Arm65(200), {Lines(3), W(0x9004, 0), W(0x9003, 0x80), Lines(3)}),
       {2, 5}},
      {"65: $9003 without bit 7 stops it", 65, Then(Arm65(113), {W(0x9003, 0x7F), Lines(5)}), {}},
      {"65: counts with rendering off", 65, Then(Arm65(300), {Lines(5, 240, 0)}), {3}},
      {"69: the request repeats until command 13 is written",
       69,
       Then(Arm69(200, 0x81), {Lines(4), W(0x8000, 13), W(0xA000, 0), Lines(3)}),
       {2, 3, 4}},
      {"69: 113 fires on the first line", 69, Then(Arm69(113, 1), {Lines(2)}), {1, 2}},
      {"69: a high byte", 69, Then(Arm69(0x0100, 0x80), {Lines(3)}), {3}},
      {"69: control 0 holds the count", 69, Then(Arm69(113, 0), {Lines(3)}), {}},
      {"73: $FF8E fires on an even line and stops", 73, Then(Arm73(0xFF8E, 2), {Lines(4)}), {1}},
      {"73: odd lines count 113", 73, Then(Arm73(0xFF8E, 2), {Lines(4, 1)}), {2}},
      {"73: bit 1 runs it", 73, Then(Arm73(0xFF8E, 0xFD), {Lines(4)}), {}},
      {"73: nibbles go into the running count",
       73,
       Then(Arm73(0xFF00, 2), {Lines(1), W(0x9000, 0xFF), Lines(1)}),
       {2}},
      {"73: once stopped, $C000 starts it again from the count",
       73,
       Then(Arm73(0xFF8E, 2), {Lines(1), W(0xC000, 2), Lines(600)}),
       {1, 579}},
  });
}

TEST(CycleTimerBoards, HeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"65: $9003", 65, Then(Arm65(113), {Lines(1)}), {0x9003, 0x80}},
      {"65: $9004", 65, Then(Arm65(113), {Lines(1)}), {0x9004, 0}},
      {"69: command 13", 69, Then(Arm69(113, 0x81), {Lines(1), W(0x8000, 13)}), {0xA000, 0x81}},
  });
}

}  // namespace
