#include "lib/platform/win32/console_attributes.hpp"

namespace lib::platform {
namespace {

/// The colour bits; brightness stays as it is when the colour changes, as on a terminal.
constexpr Attribute FOREGROUND = 0x0007;
constexpr Attribute BACKGROUND = 0x0070;
constexpr Attribute BRIGHT = 0x0008;
constexpr Attribute REVERSE_VIDEO = 0x4000;
constexpr Attribute UNDERSCORE = 0x8000;

/// ANSI numbers the colours red 1, green 2, blue 4; the console the other way round.
Attribute colour(int ansi) {
  return static_cast<Attribute>(((ansi & 1) ? 4 : 0) | (ansi & 2) | ((ansi & 4) ? 1 : 0));
}

Attribute apply_code(Attribute current, Attribute normal, int code) {
  const auto with_foreground = [&](Attribute foreground) {
    return static_cast<Attribute>((current & ~FOREGROUND) | foreground);
  };
  const auto with_background = [&](Attribute background) {
    return static_cast<Attribute>((current & ~BACKGROUND) | background);
  };
  switch (code) {
    case 0:
      return normal;
    case 1:
      return current | BRIGHT;
    case 4:
      return current | UNDERSCORE;
    case 7:
      return current | REVERSE_VIDEO;
    case 8:  // invisible: the letters take the colour of the ground
      return with_foreground(static_cast<Attribute>((current & BACKGROUND) >> 4));
    case 39:
      return with_foreground(normal & FOREGROUND);
    case 49:
      return with_background(normal & BACKGROUND);
    default:
      break;
  }
  if (code >= 30 && code <= 37) {
    return with_foreground(colour(code - 30));
  }
  if (code >= 40 && code <= 47) {
    return with_background(static_cast<Attribute>(colour(code - 40) << 4));
  }
  // Flashing and whatever else a console cannot show leave it as it is.
  return current;
}

bool is_code_char(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

}  // namespace

std::vector<Piece> split_sgr(std::string_view text) {
  std::vector<Piece> pieces;
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\x1b[") != 0) {
      continue;
    }
    std::size_t end = at + 2;
    while (end < text.size() && is_code_char(text[end])) {
      ++end;
    }
    if (end == text.size() || text[end] != 'm') {
      continue;
    }
    if (at > plain) {
      pieces.push_back({false, text.substr(plain, at - plain)});
    }
    pieces.push_back({true, text.substr(at + 2, end - at - 2)});
    plain = end + 1;
    at = end;
  }
  if (plain < text.size()) {
    pieces.push_back({false, text.substr(plain)});
  }
  return pieces;
}

Attribute apply_sgr(Attribute current, Attribute normal, std::string_view codes) {
  while (true) {
    const std::size_t semicolon = codes.find(';');
    const std::string_view code = codes.substr(0, semicolon);
    int value = 0;
    // Long runs of digits name no code the console knows; they must not overflow.
    for (char digit : code.substr(0, 4)) {
      value = value * 10 + (digit - '0');
    }
    current = code.size() > 4 ? current : apply_code(current, normal, value);
    if (semicolon == std::string_view::npos) {
      return current;
    }
    codes.remove_prefix(semicolon + 1);
  }
}

std::string with_carriage_returns(std::string_view text) {
  std::string converted;
  converted.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) {
      converted += '\r';
    }
    converted += text[at];
  }
  return converted;
}

}  // namespace lib::platform
