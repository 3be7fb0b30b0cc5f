#include "lib/platform/web/memory_files.hpp"

#include <set>

namespace lib::page {
namespace {

/// The one spelling of a path: "a/./b" and "a//b" name the file "a/b" does.
std::string key(const std::filesystem::path& path) {
  std::string spelled = path.lexically_normal().generic_string();
  if (spelled.size() > 1 && spelled.ends_with('/')) {
    spelled.pop_back();
  }
  return spelled;
}

/// `folder`'s key followed by the separator, so that "/a" does not hold "/ab".
std::string prefix(const std::filesystem::path& folder) {
  std::string under = key(folder);
  if (!under.ends_with('/')) {
    under += '/';
  }
  return under;
}

}  // namespace

void MemoryFiles::put(const std::filesystem::path& path, std::string_view contents) {
  files_.insert_or_assign(key(path), std::string(contents));
}

const std::string* MemoryFiles::find(const std::filesystem::path& path) const {
  const auto found = files_.find(key(path));
  return found == files_.end() ? nullptr : &found->second;
}

platform::FileKind MemoryFiles::kind_of(const std::filesystem::path& path) const {
  if (find(path) != nullptr) {
    return platform::FileKind::file;
  }
  const std::string under = prefix(path);
  const auto next = files_.lower_bound(under);
  return next != files_.end() && next->first.starts_with(under) ? platform::FileKind::folder
                                                                : platform::FileKind::none;
}

std::vector<std::filesystem::path> MemoryFiles::entries(const std::filesystem::path& folder) const {
  const std::string under = prefix(folder);
  std::set<std::string> names;
  for (auto it = files_.lower_bound(under); it != files_.end() && it->first.starts_with(under);
       ++it) {
    const std::string rest = it->first.substr(under.size());
    names.insert(rest.substr(0, rest.find('/')));
  }
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : names) {
    paths.push_back(std::filesystem::path(under + name));
  }
  return paths;
}

void MemoryFiles::remove(const std::filesystem::path& path) {
  files_.erase(key(path));
}

MemoryFiles& memory_files() {
  static MemoryFiles files;
  return files;
}

}  // namespace lib::page
