/*
 * Checks names against length and character rules for their kind, and derives column and index
 * file names that go through the same check. vpfillegal_name looks at the first character, then
 * hands the name to word_fault or file_name_fault. item_to_col and build_tindex_name rewrite their
 * input before calling it: the former returns none for a result that still fails, the latter
 * reports the failure and returns the name all the same. Nothing is kept between calls.
 */
#include "app/vpfsplit/tables/naming.h"

#include <algorithm>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"

namespace zor::vpf {
namespace {

constexpr std::size_t stem_length = 8;
constexpr std::size_t extension_length = 3;
constexpr std::size_t file_name_length = stem_length + 1 + extension_length;
constexpr std::size_t column_name_length = 16;

bool is_letter_or_digit(char c) { return is_letter(c) || is_digit(c); }

NameFault word_fault(std::string_view word, std::size_t longest, std::string_view extras) {
  const bool legal = word.size() <= longest && std::ranges::all_of(word, [&](char c) {
                       return is_letter_or_digit(c) || char_position(extras, c);
                     });
  return legal ? NameFault::none : NameFault::illegal;
}

NameFault file_name_fault(std::string_view name) {
  // Tested before the stem, so a name of 13 characters gives too_long even when its stem is over 8
  // as well.
  if (name.size() > file_name_length) return NameFault::too_long;
  const std::string_view stem = up_to(name, '.');
  if (stem.size() > stem_length) return NameFault::stem_too_long;
  // Steps over the dot: "f_code.ati" has a stem of 6, so its extension starts at 7. Without a dot
  // that start would lie past the end, where substr throws; the min makes it an empty extension,
  // which is legal.
  const std::string_view extension = name.substr(std::min(stem.size() + 1, name.size()));
  // An 'x' would make the file look like the index of another.
  const auto is_legal = [](char c) { return is_letter(c) && lower(c) != 'x'; };
  if (extension.size() > extension_length || !std::ranges::all_of(extension, is_legal)) {
    return NameFault::illegal;
  }
  return word_fault(stem, stem_length, "_");
}

std::string_view index_extension(IndexedFeatures features) {
  switch (features) {
    case IndexedFeatures::lines: return "lti";
    case IndexedFeatures::areas: return "ati";
    case IndexedFeatures::texts: return "tti";
    case IndexedFeatures::entity_nodes:
    case IndexedFeatures::connected_nodes: return "pti";
    default: return "ti";
  }
}

}  // namespace

NameFault vpfillegal_name(std::string_view name, VpfNameKind kind) {
  if (name.empty() || !is_letter_or_digit(name.front())) return NameFault::illegal;
  switch (kind) {
    case VpfNameKind::short_column: return word_fault(name, stem_length, "_");
    case VpfNameKind::file: return file_name_fault(name);
    case VpfNameKind::column: return word_fault(name, column_name_length, "_$#-./");
  }
  vpf_diagnostic("vpfillegal_name.c: Check invalid type.");
  return NameFault::none;
}

// Each swap is one character for one, so the length of the item is also that of the column name.
// An empty item gives none without a diagnostic.
std::optional<std::string> item_to_col(std::string_view item) {
  std::string column(item);
  std::ranges::replace(column, '&', '$');
  std::ranges::replace(column, '+', '-');
  std::ranges::replace(column, '*', '.');
  if (vpfillegal_name(column, VpfNameKind::column) == NameFault::none) return column;
  if (column != item) {
    diagnose("item_to_col: Invalid VPF column name <{}> length {} chars", column, item.size());
  } else if (!item.empty() && !qnamokC(item)) {
    diagnose("item_to_col: Invalid ITEM name <{}> length {} chars", item, item.size());
  }
  return std::nullopt;
}

std::string build_tindex_name(IndexedFeatures features, std::string_view column) {
  std::string stem = lower(column.substr(0, stem_length));
  if (vpfillegal_name(stem, VpfNameKind::file) != NameFault::none) {
    // For example, "AREA$CODE" is cut and lowered to "area$cod" and becomes "area_cod" here. A
    // first character turned into '_' still fails the check below.
    std::ranges::replace_if(
        stem, [](char c) { return !is_letter_or_digit(c); }, '_');
  }
  std::string name = EEXTND(stem, index_extension(features));
  if (vpfillegal_name(name, VpfNameKind::file) != NameFault::none) {
    diagnose("build_tindex_name: Illegal thematic index name <{}>", name);
  }
  return name;
}

}  // namespace zor::vpf
