/*
 * Turns rows of cells into VPF tables and back, and lays out a small tiled library with them. The
 * header text drives both directions: `header_text` composes it, `Layout` extracts the byte order
 * and columns from it, and `put_cell` and `get_cell` follow those columns. All numbers pass
 * through `Bytes`, which appends at the end and reads at `at`. `Grid` computes the ids of nodes,
 * edges and faces by formula, so that its tables agree with each other.
 */
#include "vpf_files/vpf_files.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "harness/workspace.h"

namespace zor::test::vpf {
namespace {

struct Column {
  char type;
  int count;  ///< -1 for "*".

  [[nodiscard]] int axes() const {
    return type == 'C' || type == 'B' ? 2 : type == 'Z' || type == 'Y' ? 3 : 0;
  }
  [[nodiscard]] bool is_single() const { return type == 'F' || type == 'C' || type == 'Z'; }
};

struct Layout {
  explicit Layout(const std::string& header) : big(header.front() == 'M') {
    // Each "=" is taken for the start of a column, so no other part of the header may contain one.
    // In "NAME=T,8,N" the type is the one letter after it, and the count starts two characters
    // further on and ends at the comma.
    for (auto at = header.find('='); at != header.npos; at = header.find('=', at + 1)) {
      columns.push_back(
          {header[at + 1], header[at + 3] == '*' ? -1 : std::stoi(header.substr(at + 3))});
      // Rows with a variable count or a triplet differ in length, so they can't be found by
      // multiplication and need an index.
      indexed |= columns.back().count < 0 || columns.back().type == 'K';
    }
  }

  bool big;
  bool indexed = false;
  std::vector<Column> columns;
};

struct Bytes {
  std::string data;
  bool big = false;
  std::size_t at = 0;

  // Writes the low `width` bytes of `bits`; a width of 0 writes nothing, which is how the missing
  // parts of a triplet are left out.
  void put(std::uint64_t bits, int width) {
    for (int i = 0; i < width; ++i) {
      data += static_cast<char>(bits >> 8 * (big ? width - 1 - i : i));
    }
  }
  std::uint64_t get(int width) {
    std::uint64_t bits = 0;
    for (int i = 0; i < width; ++i) {
      bits |= std::uint64_t{static_cast<unsigned char>(data.at(at++))}
              << 8 * (big ? width - 1 - i : i);
    }
    return bits;
  }
  void put_real(double value, bool single) {
    if (single) return put(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
    put(std::bit_cast<std::uint64_t>(value), 8);
  }
  double get_real(bool single) {
    if (single) return std::bit_cast<float>(static_cast<std::uint32_t>(get(4)));
    return std::bit_cast<double>(get(8));
  }
};

// The type byte holds a two-bit code for each part: 0, 1, 2 and 3 stand for 0, 1, 2 and 4 bytes.
int part_width(int type, int shift) { return (1 << (type >> shift & 3)) / 2; }
int width_code(int value) { return value == 0 ? 0 : value < 256 ? 1 : 2; }

// The kind of value in the cell picks the branch, not the column's type, so a number for an R
// column has to be a double: an int would take 4 bytes instead of 8.
void put_cell(const Cell& cell, const Column& column, Bytes& out) {
  if (const auto* integer = std::get_if<int>(&cell)) {
    out.put(*integer, column.type == 'S' ? 2 : 4);
  } else if (const auto* real = std::get_if<double>(&cell)) {
    out.put_real(*real, column.is_single());
  } else if (const auto* triplet = std::get_if<Triplet>(&cell)) {
    out.put(triplet->type, 1);
    out.put(triplet->id, part_width(triplet->type, 6));
    out.put(triplet->tile, part_width(triplet->type, 4));
    out.put(triplet->external, part_width(triplet->type, 2));
  } else if (const auto* values = std::get_if<std::vector<double>>(&cell)) {
    // The count is in points, not numbers: four values in a "C,*" column are written as 2 and then
    // four floats, 20 bytes in all.
    if (column.count < 0) out.put(values->size() / column.axes(), 4);
    for (const double value : *values) {
      out.put_real(value, column.is_single());
    }
  } else {
    std::string text = std::get<std::string>(cell);
    if (column.count < 0) out.put(text.size(), 4);
    // Pads or cuts to the fixed width, so "ROADS" in T,8 gets three spaces, which `get_cell` does
    // not remove. A date is written as it is and must already have its 20 characters.
    if (column.count >= 0 && column.type == 'T') text.resize(column.count, ' ');
    out.data += text;
  }
}

Cell get_cell(const Column& column, Bytes& in) {
  const auto count = column.count < 0 ? in.get(4) : column.count;
  switch (column.type) {
    case 'I': return static_cast<int>(in.get(4));
    case 'S': return int{static_cast<std::int16_t>(in.get(2))};
    case 'F':
    case 'R': return in.get_real(column.is_single());
    case 'K': {
      const int type = static_cast<int>(in.get(1));
      const auto part = [&](int shift) {
        return static_cast<int>(in.get(part_width(type, shift)));
      };
      // Braces evaluate their items from left to right. The order matters because each part moves
      // `in.at`.
      return Triplet{type, part(6), part(4), part(2)};
    }
    case 'T':
    case 'D': {
      const auto length = column.type == 'D' ? 20 : count;
      // Moves past the text first and then copies from where it began.
      return in.data.substr((in.at += length) - length, length);
    }
    default: {
      std::vector<double> values;
      while (values.size() < count * column.axes()) {
        values.push_back(in.get_real(column.is_single()));
      }
      return values;
    }
  }
}

// "edg" becomes "edx" and "tileref.aft" becomes "tileref.afx", but "fcs" becomes "fcz".
fs::path index_of(const fs::path& table) {
  std::string path = table;
  path.back() = table.filename() == "fcs" ? 'z' : 'x';
  return path;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Triplet& t) {
  return stream << "(0x" << std::hex << t.type << std::dec << ", " << t.id << ", " << t.tile << ", "
                << t.external << ")";
}

Triplet local(int id) { return across(id, 0, 0); }

// For id 300 in tile 5 the codes are 2, 1 and 0, so the type is 0x90 and the cell takes 1 + 2 + 1
// bytes.
Triplet across(int id, int tile, int external) {
  return {width_code(id) << 6 | width_code(tile) << 4 | width_code(external) << 2, id, tile,
          external};
}

std::string header_text(std::string_view columns, std::endian order) {
  std::string header = order == std::endian::big ? "M;Sample table;-;" : "L;Sample table;-;";
  std::istringstream words{std::string(columns)};
  for (std::string word; words >> word;) {
    // "CODE=S,1,code.ati" splits at its second comma and "code.ati" moves to the index place of
    // the column. "ID=I,1" has no second comma, so it is kept whole and gets "-".
    const auto third = word.find(',', word.find(',') + 1);
    const std::string index = third == word.npos ? "-" : word.substr(third + 1);
    header += word.substr(0, third) + ",N,Sample column,-," + index + ",-,:";
  }
  return header + ";";
}

void write_table(const fs::path& path, std::string_view columns, const Rows& rows,
                 std::endian order) {
  const std::string header = header_text(columns, order);
  const Layout layout(header);
  Bytes table{.big = layout.big};
  Bytes index{.big = layout.big};
  table.put(header.size(), 4);
  table.data += header;
  // The index starts with the number of rows and the size of the header including its length
  // field. Then follow the start and length of each row.
  index.put(rows.size(), 4);
  index.put(table.data.size(), 4);
  for (const Row& row : rows) {
    const std::size_t start = table.data.size();
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      // A row with too few cells throws; surplus cells are ignored.
      put_cell(row.at(i), layout.columns[i], table);
    }
    index.put(start, 4);
    index.put(table.data.size() - start, 4);
  }
  write_file(path, table.data);
  if (layout.indexed) write_file(index_of(path), index.data);
}

Rows read_table(const fs::path& path) {
  Bytes table{read_file(path)};
  // The order has to be known before the first number is read, and its letter comes after the
  // header's length, at byte 4.
  table.big = table.data.at(4) == 'M';
  const Layout layout(table.data.substr(4, table.get(4)));
  table.at = 0;
  // The assignment comes after `get` has moved `at`, so it wins: a header of 100 bytes puts the
  // first row at 104.
  table.at = table.get(4) + 4;

  Rows rows;
  Bytes entries{.big = layout.big};
  entries.put(table.at, 4);
  // A text cut off by the end of the file leaves `at` beyond it. Testing for equality keeps the
  // loop going then, and the next read throws.
  while (table.at != table.data.size()) {
    const std::size_t start = table.at;
    Row& row = rows.emplace_back();
    for (const Column& column : layout.columns) {
      row.push_back(get_cell(column, table));
    }
    entries.put(start, 4);
    entries.put(table.at - start, 4);
  }
  // The row count leads the index but is known only now, so it is kept apart and joined for the
  // comparison.
  Bytes count{.big = layout.big};
  count.put(rows.size(), 4);
  if (layout.indexed && read_file(index_of(path)) != count.data + entries.data) {
    throw std::runtime_error("the index does not describe " + path.string());
  }
  return rows;
}

// Edge 3 gets the nodes 5 and 6 for itself and names itself as the next edge on both sides. The id
// is the place in `edges`, and the returned reference lasts until the next edge is added.
Row& add_edge(Rows& edges, std::vector<double> points, int left, int right) {
  const int id = static_cast<int>(edges.size()) + 1;
  return edges.emplace_back(Row{id, 2 * id - 1, 2 * id, local(right), local(left), local(id),
                                local(id), std::move(points)});
}

int Grid::face(int column, int row) const {
  // Everything outside the grid is face 1, so the tiles of the default grid are faces 2 and 3.
  const bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
  return inside ? 2 + row * columns + column : 1;
}

fs::path Grid::edge_table(int column, int row) const {
  return library / "roads" / ("n" + std::to_string(row)) / ("e" + std::to_string(column)) / "edg";
}

void Grid::write_edges(int column, int row, const Rows& edges) const {
  write_table(edge_table(column, row), edge_columns, edges, order);
}

void Grid::write_frame() const {
  // Edges run east or north from a node. Only the tiles' rings are linked, not the outer one.
  const auto node = [&](int i, int j) { return 1 + j * (columns + 1) + i; };
  // East edges are numbered first and north edges after them. With 2 columns and 1 row, 1 to 4 run
  // east and 5 to 7 north, and the last north edge gives the size of the table.
  const auto east = [&](int i, int j) { return 1 + j * columns + i; };
  const auto north = [&](int i, int j) { return columns * (rows + 1) + node(i, j); };
  Rows edges(north(columns, rows - 1));
  Rows faces{{1, 1}};
  Rows rings{{1, 1, -1}};
  // Fillers keep a tile's id equal to its row number: with `first_tile` 3, two of them come first.
  // It has to be at least 1.
  Rows tiles(first_tile - 1, {0, "UNUSED", 0});
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) {
      // On the border the formulas give edges that do not exist; the test for face 1 replaces
      // those with 0.
      const auto add = [&](int id, int to_i, int to_j, int right, int left, int right_edge,
                           int left_edge) {
        edges.at(id - 1) = {id,
                            node(i, j),
                            node(to_i, to_j),
                            local(right),
                            local(left),
                            local(right == 1 ? 0 : right_edge),
                            local(left == 1 ? 0 : left_edge),
                            std::vector{10.0 * i, 10.0 * j, 10.0 * to_i, 10.0 * to_j}};
      };
      if (i < columns) {
        // The links lead clockwise round a tile. In the default grid, the left tile's ring is 5,
        // 3, 6, 1 and back to 5.
        add(east(i, j), i + 1, j, face(i, j - 1), face(i, j), north(i + 1, j - 1), north(i, j));
      }
      if (j < rows) {
        add(north(i, j), i, j + 1, face(i, j), face(i - 1, j), east(i, j + 1), east(i - 1, j));
      }
      // The loops also visit the nodes on the top and right borders, which have no tile above and
      // to the right of them.
      if (face(i, j) == 1) continue;
      faces.push_back({face(i, j), face(i, j)});
      // A ring starts at the west side of its tile, which has the tile on its right.
      rings.push_back({face(i, j), face(i, j), north(i, j)});
      tiles.push_back(
          {tile(i, j), "N" + std::to_string(j) + "\\E" + std::to_string(i), face(i, j)});
    }
  }
  write_table(library / "cat", "ID=I,1 COVERAGE_NAME=T,8", {{1, "ROADS"}, {2, "absent"}}, order);
  write_table(library / "tileref/edg", edge_columns, edges, order);
  write_table(library / "tileref/fac", "ID=I,1 RING_PTR=I,1", faces, order);
  write_table(library / "tileref/rng", "ID=I,1 FACE_ID=I,1 START_EDGE=I,1", rings, order);
  write_table(library / "tileref/tileref.aft", "ID=I,1 TILE_NAME=T,16 FAC_ID=I,1", tiles, order);
}

}  // namespace zor::test::vpf
