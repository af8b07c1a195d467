/*
 * Gives a test its own directory tree by changing two pieces of process-wide state, the current
 * directory and TMPDIR, and puts both back at the end. The file helpers resolve relative paths
 * against that current directory, so they act on the workspace while one lives. Since the whole
 * process shares this state, nested workspaces must end in reverse order of creation.
 */
#include "harness/workspace.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "harness/program.h"
#include "support/text.h"

namespace zor::test {

namespace fs = std::filesystem;

TempWorkspace::TempWorkspace()
    : previous_directory_(fs::current_path()), previous_scratch_(fs::temp_directory_path()) {
  std::string name = fs::temp_directory_path() / "zorXXXXXX";
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  // The current directory is reported without symbolic links, so path() matches it only when the
  // root is resolved too.
  root_ = fs::canonical(name);
  fs::create_directory(path());
  fs::create_directory(scratch_path());
  fs::current_path(path());
  ::setenv("TMPDIR", scratch_path().c_str(), 1);
}

TempWorkspace::~TempWorkspace() {
  std::error_code ignored;
  ::setenv("TMPDIR", previous_scratch_.c_str(), 1);
  // The tree is left before it is deleted, and failures are ignored because a destructor must not
  // throw.
  fs::current_path(previous_directory_, ignored);
  fs::remove_all(root_, ignored);
}

void write_file(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  // Without the flush, a write that fails late would show only when the stream closes, after this
  // check.
  if (!(out << bytes << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  const std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> names_in(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

Snapshot snapshot(const fs::path& directory) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[entry.path().lexically_relative(directory)] = read_file(entry.path());
    }
  }
  return files;
}

std::string table_file(std::string_view name, std::string_view ending) {
  constexpr std::size_t entry_size = 380;
  const std::string list = read_file("dabl/zor.dir");
  // An incomplete last entry is passed over: 800 bytes give entries at 0 and 380, and the
  // remaining 40 are not read.
  for (std::size_t at = 0; at + entry_size <= list.size(); at += entry_size) {
    const std::string_view entry = std::string_view(list).substr(at, entry_size);
    const bool deleted = entry[63] == 1;
    // A deleted entry does not hide a later live one of the same name.
    if (!deleted && trim_right(entry.substr(0, 32)) == name) {
      return "dabl/zor" + std::string(entry.substr(35, 4)) + std::string(ending);
    }
  }
  throw std::runtime_error(std::string(name) + " is not listed");
}

fs::path source_path(std::string_view relative) {
  return fs::path(ZOR_SOURCE_DIRECTORY) / relative;
}

}  // namespace zor::test
