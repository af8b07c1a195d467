// Opens the input as a shapefile and reads, verifies and rewrites every record it holds. The
// input is the .shp, .shx and .dbf one after the other, the first two after their lengths in
// two little-endian 32-bit words.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/vkshape/shape_files.h"
#include "sandbox.h"
#include "support/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  using namespace zor::shapeio;
  const std::string_view input = fuzz::as_text(data, size);
  if (input.size() < 8) return 0;
  const std::size_t shp = std::min<std::size_t>(
      load<std::uint32_t>(input.data(), std::endian::little), input.size() - 8);
  const std::size_t shx = std::min<std::size_t>(
      load<std::uint32_t>(input.data() + 4, std::endian::little), input.size() - 8 - shp);
  fuzz::run_in_sandbox([&] {
    fuzz::put_file("in.shp", input.substr(8, shp));
    fuzz::put_file("in.shx", input.substr(8 + shp, shx));
    fuzz::put_file("in.dbf", input.substr(8 + shp + shx));
    const auto file = ShapeFile_Open("in.shp", 1);
    if (!file) return;
    const bool attributes = ShapeAttribute_Open(file) == 0;
    ShapeMetaData meta;
    static_cast<void>(ShapeFile_MetaData(file, meta));
    const auto copy = ShapeFile_Create("out.shp", meta.shapeType);
    if (attributes && !meta.columns.empty())
      static_cast<void>(ShapeAttribute_Create(copy, meta.columns, 0));
    auto shape = Shape_Allocate(file, 1, 1);
    for (std::int32_t n = 1; n <= std::min(meta.shapeCount, 2000); ++n) {
      if (ShapeFile_ReadRandom(file, n, *shape) != 0) continue;
      ColumnValue value;
      for (std::int32_t c = 1; c <= meta.columnCount; ++c)
        static_cast<void>(ShapeAttribute_GetColumn(*shape, c, value));
      shape->file = copy;
      std::int32_t number = 0;
      if (Shape_Verify(copy, *shape, 0, 1) == 0)
        static_cast<void>(ShapeFile_WriteSequential(copy, number, *shape));
      shape->file = file;
    }
    static_cast<void>(ShapeFile_Close(copy));
    static_cast<void>(ShapeFile_Close(file));
  });
  return 0;
}
