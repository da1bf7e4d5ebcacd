// Boards 32, 33 and 48: windows, pattern pages and mirroring after register
// writes on tagged cartridges, and board 48's line counter.
#include <gtest/gtest.h>

#include <vector>

#include "tests/board_checks.h"

namespace {

TEST(Mapper32, Registers) {
  CheckBoards({
      {"power-on", 32, 8, 32, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"program banks", 32, 8, 32, 0, {{0x8FFF, 5}, {0xA123, 9}}, {5, 9, 14, 15}, kFirst8, -1},
      {"mode bit 1: $8000 writes move $C000 and leave $8000",
       32,
       8,
       32,
       0,
       {{0x8000, 4}, {0x9000, 2}, {0x8000, 6}},
       {4, 1, 6, 15},
       kFirst8,
       0},
      {"character banks by address & 7",
       32,
       8,
       32,
       0,
       {{0xB000, 9}, {0xB001, 10}, {0xB00A, 11}, {0xBFFF, 40}},
       {0, 1, 14, 15},
       {9, 10, 11, 3, 4, 5, 6, 40},
       -1},
      {"$9000 bit 0 vertical", 32, 8, 32, 0, {{0x9000, 0xFD}}, {0, 1, 14, 15}, kFirst8, 1},
      {"$9000 bit 0 clear horizontal", 32, 8, 32, 1, {{0x9FFF, 0}}, {0, 1, 14, 15}, kFirst8, 0},
      {"$C000-$FFFF do nothing",
       32,
       8,
       32,
       1,
       {{0xC000, 3}, {0xE000, 3}, {0xF000, 0}},
       {0, 1, 14, 15},
       kFirst8,
       1},
  });
}

TEST(Mappers33And48, Registers) {
  CheckBoards({
      {"33: power-on", 33, 8, 32, 0, {}, {0, 1, 14, 15}, kFirst8, -1},
      {"33: banks",
       33,
       8,
       32,
       0,
       {{0x8000, 3},
        {0x8001, 4},
        {0x8002, 5},
        {0x8003, 6},
        {0xA000, 20},
        {0xA001, 21},
        {0xA002, 22},
        {0xA003, 23}},
       {3, 4, 14, 15},
       {10, 11, 12, 13, 20, 21, 22, 23},
       -1},
      {"33: a 2 KiB bank's first page kept to 8 bits",
       33,
       8,
       3,
       0,
       {{0x8002, 0x80}, {0x8003, 0x81}},
       {0, 1, 14, 15},
       {0, 1, 2, 3, 4, 5, 6, 7},
       -1},
      {"48: no such limit",
       48,
       8,
       3,
       0,
       {{0x8002, 0x80}},
       {0, 1, 14, 15},
       {256 % 24, 257 % 24, 2, 3, 4, 5, 6, 7},
       -1},
      {"exact addresses",
       33,
       8,
       32,
       0,
       {{0x8004, 3}, {0xA004, 9}, {0x9000, 3}},
       {0, 1, 14, 15},
       kFirst8,
       -1},
      {"33: $E000 bit 6 horizontal", 33, 8, 32, 1, {{0xE000, 0x40}}, {0, 1, 14, 15}, kFirst8, 0},
      {"33: $8000 keeps the mirroring", 33, 8, 32, 1, {{0x8000, 0x41}}, {1, 1, 14, 15}, kFirst8, 1},
      {"48: $A000-$A003 are 1 KiB banks",
       48,
       8,
       32,
       0,
       {{0xA000, 20}, {0xA001, 21}, {0xA002, 22}, {0xA003, 23}},
       {0, 1, 14, 15},
       {0, 1, 2, 3, 20, 21, 22, 23},
       -1},
      {"48: $8000 bit 6 horizontal", 48, 8, 32, 1, {{0x8000, 0x42}}, {2, 1, 14, 15}, kFirst8, 0},
      {"48: $8000 bit 6 clear vertical",
       48,
       8,
       32,
       0,
       {{0x8000, 0x03}},
       {3, 1, 14, 15},
       kFirst8,
       1},
      {"48: after $E000, $8000 leaves the mirroring",
       48,
       8,
       32,
       0,
       {{0xE000, 0x40}, {0x8000, 0x00}},
       {0, 1, 14, 15},
       kFirst8,
       0},
      {"48: $E000 still sets it",
       48,
       8,
       32,
       0,
       {{0xE000, 0x40}, {0xE000, 0x00}},
       {0, 1, 14, 15},
       kFirst8,
       1},
  });
}

TEST(Mapper48, LineCounter) {
  CheckCounters({
      {"$FE: the second counted line, then silent",
       48,
       {W(0xC000, 0xFE), W(0xC001, 1), L(), L(), L(), L()},
       ".I.."},
      {"counted lines only",
       48,
       {W(0xC000, 0xFF), W(0xC001, 1), L(10, 0), L(240, 0x18), L(261, 0x18), L(239, 0x08)},
       "...I"},
      {"$C001 enables again",
       48,
       {W(0xC000, 0xFF), W(0xC001, 1), L(), W(0xC001, 1), L(), L()},
       "II."},
      {"$C001 bit 0 clear stops it", 48, {W(0xC000, 0xFF), W(0xC001, 1), W(0xC001, 0), L()}, "."},
  });
}

TEST(Mapper48, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"$C001", 48, {W(0xC000, 0xFF), W(0xC001, 1), L()}, {0xC001, 1}},
  });
}

}  // namespace
