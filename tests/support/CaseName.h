#pragma once

#include <gtest/gtest.h>

#include <string>

// Names a parameterised test after the `name` field of its table row.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};
