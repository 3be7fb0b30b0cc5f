#pragma once

#include <filesystem>

/// A fresh, empty folder for the running test, named after it and unique to this process, so
/// that tests run in parallel never share one.
std::filesystem::path scratch_dir();
