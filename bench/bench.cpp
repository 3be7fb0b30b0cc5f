// Measures what the game costs beyond its own pauses, beside the physical floor of this machine:
// start-up against /bin/true, the overhead of whole rounds, how much each pause oversleeps, and
// CPU and memory over a run. Prints a table and a verdict; exits 1 when a target is missed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "game_under_test.hpp"
#include "pty_session.hpp"
#include "screen.hpp"

extern char** environ;

namespace {

using namespace e2e;
using Seconds = std::chrono::duration<double>;

struct Summary {
  double median = 0;
  double low = 0;   ///< 10th percentile
  double high = 0;  ///< 90th percentile
  double worst = 0;
};

Summary summarise(std::vector<double> values) {
  if (values.empty()) {
    return {};
  }
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    return values[static_cast<std::size_t>(q * (values.size() - 1))];
  };
  return {at(0.5), at(0.1), at(0.9), values.back()};
}

std::string ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", seconds * 1000);
  return text;
}

struct Row {
  std::string figure;
  std::string value;
  std::string target;
  bool ok;
};

/// Seconds from spawning `argv` to reaping it, with every standard stream on /dev/null.
double time_run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    vars.emplace_back(*e);
  }
  vars.insert(vars.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& v : vars) {
    envp.push_back(v.data());
  }
  envp.push_back(nullptr);

  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
    std::cerr << "cannot start " << argv[0] << "\n";
    std::exit(2);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double seconds = Seconds(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return seconds;
}

/// How late a bare sleep of `seconds` wakes on this machine: the floor under every pause.
std::vector<double> sleep_lateness(double seconds, int times) {
  std::vector<double> late;
  for (int i = 0; i < times; ++i) {
    const auto start = Clock::now();
    timespec wait{0, static_cast<long>(seconds * 1e9)};
    ::nanosleep(&wait, nullptr);
    late.push_back(Seconds(Clock::now() - start).count() - seconds);
  }
  return late;
}

/// The game's time to its first byte, and to the rules text, in a terminal, animations off.
std::pair<double, double> time_to_rules() {
  Launch launch = game_with(std::nullopt, 80, {"-f"});
  const auto start = Clock::now();
  PtySession game(launch);
  if (!game.wait_for(RULES_QUESTION, START)) {
    std::cerr << "the rules never came:\n" << tail(game.output()) << game.errors();
    std::exit(2);
  }
  const std::size_t rules = game.output().find("Добро пожаловать");
  double first = 0;
  double doc = 0;
  for (const Arrival& a : game.arrivals()) {
    if (first == 0) {
      first = Seconds(a.time - start).count();
    }
    if (a.offset <= rules) {
      doc = Seconds(a.time - start).count();
    }
  }
  game.send(CTRL_C);
  game.wait_exit(EXIT);
  return {first, doc};
}

Clock::time_point arrival_of(const PtySession& game, std::size_t offset) {
  Clock::time_point time{};
  for (const Arrival& a : game.arrivals()) {
    if (a.offset <= offset) {
      time = a.time;
    }
  }
  return time;
}

/// The rows of cups drawn between `from` and `to`, each timed by the read that brought it.
std::vector<Clock::time_point> frames_between(const PtySession& game, std::size_t from,
                                              std::size_t to) {
  std::vector<Clock::time_point> frames;
  const std::string& out = game.output();
  for (std::size_t at = out.find('\r', from); at < to; at = out.find('\r', at + 1)) {
    const std::size_t end = std::min(out.find_first_of("\r\n", at + 1), to);
    const std::string_view row(out.data() + at + 1, end - at - 1);
    if (row.find_first_of("U*") != std::string_view::npos &&
        row.find_first_not_of(" U*") == std::string_view::npos) {
      frames.push_back(arrival_of(game, at));
    }
  }
  return frames;
}

struct RoundFigures {
  std::vector<double> overheads;
  std::vector<double> oversleeps;
  double cpu_share = 0;
  long max_rss_kib = 0;
  int rounds = 0;
  int merged_gaps = 0;
};

/// Plays `rounds` rounds at `level` (pause `pause`) as a player who reads every frame.
RoundFigures play(const std::string& level, double pause, int rounds) {
  RoundFigures figures;
  const std::string settings =
      "{\"animation\": false, \"difficult\": \"" + level +
      "\", \"simple_symbols\": true, \"color\": true, \"check_size\": false, \"symbols\": "
      "{\"default\": {\"cup\": \"U\", \"star\": \"*\"}, \"simple\": {\"cup\": \"U\", \"star\": "
      "\"*\"}}}";
  const auto start = Clock::now();
  PtySession game(game_with(settings));
  if (!game.wait_for(RULES_QUESTION, START)) {
    std::cerr << "no rules:\n" << tail(game.output()) << game.errors();
    std::exit(2);
  }
  game.send("\n");
  // The first round follows "Тогда начинаем)" and a pause of 1 s; later ones 0.4 s.
  double before_round = 1.0;
  for (int round = 0; round < rounds; ++round) {
    const std::size_t from = game.output().size();
    const auto sent = Clock::now();
    if (!game.wait_for(QUESTION, ROUND, from)) {
      std::cerr << "no question:\n" << tail(game.output()) << game.errors();
      std::exit(2);
    }
    const std::size_t question = game.output().find(QUESTION, from);
    const std::vector<Clock::time_point> frames = frames_between(game, from, question);
    const std::size_t exchanges = frames.size() >= 2 ? (frames.size() - 2) / 7 : 0;
    if (frames.size() < 30 || (frames.size() - 2) % 7 != 0) {
      std::cerr << "a round of " << frames.size() << " frames cannot be read\n";
      std::exit(2);
    }
    const Clock::time_point asked = arrival_of(game, question);
    const double due = before_round + 1.5 + 0.5 + 7.0 * static_cast<double>(exchanges) * pause;
    figures.overheads.push_back(Seconds(asked - sent).count() - due);
    // Each frame is followed by its pause; the last one by the question.
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const double expected = i == 0 ? 1.5 : i == 1 ? 0.5 : pause;
      const Clock::time_point next = i + 1 < frames.size() ? frames[i + 1] : asked;
      if (next == frames[i]) {
        ++figures.merged_gaps;  // two frames came in one read: their gap is unknown
      } else {
        figures.oversleeps.push_back(Seconds(next - frames[i]).count() - expected);
      }
    }
    game.send("1\n");
    if (!game.wait_for(CONTINUE, EXIT, question)) {
      std::cerr << "no verdict:\n" << tail(game.output());
      std::exit(2);
    }
    game.send(round + 1 < rounds ? "\n" : "н\n");
    before_round = 0.4;
    ++figures.rounds;
  }
  const ExitStatus status = game.wait_exit(EXIT);
  const double wall = Seconds(Clock::now() - start).count();
  figures.cpu_share = std::chrono::duration<double>(status.cpu_time).count() / wall;
  figures.max_rss_kib = status.max_rss_kib;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  DataDir data;
  data.copy_settings_from(SHIPPED);
  const std::vector<std::string> game_env = {"ZVEZDOLOV_DATA_DIR=" + data.path().string()};

  // Interleaved, so that whatever else the machine does weighs on both alike.
  std::vector<double> game_runs;
  std::vector<double> true_runs;
  std::vector<double> first_bytes;
  std::vector<double> rules;
  for (int i = 0; i < repetitions; ++i) {
    true_runs.push_back(time_run({"/bin/true"}, {}));
    game_runs.push_back(time_run({e2e::game_under_test().binary.string()}, game_env));
    if (i % 10 == 0) {
      const auto [first, doc] = time_to_rules();
      first_bytes.push_back(first);
      rules.push_back(doc);
    }
  }
  const Summary truth = summarise(true_runs);
  const Summary game = summarise(game_runs);
  const Summary first = summarise(first_bytes);
  const Summary doc = summarise(rules);

  const RoundFigures hard = play("super-hard", 0.025, rounds);
  const RoundFigures normal = play("normal", 0.1, rounds);
  std::vector<double> overheads = hard.overheads;
  overheads.insert(overheads.end(), normal.overheads.begin(), normal.overheads.end());
  std::vector<double> oversleeps = hard.oversleeps;
  oversleeps.insert(oversleeps.end(), normal.oversleeps.begin(), normal.oversleeps.end());
  const Summary floor = summarise(sleep_lateness(0.025, 100));
  const Summary overhead = summarise(overheads);
  const Summary oversleep = summarise(oversleeps);

  const auto spread = [](const Summary& s) { return ms(s.low) + " .. " + ms(s.high); };
  const std::vector<Row> rows = {
      {"/bin/true, start to exit (median; p10 .. p90)", ms(truth.median) + "; " + spread(truth), "",
       true},
      {"game, start to exit, stdout no terminal", ms(game.median) + "; " + spread(game), "", true},
      {"  ratio to /bin/true", std::to_string(game.median / truth.median).substr(0, 4), "<= 2",
       game.median <= 2 * truth.median},
      {"game, start to first byte in a terminal", ms(first.median) + "; " + spread(first), "",
       true},
      {"game, start to the rules text (-f)", ms(doc.median) + "; " + spread(doc), "", true},
      {"round overhead, median", ms(overhead.median), "< 2 ms", overhead.median < 0.002},
      {"round overhead, worst", ms(overhead.worst), "< 10 ms", overhead.worst < 0.010},
      {"pause oversleep, median", ms(oversleep.median), "< 1 ms", oversleep.median < 0.001},
      {"pause oversleep, worst", ms(oversleep.worst), "", true},
      {"a bare 25 ms sleep oversleeps (floor), median", ms(floor.median), "", true},
      {"CPU / wall over a run (normal)", std::to_string(normal.cpu_share * 100).substr(0, 5) + " %",
       "< 1 %", normal.cpu_share < 0.01},
      {"peak resident memory",
       std::to_string(std::max(hard.max_rss_kib, normal.max_rss_kib)) + " KiB", "< 4096 KiB",
       std::max(hard.max_rss_kib, normal.max_rss_kib) < 4096},
  };

  std::printf("%-48s %-32s %-12s %s\n", "figure", "value", "target", "ok");
  int met = 0;
  int targets = 0;
  for (const Row& row : rows) {
    const bool has_target = !row.target.empty();
    targets += has_target;
    met += has_target && row.ok;
    std::printf("%-48s %-32s %-12s %s\n", row.figure.c_str(), row.value.c_str(), row.target.c_str(),
                has_target ? (row.ok ? "yes" : "NO") : "");
  }
  std::printf(
      "%d start-ups each; %d rounds at super-hard and %d at normal; %zu pauses timed, %d left "
      "out where two frames came in one read\n",
      repetitions, hard.rounds, normal.rounds, oversleeps.size(),
      hard.merged_gaps + normal.merged_gaps);
  std::printf("%s: %d of %d targets met\n", met == targets ? "PASS" : "FAIL", met, targets);
  return met == targets ? 0 : 1;
}
