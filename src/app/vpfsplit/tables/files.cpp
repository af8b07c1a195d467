#include "app/vpfsplit/tables/files.h"

#include <unistd.h>

#include <filesystem>

#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::vpf {

namespace fs = std::filesystem;

std::optional<std::string> locate(std::string_view path) {
  auto spelling = resolve_path(path);
  std::error_code ignored;
  if (!spelling || !fs::exists(*spelling, ignored)) return std::nullopt;
  return spelling;
}

bool file_exists(std::string_view path) { return locate(path).has_value(); }

bool vpfexist(std::string_view path) { return file_exists(sub_env(path)); }

bool vpfexist_in(std::string_view directory, std::string_view name) {
  return vpfexist(EJOIN(directory, name));
}

bool file_access_ok(std::string_view path, Access access) {
  static_assert(static_cast<int>(Access::existence) == F_OK &&
                static_cast<int>(Access::write) == W_OK && static_cast<int>(Access::read) == R_OK);
  const int mode = static_cast<int>(access);
  const auto found = locate(path);
  return found && (mode & ~(R_OK | W_OK)) == 0 && ::access(found->c_str(), mode) == 0;
}

bool is_same_file(std::string_view a, std::string_view b) {
  const auto first = locate(a);
  const auto second = locate(b);
  std::error_code ignored;
  return first && second && fs::equivalent(*first, *second, ignored);
}

Result<File, std::error_code> open_with_dot(std::string_view path, File::Mode mode) {
  const auto spelling = resolve_path(path);
  if (!spelling) return std::make_error_code(std::errc::no_such_file_or_directory);
  return File::open(*spelling, mode);
}

std::string index_file_path(std::string_view table_path) {
  const bool dotted = table_path.ends_with('.');
  if (dotted) table_path.remove_suffix(1);
  std::string path(table_path);
  if (!path.empty()) path.back() = equal_ignoring_case(EFILE(table_path), "fcs") ? 'z' : 'x';
  return dotted ? path + '.' : path;
}

}  // namespace zor::vpf
