#include "core/cpu.h"

#include <cstdio>

#include "core/bus.h"

// clang-format off
constexpr uint8_t OpcodeCycles[256] = {
  21, 18, 0, 24,  9,  9, 15, 15,  9,  6, 6,  6, 12, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
  18, 18, 0, 24,  9,  9, 15, 15, 12,  6, 6,  6, 12, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
  18, 18, 0, 24,  9,  9, 15, 15,  9,  6, 6,  6,  9, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
  18, 18, 0, 24,  9,  9, 15, 15, 12,  6, 6,  6, 15, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
   6, 18, 6, 18,  9,  9,  9,  9,  6,  6, 6,  6, 12, 12, 12, 12,
   6, 18, 0, 18, 12, 12, 12, 12,  6, 15, 6, 15, 15, 15, 15, 15,
   6, 18, 6, 18,  9,  9,  9,  9,  6,  6, 6,  6, 12, 12, 12, 12,
   6, 15, 0, 15, 12, 12, 12, 12,  6, 12, 6, 12, 12, 12, 12, 12,
   6, 18, 6, 24,  9,  9, 15, 15,  6,  6, 6,  6, 12, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
   6, 18, 6, 24,  9,  9, 15, 15,  6,  6, 6,  6, 12, 12, 18, 18,
   6, 15, 0, 24, 12, 12, 18, 18,  6, 12, 6, 21, 12, 12, 21, 21,
};
const uint8_t FlagTable[256] = {
  0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
  0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};
// clang-format on

namespace {

constexpr uint8_t kCarry = 0x01;
constexpr uint8_t kZero = 0x02;
constexpr uint8_t kIrqDisable = 0x04;
constexpr uint8_t kDecimal = 0x08;
constexpr uint8_t kBreak = 0x10;
constexpr uint8_t kAlways = 0x20;
constexpr uint8_t kOverflow = 0x40;
constexpr uint8_t kNegative = 0x80;
constexpr uint16_t kNmiVector = 0xFFFA;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kIrqVector = 0xFFFE;
constexpr int kTicksPerTableUnit = 16;

// OpcodeCycles in ticks, so the charge is one load.
struct TickTable {
  int32_t ticks[256];
  constexpr TickTable() : ticks() {
    for (int i = 0; i < 256; i++) ticks[i] = OpcodeCycles[i] * kTicksPerTableUnit;
  }
};
constexpr TickTable kOpcodeTicks;

// The registers and the budget, kept in locals while RunCpu runs so they stay
// in host registers across the bus calls. Console.cpu_budget is brought up to
// date around every write, the only access that can charge it (sprite DMA).
struct Core {
  uint16_t pc;
  uint8_t a, x, y, s, p;
  int32_t budget;
};

void Load(const CpuRegisters* r, Core& c) {
  c.pc = r->pc;
  c.a = r->a;
  c.x = r->x;
  c.y = r->y;
  c.s = r->s;
  c.p = r->p;
}

void Store(const Core& c, CpuRegisters* r) {
  r->pc = c.pc;
  r->a = c.a;
  r->x = c.x;
  r->y = c.y;
  r->s = c.s;
  r->p = c.p;
}

inline void ChargeCycle(Core& c) { c.budget -= kTicksPerCycle; }
inline uint8_t Fetch(Core& c) { return ReadCpu(c.pc++); }

inline void Write(Core& c, uint16_t address, uint8_t value) {
  Console.cpu_budget = c.budget;
  WriteCpu(address, value);
  c.budget = Console.cpu_budget;
}

// Little-endian word; the high byte's address is computed in 16 bits.
inline uint16_t ReadWord(uint16_t address) {
  uint8_t low = ReadCpu(address);
  return low | ReadCpu(uint16_t(address + 1)) << 8;
}

inline uint16_t FetchWord(Core& c) {
  uint8_t low = Fetch(c);
  return low | Fetch(c) << 8;
}

inline void Push(Core& c, uint8_t value) { Write(c, 0x100 | c.s--, value); }
inline uint8_t Pull(Core& c) { return ReadCpu(0x100 | ++c.s); }
inline void SetNZ(Core& c, uint8_t value) { c.p = (c.p & 0x7D) | FlagTable[value]; }

// Effective addresses. Indexed reads pass paying = true: they cost a cycle
// more when the index carries into the high byte.
inline uint16_t Zp(Core& c) { return Fetch(c); }
inline uint16_t ZpX(Core& c) { return uint8_t(Fetch(c) + c.x); }
inline uint16_t ZpY(Core& c) { return uint8_t(Fetch(c) + c.y); }
inline uint16_t Abs(Core& c) { return FetchWord(c); }

inline uint16_t Indexed(Core& c, uint16_t base, uint8_t index, bool paying) {
  uint16_t address = base + index;
  if (paying && ((address ^ base) & 0xFF00)) ChargeCycle(c);
  return address;
}

inline uint16_t AbsX(Core& c, bool paying) { return Indexed(c, FetchWord(c), c.x, paying); }
inline uint16_t AbsY(Core& c, bool paying) { return Indexed(c, FetchWord(c), c.y, paying); }
inline uint16_t IndX(Core& c) { return ReadWord(uint8_t(Fetch(c) + c.x)); }
inline uint16_t IndY(Core& c, bool paying) { return Indexed(c, ReadWord(Fetch(c)), c.y, paying); }

inline void Ld(Core& c, uint8_t& reg, uint8_t value) {
  reg = value;
  SetNZ(c, value);
}

inline void Ora(Core& c, uint8_t m) { Ld(c, c.a, c.a | m); }
inline void And(Core& c, uint8_t m) { Ld(c, c.a, c.a & m); }
inline void Eor(Core& c, uint8_t m) { Ld(c, c.a, c.a ^ m); }

inline void Bit(Core& c, uint8_t m) {
  c.p = (c.p & (0xFF & ~(kNegative | kOverflow | kZero))) | (m & (kNegative | kOverflow)) |
        ((c.a & m) ? 0 : kZero);
}

inline void Compare(Core& c, uint8_t reg, uint8_t m) {
  c.p = (c.p & ~kCarry) | (reg >= m ? kCarry : 0);
  SetNZ(c, uint8_t(reg - m));
}

// Binary addition of m and the carry; SBC passes the complement of its operand.
inline void AddBinary(Core& c, uint8_t m) {
  unsigned sum = c.a + m + (c.p & kCarry);
  uint8_t overflow = (~(c.a ^ m) & (c.a ^ sum) & 0x80) >> 1;
  c.p = (c.p & ~(kCarry | kOverflow)) | (sum >> 8) | overflow;
  Ld(c, c.a, uint8_t(sum));
}

// Decimal ADC and SBC change only the carry.
void AddDecimal(Core& c, uint8_t m) {
  int low = (c.a & 0x0F) + (c.p & kCarry) + (m & 0x0F);
  if (low > 9) low += 6;
  int high = (c.a >> 4) + (m >> 4) + (low > 0x0F ? 1 : 0);
  if (high > 9) high += 6;
  c.a = uint8_t((high & 0x0F) << 4 | (low & 0x0F));
  c.p = (c.p & ~kCarry) | (high > 0x0F ? kCarry : 0);
}

void SubtractDecimal(Core& c, uint8_t m) {
  int low = (c.a & 0x0F) - (1 - (c.p & kCarry)) - (m & 0x0F);
  if (low & 0x10) low -= 6;
  int high = (c.a >> 4) - ((low >> 4) & 1) - (m >> 4);
  if (high & 0x10) high -= 6;
  c.a = uint8_t((high & 0x0F) << 4 | (low & 0x0F));
  c.p = (c.p & ~kCarry) | (uint8_t(high) <= 0x0F ? kCarry : 0);
}

inline void Adc(Core& c, uint8_t m) {
  if (c.p & kDecimal)
    AddDecimal(c, m);
  else
    AddBinary(c, m);
}

inline void Sbc(Core& c, uint8_t m) {
  if (c.p & kDecimal)
    SubtractDecimal(c, m);
  else
    AddBinary(c, uint8_t(~m));
}

inline uint8_t Asl(Core& c, uint8_t v) {
  c.p = (c.p & ~kCarry) | (v >> 7);
  SetNZ(c, uint8_t(v << 1));
  return uint8_t(v << 1);
}

inline uint8_t Lsr(Core& c, uint8_t v) {
  c.p = (c.p & ~kCarry) | (v & kCarry);
  SetNZ(c, v >> 1);
  return v >> 1;
}

inline uint8_t Rol(Core& c, uint8_t v) {
  uint8_t r = uint8_t(v << 1 | (c.p & kCarry));
  c.p = (c.p & ~kCarry) | (v >> 7);
  SetNZ(c, r);
  return r;
}

inline uint8_t Ror(Core& c, uint8_t v) {
  uint8_t r = uint8_t(v >> 1 | (c.p & kCarry) << 7);
  c.p = (c.p & ~kCarry) | (v & kCarry);
  SetNZ(c, r);
  return r;
}

inline uint8_t Inc(Core& c, uint8_t v) {
  SetNZ(c, uint8_t(v + 1));
  return uint8_t(v + 1);
}

inline uint8_t Dec(Core& c, uint8_t v) {
  SetNZ(c, uint8_t(v - 1));
  return uint8_t(v - 1);
}

// Read-modify-write: one read and one write of the operand.
template <typename Op>
inline void Modify(Core& c, uint16_t address, Op op) {
  Write(c, address, op(c, ReadCpu(address)));
}

// The page-cross charge compares the target with the operand byte's address.
inline void Branch(Core& c, bool taken) {
  int8_t offset = int8_t(Fetch(c));
  if (!taken) return;
  uint16_t target = uint16_t(c.pc + offset);
  ChargeCycle(c);
  if ((target ^ (c.pc - 1)) & 0xFF00) ChargeCycle(c);
  c.pc = target;
}

void Enter(Core& c, uint8_t pushed_p, uint16_t vector) {
  Push(c, c.pc >> 8);
  Push(c, uint8_t(c.pc));
  Push(c, pushed_p);
  c.p &= ~kDecimal;
  c.pc = ReadWord(vector);
}

void Unrecognised(Core& c, uint8_t opcode, CpuRegisters* regs) {
  Store(c, regs);
  Console.cpu_budget = c.budget;
  if (!(OpcodeTrapHook && OpcodeTrapHook(opcode, regs)) && regs->trace_bad_ops)
    printf("[M6502 %lX] Unrecognized instruction: $%02X at PC=$%04X\n",
           static_cast<unsigned long>(regs->cpu_id), opcode, unsigned(uint16_t(c.pc - 1)));
  Load(regs, c);
  c.budget = Console.cpu_budget;
}

inline void Execute(Core& c, uint8_t opcode, CpuRegisters* regs) {
  switch (opcode) {
    // Loads and stores.
    case 0xA9: Ld(c, c.a, Fetch(c)); break;
    case 0xA5: Ld(c, c.a, ReadCpu(Zp(c))); break;
    case 0xB5: Ld(c, c.a, ReadCpu(ZpX(c))); break;
    case 0xAD: Ld(c, c.a, ReadCpu(Abs(c))); break;
    case 0xBD: Ld(c, c.a, ReadCpu(AbsX(c, true))); break;
    case 0xB9: Ld(c, c.a, ReadCpu(AbsY(c, true))); break;
    case 0xA1: Ld(c, c.a, ReadCpu(IndX(c))); break;
    case 0xB1: Ld(c, c.a, ReadCpu(IndY(c, true))); break;
    case 0xA2: Ld(c, c.x, Fetch(c)); break;
    case 0xA6: Ld(c, c.x, ReadCpu(Zp(c))); break;
    case 0xB6: Ld(c, c.x, ReadCpu(ZpY(c))); break;
    case 0xAE: Ld(c, c.x, ReadCpu(Abs(c))); break;
    case 0xBE: Ld(c, c.x, ReadCpu(AbsY(c, true))); break;
    case 0xA0: Ld(c, c.y, Fetch(c)); break;
    case 0xA4: Ld(c, c.y, ReadCpu(Zp(c))); break;
    case 0xB4: Ld(c, c.y, ReadCpu(ZpX(c))); break;
    case 0xAC: Ld(c, c.y, ReadCpu(Abs(c))); break;
    case 0xBC: Ld(c, c.y, ReadCpu(AbsX(c, true))); break;
    case 0x85: Write(c, Zp(c), c.a); break;
    case 0x95: Write(c, ZpX(c), c.a); break;
    case 0x8D: Write(c, Abs(c), c.a); break;
    case 0x9D: Write(c, AbsX(c, false), c.a); break;
    case 0x99: Write(c, AbsY(c, false), c.a); break;
    case 0x81: Write(c, IndX(c), c.a); break;
    case 0x91: Write(c, IndY(c, false), c.a); break;
    case 0x86: Write(c, Zp(c), c.x); break;
    case 0x96: Write(c, ZpY(c), c.x); break;
    case 0x8E: Write(c, Abs(c), c.x); break;
    case 0x84: Write(c, Zp(c), c.y); break;
    case 0x94: Write(c, ZpX(c), c.y); break;
    case 0x8C: Write(c, Abs(c), c.y); break;

    // Register transfers, increments and decrements.
    case 0xAA: Ld(c, c.x, c.a); break;
    case 0x8A: Ld(c, c.a, c.x); break;
    case 0xA8: Ld(c, c.y, c.a); break;
    case 0x98: Ld(c, c.a, c.y); break;
    case 0xBA: Ld(c, c.x, c.s); break;
    case 0x9A: c.s = c.x; break;
    case 0xE8: Ld(c, c.x, uint8_t(c.x + 1)); break;
    case 0xC8: Ld(c, c.y, uint8_t(c.y + 1)); break;
    case 0xCA: Ld(c, c.x, uint8_t(c.x - 1)); break;
    case 0x88: Ld(c, c.y, uint8_t(c.y - 1)); break;

    // Logic and arithmetic.
    case 0x09: Ora(c, Fetch(c)); break;
    case 0x05: Ora(c, ReadCpu(Zp(c))); break;
    case 0x15: Ora(c, ReadCpu(ZpX(c))); break;
    case 0x0D: Ora(c, ReadCpu(Abs(c))); break;
    case 0x1D: Ora(c, ReadCpu(AbsX(c, true))); break;
    case 0x19: Ora(c, ReadCpu(AbsY(c, true))); break;
    case 0x01: Ora(c, ReadCpu(IndX(c))); break;
    case 0x11: Ora(c, ReadCpu(IndY(c, true))); break;
    case 0x29: And(c, Fetch(c)); break;
    case 0x25: And(c, ReadCpu(Zp(c))); break;
    case 0x35: And(c, ReadCpu(ZpX(c))); break;
    case 0x2D: And(c, ReadCpu(Abs(c))); break;
    case 0x3D: And(c, ReadCpu(AbsX(c, true))); break;
    case 0x39: And(c, ReadCpu(AbsY(c, true))); break;
    case 0x21: And(c, ReadCpu(IndX(c))); break;
    case 0x31: And(c, ReadCpu(IndY(c, true))); break;
    case 0x49: Eor(c, Fetch(c)); break;
    case 0x45: Eor(c, ReadCpu(Zp(c))); break;
    case 0x55: Eor(c, ReadCpu(ZpX(c))); break;
    case 0x4D: Eor(c, ReadCpu(Abs(c))); break;
    case 0x5D: Eor(c, ReadCpu(AbsX(c, true))); break;
    case 0x59: Eor(c, ReadCpu(AbsY(c, true))); break;
    case 0x41: Eor(c, ReadCpu(IndX(c))); break;
    case 0x51: Eor(c, ReadCpu(IndY(c, true))); break;
    case 0x69: Adc(c, Fetch(c)); break;
    case 0x65: Adc(c, ReadCpu(Zp(c))); break;
    case 0x75: Adc(c, ReadCpu(ZpX(c))); break;
    case 0x6D: Adc(c, ReadCpu(Abs(c))); break;
    case 0x7D: Adc(c, ReadCpu(AbsX(c, true))); break;
    case 0x79: Adc(c, ReadCpu(AbsY(c, true))); break;
    case 0x61: Adc(c, ReadCpu(IndX(c))); break;
    case 0x71: Adc(c, ReadCpu(IndY(c, true))); break;
    case 0xE9: Sbc(c, Fetch(c)); break;
    case 0xE5: Sbc(c, ReadCpu(Zp(c))); break;
    case 0xF5: Sbc(c, ReadCpu(ZpX(c))); break;
    case 0xED: Sbc(c, ReadCpu(Abs(c))); break;
    case 0xFD: Sbc(c, ReadCpu(AbsX(c, true))); break;
    case 0xF9: Sbc(c, ReadCpu(AbsY(c, true))); break;
    case 0xE1: Sbc(c, ReadCpu(IndX(c))); break;
    case 0xF1: Sbc(c, ReadCpu(IndY(c, true))); break;
    case 0xC9: Compare(c, c.a, Fetch(c)); break;
    case 0xC5: Compare(c, c.a, ReadCpu(Zp(c))); break;
    case 0xD5: Compare(c, c.a, ReadCpu(ZpX(c))); break;
    case 0xCD: Compare(c, c.a, ReadCpu(Abs(c))); break;
    case 0xDD: Compare(c, c.a, ReadCpu(AbsX(c, true))); break;
    case 0xD9: Compare(c, c.a, ReadCpu(AbsY(c, true))); break;
    case 0xC1: Compare(c, c.a, ReadCpu(IndX(c))); break;
    case 0xD1: Compare(c, c.a, ReadCpu(IndY(c, true))); break;
    case 0xE0: Compare(c, c.x, Fetch(c)); break;
    case 0xE4: Compare(c, c.x, ReadCpu(Zp(c))); break;
    case 0xEC: Compare(c, c.x, ReadCpu(Abs(c))); break;
    case 0xC0: Compare(c, c.y, Fetch(c)); break;
    case 0xC4: Compare(c, c.y, ReadCpu(Zp(c))); break;
    case 0xCC: Compare(c, c.y, ReadCpu(Abs(c))); break;
    case 0x24: Bit(c, ReadCpu(Zp(c))); break;
    case 0x2C: Bit(c, ReadCpu(Abs(c))); break;

    // Shifts, rotates and memory increments.
    case 0x0A: c.a = Asl(c, c.a); break;
    case 0x06: Modify(c, Zp(c), Asl); break;
    case 0x16: Modify(c, ZpX(c), Asl); break;
    case 0x0E: Modify(c, Abs(c), Asl); break;
    case 0x1E: Modify(c, AbsX(c, false), Asl); break;
    case 0x4A: c.a = Lsr(c, c.a); break;
    case 0x46: Modify(c, Zp(c), Lsr); break;
    case 0x56: Modify(c, ZpX(c), Lsr); break;
    case 0x4E: Modify(c, Abs(c), Lsr); break;
    case 0x5E: Modify(c, AbsX(c, false), Lsr); break;
    case 0x2A: c.a = Rol(c, c.a); break;
    case 0x26: Modify(c, Zp(c), Rol); break;
    case 0x36: Modify(c, ZpX(c), Rol); break;
    case 0x2E: Modify(c, Abs(c), Rol); break;
    case 0x3E: Modify(c, AbsX(c, false), Rol); break;
    case 0x6A: c.a = Ror(c, c.a); break;
    case 0x66: Modify(c, Zp(c), Ror); break;
    case 0x76: Modify(c, ZpX(c), Ror); break;
    case 0x6E: Modify(c, Abs(c), Ror); break;
    case 0x7E: Modify(c, AbsX(c, false), Ror); break;
    case 0xE6: Modify(c, Zp(c), Inc); break;
    case 0xF6: Modify(c, ZpX(c), Inc); break;
    case 0xEE: Modify(c, Abs(c), Inc); break;
    case 0xFE: Modify(c, AbsX(c, false), Inc); break;
    case 0xC6: Modify(c, Zp(c), Dec); break;
    case 0xD6: Modify(c, ZpX(c), Dec); break;
    case 0xCE: Modify(c, Abs(c), Dec); break;
    case 0xDE: Modify(c, AbsX(c, false), Dec); break;

    // Branches.
    case 0x10: Branch(c, !(c.p & kNegative)); break;
    case 0x30: Branch(c, c.p & kNegative); break;
    case 0x50: Branch(c, !(c.p & kOverflow)); break;
    case 0x70: Branch(c, c.p & kOverflow); break;
    case 0x90: Branch(c, !(c.p & kCarry)); break;
    case 0xB0: Branch(c, c.p & kCarry); break;
    case 0xD0: Branch(c, !(c.p & kZero)); break;
    case 0xF0: Branch(c, c.p & kZero); break;

    // Jumps, subroutines, interrupts and the stack.
    case 0x4C: c.pc = FetchWord(c); break;
    case 0x6C: {
      uint16_t pointer = FetchWord(c);
      uint8_t low = ReadCpu(pointer);
      c.pc = low | ReadCpu((pointer & 0xFF00) | uint8_t(pointer + 1)) << 8;
      break;
    }
    case 0x20: {
      uint16_t target = FetchWord(c);
      uint16_t last_byte = uint16_t(c.pc - 1);
      Push(c, last_byte >> 8);
      Push(c, uint8_t(last_byte));
      c.pc = target;
      break;
    }
    case 0x60: {
      uint8_t low = Pull(c);
      c.pc = uint16_t((low | Pull(c) << 8) + 1);
      break;
    }
    case 0x40: {
      c.p = Pull(c) | kAlways;
      uint8_t low = Pull(c);
      c.pc = low | Pull(c) << 8;
      break;
    }
    case 0x00:
      c.pc++;
      Enter(c, c.p | kBreak, kIrqVector);
      c.p |= kIrqDisable;
      break;
    case 0x48: Push(c, c.a); break;
    case 0x08: Push(c, c.p); break;
    case 0x68: Ld(c, c.a, Pull(c)); break;
    case 0x28: c.p = Pull(c) | kAlways | kBreak; break;

    // Flags.
    case 0x18: c.p &= ~kCarry; break;
    case 0x38: c.p |= kCarry; break;
    case 0x58: c.p &= ~kIrqDisable; break;
    case 0x78: c.p |= kIrqDisable; break;
    case 0xB8: c.p &= ~kOverflow; break;
    case 0xD8: c.p &= ~kDecimal; break;
    case 0xF8: c.p |= kDecimal; break;
    case 0xEA: break;

    // The unrecognised opcodes, listed so that the jump table covers every byte.
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x0F:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x17:
    case 0x1A:
    case 0x1B:
    case 0x1C:
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x27:
    case 0x2B:
    case 0x2F:
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x37:
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3F:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x47:
    case 0x4B:
    case 0x4F:
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x57:
    case 0x5A:
    case 0x5B:
    case 0x5C:
    case 0x5F:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x67:
    case 0x6B:
    case 0x6F:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x77:
    case 0x7A:
    case 0x7B:
    case 0x7C:
    case 0x7F:
    case 0x80:
    case 0x82:
    case 0x83:
    case 0x87:
    case 0x89:
    case 0x8B:
    case 0x8F:
    case 0x92:
    case 0x93:
    case 0x97:
    case 0x9B:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xA3:
    case 0xA7:
    case 0xAB:
    case 0xAF:
    case 0xB2:
    case 0xB3:
    case 0xB7:
    case 0xBB:
    case 0xBF:
    case 0xC2:
    case 0xC3:
    case 0xC7:
    case 0xCB:
    case 0xCF:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD7:
    case 0xDA:
    case 0xDB:
    case 0xDC:
    case 0xDF:
    case 0xE2:
    case 0xE3:
    case 0xE7:
    case 0xEB:
    case 0xEF:
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF7:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFF: Unrecognised(c, opcode, regs); break;
  }
}

}  // namespace

bool (*OpcodeTrapHook)(uint8_t opcode, CpuRegisters* regs) = nullptr;

void ResetCpu(CpuRegisters* regs) {
  regs->a = regs->x = regs->y = 0;
  regs->p = kAlways | kZero;
  regs->s = 0xFF;
  regs->pc = ReadWord(kResetVector);
  regs->reserved12 = regs->reserved8;
  regs->reserved16 = 0;
  regs->reserved17 = 0;
}

// Flattened: every helper is inlined, so the registers never leave host
// registers between the bus calls.
[[gnu::flatten]] int32_t RunCpu(CpuRegisters* regs, int32_t ticks) {
  Console.cpu_budget = ticks;
  if (ticks <= 0) return ticks;
  Core c;
  Load(regs, c);
  c.budget = ticks;
  do {
    uint8_t opcode = Fetch(c);
    c.budget -= kOpcodeTicks.ticks[opcode];
    Execute(c, opcode, regs);
  } while (c.budget > 0);
  Store(c, regs);
  Console.cpu_budget = c.budget;
  return c.budget;
}

void InterruptCpu(CpuRegisters* regs, int kind) {
  // An IRQ while I is set is dropped, not held.
  bool taken = kind == kNmi || (kind == kIrq && !(regs->p & kIrqDisable));
  if (!taken) return;
  Core c;
  Load(regs, c);
  c.budget = Console.cpu_budget;
  Enter(c, c.p & ~kBreak, kind == kNmi ? kNmiVector : kIrqVector);
  if (kind == kIrq) c.p |= kIrqDisable;
  Store(c, regs);
}
