#pragma once

#include "math/Angle.h"
#include "math/Vector.h"

#include <gtest/gtest.h>

// Component-wise within `tolerance`; the failure message shows both values.
::testing::AssertionResult sameVector(const zq_Vector& actual, const zq_Vector& expected,
                                      double tolerance = 1e-12);
::testing::AssertionResult sameAngle(const zq_Angle& actual, const zq_Angle& expected,
                                     double tolerance = 1e-12);
// The same bits in every component: unchanged, NaN included.
::testing::AssertionResult identicalVector(const zq_Vector& actual, const zq_Vector& expected);
