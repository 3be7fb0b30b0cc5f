// Any bytes through the text helpers: no escape sequence survives de_color, centring keeps the
// text whole, and the yes test never throws.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "color_class.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = color_class::Color::de_color(text);
  if (plain.find('\x1b') != std::string::npos || plain.size() > text.size()) {
    std::abort();
  }
  const int columns = size > 0 ? data[0] : 80;
  const std::size_t visible = lib::length(plain);
  const std::size_t padding =
      visible < static_cast<std::size_t>(columns) ? static_cast<std::size_t>(columns) - visible : 0;
  const std::string centred = lib::center_text({24, columns}, text);
  if (centred.find(text) == std::string::npos || centred.size() != text.size() + padding) {
    std::abort();
  }
  lib::if_yes(text);
  lib::trim(text);
  return 0;
}
