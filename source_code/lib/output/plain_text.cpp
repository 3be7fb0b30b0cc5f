#include "lib/output/plain_text.hpp"

#include <utf8proc.h>

namespace lib {
namespace {

constexpr utf8proc_int32_t BEL = 0x07;
constexpr utf8proc_int32_t ESC = 0x1b;
// C1 controls that open more than themselves, and the string terminator; ESC followed by a byte
// from '@' to '_' is the seven-bit form of the C1 control 0x40 above that byte.
constexpr utf8proc_int32_t DCS = 0x90;
constexpr utf8proc_int32_t SOS = 0x98;
constexpr utf8proc_int32_t CSI = 0x9b;
constexpr utf8proc_int32_t ST = 0x9c;
constexpr utf8proc_int32_t OSC = 0x9d;
constexpr utf8proc_int32_t PM = 0x9e;
constexpr utf8proc_int32_t APC = 0x9f;

/// Bytes that are not UTF-8 are said as U+FFFD, one for each run of them. A screen reader names
/// the character, so the listener knows that something stands there (a symbol from the settings
/// file, say) where dropping the bytes would hide it; a terminal shows U+FFFD for them too, so a
/// sighted helper sees what is said. One for a whole run, since a name said once for each byte
/// would drown the line.
constexpr std::string_view REPLACEMENT = "\uFFFD";

/// One character of the text, or one byte that starts none (code -1).
struct Unit {
  utf8proc_int32_t code;
  std::size_t size;
};

Unit unit_at(std::string_view text, std::size_t at) {
  utf8proc_int32_t code = -1;
  const utf8proc_ssize_t size =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                       static_cast<utf8proc_ssize_t>(text.size() - at), &code);
  if (size <= 0) {
    return {-1, 1};
  }
  return {code, static_cast<std::size_t>(size)};
}

bool is_control(utf8proc_int32_t code) {
  return (code >= 0 && code < 0x20) || (code >= 0x7f && code <= 0x9f);
}

bool byte_in(std::string_view text, std::size_t at, unsigned char low, unsigned char high) {
  if (at >= text.size()) {
    return false;
  }
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= low && byte <= high;
}

/// A control sequence's parameters and intermediates, then its final byte. The first byte that
/// can be none of these ends it and is left to the text: a sequence cut short takes neither the
/// line end nor the words after it.
std::size_t control_sequence_end(std::string_view text, std::size_t at) {
  while (byte_in(text, at, 0x20, 0x3f)) {
    ++at;
  }
  return byte_in(text, at, 0x40, 0x7e) ? at + 1 : at;
}

/// A string (a window title, a device control string) runs up to BEL or the string terminator,
/// both part of it. Any other control ends it as well and is left to the text: a terminal would
/// go on over line ends to the terminator, but a string left open must cost the listener no
/// more than the rest of its line.
std::size_t string_end(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const Unit unit = unit_at(text, at);
    if (unit.code == BEL || unit.code == ST) {
      return at + unit.size;
    }
    if (unit.code == ESC) {
      return byte_in(text, at + 1, '\\', '\\') ? at + 2 : at;
    }
    if (is_control(unit.code)) {
      return at;
    }
    at += unit.size;
  }
  return at;
}

/// Where what the C1 control `code` opens ends, `at` being just after the control.
std::size_t after_c1(std::string_view text, utf8proc_int32_t code, std::size_t at) {
  switch (code) {
    case CSI:
      return control_sequence_end(text, at);
    case DCS:
    case SOS:
    case OSC:
    case PM:
    case APC:
      return string_end(text, at);
    default:
      return at;
  }
}

/// ESC, then intermediates and a final byte, or the seven-bit form of a C1 control; `at` is
/// just after the ESC.
std::size_t escape_end(std::string_view text, std::size_t at) {
  if (byte_in(text, at, 0x40, 0x5f)) {
    return after_c1(text, static_cast<unsigned char>(text[at]) + 0x40, at + 1);
  }
  while (byte_in(text, at, 0x20, 0x2f)) {
    ++at;
  }
  return byte_in(text, at, 0x30, 0x7e) ? at + 1 : at;
}

}  // namespace

std::string plain_text(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Unit unit = unit_at(text, at);
    const std::string_view character = text.substr(at, unit.size);
    at += unit.size;
    if (unit.code < 0) {
      if (!plain.ends_with(REPLACEMENT)) {
        plain += REPLACEMENT;
      }
    } else if (unit.code == ESC) {
      at = escape_end(text, at);
    } else if (unit.code >= 0x80 && unit.code <= 0x9f) {
      at = after_c1(text, unit.code, at);
    } else if (unit.code == '\t') {
      plain += ' ';
    } else if (unit.code == '\n' || !is_control(unit.code)) {
      plain += character;
    }
  }
  return plain;
}

}  // namespace lib
