// Builds the library fixture in the current directory and prints what the library routines
// answer over it, for the judge beside it, which works the same out from the fixture's files:
//   towns.parcels BOX  each tile's path, and whether the box pre-selects it
//   plain.wells        each tile's path
//   cross-tile         each key and tile identifier of the cross-tile index of towns.parcels
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "display/layers/libraries/cross_tile_indexes.h"
#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_table.h"
#include "display/layers/library_fixture/library_fixture.h"
#include "display/startup.h"

namespace {

using namespace zor::layers;
using zor::CtiEntry;

void scan(const char* layer, const std::array<double, 4>* box) {
  if (LIBSTA(layer) != ScanStatus::started) return;
  if (box != nullptr) LIBBXS(*box);
  for (auto step = LIBNXT(); !step.at_end; step = LIBNXT())
    std::printf("%s %s %d\n", layer, step.path.c_str(), QLIBSL() ? 1 : 0);
  LIBEND();
}

}  // namespace

int main() {
  try {
    zor::drawing::start_display();
    const auto fixture = zor::test::build_library_fixture();
    std::printf("root\t%s\t%s\n", fixture.towns.c_str(), fixture.plain.c_str());
    LIBINI();
    const std::vector<std::string> names{"DB.TOWNS", "PLAIN"};
    if (LIBOPN(names) != OpenStatus::ok) return 1;
    const std::array<double, 4> box{90, 10, 110, 40};
    scan("towns.parcels", &box);
    scan("plain.wells", nullptr);
    const auto channel = CTIOPN("towns.parcels", zor::FeatureClass::polygon, "", "OBJECT__ID", 1);
    for (CtiEntry entry; ctinextC(channel.channel, entry) == 1;)
      std::printf("cross-tile %g %d\n", entry.key, entry.number);
    LIBFIN();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
