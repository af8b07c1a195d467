// gridmake: writes cell layers and stacks in the grid library's layout (docs/storage.md) for
// tests and measurements, without the library's own code.
//
//   gridmake layer NAME INTEGER|FLOAT VALUES|RUNS COLUMNS ROWS BLOCKCOLUMNS BLOCKROWS CELL XMIN YMIN
//       the cells, COLUMNS x ROWS numbers row by row from the top, from the standard input, or
//       with RAMP as the last argument (c + r) % 256; "nodata" is the no-data cell
//   gridmake stack NAME MEMBER...
//
// The statistics are those of the cells that hold data. The exit status is 0, or 1 with a line.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

// Turns a list of numbers into the header, statistics and data files of a layer, or a list of
// names into the list file of a stack. For a layer, the arguments and cells are first gathered in
// a Layer, which write_layer then cuts into blocks through block_bytes. The index stands before
// the blocks in cell.dat, so all block bytes are collected in memory first. A status of 2 from a
// command makes main print the usage line.
constexpr std::uint32_t missing_integer = 0x80000001U;
constexpr float missing_float = -3.4028235e38F;

struct Layer {
  bool floating = false, runs = false;
  long columns = 0, rows = 0, blockColumns = 0, blockRows = 0;
  double cell = 1, xmin = 0, ymin = 0;
  std::vector<std::uint32_t> words;
  std::vector<bool> missing;
};

// Writes the low 32 bits, lowest byte first on any machine: 0x80000001 becomes 01 00 00 80. Higher
// bits are dropped, so a 64-bit offset takes two calls.
void put32(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t word_of(const Layer& l, const std::string& text, bool& missing) {
  missing = text == "nodata";
  if (l.floating) {
    const float f = missing ? missing_float : std::stof(text);
    std::uint32_t w = 0;
    std::memcpy(&w, &f, 4);
    return w;
  }
  return missing ? missing_integer : static_cast<std::uint32_t>(std::stol(text));
}

double value_of(const Layer& l, std::uint32_t w) {
  if (!l.floating) return static_cast<std::int32_t>(w);
  float f = 0;
  std::memcpy(&f, &w, 4);
  return f;
}

/// The cell (c, r) of the layer, and 0 beyond its edge in the last blocks.
std::uint32_t at(const Layer& l, long c, long r) {
  // Both limits are checked before indexing, as a column past the edge would otherwise pick up a
  // cell of the next row.
  return c < l.columns && r < l.rows ? l.words[static_cast<std::size_t>(r * l.columns + c)] : 0;
}

// With runs, each row of the block is a series of 6-byte records, a 2-byte count and the cell
// word. A row 1 1 1 2 becomes counts 3 and 1, 12 bytes where plain values take 16. Runs end at the
// block's edge, so the counts of a row add up to blockColumns.
std::string block_bytes(const Layer& l, long bc, long br) {
  std::string out;
  for (long r = br * l.blockRows; r < (br + 1) * l.blockRows; ++r) {
    for (long c = bc * l.blockColumns; c < (bc + 1) * l.blockColumns;) {
      const std::uint32_t w = at(l, c, r);
      if (!l.runs) {
        put32(out, w);
        ++c;
        continue;
      }
      long n = 1;
      // The count has two bytes, so a longer run is split at 65535.
      while (c + n < (bc + 1) * l.blockColumns && n < 65535 && at(l, c + n, r) == w)
        ++n;
      out += static_cast<char>(n & 0xFF);
      out += static_cast<char>((n >> 8) & 0xFF);
      put32(out, w);
      c += n;
    }
  }
  return out;
}

int write_layer(const std::string& name, const Layer& l) {
  std::filesystem::create_directories(name);
  const double xmax = l.xmin + l.cell * l.columns, ymax = l.ymin + l.cell * l.rows;
  std::ofstream(name + "/cell.hdr") << fmt::format(
      "TYPE {}\nSTORAGE {}\nCOLUMNS {}\nROWS {}\nBLOCK {} {}\nCELLSIZE {} {}\nEXTENT {} {} {} {}\n",
      l.floating ? "FLOAT" : "INTEGER", l.runs ? "RUNS" : "VALUES", l.columns, l.rows,
      l.blockColumns, l.blockRows, l.cell, l.cell, l.xmin, l.ymin, xmax, ymax);
  double low = std::numeric_limits<double>::max(), high = -low, sum = 0, squares = 0;
  long n = 0;
  for (std::size_t i = 0; i < l.words.size(); ++i) {
    if (l.missing[i]) continue;
    const double v = value_of(l, l.words[i]);
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    squares += v * v;
    ++n;
  }
  const double mean = n > 0 ? sum / n : 0;
  // Rounding can leave the difference slightly below zero, and its square root would then be NaN.
  const double deviation = n > 0 ? std::sqrt(std::max(0.0, squares / n - mean * mean)) : 0;
  std::ofstream(name + "/cell.sta")
      << fmt::format("{} {} {} {}\n", n > 0 ? low : 0, n > 0 ? high : 0, mean, deviation);
  const long across = (l.columns + l.blockColumns - 1) / l.blockColumns;
  const long down = (l.rows + l.blockRows - 1) / l.blockRows;
  std::string index = "ZGRIDDAT", blocks;
  // The blocks start after the 8-byte mark and 12 bytes of index for each block: offset low,
  // offset high and length. An 8 x 4 layer in 4 x 4 blocks has two, so the first is at 8 + 24 = 32
  // and, stored as values, the second at 32 + 64 = 96.
  const std::uint64_t start = 8 + 12 * static_cast<std::uint64_t>(across * down);
  for (long br = 0; br < down; ++br)
    for (long bc = 0; bc < across; ++bc) {
      const std::string bytes = block_bytes(l, bc, br);
      const std::uint64_t offset = start + blocks.size();
      put32(index, offset & 0xFFFFFFFFU);
      put32(index, offset >> 32);
      put32(index, bytes.size());
      blocks += bytes;
    }
  std::ofstream data(name + "/cell.dat", std::ios::binary);
  data << index << blocks;
  return data ? 0 : 1;
}

int layer(const std::vector<std::string>& a) {
  if (a.size() != 11 && a.size() != 12) return 2;
  Layer l;
  l.floating = a[2] == "FLOAT";
  l.runs = a[3] == "RUNS";
  l.columns = std::stol(a[4]);
  l.rows = std::stol(a[5]);
  l.blockColumns = std::stol(a[6]);
  l.blockRows = std::stol(a[7]);
  l.cell = std::stod(a[8]);
  l.xmin = std::stod(a[9]);
  l.ymin = std::stod(a[10]);
  const bool ramp = a.size() == 12 && a[11] == "RAMP";
  const auto cells = static_cast<std::size_t>(l.columns * l.rows);
  l.words.reserve(cells);
  l.missing.reserve(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    std::string text;
    if (ramp) {
      text = std::to_string((static_cast<long>(i) % l.columns + static_cast<long>(i) / l.columns) %
                            256);
    } else if (!(std::cin >> text)) {
      // Nothing has been written yet, so too short an input leaves no partial layer.
      std::cerr << "gridmake: too few cells\n";
      return 1;
    }
    bool missing = false;
    l.words.push_back(word_of(l, text, missing));
    l.missing.push_back(missing);
  }
  return write_layer(a[1], l);
}

int stack(const std::vector<std::string>& a) {
  if (a.size() < 3) return 2;
  std::filesystem::create_directories(a[1]);
  std::ofstream list(a[1] + "/stack.lst");
  for (std::size_t i = 2; i < a.size(); ++i)
    list << a[i] << "\n";
  return list ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  // Stays 2 when the command is absent or unknown, which leads to the usage line.
  int status = 2;
  if (!a.empty() && a[0] == "layer") status = layer(a);
  if (!a.empty() && a[0] == "stack") status = stack(a);
  if (status == 2)
    std::cerr << "usage: gridmake layer NAME INTEGER|FLOAT VALUES|RUNS COLUMNS ROWS BLOCKCOLUMNS "
                 "BLOCKROWS CELL XMIN YMIN [RAMP] | gridmake stack NAME MEMBER...\n";
  return status;
}
