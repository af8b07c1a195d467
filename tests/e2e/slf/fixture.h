// What the tests of both directions share.
#pragma once

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "e2e/slf/sample_files.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test::slf {

using testing::ElementsAre;
using testing::HasSubstr;

inline constexpr std::string_view header_lines =
    "DSIG-PRODUCT DITDT\nDSIG-DATASET ABC 12 T\nDSPG-RESOLUTION 0.01\n"
    "DSPG-ORIGIN 35000000N 077000000W\n";

/// Two roads that meet head to head, as one line feature.
inline std::string road_file() {
  // Coordinates count hundredths of a second from the origin, so 360000 is one degree. Segment 1
  // runs from (180000, 90000) and segment 2 from (360000, 180000), both to (270000, 90000), which
  // is 76.25 W 35.25 N.
  return header({.lines = 1, .segments = 2}, "    T", "35150000N076300000W35300000N076000000W") +
         blocks("SEG",
                "     1 1    10C    2180000 90000270000 90000"
                "     2 1    10C    2360000180000270000 90000") +
         blocks("FEA", "    10L 7" + with(with(std::string(280, ' '), 41, "1N050"), 74, " 12") +
                           "  2F     1R     2");
}

/// Area 5, a square degree, around area 6.
inline std::string island_file(int island_top = 270000, std::string_view flags = "    T") {
  // `island_top` must stay below 360000 for the island to lie inside area 5. Segment 2 has area 5
  // on its right and area 6 on its left, and area 5 uses it with J, as a hole.
  return header({.areas = 2, .segments = 2}, flags) +
         blocks("SEG",
                segment(1, {{5, 'L'}}, box(0, 0, 360000, 360000)) +
                    segment(2, {{5, 'R'}, {6, 'L'}}, box(90000, 90000, 270000, island_top))) +
         blocks("FEA", feature(5, 'A', "4A010", {{1, 'F'}, {2, 'J'}}) +
                           feature(6, 'A', "2A040", {{2, 'F'}}));
}

class Slf : public testing::Test {
 protected:
  /// Within the memory that a small file can justify.
  static Outcome import_file(std::string_view contents, std::string cover = "map") {
    write_file("in.slf", contents);
    return zorexec({"slf", "import", "in.slf", std::move(cover)},
                   {.memory_limit = default_memory_limit});
  }

  /// The contents of the file, or else the messages.
  static std::string exported(std::vector<std::string> options, std::string header_file = "h.hdr") {
    options.insert(options.begin(), {"slf", "export", "out.slf", "--header", header_file});
    // Taken before the run, so that a failed export can be shown to have left the workspace as it
    // was.
    const Snapshot before = snapshot();
    last = zorexec(options);
    if (last.status != 0) {
      EXPECT_THAT(last.err, HasSubstr(" Conversion to SLF failed."));
      EXPECT_EQ(snapshot(), before);
      return last.err;
    }
    std::string contents = read_file("out.slf");
    // Removed so that a later export in the same test starts without it.
    std::filesystem::remove("out.slf");
    return contents;
  }

  // Static because `exported` is; it holds the outcome of the latest export, not of the latest
  // import.
  static inline Outcome last;
  TempWorkspace workspace;
};

}  // namespace zor::test::slf
