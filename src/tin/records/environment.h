// An open TIN: the record channels of its directory, the values of its header, its options and the
// access slots through which node coordinates and heights pass. One environment belongs to the
// handle layer from open to close; the record access in records.h is the only reader of its
// channels.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tin/files/directory_format.h"
#include "tin/files/record_channel.h"
#include "tin/records/cursor.h"
#include "tin/records/edge_cursor.h"

namespace zor::tin {

struct TinEnvironment;

using NodePair = std::array<double, 2>;
using CoordinateSlot = ChannelStatus (*)(TinEnvironment& tin, std::int32_t node, NodePair& xy);
using HeightSlot = ChannelStatus (*)(TinEnvironment& tin, std::int32_t node, float& z);
using Transform = std::function<NodePair(NodePair)>;
using ChangeHook = std::function<void(std::int32_t number)>;
/// Decides whether a queued edge keeps its diagonal.
using EdgeTest = bool (*)(EdgeCursor& cursor);

/// A point of a line being inserted or waiting in the pending-point queue.
struct PointRecord {
  double x = 0;
  double y = 0;
  float z = 0;
};

/// A point in a list, with the TIN it belongs to.
struct QueuedPoint {
  PointRecord point;
  TinEnvironment* owner = nullptr;
};

/// Where a traced line meets the TIN: first weight times the first point plus second weight times
/// the second.
struct CrossingRecord {
  CursorPoint first;
  CursorPoint second;
  double first_weight = 0;
  double second_weight = 0;
  std::int32_t data = 0;    ///< Whether the point belongs to the data area; -1 for a line's start.
  std::int32_t inside = 0;  ///< Whether it lies in the data area, as the cursor saw it.
  std::int32_t kind = 0;    ///< 0 inside a triangle or outside, 2 a node, else the edge's kind.
  std::int32_t triangle = 0;
  std::int32_t number = 0;  ///< The node, the edge, or the hull edge left by.
};

struct CrossingList {
  std::deque<CrossingRecord> records;
  std::size_t position = 0;  ///< Of the next record handed out without removing it.
  /// The number of records, negative while the last vertex traced lies outside the TIN.
  std::int32_t count = 0;
};

/// The most negative finite single-precision real, the height of a node without one.
inline constexpr float no_data_height = std::numeric_limits<float>::lowest();

/// How a TIN was opened, by its traditional numbers.
enum class OpenMode : std::int32_t {
  scratch = 0,
  create = 1,
  read = 2,
  update = 3,
  open_or_create = 4
};

/// The mask file behind a mask channel, written back by the close when the mode allows.
struct MaskFile {
  std::string path;
  bool for_update = false;
};

struct TinEnvironment {
  std::uint64_t serial = 0;  ///< Never the same for two environments of one run.
  std::optional<RecordChannel> header;
  std::optional<RecordChannel> nodes_xy;
  std::string path;  ///< Lower case.
  std::optional<RecordChannel> triangle_nodes;
  std::optional<RecordChannel> triangle_edges;
  std::optional<RecordChannel> hull;
  std::optional<RecordChannel> mask;  ///< None: every triangle lies in the data area.
  std::optional<MaskFile> mask_file;
  std::optional<std::vector<bool>> selection;
  std::optional<RecordChannel> pairs;
  std::optional<RecordChannel> nodes_z;

  LocateSlot locate = LocateSlot::main;
  std::optional<TinCursor> main_cursor;
  std::optional<TinCursor> line_cursor;
  std::optional<TinBattery> battery;
  std::optional<CrossingList> crossings;

  CoordinateSlot read_xy = nullptr;
  CoordinateSlot write_xy = nullptr;
  HeightSlot read_z = nullptr;
  HeightSlot write_z = nullptr;
  Transform write_transform;
  Transform read_transform;
  ChangeHook triangle_changed;
  ChangeHook node_changed;

  std::deque<EdgeCursor> edge_queue;       ///< Empty between operations.
  std::deque<QueuedPoint> pending_points;  ///< Points waiting for insertion.
  /// While a line is inserted: edges made by swaps that no longer cross it.
  std::deque<EdgeCursor>* line_edges = nullptr;
  EdgeTest edge_test = nullptr;  ///< None: the Delaunay test.

  std::string z_name = "nodz";
  std::array<double, 4> extent{};
  float no_data_z = no_data_height;
  float z_factor = 1.0F;
  float second_real = 0;
  float zmin = 0;  ///< Stored without the z factor.
  float zmax = 0;
  std::int32_t nodes = 0;
  std::int32_t triangles = 0;
  std::int32_t data_nodes = 0;
  std::int32_t data_triangles = 0;
  std::int32_t outer_ring_nodes = 0;
  std::int32_t ring_records = 0;
  std::int32_t battery_cells = 1;
  std::int32_t version = newest_version;
  DirectoryFormat format = DirectoryFormat::fresh;
  std::int32_t hard_breaklines = 0;
  float stored_tolerance = 0;
  float working_tolerance = 0;
  float third_tolerance = 0;
  std::optional<std::string> second_name;
  OpenMode open_mode = OpenMode::read;
  std::int32_t swap_count = 0;
  bool insert_as_data = false;
  bool queue_all_sides = false;
};

}  // namespace zor::tin
