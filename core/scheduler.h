// Frames and scanlines: the CPU runs one line's budget at a time.
#pragma once
#include <cstdint>

int RunFrame();
void RunLine(int32_t ticks);
int StepScanline();
