#pragma once

#include <string>

#include "lib/platform/console.hpp"

namespace entry {

inline constexpr std::string_view FAREWELL = "\nДо встречи)\n";
inline constexpr std::string_view CANNOT_RUN = "Хмм, кажется, здесь нельзя запустить эту игру...\n";
/// What a console too narrow for the game is told, naming the flag that skips the check.
std::string too_narrow();
inline constexpr std::string_view OLD_CONSOLE =
    "Эта консоль переносит строки на всю ширину окна раньше времени, и экран игры может "
    "съехать: нужна Windows 10 или новее либо Windows Terminal\n";

/// Checks the console and runs the game until the player stops, the input ends, Ctrl+C is
/// pressed or the system fails; the exit status, always 0.
int main(lib::Console& console);

}  // namespace entry
