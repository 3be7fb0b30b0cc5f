#include "lib/frames.hpp"

#include <string_view>

#include "lib/settings.hpp"

namespace lib {
namespace {

/// C stands for the cup, S for the star, a dot for a blank cell.
Frame build(std::initializer_list<std::string_view> patterns) {
  const auto [cup, star] = Settings::get_symbols();
  Frame rows;
  for (std::string_view pattern : patterns) {
    std::string row;
    for (char cell : pattern) {
      row += cell == 'C' ? cup : cell == 'S' ? star : " ";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

Frame START_POSITION() {
  return build({"S.....C.....C", "C.....S.....C", "C.....C.....S", "C.....C.....C"});
}

Frame SWAP_RIGHT() {
  return build({"C.....C.....C", "C......C...C.", "C.......C.C..", "C........C...", "C.......C.C..",
                "C......C...C.", "C.....C.....C"});
}

Frame SWAP_LEFT() {
  return build({"C.....C.....C", ".C...C......C", "..C.C.......C", "...C........C", "..C.C.......C",
                ".C...C......C", "C.....C.....C"});
}

Frame SWAP_EDGE() {
  return build({"C.....C.....C", "..C...C...C..", "....C.C.C....", "......C......", "....C.C.C....",
                "..C...C...C..", "C.....C.....C"});
}

std::array<Frame, 3> SWAPS() {
  return {SWAP_RIGHT(), SWAP_LEFT(), SWAP_EDGE()};
}

}  // namespace lib
