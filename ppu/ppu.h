// PPU registers, video memory, mirroring, palette and the pattern cache.
#pragma once
#include <cstdint>

extern const uint16_t MasterPalette[64];

uint8_t ReadPpuRegister(uint16_t address);
void WritePpuRegister(uint16_t address, uint8_t value);
void SetMirroring(uint8_t mode);
void UpdatePatternCache();
void ResetPpu();
