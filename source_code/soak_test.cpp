#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "entry.hpp"
#include "game_fixture.hpp"
#include "heap.hpp"
#include "scense/game.hpp"
#include "scense/start.hpp"

namespace {

const std::vector<std::string> YES = {"", "д", "Да", "y", "YES"};
const std::vector<std::string> NO = {"н", "нет", "no", "N"};
const std::vector<std::string> SETTINGS_KEYS = {"s", "S", "настройки", "Settings", "1"};
/// Wrong at the cup question, first asked or asked again.
const std::vector<std::string> NOT_A_CUP = {"0", "4", "", "abc", "12", "-1", " ", "２"};
/// Wrong in the menu and on every page.
const std::vector<std::string> NOT_AN_OPTION = {"9", "x", "", "-1", "6"};

enum class Ending { declined, input_ended, interrupted };

/// What one run of the game is told and what it must have done with it.
struct Session {
  std::deque<std::string> input;
  int rounds = 0;
  int menu_visits = 0;
  int changes = 0;
  Ending ending = Ending::declined;
};

class Player {
 public:
  explicit Player(std::uint32_t seed) : random_(seed) {}

  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  const std::string& any(const std::vector<std::string>& answers) {
    return answers[static_cast<std::size_t>(number(0, static_cast<int>(answers.size()) - 1))];
  }

  /// A few visits to the menu, then one to eight rounds, each answered after some wrong tries.
  Session session() {
    Session s;
    s.menu_visits = number(0, 3);
    for (int visit = 0; visit < s.menu_visits; ++visit) {
      s.input.push_back(any(SETTINGS_KEYS));
      for (int step = number(0, 4); step > 0; --step) {
        if (number(0, 3) == 0) {
          s.input.push_back(any(NOT_AN_OPTION));
          continue;
        }
        const int option = number(1, 5);
        s.input.push_back(std::to_string(option));
        if (number(0, 3) == 0) {
          s.input.push_back(any(NOT_AN_OPTION));
        }
        // Mostly back out: every change is a save that waits for the disk.
        const int page = number(0, 2) == 0 ? number(1, option == 2 ? 5 : 2) : 0;
        s.changes += page != 0;
        s.input.push_back(std::to_string(page));
      }
      s.input.push_back("0");
    }
    s.input.push_back(any(YES));
    s.rounds = number(1, 8);
    for (int round = 1; round <= s.rounds; ++round) {
      for (int wrong = number(0, 2); wrong > 0; --wrong) {
        s.input.push_back(any(NOT_A_CUP));
      }
      s.input.push_back(std::to_string(number(1, 3)));
      if (round < s.rounds) {
        s.input.push_back(any(YES));
      }
    }
    s.ending = static_cast<Ending>(number(0, 2));
    if (s.ending == Ending::declined) {
      s.input.push_back(any(NO));
    } else if (s.ending == Ending::interrupted) {
      s.input.push_back(lib::FakeConsole::CTRL_C);
    }
    return s;
  }

 private:
  std::mt19937 random_;
};

struct Verdict {
  bool won;
  std::array<int, 2> score;
};

/// The verdicts of the rounds in `out`, in order, with the score each one showed.
std::vector<Verdict> verdicts(std::string_view out) {
  constexpr std::string_view WON = "Вы выиграли!)) Счёт ";
  constexpr std::string_view LOST = "Вы проиграли( Счёт ";
  std::vector<Verdict> found;
  for (std::size_t at = 0;;) {
    const std::size_t won = out.find(WON, at);
    const std::size_t lost = out.find(LOST, at);
    if (won == std::string_view::npos && lost == std::string_view::npos) {
      return found;
    }
    Verdict verdict{won < lost, {-1, -1}};
    at = std::min(won, lost) + (verdict.won ? WON : LOST).size();
    const std::size_t colon = out.find(':', at);
    const std::size_t end = out.find_first_not_of("0123456789", colon + 1);
    verdict.score = {std::stoi(std::string(out.substr(at, colon - at))),
                     std::stoi(std::string(out.substr(colon + 1, end - colon - 1)))};
    found.push_back(verdict);
  }
}

class Soak : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Hundreds of saves each wait for the disk; a folder in memory keeps the soak to seconds.
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    if (std::filesystem::is_directory(memory, error)) {
      std::filesystem::remove_all(dir_);
      // Named for this process too: another run of the suite may soak at the same time.
      dir_ = memory / (dir_.filename().string() + "-" + std::to_string(std::random_device{}()));
      std::filesystem::remove_all(dir_, error);
      std::filesystem::create_directories(dir_);
      file_ = dir_ / "settings.json";
    }
    use_settings(shipped_settings({{"animation", false}}));
  }
};

TEST_F(Soak, ThousandsOfRoundsAndMenuVisitsKeepTheScoreAndTheMemory) {
  constexpr std::uint32_t SEED = 1861;
  constexpr int SESSIONS = 2000;
  constexpr int WARM_UP = 100;
  // Thousands of rounds: a leak of a few bytes a round passes this by the end.
  constexpr std::size_t SLACK = 8 * 1024;
  SCOPED_TRACE("seed " + std::to_string(SEED));
  Player player(SEED);

  std::array<int, 2> tally = {0, 0};
  int rounds = 0;
  int menu_visits = 0;
  int changes = 0;
  std::optional<std::size_t> warm;
  for (int n = 0; n < SESSIONS && !HasFailure(); ++n) {
    if (n == WARM_UP) {
      warm = heap_in_use();
    }
    Session session = player.session();
    rounds += session.rounds;
    menu_visits += session.menu_visits;
    changes += session.changes;

    lib::FakeConsole console;
    console.random_source = [&](int low, int high) { return player.number(low, high); };
    console.input = std::move(session.input);
    EXPECT_EQ(entry::main(console), 0) << "session " << n;
    EXPECT_TRUE(console.input.empty())
        << "session " << n << " left " << console.input.size() << " answers unread";
    EXPECT_EQ(console.err, "") << "session " << n;

    const std::vector<Verdict> seen = verdicts(console.out);
    EXPECT_EQ(static_cast<int>(seen.size()), session.rounds) << "session " << n;
    for (const Verdict& verdict : seen) {
      ++tally[verdict.won ? 0 : 1];
      EXPECT_EQ(verdict.score, tally) << "session " << n;
    }
    EXPECT_EQ(scense::count, tally) << "session " << n;

    const std::string_view ending =
        session.ending == Ending::declined ? "Ну, тогда до встречи)" : entry::FAREWELL;
    EXPECT_TRUE(console.out.ends_with(ending)) << "session " << n;
    if (session.changes > 0) {
      EXPECT_EQ(lib::json::parse(file_text()), lib::Settings::DATA) << "session " << n;
    }
  }
  const std::optional<std::size_t> last = heap_in_use();

  std::cout << "soak: " << SESSIONS << " runs, " << rounds << " rounds (" << tally[0] << " won, "
            << tally[1] << " lost), " << menu_visits << " menu visits, " << changes
            << " settings saved\n";
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(tally[0] + tally[1], rounds);
  if (warm && last) {
    std::cout << "heap in use after the warm-up " << *warm << " bytes, at the end " << *last
              << " bytes\n";
    EXPECT_LE(*last, *warm + SLACK) << "the memory grew by " << *last - *warm << " bytes";
  }
}

}  // namespace
