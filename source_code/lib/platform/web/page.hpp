#pragma once

// The game's side of its boundary with the web page around it, both ways: what the game calls
// on the page (each call goes to the object the page hands the game as Module.page), where the
// page hands over the keys, and the folder where it puts the game's files. The whole contract is
// listed at the head of web/game.js, which is the page's side.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lib::page {

/// The folder where the page puts the game's files before main (zvezdolov_file), kept in the
/// game's memory (memory_files.hpp).
inline constexpr const char* GAME_DIR = "/zvezdolov";

/// What takes the keys that the page hands over (zvezdolov_keys), at any moment of a run.
class KeyReceiver {
 public:
  virtual void keys(std::string_view typed) = 0;

 protected:
  ~KeyReceiver() = default;
};

/// From now on keys go to `receiver`; the game has one at a time.
void receive_keys(KeyReceiver& receiver);
/// Keys no longer go to `receiver`, if they did; until another takes them, they are dropped.
void stop_receiving_keys(const KeyReceiver& receiver);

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

/// Hands a text to the page's screen reader, for a player who cannot see the screen; the page
/// reads it out only where the player has asked for that.
void announce(std::string_view text);

/// From the browser's cryptographic source.
std::uint32_t random();

}  // namespace lib::page
