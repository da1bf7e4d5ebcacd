// The shared test cartridges that report through the runner's --test-rom.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixture.h"

// Each of names under folder passes. Skips when the shared cartridges are
// absent; one missing while the others are there fails.
inline void ExpectTestRomsPass(const std::string& folder, const std::vector<std::string>& names) {
  if (RomPath(folder + names[0]).empty())
    GTEST_SKIP() << "shared test cartridges not found under " << TAVIK_ROMS;
  for (const std::string& name : names) {
    const std::string rom = RomPath(folder + name);
    ASSERT_FALSE(rom.empty()) << folder << name << " is missing";
    RunnerResult run = RunHeadless(rom, "--test-rom --frames 3000");
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out << run.err;
  }
}
