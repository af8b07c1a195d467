// Every prefix of the drawing fixtures, in every encoding, played to the end: each operation ends
// with a status of the table, and whatever reaches the workstation is finite.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/core/input.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::cgm {
namespace {

namespace fs = std::filesystem;

// True for an empty span; a single NaN or infinite coordinate makes the whole call count as not
// finite.
bool finite(std::span<const Point> points) {
  for (const auto& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

// Plays `path`; the statuses of detection, opening and playing.
std::array<Status, 3> play_file(const std::string& path, bool& all_finite) {
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  context.font_directory = CGM_FONT_DIRECTORY;
  WorkstationTable table;
  // Both slots only ever AND into the caller's flag, so one bad call stays recorded whatever is
  // drawn after it. The caller has to set the flag to true beforehand.
  table.polyline = [&all_finite](Handle, const LineRecord&, std::span<const Point> points) {
    all_finite = all_finite && finite(points);
    return Status::ok;
  };
  table.fill = [&all_finite](Handle, const EdgeRecord&, const FillRecord&,
                             std::span<const Point> points, Status& status) {
    all_finite = all_finite && finite(points);
    status = Status::ok;
    return 0;
  };
  EXPECT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, nullptr, {1}}), Status::ok);
  // Stages that are not reached keep ok, so a failed detection reports its own status alone.
  std::array<Status, 3> statuses{Status::ok, Status::ok, Status::ok};
  const auto file = cgm_detect_encoding(context, path, nullptr);
  statuses[0] = file.status;
  if (file.status == Status::ok) {
    statuses[1] = cgmtrn(context, OpenArguments{file.stream, static_cast<int>(file.encoding), 80});
    // Playing is tried even when opening failed, so a cut inside the descriptor also runs the
    // player on a partly read metafile.
    statuses[2] = cgmtrn(context, PlayArguments{{0}});
    std::fclose(file.stream);
  }
  (void)cgmtrn(context, ReleaseFontNames{});
  cgmtrn_release(std::move(created.context));
  return statuses;
}

TEST(CgmDamage, EveryPrefixEndsWithAStatusOfTheTable) {
  // The process id keeps test processes running at the same time out of each other's fixtures.
  const auto directory = fs::path(testing::TempDir()) / fmt::format("cgm_damage_{}", ::getpid());
  const auto made =
      test::run_program({test::source_path("tests/cgm/write_cgm.py").string(), directory.string()});
  ASSERT_EQ(made.status, 0);
  const auto cut = (directory / "cut").string();
  for (const std::string name : {"one", "polygon_set", "polygons", "circle", "text"}) {
    for (const std::string extension : {"cgb", "cgc", "cgt"}) {
      const auto bytes = test::read_file(directory / (name + "." + extension));
      // Both ends count: a file of 3 bytes is played at lengths 0, 1, 2 and 3, from empty to
      // whole.
      for (std::size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(fmt::format("{}.{} cut at {}", name, extension, length));
        {
          // Opening with "wb" drops the previous prefix, and closing before play_file flushes the
          // bytes that it reads back by path.
          std::FILE* out = std::fopen(cut.c_str(), "wb");
          ASSERT_NE(out, nullptr);
          std::fwrite(bytes.data(), 1, length, out);
          std::fclose(out);
        }
        bool all_finite = true;
        // Having a text is what puts a status in the table; an empty one counts too, as for
        // insufficient_data.
        for (const auto status : play_file(cut, all_finite))
          EXPECT_TRUE(status == Status::ok || table_text(status).has_value())
              << static_cast<int>(status);
        EXPECT_TRUE(all_finite);
      }
    }
  }
  fs::remove_all(directory);
}

}  // namespace
}  // namespace zor::cgm
