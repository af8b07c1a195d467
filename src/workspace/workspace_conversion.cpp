#include "workspace/workspace_conversion.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "raster/world/world_files.h"
#include "support/rollback.h"
#include "workspace/image_identification.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

/// The form that a conversion produces.
enum class Form { pre70 = 0, current = 1 };

constexpr std::string_view form_word(Form form) {
  return form == Form::current ? "NEW" : "PRE-7.0";
}
constexpr Form other(Form form) { return form == Form::current ? Form::pre70 : Form::current; }

// ---------------------------------------------------------------------------------------------
// Paths in messages

/// The workspace being converted, and what the messages call it: a copy that is made under a
/// hidden name is named as it will be.
struct ShownWorkspace {
  fs::path real;
  fs::path shown;
};
ShownWorkspace shown_workspace;

/// `path` as the messages give it.
std::string as_shown(const fs::path& path) {
  const auto [root, rest] = std::ranges::mismatch(shown_workspace.real, path);
  if (shown_workspace.real.empty() || root != shown_workspace.real.end()) return path.string();
  fs::path named = shown_workspace.shown;
  for (auto part = rest; part != path.end(); ++part)
    named /= *part;
  return named.string();
}

// ---------------------------------------------------------------------------------------------
// Interrupts

/// Set by the handler, cleared when a conversion starts; the conversion reports it.
std::atomic<bool> break_seen = false;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void cnv_on_break(int) { break_seen.store(true); }

/// Installs the handler for as long as this lives and restores the previous one.
class BreakHandler {
 public:
  BreakHandler() {
    break_seen.store(false);
    struct sigaction action {};
    action.sa_handler = cnv_on_break;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
  }
  BreakHandler(const BreakHandler&) = delete;
  BreakHandler& operator=(const BreakHandler&) = delete;
  ~BreakHandler() { ::sigaction(SIGINT, &previous_, nullptr); }

  /// Gives the message once, at the first look after an interrupt.
  void look() {
    if (reported_ || !break_seen.load()) return;
    reported_ = true;
    INFORM("BREAK: Command will terminate upon complete conversion of current workspace.");
  }
  [[nodiscard]] bool interrupted() {
    look();
    return reported_;
  }

 private:
  struct sigaction previous_ {};
  bool reported_ = false;
};

// ---------------------------------------------------------------------------------------------
// Names

constexpr std::array<std::string_view, 30> dotted_endings = {
    "txt", "txh", "txi", "txx", "sec", "sex", "tmp", "tmx", "trf", "trx",
    "tbn", "tbx", "pal", "pah", "pai", "pax", "pat", "cnt", "cnx", "rbn",
    "rbx", "grp", "grx", "rat", "rax", "tat", "tax", "rxp", "rxh", "rxx"};

constexpr std::array<std::string_view, 19> unchanged_names = {
    "log",  "tenv", "tnxy", "tnz",  "tnod", "tedg", "thul", "tnid", "tmsk", "tdenv",
    "env.", "nxy.", "nz.",  "nod.", "edg.", "hul.", "nid.", "msk.", "denv."};

bool is_one_of(std::string_view text, std::span<const std::string_view> list) {
  return std::ranges::find(list, text) != list.end();
}

bool keeps_any_form(std::string_view name) {
  return name.size() > 3 && (name.ends_with(".ksl") || name.ends_with(".dbf"));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// "q2x5y17x" gives "y005017x.adf": the quadrant letter, both numbers in three digits.
std::optional<std::string> tile_name_to_new(std::string_view name) {
  const std::string_view digits_after = name.substr(3);
  std::vector<std::string_view> numbers;
  for (std::size_t at = 0; at < digits_after.size();) {
    if (!is_digit(digits_after[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < digits_after.size() && is_digit(digits_after[at]))
      ++at;
    numbers.push_back(digits_after.substr(start, at - start));
  }
  if (numbers.size() != 2 || std::ranges::any_of(numbers, [](auto n) { return n.size() > 3; }))
    return std::nullopt;
  const char letter = static_cast<char>('w' + (name[1] - '0'));
  return fmt::format("{}{:0>3}{:0>3}{}.adf", letter, numbers[0], numbers[1],
                     name.ends_with('x') ? "x" : "");
}

/// "y005017x.adf" gives "q2x5y17x".
std::optional<std::string> tile_name_to_pre70(std::string_view name) {
  const bool crossed = name.size() == 12 && name.substr(7) == "x.adf";
  if (name.size() != 11 && !crossed) return std::nullopt;
  if (name.substr(name.size() - 4) != ".adf" || name[0] < 'w' || name[0] > 'z') return std::nullopt;
  const std::string_view digits = name.substr(1, 6);
  if (!std::ranges::all_of(digits, is_digit)) return std::nullopt;
  const auto number = [](std::string_view three) {
    return (three[0] - '0') * 100 + (three[1] - '0') * 10 + (three[2] - '0');
  };
  return fmt::format("q{}x{}y{}{}", name[0] - 'w', number(digits.substr(0, 3)),
                     number(digits.substr(3)), crossed ? "x" : "");
}

// ---------------------------------------------------------------------------------------------
// Entries of a directory

struct Entry {
  std::string name;
  fs::file_type type = fs::file_type::none;
};

/// The entries of `directory` by name, links as links; nothing when it cannot be read.
std::optional<std::vector<Entry>> entries_of(const fs::path& directory) {
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return std::nullopt;
  std::vector<Entry> entries;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return std::nullopt;
    std::error_code kind;
    entries.push_back({it->path().filename().string(), it->symlink_status(kind).type()});
  }
  std::ranges::sort(entries, {}, &Entry::name);
  return entries;
}

/// The names in a directory as it was listed before its renames: a conversion asks about names of
/// the source form, which its own renames never make.
class Listing {
 public:
  explicit Listing(const std::vector<Entry>& entries) {
    names_.reserve(entries.size());
    for (const Entry& entry : entries)
      names_.insert(entry.name);
  }
  [[nodiscard]] bool has(const std::string& name) const { return names_.contains(name); }

 private:
  std::unordered_set<std::string> names_;
};

bool exists_entry(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

/// Renames within `directory`, never over an existing entry.
bool rename_in(const fs::path& directory, std::string_view from, std::string_view to) {
  const fs::path source = directory / from, target = directory / to;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return !exists_entry(target) && ::rename(source.c_str(), target.c_str()) == 0;
}

bool is_writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// ---------------------------------------------------------------------------------------------
// What a directory holds

constexpr std::array<std::string_view, 4> dataset_markers = {"tic", "dbltic", "stk", "hdr"};

bool has_file(const fs::path& directory, std::string_view name) {
  return exists_entry(directory / name);
}

bool is_dataset(const fs::path& directory, Form form) {
  return std::ranges::any_of(dataset_markers, [&](std::string_view marker) {
    return has_file(directory,
                    form == Form::current ? std::string(marker) + ".adf" : std::string(marker));
  });
}

bool is_tin(const fs::path& directory, Form form) {
  if (form == Form::current) return has_file(directory, "tdenv.adf");
  return has_file(directory, "denv.") || has_file(directory, "tdenv");
}

std::string_view composition_file(Form form) { return form == Form::current ? "env.dat" : "env"; }

/// Every entry of `directory` but sub-directories writable, each fault said.
bool cnv_dir_writable(const fs::path& directory) {
  const auto entries = entries_of(directory);
  if (!entries) return false;
  for (const Entry& entry : *entries) {
    const fs::path path = directory / entry.name;
    if (entry.type == fs::file_type::none || entry.type == fs::file_type::not_found) {
      INFORM("ERROR: You lack read access to the file \"%1%\"", as_shown(path));
      return false;
    }
    if (entry.type != fs::file_type::directory && !is_writable(path)) {
      INFORM("ERROR: You lack write access to the file \"%1%\"", as_shown(path));
      return false;
    }
  }
  return true;
}

bool writable_directory(const fs::path& directory) {
  return is_writable(directory) && cnv_dir_writable(directory);
}

// ---------------------------------------------------------------------------------------------
// Table directories

constexpr std::size_t record_size = 380;
constexpr std::size_t number_at = 35;
constexpr std::size_t unused_at = 63;
constexpr std::size_t expects_files_at = 71;
constexpr std::size_t external_at = 78;
constexpr std::size_t link_size = 500;
constexpr std::size_t item_entry_size = 144;
constexpr int most_old_tables = 999;

constexpr std::array<std::string_view, 14> table_extensions = {"dat", "nit", "his", "sav", "acc",
                                                               "src", "obj", "scr", "idx", "set",
                                                               "lim", "syr", "szc", "ndx"};

std::string_view directory_file(Form form) { return form == Form::current ? "zor.dir" : "zordr9"; }
std::string_view name_space_file(Form form) { return form == Form::current ? "zor.nsp" : "zornsp"; }

bool in_use(std::string_view record) { return record[unused_at] != 1; }

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return bytes;
}

enum class Writing { new_file, over_old };

/// Writes `bytes` as the whole of a new file, or over the whole of an existing one; every step is
/// checked, and a new file is on the disk before this answers.
bool write_whole(const fs::path& path, std::string_view bytes, Writing writing) {
  const int flags = writing == Writing::new_file ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY | O_TRUNC;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  if (writing == Writing::new_file) ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

/// The number of tables in use in the new-form directory file; nothing when it cannot be read.
std::optional<int> cnv_count_tables(const fs::path& file) {
  const auto bytes = read_file(file);
  if (!bytes) {
    INFORM("ERROR: Cannot open \"%1%\"", as_shown(file));
    return std::nullopt;
  }
  int count = 0;
  for (std::size_t at = 0; at + record_size <= bytes->size(); at += record_size)
    count += in_use(std::string_view(*bytes).substr(at, record_size));
  return count;
}

/// Whether the table directory may be converted; `holds_tables` tells whether it has a list.
bool cnv_check_dabl_dir(Form to, const fs::path& workspace, const fs::path& directory,
                        bool& holds_tables) {
  const bool has_new = has_file(directory, directory_file(Form::current));
  const bool has_old = has_file(directory, directory_file(Form::pre70));
  holds_tables = false;
  if (!has_new && !has_old) return true;
  const std::string shown = as_shown(directory);
  if (has_new && has_old) {
    INFORM("ERROR: Workspace \"%1%\" has a mixture of pre-70 and new coverages",
           as_shown(workspace));
    INFORM("       You will have to remove the %1% coverages and re-run CONVERTWORKSPACE",
           to == Form::current ? "pre-70" : "new");
    return false;
  }
  if (to == Form::current ? has_new : has_old) {
    INFORM(to == Form::current ? "INFO : Workspace \"%1%\" is already a new workspace"
                               : "INFO : Workspace \"%1%\" is already a pre-70 workspace",
           as_shown(workspace));
    return false;
  }
  if (!writable_directory(directory)) {
    INFORM("ERROR: You lack write access to the DABL directory \"%1%\"", shown);
    return false;
  }
  // A list cut inside an entry has lost the rest of it, which the conversion would drop.
  const fs::path list = directory / directory_file(other(to));
  std::error_code error;
  if (fs::file_size(list, error) % record_size != 0 || error) {
    INFORM("ERROR: \"%1%\" is cut inside an entry", as_shown(list));
    return false;
  }
  if (to == Form::pre70) {
    const auto count = cnv_count_tables(directory / directory_file(Form::current));
    if (!count || *count > most_old_tables) {
      INFORM("ERROR: There are too many dabl files in \"%1%\"", shown);
      return false;
    }
  }
  holds_tables = true;
  return true;
}

/// The names of one table's files in one form.
struct TableNames {
  Form form;
  int number;

  [[nodiscard]] std::string file(std::string_view extension) const {
    return form == Form::current ? fmt::format("zor{:04}.{}", number, extension)
                                 : fmt::format("zor{:03}{}", number, extension);
  }
  /// The names that index file `k` of kind `kind` ('r', 'h', 'c' or 'i') may have in this form,
  /// the one written first.
  [[nodiscard]] std::vector<std::string> index(char kind, int k) const {
    if (form == Form::current) return {fmt::format("zor{:04}{}.{:03x}", number, kind, k)};
    const std::string stem = fmt::format("zor{:03}{:04}", number, k);
    switch (kind) {
      case 'r': return {stem};
      case 'h': return {stem + "h", stem + ".his"};
      case 'c': return {stem + "c", stem + ".cti"};
      default: return {stem + "i", stem + ".his.cti"};
    }
  }
};

/// Renames a file and the list of deleted records beside it, if any.
bool rename_with_deletions(const fs::path& directory, const Listing& listing,
                           const std::string& from, const std::string& to) {
  if (!rename_in(directory, from, to)) return false;
  const std::string list = from + ".del";
  return !listing.has(list) || rename_in(directory, list, to + ".del");
}

/// Renames the files of a table, by the 14 extensions; false at the first failed rename.
bool rename_table_files(bool warn, const TableNames& old_names, const TableNames& new_names,
                        std::string_view table, const fs::path& directory, const Listing& listing) {
  for (const std::string_view extension : table_extensions) {
    const std::string from = old_names.file(extension);
    if (!listing.has(from)) {
      if (warn && (extension == "dat" || extension == "nit"))
        INFORM("WARN : \"%1%\" is missing \"%2%\".", table, from);
      continue;
    }
    const std::string to = new_names.file(extension);
    if (!rename_with_deletions(directory, listing, from, to)) {
      INFORM("ERROR: rename %1% to %2% failed.", from, to);
      return false;
    }
  }
  return true;
}

/// Renames the four files of each of the table's `count` indexes, every accepted old name that is
/// there; false at the first failed rename.
bool rename_index_files(int count, const TableNames& old_names, const TableNames& new_names,
                        const fs::path& directory, const Listing& listing) {
  for (int k = 1; k <= count; ++k) {
    for (const char kind : {'r', 'h', 'c', 'i'}) {
      const std::string to = new_names.index(kind, k).front();
      for (const std::string& from : old_names.index(kind, k)) {
        if (!listing.has(from)) continue;
        if (!rename_in(directory, from, to)) {
          INFORM("ERROR: rename %1% to %2% failed.", from, to);
          return false;
        }
      }
    }
  }
  return true;
}

bool cnv_dabl_table_files(bool warn, const TableNames& old_names, const TableNames& new_names,
                          std::string_view table, const fs::path& directory,
                          const Listing& listing) {
  if (!rename_table_files(warn, old_names, new_names, table, directory, listing)) return false;
  const fs::path items = directory / new_names.file("nit");
  std::error_code error;
  const auto size = fs::file_size(items, error);
  if (error) return true;
  const auto count = static_cast<int>(size / item_entry_size);
  if (count == 0) INFORM("WARN : \"%1%\" has an empty \"%2%\" file.", table, as_shown(items));
  return rename_index_files(count, old_names, new_names, directory, listing);
}

std::optional<std::string> convert_name(Form to, std::string_view name) {
  return to == Form::current ? cnv_name_to_new(name) : cnv_name_to_pre70(name);
}

/// Points the link of an external table at the renamed file of its rows.
bool relink_external(Form to, const fs::path& directory, std::string_view table,
                     const fs::path& link_file) {
  auto link = read_file(link_file);
  if (!link) return true;
  if (link->empty()) {
    INFORM("WARN : %1% has an empty %2% file.", table, as_shown(link_file));
    return true;
  }
  const fs::path old_path(std::string(trim_right(*link)));
  const auto renamed = convert_name(to, old_path.filename().string());
  if (!renamed) return true;
  const fs::path new_path = old_path.parent_path() / *renamed;
  if (!exists_entry(directory / new_path)) return true;
  std::string text = new_path.string();
  if (text.size() < link_size) text.resize(link_size, ' ');
  if (!write_whole(link_file, text, Writing::over_old)) {
    INFORM("ERROR: write failed.");
    return false;
  }
  return true;
}

/// Converts the list of tables and the tables' files of one table directory.
bool cnv_dabl_dir(Form to, const fs::path& directory) {
  const fs::path source = directory / directory_file(other(to));
  const fs::path target = directory / directory_file(to);
  const auto bytes = read_file(source);
  if (!bytes) {
    INFORM(exists_entry(source) ? "ERROR: Cannot open \"%1%\"" : "ERROR: \"%1%\" does not exist.",
           as_shown(source));
    return false;
  }
  const Listing listing(entries_of(directory).value_or(std::vector<Entry>{}));
  std::string written;
  int counter = 0;
  for (std::size_t at = 0; at + record_size <= bytes->size(); at += record_size) {
    std::string record = bytes->substr(at, record_size);
    if (!in_use(record)) continue;
    const std::size_t digits = to == Form::current ? 3 : 4;
    int old_number = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      if (!is_digit(record[number_at + i])) break;
      old_number = old_number * 10 + (record[number_at + i] - '0');
    }
    const std::string internal = to == Form::current ? fmt::format("ZOR{:04} ", counter)
                                                     : fmt::format("ZOR{:03}  ", counter);
    record.replace(32, 8, internal);
    const std::string table(trim_right(std::string_view(record).substr(0, 32)));
    const TableNames old_names{other(to), old_number}, new_names{to, counter};
    if (!cnv_dabl_table_files(record[expects_files_at] == 0, old_names, new_names, table, directory,
                              listing))
      return false;
    if (record.substr(external_at, 2) == "XX" &&
        !relink_external(to, directory, table, directory / new_names.file("dat")))
      return false;
    written += record;
    ++counter;
  }
  if (!write_whole(target, written, Writing::new_file)) {
    INFORM("ERROR: write failed.");
    std::error_code ignored;
    fs::remove(target, ignored);
    return false;
  }
  if (has_file(directory, name_space_file(other(to))) &&
      !rename_in(directory, name_space_file(other(to)), name_space_file(to))) {
    INFORM("ERROR: rename %1% to %2% failed.", name_space_file(other(to)), name_space_file(to));
    return false;
  }
  if (::unlink(source.c_str()) != 0) {
    INFORM("ERROR: unlink %1% failed.", as_shown(source));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Datasets, TINs, map compositions, images

/// Renames every file of a coverage or grid; each failure is said and the rest go on.
bool cnv_dataset_files(Form to, const fs::path& directory) {
  const auto entries = entries_of(directory);
  if (!entries) return false;
  const Listing listing(*entries);
  bool all_renamed = true;
  for (const Entry& entry : *entries) {
    if (entry.type != fs::file_type::regular) continue;
    const std::string_view name = entry.name;
    // A list of deleted records goes with the file whose records it lists.
    if (name.ends_with(".del") && std::ranges::binary_search(
                                      *entries, name.substr(0, name.size() - 4),
                                      [](std::string_view a, std::string_view b) { return a < b; },
                                      [](const Entry& e) { return std::string_view(e.name); }))
      continue;
    const auto renamed = convert_name(to, name);
    if (!renamed) continue;
    if (!rename_with_deletions(directory, listing, entry.name, *renamed)) {
      INFORM("ERROR: rename %1% to %2% failed.", entry.name, *renamed);
      all_renamed = false;
    }
  }
  return all_renamed;
}

struct TinRename {
  std::string_view to_new;
  std::array<std::string_view, 3> old_names;
};

constexpr std::array<TinRename, 9> tin_names = {{
    {"tdenv.adf", {"denv.", "tenv", "tdenv"}},
    {"tedg.adf", {"edg.", "tedg", ""}},
    {"thul.adf", {"hul.", "thul", ""}},
    {"tmsk.adf", {"msk.", "tmsk", ""}},
    {"tmsx.adf", {"mskx", "tmsx", ""}},
    {"tnod.adf", {"nod.", "tnod", ""}},
    {"tnxy.adf", {"nxy.", "tnxy", ""}},
    {"tnz.adf", {"nz.", "tnz", ""}},
    {"prj.adf", {"prj", "", ""}},
}};

/// 1 when every TIN file has its new name, -1 at the first failed rename.
int cnv_tin_files(Form to, const fs::path& directory) {
  const auto rename = [&](std::string_view from, std::string_view target) {
    if (from.empty() || !has_file(directory, from)) return true;
    if (rename_in(directory, from, target)) return true;
    INFORM("ERROR: RENAME FAILED");
    return false;
  };
  for (const TinRename& names : tin_names) {
    if (to == Form::current) {
      for (const std::string_view old_name : names.old_names)
        if (!rename(old_name, names.to_new)) return -1;
    } else if (!rename(names.to_new, names.to_new.substr(0, names.to_new.size() - 4))) {
      return -1;
    }
  }
  return 1;
}

/// Gives an image's world file the name of the target form.
void convert_world_file(Form to, const fs::path& image) {
  const auto old_name = to == Form::current ? raster::imgFindWorld(image.string())
                                            : raster::imgFindWorld3(image.string());
  if (!old_name.found) return;
  const auto new_name = to == Form::current ? raster::imgFindWorld3(image.string())
                                            : raster::imgFindWorld(image.string());
  // A world file of the new name already there is never replaced: the rename fails and is said.
  if (new_name.name == old_name.name) return;
  const fs::path from(old_name.name), target(new_name.name);
  if (!rename_in(from.parent_path(), from.filename().string(), target.filename().string()))
    INFORM("ERROR: rename %1% to %2% failed.", as_shown(from), as_shown(target));
}

struct TableDirectories {
  bool dabl = false, access = false, monitor = false;
};

constexpr std::array<std::string_view, 3> table_directory_names = {"dabl", "access", "monitor"};

/// What a sub-directory of a workspace holds, by the files that mark it, in either form.
enum class Holding { dataset, tin, pre60_tin, composition, tables, nothing };

Holding holding_of(const fs::path& directory, std::string_view name) {
  if (is_dataset(directory, Form::current) || is_dataset(directory, Form::pre70))
    return Holding::dataset;
  if (is_tin(directory, Form::current) || is_tin(directory, Form::pre70)) return Holding::tin;
  if (has_file(directory, "env.")) return Holding::pre60_tin;
  if (has_file(directory, composition_file(Form::current)) ||
      has_file(directory, composition_file(Form::pre70)))
    return Holding::composition;
  return is_one_of(name, table_directory_names) ? Holding::tables : Holding::nothing;
}

/// Whether a dataset's directory may be converted, all its files writable; each fault said.
bool may_convert(Holding holding, const fs::path& directory) {
  if (writable_directory(directory)) return true;
  const std::string shown = as_shown(directory);
  switch (holding) {
    case Holding::dataset:
      INFORM("ERROR: You lack write access to the coverage directory \"%1%\"", shown);
      break;
    case Holding::tin:
      INFORM("ERROR: You lack write access to the tin directory \"%1%\"", shown);
      break;
    default:
      INFORM("ERROR: You lack write access to the map composition directory \"%1%\"", shown);
      break;
  }
  return false;
}

/// Looks at one sub-directory: false refuses the workspace. `found` is set by what makes a
/// workspace worth converting, `present` by the table directories that have a list.
bool check_subdirectory(Form to, const fs::path& workspace, const std::string& name,
                        TableDirectories& present, bool& found) {
  const fs::path directory = workspace / name;
  switch (const Holding holding = holding_of(directory, name)) {
    case Holding::dataset: return may_convert(holding, directory);
    case Holding::tin:
    case Holding::composition: found = true; return may_convert(holding, directory);
    case Holding::pre60_tin:
      INFORM("WARN :\"%1%\" is a pre-6.0 tin. Use TIN60, then CONVERWORKSPACE to convert.",
             as_shown(directory));
      return true;
    case Holding::tables: {
      bool holds_tables = false;
      if (!cnv_check_dabl_dir(to, workspace, directory, holds_tables)) return false;
      (name == "dabl"     ? present.dabl
       : name == "access" ? present.access
                          : present.monitor) = holds_tables;
      found = found || (name == "dabl" && holds_tables);
      return true;
    }
    case Holding::nothing: return true;
  }
  return true;
}

bool cnv_eligible(Form to, const fs::path& workspace, TableDirectories& present) {
  const std::string shown = as_shown(workspace);
  if (!is_writable(workspace)) {
    INFORM("ERROR: You lack write access to workspace \"%1%\"", shown);
    return false;
  }
  const auto entries = entries_of(workspace);
  if (!entries) {
    INFORM("ERROR: Cannot change directory to: \"%1%\"", shown);
    return false;
  }
  bool found = false;
  for (const Entry& entry : *entries) {
    if (entry.type == fs::file_type::directory &&
        !check_subdirectory(to, workspace, entry.name, present, found))
      return false;
  }
  return found;
}

/// How the conversion of one entry of the workspace went.
enum class EntryConversion {
  done,
  failed,  ///< A file kept its name; the run goes on, and fails at the end.
  ended,   ///< A file of a TIN kept its name; the run ends.
};

/// Converts a coverage, grid, TIN or map composition. `grids_seen` is set by a grid.
EntryConversion convert_subdirectory(Form to, const fs::path& path, bool& grids_seen) {
  const Form from = other(to);
  if (is_dataset(path, from)) {
    grids_seen = grids_seen || has_file(path, from == Form::current ? "hdr.adf" : "hdr");
    return cnv_dataset_files(to, path) ? EntryConversion::done : EntryConversion::failed;
  }
  if (is_tin(path, from)) {
    const int result = cnv_tin_files(to, path);
    if (result == 1) return EntryConversion::done;
    INFORM("Bad tin Convert (%1%)", result);
    return EntryConversion::ended;
  }
  if (has_file(path, composition_file(from)) &&
      !rename_in(path, composition_file(from), composition_file(to)))
    INFORM("Bad Map Composition Convert");
  return EntryConversion::done;
}

/// 1 converted, 0 the workspace could not be read, -1 a failure during the conversion.
int cnv_run(Form to, const fs::path& workspace, const TableDirectories& present,
            BreakHandler& interrupts) {
  INFORM("INFO : Beginning conversion of \"%1%\"", as_shown(workspace));
  const auto entries = entries_of(workspace);
  if (!entries) return 0;
  bool failed = false;
  bool grids_seen = false;
  for (const Entry& entry : *entries) {
    interrupts.look();
    const fs::path path = workspace / entry.name;
    if (entry.type == fs::file_type::directory) {
      const EntryConversion converted = convert_subdirectory(to, path, grids_seen);
      if (converted == EntryConversion::ended) return -1;
      failed = failed || converted == EntryConversion::failed;
    } else if (entry.type == fs::file_type::regular &&
               workspace::img_is_image(path.string()).status == 1) {
      convert_world_file(to, path);
    }
  }
  if (failed) return -1;
  const std::array<bool, 3> flags = {present.dabl, present.access, present.monitor};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] && !cnv_dabl_dir(to, workspace / table_directory_names[i])) return -1;
  }
  if (grids_seen) gridio::stawsconvC(workspace.string(), static_cast<int>(to));
  INFORM("INFO : Workspace \"%1%\" successfully converted...", as_shown(workspace));
  return 1;
}

}  // namespace

std::optional<std::string> cnv_name_to_new(std::string_view name) {
  if (keeps_any_form(name)) return std::nullopt;
  if (name.size() > 3 && is_one_of(name.substr(name.size() - 3), dotted_endings))
    return fmt::format("{}.{}", name.substr(0, name.size() - 3), name.substr(name.size() - 3));
  if (name.size() >= 3 && name[0] == 'q' && name[1] >= '0' && name[1] <= '3' && name[2] == 'x')
    return tile_name_to_new(name);
  if (is_one_of(name, unchanged_names)) return std::nullopt;
  return std::string(name) + ".adf";
}

std::optional<std::string> cnv_name_to_pre70(std::string_view name) {
  if (keeps_any_form(name)) return std::nullopt;
  if (name.size() > 4 && name[name.size() - 4] == '.' &&
      is_one_of(name.substr(name.size() - 3), dotted_endings))
    return fmt::format("{}{}", name.substr(0, name.size() - 4), name.substr(name.size() - 3));
  if (auto tile = tile_name_to_pre70(name)) return tile;
  if (name.ends_with(".adf")) return std::string(name.substr(0, name.size() - 4));
  return std::nullopt;
}

int cnv_workspace(NamingConversion code, std::string_view given, std::string_view shown_as) {
  const Form to = code == NamingConversion::to_new_names ? Form::current : Form::pre70;
  const fs::path workspace{std::string(trim_right(given))};
  shown_workspace = {workspace, is_blank(shown_as) ? workspace : fs::path(trim_right(shown_as))};
  const Rollback forget([] { shown_workspace = {}; });
  std::error_code error;
  if (!fs::is_directory(workspace, error)) {
    INFORM("ERROR: Directory \"%1%\" does not exist.", as_shown(workspace));
    return -1;
  }
  INFORM("Processing \"%1%\"", as_shown(workspace));
  TableDirectories present;
  if (!cnv_eligible(to, workspace, present)) {
    INFORM("ERROR: \"%1%\" not eligible for conversion.", as_shown(workspace));
    return 0;
  }
  INFORM("Converting \"%1%\" from %2% file format to %3% file format.", as_shown(workspace),
         form_word(other(to)), form_word(to));
  BreakHandler interrupts;
  const int result = cnv_run(to, workspace, present, interrupts);
  if (interrupts.interrupted()) return -1;
  if (result == 1) return 0;
  std::cout << (result < 0 ? "ERROR: Process failed - data must be restored from backup"
                           : "ERROR: Process failed - data still intact")
            << std::endl;
  return -1;
}

}  // namespace zor
