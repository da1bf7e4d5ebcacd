// Board 160: windows and pattern pages after register writes, the fixed
// screens the board lays at its lines, and its up-counting line counter, on
// cartridges whose pieces carry their numbers.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "tests/board_checks.h"
#include "tests/fixture.h"

namespace {

TEST(Mapper160, Registers) {
  CheckBoards({
      {"power-on: pattern pages untouched", 160, 8, 16, 0, {}, {0, 1, 14, 15}, kRamPages, -1},
      {"three program windows",
       160,
       8,
       16,
       0,
       {{0x8000, 5}, {0x8001, 6}, {0x8002, 7}, {0x8003, 8}, {0x8004, 9}},
       {5, 6, 7, 15},
       kRamPages,
       -1},
      {"eight pattern pages",
       160,
       8,
       16,
       0,
       {{0x9000, 10},
        {0x9001, 11},
        {0x9002, 12},
        {0x9003, 13},
        {0x9004, 14},
        {0x9005, 15},
        {0x9006, 16},
        {0x9007, 17},
        {0x9008, 18}},
       {0, 1, 14, 15},
       Pages(10),
       -1},
      {"CHR RAM stays", 160, 8, 0, 0, {{0x9000, 0x2B}, {0x9003, 5}}, {0, 1, 14, 15}, kRamPages, -1},
  });
}

struct ScreenCase {
  const char* what;
  std::vector<Write> writes;
  int line;
  std::vector<int> chr;
};

TEST(Mapper160, FixedScreens) {
  const std::vector<ScreenCase> cases = {
      {"$2B: 88-91 twice at line 0", {{0x9000, 0x2B}}, 0, {88, 89, 90, 91, 88, 89, 90, 91}},
      {"and at line 239", {{0x9000, 0x2B}, {0x9001, 5}}, 239, {88, 89, 90, 91, 88, 89, 90, 91}},
      {"no other line", {{0x9000, 0x2B}, {0x9001, 5}}, 64, {43, 5, 102, 103, 104, 105, 106, 107}},
      {"$A8 kept by $E8 at $9002",
       {{0x9000, 0xA8}, {0x9002, 0xE8}},
       0,
       {120, 121, 122, 123, 120, 121, 122, 123}},
      {"$A8 ended by another $9002 value",
       {{0x9000, 0xA8}, {0x9002, 5}},
       0,
       {40, 101, 5, 103, 104, 105, 106, 107}},
      {"$1F", {{0x9000, 0x1F}}, 239, {124, 125, 126, 127, 124, 125, 126, 127}},
      {"$7C at line 64", {{0x9000, 0x7C}}, 64, {108, 109, 110, 111, 104, 105, 106, 107}},
      {"$7C at line 128", {{0x9000, 0x7C}}, 128, {104, 105, 106, 107, 104, 105, 106, 107}},
      {"$7C leaves line 0", {{0x9000, 0x7C}}, 0, {124, 101, 102, 103, 104, 105, 106, 107}},
      {"$18 at line 0", {{0x9000, 0x18}}, 0, {112, 113, 114, 115, 116, 117, 118, 119}},
      {"$18 at line 128", {{0x9000, 0x18}}, 128, {116, 117, 118, 119, 116, 117, 118, 119}},
      {"$60 at line 0", {{0x9000, 0x60}}, 0, {92, 93, 94, 95, 124, 125, 126, 127}},
      {"$60 at line 160", {{0x9000, 0x60}}, 160, {96, 97, 94, 95, 124, 125, 126, 127}},
      {"other values lay nothing", {{0x9000, 0x2C}}, 0, {44, 101, 102, 103, 104, 105, 106, 107}},
  };
  for (const ScreenCase& c : cases) {
    ASSERT_EQ(LoadTestCartridge(MakeTaggedCartridge(160, 8, 16)), 0) << c.what;
    for (const Write& w : c.writes) WriteCpu(w.address, w.value);
    LineRaisesIrq(c.line, 0);
    EXPECT_EQ(ChrPages(), c.chr) << c.what;
  }
}

TEST(Mapper160, Interrupts) {
  CheckCounters({
      {"latch 250: the sixth line",
       160,
       {W(0xC001, 250), W(0xC000, 0), L(), L(), L(), L(), L(), L(), L(), L()},
       ".....I.."},
      {"every line counts", 160, {W(0xC001, 254), W(0xC000, 0), L(241, 0), L(261, 0)}, ".I"},
      {"latch 0 leaves it off", 160, {W(0xC001, 0), W(0xC000, 0), L(), L()}, ".."},
      {"$C003 sets the count", 160, {W(0xC001, 1), W(0xC000, 0), W(0xC003, 254), L(), L()}, ".I"},
      {"$C002 stops it", 160, {W(0xC001, 255), W(0xC000, 0), W(0xC002, 0), L(), L()}, ".."},
  });
}

TEST(Mapper160, InterruptHeldUntilAcknowledged) {
  CheckAcknowledgements({
      {"$C002", 160, {W(0xC001, 255), W(0xC000, 0), L()}, {0xC002, 0}},
  });
}

}  // namespace
