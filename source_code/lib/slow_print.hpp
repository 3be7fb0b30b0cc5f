#pragma once

#include <string_view>

#include "lib/platform/console.hpp"

namespace lib {

/// Announces `string`, then prints it as if typed, breaking lines one column short of the
/// terminal's width; at once when the animation setting is off or `delay` is 0.
void slow_print(Console& console, std::string_view string, double delay = 0.025);

}  // namespace lib
