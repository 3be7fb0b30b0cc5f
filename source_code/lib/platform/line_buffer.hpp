#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lib {

/// Splits raw input into lines. A line longer than the limit is cut and marked with a NUL byte,
/// so that it can never equal an answer the game accepts, and memory stays bounded.
class LineBuffer {
 public:
  static constexpr std::size_t MAX_LINE = 64 * 1024;

  void feed(std::string_view bytes);
  /// The input ended: a last line without its line end still counts.
  void close() { closed_ = true; }
  /// The next complete line without its line end.
  std::optional<std::string> next_line();
  /// True when no more lines will come.
  bool exhausted() const { return closed_ && ready_.empty() && current_.empty(); }

 private:
  std::deque<std::string> ready_;
  std::string current_;
  bool overlong_ = false;
  bool closed_ = false;
};

}  // namespace lib
