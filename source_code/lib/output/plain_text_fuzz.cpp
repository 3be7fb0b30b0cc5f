// Any bytes through plain_text: what comes out is UTF-8 with no control character but the line
// end, and comes out of plain_text again as it is.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/output/plain_text.hpp"

namespace {

struct Character {
  char32_t code;
  std::size_t size;  ///< 0 where the bytes are not well-formed UTF-8
};

/// The character at `at`, by Unicode's table of well-formed byte sequences: no overlong form,
/// no surrogate, nothing beyond U+10FFFF.
Character character_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t size = 0;
  char32_t code = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3;
    code = lead & 0x0fu;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4;
    code = lead & 0x07u;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return {0, 0};
  }
  if (at + size > text.size()) {
    return {0, 0};
  }
  for (std::size_t i = 1; i < size; ++i) {
    if (byte(i) < low || byte(i) > high) {
      return {0, 0};
    }
    code = code << 6 | (byte(i) & 0x3fu);
    low = 0x80;
    high = 0xbf;
  }
  return {code, size};
}

bool is_control(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = lib::plain_text(text);
  for (std::size_t at = 0; at < plain.size();) {
    const Character character = character_at(plain, at);
    if (character.size == 0 || (is_control(character.code) && character.code != '\n')) {
      std::abort();
    }
    at += character.size;
  }
  if (lib::plain_text(plain) != plain) {
    std::abort();
  }
  return 0;
}
