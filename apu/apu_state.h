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

// Written by the register side at once, read by the renderer.
struct ApuEnvelope {
  uint8_t env_loop;     // also the length counter's halt flag
  uint8_t env_reload;   // divider reload, 1-16
  uint8_t env_enabled;  // 1 for a decaying envelope, 0 for constant volume
  uint8_t env_restart;
  uint8_t volume;  // 0-15
  uint8_t decay;   // 0-15
  uint8_t pad[2];
  int32_t divider;
};
static_assert(sizeof(ApuEnvelope) == 12, "channel state is a file format");

struct ApuPulse {
  uint8_t reg[4];
  uint8_t waveform;  // row of DutyTable
  uint8_t length;
  uint8_t pad[2];
  uint32_t period;
  uint32_t step;
  uint32_t phase;
  int32_t sweep_counter;
  ApuEnvelope env;
};
static_assert(sizeof(ApuPulse) == 36, "channel state is a file format");

struct ApuTriangle {
  uint8_t reg[4];
  uint8_t length;
  uint8_t start_delay;
  uint8_t counting;
  uint8_t pad;
  uint32_t step;
  uint32_t phase;
  uint32_t linear;  // counts clock points
};
static_assert(sizeof(ApuTriangle) == 20, "channel state is a file format");

struct ApuNoise {
  uint8_t reg[4];
  uint8_t length;
  uint8_t pad[3];
  uint32_t step;
  uint32_t phase;
  uint32_t shift_reg;
  ApuEnvelope env;
};
static_assert(sizeof(ApuNoise) == 32, "channel state is a file format");

struct ApuDmc {
  uint8_t reg[4];
  int32_t rate;
  int32_t rate_counter;
  uint16_t start_addr;
  uint16_t addr;
  uint32_t sample_bits;
  uint32_t bits_left;
  uint8_t sample_byte;
  uint8_t dac;
  uint8_t loop;
  uint8_t active;
  uint8_t buffer_clear;  // the channel buffer holds only zeros
  uint8_t pad;
  uint16_t raw_count;  // $4011 values collected this frame
};
static_assert(sizeof(ApuDmc) == 32, "channel state is a file format");

// The five channels' state.
struct ApuChannelState {
  ApuPulse pulse[2];
  ApuTriangle triangle;
  ApuNoise noise;
  ApuDmc dmc;
  uint8_t dmc_shift;  // triangle and noise are shifted right by it
  // The $4015 bits one frame leaves the next; kept across power-on.
  uint8_t apu_enable_carried;
  uint8_t reserved[42];
};
static_assert(sizeof(ApuChannelState) == 200, "channel state is a file format");
