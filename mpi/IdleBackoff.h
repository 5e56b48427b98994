#pragma once
#include <algorithm>
#include <chrono>

// How long a polling loop pauses after a round in which nothing moved: briefly while
// messages flow, longer the longer nothing comes, so that idle ranks do not burn a core.
class IdleBackoff {
 public:
  std::chrono::microseconds After(bool moved) {
    pause = moved ? kShortest : std::min(pause * 2, kLongest);
    return pause;
  }

 private:
  static constexpr std::chrono::microseconds kShortest{10};
  static constexpr std::chrono::microseconds kLongest{200};
  std::chrono::microseconds pause = kShortest;
};
