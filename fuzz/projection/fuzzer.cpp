// Loads a projection file, takes points both ways through it, and writes it out again.

#include <cmath>
#include <cstdlib>

#include "project/files/side_setup.h"
#include "project/transform/projecting.h"
#include "sandbox.h"

namespace {

using namespace zor;
using namespace zor::project;

// The input side is fixed as geographic degrees and the output side comes from the fuzzed file, so
// points cross between a known system and an arbitrary one. The definition then saved from the
// output side is written and read back.
constexpr DatasetKind plain_file = DatasetKind::projection_file;

void project_points() {
  for (const Side source : {Side::input, Side::output}) {
    PRJDIR(source);
    for (Point point : {Point{-75, 35}, {0, 0}, {180, -90}, {500'000, 4'000'000}}) {
      // A refused point is acceptable, but one reported ok must not hold NaN; the sum is NaN if
      // either coordinate is.
      if (PRJPNT(point) == TransformStatus::ok && std::isnan(point.x + point.y)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_in_sandbox([&] {
    prjcmn() = {};
    PRJREG();
    fuzz::put_file("in.prj", data, size);
    PRJINI({.projection = ProjectionCode::geographic, .units = Units::decimal_degrees},
           Side::input);
    if (PRJSCM(Side::output, Load::always, plain_file, "in.prj") != Status::ok) return;
    project_points();
    Definition definition = PRJSAV(Side::output).definition;
    if (PRJCRE("out.prj", plain_file, definition) == Status::ok) {
      static_cast<void>(PRJGET("out.prj", plain_file, definition));
    }
  });
  return 0;
}
