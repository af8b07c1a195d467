/*
 * Turns font indices into font names and size factors, and stroke font names into font files.
 * cgm_read_fonts_cfg parses configuration lines into entries that keep their file order, and
 * cgx_resolve_font walks them for the first match and caches the answer in the context. The
 * configuration should therefore be read before fonts are resolved, since a cached answer stays
 * until cgx_release_font_names drops it. Requested names, patterns and keywords are all brought to
 * upper case before they are compared; the first words of lines and the stroke font names are
 * matched exactly.
 */
#include "cgm/fonts/font_names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include <fmt/format.h>

#include "cgm/core/headers.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::cgm {
namespace {

// The position of a name is the number in its file name, so the order must not change:
// HERSHEY:SIMPLEX_ROMAN is at 3 and gives mdl03.fnt, which is also the fallback.
constexpr std::array<std::string_view, 20> cgx_stroke_font_names{
    "NCAR",
    "HERSHEY:CARTOGRAPHIC_ROMAN",
    "HERSHEY:CARTOGRAPHIC_GREEK",
    "HERSHEY:SIMPLEX_ROMAN",
    "HERSHEY:SIMPLEX_GREEK",
    "HERSHEY:SIMPLEX_SCRIPT",
    "HERSHEY:COMPLEX_ROMAN",
    "HERSHEY:COMPLEX_GREEK",
    "HERSHEY:COMPLEX_SCRIPT",
    "HERSHEY:COMPLEX_ITALIC",
    "HERSHEY:COMPLEX_CYRILLIC",
    "HERSHEY:DUPLEX_ROMAN",
    "HERSHEY:TRIPLEX_ROMAN",
    "HERSHEY:TRIPLEX_ITALIC",
    "HERSHEY:GOTHIC_GERMAN",
    "HERSHEY:GOTHIC_ENGLISH",
    "HERSHEY:GOTHIC_ITALIAN",
    "HERSHEY:MATH_SYMBOLS",
    "HERSHEY:SYMBOL_SET1",
    "HERSHEY:SYMBOL_SET2",
};
constexpr std::string_view fallback_font_file = "mdl03.fnt";
constexpr std::size_t cache_capacity = 128;
constexpr std::size_t longest_font_name = 255;
constexpr std::size_t longest_line = 255;

std::string upper(std::string_view text) {
  std::string result(text);
  cgx_upper_case(result);
  return result;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A line of the configuration, read word by word.
class LineReader {
 public:
  // The reader only moves forward, and the views it hands out point into the line, so they must be
  // used or copied before the buffer is refilled.
  explicit LineReader(std::string_view line) : line_(line) {}

  void skip_blanks() {
    while (at_ < line_.size() && is_blank(line_[at_]))
      ++at_;
  }
  [[nodiscard]] bool done() {
    skip_blanks();
    return at_ >= line_.size();
  }
  [[nodiscard]] std::optional<std::string_view> word() {
    skip_blanks();
    const auto start = at_;
    // A quote ends a word as a blank does, so the quoted text may follow without a space. If a
    // quote comes first, there is no word.
    while (at_ < line_.size() && !is_blank(line_[at_]) && line_[at_] != '"')
      ++at_;
    if (at_ == start) return std::nullopt;
    return line_.substr(start, at_ - start);
  }
  [[nodiscard]] std::optional<std::string_view> quoted() {
    skip_blanks();
    if (at_ >= line_.size() || line_[at_] != '"') return std::nullopt;
    const auto end = line_.find('"', at_ + 1);
    // A missing closing quote counts as no quoted text at all, which makes parse_entry reject the
    // line.
    if (end == std::string_view::npos) return std::nullopt;
    const auto text = line_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return text;
  }
  /// Everything before the next double quote.
  [[nodiscard]] std::string_view until_quote() {
    const auto end = std::min(line_.find('"', at_), line_.size());
    const auto text = line_.substr(at_, end - at_);
    at_ = end;
    return text;
  }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

/// The whole word as one number; a real that is not finite is none.
template <typename Number>
bool parse_number(std::optional<std::string_view> word, Number& value) {
  if (!word) return false;
  const auto* end = word->data() + word->size();
  const auto [ptr, error] = std::from_chars(word->data(), end, value);
  if constexpr (std::is_floating_point_v<Number>) {
    // The conversion accepts the words inf and nan, so they have to be refused here. The return
    // below also refuses a number with anything after it, such as 12x, or 1.5 read as an integer.
    if (!std::isfinite(value)) return false;
  }
  return error == std::errc() && ptr == end;
}

std::vector<std::string> cgx_split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(upper(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(upper(word));
  return words;
}

// The kinds of configuration line by their first word; a word of no kind ends in `unknown`.
struct KindWord {
  std::string_view word;
  std::optional<FontEntry::Kind> kind;
};
constexpr std::array<KindWord, 5> kind_words{{{"index", FontEntry::Kind::index},
                                              {"match", FontEntry::Kind::match},
                                              {"keyword", FontEntry::Kind::keyword},
                                              {"default", FontEntry::Kind::fallback},
                                              {"", std::nullopt}}};

std::optional<FontEntry::Kind> cgx_lookup_keyword(std::string_view word) {
  // The search stops before the last entry, so a word that is not found yields that entry, whose
  // kind is empty. The closing entry must stay last.
  const auto found =
      std::ranges::find(kind_words.begin(), kind_words.end() - 1, word, &KindWord::word);
  return found->kind;
}

// One entry of the configuration from its line, or nothing when the line fits no form.
std::optional<FontEntry> parse_entry(std::string_view line) {
  LineReader reader(line);
  const auto keyword = reader.word();
  if (!keyword) return std::nullopt;
  const auto kind = cgx_lookup_keyword(*keyword);
  if (!kind) return std::nullopt;
  FontEntry entry;
  entry.kind = *kind;
  switch (*kind) {
    case FontEntry::Kind::index:
      if (!parse_number(reader.word(), entry.font_index)) return std::nullopt;
      break;
    case FontEntry::Kind::match: {
      const auto pattern = reader.quoted();
      if (!pattern) return std::nullopt;
      // entry_matches compares this with a name in upper case, so a pattern left as written could
      // fail to match.
      entry.pattern = upper(*pattern);
      break;
    }
    case FontEntry::Kind::keyword:
      entry.keywords = cgx_split_words(reader.until_quote());
      if (entry.keywords.empty()) return std::nullopt;
      break;
    case FontEntry::Kind::fallback: break;
  }
  const auto name = reader.quoted();
  if (!name) return std::nullopt;
  entry.name = std::string(*name);
  // The two factors are optional, but only together: a line may end after the name or give height
  // and width, and anything else rejects it.
  if (reader.done()) return entry;
  if (!parse_number(reader.word(), entry.height_factor) ||
      !parse_number(reader.word(), entry.width_factor) || !reader.done())
    return std::nullopt;
  return entry;
}

bool entry_matches(const FontEntry& entry, int font_index, std::string_view name) {
  switch (entry.kind) {
    case FontEntry::Kind::index: return entry.font_index == font_index;
    case FontEntry::Kind::match: return entry.pattern == name;
    case FontEntry::Kind::keyword:
      // Each keyword may stand anywhere in the name and in any order, so BOLD and ROMAN both match
      // ROMAN_BOLD.
      return std::ranges::all_of(entry.keywords, [&](const std::string& keyword) {
        return name.find(keyword) != std::string_view::npos;
      });
    case FontEntry::Kind::fallback: return false;
  }
  return false;
}

// The path of `file` in `directory` when it can be read there.
std::optional<std::string> cgx_find_in_path(std::string_view directory, std::string_view file) {
  auto path = EJOIN(directory, file);
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) return std::nullopt;
  std::fclose(stream);
  return path;
}

}  // namespace

Status cgm_read_fonts_cfg(cgx_context& context, const std::optional<std::string>& name) {
  const auto directory = ANAME("cgm", PathCode::shared);
  const auto path = EJOIN(directory, name ? std::string_view(*name) : "fonts.cfg");
  std::FILE* file = std::fopen(path.c_str(), "r");
  // A missing file is an error only when the caller named it; the standard file may be absent.
  if (!file) return name ? Status::font_configuration_missing : Status::ok;
  // Two extra places hold the newline and the terminating zero of a line of full length.
  std::array<char, longest_line + 2> buffer{};
  int line_number = 0;
  auto status = Status::ok;
  try {
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file)) {
      ++line_number;
      std::string_view line(buffer.data());
      if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      if (line.starts_with('#') || LineReader(line).done()) continue;
      auto entry = parse_entry(line);
      // Reading stops at the first bad line, and the entries before it stay in the context.
      if (!entry) {
        fmt::print(stdout, "Syntax error in font configuration file {} at line {}\n", path,
                   line_number);
        std::fflush(stdout);
        status = Status::bad_font_configuration;
        break;
      }
      context.font_entries.push_back(std::move(*entry));
    }
  } catch (const std::bad_alloc&) {
    // Turned into a status so that the file is still closed below.
    status = Status::out_of_memory;
  }
  std::fclose(file);
  return status;
}

ResolvedFont cgx_resolve_font(cgx_context& context, int font_index) {
  const auto cached = std::ranges::find(context.font_cache, font_index, &ResolvedFont::font_index);
  if (cached != context.font_cache.end()) return *cached;
  std::string name;
  // Font indices count from 1. One outside the list leaves the name empty, and it can still match
  // by index or end at the fallback.
  if (font_index >= 1 && font_index <= static_cast<int>(context.font_list.size()))
    name = upper(std::string_view(context.font_list[static_cast<std::size_t>(font_index - 1)])
                     .substr(0, longest_font_name));
  ResolvedFont result{font_index, 1, 1, "DefaultFont"};
  bool matched = false;
  for (const auto& entry : context.font_entries) {
    // A default entry only supplies a name and lets the search go on, so a later match replaces it
    // and the last of several defaults wins. Its own factors are not used: an unmatched font has
    // both at 1.
    if (entry.kind == FontEntry::Kind::fallback) result.name = entry.name;
    if (!entry_matches(entry, font_index, name)) continue;
    result.height_factor = entry.height_factor;
    result.width_factor = entry.width_factor;
    // A name of * keeps the requested font, in upper case, and applies just the factors.
    result.name = entry.name == "*" ? name : entry.name;
    matched = true;
    break;
  }
  if (!matched) result.height_factor = result.width_factor = 1;
  // A full cache takes no more entries; further fonts are searched for again at each call.
  if (context.font_cache.size() < cache_capacity) context.font_cache.push_back(result);
  return result;
}

std::string cgx_stroke_font_file_name(std::string_view font_name) {
  std::string name(font_name);
  // Accepts a slash after the seven letters of HERSHEY, so HERSHEY/SIMPLEX_ROMAN is found as well.
  if (name.size() > 7 && name[7] == '/') name[7] = ':';
  const auto found = std::ranges::find(cgx_stroke_font_names, std::string_view(name));
  if (found == cgx_stroke_font_names.end()) return std::string(fallback_font_file);
  return fmt::format("mdl{:02d}.fnt", found - cgx_stroke_font_names.begin());
}

std::optional<std::string> cgx_find_font_file(const cgx_context& context,
                                              std::string_view font_name) {
  if (context.font_directory.empty()) return std::nullopt;
  const auto file = cgx_stroke_font_file_name(font_name);
  if (auto path = cgx_find_in_path(context.font_directory, file)) return path;
  // The fallback file has just been tried, so there is nothing more to look for.
  if (file == fallback_font_file) return std::nullopt;
  return cgx_find_in_path(context.font_directory, fallback_font_file);
}

void cgx_release_font_names(cgx_context& context) {
  // The configuration entries are kept, so fonts listed afterwards resolve by the same rules.
  context.font_list.clear();
  context.font_cache.clear();
}

}  // namespace zor::cgm
