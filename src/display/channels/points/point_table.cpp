/*
 * Chains points by grid cell and hands out search results one at a time. A point's count, its
 * position from 1 in the vector, serves as the link in the chains, while callers see the count
 * plus the number base. PCTBOX and PCTPNT both set a range of cells and an exact test, and PCTNXT
 * then steps through the chains of those cells. The search state lives in the table, so starting a
 * search drops the one before.
 */
#include "display/channels/points/point_table.h"

namespace zor::channels {

std::optional<PointTable> PCTCRE(std::string_view cover, std::int32_t number_base) {
  const auto bounds = table_bounds(cover);
  if (!bounds) return std::nullopt;
  return PointTable(*bounds, number_base);
}

PointTable::PointTable(Box bounds, std::int32_t number_base)
    : grid_(CellGrid::fitted(widened_where_flat(bounds), max_cells)),
      number_base_(number_base),
      heads_(max_cells, 0) {}

PointTable::Cell PCTXYC(const PointTable& table, Point point) {
  return table.grid_.cell_of(point, "PCTXYC");
}

void PointTable::chain_in(Point point, std::int32_t count) {
  // A number beyond the end leaves gaps that are in no chain, so searches pass them by. With 3
  // points and base 0, number 6 leaves 4 and 5 empty, and the next PCTADD answers 7.
  if (static_cast<std::size_t>(count) > points_.size()) points_.resize(count);
  auto& head = heads_[PCTXYC(*this, point).cell - 1];
  points_[count - 1] = {point, head};
  head = count;
}

std::int32_t PCTADD(PointTable& table, Point point) {
  const auto count = static_cast<std::int32_t>(table.points_.size()) + 1;
  table.chain_in(point, count);
  return count + table.number_base_;
}

void PointTable::unchain(std::int32_t count) {
  if (static_cast<std::size_t>(count) > points_.size()) return;
  // The cell comes from the point as stored, so this has to run before chain_in overwrites it with
  // the new position.
  const auto& entry = points_[count - 1];
  // `link` points at the field that holds the count, be it the cell's head or another entry's
  // `next`, so the first and later entries are taken out alike. For a gap the walk ends at 0 and
  // nothing changes.
  auto* link = &heads_[PCTXYC(*this, entry.point).cell - 1];
  while (*link != 0 && *link != count)
    link = &points_[*link - 1].next;
  if (*link == count) *link = entry.next;
}

void PCTADR(PointTable& table, Point point, std::int32_t number) {
  const auto count = number - table.number_base_;
  if (count < 1) return;
  // A number held already is taken out of its cell first: chained in twice it would lead its
  // cell's walk back to itself, and the points numbered above it stay where they are.
  table.unchain(count);
  table.chain_in(point, count);
}

void PointTable::start(const Box& cells) {
  search_.first = PCTXYC(*this, {cells.xmin, cells.ymin});
  search_.last = PCTXYC(*this, {cells.xmax, cells.ymax});
  // One column short and with an empty chain, so that the first step in PCTNXT lands on the first
  // column.
  search_.column = search_.first.column - 1;
  search_.row = search_.first.row;
  search_.chain = 0;
}

void PCTBOX(PointTable& table, const Box& box) {
  table.start(box);
  table.search_.mode = PointTable::Mode::box;
  table.search_.box = box;
}

void PCTPNT(PointTable& table, Point centre, double distance) {
  // The cells come from the square around the circle; accepts() then drops the points in its
  // corners.
  table.start({centre.x - distance, centre.y - distance, centre.x + distance, centre.y + distance});
  table.search_.mode = PointTable::Mode::circle;
  table.search_.centre = centre;
  table.search_.squared_radius = distance * distance;
}

bool PointTable::accepts(Point point) const {
  if (search_.mode == Mode::circle) {
    const double dx = search_.centre.x - point.x;
    const double dy = search_.centre.y - point.y;
    return dx * dx + dy * dy <= search_.squared_radius;
  }
  const auto& box = search_.box;
  return box.xmin <= point.x && point.x <= box.xmax && box.ymin <= point.y && point.y <= box.ymax;
}

std::optional<PointTable::Found> PCTNXT(PointTable& table) {
  if (table.points_.empty() && table.number_base_ == 0) return std::nullopt;
  auto& search = table.search_;
  for (;;) {
    while (search.chain < 1) {
      // The row stays past the last one after the end, so further calls also find nothing.
      if (search.row > search.last.row) return std::nullopt;
      if (++search.column > search.last.column) {
        search.column = search.first.column;
        if (++search.row > search.last.row) return std::nullopt;
      }
      // With 10 columns, row 3 and column 4 are cell 24, at index 23.
      search.chain = table.heads_[table.grid_.columns() * (search.row - 1) + search.column - 1];
    }
    const auto count = search.chain;
    if (static_cast<std::size_t>(count) > table.points_.size()) {
      search.chain = 0;
      continue;
    }
    const auto& entry = table.points_[count - 1];
    // Advanced before the test, so the next call resumes behind this point. A point added
    // meanwhile to this cell goes in at the head and is not seen by this search.
    search.chain = entry.next;
    if (table.accepts(entry.point))
      return PointTable::Found{entry.point, count + table.number_base_};
  }
}

}  // namespace zor::channels
