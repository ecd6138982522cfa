#pragma once

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The correctly rounded square root of a value the caller knows is not negative, the same
// value std::sqrt gives. Compiled with errno reporting (the default), std::sqrt keeps a test
// for negative arguments beside the instruction, a floating-point comparison on the same pipe
// as the root and the division after it; SSE2's root has no such test.
inline double zq_SquareRoot(double value) {
#if defined(__SSE2__)
    const __m128d low = _mm_set_sd(value);
    return _mm_cvtsd_f64(_mm_sqrt_sd(low, low));
#else
    return std::sqrt(value);
#endif
}
