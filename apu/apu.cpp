// Interim: replaced by the sound registers and synthesis.
#include "apu/apu.h"
void WriteApuRegister(uint16_t, uint8_t) {}
uint8_t ReadApuStatus() { return 0; }
void AppendApuLog(uint8_t, uint8_t) {}
void ResetApu() {}
void RenderApuFrame() {}
