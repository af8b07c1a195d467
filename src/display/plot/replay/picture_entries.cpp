/*
 * Finds the drawings in a picture directory by their file names and hands them out by number,
 * singly or in a sorted walk. `collect` lists the directory and keeps the files whose names
 * `picture_entry_number` accepts. `PIENAM` builds that list afresh on each call, while `PICENT`
 * keeps it in the static `state` from one call to the next, so only one walk can be under way at a
 * time.
 */
#include "display/plot/replay/picture_entries.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <vector>

#include "display/kernel/state.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

constexpr std::size_t name_length = 128;

struct Entry {
  std::int32_t number = 0;
  std::string file;
};

struct PictureEntries {
  std::string picture;
  std::string walked;          ///< The directory of the walk under way.
  std::vector<Entry> entries;  ///< Of the walk, in ascending number.
  std::size_t next = 0;
  bool walking = false;
};

PictureEntries state;

std::string joined(std::string_view directory, std::string_view file) {
  return (std::filesystem::path(directory) / file).string();
}

// A directory that `DOPEN` cannot list counts as an empty one, so `PICENT` answers `none` for
// both.
std::vector<Entry> collect(std::string_view directory) {
  std::vector<Entry> entries;
  for (const ListedFile& file : DOPEN(directory).value_or(std::vector<ListedFile>{})) {
    if (file.kind != EntryKind::file) continue;
    if (const auto number = picture_entry_number(file.name)) {
      entries.push_back({*number, joined(directory, file.name)});
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.number < b.number; });
  return entries;
}

}  // namespace

float VALPIC(std::int32_t item) {
  switch (item) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: return 0;  // The clip box and the two further words, which nothing sets.
    case 6: return 999;
    case 7: return kernel().picture_matched ? 1 : 0;
    default: FATAL("BAD KINFO (VALPIC)");
  }
}

void PICPLT(std::string_view name) { state.picture = name.substr(0, name_length); }
std::string PICNAM() { return state.picture; }

std::optional<std::int32_t> picture_entry_number(std::string_view file_name) {
  const std::string name = CHRCAS(file_name);
  const std::size_t dot = name.rfind('.');
  // The dot must stand behind the letter and four characters: "E0012.PLT" has it at 5, "E012.PLT"
  // at 4 and so is no entry. A name without a dot fails here too.
  if (dot != 5 || name[0] != 'E') return std::nullopt;
  const std::string_view extension = std::string_view(name).substr(dot);
  if (extension != ".PLT" && extension != ".GRA") return std::nullopt;
  // The four characters read as an integer field: leading blanks allowed, digits after them.
  std::string_view field = std::string_view(name).substr(1, 4);
  while (!field.empty() && field.front() == ' ')
    field.remove_prefix(1);
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  // The field must be used up to its end: "  12" reads as 12, but "1 23" stops at the inner blank
  // and four blanks leave nothing to read.
  if (field.empty() || error != std::errc{} || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return number;
}

std::string PIENAM(std::int32_t number) {
  const std::string directory = ANAME(state.picture, PathCode::directory);
  std::string best;
  for (const Entry& entry : collect(directory)) {
    if (entry.number != number) continue;
    // The first file of the number is taken and a later ".PLT" replaces it, so the order in which
    // the directory lists the two does not matter.
    if (best.empty() || CHRCAS(EEXTSN(entry.file)) == ".PLT") best = entry.file;
  }
  return best;
}

PictureWalk PICENT(std::string_view directory, std::string& name) {
  // The directory is listed only when a walk starts; files that appear during the walk are not
  // seen by it.
  if (!state.walking || state.walked != directory) {
    state.entries = collect(directory);
    state.walked = directory;
    state.next = 0;
    state.walking = !state.entries.empty();
    if (!state.walking) return PictureWalk::none;
  }
  if (state.next == state.entries.size()) {
    state.walking = false;
    state.entries.clear();
    return PictureWalk::ended;
  }
  name = state.entries[state.next++].file;
  return PictureWalk::entry;
}

void reset_picture_entries() { state = {}; }

}  // namespace zor::drawing::plot
