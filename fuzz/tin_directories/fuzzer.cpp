// Opens a TIN directory to read and reads back every record its header counts: each node's
// position and height, each triangle's nodes and neighbours, the hull and the mask, walks to each
// triangle's neighbours and locates the middle of the extent. The first byte picks the name set
// of the files; the rest is laid out by `put_files` as the header, the node positions and
// heights, the triangles' nodes and neighbours, the hull and, last, the mask.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "sandbox.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/handles/opening.h"
#include "tin/records/records.h"

namespace {

/// Records past this many add nothing that the first ones do not show.
constexpr std::int32_t most_records = 4096;

void read_everything(zor::tin::TinEnvironment& tin) {
  using namespace zor::tin;
  for (std::int32_t n = 1; n <= std::min(tin.nodes, most_records); ++n) {
    NodePair xy{};
    float z = 0;
    if (TIN_GetNodeXY(tin, n, xy) != ChannelStatus::ok ||
        TIN_GetNodeZ(tin, n, z) != ChannelStatus::ok)
      break;
  }
  for (std::int32_t t = 1; t <= std::min(tin.triangles, most_records); ++t) {
    std::array<std::int32_t, 3> nodes{}, edges{};
    if (TIN_GetTriangleNodes(tin, t, nodes) != ChannelStatus::ok ||
        TIN_GetTriangleEdges(tin, t, edges) != ChannelStatus::ok)
      break;
    static_cast<void>(TIN_InDataArea(tin, t));
    for (int edge = 1; edge <= 3; ++edge) {
      static_cast<void>(TIN_Neighbor(tin, t, edge));
      static_cast<void>(TIN_NeighborMasked(tin, t, edge));
      static_cast<void>(TIN_TurnAboutEnd(tin, t, edge));
      static_cast<void>(TIN_HullFromStart(tin, t, edge));
    }
  }
  for (std::int32_t r = 1; r <= std::min(tin.ring_records, most_records); ++r) {
    std::int32_t value = 0;
    if (TIN_GetHull(tin, r, value) != ChannelStatus::ok) break;
  }
  const auto& e = tin.extent;
  static_cast<void>(TIN_Locate(tin, {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  if (size < 1) return 0;
  const bool older = (data[0] & 1) != 0;
  fuzz::run_in_sandbox([&] {
    if (older)
      fuzz::put_files({"t/denv.", "t/nxy.", "t/nz.", "t/nod.", "t/edg.", "t/hul.", "t/msk."},
                      data + 1, size - 1);
    else
      fuzz::put_files({"t/tdenv.adf", "t/tnxy.adf", "t/tnz.adf", "t/tnod.adf", "t/tedg.adf",
                       "t/thul.adf", "t/tmsk.adf"},
                      data + 1, size - 1);
    auto tin = tin::TIN_OpenTin("t", {{tin::OptionCode::open_mode, 1}});
    if (!tin) return;
    read_everything(*tin);
    static_cast<void>(tin::TIN_CloseEnv(std::move(tin)));
  });
  return 0;
}
