// The 6502 interpreter: the reference trace of nestest, then what it does not
// reach (addressing quirks, charges, decimal mode, interrupts, unrecognised
// opcodes), with programs placed in work RAM.
#include "core/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/cartridge.h"
#include "core/console.h"
#include "tests/fixture.h"

namespace {

constexpr uint8_t kB = 0x10;
constexpr uint8_t kD = 0x08;

// ---------------------------------------------------------------------------
// nestest in automation mode against its reference log.

struct LogLine {
  uint16_t pc;
  uint8_t a, x, y, p, s;
  long cycle;
};

std::vector<LogLine> ReadLog(const std::string& path, size_t count) {
  std::vector<LogLine> lines;
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return lines;
  char text[256];
  while (lines.size() < count && fgets(text, sizeof text, f)) {
    LogLine line{};
    const char* regs = strstr(text, "A:");
    const char* cycle = strstr(text, "CYC:");
    if (!regs || !cycle || sscanf(text, "%4hx", &line.pc) != 1 ||
        sscanf(regs, "A:%hhx X:%hhx Y:%hhx P:%hhx SP:%hhx", &line.a, &line.x, &line.y, &line.p,
               &line.s) != 5 ||
        sscanf(cycle, "CYC:%ld", &line.cycle) != 1)
      break;
    lines.push_back(line);
  }
  fclose(f);
  return lines;
}

// The zero-page pointer of an (indirect,X) or (indirect),Y instruction at PC,
// or -1 for other instructions.
int IndirectPointer(const CpuRegisters& r, uint8_t opcode) {
  uint8_t operand = ReadCpu(uint16_t(r.pc + 1));
  if ((opcode & 0x1F) == 0x01) return uint8_t(operand + r.x);
  if ((opcode & 0x1F) == 0x11) return operand;
  return -1;
}

bool IsAdcOrSbc(uint8_t opcode) {
  uint8_t group = opcode & 0xE3;  // aaa...01 with aaa = 011 (ADC) or 111 (SBC)
  return group == 0x61 || group == 0xE1;
}

std::string Describe(const LogLine& want, const CpuRegisters& r) {
  char text[160];
  snprintf(text, sizeof text,
           "want %04X A:%02X X:%02X Y:%02X P:%02X SP:%02X, got %04X A:%02X X:%02X Y:%02X P:%02X "
           "SP:%02X",
           want.pc, want.a, want.x, want.y, want.p, want.s, r.pc, r.a, r.x, r.y, r.p, r.s);
  return text;
}

// The log comes from a CPU whose PHP pushes B set and whose PLP clears it,
// whose ADC/SBC ignore D and whose zero-page pointer at $FF takes its high
// byte from $00, and whose taken branch pays for a page cross from the next
// instruction rather than from the operand byte. Where those rules of ours show, the register is
// checked against what our rule gives and brought back into step, or the instruction runs with the
// difference bridged.
enum Rule { kPlpKeepsB, kPhpPushedWithoutB, kBinaryWithD, kPointerAtFF, kBranchFromOperand };

struct Exemption {
  int line;  // 1-based line of nestest.log whose instruction ran under the rule
  Rule rule;
  bool operator==(const Exemption& o) const { return line == o.line && rule == o.rule; }
};

TEST(Nestest, FollowsTheReferenceLog) {
  const std::string rom = RomPath("cpu/nestest.nes");
  const std::string log_path = RomPath("cpu/nestest.log");
  if (rom.empty() || log_path.empty()) GTEST_SKIP() << "shared test cartridges absent";
  constexpr size_t kInstructions = 5003;  // the documented opcodes end here
  std::vector<LogLine> log = ReadLog(log_path, kInstructions + 1);
  ASSERT_EQ(log.size(), kInstructions + 1);

  InitCoreOnce();
  ASSERT_EQ(LoadCartridge(rom.c_str()), kLoadOk);
  ASSERT_EQ(PowerOn(), kLoadOk);
  CpuRegisters& r = Console.cpu;
  r.pc = 0xC000;
  r.p = 0x24;
  r.s = 0xFD;

  std::vector<Exemption> exemptions;
  for (size_t i = 0; i < kInstructions; i++) {
    const LogLine& want = log[i];
    ASSERT_TRUE(r.pc == want.pc && r.a == want.a && r.x == want.x && r.y == want.y &&
                r.p == want.p && r.s == want.s)
        << "line " << i + 1 << ": " << Describe(want, r);

    uint8_t opcode = ReadCpu(r.pc);
    bool binary = IsAdcOrSbc(opcode) && (r.p & kD);
    if (binary) {
      r.p &= ~kD;
      exemptions.push_back({int(i + 1), kBinaryWithD});
    }
    bool pointer_at_ff = IndirectPointer(r, opcode) == 0xFF;
    uint8_t saved_0100 = Console.RAM[0x100];
    if (pointer_at_ff) {
      Console.RAM[0x100] = Console.RAM[0];
      exemptions.push_back({int(i + 1), kPointerAtFF});
    }
    int32_t ticks = 1 - RunCpu(&r, 1);
    if (binary) r.p |= kD;
    if (pointer_at_ff) Console.RAM[0x100] = saved_0100;
    ASSERT_EQ(ticks % kTicksPerCycle, 0) << "line " << i + 1;
    long cycles = log[i + 1].cycle - want.cycle;
    uint16_t operand = uint16_t(want.pc + 1), following = uint16_t(want.pc + 2);
    if ((opcode & 0x1F) == 0x10 && r.pc != following && (operand ^ following) & 0xFF00) {
      cycles += (((r.pc ^ operand) & 0xFF00) != 0) - (((r.pc ^ following) & 0xFF00) != 0);
      exemptions.push_back({int(i + 1), kBranchFromOperand});
    }
    EXPECT_EQ(ticks / kTicksPerCycle, cycles) << "cycles of line " << i + 1;

    const LogLine& next = log[i + 1];
    if (opcode == 0x28 && r.p == (next.p | kB) && !(next.p & kB)) {
      r.p = next.p;
      exemptions.push_back({int(i + 1), kPlpKeepsB});
    }
    if (opcode == 0x68 && r.a == (next.a & ~kB) && (next.a & kB)) {
      // N and Z follow the pulled byte, so they must agree with the log's A.
      EXPECT_EQ(r.p, (next.p & 0x7D) | FlagTable[r.a]) << "line " << i + 1;
      r.a = next.a;
      r.p = next.p;
      exemptions.push_back({int(i + 1), kPhpPushedWithoutB});
    }
  }

  // clang-format off
  const std::vector<Exemption> expected = {
      {72, kPhpPushedWithoutB},    // PLA of a byte PHP pushed: A lacks bit 4
      {84, kPhpPushedWithoutB},
      {96, kPhpPushedWithoutB},
      {103, kPlpKeepsB},           // PLP: P keeps bit 4
      {112, kPlpKeepsB},
      {218, kBinaryWithD},         // ADC #$69 with D set
      {230, kBinaryWithD},
      {1100, kPointerAtFF},        // LDA ($FF,X) with X = 0
      {1106, kBranchFromOperand},  // BEQ at $CFFE to $D005
      {1119, kPointerAtFF},        // STA ($FF,X) with X = 0
      {3065, kPointerAtFF},        // LDA ($FF),Y
      {5003, kPlpKeepsB},
  };
  // clang-format on
  for (const Exemption& e : exemptions)
    if (std::find(expected.begin(), expected.end(), e) == expected.end())
      ADD_FAILURE() << "line " << e.line << " differs from the log under rule " << e.rule;
  for (const Exemption& e : expected)
    if (std::find(exemptions.begin(), exemptions.end(), e) == exemptions.end())
      ADD_FAILURE() << "line " << e.line << " no longer differs from the log under rule " << e.rule;
}

// ---------------------------------------------------------------------------
// Programs in work RAM.

constexpr uint16_t kOrigin = 0x0300;
constexpr uint16_t kNmiHandler = 0x0600;
constexpr uint16_t kIrqHandler = 0x0700;

class Cpu : public ::testing::Test {
 protected:
  void SetUp() override {
    TestCartridge cart = MakeTaggedCartridge(0, 2, 1);
    const uint8_t vectors[] = {uint8_t(kNmiHandler), kNmiHandler >> 8, 0x00, 0x80,
                               uint8_t(kIrqHandler), kIrqHandler >> 8};
    std::copy(std::begin(vectors), std::end(vectors), cart.prg.end() - 6);
    ASSERT_EQ(LoadTestCartridge(cart), 0);
    Restart();
  }
  void TearDown() override { OpcodeTrapHook = nullptr; }

  // Clean RAM and registers, PC at the origin, I clear.
  void Restart() {
    memset(Console.RAM, 0, kRamSize);
    CpuRegisters& r = Console.cpu;
    r.a = r.x = r.y = 0;
    r.p = 0x20;
    r.s = 0xFD;
    r.pc = kOrigin;
  }
  void Place(uint16_t address, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) Console.RAM[address++ & 0x7FF] = b;
  }
  // Ticks taken by one instruction (and any free ones before it).
  int32_t Step() { return 1 - RunCpu(&Console.cpu, 1); }
  uint8_t Stack(int offset) { return Console.RAM[0x100 + uint8_t(Console.cpu.s + offset)]; }
};

TEST_F(Cpu, ResetLoadsTheVectorThroughTheBusAndKeepsTheRest) {
  CpuRegisters& r = Console.cpu;
  r.a = r.x = r.y = 7;
  r.p = 0xFF;
  r.s = 0;
  r.reserved8 = 0x12345678;
  r.reserved16 = r.reserved17 = 5;
  r.trace_bad_ops = 1;
  r.cpu_id = 9;
  ResetCpu(&r);
  EXPECT_EQ(r.pc, 0x8000);
  EXPECT_EQ(r.a | r.x | r.y, 0);
  EXPECT_EQ(r.p, 0x22);
  EXPECT_EQ(r.s, 0xFF);
  EXPECT_EQ(r.reserved12, 0x12345678u);
  EXPECT_EQ(r.reserved16 | r.reserved17, 0);
  EXPECT_EQ(r.trace_bad_ops, 1);
  EXPECT_EQ(r.cpu_id, 9u);
}

TEST_F(Cpu, IndexedReadsPayForAPageCrossAndOthersDoNot) {
  struct {
    const char* what;
    std::vector<uint8_t> code;
    uint8_t x, y;
    int32_t ticks;
  } cases[] = {
      {"LDA abs,X", {0xBD, 0xFF, 0x12}, 0, 0, 192},
      {"LDA abs,X across", {0xBD, 0xFF, 0x12}, 1, 0, 240},
      {"LDA abs,Y across", {0xB9, 0xFF, 0x12}, 0, 1, 240},
      {"CMP abs,X across", {0xDD, 0xFF, 0x12}, 1, 0, 240},
      {"SBC abs,Y across", {0xF9, 0xFF, 0x12}, 0, 1, 240},
      {"LDX abs,Y across", {0xBE, 0xFF, 0x12}, 0, 1, 240},
      {"LDY abs,X across", {0xBC, 0xFF, 0x12}, 1, 0, 240},
      {"LDA (zp),Y", {0xB1, 0x10}, 0, 0, 240},
      {"LDA (zp),Y across", {0xB1, 0x10}, 0, 1, 288},
      {"STA abs,X", {0x9D, 0xFF, 0x12}, 0, 0, 240},
      {"STA abs,X across", {0x9D, 0xFF, 0x12}, 1, 0, 240},
      {"STA (zp),Y across", {0x91, 0x10}, 0, 1, 288},
      {"ASL abs,X across", {0x1E, 0xFF, 0x12}, 1, 0, 336},
      {"LDA (zp,X) across", {0xA1, 0x10}, 0, 0, 288},
      {"BRK", {0x00}, 0, 0, 336},
      {"NOP", {0xEA}, 0, 0, 96},
  };
  for (auto& c : cases) {
    Restart();
    Place(kOrigin, c.code);
    Place(0x10, {0xFF, 0x12});  // pointer to $12FF
    Console.cpu.x = c.x;
    Console.cpu.y = c.y;
    EXPECT_EQ(Step(), c.ticks) << c.what;
  }
}

TEST_F(Cpu, BranchesPayFromTheOperandBytesPage) {
  struct {
    uint16_t at;
    uint8_t opcode, offset, p;
    int32_t ticks;
    uint16_t pc;
  } cases[] = {
      {0x00FE, 0xD0, 0x02, 0x20, 192, 0x0102},  // operand on $00, target on $01
      {0x00FE, 0xD0, 0x00, 0x20, 192, 0x0100},  // the next instruction's page still costs
      {0x00FE, 0xD0, 0xF0, 0x20, 144, 0x00F0},
      {0x00FE, 0xD0, 0x02, 0x22, 96, 0x0100},   // not taken: Z set
      {0x0300, 0xF0, 0x80, 0x22, 192, 0x0282},  // backwards onto $02
      {0x0300, 0xF0, 0xFE, 0x22, 144, 0x0300},
      {0x0300, 0xF0, 0x80, 0x20, 96, 0x0302},
      {0x02F0, 0x10, 0x7F, 0x20, 192, 0x0371},
      {0x0380, 0x30, 0x01, 0xA0, 144, 0x0383},
  };
  for (auto& c : cases) {
    Restart();
    Place(c.at, {c.opcode, c.offset});
    Console.cpu.pc = c.at;
    Console.cpu.p = c.p;
    EXPECT_EQ(Step(), c.ticks) << std::hex << c.at << " " << int(c.offset);
    EXPECT_EQ(Console.cpu.pc, c.pc) << std::hex << c.at << " " << int(c.offset);
  }
}

TEST_F(Cpu, AddressesWrapAsTheConsoleDoes) {
  struct {
    const char* what;
    std::vector<uint8_t> code;
    uint8_t x, y;
    std::vector<std::pair<uint16_t, uint8_t>> memory;
    uint8_t CpuRegisters::*reg;
    uint8_t value;
  } cases[] = {
      {"zp,X stays in page zero",
       {0xB5, 0xF0},
       0x20,
       0,
       {{0x10, 0x11}, {0x110, 0x99}},
       &CpuRegisters::a,
       0x11},
      {"zp,Y stays in page zero",
       {0xB6, 0xF0},
       0,
       0x20,
       {{0x10, 0x12}, {0x110, 0x99}},
       &CpuRegisters::x,
       0x12},
      {"(zp,X) pointer at $FF takes its high byte from $0100",
       {0xA1, 0xF0},
       0x0F,
       0,
       {{0xFF, 0x34}, {0x100, 0x05}, {0x00, 0x06}, {0x534, 0x77}, {0x634, 0x66}},
       &CpuRegisters::a,
       0x77},
      {"($FF),Y takes its high byte from $0100",
       {0xB1, 0xFF},
       0,
       1,
       {{0xFF, 0x34}, {0x100, 0x05}, {0x00, 0x06}, {0x535, 0x78}, {0x635, 0x66}},
       &CpuRegisters::a,
       0x78},
      {"(zp),Y adds Y in 16 bits",
       {0xB1, 0x10},
       0,
       2,
       {{0x10, 0xFF}, {0x11, 0xFF}, {0x01, 0x43}},
       &CpuRegisters::a,
       0x43},
      {"abs,X wraps at $FFFF", {0xBD, 0xFF, 0xFF}, 2, 0, {{0x01, 0x42}}, &CpuRegisters::a, 0x42},
  };
  for (auto& c : cases) {
    Restart();
    Place(kOrigin, c.code);
    for (auto& m : c.memory) Console.RAM[m.first] = m.second;
    Console.cpu.x = c.x;
    Console.cpu.y = c.y;
    Step();
    EXPECT_EQ(Console.cpu.*c.reg, c.value) << c.what;
  }
}

TEST_F(Cpu, IndirectJumpReadsTheHighByteFromTheSamePage) {
  Place(kOrigin, {0x6C, 0xFF, 0x10});  // JMP ($10FF); $10FF is $00FF, $1000 is $0000
  Console.RAM[0xFF] = 0x34;
  Console.RAM[0x00] = 0x12;
  Console.RAM[0x100] = 0x56;
  Step();
  EXPECT_EQ(Console.cpu.pc, 0x1234);
}

TEST_F(Cpu, SubroutinesReturnsAndTheStack) {
  CpuRegisters& r = Console.cpu;
  Place(kOrigin, {0x20, 0x10, 0x03});  // JSR $0310
  Place(0x0310, {0x60});               // RTS
  Step();
  EXPECT_EQ(r.pc, 0x0310);
  EXPECT_EQ(r.s, 0xFB);
  EXPECT_EQ(Stack(2) << 8 | Stack(1), 0x0302) << "JSR pushes its own last byte";
  Step();
  EXPECT_EQ(r.pc, 0x0303);
  EXPECT_EQ(r.s, 0xFD);

  Restart();
  Place(kOrigin, {0x40});  // RTI: P, then PC low and high, no +1
  Place(0x1FB, {0xC3, 0x34, 0x12});
  r.s = 0xFA;
  Step();
  EXPECT_EQ(r.p, 0xE3);
  EXPECT_EQ(r.pc, 0x1234);
  EXPECT_EQ(r.s, 0xFD);

  Restart();
  Place(kOrigin, {0x08, 0x28, 0xBA, 0x9A});  // PHP; PLP; TSX; TXS
  r.p = 0xC3;
  Step();
  EXPECT_EQ(Stack(1), 0xC3) << "PHP does not force B";
  Console.RAM[0x1FD] = 0x00;
  Step();
  EXPECT_EQ(r.p, 0x30) << "PLP sets bits 5 and 4";
  r.s = 0x80;
  Step();
  EXPECT_EQ(r.x, 0x80);
  EXPECT_EQ(r.p, 0xB0) << "TSX sets N";
  r.x = 0;
  Step();
  EXPECT_EQ(r.s, 0);
  EXPECT_EQ(r.p, 0xB0) << "TXS leaves the flags";
}

TEST_F(Cpu, Arithmetic) {
  constexpr uint8_t ADC = 0x69, SBC = 0xE9;
  struct {
    uint8_t opcode, p, a, m, result, p_after;
  } cases[] = {
      // Binary: carry out of bit 7, V from the signed result.
      {ADC, 0x20, 0x50, 0x50, 0xA0, 0xE0},
      {ADC, 0x20, 0xFF, 0x01, 0x00, 0x23},
      {ADC, 0x21, 0x7F, 0x00, 0x80, 0xE0},
      {SBC, 0x21, 0x50, 0xB0, 0xA0, 0xE0},
      {SBC, 0x21, 0x05, 0x03, 0x02, 0x21},
      {SBC, 0x20, 0x00, 0x00, 0xFF, 0xA0},
      // Decimal: only the carry changes; N, V and Z keep whatever they were.
      {ADC, 0x28, 0x05, 0x05, 0x10, 0x28},
      {ADC, 0xEA, 0x05, 0x05, 0x10, 0xEA},
      {ADC, 0x28, 0x50, 0x50, 0x00, 0x29},
      {ADC, 0x28, 0x99, 0x01, 0x00, 0x29},
      {ADC, 0x29, 0x58, 0x46, 0x05, 0x29},
      {ADC, 0xE9, 0x12, 0x34, 0x47, 0xE8},
      {SBC, 0x29, 0x10, 0x01, 0x09, 0x29},
      {SBC, 0x29, 0x00, 0x01, 0x99, 0x28},
      {SBC, 0xEB, 0x46, 0x12, 0x34, 0xEB},
      {SBC, 0x28, 0x32, 0x02, 0x29, 0x29},
      {SBC, 0x29, 0x21, 0x34, 0x87, 0x28},
  };
  for (auto& c : cases) {
    Restart();
    Place(kOrigin, {c.opcode, c.m});
    Console.cpu.p = c.p;
    Console.cpu.a = c.a;
    Step();
    EXPECT_EQ(Console.cpu.a, c.result)
        << std::hex << int(c.opcode) << " " << int(c.a) << " " << int(c.m) << " P " << int(c.p);
    EXPECT_EQ(Console.cpu.p, c.p_after)
        << std::hex << int(c.opcode) << " " << int(c.a) << " " << int(c.m) << " P " << int(c.p);
  }
}

TEST_F(Cpu, InterruptsPushStateClearDAndChargeNothing) {
  struct {
    int kind;
    uint8_t p;
    bool taken;
    uint8_t p_after;
    uint16_t pc;
  } cases[] = {
      {kNmi, 0x3C, true, 0x34, kNmiHandler},  // I set: NMI still taken, I kept
      {kNmi, 0x28, true, 0x20, kNmiHandler}, {kIrq, 0x39, true, 0x35, kIrqHandler},
      {kIrq, 0x24, false, 0x24, kOrigin},  // dropped
      {0, 0x20, false, 0x20, kOrigin},       {3, 0x20, false, 0x20, kOrigin},
  };
  for (auto& c : cases) {
    Restart();
    CpuRegisters& r = Console.cpu;
    r.p = c.p;
    Console.cpu_budget = 1234;
    InterruptCpu(&r, c.kind);
    EXPECT_EQ(r.pc, c.pc) << "kind " << c.kind;
    EXPECT_EQ(r.p, c.p_after) << "kind " << c.kind;
    EXPECT_EQ(Console.cpu_budget, 1234) << "kind " << c.kind;
    if (!c.taken) {
      EXPECT_EQ(r.s, 0xFD);
      continue;
    }
    EXPECT_EQ(r.s, 0xFA);
    EXPECT_EQ(Stack(3) << 8 | Stack(2), kOrigin);
    EXPECT_EQ(Stack(1), c.p & ~kB) << "kind " << c.kind;
  }
}

TEST_F(Cpu, BreakSkipsAByteAndPushesB) {
  CpuRegisters& r = Console.cpu;
  Place(kOrigin, {0x00});
  r.p = 0x2B;
  Step();
  EXPECT_EQ(r.pc, kIrqHandler);
  EXPECT_EQ(r.p, 0x27);
  EXPECT_EQ(Stack(3) << 8 | Stack(2), kOrigin + 2);
  EXPECT_EQ(Stack(1), 0x3B);
}

TEST_F(Cpu, AnIrqWhileIIsSetIsForgotten) {
  Place(kOrigin, {0x58, 0xEA});  // CLI; NOP
  Console.cpu.p = 0x24;
  InterruptCpu(&Console.cpu, kIrq);
  Step();
  Step();
  EXPECT_EQ(Console.cpu.pc, kOrigin + 2);
  EXPECT_EQ(Console.cpu.s, 0xFD);
}

TEST_F(Cpu, BudgetRunsWholeInstructions) {
  Place(kOrigin, {0x4C, 0x00, 0x03});  // JMP to itself, 144 ticks
  for (int32_t budget : {0, -5}) {
    EXPECT_EQ(RunCpu(&Console.cpu, budget), budget);
    EXPECT_EQ(Console.cpu.pc, kOrigin);
  }
  EXPECT_EQ(RunCpu(&Console.cpu, 5424), 5424 - 38 * 144);

  Restart();
  Place(kOrigin, {0x8D, 0x14, 0x40, 0x4C, 0x03, 0x03});  // STA $4014; JMP to itself
  EXPECT_EQ(RunCpu(&Console.cpu, 5424), 5424 - 192 - kSpriteDmaTicks)
      << "sprite DMA is charged to the instruction that wrote";
  EXPECT_EQ(Console.cpu.pc, kOrigin + 3);
}

int hook_calls;
uint16_t hook_pc;
bool hook_answer;
bool RecordingHook(uint8_t opcode, CpuRegisters* regs) {
  hook_calls++;
  hook_pc = regs->pc;
  regs->a = opcode;
  return hook_answer;
}

TEST_F(Cpu, UnrecognisedOpcodesAreOneByteAtTheirTableCost) {
  struct {
    uint8_t opcode;
    int32_t ticks;
    uint16_t pc;
  } cases[] = {
      {0x80, 96, kOrigin + 1},
      {0xFF, 336, kOrigin + 1},
      {0x1A, 96, kOrigin + 1},
      {0x02, 96, kOrigin + 2},  // free, so the NOP after it runs in the same budget
  };
  for (auto& c : cases) {
    Restart();
    Place(kOrigin, {c.opcode, 0xEA});
    EXPECT_EQ(Step(), c.ticks) << std::hex << int(c.opcode);
    EXPECT_EQ(Console.cpu.pc, c.pc) << std::hex << int(c.opcode);
    EXPECT_EQ(Console.cpu.a | Console.cpu.x | Console.cpu.y, 0);
  }
}

TEST_F(Cpu, OnlyTheUndocumentedOpcodesReachTheHook) {
  OpcodeTrapHook = RecordingHook;
  hook_answer = false;
  int reached = 0;
  for (int opcode = 0; opcode < 256; opcode++) {
    Restart();
    Place(kOrigin, {uint8_t(opcode), 0xEA, 0xEA});
    hook_calls = 0;
    Step();
    reached += hook_calls;
  }
  EXPECT_EQ(reached, 105);
}

TEST_F(Cpu, UnrecognisedOpcodeMessageAndHook) {
  CpuRegisters& r = Console.cpu;
  r.cpu_id = 0xAB;
  struct {
    uint8_t trace;
    bool (*hook)(uint8_t, CpuRegisters*);
    bool answer;
    const char* printed;
    uint8_t a;
  } cases[] = {
      {0, nullptr, false, "", 0},
      {1, nullptr, false, "[M6502 AB] Unrecognized instruction: $80 at PC=$0300\n", 0},
      {1, RecordingHook, false, "[M6502 AB] Unrecognized instruction: $80 at PC=$0300\n", 0x80},
      {1, RecordingHook, true, "", 0x80},  // handled: silent, and its changes stay
  };
  for (auto& c : cases) {
    Restart();
    Place(kOrigin, {0x80});
    r.trace_bad_ops = c.trace;
    OpcodeTrapHook = c.hook;
    hook_answer = c.answer;
    hook_pc = 0;
    testing::internal::CaptureStdout();
    Step();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(r.a, c.a);
    if (c.hook) {
      EXPECT_EQ(hook_pc, kOrigin + 1) << "the hook sees PC past the opcode";
    }
  }
  r.trace_bad_ops = 0;
}

// ---------------------------------------------------------------------------
// The instr_test cartridges through the headless runner. Undocumented opcodes
// are not emulated, so cartridges that test them fail; the documented opcodes
// that fail are where this CPU's own rules differ from the console's CPU.

// Opcodes the cartridge lists as failed ("XX NAME" lines).
std::vector<uint8_t> FailedOpcodes(const std::string& output) {
  std::vector<uint8_t> opcodes;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    std::string line = output.substr(start, end - start);
    unsigned opcode;
    char name[8];
    if (line.size() > 3 && line[2] == ' ' && sscanf(line.c_str(), "%2X %7s", &opcode, name) == 2)
      opcodes.push_back(uint8_t(opcode));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return opcodes;
}

bool Recognised(uint8_t opcode) {
  static bool reached;
  memset(Console.RAM, 0, kRamSize);
  Console.RAM[kOrigin] = opcode;
  Console.cpu.pc = kOrigin;
  reached = false;
  OpcodeTrapHook = [](uint8_t, CpuRegisters*) { return reached = true; };
  RunCpu(&Console.cpu, 1);
  OpcodeTrapHook = nullptr;
  return !reached;
}

TEST_F(Cpu, InstructionTestCartridges) {
  if (RomPath("cpu/instr_test-v5/01-basics.nes").empty())
    GTEST_SKIP() << "shared test cartridges absent";
  struct {
    const char* rom;
    std::vector<uint8_t> documented_failures;  // empty: the cartridge passes
  } cases[] = {
      {"01-basics", {}},
      {"02-implied", {}},
      {"03-immediate", {0x69, 0xE9}},  // ADC/SBC honour D
      {"04-zero_page", {0x65, 0xE5}},
      {"05-zp_xy", {0x75, 0xF5}},
      {"06-absolute", {0x6D, 0xED}},
      {"07-abs_xy", {0x7D, 0x79, 0xFD, 0xF9}},
      // A pointer at $FF takes its high byte from $0100.
      {"08-ind_x", {0xA1, 0x81, 0xC1, 0x61, 0xE1, 0x01, 0x21, 0x41}},
      {"09-ind_y", {0xB1, 0x91, 0xD1, 0x11, 0xF1, 0x71, 0x31, 0x51}},
      {"10-branches", {}},
      {"11-stack", {}},
      {"12-jmp_jsr", {}},
      {"13-rts", {}},
      {"14-rti", {0x40}},  // RTI keeps a clear B, which PHP then pushes unchanged
      {"15-brk", {0x00}},  // BRK clears D
      {"16-special", {}},
  };
  for (auto& c : cases) {
    std::string rom = RomPath(std::string("cpu/instr_test-v5/") + c.rom + ".nes");
    ASSERT_FALSE(rom.empty()) << c.rom;
    RunnerResult run = RunHeadless(rom, "--test-rom --frames 3000");
    std::vector<uint8_t> documented;
    for (uint8_t opcode : FailedOpcodes(run.out))
      if (Recognised(opcode)) documented.push_back(opcode);
    EXPECT_EQ(run.status, c.documented_failures.empty() ? 0 : 1) << c.rom << "\n" << run.out;
    EXPECT_EQ(documented, c.documented_failures) << c.rom << "\n" << run.out;
  }
}

}  // namespace
