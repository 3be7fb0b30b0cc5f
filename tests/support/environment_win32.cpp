#include <cstdlib>
#include <string>

#include "environment.hpp"
#include "lib/win32_text.hpp"

// The game reads the wide environment, so that is the one to change. An empty value removes the
// variable here, which the game takes the same way as an empty one.
void set_environment(const char* name, const char* value) {
  _wputenv_s(lib::win32::to_wide(name).c_str(), lib::win32::to_wide(value).c_str());
}

void unset_environment(const char* name) {
  _wputenv_s(lib::win32::to_wide(name).c_str(), L"");
}
