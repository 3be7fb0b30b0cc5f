#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files.hpp"
#include "pty_session.hpp"

/// What the end-to-end tests share: the game's own texts and ways to read its screen.
namespace e2e {

using namespace std::chrono_literals;

inline constexpr std::string_view TITLE = "ЗВЕЗДОЛОВ";
inline constexpr std::string_view RULES_QUESTION = "Начнём играть?) (Д/н): ";
inline constexpr std::string_view QUESTION = "В каком стакане звёздочка? (1, 2, 3): ";
inline constexpr std::string_view RETRY = "Вы ввели данные неверно! Повторите попытку (1, 2, 3): ";
inline constexpr std::string_view CONTINUE = "Вы хотите продолжить? (Д/н): ";
inline constexpr std::string_view MENU_QUESTION = "Введите номер варианта (0-5): ";
inline constexpr std::string_view PAGE_QUESTION = "Введите номер комманды (0-";
inline constexpr std::string_view SAVED = "Изменения сохранены!";
inline constexpr std::string_view FAREWELL = "Ну, тогда до встречи)";
inline constexpr std::string_view GOODBYE = "До встречи)";
inline constexpr std::string_view CANNOT_RUN = "Хмм, кажется, здесь нельзя запустить эту игру...\n";
inline constexpr std::string_view CTRL_C = "\x03";
inline constexpr std::string_view END_OF_INPUT = "\x04";
/// What the game's `printf "\033c"` sends: a terminal reset, no colour sequence.
inline constexpr std::string_view CLEAR_SCREEN = "\033c";

// Generous for a busy machine, yet a hung game fails well inside the time of the whole run.
inline constexpr auto START = 5s;
inline constexpr auto ROUND = 15s;
inline constexpr auto EXIT = 5s;
/// The rules typed out at 0.025 s a character.
inline constexpr auto TYPED_RULES = 40s;

inline const std::filesystem::path SHIPPED =
    std::filesystem::path(ZVEZDOLOV_DATA) / "settings.json";

/// An 80×24 terminal that does not echo, so that stdout holds only what the game wrote; the
/// shipped settings unless others are given.
Launch game_with(std::optional<std::string> settings, unsigned short columns = 80,
                 std::vector<std::string> arguments = {});

/// What reaches the screen: the terminal turns each "\n" into "\r\n".
std::string on_terminal(std::string_view text);
std::size_t occurrences(std::string_view text, std::string_view part);
/// The text without its colour sequences, as a player reads it.
std::string without_colour(std::string_view text);
/// The end of a long output, for failure messages.
std::string tail(const std::string& text);

}  // namespace e2e
