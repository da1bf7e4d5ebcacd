#include "video/title_scene.h"

#include <gtest/gtest.h>

TEST(LogoTextureSize, NearestPowerOfTwoInLogScaleClampedToTheMaximum) {
  struct Case {
    int pixels, max_size, expected;
  } cases[] = {
      {300, 2048, 256},  // log2 8.23
      {100, 2048, 128},  // log2 6.64 rounds up
      {400, 2048, 512},  // log2 8.64 rounds up
      {362, 2048, 256},  // just below 2^8.5
      {363, 2048, 512},  // just above
      {1, 2048, 1},       {256, 256, 256},
      {3000, 2048, 2048},  // wider than the maximum: the maximum, not rounded further
      {1500, 1000, 1000},  // a maximum that is no power of two is kept as it is
      {700, 1000, 512},    // at or under the maximum the rule rounds as usual
  };
  for (const Case& c : cases)
    EXPECT_EQ(LogoTextureSize(c.pixels, c.max_size), c.expected)
        << c.pixels << " pixels, maximum " << c.max_size;
}
