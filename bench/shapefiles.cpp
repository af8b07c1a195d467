// Shapefile layers: 1,000,000 points and 100,000 lines of 20 vertices read through a layer cursor,
// a shape and one value each, against a bare loop decoding the same files; and their
// export to new shapefiles against copying their bytes.

#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/layers/export/shape_export.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness.h"
#include "platform/vkshape/shape_files.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::bench {
namespace {

using namespace layers;

// Turns a failed step into an exception, so a benchmark stops rather than reporting the cost of
// work that was not done.
void must(bool done, const char* what) {
  if (!done) throw std::runtime_error(what);
}

/// `count` features of `vertices` points each (1: a point file) with a numeric column.
void make_shapefile(const std::string& path, int count, int vertices) {
  using namespace shapeio;
  const auto file =
      ShapeFile_Create(path, vertices == 1 ? shapeio::ShapeType::point : shapeio::ShapeType::arc);
  must(file && ShapeAttribute_Create(file, {{"code", 'N', 11, 0}}, 0) == 0, "create");
  // One shape, with room for all the vertices and one part, is filled again for each feature.
  auto shape = Shape_Allocate(file, vertices, 1);
  for (int i = 0; i < count; ++i) {
    // Feature 1500 has its vertex 2 at x = 1500 * 0.5 + 2 = 752 and y = 500 + 2 * 0.25 = 500.5.
    for (int v = 0; v < vertices; ++v)
      shape->points[static_cast<std::size_t>(v)] = {i * 0.5 + v, (i % 1000) + v * 0.25};
    shape->pointCount = vertices;
    // A point has no parts and a line has one; read_bytes relies on that single part to find a
    // line's coordinates.
    shape->partCount = vertices == 1 ? 0 : 1;
    std::int32_t number = 0;
    must(ShapeAttribute_SetColumn(*shape, 1, {.type = 'N', .nil = false, .number = double(i)}) ==
                 0 &&
             ShapeFile_WriteSequential(file, number, *shape) == 0,
         "write");
  }
  must(ShapeFile_Close(file) == 0, "close");
}

std::vector<std::filesystem::path> parts_of(const std::string& base) {
  return {base + ".shp", base + ".shx", base + ".dbf"};
}

/// Reads every feature's shape and value; the sum keeps the work from being skipped.
Cost read_layer(const std::string& layer) {
  return measure_here([&] {
    std::int32_t cursor = 0, feature = 0;
    const std::vector<std::string> columns{"code"};
    must(LAYER_CursorOpen(layer, columns, cursor) == 0, "cursor");
    double sum = 0;
    for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
         status = LAYER_CursorNext(cursor, feature)) {
      std::optional<LayerShape> shape;
      LayerValue value;
      must(
          LAYER_CursorShape(cursor, shape) == 0 && LAYER_CursorGetValue(cursor, "code", value) == 0,
          "read");
      // Feature 0 of the point layer adds nothing, as its x and value are both 0, so the check
      // after the loop passes only if later features were read.
      sum += shape->points.back().x + value.number;
    }
    LAYER_CursorClose(cursor);
    must(sum > 0, "sum");
  });
}

/// A bare loop that reads the same files 1 MiB at a time and decodes each record's points and
/// its value as it passes.
Cost read_bytes(const std::string& base) {
  return measure_here([&] {
    double sum = 0;
    // Both files are read inside the measured call, so the yardstick pays for input as well as
    // decoding. The .shx index is not needed, because the walk goes from record to record by
    // length.
    const auto shp = read_whole_file(base + ".shp"), dbf = read_whole_file(base + ".dbf");
    must(shp && dbf, "files");
    // Records follow a 100-byte file header, and each has 8 bytes of its own before the content.
    // The length is big-endian and in 16-bit words, unlike the little-endian content. A point's
    // content is 20 bytes, or 10 words, so the second record starts at 100 + 8 + 20 = 128.
    for (std::size_t at = 100; at + 8 <= shp->size();) {
      const auto words = load<std::int32_t>(shp->data() + at + 4, std::endian::big);
      const std::size_t content = at + 8;
      const auto type = load<std::int32_t>(shp->data() + content, std::endian::little);
      // A point's coordinates come straight after its 4-byte type. A line's come after 44 fixed
      // bytes, the last four of them the point count read at offset 40, and one 4-byte part index.
      // A line of two parts would start its coordinates 4 bytes later.
      const std::size_t points = type == 1 ? content + 4 : content + 44 + 4;
      const auto count =
          type == 1 ? 1 : load<std::int32_t>(shp->data() + content + 40, std::endian::little);
      // Points are 16 bytes apart and the load takes the first 8, so x is summed and y is passed
      // over.
      for (std::int32_t i = 0; i < count; ++i)
        sum += load<double>(shp->data() + points + std::size_t(i) * 16, std::endian::little);
      at = content + std::size_t(words) * 2;
    }
    const auto header = load<std::uint16_t>(dbf->data() + 8, std::endian::little);
    const auto row = load<std::uint16_t>(dbf->data() + 10, std::endian::little);
    // The bound admits whole rows, so a lone end marker after the last row is not decoded.
    for (std::size_t at = header; at + row <= dbf->size(); at += row) {
      double value = 0;
      // The first byte of a row is its deletion flag. The number is padded on the left with
      // spaces, which must be skipped because from_chars does not accept leading blanks.
      const char* first = dbf->data() + at + 1;
      while (*first == ' ')
        ++first;
      std::from_chars(first, dbf->data() + at + row, value);
      sum += value;
    }
    must(sum > 0, "bytes");
  });
}

Cost export_layer(const std::string& layer) {
  return measure_here([&] { must(LAYER_ExportShape(layer, "copy.shp", {}) == 0, "export"); },
                      [] { std::filesystem::remove("copy.shp"); });
}

const Benchmark registered("shapefiles", [](Report& report) {
  register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
  LAYER_Init();
  struct Input {
    std::string job, layer, feature_class;
    int count, vertices;
  };
  for (const Input& input : {Input{"1,000,000 points", "points", "point", 1'000'000, 1},
                             Input{"100,000 lines of 20 vertices", "lines", "line", 100'000, 20}}) {
    // A layer's name is also the base name of its files, which lets read_bytes and parts_of find
    // them from the name alone. The quarter inputs hold 250,000 points or 25,000 lines.
    make_shapefile(input.layer, input.count, input.vertices);
    make_shapefile("quarter_" + input.layer, input.count / 4, input.vertices);
    for (const auto& name : {input.layer, "quarter_" + input.layer})
      must(LAYER_Define(name, DatasourceKind::shapefile, name + ".shp", "", input.feature_class) ==
               0,
           "define");
    report.add({.job = "shapefile layer reading, " + input.job,
                .cost = read_layer(input.layer),
                .yardstick = "bare loop decoding the files",
                .yardstick_cost = read_bytes(input.layer),
                .most_ratio = 3,
                .quarter_cost = read_layer("quarter_" + input.layer)});
    // The yardstick copies the .shp, .shx and .dbf files together, since the exported layer has
    // shapes and a column.
    report.add({.job = "shapefile export, " + input.job,
                .cost = export_layer(input.layer),
                .yardstick = "copying the source",
                .yardstick_cost = measure_copying(parts_of(input.layer)),
                .most_ratio = 3,
                .quarter_cost = export_layer("quarter_" + input.layer)});
  }
  LAYER_End();
});

}  // namespace
}  // namespace zor::bench
