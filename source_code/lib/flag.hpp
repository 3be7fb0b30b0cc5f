#pragma once

#include <string_view>

namespace lib {

/// A flag of the command line. The game's own are in lib/flags.hpp, which the build writes from
/// lib/flags.tsv.
struct Flag {
  std::string_view short_form;  ///< "-s"; empty for a flag that has none
  std::string_view long_form;   ///< "--simple"
  std::string_view help;        ///< what --help says of it: one line or more, "\n" between them
};

}  // namespace lib
