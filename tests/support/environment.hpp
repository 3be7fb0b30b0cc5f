#pragma once

#include <optional>
#include <string>

/// Changes the environment of the test process itself, as the game reads it. Names and values
/// are UTF-8.
void set_environment(const char* name, const char* value);
void unset_environment(const char* name);
std::optional<std::string> get_environment(const char* name);

/// Sets a variable for the life of the object, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};
