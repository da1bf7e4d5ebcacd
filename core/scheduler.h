// Frames and scanlines: the CPU runs one line's budget at a time. A line is
// 341 dots; the CPU's overshoot past a line's end comes off the next line.
#pragma once
#include <cstdint>

int RunFrame();
// Runs the CPU to the end of a line of this many ticks.
void RunLine(int32_t ticks);
int StepScanline();

// Where the CPU stands, for devices timed to the dot or the cycle. Valid
// inside a CPU access: the tick, counted from the start of the current line,
// at which the access's CPU cycle begins.
// Divide by Console.ticks_per_dot for the PPU dot, by kTicksPerCycle for CPU
// cycles.
int32_t CpuLineTicks();
