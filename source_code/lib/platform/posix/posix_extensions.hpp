#pragma once

#include <filesystem>
#include <optional>

/// What some POSIX systems offer beyond the standard. Which of them a system has is found when
/// the build is configured; a system without one gets the plain POSIX way instead.
namespace lib::platform {

/// The running executable as the system itself reports it, links resolved; nothing where the
/// system has no way to tell.
std::optional<std::filesystem::path> system_executable_path();

/// Asks the kernel to end pauses on time, where it lets a program ask.
void tighten_timer_slack();

/// Writes what the file holds through to the disk; false, with errno set, when that fails.
bool flush_to_disk(int fd);

/// Renames the file `from` to `to` unless something has that name already: false, with errno
/// set, when it cannot, EEXIST when the name is taken. The look and the rename are one step,
/// except on a file system without hard links where the system cannot rename without replacing:
/// there a file made at `to` between the look and the rename is replaced.
bool rename_unless_taken(const char* from, const char* to);

}  // namespace lib::platform
