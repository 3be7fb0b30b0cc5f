#include <cstdlib>
#include <string>

#include "environment.hpp"
#include "lib/platform/win32/io_win32.hpp"

// The game reads the wide environment, so that is the one to change. An empty value removes the
// variable here, which the game takes the same way as an empty one.
void set_environment(const char* name, const char* value) {
  _wputenv_s(lib::win32::to_wide(name).c_str(), lib::win32::to_wide(value).c_str());
}

void unset_environment(const char* name) {
  _wputenv_s(lib::win32::to_wide(name).c_str(), L"");
}

std::optional<std::string> get_environment(const char* name) {
  const wchar_t* value = _wgetenv(lib::win32::to_wide(name).c_str());
  return value ? std::optional<std::string>(lib::win32::to_utf8(value)) : std::nullopt;
}
