#include <cstdlib>

#include "environment.hpp"

void set_environment(const char* name, const char* value) {
  ::setenv(name, value, 1);
}

void unset_environment(const char* name) {
  ::unsetenv(name);
}

std::optional<std::string> get_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}
