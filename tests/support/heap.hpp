#pragma once

#include <cstddef>
#include <optional>

/// Bytes allocated and not yet freed; nothing where the allocator does not tell. Under
/// AddressSanitizer its own allocator counts, and memory waiting in its quarantine is freed.
std::optional<std::size_t> heap_in_use();
