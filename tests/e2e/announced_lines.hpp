#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a screen reader gets of the game in its screen-reader mode: whole lines of text.
namespace e2e {

/// Why `output` is not whole plain lines as a terminal passes them on ("\r\n" ends a line):
/// the first escape, backspace, bell or other control byte, or a carriage return over a line;
/// nothing when it is whole plain lines.
std::optional<std::string> not_plain_lines(std::string_view output);

/// The lines of terminal output, without their "\r\n"; a last line without its end is left out.
std::vector<std::string> lines_of(std::string_view output);

/// Where the star ends, followed by ear: the cup that "Звёздочка в стакане N" names, carried
/// through each "Меняются A и B". Nothing when the lines never said where the star starts.
struct Heard {
  int cup = 0;
  int exchanges = 0;
};
std::optional<Heard> follow_by_ear(const std::vector<std::string>& lines);

}  // namespace e2e
