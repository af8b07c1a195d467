/*
 * Answers a box query with a bitmap of candidate features taken from a bin file. BINSL22 drives
 * it: BINOPN opens the file and decodes its header, BINHDR reads the node table, and the box is
 * then compared with the extent. Only a partial overlap needs the search, in which query_box turns
 * the box into grid cells and BINSEA walks the tree, handing the nodes it visits to take_items,
 * which sets the bits. An index that cannot be opened or decoded falls back to selecting
 * everything, whereas bad item data met during the walk is fatal.
 */
#include "display/channels/points/spatial_bins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "support/bytes.h"

namespace zor::channels {
namespace {

constexpr std::int32_t grid_cells = 256;
constexpr std::int32_t grid_top = 255;

struct GridBox {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A node holds no links to its children: BINSEA derives them from the node's place in the table.
struct TreeNode {
  std::int32_t first_record = 0;
  std::int32_t items = 0;
};

struct BinHeader {
  std::int32_t total = 0;
  Box extent{};
};

[[noreturn]] void unreadable() { FATAL("Cannot read bin record (BINSL2)"); }

std::string bin_path(std::string_view cover, std::string_view subclass, BinKind kind) {
  switch (kind) {
    case BinKind::points: return ANAME(cover, PathCode::point_index);
    case BinKind::arcs: return ANAME(cover, PathCode::arc_index);
    case BinKind::polygons: return ANAME(cover, PathCode::polygon_index);
    case BinKind::annotation: return FNAME(cover, subclass, PathCode::annotation_index);
    case BinKind::regions: return FNAME(cover, subclass, PathCode::region_index);
  }
  return {};
}

std::optional<BinHeader> read_header(VFile file) {
  const auto words = VHEADR(file);
  const auto code = file_code(file);
  if (!words || !code) return std::nullopt;
  BinHeader header{(*words)[0], {}};
  std::array<double, 4> extent{};
  for (std::size_t i = 0; i < extent.size(); ++i) {
    // A double takes two words, the high one first: for i = 2 these are words 5 and 6 counted from
    // 0, where a real takes the single word 3.
    if (*code < 1) {
      const auto high = static_cast<std::uint32_t>((*words)[1 + 2 * i]);
      const auto low = static_cast<std::uint32_t>((*words)[2 + 2 * i]);
      extent[i] = std::bit_cast<double>((std::uint64_t{high} << 32) | low);
    } else {
      extent[i] = std::bit_cast<float>(static_cast<std::uint32_t>((*words)[1 + i]));
    }
  }
  // A count below none, a corner that is no number or corners the wrong way round are no index:
  // the caller then tests every feature, as without a bin file.
  if (header.total < 0 || !std::ranges::all_of(extent, [](double v) { return std::isfinite(v); }) ||
      extent[0] > extent[2] || extent[1] > extent[3]) {
    return std::nullopt;
  }
  header.extent = {extent[0], extent[1], extent[2], extent[3]};
  return header;
}

/// An open bin file with its header.
struct BinFile {
  Owned<VFile> file;
  BinHeader header;
};

/// Opens the bin file and reads its header; none when either fails.
std::optional<BinFile> BINOPN(const std::string& path) {
  auto file = VOPEN(path, FileAccess::read);
  if (!file) return std::nullopt;
  const auto header = read_header(*file);
  if (!header) return std::nullopt;
  return BinFile{std::move(file), *header};
}

/// The node table; none when it cannot be read or is no list of pairs.
std::optional<std::vector<TreeNode>> BINHDR(VFile file) {
  std::string bytes;
  // An empty record passes the length test and gives an empty table, in which BINSEA finds no root
  // and selects nothing.
  if (VREADR(file, 1, bytes) != RecordStatus::ok || bytes.size() % 8 != 0) return std::nullopt;
  ByteReader in(bytes, std::endian::big);
  std::vector<TreeNode> nodes(bytes.size() / 8);
  for (auto& node : nodes) {
    node.first_record = in.read<std::int32_t>();
    node.items = in.read<std::int32_t>();
  }
  return nodes;
}

// Scales by 255 over the extent's width, cutting the low side down to its cell and pushing the
// high side one cell on, so the query errs on the wide side. With an extent from 0 to 510, a box
// from 101 to 203 scales to 50.5 and 101.5 and gives cells 50 to 102. An axis without width has
// scale 0 and gives cells 0 to 1.
GridBox query_box(const Box& box, const Box& extent) {
  const double sx = extent.xmax > extent.xmin ? grid_top / (extent.xmax - extent.xmin) : 0;
  const double sy = extent.ymax > extent.ymin ? grid_top / (extent.ymax - extent.ymin) : 0;
  // Limited before the conversion: a box may reach far beyond the extent on the grid's scale.
  const auto low = [](double v) { return static_cast<std::int32_t>(std::clamp(v, 0.0, 256.0)); };
  // The result stays within 0 to 255: the limit of -1 becomes 0 after the addition, and the
  // minimum holds 255 where it is.
  const auto high = [](double v) {
    return std::min(grid_top, static_cast<std::int32_t>(std::clamp(v, -1.0, 255.0)) + 1);
  };
  return {low((box.xmin - extent.xmin) * sx), low((box.ymin - extent.ymin) * sy),
          high((box.xmax - extent.xmin) * sx), high((box.ymax - extent.ymin) * sy)};
}

// Equality counts, so boxes that only touch do meet. The word 0x0A141E28 unpacks to x 10 to 30 and
// y 20 to 40: on x it meets a query that starts at 30 but not one that starts at 31.
bool meets(std::uint32_t packed, const GridBox& query) {
  const auto x0 = static_cast<std::int32_t>(packed >> 24);
  const auto y0 = static_cast<std::int32_t>((packed >> 16) & 0xff);
  const auto x1 = static_cast<std::int32_t>((packed >> 8) & 0xff);
  const auto y1 = static_cast<std::int32_t>(packed & 0xff);
  return x0 <= query.x1 && y1 >= query.y0 && y0 <= query.y1 && x1 >= query.x0;
}

/// Sets the items of one node: all of them, or those whose boxes meet the query.
std::int32_t take_items(VFile file, const TreeNode& node, const BinHeader& header,
                        const GridBox& query, bool take_all, Bitmap selected) {
  const auto records = VNREC(file);
  if (node.items < 0 || node.items > header.total) unreadable();
  std::int32_t taken = 0;
  std::int32_t left = node.items;
  std::string bytes;
  // The items run on through consecutive records until the node's count is used up. A node without
  // items therefore reads nothing, and its first record number goes unchecked.
  for (auto number = node.first_record; left > 0; ++number) {
    if (number < 2 || number > records || VREADR(file, number, bytes) != RecordStatus::ok ||
        bytes.empty() || bytes.size() % 8 != 0) {
      unreadable();
    }
    ByteReader in(bytes, std::endian::big);
    for (std::size_t i = 0; i < bytes.size() / 8 && left > 0; ++i, --left) {
      const auto packed = in.read<std::uint32_t>();
      const auto feature = in.read<std::int32_t>();
      // The number is checked before it serves as a bit position, even for an item that the query
      // would pass over.
      if (feature < 1 || feature > header.total) unreadable();
      if (take_all || meets(packed, query)) {
        static_cast<void>(BITSET(selected, feature, true));
        ++taken;
      }
    }
  }
  return taken;
}

/// Walks the tree from the root, depth first, setting the features met; answers their count.
std::int32_t BINSEA(VFile file, const std::vector<TreeNode>& nodes, const BinHeader& header,
                    const GridBox& query, Bitmap selected) {
  struct Pending {
    std::size_t node;
    GridBox box;
    bool split_on_x;
    bool take_all;
  };
  // Nodes count from 1: node k has its upper half at 2k and its lower half at 2k + 1, and the
  // levels split on x and y in turn, starting with x.
  std::vector<Pending> stack{{1, {0, 0, grid_cells, grid_cells}, true, false}};
  std::int32_t count = 0;
  while (!stack.empty()) {
    auto [k, box, split_on_x, take_all] = stack.back();
    stack.pop_back();
    // The last parent may have a single child: with 6 nodes, node 3 pushes 6 and 7, and 7 is
    // dropped here.
    if (k > nodes.size()) continue;
    // Once a node's cell lies inside the query, its whole subtree is taken without testing boxes.
    // The query ends at 255 at most, so a cell reaching to 256 does not qualify by itself and its
    // items are tested singly.
    take_all = take_all || (box.x0 >= query.x0 && box.y0 >= query.y0 && box.x1 <= query.x1 &&
                            box.y1 <= query.y1);
    // Inner nodes carry items too, so a node's own items are handled before its children are
    // considered.
    count += take_items(file, nodes[k - 1], header, query, take_all, selected);
    if (2 * k > nodes.size()) continue;
    const auto s = split_on_x ? (box.x0 + box.x1) / 2 : (box.y0 + box.y1) / 2;
    GridBox upper = box;
    GridBox lower = box;
    (split_on_x ? upper.x0 : upper.y0) = s;
    (split_on_x ? lower.x1 : lower.y1) = s;
    // With a split at 128, a query from 130 to 200 fails 128 >= 130 and leaves out the lower half,
    // while one from 100 to 200 visits both.
    const bool lower_wanted = take_all || s >= (split_on_x ? query.x0 : query.y0);
    const bool upper_wanted = take_all || s < (split_on_x ? query.x1 : query.y1);
    if (lower_wanted) stack.push_back({2 * k + 1, lower, !split_on_x, take_all});
    if (upper_wanted) stack.push_back({2 * k, upper, !split_on_x, take_all});
  }
  return count;
}

}  // namespace

bool has_bins(std::string_view cover, std::string_view subclass, BinKind kind) {
  return MEXIST(bin_path(cover, subclass, kind)) == Status::ok;
}

BinSelection BINSL22(std::string_view cover, std::string_view subclass, BinKind kind,
                     const Box& box) {
  BinSelection selection{BITCRE()};
  const auto bins = BINOPN(bin_path(cover, subclass, kind));
  const auto nodes = bins ? BINHDR(*bins->file) : std::nullopt;
  // Count and total stay 0 here although every bit is set, so a count of 0 does not by itself mean
  // that nothing was selected.
  if (!nodes) {
    static_cast<void>(BITNOT(*selection.selected));
    return selection;
  }
  const auto& header = bins->header;
  selection.total = header.total;
  switch (BOXCMP(box, header.extent)) {
    case BoxRelation::within:
      // The item records are not read in this case: the count is the header's total.
      selection.count = header.total;
      static_cast<void>(BITNOT(*selection.selected));
      break;
    case BoxRelation::apart: break;
    case BoxRelation::overlapping:
      selection.count =
          BINSEA(*bins->file, *nodes, header, query_box(box, header.extent), *selection.selected);
      break;
  }
  return selection;
}

}  // namespace zor::channels
