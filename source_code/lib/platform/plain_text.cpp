#include "lib/platform/plain_text.hpp"

#include <algorithm>

namespace lib {
namespace {

constexpr char ESC = '\x1b';
constexpr char BEL = '\x07';

/// Where a sequence that starts with ESC at `at` ends (one past its last byte).
std::size_t sequence_end(std::string_view text, std::size_t at) {
  std::size_t next = at + 1;
  if (next >= text.size()) {
    return next;
  }
  const char kind = text[next++];
  if (kind == '[') {
    // Parameters and intermediates, then one final byte from '@' to '~'.
    while (next < text.size() && (text[next] < '@' || text[next] > '~')) {
      ++next;
    }
    return std::min(next + 1, text.size());
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    // A string that ends at BEL or at ESC backslash.
    while (next < text.size()) {
      if (text[next] == BEL) {
        return next + 1;
      }
      if (text[next] == ESC && next + 1 < text.size() && text[next + 1] == '\\') {
        return next + 2;
      }
      ++next;
    }
    return next;
  }
  // ESC, any intermediates (blank to '/'), then the final byte, as in ESC ( B or ESC c.
  std::size_t end = next - 1;
  while (end < text.size() && text[end] >= ' ' && text[end] <= '/') {
    ++end;
  }
  return std::min(end + 1, text.size());
}

}  // namespace

std::string plain_text(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ESC) {
      at = sequence_end(text, at);
      continue;
    }
    ++at;
    if (c == '\t') {
      plain += ' ';
    } else if (c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f')) {
      plain += c;
    }
  }
  return plain;
}

}  // namespace lib
