/*
 * Loads macro files into memory and, when caching is on, shares them between openings. KOPEN looks
 * a path up in the cache, compares its stamp with the file's present facts and calls `load` when
 * they differ; `load` reads, decodes and trims the lines and lists the routines. KREAD and KLOC
 * then work on the loaded file alone. The files are handed out as shared constants, so one that is
 * dropped from the cache lives on while a user holds it.
 */
#include "ksl/input/macro_file.h"

#include <algorithm>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <ranges>
#include <ratio>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "ksl/text/quoting.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/files.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t most_cached_files = 24;
// These limits make the list incomplete: a routine past the first 35 listed, or with a name over
// 23 characters, is not found by KLOC.
constexpr std::size_t most_listed_routines = 35;
constexpr std::size_t longest_listed_routine = 23;

using Stamp = std::tuple<std::int64_t, std::int32_t, std::uint64_t>;

struct CachedFile {
  std::string path;
  Stamp stamp;
  std::shared_ptr<const MacroFile> file;
};

struct Cache {
  std::list<CachedFile> files;  ///< The one used last is the first.
  int last_unit = 0;
};

Cache cache;

void KREMOV(std::list<CachedFile>::iterator entry) { cache.files.erase(entry); }

/// File times advance in ticks, so a file written this instant could be written again, at the same
/// size, without its stamp showing it. A macro that generates macros does just that.
bool has_settled(const FileFacts& facts) {
  using namespace std::chrono;
  constexpr milliseconds longest_tick{20};
  const auto now = duration<double>(system_clock::now().time_since_epoch());
  const auto written = duration<double>(facts.modified) + nanoseconds(facts.modified_nanoseconds);
  // The difference is taken without its sign, so a time slightly ahead of the clock also counts as
  // unsettled. A file written 5 ms ago is unsettled, one written a second ago is settled.
  return abs(now - written) > longest_tick;
}

void list_routines(MacroFile& file) {
  constexpr std::string_view keyword = "&ROUTINE ";
  for (int number = 1; number <= file.line_count(); ++number) {
    const std::string_view line = strip(file.lines[number - 1]);
    if (!starts_with_ignoring_case(line, keyword)) continue;
    const std::string_view rest = strip(SRCUNC(line.substr(keyword.size())));
    const std::string_view name = rest.substr(0, rest.find(' '));
    // A repeated name is listed again, but KLOC stops at the first. Names are stored in capitals,
    // and KLOC compares them exactly.
    if (name.size() <= longest_listed_routine) file.routines.emplace_back(upper(name), number);
    if (file.routines.size() == most_listed_routines) return;
  }
}

LoadedFile load(const std::string& path, bool for_cache) {
  const auto encoding = ENCCHK(path, FileKind::macro);
  if (!encoding) return LoadError::bad_encoding;
  auto file = read_text_lines(path);
  if (!file) return file.error();

  file->encoding = *encoding;
  const bool is_encoded = *encoding != Encoding::plain;
  // The first line of an encoded file is not kept, so line number 1 is the file's second line.
  if (is_encoded && !file->lines.empty()) file->lines.erase(file->lines.begin());
  for (std::string& line : file->lines) {
    if (is_encoded) line = ENCDEC(*encoding, line);
    // Trimming comes after decoding, so it acts on the blanks of the plain text.
    line.resize(strip_right(line).size());
  }
  file->is_cached = for_cache;
  // Without caching the list stays empty, and KLOC finds nothing.
  if (for_cache) list_routines(*file);
  return std::make_shared<const MacroFile>(std::move(*file));
}

}  // namespace

void KFILBD() { cache = {}; }

LoadedFile KOPEN(const std::string& path) {
  if (!settings().file_caching) return load(path, false);
  // The facts are taken before the file is read. If it is written in between, the stored stamp is
  // the older one, and a later open sees the difference.
  const auto facts = STATF(path);
  if (!facts) return LoadError::cannot_open;
  const Stamp stamp{facts->modified, facts->modified_nanoseconds, facts->size};

  if (const auto known = std::ranges::find(cache.files, path, &CachedFile::path);
      known != cache.files.end()) {
    if (known->stamp == stamp) {
      // Moves the entry to the front without copying it, which keeps the least recently used file
      // last, where it is dropped first.
      cache.files.splice(cache.files.begin(), cache.files, known);
      return known->file;
    }
    // The outdated entry goes before the new load, so a path has at most one entry even if that
    // load fails.
    KREMOV(known);
  }
  auto file = load(path, true);
  if (!file) return file;
  if (!has_settled(*facts)) return file;
  if (cache.files.size() == most_cached_files) KREMOV(std::prev(cache.files.end()));
  cache.files.push_front({path, stamp, *file});
  return file;
}

Result<MacroFile, LoadError> read_text_lines(std::string_view path) {
  if (!host_program().may_open(path, false)) return LoadError::cannot_open;
  auto in = open_file(path, File::Mode::read);
  if (!in) return LoadError::cannot_open;
  MacroFile file;
  std::string_view line;
  File::Read read;
  while ((read = in->read_line(line)) == File::Read::ok)
    file.lines.emplace_back(line);
  if (read != File::Read::end) return LoadError::cannot_read;
  // Unit numbers run from 1 to 24 and start over: after 23 comes 23 % 24 + 1 = 24, and after 24
  // comes 24 % 24 + 1 = 1.
  file.unit = cache.last_unit = cache.last_unit % static_cast<int>(most_cached_files) + 1;
  return file;
}

std::optional<std::string_view> KREAD(const MacroFile& file, int number) {
  if (number < 1 || number > file.line_count()) return std::nullopt;
  return file.lines[number - 1];
}

std::optional<int> KLOC(const MacroFile& file, std::string_view routine) {
  for (const auto& [name, line] : file.routines) {
    if (name == routine) return line;
  }
  return std::nullopt;
}

}  // namespace zor::ksl
