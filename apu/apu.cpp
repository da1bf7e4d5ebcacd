// The sound registers and the per-frame synthesis. Register writes are logged
// and replayed by each channel renderer before the frame's first sample, so
// their order within a frame is kept but not their timing.
#include "apu/apu.h"

#include <algorithm>
#include <cstring>

#include "core/bus.h"
#include "core/console.h"
#include "core/cpu.h"
#include "core/frontend.h"

int MuteSound = 0;
uint8_t ApuChannelBuffers[kApuChannels][kSamplesPerFrame];

namespace {

constexpr uint32_t kPhaseMask = 0x1FFFFFFF;
constexpr uint32_t kFreqConstant = 681417728;
constexpr int32_t kDmcSampleStep = 265664;
constexpr uint8_t kStatusCode = 32;  // the log code of $4015
constexpr int kDmcChannel = 4;

struct DutyRows {
  uint8_t row[4][32];
};
constexpr DutyRows MakeDutyTable() {
  DutyRows t{};
  const int high[4] = {28, 24, 16, 8};
  for (int d = 0; d < 4; d++)
    for (int k = 0; k < 32; k++) t.row[d][k] = k < high[d] ? 17 : 0;
  return t;
}
constexpr DutyRows DutyTable = MakeDutyTable();

const uint8_t LengthTable[32] = {5, 127, 10, 1, 19, 2,  40, 3,  80, 4,  30, 5,  7, 6,  13, 7,
                                 6, 8,   12, 9, 24, 10, 48, 11, 96, 12, 36, 13, 8, 14, 16, 15};
const uint16_t SweepLimitTable[8] = {1023, 1365, 1638, 1820, 1927, 1985, 2016, 2032};
const uint8_t TriangleTable[32] = {0,   16,  32,  48,  64,  80,  96,  112, 128, 144, 160,
                                   176, 192, 208, 224, 240, 255, 239, 223, 207, 191, 175,
                                   159, 143, 127, 111, 95,  79,  63,  47,  31,  15};
const uint32_t NoisePeriodTable[16] = {2,   4,   8,   16,  32,  48,  64,   80,
                                       101, 127, 190, 254, 381, 508, 1017, 2034};
const uint32_t DmcRateTable[16] = {428, 380, 340, 320, 286, 254, 226, 214,
                                   190, 160, 142, 128, 106, 85,  72,  54};

// The $4015 bits as seen by the renderer now running; the DMC's copy is
// carried to the next frame.
uint8_t apu_enable;
uint8_t raw_values[kSamplesPerFrame];
int sample_nudge;

ApuChannelState& Channels() { return Console.apu_channels; }

bool IsClockSample(int i) { return i == 0 || i == 367 || i == 734; }

// Applies the log entries from *pos on that belong to the channel whose codes
// start at first (given as 0-3), and every $4015 entry.
template <typename Apply>
void Replay(uint32_t* pos, int first, Apply apply) {
  uint32_t end = std::min<uint32_t>(Console.apu_log_pos, kApuLogEntries);
  for (; *pos < end; ++*pos) {
    const ApuLogEntry& entry = Console.ApuWriteLog[*pos];
    if (entry.code == kStatusCode) {
      apu_enable = entry.value;
      apply(kStatusCode, entry.value);
    } else if (entry.code >= first && entry.code < first + 4) {
      apply(entry.code - first, entry.value);
    }
  }
}

void WriteEnvelopeControls(ApuEnvelope& env, uint8_t value) {
  env.env_loop = (value >> 5) & 1;
  env.env_reload = (value & 15) + 1;
  env.env_enabled = (value & 0x10) ? 0 : 1;
  env.volume = (value & 0x10) ? value & 15 : env.decay;
}

// A divider already at 0 goes negative and only a restart brings it back.
void ClockEnvelope(ApuEnvelope& env) {
  if (env.env_restart) {
    env.env_restart = 0;
    env.decay = 15;
    env.divider = env.env_reload;
  } else if (--env.divider == 0) {
    env.divider = env.env_reload;
    if (env.env_loop || env.decay > 0) env.decay = (env.decay - 1) & 15;
  }
}

void ClockEnvelopeAndVolume(ApuEnvelope& env, int i) {
  if (IsClockSample(i)) ClockEnvelope(env);
  if (env.env_enabled) env.volume = env.decay;
}

uint32_t PulseStep(uint32_t period) { return period ? 2 * kFreqConstant / period : 0; }

void ApplyPulse(ApuPulse& p, uint8_t enable_bit, int code, uint8_t value) {
  if (code == kStatusCode) {
    if (!(value & enable_bit)) p.length = 0;
    return;
  }
  p.reg[code] = value;
  if (code == 0) p.waveform = value >> 6;
  if (code >= 2) {  // the low byte also reloads the length from the last high byte
    p.period = ((p.reg[3] & 7) << 8) | p.reg[2];
    p.length = LengthTable[p.reg[3] >> 3];
    p.step = PulseStep(p.period);
  }
}

// The two sweep units differ in the loop bound and in the negated change.
void SweepPulse(ApuPulse& p, bool second) {
  const uint8_t r = p.reg[1];
  const int shift = r & 7;
  if (!(r & 0x80) || !shift || !(r & 0x70)) return;
  p.sweep_counter -= 2;
  while (second ? p.sweep_counter <= 0 : p.sweep_counter < 0) {
    p.sweep_counter += (r & 0x70) * 64;
    const uint32_t change = p.period >> shift;
    if (!(r & 8))
      p.period += change;
    else
      p.period -= second ? change : change + 1;
  }
  if (p.period) p.step = PulseStep(p.period);
}

bool PulseSilenced(const ApuPulse& p) {
  return p.period < 8 || (!(p.reg[1] & 8) && p.period > SweepLimitTable[p.reg[1] & 7]);
}

void RenderPulse(int n) {
  ApuPulse& p = Channels().pulse[n];
  uint8_t* out = ApuChannelBuffers[n];
  const uint8_t enable_bit = uint8_t(1 << n);
  apu_enable = Channels().apu_enable_carried;
  uint32_t pos = 0;
  for (int i = 0; i < kSamplesPerFrame; i++) {
    Replay(&pos, n * 4, [&](int code, uint8_t value) { ApplyPulse(p, enable_bit, code, value); });
    ClockEnvelopeAndVolume(p.env, i);
    if (PulseSilenced(p)) {
      memset(out, 0, kSamplesPerFrame);
      return;
    }
    SweepPulse(p, n == 1);
    if ((apu_enable & enable_bit) && (p.length || (p.reg[0] & 0x20))) {
      p.phase = (p.phase + p.step) & kPhaseMask;
      out[i] = uint8_t((DutyTable.row[p.waveform & 3][p.phase >> 24] * p.env.volume) >> 1);
    } else {
      out[i] = 0;
    }
  }
  if (p.length) p.length--;
}

uint32_t TrianglePeriod(const ApuTriangle& t) { return ((t.reg[3] & 7) << 8) + t.reg[2]; }

void ApplyTriangle(ApuTriangle& t, int code, uint8_t value) {
  if (code == kStatusCode) {
    if (!(value & 4)) t.linear = t.length = 0;
    return;
  }
  t.reg[code] = value;
  if (code == 0) t.linear = (value & 0x7F) * 64;
  if (code == 3) t.length = LengthTable[value >> 3];
  if (code >= 2) {
    const uint32_t period = TrianglePeriod(t);
    t.step = period ? kFreqConstant / period : 0;
  }
}

void ClockTriangle(ApuTriangle& t) {
  const bool control = t.reg[0] & 0x80;
  if (t.counting) {
    if (t.length > 0 && !control) t.length--;
    if (t.linear > 0) t.linear--;
  } else if (!control && t.start_delay > 0 && --t.start_delay == 0) {
    t.counting = 1;
  }
}

void RenderTriangle() {
  ApuTriangle& t = Channels().triangle;
  uint8_t* out = ApuChannelBuffers[2];
  apu_enable = Channels().apu_enable_carried;
  uint32_t pos = 0;
  for (int i = 0; i < kSamplesPerFrame; i++) {
    Replay(&pos, 8, [&](int code, uint8_t value) { ApplyTriangle(t, code, value); });
    if (TrianglePeriod(t) < 8) {
      memset(out, 0, kSamplesPerFrame);
      return;
    }
    if (IsClockSample(i)) ClockTriangle(t);
    if ((apu_enable & 4) && (t.length > 0 || (t.reg[0] & 0x80)) && t.linear > 0) {
      t.phase = (t.phase + t.step) & kPhaseMask;
      out[i] = uint8_t((TriangleTable[t.phase >> 24] >> Channels().dmc_shift) >> 1);
    } else {
      out[i] = 0;
    }
  }
}

void ApplyNoise(ApuNoise& ns, int code, uint8_t value) {
  if (code == kStatusCode) {
    if (!(value & 8)) ns.length = 0;
    return;
  }
  ns.reg[code] = value;
  if (code == 2) {
    ns.shift_reg = (value & 0x80) ? 31 : 0x2AAA;
    ns.step = kFreqConstant / NoisePeriodTable[value & 15];
    ns.length = uint8_t(LengthTable[ns.reg[3] >> 3] * 2);
  } else if (code == 3) {
    ns.step = kFreqConstant / NoisePeriodTable[ns.reg[2] & 15];
    ns.length = uint8_t(LengthTable[value >> 3] * 2);
  }
}

void ShiftNoise(ApuNoise& ns) {
  const uint32_t sr = ns.shift_reg;
  const uint32_t feedback =
      (ns.reg[2] & 0x80) ? ((sr ^ (sr << 2)) & 4) << 3 : ((sr ^ (sr << 4)) & 16) << 5;
  ns.shift_reg = (sr | feedback) >> 1;
}

void RenderNoise() {
  ApuNoise& ns = Channels().noise;
  uint8_t* out = ApuChannelBuffers[3];
  apu_enable = Channels().apu_enable_carried;
  uint32_t pos = 0;
  for (int i = 0; i < kSamplesPerFrame; i++) {
    Replay(&pos, 12, [&](int code, uint8_t value) { ApplyNoise(ns, code, value); });
    ClockEnvelopeAndVolume(ns.env, i);
    out[i] = 0;
    if (!(apu_enable & 8)) continue;
    const uint32_t s = ns.phase + ns.step;
    if (s > kPhaseMask) ShiftNoise(ns);
    ns.phase = s & kPhaseMask;
    if (ns.length && (ns.shift_reg & 1)) out[i] = uint8_t(ns.env.volume >> Channels().dmc_shift);
  }
  if (ns.length && !(ns.reg[0] & 0x20)) ns.length--;
}

void ApplyDmc(ApuDmc& d, int code, uint8_t value) {
  if (code == kStatusCode) {
    if (!(value & 0x10)) {
      d.bits_left = 0;
      d.dac = 0;
      d.active = 0;
    } else {
      d.active = 1;
      if (d.bits_left == 0) {
        d.addr = d.start_addr;
        d.bits_left = d.sample_bits;
      }
    }
    return;
  }
  d.reg[code] = value;
  switch (code) {
    case 0:
      d.rate = int32_t(DmcRateTable[value & 15] * 8192);
      d.loop = (value & 0x40) ? 1 : 0;
      memset(raw_values, 0, sizeof raw_values);
      break;
    case 1:
      d.dac = value & 0x7F;
      if (value == 127) Channels().dmc_shift = 1;
      if (value == 0) Channels().dmc_shift = 0;
      if (d.rate != 0 && d.raw_count < kSamplesPerFrame) raw_values[d.raw_count++] = value & 0x7F;
      break;
    case 2: d.start_addr = uint16_t((value + 0x300) * 64); break;
    case 3: d.sample_bits = value * 128u + 8; break;
  }
}

// Clears the DMC buffer unless it is known to hold only zeros; true when it
// had to be cleared.
bool ClearDmcBuffer(ApuDmc& d) {
  if (d.buffer_clear) return false;
  memset(ApuChannelBuffers[kDmcChannel], 0, kSamplesPerFrame);
  d.buffer_clear = 1;
  return true;
}

// Consumes the sample bits due by this output sample; false when a sample
// without loop has ended. Before any $4010 write the rate is 0 and the
// channel holds still instead of spinning.
bool StepDmc(ApuDmc& d) {
  if (d.rate <= 0) return true;
  d.rate_counter -= kDmcSampleStep;
  while (d.rate_counter < 0) {
    d.rate_counter += d.rate;
    if ((d.bits_left & 7) == 0) {
      d.sample_byte = ReadCpu(d.addr);
      d.addr = d.addr == 0xFFFF ? 0x8000 : d.addr + 1;
    }
    if (--d.bits_left == 0) {
      if (!d.loop) return false;
      d.addr = d.start_addr;
      d.bits_left = d.sample_bits;
    }
    if ((d.sample_byte >> (7 - (d.bits_left & 7))) & 1) {
      if (d.dac < 63) d.dac++;
    } else if (d.dac > 1) {
      d.dac--;
    }
  }
  return true;
}

void EndDmcSample(ApuDmc& d) {
  d.active = 0;
  if (ClearDmcBuffer(d)) apu_enable &= ~0x10;
  d.addr = 0;
}

// A frame of $4011 writes without a playing sample: each value is held for an
// equal share of the buffer.
void SpreadRawValues(ApuDmc& d) {
  uint8_t* out = ApuChannelBuffers[kDmcChannel];
  memset(out, 0, kSamplesPerFrame);
  d.buffer_clear = 0;
  const int count = d.raw_count;
  int n = kSamplesPerFrame / count + 1;
  for (int j = 0, k = 0; j < kSamplesPerFrame; j++) {
    const uint8_t v = raw_values[k] < 8 ? 0 : raw_values[k];
    k++;
    out[j] = v;
    for (int r = 1; r < n && j < kSamplesPerFrame - 1; r++) out[++j] = v;
    if (k == count) break;
    n = (kSamplesPerFrame - j) / (count - k) + 1;
  }
}

void RenderDmc() {
  ApuDmc& d = Channels().dmc;
  uint8_t* out = ApuChannelBuffers[kDmcChannel];
  apu_enable = Channels().apu_enable_carried;
  uint32_t pos = 0;
  bool played = false;
  d.raw_count = 0;
  ClearDmcBuffer(d);
  for (int i = 0; i < kSamplesPerFrame; i++) {
    Replay(&pos, 16, [&](int code, uint8_t value) { ApplyDmc(d, code, value); });
    if (d.bits_left != 0 && d.active) {
      if (!StepDmc(d)) {
        EndDmcSample(d);
        return;
      }
    } else if (d.dac == 0 && !(d.addr == 0 && d.active)) {
      ClearDmcBuffer(d);
      d.addr = 0;
      return;
    }
    if (apu_enable & 0x10) {
      // A direct $4011 write can put the level above what a byte holds.
      out[i] = uint8_t(std::min(255, int(d.dac * 2.5 + (d.reg[1] & 1))));
      d.buffer_clear = 0;
      played = true;
    } else if (d.loop) {
      d.loop = 0;
      ClearDmcBuffer(d);
    } else if (d.addr != 0) {
      ClearDmcBuffer(d);
      d.addr = 0;
    }
  }
  if (!played && d.raw_count > 0) SpreadRawValues(d);
}

// in[0..n) onto out[0..count), both ends kept, between them by linear
// interpolation in 16.16 fixed point.
void StretchSamples(const int16_t* in, int n, int16_t* out, int count) {
  for (int j = 0; j < count; j++) {
    const int64_t at = (int64_t(j) * (n - 1) << 16) / (count - 1);
    const int i = int(at >> 16), next = std::min(i + 1, n - 1);
    const int64_t fraction = at & 0xFFFF;
    out[j] = int16_t(in[i] + (((in[next] - in[i]) * fraction) >> 16));
  }
}

}  // namespace

void AppendApuLog(uint8_t code, uint8_t value) {
  uint32_t pos = Console.apu_log_pos < kApuLogEntries ? Console.apu_log_pos : 0;
  Console.ApuWriteLog[pos].code = code;
  Console.ApuWriteLog[pos].value = value;
  Console.apu_log_pos = pos + 1 == kApuLogEntries ? 0 : pos + 1;
}

void WriteApuRegister(uint16_t address, uint8_t value) {
  ApuChannelState& ch = Channels();
  switch (address) {
    case 0x4000: WriteEnvelopeControls(ch.pulse[0].env, value); break;
    case 0x4003: ch.pulse[0].env.env_restart = 1; break;
    case 0x4004: WriteEnvelopeControls(ch.pulse[1].env, value); break;
    case 0x4007: ch.pulse[1].env.env_restart = 1; break;
    case 0x400C: WriteEnvelopeControls(ch.noise.env, value); break;
    case 0x400F: ch.noise.env.env_restart = 1; break;
    case 0x4015: AppendApuLog(kStatusCode, value); return;
    case 0x4017:
      Console.frame_irq_enabled = (value & 0xC0) == 0;
      if (value & 0x40) AcknowledgeIrq(kIrqFrame);
      return;
  }
  if (address >= 0x4000 && address <= 0x4013) AppendApuLog(uint8_t(address - 0x4000), value);
}

uint8_t ReadApuStatus() {
  const ApuChannelState& ch = Channels();
  uint8_t value = Console.ApuRegisterImage[0x15];
  if (ch.pulse[0].length) value |= 1;
  if (ch.pulse[1].length) value |= 2;
  if ((ch.triangle.reg[0] & 0x80) ? ch.triangle.linear != 0 : ch.triangle.length != 0) value |= 4;
  if (ch.noise.length) value |= 8;
  Console.ApuRegisterImage[0x15] &= ~0x40;  // the read acknowledges the frame interrupt
  AcknowledgeIrq(kIrqFrame);
  return value;
}

void ResetApu() {
  memset(Console.ApuWriteLog, 0, sizeof Console.ApuWriteLog);
  const uint8_t carried = Channels().apu_enable_carried;
  memset(&Console.apu_channels, 0, sizeof Console.apu_channels);
  memset(raw_values, 0, sizeof raw_values);
  FrontEnd.open_audio();
  ApuChannelState& ch = Channels();
  ch.pulse[0].waveform = ch.pulse[1].waveform = 2;
  ch.triangle.start_delay = 3;
  ch.apu_enable_carried = carried;
  memset(ApuChannelBuffers, 0, sizeof ApuChannelBuffers);
  Console.apu_log_pos = 0;
}

void SetSampleNudge(int samples) { sample_nudge = samples; }

void RenderApuFrame() {
  RenderPulse(0);
  RenderPulse(1);
  RenderTriangle();
  RenderNoise();
  RenderDmc();
  Channels().apu_enable_carried = apu_enable;
  int16_t samples[1024];
  for (int i = 0; i < kSamplesPerFrame; i++) {
    int sum = 0;
    for (int c = 0; c < kApuChannels; c++) sum += ApuChannelBuffers[c][i];
    samples[i] = int16_t(sum * 32);
  }
  const int count = kSamplesPerFrame + sample_nudge;
  int16_t stretched[1024];
  if (sample_nudge != 0) StretchSamples(samples, kSamplesPerFrame, stretched, count);
  if (MuteSound != 1) FrontEnd.queue_audio(sample_nudge ? stretched : samples, count);
  Console.apu_log_pos = 0;
}
