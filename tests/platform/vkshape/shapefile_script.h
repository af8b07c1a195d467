// Runs Python with the tests' own shapefile module, which writes and reads shapefiles from the
// format's public description (shapefile.py beside this header).
//
//   run_shapefile_script("write({'base': 'p', 'type': 1, 'shapes': [{'points': [[1, 2]]}]})");
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {

/// Runs `script` after `write` and `read` of the module are imported; the test fails with the
/// script's output when it does not succeed.
inline void run_shapefile_script(const std::string& script) {
  const std::string preamble =
      "import sys, json\nsys.path.insert(0, sys.argv[1])\nfrom shapefile import write, read\n";
  const auto run = run_program({"/usr/bin/python3", "-c", preamble + script,
                                source_path("tests/platform/vkshape").string()});
  ASSERT_EQ(run.status, 0) << run;
}

}  // namespace zor::test
