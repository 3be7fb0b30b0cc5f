// The game's calls on the page, each a small piece of JavaScript run against Module.page, and
// the page's calls into the game besides main (see web/game.js).

#include "lib/platform/web/page.hpp"

#include <emscripten.h>

#include <filesystem>

#include "lib/platform/web/memory_files.hpp"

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
EM_JS(void, page_announce, (const char* text, std::size_t size), {
  Module.page.announce(UTF8ToString(text, size));
});
EM_JS(std::uint32_t, page_random, (), {
  return crypto.getRandomValues(new Uint32Array(1))[0];
});
// clang-format on

lib::page::KeyReceiver* key_receiver = nullptr;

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

void announce(std::string_view text) {
  page_announce(text.data(), text.size());
}

void receive_keys(KeyReceiver& receiver) {
  key_receiver = &receiver;
}

void stop_receiving_keys(const KeyReceiver& receiver) {
  if (key_receiver == &receiver) {
    key_receiver = nullptr;
  }
}

std::uint32_t random() {
  return page_random();
}

}  // namespace lib::page

/// The page hands over each key, or a paste, as UTF-8, as a keyboard sends them to a terminal.
/// Exported by the link (source_code/CMakeLists.txt), with main, malloc and free.
extern "C" void zvezdolov_keys(const char* bytes, std::size_t size) {
  if (key_receiver != nullptr) {
    key_receiver->keys(std::string_view(bytes, size));
  }
}

/// The page hands over a file of the game's folder (a name in it, UTF-8), before main.
extern "C" void zvezdolov_file(const char* name, const char* bytes, std::size_t size) {
  lib::page::memory_files().put(std::filesystem::path(lib::page::GAME_DIR) / name,
                                std::string_view(bytes, size));
}
