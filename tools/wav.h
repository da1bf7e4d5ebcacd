// Sound for a WAV file: every frame's samples are kept, and the file is
// written once when the run ends, so a failed run leaves an older file alone.
#pragma once
#include <cstdint>

// Appends samples; the shape of FrontEnd.queue_audio.
void WriteWav(const int16_t* samples, int count);
// The samples so far as 16-bit mono at sample_rate, through a temporary file
// renamed over path: 0 ok, -1 when it could not be written (the old file is
// as it was).
int SaveWav(const char* path, int sample_rate);
