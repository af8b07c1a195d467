/*
 * Collects the references from one tile's edges to edges and faces of other tiles, and writes them
 * into the triplet columns of the tile's edge table together. The constructor notes where the four
 * reference columns are and how many rows there are; add checks each reference against that and
 * queues it or reports it. write_references then opens the table again, and rewrite hands the
 * queue, grouped by row, to rewrite_triplet_ids, which works through a ReplacementBatch.
 */
#include "app/vpfsplit/crosstile/tile_table.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

#include "app/vpfsplit/tables/rewriting.h"
#include "platform/vkbase/messages.h"

namespace zor::vpf {
namespace {

// In the order of the values of ReferenceColumn, which index this array as well as columns_.
constexpr std::array<std::string_view, reference_column_count> column_names{
    "LEFT_EDGE", "RIGHT_EDGE", "LEFT_FACE", "RIGHT_FACE"};

/// The references grouped by their rows, which ascend, each row's in the order they came. Every
/// reference is to one of the rows 1 to `rows`.
std::vector<Reference> by_row(const std::deque<Reference>& references, std::int32_t rows) {
  // A counting sort. References to row r are counted in slot r + 1, so after the partial sums slot
  // r holds the place of the row's first reference. For three rows and references to rows 3, 1, 3
  // the sums are 0, 0, 1, 1, 3: row 1 goes to place 0, row 3 to places 1 and 2. The last row
  // counts in slot rows + 1, hence the two extra slots.
  std::vector<std::size_t> first_of_row(static_cast<std::size_t>(rows) + 2);
  for (const Reference& reference : references) {
    ++first_of_row[static_cast<std::size_t>(reference.edge) + 1];
  }
  std::partial_sum(first_of_row.begin(), first_of_row.end(), first_of_row.begin());
  std::vector<Reference> grouped(references.size());
  for (const Reference& reference : references) {
    grouped[first_of_row[static_cast<std::size_t>(reference.edge)]++] = reference;
  }
  return grouped;
}

// Each part gets the width that its own value needs, so a small tile number can stand beside a
// wide id.
void store_reference(const Reference& reference, TripletId& triplet) {
  triplet.set(TripletPart::tile, reference.other_tile, crosstile_width(reference.other_tile));
  triplet.set(TripletPart::external_id, reference.other_id, crosstile_width(reference.other_id));
}

std::optional<ColumnType> type_of_coordinates(const Table& table) {
  const auto field = table.column_number("COORDINATES");
  return field ? std::optional(table.columns()[*field].type) : std::nullopt;
}

}  // namespace

std::string_view column_name(ReferenceColumn which) {
  return column_names[static_cast<std::size_t>(which)];
}

// One byte is taken as unsigned but two bytes as signed: 255 fits one byte, 256 and -1 take two,
// and 40000 takes four.
PartWidth crosstile_width(std::int32_t value) {
  if (std::in_range<std::uint8_t>(value)) return PartWidth::one_byte;
  return std::in_range<std::int16_t>(value) ? PartWidth::two_bytes : PartWidth::four_bytes;
}

TileTable::TileTable(const Table& table, std::int32_t tile)
    : path_(table.path()),
      tile_(tile),
      rows_(table.row_count()),
      coordinates_type_(type_of_coordinates(table)) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (const auto field = table.column_number(column_names[i])) {
      const ColumnDef& definition = table.columns()[*field];
      // A column of another type is noted too, so that has finds it, but add refuses every
      // reference to it.
      columns_[i] = {*field, definition.type == ColumnType::triplet && definition.count == 1};
    }
  }
}

void report_unfit_column(std::string_view column, std::string_view table, ColumnType type) {
  NONFTL("Column %1% of %2% is of type %3%, which cannot hold it", column, table,
         std::string(1, type_letter(type)));
}

/// Whether the edges have points that a border can be matched with.
bool TileTable::has_coordinates() const {
  return coordinates_type_ && is_coordinate(*coordinates_type_);
}

const std::optional<TileTable::Column>& TileTable::column(ReferenceColumn which) const {
  return columns_[static_cast<std::size_t>(which)];
}

bool TileTable::has(ReferenceColumn which) const { return column(which).has_value(); }

bool TileTable::has_edge_columns() const {
  return has(ReferenceColumn::left_edge) && has(ReferenceColumn::right_edge);
}

bool TileTable::has_face_columns() const {
  return has(ReferenceColumn::left_face) && has(ReferenceColumn::right_face);
}

// The column must exist, as value() throws otherwise; has tells beforehand. The check of the row
// is what lets by_row use the edge number as an index.
void TileTable::add(const Reference& reference) {
  const bool of_a_row = reference.edge >= 1 && reference.edge <= rows_;
  if (column(reference.column).value().holds_triplet && of_a_row) {
    references_.push_back(reference);
  } else {
    report_failed_write(reference);
    refused_any_ = true;
  }
}

void TileTable::report_failed_write(const Reference& reference) const {
  const bool of_edge = reference.column == ReferenceColumn::left_edge ||
                       reference.column == ReferenceColumn::right_edge;
  INFORM(of_edge ? "Attempted write to tile %1% edge %2% failed."
                 : "Attempted write to tile %1% edge %2% failed",
         tile_, reference.edge);
}

Status TileTable::write_references(ReplacementBatch& batch) {
  if (!references_.empty()) {
    // For update, though the file is replaced: a table that is read-only is to stay as it is.
    auto table = vpf_open_table(path_, OpenMode::update, Storage::memory);
    if (!table) {
      NONFTL("Error opening %1%", path_);
      return Status::failed;
    }
    // Noted before the queue is emptied, so that report_unwritten can still name a reference
    // afterwards. It is the first that was added, not the one with the lowest row.
    first_written_ = references_.front();
    if (rewrite(*table, batch) != Status::ok) {
      report_unwritten();
      return Status::failed;
    }
    // Reached only on success; after a failure the references stay queued.
    references_ = {};
  }
  return Status::ok;
}

void TileTable::report_unwritten() const {
  if (first_written_) report_failed_write(*first_written_);
}

Status TileTable::rewrite(Table& table, ReplacementBatch& batch) {
  const std::vector<Reference> references = by_row(references_, rows_);
  std::vector<std::int32_t> edges;
  for (const Reference& reference : references) {
    // Equal rows are neighbours after by_row, so comparing with the last one is enough to list
    // each row once, in ascending order.
    if (edges.empty() || edges.back() != reference.edge) edges.push_back(reference.edge);
  }
  // The fields that references go to, and the place of each column's field among them.
  std::array<bool, reference_column_count> referred_to{};
  for (const Reference& reference : references) {
    referred_to[static_cast<std::size_t>(reference.column)] = true;
  }
  std::vector<std::size_t> fields;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (referred_to[i]) fields.push_back(columns_[i]->field);
  }
  std::ranges::sort(fields);
  // Maps a reference column to its index in the ids of a row. With LEFT_EDGE in field 5 and
  // RIGHT_FACE in field 2, the sorted fields are 2 and 5, so LEFT_EDGE has place 1 and RIGHT_FACE
  // place 0.
  std::array<std::size_t, reference_column_count> place_of{};
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (referred_to[i]) {
      place_of[i] =
          static_cast<std::size_t>(std::ranges::find(fields, columns_[i]->field) - fields.begin());
    }
  }
  // Moves only forward through the references, which works because they are grouped in the same
  // order as the rows in edges.
  auto next = references.begin();
  // The size before the call is also the index of the entry that this table adds, if it adds one.
  const std::size_t waiting = batch.size();
  const Status written = rewrite_triplet_ids(
      table, edges, fields,
      [&](std::int32_t edge, std::span<TripletId> ids) {
        // Of two references to the same column of a row, the one added later is stored last and
        // stays.
        for (; next != references.end() && next->edge == edge; ++next) {
          store_reference(*next, ids[place_of[static_cast<std::size_t>(next->column)]]);
        }
      },
      batch);
  // A table that the references leave as it was does not go to the batch.
  if (batch.size() > waiting) batch_place_ = waiting;
  return written;
}

}  // namespace zor::vpf
