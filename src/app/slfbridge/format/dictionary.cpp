/*
 * Finds the columns of an attribute by searching constant tables and parsing their item lists anew
 * on each call. For the export, SLFITM first checks the feature code, then exported_columns asks
 * the tables from the most special to the most general. The import consults a single table and the
 * list of the feature's own kind.
 */
#include "app/slfbridge/format/dictionary.h"

#include <algorithm>

#include "app/slfbridge/format/dictionary_tables.h"
#include "platform/vkbase/messages.h"

namespace zor::slf {
namespace {

using namespace dictionary;

// SLFITM looks codes up by binary search, which would miss valid ones in an unsorted table.
static_assert(std::ranges::is_sorted(feature_codes));

std::optional<Columns> usual_columns(std::string_view item) {
  const auto* place = std::ranges::find(usual_places, item, &UsualPlace::item);
  return place == std::end(usual_places) ? std::nullopt : std::optional(place->columns);
}

template <class Row, std::size_t count>
const Row* row_of(const std::array<Row, count>& table, std::string_view code) {
  const Row* row = std::ranges::find(table, code, &Row::code);
  return row == std::end(table) ? nullptr : row;
}

// In "HGT WID:74-76", WID gives columns 74 to 76, while HGT is looked up in usual_places. The
// first entry with the name decides.
std::optional<Columns> find_in(std::string_view list, std::string_view item) {
  for (const std::string_view entry : split(list, ' ')) {
    const auto parts = split(entry, ':');
    if (parts[0] != item) continue;
    if (parts.size() == 1) return usual_columns(item);
    const auto range = split(parts[1], '-');
    return Columns{static_cast<std::size_t>(lenient_integer(range[0])),
                   static_cast<std::size_t>(lenient_integer(range[1]))};
  }
  return std::nullopt;
}

std::string_view list_for(const ItemsByKind& row, FeatureKind kind) {
  if (kind == FeatureKind::point) return row.point;
  return kind == FeatureKind::line ? row.line : row.area;
}

/// A code has the same attributes in every kind; the import just reads fewer of them in some.
std::optional<Columns> find_in_any_kind(const ItemsByKind& row, std::string_view item,
                                        FeatureKind preferred) {
  // The first list with the item wins: WID for an area of 1P010 is not in the area list, so the
  // line list places it in 74 to 76.
  for (const auto list : {list_for(row, preferred), row.line, row.point, row.area}) {
    if (const auto found = find_in(list, item)) return found;
  }
  return std::nullopt;
}

bool is_free(const ItemsByKind& row, FeatureKind kind, Columns wanted) {
  return std::ranges::none_of(usual_places, [&](const UsualPlace& place) {
    const auto taken = find_in(list_for(row, kind), place.item);
    // Both ends of a range are inclusive, so sharing one column is enough to clash. BSC on an area
    // of 4A010 is refused because STC lies in 49 to 50 there.
    return taken && taken->first <= wanted.last && wanted.first <= taken->last;
  });
}

std::optional<Columns> exported_columns(std::string_view code, std::string_view item,
                                        FeatureKind kind) {
  if (const auto* special = row_of(special_items, code)) {
    // A miss here is not final; the later tables are still asked.
    if (const auto found = find_in(list_for(*special, kind), item)) return found;
  }
  // A code with a row here is settled by it, even if the item is missing; 1A020 has an empty list
  // and takes nothing.
  if (const auto* general = row_of(general_items, code)) return find_in(general->items, item);
  const auto* imported = row_of(imported_items, code);
  if (imported == nullptr) return usual_columns(item);
  if (const auto found = find_in_any_kind(*imported, item, kind)) return found;
  const auto usual = find_in(items_not_imported, item);
  return usual && is_free(*imported, kind, *usual) ? usual : std::nullopt;
}

std::string_view name_of(FeatureKind kind) {
  if (kind == FeatureKind::point) return "point";
  return kind == FeatureKind::line ? "line" : "polygon";
}

}  // namespace

bool ITLIST(std::string_view item) { return usual_columns(item).has_value(); }

std::optional<Columns> SLFITM(std::string_view code, std::string_view item, FeatureKind kind) {
  if (!std::ranges::binary_search(feature_codes, code)) {
    NONFTL("%1% is not a valid %2% feature code", code, name_of(kind));
    return std::nullopt;
  }
  const auto found = exported_columns(code, item, kind);
  if (!found) NONFTL("%1% is not a valid item for %2%", item, code);
  return found;
}

std::optional<Columns> imported_columns(std::string_view code, std::string_view item,
                                        FeatureKind kind) {
  const auto* row = row_of(imported_items, code);
  // No other kind's list is tried, unlike in the export: WID for an area of 1P010 is not found.
  return row == nullptr ? std::nullopt : find_in(list_for(*row, kind), item);
}

}  // namespace zor::slf
