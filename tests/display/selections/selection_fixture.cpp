/*
 * Prepares the points the selection tests work on and lists the records of the files they write.
 * Both jobs go through separate programs, the importer and a Python script, so a file's layout is
 * checked by something other than the code that wrote it.
 */
#include "selection_fixture.h"

#include <fmt/format.h>

#include "harness/program.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {

std::vector<std::string> SelectionTest::records_of(const std::string& path,
                                                   const std::string& order) {
  const auto script = zor::test::source_path("tests/display/selections/selection_records.py");
  const auto run = zor::test::run_program({"/usr/bin/python3", script.string(), path, order});
  EXPECT_EQ(run.status, 0) << run;
  return zor::test::lines_of(run.out);
}

std::string SelectionTest::moss_feature(int id,
                                        const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

void SelectionTest::import_points() {
  std::string moss;
  // Twenty points fill a row: id 20 lies at (19, 0), id 21 at (0, 1) and id 300 at (19, 14).
  for (int id = 1; id <= 300; ++id)
    moss += moss_feature(id, {{(id - 1) % 20, (id - 1) / 20}});
  zor::test::write_file("pts.moss", moss);
  const auto run = zor::test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"});
  ASSERT_EQ(run.status, 0) << run;
}

std::vector<std::string> SelectionTest::scratch_records() {
  // What is written reaches the disk when the file is closed.
  auto& state = selcmn();
  EXPECT_EQ(state.scratch.close(), Status::ok);
  auto lines = records_of(state.scratch_name);
  // The shared state needs an open scratch file again, or the test could not go on recording sets.
  state.scratch = VOPEN(state.scratch_name, FileAccess::update);
  EXPECT_TRUE(state.scratch);
  return lines;
}

}  // namespace zor::drawing::selections::test
