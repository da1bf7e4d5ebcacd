// Sound channel state kept inside the machine record (saved with it).
#pragma once
#include <cstdint>

// One entry of the per-frame register write log.
struct ApuLogEntry {
  uint8_t code;  // 0-19 for $4000-$4013, 32 for $4015
  uint8_t value;
  uint8_t reserved[6];
};
static_assert(sizeof(ApuLogEntry) == 8, "log entry is a file format");

// The five channels' state; laid out by the synthesis code.
struct ApuChannelState {
  uint8_t bytes[200];
};
static_assert(sizeof(ApuChannelState) == 200, "channel state is a file format");
