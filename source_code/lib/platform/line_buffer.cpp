#include "lib/platform/line_buffer.hpp"

namespace lib {

void LineBuffer::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      ready_.push_back(std::move(current_));
      current_.clear();
      overlong_ = false;
    } else if (current_.size() < MAX_LINE) {
      current_ += c;
    } else if (!overlong_) {
      current_ += '\0';
      overlong_ = true;
    }
  }
}

std::optional<std::string> LineBuffer::next_line() {
  if (!ready_.empty()) {
    std::string line = std::move(ready_.front());
    ready_.pop_front();
    return line;
  }
  if (closed_ && !current_.empty()) {
    return std::exchange(current_, std::string());
  }
  return std::nullopt;
}

}  // namespace lib
