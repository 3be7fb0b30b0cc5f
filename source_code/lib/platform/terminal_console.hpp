#pragma once

#include <memory>

#include "lib/platform/console.hpp"

namespace lib {

/// The console of the real terminal; Ctrl+C is caught from here on.
std::unique_ptr<Console> make_terminal_console();

}  // namespace lib
