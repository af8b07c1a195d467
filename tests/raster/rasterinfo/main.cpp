// rasterinfo: asks the raster header library about one image and prints what it answers, one
// line a question, so that tests can judge the library as the display would use it.
//
//   rasterinfo TYPE PATH
//
// prints "size RESULT ROWS COLUMNS", "bands RESULT COUNT", "world RESULT A D B E C F",
// "extent XMIN YMIN XMAX YMAX", then the per-format answers "depth RESULT BITS", "compression
// RESULT NAME", "colormap RESULT" and "statistics RESULT MIN MAX MEAN DEVIATION" (a failed or
// empty answer is its result alone). The library's own lines go to standard error.

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/vkbase/messages.h"
#include "raster/information/image_information.h"
#include "raster/information/image_queries.h"
#include "raster/world/world_files.h"
#include "support/interrupt.h"
#include "workspace/image_properties.h"
#include "zorlib/arguments/program.h"

namespace {

using namespace zor::raster;

template <class Value, class Print>
void print_answer(std::string_view question, const ImageAnswer<Value>& answer, Print print) {
  fmt::print("{} {}", question, answer.result);
  if (answer.ok() && answer.value) print(*answer.value);
  fmt::print("\n");
}

void describe(ImageType type, std::string_view path) {
  const auto size = imgReadSize(type, path);
  print_answer("size", size, [](const ImageSize& s) { fmt::print(" {} {}", s.rows, s.columns); });
  print_answer("bands", imgReadBands(type, path), [](std::int32_t n) { fmt::print(" {}", n); });
  const auto world = imgReadWorld(type, path);
  print_answer("world", world, [](const World& w) { fmt::print(" {}", fmt::join(w, " ")); });
  if (const auto box = IMGBOX(static_cast<int>(type), path)) {
    fmt::print("extent {}\n", fmt::join(*box, " "));
  } else {
    fmt::print("extent -1\n");
  }
  print_answer("depth", zor::workspace::image_depth(type, path),
               [](int bits) { fmt::print(" {}", bits); });
  print_answer("compression", zor::workspace::image_compression_name(type, path),
               [](const std::string& name) { fmt::print(" {}", name); });
  fmt::print("colormap {}\n", zor::workspace::image_has_colormap(type, path));
  print_answer("statistics", zor::workspace::image_statistics(type, path),
               [](const zor::workspace::ImageStatistics& s) {
                 fmt::print(" {} {} {} {}", s.minimum, s.maximum, s.mean, s.deviation);
               });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rasterinfo TYPE PATH\n";
    return 2;
  }
  int type = 0;
  const std::string_view word = argv[1];
  if (std::from_chars(word.data(), word.data() + word.size(), type).ec != std::errc{}) {
    std::cerr << "rasterinfo: not a type: " << word << "\n";
    return 2;
  }
  zor::catch_signals();
  zor::AENTER();
  zor::MESIAM("RASTERINFO");
  const auto code = zor::run_to_end([&] { describe(static_cast<ImageType>(type), argv[2]); });
  return code == zor::ExitCode::normal ? 0 : 1;
}
