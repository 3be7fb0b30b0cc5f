#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "color_class.hpp"

namespace lib {

/// The text form that "%s" takes for a value.
inline std::string text_of(std::string_view text) {
  return std::string(text);
}
inline std::string text_of(const color_class::Color& styled) {
  return styled.str();
}
inline std::string text_of(std::integral auto number) {
  return std::to_string(number);
}

/// Fills each "%s" of `pattern` in order.
std::string fill(std::string_view pattern, const std::vector<std::string>& values);

template <class... T>
std::string format(std::string_view pattern, const T&... values) {
  return fill(pattern, {text_of(values)...});
}

}  // namespace lib
