/*
 * Follows a chain of links from a row of its first table to the matching row or rows of its last.
 * At a table in between, the key is looked up in the column where one link arrives, and the row
 * found supplies the key by which the next link leaves. find_rows does the looking up, through a
 * thematic index or by reading rows; relate_chain_row goes on with the first match,
 * relate_chain_rows with the whole set. A key above 0 goes on, 0 means that nothing was found, and
 * in_another_tile that a triplet points out of the tile.
 */
#include "app/vpfsplit/relates/related_rows.h"

#include <limits>
#include <optional>
#include <span>
#include <unordered_set>

#include "app/vpfsplit/catalogue/query.h"
#include "app/vpfsplit/indexes/search.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

using Rows = std::vector<std::int32_t>;
using Column = std::optional<std::size_t>;

// As a limit this cannot be reached, so the search runs to the end of the table.
constexpr std::size_t all_rows = std::numeric_limits<std::size_t>::max();

bool is_row_id(std::string_view column) { return equal_ignoring_case(column, "ID"); }

bool is_integer(ColumnType type) { return type == ColumnType::int32 || type == ColumnType::int16; }

// A column that cannot hold the key ends the search in find_rows without a match, before an index
// or a row is read.
bool can_hold(const ColumnDef& column, const RelateKey& key) {
  if (std::holds_alternative<std::string>(key)) return column.type == ColumnType::text;
  return (is_integer(column.type) || column.type == ColumnType::triplet) && column.count == 1;
}

/// What the column's thematic index has for the key; none when there is no index to ask.
std::optional<Bitset> indexed_rows(const Table& table, std::size_t field, const RelateKey& key) {
  const std::string& name = table.columns()[field].thematic_index;
  const std::string path = EJOIN(table.directory(), name);
  // The index name comes from the table's own header, so it must be a plain name before the path
  // made from it is touched.
  if (!is_plain_name(name) || !file_access_ok(path, Access::read)) return std::nullopt;
  const auto as_search_key =
      Overloaded{[](std::int32_t number) { return SearchKey(static_cast<double>(number)); },
                 [](const std::string& text) { return SearchKey(text); }};
  return vpftidx_search(path, std::visit(as_search_key, key), table.header().byte_order);
}

bool holds_key(const TableRow& row, const Table& table, std::size_t field, const RelateKey& key) {
  const auto* text = std::get_if<std::string>(&key);
  if (!text) {
    return element_as_int(field, row, table, TripletPart::external_id) == std::get<0>(key);
  }
  // A column of one character is compared with the first character of the key, letter case
  // included: "Main" matches "M" but not "m". Longer text is compared without trailing blanks and
  // in any letter case.
  if (table.columns()[field].count == 1) return element_as_text(field, row) == text->substr(0, 1);
  return equal_ignoring_case(trimmed_text(field, row), trim_right_white(*text));
}

Rows find_rows(const RelateKey& key, Table& table, std::string_view name, std::int32_t tile,
               std::size_t most) {
  const auto* number = std::get_if<std::int32_t>(&key);
  // A row's ID is its number, so no search is needed. Whether the table has such a row is not
  // asked here; key_of_row does that when it reads the row.
  if (number && is_row_id(name)) return {*number};
  const Column field = table.column_number(name);
  if (!field || !can_hold(table.columns()[*field], key)) return {};

  const Column tiles = tile > 0 ? table.column_number("TILE_ID") : std::nullopt;
  const bool by_tile = tiles && is_integer(table.columns()[*tiles].type);
  auto with_key = indexed_rows(table, *field, key);
  const auto in_tile = by_tile ? indexed_rows(table, *tiles, tile) : std::nullopt;
  // The index is taken at its word where the table has no TILE_ID to compare, or no tile was
  // given. Otherwise it merely narrows down the candidates, and the rows are read to check both
  // key and tile.
  const bool index_decides = with_key && !tiles;
  // An index that knows no rows at all, as one made while the table was empty, rules none out
  // where the rows are read anyway.
  if (with_key && !index_decides && bitset_size(*with_key) == 0) with_key.reset();

  Rows found;
  TableRow row;
  for (std::int32_t done = 0; done < table.row_count() && found.size() < most; ++done) {
    const std::int32_t candidate = done + 1;
    if (with_key && !bitset_has(*with_key, candidate)) continue;
    if (in_tile && !bitset_has(*in_tile, candidate)) continue;
    if (index_decides ||
        (table.read_row_at(candidate, row) == Status::ok && holds_key(row, table, *field, key) &&
         (!by_tile || element_as_int(*tiles, row, table) == tile))) {
      found.push_back(candidate);
    }
  }
  return found;
}

/// The rows for any of the keys, each once, in the order in which they are found.
Rows rows_for_keys(std::span<const std::int32_t> keys, Table& table, std::string_view column,
                   std::int32_t tile) {
  Rows rows;
  std::unordered_set<std::int32_t> seen;
  for (const std::int32_t key : keys) {
    for (const std::int32_t row : relate_find_rows(key, table, column, tile)) {
      // Two keys can lead to the same row, and insert() reports true the first time alone.
      if (seen.insert(row).second) rows.push_back(row);
    }
  }
  return rows;
}

/// The key by which row `number` of the table goes on: `in_another_tile`, or else not above 0 when
/// it has none.
std::int32_t key_in(const TableRow& row, std::int32_t number, const Table& table,
                    std::string_view column, std::int32_t tile) {
  if (is_row_id(column)) return number;
  const Column field = table.column_number(column);
  if (!field) return 0;
  // A triplet holds a tile beside the number, and that number counts only within its tile.
  if (const auto triplet = first_value<TripletId>(row.at(*field))) {
    return triplet->tile == tile ? triplet->external_id : in_another_tile;
  }
  if (!is_integer(table.columns()[*field].type)) return 0;
  // A negative number in the data becomes 0, so that it cannot be mistaken for in_another_tile,
  // which is not above 0 either.
  return std::max(element_as_int(*field, row, table), 0);
}

std::int32_t key_of_row(std::int32_t number, Table& table, std::string_view column,
                        std::int32_t tile) {
  TableRow row;
  // This also takes the 0 with which relate_find_row reports that it found nothing, and hands it
  // on as a missing key.
  if (!table.has_row(number) || table.read_row_at(number, row) != Status::ok) return 0;
  return key_in(row, number, table, column, tile);
}

/// The key that leaves the chain's first table.
std::int32_t first_key(const TableRow& row, const FeatureClassRelate& relate, std::int32_t tile) {
  if (relate.chain.empty() || !relate.tables.front()) return 0;
  const Table& table = *relate.tables.front();
  const Column tiles = tile != 0 ? table.column_number("TILE_ID") : std::nullopt;
  // A starting row that belongs to another tile gives 0, not in_another_tile; that value is kept
  // for a triplet that points elsewhere.
  if (tiles && element_as_int(*tiles, row, table, TripletPart::tile) != tile) return 0;
  // The row does not know its own number, so it is taken from the ID column in case the chain
  // leaves by it.
  const Column id = table.column_number("ID");
  return key_in(row, id ? element_as_int(*id, row, table) : 0, table, relate.chain.front().key1,
                tile);
}

}  // namespace

Rows relate_find_rows(const RelateKey& key, Table& table, std::string_view column,
                      std::int32_t tile) {
  return find_rows(key, table, column, tile, all_rows);
}

std::int32_t relate_find_row(const RelateKey& key, Table& table, std::string_view column,
                             std::int32_t tile) {
  const Rows rows = find_rows(key, table, column, tile, 1);
  return rows.empty() ? 0 : rows.front();
}

std::int32_t relate_chain_row(const TableRow& row, FeatureClassRelate& relate, std::int32_t tile) {
  const RelateChain& chain = relate.chain;
  std::int32_t key = first_key(row, relate, tile);
  for (std::size_t i = 1; i < chain.size() && key > 0; ++i) {
    auto& table = relate.tables[i];
    if (!table) return 0;
    // Link i - 1 arrives at table i by its key2, and link i leaves it by its key1. With 2 links
    // the loop runs once, for the table in the middle.
    key = key_of_row(relate_find_row(key, *table, chain[i - 1].key2, tile), *table, chain[i].key1,
                     tile);
  }
  if (key <= 0) return key == in_another_tile ? key : 0;
  // The key is then the row number itself, so the last table need not be open. This serves tables
  // of primitives, which select_feature_class_relate leaves closed.
  if (is_row_id(chain.back().key2)) return key;
  auto& last = relate.tables.back();
  return last ? relate_find_row(key, *last, chain.back().key2, tile) : 0;
}

Rows relate_chain_rows(const TableRow& row, FeatureClassRelate& relate, std::int32_t tile) {
  Rows keys{first_key(row, relate, tile)};
  // An empty chain gives key 0 and ends here, so the size below is at least 1 and the subtraction
  // cannot wrap.
  if (keys.front() <= 0) return {};
  auto link = relate.chain.begin();
  for (auto& table : std::span(relate.tables).subspan(1, relate.chain.size() - 1)) {
    if (!table) continue;
    const Rows found = rows_for_keys(keys, *table, link->key2, tile);
    ++link;
    keys.clear();
    for (const std::int32_t number : found) {
      // A row without a key, or with one in another tile, drops out while the others go on.
      if (const auto key = key_of_row(number, *table, link->key1, tile); key > 0) {
        keys.push_back(key);
      }
    }
  }
  auto& last = relate.tables.back();
  // Unlike in relate_chain_row, the last table must be open here even when the link arrives at its
  // ID.
  return last ? rows_for_keys(keys, *last, link->key2, tile) : Rows();
}

}  // namespace zor::vpf
