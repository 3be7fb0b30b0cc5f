#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace color_class {

/// Raised when an attribute is not an `int` (a `bool` or a `long` is refused too).
class AttributeTypeError : public std::runtime_error {
 public:
  AttributeTypeError();
};

/// Pass as the last attribute to leave the style open after the text.
struct NoNormalEnd {};
inline constexpr NoNormalEnd no_normal_end{};

/// A text with ANSI SGR attributes that prints plain while `DE_COLOR` is set.
class Color {
 public:
  static constexpr int NORMAL = 0;
  static constexpr int THUMBNAIL = 1;
  static constexpr int UNDERLINE = 4;
  static constexpr int FLASHING = 5;
  static constexpr int INVERTED = 7;
  static constexpr int INVISIBLE = 8;
  static constexpr int BLACK = 30;
  static constexpr int RED = 31;
  static constexpr int GREEN = 32;
  static constexpr int YELLOW = 33;
  static constexpr int BLUE = 34;
  static constexpr int PURPLE = 35;
  static constexpr int LIGHT_BLUE = 36;
  static constexpr int WHITE = 37;
  static constexpr int ON_BLACK = 40;
  static constexpr int ON_RED = 41;
  static constexpr int ON_GREEN = 42;
  static constexpr int ON_YELLOW = 43;
  static constexpr int ON_BLUE = 44;
  static constexpr int ON_PURPLE = 45;
  static constexpr int ON_LIGHT_BLUE = 46;
  static constexpr int ON_WHITE = 47;

  /// Read whenever a text form is made, so texts built earlier follow the current switch.
  static inline bool DE_COLOR = false;

  Color() : Color(std::string()) {}

  template <class T, class... A>
  explicit Color(const T& text, const A&... attributes)
      : Color(Raw{}, text_form(text), {argument(attributes)...}) {}

  std::string atr;
  std::vector<int> attributes;
  std::string text;
  bool end = true;

  std::string str() const;
  std::string no_end() const;

  static std::string de_color(std::string_view text);

 private:
  struct Raw {};
  struct NotAnInt {};
  using Argument = std::variant<int, NotAnInt, NoNormalEnd>;

  Color(Raw, std::string text, std::vector<Argument> arguments);

  template <class A>
  static Argument argument(const A& value) {
    if constexpr (std::is_same_v<A, int>) {
      return value;
    } else if constexpr (std::is_same_v<A, NoNormalEnd>) {
      return value;
    } else {
      return NotAnInt{};
    }
  }

  template <class T>
  static std::string text_form(const T& value) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) {
      return std::to_string(value);
    } else {
      return std::string(std::string_view(value));
    }
  }
};

std::string operator+(const Color& styled, std::string_view plain);
std::string operator+(std::string_view plain, const Color& styled);
Color operator+(const Color& a, const Color& b);

}  // namespace color_class
