#include "lib/output/unicode.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace lib {
namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

bool is_space(utf8proc_int32_t c) {
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || (c >= 0x1C && c <= 0x1F) ||
      c == 0x85) {
    return true;
  }
  const utf8proc_category_t category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

/// Decodes the code point at `at`; a byte that starts no valid sequence counts as one byte.
utf8proc_ssize_t next(std::string_view text, std::size_t at, utf8proc_int32_t& c) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at);
  const utf8proc_ssize_t n =
      utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  if (n <= 0) {
    c = -1;
    return 1;
  }
  return n;
}

}  // namespace

std::size_t length(std::string_view text) {
  std::size_t n = 0;
  for (char byte : text) {
    n += !is_continuation(static_cast<unsigned char>(byte));
  }
  return n;
}

std::string first_chars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if (!is_continuation(static_cast<unsigned char>(text[end])) && seen++ == count) {
      break;
    }
  }
  return std::string(text.substr(0, end));
}

std::string to_lower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t c;
    const utf8proc_ssize_t n = next(text, at, c);
    if (c < 0) {
      lower += text[at];
    } else {
      utf8proc_uint8_t buffer[4];
      const utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_tolower(c), buffer);
      lower.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
    }
    at += static_cast<std::size_t>(n);
  }
  return lower;
}

std::string trim(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t c;
    const std::size_t n = static_cast<std::size_t>(next(text, at, c));
    if (c < 0 || !is_space(c)) {
      begin = std::min(begin, at);
      end = at + n;
    }
    at += n;
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::optional<std::u32string> decode(std::string_view text) {
  std::u32string decoded;
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t c;
    at += static_cast<std::size_t>(next(text, at, c));
    if (c < 0) {
      return std::nullopt;
    }
    decoded += static_cast<char32_t>(c);
  }
  return decoded;
}

bool is_letter(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

std::filesystem::path text_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace lib
