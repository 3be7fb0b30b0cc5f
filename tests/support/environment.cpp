#include "environment.hpp"

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : name_(name), old_(get_environment(name)) {
  set_environment(name, value);
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    set_environment(name_.c_str(), old_->c_str());
  } else {
    unset_environment(name_.c_str());
  }
}
