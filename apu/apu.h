// The sound registers and the per-frame synthesis.
#pragma once
#include <cstdint>

constexpr int kSamplesPerFrame = 735;
constexpr int kSampleRate = 44100;
constexpr int kApuChannels = 5;  // pulse 1, pulse 2, triangle, noise, DMC

// 1 discards every frame's samples instead of queueing them; the shell sets it
// from the settings.
extern int MuteSound;
// The last frame's output of each channel, before the mix.
extern uint8_t ApuChannelBuffers[kApuChannels][kSamplesPerFrame];

void WriteApuRegister(uint16_t address, uint8_t value);
uint8_t ReadApuStatus();
void AppendApuLog(uint8_t code, uint8_t value);
void ResetApu();
// Renders the frame's samples and hands them to FrontEnd.queue_audio.
void RenderApuFrame();
// From the next frame on, hands on that many samples more (fewer when
// negative) than a frame renders, the frame's sound stretched evenly: display
// sync's hold on the sound queue. At most 0.5 % of a frame; 0 by default.
void SetSampleNudge(int samples);
