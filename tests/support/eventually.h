// Waiting in a test for what another process does in its own time: a screen drawn, a
// file written, a process gone.
#pragma once

#include <functional>

namespace quire::testing {

// Polls `done` until it holds, for up to a minute: a loaded machine (two cores, the
// sanitizers, other tests beside) may take many seconds over what takes milliseconds
// alone, and only a test that fails waits that long.
bool eventually(const std::function<bool()>& done);

}  // namespace quire::testing
