// Interim: replaced by the interpreter.
#include "core/cpu.h"
const uint8_t OpcodeCycles[256] = {};
const uint8_t FlagTable[256] = {};
bool (*OpcodeTrapHook)(uint8_t, CpuRegisters*) = nullptr;
void ResetCpu(CpuRegisters*) {}
int32_t RunCpu(CpuRegisters*, int32_t ticks) { return ticks > 0 ? 0 : ticks; }
void InterruptCpu(CpuRegisters*, int) {}
