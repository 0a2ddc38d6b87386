// Names of parameterised test cases: every INSTANTIATE_TEST_SUITE_P names
// its cases, so that the test names are the same in every build and short
// enough to read (without a generator, CTest shows the parameter's bytes).
#pragma once

#include <gtest/gtest.h>

#include <string>

// A name as GoogleTest accepts it: letters, digits and '_' only.
inline std::string TESTNAME(std::string roh) {
  if (roh.empty()) return "_";
  for (char& c : roh) {
    unsigned char u = static_cast<unsigned char>(c);
    bool gut = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (!gut) c = '_';
  }
  return roh;
}

// Generator for cases that carry their own name in a member `name`.
struct NACH_NAME {
  template <class FALL>
  std::string operator()(const ::testing::TestParamInfo<FALL>& info) const {
    return TESTNAME(std::string(info.param.name));
  }
};
