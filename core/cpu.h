// The 6502 interpreter. Time is counted in ticks, 48 to a CPU cycle.
#pragma once
#include <cstdint>

#include "core/console.h"

constexpr int kTicksPerCycle = 48;
constexpr int kIrq = 1;
constexpr int kNmi = 2;

// Base cycles of each opcode times 3; times 16 more gives its ticks.
extern const uint8_t OpcodeCycles[256];
// N and Z bits for a result byte.
extern const uint8_t FlagTable[256];

void ResetCpu(CpuRegisters* regs);
// Runs whole instructions while the budget is positive; returns the final
// budget (0 or negative). A budget of 0 or less runs nothing.
int32_t RunCpu(CpuRegisters* regs, int32_t ticks);
// kIrq (dropped while I is set) or kNmi; anything else does nothing. Only
// between slices: from the scheduler or a board's ScanlineSlot or FrameSlot,
// never from inside a CPU access, whose registers live in RunCpu's locals.
void InterruptCpu(CpuRegisters* regs, int kind);

// Consulted for every unrecognised opcode; true means handled.
extern bool (*OpcodeTrapHook)(uint8_t opcode, CpuRegisters* regs);
