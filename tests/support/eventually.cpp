/*
 * Repeats a check against a steady-clock deadline, sleeping 25 ms between tries.
 */
#include "support/eventually.h"

#include <chrono>
#include <thread>

namespace quire::testing {

bool eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // One last check, so a condition met during the final sleep still counts.
  return done();
}

}  // namespace quire::testing
