// Short names for the rows of a parameterised test: the row's label with every character
// that a test name cannot hold turned into '_'.
#pragma once

#include <cctype>
#include <string>

namespace mf::test {

struct LabelName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
  }
};

}  // namespace mf::test
