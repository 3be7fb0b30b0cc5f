// The game's calls on the page, each a small piece of JavaScript run against Module.page (see
// web/game.js).

#include "lib/platform/web/page.hpp"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, page_write, (const char* bytes, std::size_t size), {
  Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, page_columns, (), { return Module.page.columns(); });
EM_JS(int, page_rows, (), { return Module.page.rows(); });
EM_ASYNC_JS(void, page_wait, (double milliseconds, int for_a_line), {
  await Module.page.wait(milliseconds, for_a_line !== 0);
});
EM_JS(void, page_wake, (), { Module.page.wake(); });
EM_JS(int, page_store, (const char* path, const char* bytes, std::size_t size), {
  return Module.page.store(UTF8ToString(path), HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});
EM_JS(std::uint32_t, page_random, (), {
  return crypto.getRandomValues(new Uint32Array(1))[0];
});
// clang-format on

}  // namespace

namespace lib::page {

void write(std::string_view bytes) {
  page_write(bytes.data(), bytes.size());
}

int columns() {
  return page_columns();
}

int rows() {
  return page_rows();
}

void wait(double milliseconds, Waiting waiting) {
  page_wait(milliseconds, waiting == Waiting::for_a_line ? 1 : 0);
}

void wake() {
  page_wake();
}

bool store(const char* path, std::string_view bytes) {
  return page_store(path, bytes.data(), bytes.size()) != 0;
}

std::uint32_t random() {
  return page_random();
}

}  // namespace lib::page
