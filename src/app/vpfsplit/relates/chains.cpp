/*
 * Works on the rows of a coverage's "fcs" table, in which a row links two tables of a feature
 * class by a key on either side. One part reads from those keys whether features refer to
 * primitives, primitives to features, or both. The other looks for a way from one table to
 * another: fcs_path_exists picks out the first links that can lead to the target, fcs_relate_chain
 * extends one of them link by link, and select_feature_class_relate opens the tables along the
 * result. Rows are numbered from 1 throughout, also as bits in a Bitset.
 */
#include "app/vpfsplit/relates/chains.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "app/vpfsplit/catalogue/query.h"
#include "app/vpfsplit/catalogue/table_kinds.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

constexpr std::size_t class_name_length = 8;
constexpr std::size_t table_name_length = 12;

// Cuts first and trims afterwards, so that blanks which end up at the cut go as well: with length
// 8, "ROAD    X" becomes "ROAD".
std::string_view significant(std::string_view name, std::size_t length) {
  return trim_right_white(name.substr(0, length));
}

bool is_of_class(const SchemaRow& row, std::string_view feature_class) {
  // The name asked for is cut to length; the stored one is compared as it stands.
  return equal_ignoring_case(row.feature_class, significant(feature_class, class_name_length));
}

bool is_table(std::string_view stored, std::string_view table) {
  return equal_ignoring_case(stored, significant(table, table_name_length));
}

const RelateLink& link_in(const Schema& schema, std::int32_t row) {
  return schema.at(static_cast<std::size_t>(row) - 1).link;
}

std::vector<std::int32_t> rows_with_path(const Schema& schema, std::string_view feature_class,
                                         std::string_view start, std::string_view target) {
  // Used both for counting and for choosing a match, so a number below count_fcs_matches picks a
  // row with a path in fcs_relate_chain.
  auto rows = bitset_members(fcs_class_table_rows(schema, feature_class, start));
  std::erase_if(rows, [&](std::int32_t row) {
    return !fcs_path_exists(schema, feature_class, start, target, row);
  });
  return rows;
}

bool check_relationship_columns(const Table& fcs, std::string_view path) {
  for (const std::string_view name : {"FEATURE_CLASS", "TABLE1", "TABLE2"}) {
    if (fcs.column_number(name)) continue;
    diagnose("get_relationship_type:: {} column does not exist in {}.", name, path);
    return false;
  }
  // The two key columns go by either of two names, and one of each pair is enough.
  for (const auto& [name, other] :
       {std::pair{"TABLE1_KEY", "FOREIGN_KEY"}, std::pair{"TABLE2_KEY", "PRIMARY_KEY"}}) {
    if (fcs.column_number(name) || fcs.column_number(other)) continue;
    diagnose(" get_relationship_type:: {} (or {}) column does not exist in {}.", name, other, path);
    return false;
  }
  return true;
}

RelationshipType relationship_in(const Schema& schema, std::string_view feature_class) {
  bool refers_to_primitive = false;
  bool refers_to_feature = false;
  // Notes that `from` refers to `to`, which holds when the key on the side of `to` is its row
  // number, "ID". A link from EDG_ID in a feature table to ID in an edge table makes the feature
  // refer to the primitive. With ID on both sides, the two calls below set both flags and the
  // answer is one_to_one.
  const auto note = [&](std::string_view from, std::string_view to, std::string_view key) {
    if (!equal_ignoring_case(trim_left_white(key), "ID")) return;
    refers_to_primitive |= is_feature_table(from) && is_primitive_table(trim_left_white(to));
    refers_to_feature |= is_primitive_table(trim_left_white(from)) && is_feature_table(to);
  };
  for (const auto& [name, link] : schema) {
    if (!equal_ignoring_case(trim_left_white(name), feature_class)) continue;
    // A join table settles the matter at once, whatever earlier rows have noted.
    if (is_join_table(link.table1) || is_join_table(link.table2)) {
      return RelationshipType::many_to_many;
    }
    note(link.table1, link.table2, link.key2);
    note(link.table2, link.table1, link.key1);
  }
  if (refers_to_primitive) {
    return refers_to_feature ? RelationshipType::one_to_one : RelationshipType::many_to_one;
  }
  return refers_to_feature ? RelationshipType::one_to_many : RelationshipType::none;
}

std::optional<Table> open_unless_primitive(std::string_view coverage_path, std::string_view name) {
  // The name comes out of the schema, so it has to pass check_table_name before it becomes part of
  // a path.
  if (is_primitive_table(name) || !check_table_name(name)) return std::nullopt;
  return vpf_open_table(EJOIN(coverage_path, lower(name)));
}

}  // namespace

RelationshipType get_relationship_type(std::string_view library, std::string_view coverage,
                                       std::string_view feature_class) {
  const std::string path = EJOIN(EJOIN(library, coverage), "fcs");
  auto fcs =
      open_for_query(path, fmt::format("get_relationship_type:: File {} does not exist.", path),
                     fmt::format(" get_relationship_type:: Error opening {}.", path));
  if (!fcs || !check_relationship_columns(*fcs, path)) return RelationshipType::none;
  return relationship_in(read_schema(*fcs, KeyNames::numbered).value_or(Schema()), feature_class);
}

Bitset fcs_class_table_rows(const Schema& schema, std::string_view feature_class,
                            std::string_view table) {
  Bitset rows = bitset_new(static_cast<std::int32_t>(schema.size()));
  for (std::size_t i = 0; i < schema.size(); ++i) {
    // Bit i + 1 stands for schema[i], and bit 0 stays clear.
    rows[i + 1] = is_of_class(schema[i], feature_class) && is_table(schema[i].link.table1, table);
  }
  return rows;
}

bool fcs_path_exists(const Schema& schema, std::string_view feature_class, std::string_view start,
                     std::string_view target, std::int32_t row) {
  if (equal_ignoring_case(start, target)) return true;
  // The row number is checked for its range alone. That it belongs to the class and leaves `start`
  // is up to the caller, who takes it from fcs_class_table_rows.
  if (bitset_is_empty(fcs_class_table_rows(schema, feature_class, start)) || row < 1 ||
      row > std::ssize(schema)) {
    return false;
  }
  // As the links must come in order, one sweep finds all that can be reached, circles or not.
  std::set<std::string> reached;
  // Records a table as reached and tells whether it is the target. `start` is left out, so that no
  // link is followed through it a second time.
  const auto arrive_at = [&](std::string_view table) {
    if (!equal_ignoring_case(table, start)) {
      reached.insert(upper(significant(table, table_name_length)));
    }
    return equal_ignoring_case(table, target);
  };
  // The test has a side effect: it adds to `reached` while the sweep goes on. From A by way of
  // A-B, the rows A-B, B-C, C-D reach D, since C is known when C-D comes up. With C-D ahead of B-C
  // the sweep passes it too early and D is not found. The sweep starts at the top of the schema,
  // not behind `row`.
  return arrive_at(link_in(schema, row).table2) ||
         std::ranges::any_of(schema, [&](const SchemaRow& next) {
           return is_of_class(next, feature_class) && reached.contains(upper(next.link.table1)) &&
                  arrive_at(next.link.table2);
         });
}

std::int32_t count_fcs_matches(const Schema& schema, std::string_view feature_class,
                               std::string_view start, std::string_view target) {
  return static_cast<std::int32_t>(rows_with_path(schema, feature_class, start, target).size());
}

std::optional<std::int32_t> fcs_next_link(const Schema& schema, std::string_view feature_class,
                                          std::string_view table, std::string_view previous) {
  // Leaving out `previous` keeps the chain from turning straight back where the schema holds a
  // link in both directions.
  const auto next = std::ranges::find_if(schema, [&](const SchemaRow& row) {
    return is_of_class(row, feature_class) && is_table(row.link.table1, table) &&
           !is_table(row.link.table2, previous);
  });
  if (next == schema.end()) return std::nullopt;
  return static_cast<std::int32_t>(next - schema.begin() + 1);
}

bool relate_chain_has_table(std::string_view table, const RelateChain& chain) {
  return std::ranges::find(chain, table, &RelateLink::table1) != chain.end();
}

RelateChain fcs_relate_chain(const Schema& schema, std::string_view feature_class,
                             std::string_view start, std::string_view target,
                             std::size_t occurrence) {
  const Bitset rows = fcs_class_table_rows(schema, feature_class, start);
  // bitset_highest below needs at least one row to choose from.
  if (bitset_is_empty(rows)) return {};
  const auto matches = rows_with_path(schema, feature_class, start, target);
  RelateChain chain{
      link_in(schema, occurrence < matches.size() ? matches[occurrence] : bitset_highest(rows))};
  while (!equal_ignoring_case(chain.back().table2, target)) {
    // The first fitting row is followed and no other is tried at a fork. The loop ends because a
    // pass either returns or adds a link whose first table was not yet in the chain, and the
    // schema holds a limited number of those.
    const auto row = fcs_next_link(schema, feature_class, chain.back().table2, chain.back().table1);
    if (!row) return {};
    const RelateLink& next = link_in(schema, *row);
    // Coming back to a table it has left, the chain would go round without reaching the target.
    if (relate_chain_has_table(next.table1, chain)) return {};
    chain.push_back(next);
  }
  return chain;
}

FeatureClassRelate select_feature_class_relate(std::string_view coverage_path,
                                               std::string_view feature_class,
                                               std::string_view start, std::string_view target,
                                               std::size_t occurrence) {
  coverage_path = trim_right_white(coverage_path);
  const std::string path = EJOIN(coverage_path, "fcs");
  auto fcs = vpf_open_table(path);
  const auto schema = fcs ? read_schema(*fcs) : std::nullopt;
  if (!schema) {
    diagnose("select_feature_class_relate::Error opening <{}>", path);
    return {};
  }
  // Without them no row names the class and the table that a link leaves.
  if (!fcs->column_number("FEATURE_CLASS") || !fcs->column_number("TABLE1")) return {};
  FeatureClassRelate relate{fcs_relate_chain(*schema, feature_class, start, target, occurrence)};
  // An empty chain has no back() to take the last table from.
  if (relate.chain.empty()) return relate;
  // A table that is not opened still takes its place as an empty entry, so that the positions keep
  // matching the links: a chain of 2 links gives 3 entries.
  for (const RelateLink& link : relate.chain) {
    relate.tables.push_back(open_unless_primitive(coverage_path, link.table1));
  }
  relate.tables.push_back(open_unless_primitive(coverage_path, relate.chain.back().table2));
  return relate;
}

}  // namespace zor::vpf
