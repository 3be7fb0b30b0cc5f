#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "lib/flag.hpp"

namespace lib {

/// Keeps the arguments after the program's name; those that are not valid UTF-8 are dropped.
void set_command_line(const std::vector<std::string>& arguments);

/// Whether one of `flags` is on the command line, whole or inside a group of short flags.
bool args(std::initializer_list<std::string_view> flags);

/// Whether `flag` is on the command line, by its long or its short form.
bool args(const Flag& flag);

}  // namespace lib
