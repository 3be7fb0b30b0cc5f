#include "color_class.hpp"

#include <algorithm>
#include <array>

namespace color_class {
namespace {

constexpr std::array<int, 22> PERMITTED = {0,  1,  4,  5,  7,  8,  30, 31, 32, 33, 34,
                                           35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47};

constexpr std::string_view RESET = "\x1b[0m";

}  // namespace

AttributeTypeError::AttributeTypeError()
    : std::runtime_error("attribute takes only 'int' arguments") {}

Color::Color(Raw, std::string text, std::vector<Argument> arguments) : text(std::move(text)) {
  for (const Argument& a : arguments) {
    if (std::holds_alternative<NotAnInt>(a)) {
      throw AttributeTypeError();
    }
  }
  for (const Argument& a : arguments) {
    if (const int* code = std::get_if<int>(&a)) {
      if (std::find(PERMITTED.begin(), PERMITTED.end(), *code) == PERMITTED.end()) {
        throw std::invalid_argument(
            "the values \u200b\u200bof 'attribute' are not in the values \u200b\u200bof the "
            "table");
      }
      attributes.push_back(*code);
    } else {
      end = false;
    }
  }
  // Codes sort as texts, so 31 comes before 5.
  std::vector<std::string> codes;
  for (int code : attributes) {
    codes.push_back(std::to_string(code));
  }
  std::sort(codes.begin(), codes.end());
  atr = "\x1b[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    atr += (i ? ";" : "") + codes[i];
  }
  atr += "m";
}

std::string Color::str() const {
  if (DE_COLOR) {
    return de_color(text);
  }
  return atr + text + (end ? std::string(RESET) : std::string());
}

std::string Color::no_end() const {
  return DE_COLOR ? de_color(text) : atr + text;
}

std::string Color::de_color(std::string_view text) {
  std::string plain;
  bool keep = true;
  for (char c : text) {
    if (c == '\x1b') {
      keep = false;
    } else if (!keep && c == 'm') {
      keep = true;
    } else if (keep) {
      plain += c;
    }
  }
  return plain;
}

std::string operator+(const Color& styled, std::string_view plain) {
  return styled.str() + std::string(plain);
}

std::string operator+(std::string_view plain, const Color& styled) {
  return std::string(plain) + styled.str();
}

Color operator+(const Color& a, const Color& b) {
  Color joined = a;
  joined.text = a.no_end() + b.no_end() + a.atr;
  return joined;
}

}  // namespace color_class
