#include <algorithm>

#include "lib/doc.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/dialogue.hpp"
#include "lib/output/format.hpp"
#include "lib/output/unicode.hpp"
#include "lib/settings.hpp"
#include "lib/slow_print.hpp"
#include "lib/startup.hpp"
#include "scense/game.hpp"
#include "scense/render_doc.hpp"
#include "scense/settings.hpp"

namespace scense {
namespace {

constexpr std::string_view STARTING = "Тогда начинаем)";

}  // namespace

SceneResult render_doc(lib::Console& console, lib::SIZE_TYPE size) {
  using lib::Settings;
  console.write("\n");
  const std::string rules =
      lib::format(lib::DOC, lib::CUP_SYMBOL, lib::STAR_SYMBOL, Settings::settings_keys());
  lib::slow_print(console, rules);
  const std::string answer = lib::read_answer(console);
  if (std::find(Settings::KEYS.begin(), Settings::KEYS.end(), lib::to_lower(answer)) !=
      Settings::KEYS.end()) {
    return settings(console, size);
  }
  if (lib::if_yes(answer)) {
    lib::slow_print(console, STARTING);
    console.pause(1);
    return SceneResult::yes;
  }
  lib::slow_print(console, SEE_YOU);
  return SceneResult::no;
}

}  // namespace scense
