// The sound registers and the per-frame synthesis.
#pragma once
#include <cstdint>

constexpr int kSamplesPerFrame = 735;

void WriteApuRegister(uint16_t address, uint8_t value);
uint8_t ReadApuStatus();
void AppendApuLog(uint8_t code, uint8_t value);
void ResetApu();
// Renders the frame's samples and hands them to FrontEnd.queue_audio.
void RenderApuFrame();
