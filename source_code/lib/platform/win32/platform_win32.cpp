#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include "lib/platform/platform.hpp"
#include "lib/platform/win32/io_win32.hpp"

namespace lib::platform {
namespace {

using win32::to_utf8;
using win32::to_wide;

using win32::fail;

/// Closes and deletes the temporary file unless the move has taken it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    const std::wstring prefix = target.native() + to_wide(TEMPORARY_SUFFIX);
    std::random_device random;
    // Two games saving into one folder at once must not pick the same name.
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(random());
      handle_ = CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
        break;
      }
    }
    if (handle_ == INVALID_HANDLE_VALUE) {
      fail("CreateFileW");
    }
  }
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
    if (!moved_) {
      DeleteFileW(name_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void write(std::string_view contents) {
    while (!contents.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_, contents.data(), chunk, &written, nullptr)) {
        fail("WriteFile");
      }
      contents.remove_prefix(written);
    }
    if (!FlushFileBuffers(handle_)) {
      fail("FlushFileBuffers");
    }
  }
  void close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) {
      fail("CloseHandle");
    }
  }
  void move_to(const std::filesystem::path& target) {
    if (!MoveFileExW(name_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      fail("MoveFileExW");
    }
    moved_ = true;
  }
  /// False, the file left to the destructor, when `target` is there already: without
  /// MOVEFILE_REPLACE_EXISTING the look and the move are one step.
  bool move_unless_taken(const std::filesystem::path& target) {
    if (!MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = GetLastError();
      if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return false;
      }
      fail("MoveFileExW");
    }
    moved_ = true;
    return true;
  }

 private:
  std::wstring name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool moved_ = false;
};

}  // namespace

std::vector<std::string> arguments(int, char**) {
  // The narrow argv holds the arguments in the ANSI code page; the wide command line is exact.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    utf8.push_back(win32::to_utf8(wide[i]));
  }
  LocalFree(wide);
  return utf8;
}

std::optional<std::filesystem::path> executable_dir() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      return std::nullopt;
    }
    // A name that fills the buffer may have been cut short.
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

std::optional<std::string> environment(const char* name) {
  // The narrow environment is in the ANSI code page, which cannot hold every folder name.
  const wchar_t* value = _wgetenv(to_wide(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return to_utf8(value);
}

std::optional<std::filesystem::path> user_config_dir() {
  // The folder as the player's profile names it: %APPDATA% is only a copy, which whoever starts
  // the game may have changed or left out. Made if it is missing, as Windows makes it.
  PWSTR roaming = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming);
  std::optional<std::filesystem::path> dir;
  if (SUCCEEDED(result)) {
    dir = std::filesystem::path(roaming) / "zvezdolov";
  }
  CoTaskMemFree(roaming);
  return dir;
}

/// The classic console draws each emoji as one or two boxes.
bool console_shows_emoji() {
  return false;
}

std::string_view line_end() {
  return "\r\n";
}

void replace_file(const std::filesystem::path& target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.write(contents);
  temporary.close();
  temporary.move_to(target);
}

bool create_file(const std::filesystem::path& target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.write(contents);
  temporary.close();
  return temporary.move_unless_taken(target);
}

}  // namespace lib::platform
