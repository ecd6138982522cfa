#pragma once

#include <cmath>

// The correctly rounded square root of a value the caller knows is not negative, the same
// value std::sqrt gives. Compiled with errno reporting (the default), std::sqrt keeps a test
// for negative arguments beside the instruction, a floating-point comparison on the same pipe
// as the root and the division after it. SSE2's intrinsics have no such test but put the value
// in a vector with a zeroed upper half first, one more operation on that pipe (2 % of a loop of
// normalizations on Zen 3); the instruction alone, written on its own register, needs neither.
inline double zq_SquareRoot(double value) {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
    double root = value;
    asm("sqrtsd %0, %0" : "+x"(root));
    return root;
#else
    return std::sqrt(value);
#endif
}
