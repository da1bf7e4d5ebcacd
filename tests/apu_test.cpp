// The sound registers, the channel renderers and the mix, driven by short
// register sequences and checked on the samples they produce.
#include "apu/apu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/console.h"
#include "core/frontend.h"
#include "tests/fixture.h"

namespace {

enum Channel { kPulse1, kPulse2, kTriangle, kNoise, kDmc };

std::vector<int16_t> queued;
int queue_calls;
int open_calls;
void CaptureSamples(const int16_t* samples, int count) {
  queued.assign(samples, samples + count);
  queue_calls++;
}
void CountOpen() { open_calls++; }

class Apu : public ::testing::Test {
 protected:
  void SetUp() override { Load(MakeTaggedCartridge(0, 2, 1)); }
  void TearDown() override {
    MuteSound = 0;
    SetSampleNudge(0);
  }

  void Load(const TestCartridge& cart) {
    FrontEnd.open_audio = CountOpen;
    FrontEnd.queue_audio = CaptureSamples;
    open_calls = queue_calls = 0;
    ASSERT_EQ(LoadTestCartridge(cart), 0);
  }
  // Through the bus, which also keeps the register image.
  void Write(std::initializer_list<std::pair<uint16_t, uint8_t>> writes) {
    for (auto& w : writes) WriteCpu(w.first, w.second);
  }
  const uint8_t* Render() {
    RenderApuFrame();
    return ApuChannelBuffers[channel];
  }
  int Peak() {
    const uint8_t* out = Render();
    return *std::max_element(out, out + kSamplesPerFrame);
  }
  // Frames in a row, from the next one, in which the channel makes any sound.
  int SoundingFrames(int limit) {
    int frames = 0;
    while (frames < limit && Peak() > 0) frames++;
    return frames;
  }
  Channel channel = kPulse1;
};

// A steady pulse 1 tone: duty 2, constant volume 15, length halted.
void PlayPulse(uint16_t period, uint8_t sweep = 0) {
  for (auto w : {std::pair<uint16_t, uint8_t>{0x4015, 0x01},
                 {0x4000, 0xBF},
                 {0x4001, sweep},
                 {0x4002, uint8_t(period)},
                 {0x4003, uint8_t(period >> 8)}})
    WriteCpu(w.first, w.second);
}

TEST_F(Apu, PulseSilencedByShortPeriodAndSweepLimit) {
  struct {
    uint16_t period;
    uint8_t sweep;
    bool sounds;
  } cases[] = {
      {7, 0, false},   {8, 0, true},
      {1023, 0, true}, {1024, 0, false},  // shift 0 limits an increasing sweep to 1023
      {1024, 8, true},                    // no limit while negating
      {1365, 1, true}, {1366, 1, false},
  };
  for (auto& c : cases) {
    PlayPulse(c.period, c.sweep);
    EXPECT_EQ(Peak() > 0, c.sounds) << "period " << c.period << " sweep " << int(c.sweep);
  }
}

// Upward crossings of half the peak, over several frames, give the pitch.
double MeasuredFrequency(Channel channel, int frames) {
  std::vector<uint8_t> all;
  for (int f = 0; f < frames; f++) {
    RenderApuFrame();
    all.insert(all.end(), ApuChannelBuffers[channel],
               ApuChannelBuffers[channel] + kSamplesPerFrame);
  }
  const int half = *std::max_element(all.begin(), all.end()) / 2;
  std::vector<size_t> rises;
  for (size_t i = 1; i < all.size(); i++)
    if (all[i - 1] <= half && all[i] > half) rises.push_back(i);
  if (rises.size() < 2) return 0;
  return (rises.size() - 1) * double(kSampleRate) / double(rises.back() - rises.front());
}

TEST_F(Apu, PitchFollowsThePeriod) {
  // One waveform cycle is 2^29 of phase; a pulse steps 2 x 681417728 / period a
  // sample, the triangle half that.
  struct {
    Channel channel;
    int period;
  } cases[] = {{kPulse1, 253}, {kPulse1, 1000}, {kPulse1, 40}, {kTriangle, 253}};
  for (auto& c : cases) {
    const double step = (c.channel == kPulse1 ? 2.0 : 1.0) * 681417728 / c.period;
    const double expected = kSampleRate * std::floor(step) / 536870912.0;
    if (c.channel == kPulse1) {
      PlayPulse(uint16_t(c.period));
    } else {
      Write({{0x4015, 0x04},
             {0x4008, 0xFF},
             {0x400A, uint8_t(c.period)},
             {0x400B, uint8_t(c.period >> 8)}});
    }
    EXPECT_NEAR(MeasuredFrequency(c.channel, 30), expected, expected * 0.005)
        << "channel " << c.channel << " period " << c.period;
  }
}

TEST_F(Apu, PulseLengthCounterAndHalt) {
  // Length index 0 is 5 frames; bit 5 of $4000 keeps the tone past it.
  Write({{0x4015, 0x01}, {0x4000, 0x9F}, {0x4002, 0x00}, {0x4003, 0x01}});
  EXPECT_EQ(SoundingFrames(20), 5);
  Console.ApuRegisterImage[0x15] = 0;  // leave only the counters in the status
  EXPECT_EQ(ReadApuStatus() & 1, 0);
  Write({{0x4002, 0x10}});  // the low byte alone reloads the length from the last $4003
  EXPECT_EQ(SoundingFrames(20), 5);
  Write({{0x4000, 0xBF}, {0x4003, 0x01}});
  EXPECT_EQ(SoundingFrames(20), 20);
  Write({{0x4015, 0x00}});
  EXPECT_EQ(Peak(), 0) << "a cleared enable bit silences the channel";
}

TEST_F(Apu, EnableBitsCarryToLaterFramesAndPowerOn) {
  Write({{0x4015, 0x01}});
  Render();
  ResetApu();
  Write({{0x4000, 0xBF}, {0x4002, 0x00}, {0x4003, 0x01}});
  EXPECT_GT(Peak(), 0);
  Write({{0x4015, 0x00}});
  Render();
  Write({{0x4003, 0x01}});
  EXPECT_EQ(Peak(), 0);
}

TEST_F(Apu, SecondWriteOfThePeriodWins) {
  PlayPulse(300);
  Write({{0x4003, 0x00}});  // period $02C replaces $12C before the first sample
  const double expected = kSampleRate * double(1362835456 / 0x2C) / 536870912;
  EXPECT_NEAR(MeasuredFrequency(kPulse1, 30), expected, expected * 0.005);
}

TEST_F(Apu, EnvelopeDecaysAndLoops) {
  // Reload 1: the level drops at every clock point after the restart, three a frame.
  Write({{0x4015, 0x01}, {0x4000, 0x80}, {0x4002, 0x00}, {0x4003, 0x09}});
  std::vector<int> peaks;
  for (int f = 0; f < 6; f++) peaks.push_back(Peak());
  EXPECT_EQ(peaks, (std::vector<int>{127, 102, 76, 51, 25, 0}));
  Write({{0x4000, 0xA0}, {0x4003, 0x09}});  // looping: 15 follows 0
  for (int f = 0; f < 5; f++) Render();
  EXPECT_EQ(Peak(), 127);
}

TEST_F(Apu, SweepUnitsDifferInTheNegatedChange) {
  // Shift 1, sweep period 1, negate: pulse 1 subtracts one more than pulse 2.
  for (uint16_t base : {0x4000, 0x4004})
    Write({{base, 0xBF},
           {uint16_t(base + 1), 0x99},
           {uint16_t(base + 2), 100},
           {uint16_t(base + 3), 0x00}});
  Write({{0x4015, 0x03}});
  RenderApuFrame();
  // Sample 0 sweeps both, and each once more within the frame.
  EXPECT_EQ(Console.apu_channels.pulse[0].period, 24u);  // 100 - 51, 49 - 25
  EXPECT_EQ(Console.apu_channels.pulse[1].period, 25u);  // 100 - 50, 50 - 25
}

TEST_F(Apu, TriangleLinearCounter) {
  channel = kTriangle;
  Write({{0x4015, 0x04}, {0x4008, 0x80}, {0x400A, 0x40}, {0x400B, 0x08}});
  EXPECT_EQ(Peak(), 0) << "$80 loads a linear count of 0";
  Console.ApuRegisterImage[0x15] = 0;  // leave only the counters in the status
  EXPECT_EQ(ReadApuStatus() & 4, 0);
  // Counting starts three clock points after a write with the control flag clear.
  Write({{0x4008, 0x01}});
  EXPECT_GT(Peak(), 0);
  Write({{0x4008, 0x81}});  // 64 clock points, three a frame
  EXPECT_EQ(ReadApuStatus() & 4, 4);
  EXPECT_EQ(SoundingFrames(40), 21);
  EXPECT_EQ(ReadApuStatus() & 4, 0);
}

TEST_F(Apu, NoiseSoundsForItsDoubledLength) {
  channel = kNoise;
  Write({{0x4015, 0x08}, {0x400C, 0x1F}, {0x400E, 0x04}, {0x400F, 0x00}});
  const uint8_t* out = Render();
  EXPECT_EQ(*std::max_element(out, out + kSamplesPerFrame), 15);
  EXPECT_GT(std::count(out, out + kSamplesPerFrame, 0), 100) << "noise must not be a constant";
  EXPECT_EQ(SoundingFrames(20), 9) << "length index 0 counts 5 x 2 frames";
  Write({{0x400C, 0x3F}, {0x400F, 0x00}});
  EXPECT_EQ(SoundingFrames(20), 20) << "bit 5 halts the length counter";
}

TEST_F(Apu, FullScaleDacHalvesTriangleAndNoise) {
  Write({{0x4015, 0x0C},
         {0x4008, 0xFF},
         {0x400A, 0x40},
         {0x400B, 0x08},
         {0x400C, 0x3F},
         {0x400E, 0x04},
         {0x400F, 0x08}});
  auto peaks = [] {
    RenderApuFrame();
    return std::make_pair(
        *std::max_element(ApuChannelBuffers[kTriangle],
                          ApuChannelBuffers[kTriangle] + kSamplesPerFrame),
        *std::max_element(ApuChannelBuffers[kNoise], ApuChannelBuffers[kNoise] + kSamplesPerFrame));
  };
  EXPECT_EQ(peaks(), std::make_pair(uint8_t(127), uint8_t(15)));
  Write({{0x4011, 127}});
  peaks();  // the DMC renders after them, so the halving shows a frame later
  EXPECT_EQ(peaks(), std::make_pair(uint8_t(63), uint8_t(7)));
  Write({{0x4011, 50}});
  peaks();
  EXPECT_EQ(peaks(), std::make_pair(uint8_t(63), uint8_t(7))) << "only 0 ends the halving";
  Write({{0x4011, 0}});
  peaks();
  EXPECT_EQ(peaks(), std::make_pair(uint8_t(127), uint8_t(15)));
}

class ApuDmc : public Apu {
 protected:
  void SetUp() override {
    channel = kDmc;
    TestCartridge cart = MakeTaggedCartridge(0, 2, 1);
    std::fill(cart.prg.begin() + 0x4000, cart.prg.begin() + 0x4400, 0xFF);  // $C000-$C3FF
    Load(cart);
  }
};

TEST_F(ApuDmc, SampleWithoutLoopEndingMidFrame) {
  struct {
    uint8_t length;
    bool sounds;
  } cases[] = {{0x00, false}, {0x10, true}};  // 8 bits end in 14 samples; 2056 bits do not
  for (auto& c : cases) {
    Write({{0x4015, 0x00}, {0x4010, 0x0F}, {0x4012, 0x00}, {0x4013, c.length}, {0x4015, 0x10}});
    const uint8_t* out = Render();
    EXPECT_EQ(*std::max_element(out, out + kSamplesPerFrame) > 0, c.sounds)
        << "length " << int(c.length);
  }
  // All ones read from the cartridge climb the level by one a bit, to 63; the
  // output is 2.5 x the level.
  Write({{0x4015, 0x00}, {0x4011, 0}, {0x4013, 0x10}, {0x4015, 0x10}});
  const uint8_t* out = Render();
  EXPECT_LE(out[0], 5);
  EXPECT_TRUE(std::is_sorted(out, out + kSamplesPerFrame));
  EXPECT_EQ(out[200], 157);

  // The ended sample disabled the channel: the next frame's $4011 write only
  // shows through the spread raw values (64), not as a level (160).
  Write({{0x4015, 0x00}, {0x4013, 0x00}, {0x4015, 0x10}});
  Render();
  Write({{0x4011, 64}});
  out = Render();
  EXPECT_EQ(std::count(out, out + kSamplesPerFrame, 64), kSamplesPerFrame);
}

TEST_F(ApuDmc, DirectLevelIsClampedToAByte) {
  Write({{0x4015, 0x10}, {0x4011, 0x7F}});
  const uint8_t* out = Render();
  EXPECT_EQ(std::count(out, out + kSamplesPerFrame, 255), kSamplesPerFrame);  // 127 x 2.5 + 1
}

TEST_F(ApuDmc, RawWritesSpreadOverTheFrame) {
  struct Case {
    std::vector<uint8_t> values;
    std::vector<std::pair<int, uint8_t>> runs;  // length, value
  };
  std::vector<Case> cases;
  Case many;  // 300 values: the share shrinks from 3 samples to 2, the last is dropped
  for (int k = 0; k < 300; k++) many.values.push_back(uint8_t(8 + k % 100));
  for (int k = 0; k < 299; k++) many.runs.push_back({k < 137 ? 3 : 2, uint8_t(8 + k % 100)});
  cases.push_back(many);
  cases.push_back({{20, 30}, {{368, 20}, {367, 30}}});
  cases.push_back({{40, 7, 90}, {{246, 40}, {246, 0}, {243, 90}}});  // below 8 counts as 0
  for (const Case& c : cases) {
    Write({{0x4015, 0x00}, {0x4010, 0x00}});
    for (uint8_t v : c.values) Write({{0x4011, v}});
    const uint8_t* out = Render();
    std::vector<uint8_t> expected;
    for (auto& run : c.runs) expected.insert(expected.end(), run.first, run.second);
    ASSERT_EQ(expected.size(), size_t(kSamplesPerFrame));
    EXPECT_EQ(std::vector<uint8_t>(out, out + kSamplesPerFrame), expected)
        << c.values.size() << " values";
  }
}

TEST_F(Apu, WriteLogWrapsAndKeepsOrder) {
  for (int i = 0; i < kApuLogEntries; i++) WriteApuRegister(0x4002, 0x11);
  EXPECT_EQ(Console.apu_log_pos, 0u);
  WriteApuRegister(0x4006, 0x22);  // the 15001st write lands in entry 0
  EXPECT_EQ(Console.apu_log_pos, 1u);
  EXPECT_EQ(Console.ApuWriteLog[0].code, 6);
  EXPECT_EQ(Console.ApuWriteLog[0].value, 0x22);
  EXPECT_EQ(Console.ApuWriteLog[1].code, 2);
  RenderApuFrame();
  EXPECT_EQ(Console.apu_log_pos, 0u);
  EXPECT_EQ(Console.apu_channels.pulse[0].reg[2], 0) << "only entry 0 is replayed";
  EXPECT_EQ(Console.apu_channels.pulse[1].reg[2], 0x22);
}

TEST_F(Apu, StatusReadAndFrameInterruptFlag) {
  Write({{0x4015, 0x0F}});
  EXPECT_EQ(ReadApuStatus() & 0x0F, 0x0F) << "the written bits show whatever the counters hold";
  Write({{0x4015, 0x01}, {0x4003, 0x08}});
  EXPECT_EQ(ReadApuStatus(), 0x01);
  RenderApuFrame();
  Write({{0x4015, 0x00}});
  EXPECT_EQ(ReadApuStatus(), 0x01) << "the length counter is read as the last frame left it";
  Console.ApuRegisterImage[0x15] |= 0x40;  // as the frame driver raises the interrupt
  EXPECT_EQ(ReadApuStatus() & 0x40, 0x40);
  EXPECT_EQ(ReadApuStatus() & 0x40, 0) << "the read acknowledges the interrupt";

  for (auto c : {std::pair<uint8_t, int>{0x00, 1}, {0x40, 0}, {0x80, 0}, {0xC0, 0}, {0x1F, 1}}) {
    Write({{0x4017, c.first}});
    EXPECT_EQ(Console.frame_irq_enabled, c.second) << "$4017 = " << int(c.first);
  }
}

TEST_F(Apu, MixQueuesOneFrameUnlessMuted) {
  EXPECT_EQ(open_calls, 1) << "power-on reopens the sound output";
  PlayPulse(200);
  Write({{0x4015, 0x05}, {0x4008, 0xFF}, {0x400A, 0x40}, {0x400B, 0x08}});
  RenderApuFrame();
  ASSERT_EQ(queue_calls, 1);
  ASSERT_EQ(queued.size(), size_t(kSamplesPerFrame));
  for (int i = 0; i < kSamplesPerFrame; i++) {
    int sum = 0;
    for (int c = 0; c < kApuChannels; c++) sum += ApuChannelBuffers[c][i];
    ASSERT_EQ(queued[i], sum * 32) << "sample " << i;
  }
  MuteSound = 1;
  RenderApuFrame();
  EXPECT_EQ(queue_calls, 1);
}

TEST_F(Apu, NudgeStretchesTheFrameEvenly) {
  PlayPulse(200);
  Write({{0x4015, 0x05}, {0x4008, 0xFF}, {0x400A, 0x40}, {0x400B, 0x08}});
  for (int nudge : {3, -3}) {
    SetSampleNudge(nudge);
    RenderApuFrame();
    std::vector<int> mix(kSamplesPerFrame);
    for (int i = 0; i < kSamplesPerFrame; i++)
      for (int c = 0; c < kApuChannels; c++) mix[i] += ApuChannelBuffers[c][i] * 32;
    const int count = kSamplesPerFrame + nudge;
    ASSERT_EQ(queued.size(), size_t(count)) << "nudge " << nudge;
    EXPECT_EQ(queued.front(), mix.front());
    EXPECT_EQ(queued.back(), mix.back());
    // Each sample lies between the two it is drawn from.
    for (int j = 0; j < count; j++) {
      const int i = j * (kSamplesPerFrame - 1) / (count - 1);
      const int next = std::min(i + 1, kSamplesPerFrame - 1);
      EXPECT_GE(queued[j], std::min(mix[i], mix[next])) << "nudge " << nudge << ", sample " << j;
      EXPECT_LE(queued[j], std::max(mix[i], mix[next])) << "nudge " << nudge << ", sample " << j;
    }
  }
}

// Little-endian fields of a WAV file read back from disk.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b[at + i];
  return v;
}

TEST(ApuRunner, AudioOptionWritesEveryFramesSamples) {
  // A program that starts a halted pulse tone at period 253 and spins.
  TestCartridge cart = MakeTaggedCartridge(0, 2, 1);
  const uint8_t program[] = {0xA9, 0x01, 0x8D, 0x15, 0x40, 0xA9, 0xBF, 0x8D, 0x00, 0x40, 0xA9, 0xFD,
                             0x8D, 0x02, 0x40, 0xA9, 0x00, 0x8D, 0x03, 0x40, 0x4C, 0x14, 0x80};
  std::copy(std::begin(program), std::end(program), cart.prg.begin());
  const std::string rom = WriteTempFile("tone.nes", InesImage(cart));
  const std::string wav = rom + ".wav";
  ASSERT_EQ(RunHeadless(rom, "--frames 10 --audio '" + wav + "'").status, 0);
  std::vector<uint8_t> bytes = ReadFileBytes(wav);
  ASSERT_GT(bytes.size(), 12u);
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  std::vector<int16_t> samples;
  bool format_seen = false;
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + Le(bytes, at + 4, 4)) {
    const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    if (id == "fmt ") {
      format_seen = true;
      EXPECT_EQ(Le(bytes, at + 8, 2), 1u);       // PCM
      EXPECT_EQ(Le(bytes, at + 10, 2), 1u);      // mono
      EXPECT_EQ(Le(bytes, at + 12, 4), 44100u);  // rate
      EXPECT_EQ(Le(bytes, at + 22, 2), 16u);     // bits
    } else if (id == "data") {
      for (size_t i = at + 8; i + 1 < at + 8 + Le(bytes, at + 4, 4); i += 2)
        samples.push_back(int16_t(Le(bytes, i, 2)));
    }
  }
  EXPECT_TRUE(format_seen);
  ASSERT_EQ(samples.size(), size_t(10 * kSamplesPerFrame));
  // Full volume on duty 2: (17 x 15) >> 1 = 127 in the channel, x 32 in the mix.
  EXPECT_EQ(*std::max_element(samples.end() - kSamplesPerFrame, samples.end()), 127 * 32);
  EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), 0);
}

// The shared sound test cartridges through the headless runner. The others
// expect length counters clocked twice a frame at exact cycles, $4015 showing
// live counters and a DMC status bit, or $4017 acknowledging the frame
// interrupt, none of which this frame-at-a-time sound has.
TEST(ApuTestRoms, PassThroughTheRunner) {
  const char* const passing[] = {"4-jitter.nes"};
  for (const char* name : passing) {
    const std::string rom = RomPath(std::string("apu/apu_test/") + name);
    if (rom.empty()) GTEST_SKIP() << "shared test cartridges not found under " << TAVIK_ROMS;
    RunnerResult run = RunHeadless(rom, "--test-rom --frames 3000");
    EXPECT_EQ(run.status, 0) << name << ": " << run.out;
  }
}

}  // namespace
