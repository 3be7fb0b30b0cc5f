#pragma once

// What the game calls on the web page around it: each call goes to the object the page hands
// the game as Module.page. The whole contract between the game and the page, both ways, is
// listed at the head of web/game.js, which implements the page's side.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lib::page {

/// Shows the bytes (UTF-8, with the terminal's escapes) on the page's terminal at once.
void write(std::string_view bytes);
/// The terminal's size in cells.
int columns();
int rows();

/// A wait with no time limit: it lasts until `wake`.
inline constexpr double UNTIL_WOKEN = -1;
/// What the game waits for: the page tells the tests which it is.
enum class Waiting : bool { for_time = false, for_a_line = true };

/// Hands the page's only thread back to the browser for `milliseconds` at most, or until the
/// page calls `wake`. Asyncify unwinds the game's stack here, all the way out of the page's call
/// of main, and rewinds it to this point when the page's promise settles; keys come in between.
void wait(double milliseconds, Waiting waiting);
/// Ends the current wait early, when keys have come in.
void wake();

/// Keeps a file's new contents where they outlive the page; false when the browser refused.
bool store(const char* path, std::string_view bytes);

/// From the browser's cryptographic source.
std::uint32_t random();

}  // namespace lib::page
