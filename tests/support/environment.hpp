#pragma once

/// Changes the environment of the test process itself, as the game reads it.
void set_environment(const char* name, const char* value);
void unset_environment(const char* name);
