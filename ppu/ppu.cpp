// Interim: replaced by the PPU register side.
#include "ppu/ppu.h"
const uint16_t MasterPalette[64] = {};
uint8_t ReadPpuRegister(uint16_t) { return 0; }
void WritePpuRegister(uint16_t, uint8_t) {}
void SetMirroring(uint8_t) {}
void UpdatePatternCache() {}
void ResetPpu() {}
