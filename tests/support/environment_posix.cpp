#include <cstdlib>

#include "environment.hpp"

void set_environment(const char* name, const char* value) {
  ::setenv(name, value, 1);
}

void unset_environment(const char* name) {
  ::unsetenv(name);
}
