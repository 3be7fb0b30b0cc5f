#pragma once

#include <windows.h>

namespace lib::win32 {

/// What Windows runs, on a thread of its own, for Ctrl+C, Ctrl+Break and a closing window once
/// a terminal console exists. Tests call it to stand in for those keys.
BOOL WINAPI on_console_control(DWORD type);

}  // namespace lib::win32
