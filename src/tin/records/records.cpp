#include "tin/records/records.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/vkbase/messages.h"
#include "support/bytes.h"

namespace zor::tin {
namespace {

constexpr auto big = std::endian::big;

template <std::size_t Count>
ChannelStatus get_words(std::optional<RecordChannel>& channel, std::int64_t number,
                        std::array<std::int32_t, Count>& words) {
  std::array<char, 4 * Count> record{};
  if (!channel || channel->get(number, record) != ChannelStatus::ok) return ChannelStatus::failed;
  for (std::size_t i = 0; i < Count; ++i)
    words[i] = load<std::int32_t>(record.data() + 4 * i, big);
  return ChannelStatus::ok;
}

template <std::size_t Count>
ChannelStatus put_words(std::optional<RecordChannel>& channel, std::int64_t number,
                        const std::array<std::int32_t, Count>& words) {
  std::array<char, 4 * Count> record{};
  for (std::size_t i = 0; i < Count; ++i)
    store(record.data() + 4 * i, words[i], big);
  if (!channel) return ChannelStatus::failed;
  return channel->put(number, record);
}

ChannelStatus read_plain_xy(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  std::array<char, 16> record{};
  if (!tin.nodes_xy || tin.nodes_xy->get(node, record) != ChannelStatus::ok) {
    return ChannelStatus::failed;
  }
  xy = {load<double>(record.data(), big), load<double>(record.data() + 8, big)};
  if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) {
    FATAL("Node %1% of TIN %2% lies at a place that is no number", node, tin.path);
  }
  return ChannelStatus::ok;
}

ChannelStatus write_plain_xy(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  std::array<char, 16> record{};
  store(record.data(), xy[0], big);
  store(record.data() + 8, xy[1], big);
  if (!tin.nodes_xy) return ChannelStatus::failed;
  return tin.nodes_xy->put(node, record);
}

ChannelStatus read_transformed_xy(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  const ChannelStatus status = read_plain_xy(tin, node, xy);
  if (status == ChannelStatus::ok && tin.read_transform) xy = tin.read_transform(xy);
  return status;
}

ChannelStatus write_transformed_xy(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  if (tin.write_transform) xy = tin.write_transform(xy);
  return write_plain_xy(tin, node, xy);
}

ChannelStatus read_plain_z(TinEnvironment& tin, std::int32_t node, float& z) {
  std::array<char, 4> record{};
  if (!tin.nodes_z || tin.nodes_z->get(node, record) != ChannelStatus::ok) {
    return ChannelStatus::failed;
  }
  z = load<float>(record.data(), big);
  if (!std::isfinite(z))
    FATAL("Node %1% of TIN %2% has a height that is no number", node, tin.path);
  return ChannelStatus::ok;
}

ChannelStatus write_plain_z(TinEnvironment& tin, std::int32_t node, float& z) {
  std::array<char, 4> record{};
  store(record.data(), z, big);
  if (!tin.nodes_z) return ChannelStatus::failed;
  return tin.nodes_z->put(node, record);
}

ChannelStatus read_scaled_z(TinEnvironment& tin, std::int32_t node, float& z) {
  const ChannelStatus status = read_plain_z(tin, node, z);
  if (status == ChannelStatus::ok && !TIN_IsNoData(tin, z)) z *= tin.z_factor;
  return status;
}

ChannelStatus write_scaled_z(TinEnvironment& tin, std::int32_t node, float& z) {
  float stored = TIN_IsNoData(tin, z) ? z : z / tin.z_factor;
  return write_plain_z(tin, node, stored);
}

std::optional<RecordChannel> memory_channel(std::size_t record_size) {
  return RecordChannel::open("", ChannelMode::scratch, record_size);
}

}  // namespace

StoredEdge decode_stored_edge(std::int32_t stored) {
  if (stored >= 0) return {stored, EdgeKind::plain};
  if (stored >= -0x3FFFFFFE) return {-stored, EdgeKind::hard};
  if (stored == -0x3FFFFFFF) return {-3, EdgeKind::plain};
  if (stored >= -0x7FFFFFFE) {
    const std::int32_t code = -stored - soft_offset;
    return {code, code == 0 ? EdgeKind::plain : EdgeKind::soft};
  }
  return {-3, EdgeKind::plain};
}

void WriteCheck::operator()(ChannelStatus status) {
  if (status == ChannelStatus::ok || !ok_) return;
  ok_ = false;
  MESRTN(routine_);
  NONFTL("Unable to write the records of TIN %1%", tin_.path);
}

void check_node_number(const TinEnvironment& tin, std::int32_t node, std::int32_t triangle) {
  const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(node));
  if (magnitude < 1 || magnitude > tin.nodes) {
    FATAL("Triangle %1% of TIN %2% names node %3%, which it does not hold", triangle, tin.path,
          node);
  }
}

ChannelStatus TIN_GetNodeXY(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  return tin.read_xy(tin, node, xy);
}
ChannelStatus TIN_PutNodeXY(TinEnvironment& tin, std::int32_t node, NodePair& xy) {
  return tin.write_xy(tin, node, xy);
}
ChannelStatus TIN_GetNodeZ(TinEnvironment& tin, std::int32_t node, float& z) {
  return tin.read_z(tin, node, z);
}
ChannelStatus TIN_PutNodeZ(TinEnvironment& tin, std::int32_t node, float z) {
  return tin.write_z(tin, node, z);
}
ChannelStatus TIN_SetNodeZ(TinEnvironment& tin, std::int32_t node, float z) {
  const ChannelStatus status = TIN_PutNodeZ(tin, node, z);
  if (tin.node_changed) tin.node_changed(node);
  return status;
}

ChannelStatus TIN_GetTriangleNodes(TinEnvironment& tin, std::int32_t triangle,
                                   std::array<std::int32_t, 3>& nodes) {
  const ChannelStatus status = get_words(tin.triangle_nodes, triangle, nodes);
  if (status == ChannelStatus::ok) {
    for (const std::int32_t node : nodes)
      check_node_number(tin, node, triangle);
  }
  return status;
}
ChannelStatus TIN_PutTriangleNodes(TinEnvironment& tin, std::int32_t triangle,
                                   const std::array<std::int32_t, 3>& nodes) {
  return put_words(tin.triangle_nodes, triangle, nodes);
}

ChannelStatus TIN_GetTriangleEdges(TinEnvironment& tin, std::int32_t triangle,
                                   std::array<std::int32_t, 3>& stored) {
  const ChannelStatus status = get_words(tin.triangle_edges, triangle, stored);
  if (status != ChannelStatus::ok) return status;
  for (const std::int32_t value : stored) {
    const EdgeRef across = decode_edge_code(decode_stored_edge(value).code);
    if (across.triangle > tin.triangles) {
      FATAL("Triangle %1% of TIN %2% names neighbour %3%, which it does not hold", triangle,
            tin.path, across.triangle);
    }
  }
  return status;
}
ChannelStatus TIN_PutTriangleEdges(TinEnvironment& tin, std::int32_t triangle,
                                   const std::array<std::int32_t, 3>& stored) {
  return put_words(tin.triangle_edges, triangle, stored);
}

ChannelStatus TIN_GetHull(TinEnvironment& tin, std::int32_t record, std::int32_t& value) {
  std::array<std::int32_t, 1> word{};
  const ChannelStatus status = get_words(tin.hull, record, word);
  value = word[0];
  return status;
}
ChannelStatus TIN_PutHull(TinEnvironment& tin, std::int32_t record, std::int32_t value) {
  return put_words(tin.hull, record, std::array{value});
}

bool TIN_InDataArea(TinEnvironment& tin, std::int32_t triangle) {
  if (!tin.mask) return true;
  const MaskBit at = mask_bit(triangle);
  std::array<std::int32_t, 1> word{};
  if (get_words(tin.mask, at.word, word) != ChannelStatus::ok) return true;
  return (static_cast<std::uint32_t>(word[0]) >> at.bit & 1U) == 0;
}

ChannelStatus TIN_SetMask(TinEnvironment& tin, std::int32_t triangle, bool on) {
  if (triangle < 1) return ChannelStatus::failed;
  if (!tin.mask) tin.mask = memory_channel(4);
  const MaskBit at = mask_bit(triangle);
  std::array<std::int32_t, 1> word{};
  if (get_words(tin.mask, at.word, word) != ChannelStatus::ok) return ChannelStatus::failed;
  const auto before = static_cast<std::uint32_t>(word[0]);
  const std::uint32_t bit = 1U << at.bit;
  const std::uint32_t after = on ? before | bit : before & ~bit;
  const ChannelStatus status =
      put_words(tin.mask, at.word, std::array{std::bit_cast<std::int32_t>(after)});
  if (after != before && tin.triangle_changed) tin.triangle_changed(triangle);
  return status;
}

void TIN_Select(TinEnvironment& tin, std::int32_t index) {
  if (index < 0) return;
  if (!tin.selection) tin.selection.emplace();
  if (tin.selection->size() <= static_cast<std::size_t>(index)) tin.selection->resize(index + 1);
  (*tin.selection)[index] = true;
}

void TIN_Unselect(TinEnvironment& tin, std::int32_t index) {
  if (tin.selection && index >= 0 && static_cast<std::size_t>(index) < tin.selection->size()) {
    (*tin.selection)[index] = false;
  }
}

bool TIN_IsSelected(const TinEnvironment& tin, std::int32_t index) {
  return tin.selection && index >= 0 && static_cast<std::size_t>(index) < tin.selection->size() &&
         (*tin.selection)[index];
}

ChannelStatus TIN_PutNodePair(TinEnvironment& tin, std::int32_t index, IndexPair pair) {
  if (!tin.pairs) tin.pairs = memory_channel(8);
  return put_words(tin.pairs, index, pair);
}

IndexPair TIN_GetNodePair(TinEnvironment& tin, std::int32_t index) {
  IndexPair pair{};
  if (tin.pairs && get_words(tin.pairs, index, pair) != ChannelStatus::ok) pair = {};
  return pair;
}

PropertyValue TIN_GetProperty(const TinEnvironment& tin, Property code) {
  switch (code) {
    case Property::nodes: return tin.nodes;
    case Property::triangles: return tin.triangles;
    case Property::ring_records: return tin.ring_records;
    case Property::extent: return tin.extent;
    case Property::tolerance: return static_cast<double>(tin.working_tolerance);
    case Property::z_factor: return static_cast<double>(tin.z_factor);
    case Property::second_real: return static_cast<double>(tin.second_real);
    case Property::z_range: {
      const float f = tin.z_factor;
      if (f == 1.0F) return std::array{tin.zmin, tin.zmax};
      return f >= 0 ? std::array{f * tin.zmin, f * tin.zmax}
                    : std::array{f * tin.zmax, f * tin.zmin};
    }
    case Property::version: return tin.version;
    case Property::outer_ring_nodes: return tin.outer_ring_nodes;
    case Property::data_triangles: return tin.data_triangles;
    case Property::data_nodes: return tin.data_nodes;
  }
  return {};
}

void TIN_SetProperty(TinEnvironment& tin, Property code, const PropertyValue& value) {
  const auto* integer = std::get_if<std::int32_t>(&value);
  const auto* real = std::get_if<double>(&value);
  const auto set = [&](std::int32_t& field) {
    if (integer) field = *integer;
  };
  switch (code) {
    case Property::nodes: return set(tin.nodes);
    case Property::triangles: return set(tin.triangles);
    case Property::ring_records: return set(tin.ring_records);
    case Property::version: return set(tin.version);
    case Property::outer_ring_nodes: return set(tin.outer_ring_nodes);
    case Property::data_triangles: return set(tin.data_triangles);
    case Property::data_nodes: return set(tin.data_nodes);
    case Property::extent:
      if (const auto* box = std::get_if<std::array<double, 4>>(&value)) tin.extent = *box;
      return;
    case Property::tolerance:
      if (real) tin.working_tolerance = static_cast<float>(*real);
      return;
    case Property::second_real:
      if (real) tin.second_real = static_cast<float>(*real);
      return;
    case Property::z_factor: {
      const auto* factor = std::get_if<float>(&value);
      if (!factor) return;
      tin.z_factor = *factor;
      if (*factor != 1.0F) return use_scaled_heights(tin);
      return use_plain_heights(tin);
    }
    case Property::z_range: {
      const auto* range = std::get_if<std::array<float, 2>>(&value);
      if (!range) return;
      const float f = tin.z_factor;
      const auto [a, b] = *range;
      if (f == 1.0F) {
        tin.zmin = a;
        tin.zmax = b;
      } else if (f >= 0) {
        tin.zmin = a / f;
        tin.zmax = b / f;
      } else {
        tin.zmin = b / f;
        tin.zmax = a / f;
      }
      return;
    }
  }
}

void use_plain_coordinates(TinEnvironment& tin) {
  tin.read_xy = read_plain_xy;
  tin.write_xy = write_plain_xy;
}
void use_transformed_reads(TinEnvironment& tin) { tin.read_xy = read_transformed_xy; }
void use_transformed_writes(TinEnvironment& tin) { tin.write_xy = write_transformed_xy; }
void use_plain_heights(TinEnvironment& tin) {
  tin.read_z = read_plain_z;
  tin.write_z = write_plain_z;
}
void use_scaled_heights(TinEnvironment& tin) {
  tin.read_z = read_scaled_z;
  tin.write_z = write_scaled_z;
}

}  // namespace zor::tin
