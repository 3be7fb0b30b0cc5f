#pragma once

#include <string>
#include <vector>

#include "lib/platform/console.hpp"

namespace lib {

/// Every line the console reads until its input ends.
std::vector<std::string> read_all_lines(Console& console);

}  // namespace lib
