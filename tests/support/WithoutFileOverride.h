#pragma once

#include <functional>

namespace tarvo::test {

// Runs `body` on a thread of its own that has given up the superuser's power to read and write
// any file, so that a test of file permissions proves the same when the tests run as root, as CI
// does. For other users it runs `body` on that thread unchanged.
void runWithoutFileOverride(const std::function<void()> &body);

} // namespace tarvo::test
