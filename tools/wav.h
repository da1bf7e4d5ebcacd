// Sound written to a WAV file: 16-bit mono samples at a given rate.
#pragma once
#include <cstdint>

// 0 ok, -1 the file cannot be written. The file is finished at program exit.
int OpenWav(const char* path, int sample_rate);
// Appends samples; the shape of FrontEnd.queue_audio.
void WriteWav(const int16_t* samples, int count);
void CloseWav();
