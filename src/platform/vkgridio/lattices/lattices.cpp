/*
 * Reads lattice files through small integer handles. latopnC checks a file's header and size once
 * and stores the open file with its header in a shared list; the handle is the position in that
 * list, where lathdrC, latrdC and latclsC look it up. Closing empties the position without
 * removing it, so the other handles keep their meaning and a later open may hand the same number
 * out again.
 */
#include "platform/vkgridio/lattices/lattices.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/file.h"

namespace zor::gridio {
namespace {

constexpr std::string_view lattice_magic = "ZLATTICE";
// The magic takes bytes 0 to 7, the two int32 sizes 8 to 15 and the six doubles 16 to 63, so the
// heights begin at byte 64.
constexpr std::uint64_t header_bytes = 8 + 2 * 4 + 6 * 8;
constexpr std::int32_t largest_side = std::int32_t{1} << 20;

struct Lattice {
  File file;
  LatticeHeader header;
};

std::vector<std::unique_ptr<Lattice>>& lattices() {
  static std::vector<std::unique_ptr<Lattice>> open;
  return open;
}

// Null both for a number outside the list and for a position that was closed, so callers need one
// test.
Lattice* lattice_of(std::int32_t handle) {
  auto& all = lattices();
  if (handle < 0 || handle >= std::ssize(all)) return nullptr;
  return all[static_cast<std::size_t>(handle)].get();
}

std::uint64_t little(std::span<const char> bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  // The bytes are put together least significant first whatever the machine's own order; the cast
  // to unsigned char keeps a byte such as 0xFF from reaching the sum as a negative number.
  for (std::size_t i = 0; i < size; ++i)
    v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

double real_at(std::span<const char> bytes, std::size_t at) {
  return std::bit_cast<double>(little(bytes, at, 8));
}

/// The header of `file`, or nothing when the file is no lattice or is shorter than its heights.
std::optional<LatticeHeader> read_header(File& file) {
  std::vector<char> bytes(header_bytes);
  if (file.read_at(0, bytes) != File::Read::ok ||
      std::string_view(bytes.data(), lattice_magic.size()) != lattice_magic)
    return std::nullopt;
  LatticeHeader h;
  h.columns = static_cast<std::int32_t>(little(bytes, 8, 4));
  h.rows = static_cast<std::int32_t>(little(bytes, 12, 4));
  h.xOrigin = real_at(bytes, 16);
  h.yOrigin = real_at(bytes, 24);
  h.xSpacing = real_at(bytes, 32);
  h.ySpacing = real_at(bytes, 40);
  h.zMinimum = real_at(bytes, 48);
  h.zMaximum = real_at(bytes, 56);
  const bool sized =
      h.columns >= 1 && h.rows >= 1 && h.columns <= largest_side && h.rows <= largest_side;
  const bool finite = std::isfinite(h.xOrigin) && std::isfinite(h.yOrigin) &&
                      std::isfinite(h.xSpacing) && std::isfinite(h.ySpacing) &&
                      std::isfinite(h.zMinimum) && std::isfinite(h.zMaximum);
  // Heights a spacing of 0 apart lie on one line, and a range must be one.
  const bool spread = h.xSpacing != 0 && h.ySpacing != 0 && h.zMinimum <= h.zMaximum;
  // The sides have to be tested first, as a negative count would turn into a huge number in the
  // product. With both at most 2^20 the heights take at most 2^42 bytes, which cannot overflow 64
  // bits. A file longer than its heights need is accepted.
  if (!sized || !finite || !spread ||
      header_bytes + 4 * std::uint64_t(h.columns) * std::uint64_t(h.rows) > file.size())
    return std::nullopt;
  return h;
}

}  // namespace

void latopnC(std::string_view path, std::int32_t& handle, std::int32_t& kind,
             std::int32_t& status) {
  // Failure is the state until the last line, and on an early return `handle` and `kind` keep the
  // caller's values.
  status = 1;
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return;
  const auto header = read_header(*file);
  if (!header) return;
  auto& all = lattices();
  auto free = std::find(all.begin(), all.end(), nullptr);
  if (free == all.end()) free = all.insert(all.end(), nullptr);
  *free = std::make_unique<Lattice>(Lattice{std::move(*file), *header});
  handle = static_cast<std::int32_t>(free - all.begin());
  kind = 1;
  status = 0;
}

void lathdrC(std::int32_t handle, LatticeHeader& header, std::int32_t& status) {
  const Lattice* lattice = lattice_of(handle);
  status = lattice != nullptr ? 0 : 1;
  if (lattice != nullptr) header = lattice->header;
}

void latrdC(std::int32_t handle, std::int32_t row, std::span<float> out, std::int32_t& status) {
  status = 1;
  Lattice* lattice = lattice_of(handle);
  if (lattice == nullptr || row < 0 || row >= lattice->header.rows ||
      out.size() < static_cast<std::size_t>(lattice->header.columns))
    return;
  const auto columns = static_cast<std::size_t>(lattice->header.columns);
  std::vector<char> bytes(4 * columns);
  // Rows are equally long, so row 3 of a lattice of 100 columns begins at 64 + 3 x 400 = 1264. The
  // read goes into a buffer of its own, which leaves `out` as it was when it fails.
  if (lattice->file.read_at(header_bytes + std::uint64_t(row) * bytes.size(), bytes) !=
      File::Read::ok)
    return;
  for (std::size_t j = 0; j < columns; ++j)
    out[j] = std::bit_cast<float>(static_cast<std::uint32_t>(little(bytes, 4 * j, 4)));
  status = 0;
}

void latclsC(std::int32_t handle, std::int32_t& status) {
  status = lattice_of(handle) != nullptr ? 0 : 1;
  // Destroys the Lattice together with its File and leaves a null for latopnC to fill.
  if (status == 0) lattices()[static_cast<std::size_t>(handle)].reset();
}

}  // namespace zor::gridio
