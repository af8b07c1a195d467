/*
 * Builds index files for single columns of VPF tables, in two forms. A value index sorts the
 * distinct values of a column and leads from each to its rows; a gazetteer index leads from each
 * character of a given set to a bit array of the rows whose text has it. Either way the table is
 * read through first, then header, directory and row data are put together in memory, and
 * save_index writes them in one go. The directory holds file offsets computed ahead of the data,
 * so both must be laid out in the same order.
 */
#include "app/vpfsplit/indexes/creation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "app/vpfsplit/tables/bitset.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

using RowsByValue = std::map<IndexValue, std::vector<std::int32_t>>;

// Gives back nullopt so that a caller can report and leave in one statement, whatever its optional
// holds.
std::nullopt_t refuse(std::string_view reason) {
  index_diagnostic(reason);
  return std::nullopt;
}

// Reads the letter after the backslash, which picks one part of a triplet: "face\t" asks for the
// tile, and plain "face" for the external id. A backslash with nothing after it gives an empty
// letter and is refused. Only lower case is known here, so vpftidx_create lowers the request
// beforehand.
std::optional<TripletPart> requested_part(std::string_view request) {
  const auto mark = char_position(request, '\\');
  const std::string_view letter = mark ? request.substr(*mark + 1, 1) : "e";
  if (letter == "i") return TripletPart::id;
  if (letter == "t") return TripletPart::tile;
  if (letter == "e") return TripletPart::external_id;
  return std::nullopt;
}

/// Why the column cannot have a value index; empty when it can.
std::string_view obstacle_in(const ColumnDef& column) {
  if (is_coordinate(column.type)) return "Cannot make index on Coordinate Column";
  if (column.type == ColumnType::null) return "Cannot make index on Null Column";
  if (column.type == ColumnType::text && column.count == variable) {
    return "Cannot make bin index on variable length text column";
  }
  return {};
}

/// The first number of a field, any NaN being the null.
template <std::floating_point T>
T first_float(const RowField& field) {
  // A NaN cannot be a map key, as it compares false with everything and would break the order of
  // RowsByValue. The null is the largest finite number of the type, and a field without a value
  // gets it too, so all such rows share one entry.
  constexpr T null = std::numeric_limits<T>::max();
  const T value = first_value<T>(field).value_or(null);
  return std::isnan(value) ? null : value;
}

// Goes by the type in the header, not the column's own: value_index_header has turned a triplet
// into int32, so plain integers and triplets both take the first case, and `part` matters only
// there.
IndexValue value_in(std::size_t field, const TableRow& row, const Table& table, TripletPart part,
                    const TidxHeader& header) {
  switch (header.column_type) {
    case ColumnType::int32: return element_as_int(field, row, table, part);
    case ColumnType::int16: return first_value<std::int16_t>(row[field]).value_or(null_short);
    case ColumnType::float32: return first_float<float>(row[field]);
    case ColumnType::float64: return first_float<double>(row[field]);
    case ColumnType::date:
      return text_value(element_as_text(field, row).substr(0, date_length), header);
    default: return text_value(element_as_text(field, row), header);
  }
}

// A value with a single row keeps the row number in the entry itself, with count 0; others keep
// the offset and length of a row list. With a header_length of 100 and two-byte ids, rows {3, 7,
// 9} give offset 100 and count 3, a following {5} gives 5 and 0, and the next list starts at 106.
void write_thematic_index_directory(const TidxHeader& header, const RowsByValue& index,
                                    ByteWriter& out) {
  std::int64_t offset = header.header_length;
  for (const auto& [value, rows] : index) {
    if (rows.size() == 1) {
      write_index_entry({value, rows.front(), 0}, header, out);
    } else {
      write_index_entry(
          {value, static_cast<std::int32_t>(offset), static_cast<std::int32_t>(rows.size())},
          header, out);
      offset += std::ssize(rows) * header.row_id_width();
    }
  }
}

// Must walk the map as the directory did and leave out the same single rows, or the offsets
// already written would point into the wrong lists.
void write_row_lists(const TidxHeader& header, const RowsByValue& index, ByteWriter& out) {
  for (const auto& [value, rows] : index) {
    if (rows.size() == 1) continue;
    for (const std::int32_t row : rows) {
      if (header.row_id_type == RowIdType::int32) {
        out.write(row);
      } else {
        // Nothing is lost here: value_index_header chooses the short ids only when the table's row
        // count fits them.
        out.write(static_cast<std::int16_t>(row));
      }
    }
  }
}

// The bit arrays are all of one size, so offsets grow evenly: with a header_length of 120 and
// arrays of 4 bytes, the third character's is at 128. The cast to signed char gives a byte above
// 127 the same value on every platform, such as -23 for 0xE9.
void write_gazetteer_index_directory(const TidxHeader& header, std::string_view characters,
                                     ByteWriter& out) {
  std::int64_t offset = header.header_length;
  for (const char c : characters) {
    write_index_entry({static_cast<signed char>(c), static_cast<std::int32_t>(offset), 1}, header,
                      out);
    offset += header.bit_array_size();
  }
}

/// Refuses to take the place of a table, or of the indexed table's row index.
bool save_index(std::string_view path, std::string_view bytes, const Table& table) {
  // The write stands last in the chain, so a path that fails any check leaves the file there
  // untouched.
  const auto spelling = resolve_path(path);
  return spelling && std::ssize(bytes) <= largest_table_size && !is_vpf_table_file(path) &&
         !is_same_file(path, table.path()) && !is_same_file(path, index_file_path(table.path())) &&
         write_whole_file(*spelling, bytes) == Status::ok;
}

/// The table as its path names it, which may differ in case and point from its name on disk.
std::string indexed_table_name(std::string_view table_path) {
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole path is taken as
  // the name.
  return std::string(table_path.substr(table_path.rfind('/') + 1));
}

// Fills in what is known before the rows are read; create_value_index adds the column name, entry
// count and header length. Compact ids reach up to 32767 rows, and a table of 32768 gets long ones
// whatever `kind` says. The index is sorted because it is written from a std::map.
TidxHeader value_index_header(std::string_view table_path, const Table& table,
                              const ColumnDef& column, IndexKind kind) {
  const bool long_ids =
      kind == IndexKind::long_ids || !std::in_range<std::int16_t>(table.row_count());
  return {.row_count = table.row_count(),
          .column_type = column.type == ColumnType::triplet ? ColumnType::int32 : column.type,
          .element_count = column.type == ColumnType::text ? column.count : 1,
          .row_id_type = long_ids ? RowIdType::int32 : RowIdType::int16,
          .table_name = indexed_table_name(table_path),
          .sorted = true};
}

std::optional<std::int32_t> create_value_index(std::string_view table_path,
                                               std::string_view index_path,
                                               const std::string& request, IndexKind kind) {
  const auto part = requested_part(request);
  if (!part) return refuse("error in key column request");
  auto table = vpf_open_table(table_path);
  if (!table) return refuse(fmt::format("Error opening {}\n", table_path));
  const std::string_view name = up_to(request, '\\');
  const auto field = table->column_number(name);
  if (!field) return refuse(fmt::format("Invalid column name ({}) for {}", name, table_path));
  const ColumnDef& column = table->columns()[*field];
  if (const auto obstacle = obstacle_in(column); !obstacle.empty()) return refuse(obstacle);

  TidxHeader header = value_index_header(table_path, *table, column, kind);
  RowsByValue index;
  const Status status = for_each_row(*table, [&](std::int32_t number, const TableRow& row) {
    // A value seen for the first time gets its list here. Nulls are values like any other and get
    // an entry too.
    index[value_in(*field, row, *table, *part, header)].push_back(number);
  });
  if (status != Status::ok) return std::nullopt;
  header.column_name = request;
  header.entry_count = static_cast<std::int32_t>(index.size());
  // Taken only once the entry count is set, since the directory that it has to cover grows with
  // the number of distinct values.
  header.header_length = static_cast<std::int32_t>(header.directory_end());

  std::string bytes;
  // The index takes the byte order of the table that it belongs to.
  ByteWriter out(bytes, table->header().byte_order);
  write_thematic_index_header(header, out);
  write_thematic_index_directory(header, index, out);
  write_row_lists(header, index, out);
  if (!save_index(index_path, bytes, *table)) return refuse(index_path);
  return header.entry_count;
}

/// For each character the rows that have it, member r - 1 standing for row r.
std::optional<std::vector<Bitset>> holders_of(std::string_view characters, Table& table,
                                              std::size_t field) {
  std::vector<Bitset> holders(characters.size(), bitset_new(table.row_count()));
  const Status status = for_each_row(table, [&](std::int32_t number, const TableRow& row) {
    // Only the text is lowered here; the characters must come in lower case already, or they would
    // never be found.
    const std::string text = lower(element_as_text(field, row));
    for (std::size_t i = 0; i < characters.size(); ++i) {
      if (char_position(text, characters[i])) bitset_add(holders[i], number - 1);
    }
  });
  if (status != Status::ok) return std::nullopt;
  return holders;
}

}  // namespace

// Any type but the gazetteer is built as a value index. On success the result is the number of
// entries, which may be 0, so a caller has to test the optional and not the number. `kind` has no
// bearing on a gazetteer index, which holds bits and no row ids.
std::optional<std::int32_t> vpftidx_create(IndexType type, std::string_view table_path,
                                           std::string_view index_path,
                                           std::string_view column_request,
                                           std::string_view index_set, IndexKind kind) {
  if (table_path.empty()) return refuse("Unspecified table name");
  if (index_path.empty()) return refuse("Unspecified index name");
  if (column_request.empty()) return refuse("Unspecified column name");
  if (type != IndexType::gazetteer) {
    return create_value_index(table_path, index_path, lower(column_request), kind);
  }
  if (index_set.empty()) return refuse("Unspecified index set");
  const auto status = vpftidx_create_gazetteer(table_path, index_path, column_request, index_set);
  if (status != GazetteerStatus::ok) return std::nullopt;
  return static_cast<std::int32_t>(index_set.size());
}

// The status tells which argument was at fault; no_index also stands for an empty character set
// and for a file that could not be saved. Text of variable length is accepted, unlike in a value
// index, because an entry holds a character and not the text.
GazetteerStatus vpftidx_create_gazetteer(std::string_view table_path, std::string_view index_path,
                                         std::string_view column, std::string_view index_set) {
  if (table_path.empty()) return GazetteerStatus::no_table;
  if (index_path.empty()) return GazetteerStatus::no_index;
  if (column.empty()) return GazetteerStatus::no_column;
  if (index_set.empty()) return GazetteerStatus::no_index;
  auto table = vpf_open_table(table_path);
  if (!table) return GazetteerStatus::no_table;
  const auto field = table->column_number(column);
  if (!field) return GazetteerStatus::no_column;
  if (table->columns()[*field].type != ColumnType::text) return GazetteerStatus::not_text;

  // Characters keep their order and their repeats: "aA" becomes "aa" and gets two entries with
  // equal bit arrays.
  const std::string characters = lower(index_set);
  const auto holders = holders_of(characters, *table, *field);
  if (!holders) return GazetteerStatus::no_table;
  TidxHeader header{.entry_count = static_cast<std::int32_t>(characters.size()),
                    .row_count = table->row_count(),
                    .index_type = IndexType::gazetteer,
                    .column_type = ColumnType::text,
                    .table_name = indexed_table_name(table_path),
                    .column_name = std::string(column)};
  header.header_length = static_cast<std::int32_t>(header.directory_end());

  std::string bytes;
  ByteWriter out(bytes, table->header().byte_order);
  write_thematic_index_header(header, out);
  write_gazetteer_index_directory(header, characters, out);
  // In the order of the characters, which is what the offsets in the directory count on.
  for (const Bitset& rows : *holders) {
    for (std::int32_t byte = 0; byte < header.bit_array_size(); ++byte) {
      out.write(bitset_byte(rows, byte));
    }
  }
  return save_index(index_path, bytes, *table) ? GazetteerStatus::ok : GazetteerStatus::no_index;
}

// An option under the index's own name goes before one for ALL, even when it asks for less: with
// ALL set to LONG and the index's own option set to anything else, the ids are compact. Names
// match in any case, but the value must be exactly "LONG".
IndexKind tindex_kind(std::string_view index_name, std::span<const IndexOption> options) {
  for (const std::string_view name : {index_name, std::string_view("ALL")}) {
    const auto option = std::ranges::find_if(
        options, [&](const IndexOption& o) { return equal_ignoring_case(o.name, name); });
    if (option == options.end()) continue;
    return option->value == "LONG" ? IndexKind::long_ids : IndexKind::compact;
  }
  return IndexKind::compact;
}

// One index that fails does not keep the others from being built, but makes the whole result a
// failure. Each is built from the table's path, so the table is opened anew for every column that
// names an index.
Status build_column_tindexes(const Table& table, std::span<const IndexOption> options) {
  bool all_built = true;
  for (const ColumnDef& column : table.columns()) {
    const std::string& name = column.thematic_index;
    if (name.empty()) continue;
    // The name comes out of the table's header and is joined to the table's directory, so it has
    // to be a bare file name and not a path that leads elsewhere.
    if (!is_plain_name(name)) {
      diagnose("build_column_tindexes: Illegal thematic index name <{}>", name);
      all_built = false;
    } else if (!vpftidx_create(IndexType::value, table.path(), EJOIN(table.directory(), name),
                               column.name, {}, tindex_kind(name, options))) {
      all_built = false;
    }
  }
  return status_of(all_built);
}

}  // namespace zor::vpf
