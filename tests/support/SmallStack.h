#pragma once

#include <cstddef>
#include <functional>

// Runs body on a thread of its own with a stack of `bytes`, and waits for it: work whose stack
// use grows with its input overflows there long before it would on the main thread.
void runOnSmallStack(std::size_t bytes, const std::function<void()>& body);
