// The Windows build on a console, under Wine in a pseudo-terminal, read back through libvterm.
// The windows preset's tests run these with ZVEZDOLOV_WINDOWS_EXE (the game) and ZVEZDOLOV_WINE
// (the launcher) set, and a wineserver already running for WINEPREFIX.
//
// Wine is not Windows. Where the two differ, the tests expect what a Windows console does and
// say at the place how they get Wine there.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "announced_lines.hpp"
#include "pty_session.hpp"
#include "screen.hpp"
#include "vterm_screen.hpp"

namespace {

using namespace e2e;

/// A warm Wine reaches the game's first read in about a second and clears the screen in a
/// quarter of one; these leave room for a busy machine.
constexpr auto WINE_START = 20s;
constexpr auto WINE_STEP = 10s;
constexpr auto WINE_ROUND = 30s;
constexpr auto WINE_EXIT = 20s;
/// How soon a way out must end the game: well inside WINE_EXIT, so a game that only dies at the
/// harness's timeout fails here.
constexpr auto QUICKLY = 5s;

constexpr std::string_view ENTER = "\r";
constexpr std::string_view CTRL_Z = "\x1a";
constexpr std::string_view BOOLEAN_PAGE_QUESTION = "Введите номер комманды (0-2): ";
constexpr std::string_view DIFFICULTY_PAGE_QUESTION = "Введите номер комманды (0-5): ";
constexpr std::string_view TOO_NARROW =
    "Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг -S или "
    "--no-check-size для снятия проверки на размер консоли)\n";

/// Texts at once, and the cups at "easy" until the menu sets "normal": slow enough for every
/// frame to reach the screen on its own. The simple symbols, since Windows switches to them at
/// every start anyway.
const std::string SETTINGS =
    "{\"animation\": false, \"difficult\": \"easy\", \"simple_symbols\": true, \"color\": true, "
    "\"check_size\": false, \"symbols\": {\"default\": {\"cup\": \"\\ud83e\\udd64\", \"star\": "
    "\"\\u2b50\"}, \"simple\": {\"cup\": \"U\", \"star\": \"*\"}}}";

struct WindowsBuild {
  std::filesystem::path exe;
  std::filesystem::path wine;
};

std::optional<WindowsBuild> windows_build() {
  const char* exe = std::getenv("ZVEZDOLOV_WINDOWS_EXE");
  const char* wine = std::getenv("ZVEZDOLOV_WINE");
  if (exe == nullptr || *exe == '\0' || wine == nullptr || *wine == '\0') {
    return std::nullopt;
  }
  return WindowsBuild{exe, wine};
}

/// How a Windows program under Wine names a Unix path: through the drive Z:, which is "/".
std::string on_drive_z(const std::filesystem::path& path) {
  std::string name = "Z:" + path.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

Launch windows_game(const WindowsBuild& build, std::vector<std::string> arguments = {},
                    unsigned short columns = 80, unsigned short rows = 24) {
  Launch launch;
  launch.binary = build.wine;
  launch.arguments = {build.exe.string()};
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  launch.settings_text = SETTINGS;
  // Each run its own folder: the game rewrites settings.json at every start.
  launch.data_dir_name = on_drive_z;
  launch.environment = {{"NO_COLOR", ""}};
  launch.rows = rows;
  launch.columns = columns;
  return launch;
}

/// The game in the pseudo-terminal with its screen beside it. Under Wine every key waits until
/// Wine's console reads the terminal byte by byte: keys typed earlier reach the game mangled,
/// where a Windows console would keep them for the game's first read. Enter is "\r", as a
/// console's Enter key gives.
class Player {
 public:
  Player(const Launch& launch, bool under_wine)
      : game_(launch), view_(game_, launch.rows, launch.columns), under_wine_(under_wine) {}

  PtySession& game() { return game_; }
  Viewer& view() { return view_; }
  const ScreenModel& screen() const { return view_.screen(); }

  ::testing::AssertionResult shows_prompt(std::string_view prompt,
                                          std::chrono::milliseconds timeout = WINE_STEP) {
    if (!view_.wait_for_prompt(prompt, timeout)) {
      // A Wine that dies at once leaves a blank screen and no error: its end tells why (a game
      // killed by signal 9 had its Wine server killed under it).
      const std::string dump = screen().dump();
      return ::testing::AssertionFailure()
             << "no \"" << prompt << "\" before the cursor:\n"
             << dump << "errors: " << game_.errors() << "\nWine (ended here if still running) "
             << game_.wait_exit(0ms).describe();
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult type(std::string_view keys) {
    if (under_wine_ && !game_.wait_for_non_canonical(WINE_START)) {
      return ::testing::AssertionFailure()
             << "Wine never took the terminal out of canonical mode:\n"
             << screen().dump() << "errors: " << game_.errors();
    }
    if (!game_.send(keys)) {
      return ::testing::AssertionFailure() << "the terminal has gone:\n" << screen().dump();
    }
    return ::testing::AssertionSuccess();
  }

  /// Waits for the prompt and types the answer with Enter.
  ::testing::AssertionResult answer(std::string_view prompt, std::string_view answer,
                                    std::chrono::milliseconds timeout = WINE_STEP) {
    if (::testing::AssertionResult shown = shows_prompt(prompt, timeout); !shown) {
      return shown;
    }
    return type(std::string(answer) + std::string(ENTER));
  }

  /// The game's end, and how long it took from now.
  struct Ending {
    ExitStatus status;
    std::chrono::milliseconds took;
  };
  Ending wait_end() {
    const Clock::time_point from = Clock::now();
    const ExitStatus status = game_.wait_exit(WINE_EXIT);
    view_.catch_up();
    return {status, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from)};
  }

 private:
  PtySession game_;
  Viewer view_;
  bool under_wine_;
};

/// The last row with any text on it, or nothing on a blank screen.
std::optional<std::string> last_text(const ScreenModel& screen) {
  for (int row = screen.rows() - 1; row >= 0; --row) {
    if (!screen.row(row).empty()) {
      return screen.row(row);
    }
  }
  return std::nullopt;
}

std::size_t rows_with(const ScreenModel& screen, std::string_view text) {
  const std::vector<std::string> rows = screen.text();
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(),
                    [&](const std::string& row) { return row.find(text) != row.npos; }));
}

// ---------------------------------------------------------------------------------------------
// Following the star

/// The cells of a row of the round's animation that hold a cup or the star; nothing for a row
/// with anything else in it, or with neither.
std::optional<std::vector<int>> symbol_cells(const std::string& row) {
  std::vector<int> cells;
  for (std::size_t at = 0; at < row.size(); ++at) {
    if (row[at] == 'U' || row[at] == '*') {
      cells.push_back(static_cast<int>(at));
    } else if (row[at] != ' ') {
      return std::nullopt;
    }
  }
  if (cells.empty()) {
    return std::nullopt;
  }
  return cells;
}

/// Records the row of the round's animation each time it changes, from the screen as it is
/// after every piece of output.
class FrameRecorder {
 public:
  void look(const ScreenModel& screen) {
    for (int row = 0; row < screen.rows(); ++row) {
      const std::string text = screen.row(row);
      if (symbol_cells(text)) {
        if (frames_.empty() || frames_.back() != text) {
          frames_.push_back(text);
        }
        return;
      }
    }
  }
  const std::vector<std::string>& frames() const { return frames_; }

 private:
  std::vector<std::string> frames_;
};

struct Followed {
  int star_cup = 0;  // 1 to 3
  std::size_t exchanges = 0;
};

/// Reads the round from its frames: first the star in place of one cup, then the cups at rest;
/// each exchange is a run of moving frames that ends with the cups at rest again. The kinds are
/// told apart by the cup that stays at rest while the other two move (source_code/lib/frames.cpp):
/// the left one while the middle and right cups meet at cell 9 from it, the right one while the
/// left and middle ones meet at cell 3, the middle one while the outer ones both pass it at
/// cell 6. A frame drawn only in part may show two cups at rest; it tells nothing.
std::optional<Followed> follow_the_star(const std::vector<std::string>& frames,
                                        std::string& trouble) {
  const auto fail = [&](std::string why) {
    trouble = std::move(why);
    return std::nullopt;
  };
  if (frames.size() < 2) {
    return fail("fewer than two frames");
  }
  const std::vector<int> rest = *symbol_cells(frames[1]);
  if (rest.size() != 3 || rest[1] != rest[0] + 6 || rest[2] != rest[0] + 12 ||
      frames[1].find('*') != std::string::npos) {
    return fail("the second frame is not the three cups at rest");
  }
  if (*symbol_cells(frames[0]) != rest ||
      std::count(frames[0].begin(), frames[0].end(), '*') != 1) {
    return fail("the first frame is not the star in place of one cup");
  }
  const int left = rest[0];
  int star = static_cast<int>(frames[0].find('*') - static_cast<std::size_t>(left)) / 6;

  /// For the cup that stays, 0 to 2 from the left, the two cups that change places.
  constexpr std::array<std::array<int, 2>, 3> EXCHANGED = {{{1, 2}, {0, 2}, {0, 1}}};
  Followed followed;
  std::set<int> staying;
  for (std::size_t at = 2; at < frames.size(); ++at) {
    const std::vector<int> cells = *symbol_cells(frames[at]);
    if (cells == rest) {
      if (staying.size() != 1) {
        return fail("exchange " + std::to_string(followed.exchanges + 1) + ", ending at frame " +
                    std::to_string(at + 1) + ", has " + std::to_string(staying.size()) +
                    " cups staying at rest");
      }
      const std::array<int, 2>& exchanged = EXCHANGED[static_cast<std::size_t>(*staying.begin())];
      if (star == exchanged[0]) {
        star = exchanged[1];
      } else if (star == exchanged[1]) {
        star = exchanged[0];
      }
      ++followed.exchanges;
      staying.clear();
      continue;
    }
    if (frames[at].find('*') != std::string::npos) {
      return fail("the star shows again at frame " + std::to_string(at + 1));
    }
    std::vector<int> at_rest;
    for (int cup = 0; cup < 3; ++cup) {
      if (std::find(cells.begin(), cells.end(), left + 6 * cup) != cells.end()) {
        at_rest.push_back(cup);
      }
    }
    if (at_rest.size() == 1) {
      staying.insert(at_rest.front());
    }
  }
  if (!staying.empty() || frames.back() != frames[1]) {
    return fail("the last exchange does not end with the cups at rest");
  }
  followed.star_cup = star + 1;
  return followed;
}

std::string listed(const std::vector<std::string>& frames) {
  std::string text;
  for (const std::string& frame : frames) {
    text += "[" + frame + "]\n";
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Same screens on Linux and on Windows

struct Checkpoint {
  std::string name;
  std::vector<std::string> rows;
  std::vector<std::string> foreground;
  std::vector<std::string> background;
  ScreenModel::Position cursor;
  std::string dump;
};

Checkpoint snapshot(std::string name, const ScreenModel& screen) {
  Checkpoint seen{std::move(name), screen.text(), {}, {}, screen.cursor(), screen.dump()};
  for (int row = 0; row < screen.rows(); ++row) {
    seen.foreground.push_back(screen.foreground(row));
    seen.background.push_back(screen.background(row));
  }
  return seen;
}

struct Scenario {
  std::vector<Checkpoint> checkpoints;
  int answer = 0;
};

/// The rules, the menu with a boolean page and the difficulty page, a change of difficulty,
/// one round answered right, and no to going on; the screen is kept at every checkpoint.
void play_scenario(const Launch& launch, bool under_wine, Scenario& played) {
  Player player(launch, under_wine);
  const auto keep = [&](std::string name) {
    played.checkpoints.push_back(snapshot(std::move(name), player.screen()));
  };
  ASSERT_TRUE(player.shows_prompt(RULES_QUESTION, WINE_START));
  keep("rules");
  ASSERT_TRUE(player.type("s" + std::string(ENTER)));
  ASSERT_TRUE(player.shows_prompt(MENU_QUESTION));
  keep("settings menu");
  ASSERT_TRUE(player.type("4" + std::string(ENTER)));
  ASSERT_TRUE(player.shows_prompt(BOOLEAN_PAGE_QUESTION));
  keep("colour page");
  ASSERT_TRUE(player.type("0" + std::string(ENTER)));
  ASSERT_TRUE(player.answer(MENU_QUESTION, "2"));
  ASSERT_TRUE(player.shows_prompt(DIFFICULTY_PAGE_QUESTION));
  keep("difficulty page");
  ASSERT_TRUE(player.type("3" + std::string(ENTER)));
  // Past "Изменения сохранены!" and its pause of 1.5 s.
  ASSERT_TRUE(player.shows_prompt(MENU_QUESTION));
  keep("menu after the change");
  ASSERT_TRUE(player.answer(MENU_QUESTION, "0"));

  FrameRecorder recorder;
  ASSERT_TRUE(player.shows_prompt(RULES_QUESTION));
  player.view().on_each_piece([&](const ScreenModel& screen) { recorder.look(screen); });
  ASSERT_TRUE(player.type(std::string(ENTER)));
  ASSERT_TRUE(player.shows_prompt(QUESTION, WINE_ROUND));
  keep("question");
  std::string trouble;
  const std::optional<Followed> round = follow_the_star(recorder.frames(), trouble);
  ASSERT_TRUE(round) << trouble << ":\n" << listed(recorder.frames());
  EXPECT_GE(round->exchanges, 4u) << listed(recorder.frames());
  EXPECT_LE(round->exchanges, 7u) << listed(recorder.frames());
  played.answer = round->star_cup;

  ASSERT_TRUE(player.type(std::to_string(played.answer) + std::string(ENTER)));
  ASSERT_TRUE(player.shows_prompt(CONTINUE));
  keep("verdict");
  EXPECT_EQ(rows_with(player.screen(), "Вы выиграли!)) Счёт 1:0"), 1u)
      << "the cups on screen led to the wrong one:\n"
      << listed(recorder.frames()) << player.screen().dump();
  ASSERT_TRUE(player.type("н" + std::string(ENTER)));
  const Player::Ending end = player.wait_end();
  EXPECT_TRUE(end.status.exited_with(0)) << end.status.describe();
  EXPECT_EQ(last_text(player.screen()), std::string(FAREWELL)) << player.screen().dump();
  EXPECT_EQ(player.game().errors(), "");
}

int row_of(const Checkpoint& seen, std::string_view text) {
  for (std::size_t row = 0; row < seen.rows.size(); ++row) {
    if (seen.rows[row].find(text) != std::string::npos) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

/// Where the Windows screen differs from the Linux one: text, the colours of the first
/// `rows_coloured` rows, the cursor; empty when nowhere.
std::string differing(const Checkpoint& linux_screen, const Checkpoint& windows_screen,
                      int rows_coloured) {
  std::ostringstream found;
  const std::size_t rows = std::min(linux_screen.rows.size(), windows_screen.rows.size());
  for (std::size_t row = 0; row < rows; ++row) {
    const auto differ = [&](const char* what, const std::vector<std::string>& linux_rows,
                            const std::vector<std::string>& windows_rows) {
      if (linux_rows[row] != windows_rows[row]) {
        found << "row " << row + 1 << ", " << what << ":\n  Linux   [" << linux_rows[row]
              << "]\n  Windows [" << windows_rows[row] << "]\n";
      }
    };
    differ("text", linux_screen.rows, windows_screen.rows);
    if (static_cast<int>(row) < rows_coloured) {
      differ("foreground", linux_screen.foreground, windows_screen.foreground);
      differ("background", linux_screen.background, windows_screen.background);
    }
  }
  if (linux_screen.cursor != windows_screen.cursor) {
    found << "the cursor: Linux row " << linux_screen.cursor.row + 1 << " column "
          << linux_screen.cursor.column + 1 << ", Windows row " << windows_screen.cursor.row + 1
          << " column " << windows_screen.cursor.column + 1 << "\n";
  }
  return found.str();
}

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    build_ = windows_build();
    ASSERT_TRUE(build_) << "ZVEZDOLOV_WINDOWS_EXE and ZVEZDOLOV_WINE name the Windows game and "
                           "Wine's launcher; the windows preset's tests set them";
  }
  std::optional<WindowsBuild> build_;
};

TEST_F(WindowsConsole, ShowsTheSameScreensAsTheLinuxBuild) {
  Launch linux_launch = game_with(SETTINGS);
  // Wine's console echoes what is typed itself; the Linux terminal must, for the same screens.
  linux_launch.echo = true;
  Scenario on_linux;
  play_scenario(linux_launch, false, on_linux);
  ASSERT_FALSE(HasFatalFailure()) << "on Linux";
  Scenario on_windows;
  play_scenario(windows_game(*build_), true, on_windows);
  ASSERT_FALSE(HasFatalFailure()) << "on Windows";
  ASSERT_EQ(on_windows.checkpoints.size(), on_linux.checkpoints.size());

  for (std::size_t at = 0; at < on_linux.checkpoints.size(); ++at) {
    Checkpoint& linux_screen = on_linux.checkpoints[at];
    Checkpoint& windows_screen = on_windows.checkpoints[at];
    SCOPED_TRACE(linux_screen.name);
    const std::string both =
        "on Linux:\n" + linux_screen.dump + "on Windows:\n" + windows_screen.dump;
    int rows_coloured = static_cast<int>(linux_screen.rows.size());
    if (linux_screen.name == "verdict") {
      // Both rounds are won, each with the cup its own star ended under: the digit echoed after
      // the question is the one cell that may differ.
      for (auto [seen, answer] : {std::pair{&linux_screen, on_linux.answer},
                                  std::pair{&windows_screen, on_windows.answer}}) {
        const int row = row_of(*seen, QUESTION.substr(0, QUESTION.size() - 1));
        ASSERT_GE(row, 0) << both;
        std::string& question = seen->rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(question, std::string(QUESTION) + std::to_string(answer)) << both;
        question.back() = '#';
      }
      // Wine's console leaves the verdict bar's background on the text written after a line of
      // background colour alone; a Windows console does not. The rows below the bar are
      // compared by their text only.
      const int bar = row_of(linux_screen, "Вы выиграли!)) Счёт 1:0");
      ASSERT_GE(bar, 0) << both;
      rows_coloured = bar + 1;
    }
    const std::string differences = differing(linux_screen, windows_screen, rows_coloured);
    EXPECT_TRUE(differences.empty()) << differences << both;
  }
}

// ---------------------------------------------------------------------------------------------
// Ways out

enum class Moment { rules, exchanges };

struct WayOut {
  const char* name;
  Moment moment;
  void (*leave)(Player&);
  /// The farewell is shown at the end; with the console gone nothing can be.
  bool farewell;
  /// Signals the game starts with ignored.
  std::vector<int> ignored_signals;
  /// Whether the exit status is the game's to give; a hang-up that Wine dies of decides it.
  bool status_from_game = true;
};

void PrintTo(const WayOut& c, std::ostream* out) {
  *out << c.name;
}

void ctrl_c_at_the_prompt(Player& player) {
  ASSERT_TRUE(player.type(CTRL_C));
  // Windows ends the pending read at Ctrl+C; Wine's console only hands it back at Enter. The
  // wait lets Wine run the game's Ctrl+C handler first, or the read would give the game an empty
  // line, which at the rules means yes.
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(player.type(ENTER));
}

void ctrl_c(Player& player) {
  ASSERT_TRUE(player.type(CTRL_C));
}

void ctrl_z_then_enter(Player& player) {
  // Wine leaves ISIG on, so the terminal would turn Ctrl+Z into SIGTSTP and the key would never
  // reach the game; on Windows the read gives "\x1a\r\n". The terminal passes it on as a byte
  // while ISIG is off, until Wine has echoed the line.
  ASSERT_TRUE(player.game().set_signal_keys(false));
  ASSERT_TRUE(player.type(std::string(CTRL_Z) + std::string(ENTER)));
  player.view().wait_until(
      [](const ScreenModel& screen) { return !screen.before_cursor().ends_with(RULES_QUESTION); },
      QUICKLY);
  player.game().set_signal_keys(true);
}

void hang_up(Player& player) {
  player.game().hang_up();
}

class WayOutOfTheGame : public WindowsConsole, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutOfTheGame, EndsWithinSecondsLeavingTheSettingsAlone) {
  const WayOut& c = GetParam();
  Launch launch = windows_game(*build_);
  launch.ignored_signals = c.ignored_signals;
  Player player(launch, true);
  ASSERT_TRUE(player.shows_prompt(RULES_QUESTION, WINE_START));
  if (c.moment == Moment::exchanges) {
    ASSERT_TRUE(player.type(std::string(ENTER)));
    // The star, the cups at rest, then the first frame with cups on the move.
    ASSERT_TRUE(player.view().wait_until(
        [](const ScreenModel& screen) {
          const std::vector<std::string> rows = screen.text();
          return std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
            return symbol_cells(row) && row.find('*') == row.npos &&
                   row.find("U     U     U") == row.npos;
          });
        },
        WINE_ROUND))
        << player.screen().dump();
  }
  // The game rewrote it at start; from here on nothing may change it.
  const std::string settings = read_file(player.game().data().settings_path());

  c.leave(player);
  ASSERT_FALSE(HasFatalFailure());
  const Player::Ending end = player.wait_end();
  EXPECT_LT(end.took, QUICKLY) << end.status.describe();
  EXPECT_FALSE(end.status.killed_after_timeout);
  if (c.status_from_game) {
    EXPECT_TRUE(end.status.exited_with(0)) << end.status.describe();
    EXPECT_EQ(player.game().errors(), "");
  }
  if (c.farewell) {
    EXPECT_EQ(last_text(player.screen()), std::string(GOODBYE)) << player.screen().dump();
    EXPECT_EQ(rows_with(player.screen(), GOODBYE), 1u) << player.screen().dump();
  }
  EXPECT_EQ(rows_with(player.screen(), "В каком стакане"), 0u) << player.screen().dump();
  EXPECT_EQ(read_file(player.game().data().settings_path()), settings);
}

INSTANTIATE_TEST_SUITE_P(
    Wine, WayOutOfTheGame,
    ::testing::Values(
        WayOut{"CtrlCAtThePrompt", Moment::rules, ctrl_c_at_the_prompt, true, {}},
        WayOut{"CtrlCDuringTheExchanges", Moment::exchanges, ctrl_c, true, {}},
        WayOut{"CtrlZThenEnterAtThePrompt", Moment::rules, ctrl_z_then_enter, true, {}},
        // Under Wine a hung-up terminal kills Wine itself with SIGHUP, where Windows would send
        // CTRL_CLOSE_EVENT (which the unit tests stand in for). With SIGHUP ignored the game
        // meets its console going away, as at the end of input.
        WayOut{"ConsoleClosedWithHangUpIgnored", Moment::rules, hang_up, false, {SIGHUP}},
        WayOut{"ConsoleClosed", Moment::rules, hang_up, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Width

struct Width {
  const char* name;
  unsigned short columns;
  std::vector<std::string> arguments;
  bool starts;
};

void PrintTo(const Width& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleWidth : public WindowsConsole, public ::testing::WithParamInterface<Width> {};

TEST_P(ConsoleWidth, ANarrowConsoleIsRefusedUnlessTheCheckIsOff) {
  const Width& c = GetParam();
  Player player(windows_game(*build_, c.arguments, c.columns), true);
  if (c.starts) {
    ASSERT_TRUE(player.answer(RULES_QUESTION, "н", WINE_START));
  }
  const Player::Ending end = player.wait_end();
  EXPECT_TRUE(end.status.exited_with(0)) << end.status.describe();
  if (c.starts) {
    EXPECT_EQ(last_text(player.screen()), std::string(FAREWELL)) << player.screen().dump();
    EXPECT_EQ(player.game().errors(), "");
  } else {
    EXPECT_EQ(player.game().errors(), TOO_NARROW);
    EXPECT_EQ(last_text(player.screen()), std::nullopt) << player.screen().dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Wine, ConsoleWidth,
                         ::testing::Values(Width{"Narrow", 38, {}, false},
                                           Width{"WideEnough", 39, {}, true},
                                           Width{"NarrowWithTheCheckOff", 38, {"-S"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Help

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

TEST_F(WindowsConsole, HelpAndVersionReadAsOnLinux) {
  for (const std::string flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    Launch linux_launch = game_with(std::nullopt, 80, {flag});
    linux_launch.settings_source.clear();
    const PipedRun on_linux = run_piped(linux_launch, EXIT);
    ASSERT_TRUE(on_linux.status.exited_with(0)) << on_linux.status.describe();

    // Wide enough for the longest path, so that each line is one row.
    Player player(windows_game(*build_, {flag}, 160, 40), true);
    const Player::Ending end = player.wait_end();
    EXPECT_TRUE(end.status.exited_with(0)) << end.status.describe();
    EXPECT_EQ(player.game().errors(), "");
    const std::vector<std::string> expected = lines_of(on_linux.output);
    const ScreenModel& screen = player.screen();
    ASSERT_LT(expected.size(), static_cast<std::size_t>(screen.rows()));
    for (std::size_t line = 0; line < expected.size(); ++line) {
      const std::string shown = screen.row(static_cast<int>(line));
      const std::size_t path = expected[line].find(" /");
      if (path == std::string::npos) {
        EXPECT_EQ(shown, expected[line]) << screen.dump();
        continue;
      }
      // The lines that name files name them as Windows does.
      const std::string before = expected[line].substr(0, path + 1);
      const std::string file =
          std::filesystem::path(expected[line].substr(path + 1)).filename().string();
      EXPECT_TRUE(shown.starts_with(before + "Z:\\")) << shown;
      EXPECT_TRUE(shown.ends_with("\\" + file)) << shown;
      if (file == "settings.json") {
        EXPECT_EQ(shown, before + on_drive_z(player.game().data().settings_path())) << shown;
      }
    }
    for (int row = static_cast<int>(expected.size()); row < screen.rows(); ++row) {
      EXPECT_EQ(screen.row(row), "") << screen.dump();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The installed game

/// The game as the installer put it, in a Wine prefix of its own, started as its Start-menu entry
/// starts it: no data folder named, so that it finds its settings as a player's game does. The
/// artefact test installer_game runs this with ZVEZDOLOV_INSTALLED_GAME naming the installed
/// executable, and checks where the settings went.
TEST(InstalledGame, PlaysToTheQuestion) {
  const char* installed = std::getenv("ZVEZDOLOV_INSTALLED_GAME");
  const char* wine = std::getenv("ZVEZDOLOV_WINE");
  if (installed == nullptr || *installed == '\0' || wine == nullptr || *wine == '\0') {
    GTEST_SKIP() << "no installed game: the artefact test installer_game names one";
  }
  Launch launch;
  launch.binary = wine;
  launch.arguments = {installed};
  launch.environment = {{"ZVEZDOLOV_DATA_DIR", ""}, {"NO_COLOR", ""}};
  Player player(launch, true);
  // The shipped settings print the rules letter by letter.
  ASSERT_TRUE(player.answer(RULES_QUESTION, "", WINE_ROUND));
  ASSERT_TRUE(player.answer(QUESTION, "2", 2 * WINE_ROUND));
  ASSERT_TRUE(player.answer(CONTINUE, "н", WINE_ROUND));
  const Player::Ending end = player.wait_end();
  EXPECT_TRUE(end.status.exited_with(0)) << end.status.describe();
  EXPECT_EQ(last_text(player.screen()), std::string(FAREWELL)) << player.screen().dump();
  EXPECT_EQ(player.game().errors(), "");
}

// The screen-reader mode

/// Whether `line` is the last line said, with the cursor at the start of the row below it, where
/// the answer is typed.
/// With no console at all the mode asks for no size: the rules are said, then the farewell at
/// the end of input.
TEST_F(WindowsConsole, TheScreenReaderModeRunsWithItsOutputPiped) {
  const PipedRun run = run_piped(windows_game(*build_, {"--screen-reader"}), WINE_START);
  EXPECT_TRUE(run.status.exited_with(0)) << run.status.describe();
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.output.starts_with("ЗВЕЗДОЛОВ\nДобро пожаловать в \"ЗВЕЗДОЛОВ\")\n"))
      << run.output;
  EXPECT_TRUE(run.output.ends_with("Начнём играть?) (Д/н)\nДо встречи)\n")) << run.output;
}

bool said_last(const ScreenModel& screen, std::string_view line) {
  const ScreenModel::Position cursor = screen.cursor();
  return cursor.column == 0 && cursor.row > 0 && screen.row(cursor.row - 1) == line;
}

TEST_F(WindowsConsole, TheScreenReaderModeIsPlainLinesThatAPlayerCanFollowByEar) {
  Player player(windows_game(*build_, {"--screen-reader"}), true);
  // Every state the screen goes through: no frame of cups, no colour, no bar.
  std::vector<std::string> drawn;
  player.view().on_each_piece([&](const ScreenModel& screen) {
    for (int row = 0; row < screen.rows(); ++row) {
      const bool coloured = screen.foreground(row).find_first_not_of('.') != std::string::npos ||
                            screen.background(row).find_first_not_of('.') != std::string::npos;
      if (coloured || symbol_cells(screen.row(row))) {
        drawn.push_back(screen.dump());
        return;
      }
    }
  });
  const auto wait_said = [&](std::string_view line,
                             std::chrono::milliseconds timeout) -> ::testing::AssertionResult {
    if (player.view().wait_until([&](const ScreenModel& screen) { return said_last(screen, line); },
                                 timeout)) {
      return ::testing::AssertionSuccess();
    }
    const Player::Ending ending = player.wait_end();
    return ::testing::AssertionFailure()
           << "\"" << line << "\" was not said last:\n"
           << player.screen().dump() << "the game: " << ending.status.describe()
           << "\nerrors: " << player.game().errors();
  };
  ASSERT_TRUE(wait_said("Начнём играть?) (Д/н)", WINE_START));
  EXPECT_EQ(player.screen().row(0), "ЗВЕЗДОЛОВ");
  EXPECT_EQ(player.screen().row(1), "Добро пожаловать в \"ЗВЕЗДОЛОВ\")");
  ASSERT_TRUE(player.type(ENTER));
  constexpr int ROUNDS = 2;
  for (int round = 1; round <= ROUNDS; ++round) {
    ASSERT_TRUE(wait_said("В каком стакане звёздочка? (1, 2, 3)", WINE_ROUND)) << round;
    const std::optional<Heard> star = follow_by_ear(player.screen().text());
    ASSERT_TRUE(star) << player.screen().dump();
    EXPECT_GE(star->exchanges, 4) << player.screen().dump();
    ASSERT_TRUE(player.type(std::to_string(star->cup) + std::string(ENTER)));
    ASSERT_TRUE(wait_said("Вы хотите продолжить? (Д/н)", WINE_STEP));
    EXPECT_EQ(rows_with(player.screen(),
                        "Вы выиграли! Счёт: выиграно " + std::to_string(round) + ", проиграно 0"),
              1U)
        << player.screen().dump();
    ASSERT_TRUE(player.type(std::string(round < ROUNDS ? "" : "n") + std::string(ENTER)));
  }
  const Player::Ending ending = player.wait_end();
  EXPECT_TRUE(ending.status.exited_with(0)) << ending.status.describe();
  EXPECT_EQ(last_text(player.screen()), "Ну, тогда до встречи)") << player.screen().dump();
  EXPECT_TRUE(drawn.empty()) << drawn.front();
}

}  // namespace
