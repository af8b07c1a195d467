/*
 * Builds an in-memory index of fonts and font sets from a text file and answers look-ups against
 * it. Reading runs in two passes over the lines, fonts with their variables first and sets second,
 * and both passes enter their results through the same add functions that other callers can use.
 * All functions share one state object, in which set members, the selection and the look-up cache
 * refer to fonts by position. Those positions hold because fonts are only appended until
 * `fontidx_free` clears everything together. A query stores a selection that the member functions
 * then read, and a separate scan opens the library files and packs their directory data into a
 * byte list.
 */
#include "fonts/index/font_index.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <vector>

#include <fmt/format.h>

#include "fonts/index/fields.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::fonts {

namespace {

// Bounds both the members of a set and the names of one query, so a selection never holds more
// than 8 members.
constexpr int max_members = 8;
// Counts the terminating zero of each path too. It also keeps every path offset far inside the 16
// bits that the list gives it.
constexpr std::size_t name_area_limit = 4096;

struct Font {
  FontType type = FontType::library;
  std::vector<std::string> names;  // oldest first: the defining line's name is names[0]
  std::vector<std::pair<std::string, std::string>> variables;  // oldest first
  std::string file;
  // Stays 0 for the other types, whose number `font_number` takes from their names.
  std::int32_t library_number = 0;
  // Filled by the library scan, for type 0.
  std::uint32_t entry_offset = 0;
  // Offset and size both remain 0 when the library could not be read or has no entry with this
  // font's number.
  std::uint16_t entry_size = 0;
  std::uint16_t library_kind = 0;
  std::uint16_t name_offset = 0;
};

struct Member {
  // Position in `Index::fonts`, not a pointer, so it survives the vector's reallocation when fonts
  // are added.
  std::size_t font = 0;
  std::string name;  // the font's name under which the member was named
};

struct FontSet {
  std::vector<std::string> names;  // oldest first
  std::vector<Member> members;
};

struct Selection {
  std::vector<Member> members;
  // Has a value only when the selection came from a set's name; a selection of single fonts leaves
  // it empty, and member 0 then has an empty name.
  std::optional<std::size_t> set;
  std::string set_name;
};

// Remembers the last font found by name. It is filled only after a successful font look-up, so a
// set's name never enters it.
struct LookupCache {
  std::string name;
  std::size_t font = 0;
  bool valid = false;
};

/// The index: fonts and sets oldest first, so an entry's position never changes; the
/// "newest first" order of the lookups is the reverse walk.
struct Index {
  std::vector<Font> fonts;
  std::vector<FontSet> sets;
  Selection selection;
  LookupCache cache;
  // Owns the bytes behind the spans handed out by the scan and list functions, so changing it ends
  // their validity.
  std::vector<std::uint8_t> file_list;
};

// The state is constructed on the first call and lives as long as the process. Nothing here locks
// it.
Index& index() {
  static Index state;
  return state;
}

// For types other than library the newest name that reads as a number wins: names "ROMAN", "12",
// "15" give 15, because the walk starts at the back.
std::int32_t font_number(const Font& font) {
  if (font.type == FontType::library) return font.library_number;
  for (const std::string& name : font.names | std::views::reverse) {
    std::int64_t value = 0;
    if (read_decimal(name, value)) return static_cast<std::int32_t>(value);
  }
  return 0;
}

IndexedFont answer(const Font& font, std::string name) {
  return {std::move(name), font.type, font.file, font_number(font)};
}

/// The newest font that has `name`.
std::optional<std::size_t> font_named(std::string_view name) {
  const auto& fonts = index().fonts;
  for (std::size_t i = fonts.size(); i-- > 0;) {
    if (std::ranges::find(fonts[i].names, name) != fonts[i].names.end()) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> set_named(std::string_view name) {
  const auto& sets = index().sets;
  for (std::size_t i = sets.size(); i-- > 0;) {
    if (std::ranges::find(sets[i].names, name) != sets[i].names.end()) return i;
  }
  return std::nullopt;
}

std::string normalised(std::string_view name) {
  std::string out(name);
  fontidx_norm_name(out);
  return out;
}

// The order matters: a keyword's position here is cast to `FontType`, so "TRUETYPE" at position 2
// must match `FontType::truetype`.
constexpr std::array<std::string_view, 4> type_keywords = {"CONTOURFONT", "POSTSCRIPT", "TRUETYPE",
                                                           "VGK"};

std::optional<int> type_of_keyword(std::string_view keyword) {
  for (std::size_t i = 0; i < type_keywords.size(); ++i)
    if (type_keywords[i] == keyword) return static_cast<int>(i);
  return std::nullopt;
}

/// A variable declaration: NAME = VALUE, the value to the line end or to "/*".
bool fontindex_parse_line(std::string_view line, std::string& name, std::string& value) {
  const auto gap = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  while (at < line.size() && gap(line[at]))
    ++at;
  // At the end of the line substr yields an empty view rather than throwing, because `at` never
  // exceeds the size.
  if (line.substr(at, 2) == "/*") return false;
  const std::size_t begin = at;
  while (at < line.size() && !gap(line[at]) && line[at] != '=' && line[at] != '\n' &&
         line[at] != '\r')
    ++at;
  name = std::string(line.substr(begin, at - begin));
  while (at < line.size() && gap(line[at]))
    ++at;
  if (name.empty() || at >= line.size() || line[at] != '=') return false;
  ++at;
  while (at < line.size() && gap(line[at]))
    ++at;
  std::string_view rest = line.substr(at);
  if (const auto comment = rest.find("/*", 1); comment != std::string_view::npos) {
    rest = rest.substr(0, comment);
  }
  while (rest.size() > 1 && (gap(rest.back()) || rest.back() == '\n' || rest.back() == '\r'))
    rest.remove_suffix(1);
  // The trim above stops at one character, so a declaration with nothing after the equals sign can
  // still hold a lone line end here; it counts as having no value.
  if (rest.empty() || rest.front() == '\n' || rest.front() == '\r') return false;
  value = std::string(rest);
  return true;
}

// Two fields give the newest font a further name, while more fields define a new font with its
// file. Empty and comment lines yield fewer than two fields and pass silently, and set lines are
// left to the second pass.
void read_definition(std::string_view line, int number) {
  const auto fields = fontindex_parse_list(line);
  if (fields.size() < 2) return;
  const std::string keyword = upper_ascii(fields[0].text);
  if (keyword == "FONTSET") return;
  const auto type = type_of_keyword(keyword);
  if (!type) return fontindex_syntax(1, number, line);
  const std::string name = normalised(fields[1].text);
  if (fields.size() == 2) {
    if (fontidx_add_font(*type, name, std::nullopt, 0) != 0) fontindex_syntax(2, number, line);
    return;
  }
  std::int64_t library_number = 0;
  // Only the library type needs the fourth field, since its number is what finds the font inside
  // the file. The others are defined by three fields.
  if (*type == 0 && (fields.size() < 4 || !read_decimal(fields[3].text, library_number))) {
    return fontindex_syntax(2, number, line);
  }
  const std::string path = sub_env(fields[2].text);
  if (fontidx_add_font(*type, name, path, static_cast<std::int32_t>(library_number)) != 0) {
    fontindex_syntax(2, number, line);
  }
}

// With two fields the name becomes a further name of the newest set; with more, the fields from
// the third on are members. A line holding an equals sign anywhere is not taken as a set line.
void read_set(std::string_view line, int number) {
  if (line.find('=') != std::string_view::npos) return;
  const auto fields = fontindex_parse_list(line);
  if (fields.size() < 2 || upper_ascii(fields[0].text) != "FONTSET") return;
  const std::string set_name = upper_ascii(fields[1].text);
  if (fields.size() == 2) {
    if (fontidx_add_set(set_name, std::nullopt) != 0) fontindex_syntax(3, number, line);
    return;
  }
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::string member = upper_ascii(fields[i].text);
    const int result = i == 2 ? fontidx_add_set(set_name, member)
                              : fontidx_add_set(std::nullopt, std::string_view(member));
    if (result != 0) fontindex_syntax(3, number, line);
  }
}

// Each piece keeps its line feed, and the last may lack one. The pieces are views, so the text
// must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t take = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, take));
    text.remove_prefix(take);
  }
  return lines;
}

bool same_path(std::string_view a, std::string_view b) { return upper_ascii(a) == upper_ascii(b); }

/// The directory of a library file: its kind and its entries (number, offset, size), read to the
/// first negative number. None for a file that is short or of another kind.
struct LibraryDirectory {
  std::uint16_t kind = 0;
  struct Entry {
    std::int32_t number;
    std::uint32_t offset;
    std::uint16_t size;
  };
  std::vector<Entry> entries;
};

// Works in two steps: a chain of tagged records gives the position of the directory, then the
// directory is read there. Running out of bytes at either step gives none, so a partly read
// directory is never returned.
std::optional<LibraryDirectory> read_library(std::string_view bytes) {
  ByteReader reader(bytes, std::endian::little);
  LibraryDirectory directory;
  switch (reader.read<std::uint16_t>()) {
    case 'D': directory.kind = 0; break;
    case 'S': directory.kind = 4096; break;
    case 'U': directory.kind = 8192; break;
    default: return std::nullopt;
  }
  std::optional<std::uint32_t> at;
  while (reader.ok()) {
    const auto tag = reader.read<std::uint16_t>();
    const auto value = reader.read<std::uint32_t>();
    // The top bit of the tag marks the last record and is masked off for the comparison, so 0x8002
    // both supplies the position and ends the loop.
    if ((tag & 0x7fff) == 2) at = value;
    if (tag & 0x8000) break;
    reader.skip(2);
  }
  if (!reader.ok() || !at) return std::nullopt;
  reader.seek(*at);
  while (true) {
    const auto number = reader.read<std::int32_t>();
    if (!reader.ok()) return std::nullopt;
    // The negative number is the normal end, and nothing is read after it. An entry takes 10
    // bytes: number 4, offset 4, size 2.
    if (number < 0) break;
    const auto offset = reader.read<std::uint32_t>();
    const auto size = reader.read<std::uint16_t>();
    if (!reader.ok()) return std::nullopt;
    directory.entries.push_back({number, offset, size});
  }
  return directory;
}

// One read of the file serves every library font that names this path in any letter case. A file
// that cannot be read is reported but does not stop the scan; its fonts keep their place in the
// list with zero offset and size.
void scan_library(std::vector<Font>& fonts, const std::string& path, std::uint16_t name_offset) {
  const auto bytes = read_whole_file(path);
  std::optional<LibraryDirectory> directory;
  if (!bytes) {
    INFORM("%1%", fmt::format("FONTINDEX: UNABLE TO OPEN {}", path));
  } else if (directory = read_library(*bytes); !directory) {
    INFORM("%1%", fmt::format("FONTINDEX: INVALID FONT FILE {}", path));
  }
  for (auto& font : fonts) {
    if (font.type != FontType::library || !same_path(font.file, path)) continue;
    // Cleared first so that a repeated scan does not keep values from an earlier one when the file
    // or the entry is gone.
    font.entry_offset = 0, font.entry_size = 0;
    font.name_offset = name_offset;
    font.library_kind = directory ? directory->kind : 0;
    if (!directory) continue;
    const auto entry = std::ranges::find(directory->entries, font.library_number,
                                         &LibraryDirectory::Entry::number);
    if (entry != directory->entries.end()) {
      font.entry_offset = entry->offset;
      font.entry_size = entry->size;
    }
  }
}

}  // namespace

void fontindex_syntax(int kind, int line_number, std::string_view line) {
  static constexpr std::array<std::string_view, 4> texts = {
      "FONTINDEX: INVALID VARIABLE DECLARATION", "FONTINDEX: INVALID FONT TYPE",
      "FONTINDEX: INVALID FONT DEFINITION", "FONTINDEX: INVALID FONT SET DEFINITION"};
  // The clamp keeps the index inside the table whatever kind is passed.
  INFORM("%1%", texts[static_cast<std::size_t>(std::clamp(kind, 0, 3))]);
  if (!line.empty()) line.remove_suffix(1);
  INFORM("%1%", fmt::format("   {:4} : {}", line_number, line));
}

void fontidx_free() {
  Index& state = index();
  state.fonts.clear();
  state.sets.clear();
  state.selection = {};
  state.cache = {};
  state.file_list.clear();
}

// The old index is freed before the file is opened, so a return of 2 leaves the index empty.
int fontindex_read(const std::string& path) {
  fontidx_free();
  const auto text = read_whole_file(path);
  if (!text) return 2;
  const auto lines = lines_of(*text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int number = static_cast<int>(i + 1);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && equals < line.find('/')) {
      std::string name, value;
      if (!fontindex_parse_line(line, name, value) ||
          fontidx_add_variable(upper_ascii(name), value) != 0) {
        fontindex_syntax(0, number, line);
      }
      continue;
    }
    read_definition(line, number);
  }
  // A second pass, because a member must already be a known font: this lets a set line stand above
  // the definitions of its fonts.
  for (std::size_t i = 0; i < lines.size(); ++i)
    read_set(lines[i], static_cast<int>(i + 1));
  return 0;
}

int fontidx_add_font(int type, std::string_view name, std::optional<std::string_view> file,
                     std::int32_t number) {
  Index& state = index();
  if (type < 0 || type > 3) return 5;
  // This test keeps a name from belonging to two fonts, or twice to one, and it covers further
  // names as well as new fonts.
  if (font_named(name)) return 1;
  if (!file) {
    if (state.fonts.empty()) return 2;
    Font& newest = state.fonts.back();
    // A further name must repeat the type of the font it extends, so a misplaced line is refused
    // rather than attached to an unrelated font.
    if (static_cast<int>(newest.type) != type) return 3;
    newest.names.emplace_back(name);
    return 0;
  }
  Font font;
  font.type = static_cast<FontType>(type);
  font.names.emplace_back(name);
  font.file = std::string(*file);
  font.library_number = type == 0 ? number : 0;
  state.fonts.push_back(std::move(font));
  return 0;
}

int fontidx_add_variable(std::string_view name, std::string_view value) {
  Index& state = index();
  if (state.fonts.empty()) return 1;
  state.fonts.back().variables.emplace_back(std::string(name), std::string(value));
  return 0;
}

// The arguments choose the action: name and member open a new set, a member alone extends the
// newest set, a name alone renames nothing but adds another name to it. The member is checked
// before the set is pushed, so a refused member leaves no empty set behind.
int fontidx_add_set(std::optional<std::string_view> set_name,
                    std::optional<std::string_view> member) {
  Index& state = index();
  if (!set_name && !member) return 1;
  if (set_name && set_named(*set_name)) return 2;
  if (!member) {
    if (state.sets.empty()) return 6;
    state.sets.back().names.emplace_back(*set_name);
    return 0;
  }
  const auto font = font_named(*member);
  if (!font) return 3;
  if (state.fonts[*font].type == FontType::stroke) return 4;
  if (set_name) {
    state.sets.push_back({{std::string(*set_name)}, {}});
  } else if (state.sets.empty()) {
    return 6;
  } else if (state.sets.back().members.size() >= max_members) {
    return 7;
  }
  state.sets.back().members.push_back({*font, std::string(*member)});
  return 0;
}

void fontidx_norm_name(std::string& name) {
  name = upper_ascii(name);
  std::erase(name, ' ');
}

// The cache is tested after normalising, since it holds names in the form in which they matched a
// font. Set names are not looked at here.
std::optional<IndexedFont> fontidx_find(std::string& name) {
  fontidx_norm_name(name);
  Index& state = index();
  if (!(state.cache.valid && state.cache.name == name)) {
    const auto font = font_named(name);
    if (!font) return std::nullopt;
    state.cache = {name, *font, true};
  }
  return answer(state.fonts[state.cache.font], name);
}

int fontidx_known(std::string_view name) {
  Index& state = index();
  if (state.cache.valid && state.cache.name == name) return 0;
  if (set_named(name)) return 0;
  const auto font = font_named(name);
  if (!font) return 1;
  state.cache = {std::string(name), *font, true};
  return 0;
}

int fontidx_font_attr(std::string& name, std::string_view variable, std::string& value) {
  fontidx_norm_name(name);
  const auto font = font_named(name);
  if (!font) return 1;
  const auto& variables = index().fonts[*font].variables;
  // Walks backwards so that a variable declared twice answers with its later value. The comparison
  // is exact, and `fontindex_read` stores variable names in upper case.
  for (const auto& [name_of, value_of] : variables | std::views::reverse) {
    if (name_of == variable) {
      value = value_of;
      return 0;
    }
  }
  return 2;
}

namespace {

const Font* font_at(int n) {
  const auto& fonts = index().fonts;
  if (n < 0 || static_cast<std::size_t>(n) >= fonts.size()) return nullptr;
  // Turns the newest-first number into a position: with 3 fonts, n = 0 gives position 2 and n = 2
  // gives position 0. The pointer holds only until a font is added or the index is freed.
  return &fonts[fonts.size() - 1 - static_cast<std::size_t>(n)];
}

}  // namespace

std::optional<IndexedFont> fontidx_font_at(int n) {
  const Font* font = font_at(n);
  if (!font) return std::nullopt;
  return answer(*font, font->names.back());
}

int fontidx_strcmp(std::string_view a, std::string_view b) {
  // Length decides before content, so "B" sorts before "AA" (1 - 2 = -1). The result suits
  // equality tests but is not alphabetical order.
  if (a.size() != b.size()) return static_cast<int>(a.size()) - static_cast<int>(b.size());
  const std::string x = upper_ascii(a), y = upper_ascii(b);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) return static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
  return 0;
}

int fontidx_attr_at(int n, std::string_view variable, std::string& value) {
  const Font* font = font_at(n);
  if (!font) return 1;
  for (const auto& [name_of, value_of] : font->variables | std::views::reverse) {
    if (fontidx_strcmp(name_of, variable) == 0) {
      value = value_of;
      return 0;
    }
  }
  return 2;
}

// A single name is tried as a set first, so a set hides a font of the same name. Several names
// must all be fonts.
int fontidx_query(std::span<std::string> names) {
  Index& state = index();
  if (names.empty() || names.size() > max_members) return 1;
  if (names.size() == 1) {
    fontidx_norm_name(names[0]);
    if (const auto set = set_named(names[0])) {
      // Copies the members, so later additions to the set do not change the current selection.
      state.selection = {state.sets[*set].members, *set, names[0]};
      return 0;
    }
  }
  // Built aside and moved in only at the end: when a name fails, the previous selection stays,
  // though the names up to that one are already normalised.
  Selection chosen;
  for (std::string& name : names) {
    fontidx_norm_name(name);
    const auto font = font_named(name);
    if (!font) return 2;
    if (state.fonts[*font].type == FontType::stroke) return 3;
    chosen.members.push_back({*font, name});
  }
  state.selection = std::move(chosen);
  return 0;
}

SelectedMember fontidx_set_member(int m) {
  const Index& state = index();
  if (m < 0 || m > max_members) return {1, {}};
  if (m == 0) {
    SelectedMember out;
    if (state.selection.set) out.font.name = state.selection.set_name;
    return out;
  }
  const auto& members = state.selection.members;
  if (members.empty()) return {2, {}};
  // With 3 members, m = 3 reads position 2, while m = 4 falls back to position 0.
  const Member& member =
      members[static_cast<std::size_t>(m) > members.size() ? 0 : static_cast<std::size_t>(m - 1)];
  return {0, answer(state.fonts[member.font], member.name)};
}

int fontidx_member_count() { return static_cast<int>(index().selection.members.size()); }

std::span<const std::uint8_t> fontidx_file_list() { return index().file_list; }

std::span<const std::uint8_t> fontidx_scan_files() {
  Index& state = index();
  std::string names;
  std::vector<Font*> library_fonts;
  // Newest first, which sets the order of both the list entries and the paths. The collected
  // pointers stay valid because nothing adds fonts during the scan.
  for (auto font = state.fonts.rbegin(); font != state.fonts.rend(); ++font) {
    if (font->type != FontType::library) continue;
    library_fonts.push_back(&*font);
    bool seen = false;
    // Steps from one zero-terminated path to the next; every path ends in a zero, so find always
    // succeeds. After "a.lib" the next path starts at 6.
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
      if (same_path(std::string_view(names).substr(at, names.find('\0', at) - at), font->file)) {
        seen = true;
        break;
      }
    }
    if (seen) continue;
    // Checked before the path is added or its file opened. Going over the limit drops the whole
    // list, not just this font.
    if (names.size() + font->file.size() + 1 > name_area_limit) {
      state.file_list.clear();
      return {};
    }
    const auto offset = static_cast<std::uint16_t>(names.size());
    names += font->file;
    names += '\0';
    scan_library(state.fonts, font->file, offset);
  }
  std::string list;
  ByteWriter out(list, std::endian::little);
  // Entries are written field by field to fix the layout: 4 + 2 + 2 + 4 + 2 + 2 = 16 bytes. With 3
  // fonts the paths begin at byte 4 + 3 * 16 = 52, and `name_offset` counts from there.
  out.write(static_cast<std::uint32_t>(library_fonts.size()));
  for (const Font* font : library_fonts) {
    out.write(font->library_number);
    out.write(font->name_offset);
    out.write(std::uint16_t{0});
    out.write(font->entry_offset);
    out.write(font->entry_size);
    out.write(font->library_kind);
  }
  out.bytes(names);
  state.file_list.assign(list.begin(), list.end());
  return state.file_list;
}

}  // namespace zor::fonts
