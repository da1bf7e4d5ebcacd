// Sound written to a WAV file: 16-bit mono samples at a given rate.
#pragma once
#include <cstdint>

// 0 ok, -1 the file cannot be created.
int OpenWav(const char* path, int sample_rate);
// Appends samples; the shape of FrontEnd.queue_audio.
void WriteWav(const int16_t* samples, int count);
// Finishes the file: 0 ok, -1 when any write or the close failed.
int CloseWav();
