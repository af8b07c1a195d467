// Lattice files packed by Python's struct module, read back through their handles.
#include "platform/vkgridio/lattices/lattices.h"

#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::gridio {
namespace {

/// A lattice of 3 columns and 2 rows, heights 10 r + c; `cut` bytes short. `reals` are its origin,
/// spacings and range of heights.
void write_lattice(const std::string& name, int cut,
                   const std::string& reals = "100.0, 200.0, 5.0, 5.0, 0.0, 11.0") {
  const std::string script =
      "import struct, sys\n"
      "d = b'ZLATTICE' + struct.pack('<ii6d', 3, 2, " +
      reals +
      ")\n"
      "d += b''.join(struct.pack('<f', 10 * r + c + 0.5) for r in range(2) for c in range(3))\n"
      "open(sys.argv[1], 'wb').write(d[:len(d) - int(sys.argv[2])])\n";
  const auto made = test::run_program({"python3", "-c", script, name, std::to_string(cut)});
  ASSERT_EQ(made.status, 0) << made;
}

TEST(Lattices, HeaderAndRows) {
  test::TempWorkspace workspace;
  write_lattice("s.lat", 0);
  std::int32_t handle = -1, kind = 0, status = 9;
  latopnC("s.lat", handle, kind, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(kind, 1);
  LatticeHeader h;
  lathdrC(handle, h, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(h.columns, 3);
  EXPECT_EQ(h.rows, 2);
  EXPECT_EQ(h.xSpacing, 5.0);
  EXPECT_EQ(h.zMaximum, 11.0);
  std::vector<float> row(3);
  latrdC(handle, 1, row, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(row, (std::vector<float>{10.5F, 11.5F, 12.5F}));
  latrdC(handle, 2, row, status);
  EXPECT_EQ(status, 1);
  latrdC(handle, 0, std::span(row).first(2), status);
  EXPECT_EQ(status, 1);
  latclsC(handle, status);
  EXPECT_EQ(status, 0);
  lathdrC(handle, h, status);
  EXPECT_EQ(status, 1);
  // A file short of its last height, and one that is no lattice.
  write_lattice("cut.lat", 1);
  latopnC("cut.lat", handle, kind, status);
  EXPECT_EQ(status, 1);
  test::write_file("not.lat", "LATTICE?");
  latopnC("not.lat", handle, kind, status);
  EXPECT_EQ(status, 1);
  // Heights that lie nowhere, on one line, or in a range that is none.
  for (const char* reals :
       {"100.0, float('nan'), 5.0, 5.0, 0.0, 11.0", "100.0, 200.0, 0.0, 5.0, 0.0, 11.0",
        "100.0, 200.0, 5.0, 5.0, 11.0, 0.0"}) {
    write_lattice("bad.lat", 0, reals);
    latopnC("bad.lat", handle, kind, status);
    EXPECT_EQ(status, 1) << reals;
  }
}

}  // namespace
}  // namespace zor::gridio
