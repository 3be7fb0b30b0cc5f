#include "lib/screen_reader_mode.hpp"

#include <string>

#include "lib/args.hpp"
#include "lib/flags.hpp"
#include "lib/output/unicode.hpp"
#include "lib/platform/platform.hpp"

namespace lib {

bool accessible_value_on(std::optional<std::string_view> value) {
  return value && !value->empty() && *value != "0" && to_lower(*value) != "false";
}

bool screen_reader_mode() {
  const std::optional<std::string> accessible = platform::environment("ACCESSIBLE");
  return args(flags::SCREEN_READER) ||
         accessible_value_on(accessible ? std::optional<std::string_view>(*accessible)
                                        : std::nullopt);
}

}  // namespace lib
