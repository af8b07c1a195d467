// Writes and reads VPF files for tests and benchmarks, sharing no code with the table library.
#pragma once

#include <bit>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zor::test::vpf {

namespace fs = std::filesystem;

struct Triplet {
  int type = 0;
  int id = 0;
  int tile = 0;
  int external = 0;

  friend bool operator==(const Triplet&, const Triplet&) = default;
};
std::ostream& operator<<(std::ostream& stream, const Triplet& triplet);

/// A triplet with only an id, and the same pointing into another tile; values up to 32767.
Triplet local(int id);
Triplet across(int id, int tile, int external);

/// One cell holds one I, S, F or R, a text, a triplet, or all the numbers of a coordinate field.
using Cell = std::variant<int, double, std::string, Triplet, std::vector<double>>;
using Row = std::vector<Cell>;
using Rows = std::vector<Row>;

/// `columns` is a list such as "ID=I,1 NAME=T,8 CODE=S,1,code.ati COORDINATES=C,*"; a third item
/// names a thematic index.
std::string header_text(std::string_view columns, std::endian order = std::endian::little);

/// Writes the table, and its index if it needs one.
void write_table(const fs::path& path, std::string_view columns, const Rows& rows,
                 std::endian order = std::endian::little);

/// Reads the rows one after another. Throws unless they fill the file and the index describes them.
Rows read_table(const fs::path& path);

/// The fields of an edge table.
enum EdgeField { id, start_node, end_node, right_face, left_face, right_edge, left_edge, points };
inline constexpr std::string_view edge_columns =
    "ID=I,1 START_NODE=I,1 END_NODE=I,1 RIGHT_FACE=K,1 LEFT_FACE=K,1 RIGHT_EDGE=K,1 LEFT_EDGE=K,1 "
    "COORDINATES=B,*";

/// Appends an edge through the points x, y, x, y ... that meets no other edge.
Row& add_edge(Rows& edges, std::vector<double> points, int left = 1, int right = 1);

/// A library of square tiles of side 10 from the origin, with the coverage "roads".
struct Grid {
  fs::path library = "lib";
  int columns = 2;
  int rows = 1;
  std::endian order = std::endian::little;
  int first_tile = 1;

  /// Tiles and their faces count row by row from the lower left.
  [[nodiscard]] int tile(int column, int row) const { return first_tile + row * columns + column; }
  [[nodiscard]] int face(int column, int row) const;
  [[nodiscard]] fs::path edge_table(int column, int row = 0) const;

  /// Writes "cat" and the tile reference.
  void write_frame() const;
  void write_edges(int column, int row, const Rows& edges) const;
};

}  // namespace zor::test::vpf
