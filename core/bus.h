// The CPU address space: every CPU access is decoded here.
#pragma once
#include <cstdint>

constexpr int kSpriteDmaTicks = 24624;  // 513 CPU cycles

uint8_t ReadCpu(uint16_t address);
void WriteCpu(uint16_t address, uint8_t value);
