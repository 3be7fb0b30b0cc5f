#include "run_state.hpp"

#include "color_class.hpp"
#include "lib/args.hpp"
#include "scense/game.hpp"
#include "scense/start.hpp"

void reset_run_state() {
  scense::count = {0, 0};
  scense::title.clear();
  scense::index = 0;
  color_class::Color::DE_COLOR = false;
  lib::set_command_line({});
}
