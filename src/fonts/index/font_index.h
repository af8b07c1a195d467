// The font index: which outline fonts exist, under which names and numbers, in which files, and
// which fonts form a font set. It is read once from the "fontindex" text file and then asked by
// name, by position and by set member. For fonts held in font library files it scans those files'
// directories into the compact font-file list that the font manager finds library fonts in.
//
// There is one index per process.
//
//   fontindex_read(path);                     // 0, or 2 when the file cannot be opened
//   fontidx_query(std::array{"FONT A"s});      // the current selection
//   auto member = fontidx_set_member(1);       // its type, file and number
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::fonts {

/// The keyword of a font definition line, and the number kept for it.
enum class FontType : std::int16_t { library = 0, postscript = 1, truetype = 2, stroke = 3 };

/// A font as the index answers for it. A font of types 1 to 3 without a numeric name has number 0.
struct IndexedFont {
  std::string name;
  FontType type = FontType::library;
  std::string file;
  std::int32_t number = 0;
};

/// Clears the index and reads `path`: 0 read (syntax errors are reported and skipped), 2 the file
/// cannot be opened.
[[nodiscard]] int fontindex_read(const std::string& path);
/// Frees every font and set and the font-file list of their files, empties the selection and the
/// look-up cache.
void fontidx_free();

/// Adds a font, or with `file` absent a further name of the newest font: 0 added, 1 the name is
/// some font's name already, 2 no font yet, 3 the type differs from the newest font's, 5 a type
/// outside 0..3.
[[nodiscard]] int fontidx_add_font(int type, std::string_view name,
                                   std::optional<std::string_view> file, std::int32_t number);
/// Adds a variable to the newest font: 0 added, 1 no font yet.
[[nodiscard]] int fontidx_add_variable(std::string_view name, std::string_view value);
/// A new set with its first member, a member for the newest set, or a further name of it: 0 done,
/// 1 both absent, 2 the set name is taken, 3 the member is no font name, 4 it is a stroke font,
/// 6 no set yet, 7 the newest set has 8 members.
[[nodiscard]] int fontidx_add_set(std::optional<std::string_view> set_name,
                                  std::optional<std::string_view> member);

/// a..z made upper case and every blank removed, in place.
void fontidx_norm_name(std::string& name);
/// The font of `name`, which is normalised in place; none when no font has that name.
[[nodiscard]] std::optional<IndexedFont> fontidx_find(std::string& name);
/// 0 when `name`, as given, is the cached name, a set's name or a font's name; 1 otherwise.
[[nodiscard]] int fontidx_known(std::string_view name);
/// The value of `variable` of the font `name` (normalised in place): 0 found, 1 no such font,
/// 2 no such variable.
[[nodiscard]] int fontidx_font_attr(std::string& name, std::string_view variable,
                                    std::string& value);
/// The `n`-th font, newest first, under its newest name; none past the end.
[[nodiscard]] std::optional<IndexedFont> fontidx_font_at(int n);
/// The value of `variable` (compared without regard to case) of the `n`-th font: 0, 1 no font,
/// 2 no variable.
[[nodiscard]] int fontidx_attr_at(int n, std::string_view variable, std::string& value);
/// Difference of length, else of the first differing character with a..z folded.
[[nodiscard]] int fontidx_strcmp(std::string_view a, std::string_view b);

/// Selects a font set (one name) or up to eight fonts: 0, 1 count outside 1..8, 2 a name is no
/// font, 3 a name is a stroke font. Names are normalised in place.
[[nodiscard]] int fontidx_query(std::span<std::string> names);

struct SelectedMember {
  int status = 0;  // 0; 1 member outside 0..8; 2 nothing selected
  IndexedFont font;
};
/// Member `m` of the current selection (member 1 when `m` exceeds the count), under the name it
/// was selected by; `m` 0 gives the current set's name, empty without one.
[[nodiscard]] SelectedMember fontidx_set_member(int m);
/// The number of members of the current selection.
[[nodiscard]] int fontidx_member_count();

/// Scans the library files of the type-0 fonts and builds the font-file list: a 32-bit count,
/// 16 bytes a font and the name area, little-endian. Empty when the name area would pass 4096
/// bytes. The list stays valid until the next scan, read or `fontidx_free`.
[[nodiscard]] std::span<const std::uint8_t> fontidx_scan_files();
/// The list the last scan built, empty without one.
[[nodiscard]] std::span<const std::uint8_t> fontidx_file_list();

/// Reports a syntax error of kind 0..3 with the line it was found in.
void fontindex_syntax(int kind, int line_number, std::string_view line);

}  // namespace zor::fonts
