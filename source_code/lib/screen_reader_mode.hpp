#pragma once

#include <optional>
#include <string_view>

namespace lib {

/// Whether a value of the environment variable ACCESSIBLE asks for the screen-reader mode:
/// anything but unset, empty, "0" or "false" (in any case) does, as command-line libraries take it.
bool accessible_value_on(std::optional<std::string_view> value);

/// The screen-reader mode of this run: --screen-reader on the command line or ACCESSIBLE in the
/// environment. It is never stored, so that the settings file keeps its form.
bool screen_reader_mode();

}  // namespace lib
