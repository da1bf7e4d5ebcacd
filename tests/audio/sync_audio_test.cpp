// The sound output queue against SDL's dummy audio device. The device is
// paused after opening so that the test plays the callback's part itself.
#include "apu/sync_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "apu/apu.h"

namespace {

constexpr int kBufferBytes = kAudioBufferSamples * 2;

class SyncAudioTest : public ::testing::Test {
 protected:
  void OpenWith(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    error = OpenSyncAudio(kSampleRate, 0);
  }
  void TearDown() override {
    CloseSyncAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    MuteSound = 0;
  }
  // One callback's worth of output, as samples.
  std::vector<int16_t> Play() {
    std::vector<int16_t> out(kAudioBufferSamples, 0x5555);
    AudioCallback(nullptr, reinterpret_cast<uint8_t*>(out.data()), kBufferBytes);
    return out;
  }
  const char* error = nullptr;
};

std::vector<int16_t> Frame(int first) {
  std::vector<int16_t> frame(kSamplesPerFrameNtsc);
  for (int i = 0; i < kSamplesPerFrameNtsc; i++) frame[i] = int16_t(first + i);
  return frame;
}

bool AllZero(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s) return false;
  return true;
}

TEST_F(SyncAudioTest, FramesReachTheCallbackInWholeBuffers) {
  OpenWith("dummy");
  ASSERT_EQ(error, nullptr) << error;
  SDL_PauseAudio(1);
  EXPECT_TRUE(AudioPaces());
  EXPECT_TRUE(AllZero(Play())) << "nothing queued plays silence";

  QueueAudio(Frame(1).data(), kSamplesPerFrameNtsc);  // 735 samples complete no buffer
  EXPECT_TRUE(AllZero(Play()));
  QueueAudio(Frame(1001).data(), kSamplesPerFrameNtsc);
  std::vector<int16_t> out = Play();
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[734], 735);
  EXPECT_EQ(out[735], 1001);
  EXPECT_EQ(out[1023], 1001 + 1023 - 735);
  EXPECT_TRUE(AllZero(Play())) << "the part-filled buffer is not played";
}

TEST_F(SyncAudioTest, ProducerWaitsOnTheFourthUnplayedBuffer) {
  OpenWith("dummy");
  ASSERT_EQ(error, nullptr) << error;
  SDL_PauseAudio(1);
  std::vector<int16_t> buffer(kAudioBufferSamples, 7);
  for (int i = 0; i < 3; i++) QueueAudio(buffer.data(), kAudioBufferSamples);

  std::atomic<bool> returned{false};
  std::thread producer([&] {
    QueueAudio(buffer.data(), kAudioBufferSamples);
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned) << "four completed buffers with none played must block";
  EXPECT_EQ(Play()[0], 7);
  producer.join();  // playing one buffer frees the producer
  EXPECT_TRUE(returned);
  for (int i = 0; i < 3; i++) EXPECT_EQ(Play()[100], 7);
  EXPECT_TRUE(AllZero(Play()));
}

TEST_F(SyncAudioTest, FailedOpenDropsSamplesWithoutWaiting) {
  OpenWith("no-such-driver");
  ASSERT_NE(error, nullptr);
  EXPECT_STRNE(error, "");
  EXPECT_FALSE(AudioPaces());
  std::vector<int16_t> frame = Frame(1);
  for (int i = 0; i < 100; i++) QueueAudio(frame.data(), kSamplesPerFrameNtsc);  // returns at once
  EXPECT_TRUE(AllZero(Play()));
}

TEST_F(SyncAudioTest, MutedSoundDoesNotPace) {
  OpenWith("dummy");
  ASSERT_EQ(error, nullptr) << error;
  MuteSound = 1;
  EXPECT_FALSE(AudioPaces());
}

}  // namespace
