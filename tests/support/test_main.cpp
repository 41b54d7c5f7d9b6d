// The tests' entry: set up as quire's own entry sets itself up, so that code under test
// meets the process it meets in quire.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  // As in quire: a printer command that ends early gives a write error, not a dead process.
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
