// shapewrite PATH COUNT: writes a new polygon shapefile of COUNT unit squares, each with a name,
// and prints the code of the first call that fails ("write 12: 7", "close: 7") or "ok". For
// tests that fill the disk, it keeps on when a file grows past its limit.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/vkshape/shape_files.h"

int main(int argc, char** argv) {
  using namespace zor::shapeio;
  if (argc != 3) return 2;
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
  const int count = std::stoi(argv[2]);
  const auto file = ShapeFile_Create(argv[1], ShapeType::polygon);
  if (!file || ShapeAttribute_Create(file, {{"name", 'C', 40, 0}}, 0) != 0) {
    std::printf("create: %d\n", ShapeFile_ErrorCode());
    return 1;
  }
  auto shape = Shape_Allocate(file, 5, 1);
  for (int i = 0; i < count; ++i) {
    const double x = i;
    shape->points = {{x, 0}, {x, 1}, {x + 1, 1}, {x + 1, 0}, {x, 0}};
    shape->pointCount = 5;
    shape->partCount = 1;
    ShapeAttribute_MakeNil(*shape);
    std::int32_t number = 0;
    const ColumnValue name{.type = 'C', .nil = false, .text = "square " + std::to_string(i)};
    if (ShapeAttribute_SetColumn(*shape, 1, name) != 0 ||
        ShapeFile_WriteSequential(file, number, *shape) != 0) {
      std::printf("write %d: %d\n", i + 1, ShapeFile_ErrorCode());
      static_cast<void>(ShapeFile_Delete(argv[1], 1));
      static_cast<void>(ShapeFile_Close(file));
      return 1;
    }
  }
  const int closed = ShapeFile_Close(file);
  std::printf(closed == 0 ? "ok\n" : "close: %d\n", closed);
  return closed == 0 ? 0 : 1;
}
