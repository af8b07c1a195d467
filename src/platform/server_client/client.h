// The spatial database server's client: one connection to one dataset of a layer server, through
// which layers, features in system units, attribute columns, searches, id logs and load streams
// are reached. Each program's start-up installs the placeholder, whose every operation answers
// "not started"; a program that talks to a real server installs the socket client.
//
//   install_server_client(std::make_unique<SocketClient>());
//   ServerClient& rvx = server_client();
//   if (rvx.RVX_Connect("127.0.0.1:7001", "parcels", "tester", password) != server_code::ok) ...
//
// Every operation answers 0 or a negative server code (`server_code` in records.h). Search and
// query streams, the id stream of a query or log and a load stream are the connection's own:
// one of each is open at a time. Where-clauses are conditions on the layer's attribute columns,
// which the server judges; an empty one is none.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/server_client/records.h"

namespace zor {

class ServerClient {
 public:
  ServerClient() = default;
  ServerClient(const ServerClient&) = delete;
  ServerClient& operator=(const ServerClient&) = delete;
  virtual ~ServerClient() = default;

  /// Opens a connection with `dataset` of the server at `server` ("host:port"). A connection
  /// already open is closed first.
  [[nodiscard]] virtual std::int32_t RVX_Connect(std::string_view server, std::string_view dataset,
                                                 std::string_view user,
                                                 std::string_view password) = 0;
  /// Closes the connection; open streams and an uncommitted transaction are dropped.
  virtual void RVX_Disconnect() = 0;
  [[nodiscard]] virtual std::int32_t RVX_DescribeDataset(ServerDatasetInfo& out) = 0;
  [[nodiscard]] virtual std::int32_t RVX_GetVersion(ServerVersion& out) = 0;

  /// -20 when there is no such layer, -25 when the user may not see it.
  [[nodiscard]] virtual std::int32_t RVX_LayerInfoByNumber(std::int32_t layer,
                                                           ServerLayerInfo& out) = 0;
  /// As `RVX_LayerInfoByNumber`; the name is compared exactly.
  [[nodiscard]] virtual std::int32_t RVX_LayerInfoByName(std::string_view name,
                                                         ServerLayerInfo& out) = 0;
  /// Every layer of the dataset, by number.
  [[nodiscard]] virtual std::int32_t RVX_ListLayers(std::vector<ServerLayerInfo>& out) = 0;
  /// The envelope and the first value range of all features (`whole_layer` 1) or of those that
  /// `where` selects (0).
  [[nodiscard]] virtual std::int32_t RVX_LayerStatistics(
      std::int32_t layer, std::int32_t whole_layer, SystemEnvelope& envelope,
      std::int32_t& range_min, std::int32_t& range_max, std::string_view where) = 0;
  /// Sets (1) or clears (0) the layer's load-only flag.
  [[nodiscard]] virtual std::int32_t RVX_SetLoadOnly(std::int32_t layer, std::int32_t on) = 0;
  [[nodiscard]] virtual std::int32_t RVX_LockLayer(std::int32_t layer, std::int32_t mode) = 0;
  [[nodiscard]] virtual std::int32_t RVX_LockArea(std::int32_t layer, std::int32_t mode,
                                                  const SystemEnvelope& area) = 0;
  [[nodiscard]] virtual std::int32_t RVX_UnlockLayer(std::int32_t layer) = 0;

  /// Creates the layer the record describes: -19 it exists, -28 number out of range, -31 entity
  /// mask invalid, -32 security class invalid, -33 grid size invalid.
  [[nodiscard]] virtual std::int32_t RVX_CreateLayer(const ServerLayerInfo& layer,
                                                     std::int32_t estimated_features,
                                                     std::int32_t stream_buffer) = 0;
  /// `definitions` is "name type, name type(width), ...", in the type names of the product.
  [[nodiscard]] virtual std::int32_t RVX_CreateAttributeTable(std::int32_t layer,
                                                              std::string_view definitions) = 0;
  /// Removes the layer (`whole` 1) or all its features (0).
  [[nodiscard]] virtual std::int32_t RVX_DeleteLayer(std::int32_t layer, std::int32_t whole) = 0;

  /// All columns of the layer's attribute table: -37 when it has none, -51 a database failure.
  [[nodiscard]] virtual std::int32_t RVX_DescribeColumns(std::int32_t layer,
                                                         ServerColumnList& out) = 0;
  /// The named columns in the given order (names compared without regard to case); -38 when
  /// one does not exist.
  [[nodiscard]] virtual std::int32_t RVX_DescribeNamedColumns(
      std::int32_t layer, ServerColumnList& out, std::span<const std::string> names) = 0;
  [[nodiscard]] virtual std::int32_t RVX_DescribeNamedColumn(std::int32_t layer,
                                                             ServerColumnList& out,
                                                             std::string_view name) = 0;
  /// The database product's own code behind the last -51 answer.
  [[nodiscard]] virtual std::int32_t RVX_DatabaseError() = 0;
  /// Binds `columns` (or, for none, unbinds) as the layer's read or write mask. The list is the
  /// caller's and must outlive the binding: reads fill its value buffers and indicators, inserts
  /// and updates take them.
  [[nodiscard]] virtual std::int32_t RVX_SetAttributeMask(std::int32_t layer,
                                                          ServerColumnList* columns,
                                                          AttributeMask mode) = 0;

  /// Makes room in the record for the largest feature the dataset holds.
  [[nodiscard]] virtual std::int32_t RVX_FeatureAlloc(ServerFeature& feature) = 0;
  virtual void RVX_FeatureFree(ServerFeature& feature) = 0;
  [[nodiscard]] virtual std::int32_t RVX_FeatureCopy(ServerFeature& target,
                                                     const ServerFeature& source) = 0;
  /// 0 when the shape is valid for its entity type, -27 when it cannot be verified.
  [[nodiscard]] virtual std::int32_t RVX_FeatureVerify(ServerFeature& feature) = 0;
  /// The polygon of the points within `distance` system units of `source`; -29 for an entity
  /// type that cannot be buffered.
  [[nodiscard]] virtual std::int32_t RVX_FeatureBuffer(const ServerFeature& source, double distance,
                                                       ServerFeature& result) = 0;
  /// With the dataset's origin and scale, rounding half away from zero; -66 when the result is
  /// not a finite 32-bit point.
  [[nodiscard]] virtual std::int32_t RVX_ToSystem(SystemPoint& out, WorldPoint world) = 0;
  [[nodiscard]] virtual std::int32_t RVX_ToWorld(SystemPoint system, WorldPoint& out) = 0;

  [[nodiscard]] virtual std::int32_t RVX_GetFeature(std::int32_t layer, std::int32_t id,
                                                    ServerFeature& out) = 0;
  [[nodiscard]] virtual std::int32_t RVX_DeleteFeature(std::int32_t layer, std::int32_t id) = 0;
  /// Writes the columns of the layer's write mask from their buffers.
  [[nodiscard]] virtual std::int32_t RVX_UpdateAttributes(std::int32_t layer, std::int32_t id) = 0;
  /// Inserts into `feature.layer` and sets `feature.id`.
  [[nodiscard]] virtual std::int32_t RVX_Insert(ServerFeature& feature) = 0;
  /// As `RVX_Insert`, with the columns of the layer's write mask.
  [[nodiscard]] virtual std::int32_t RVX_InsertWithAttributes(ServerFeature& feature) = 0;

  /// The next search selects the features whose envelope meets `envelope`.
  [[nodiscard]] virtual std::int32_t RVX_SetSearchEnvelope(const SystemEnvelope& envelope) = 0;
  /// The next search selects by this shape and the search method.
  [[nodiscard]] virtual std::int32_t RVX_SetSearchFeature(const ServerFeature& feature) = 0;
  /// Keeps the features for which the method's relation with `feature` holds (include 1) or
  /// does not (0).
  [[nodiscard]] virtual std::int32_t RVX_SetFilterFeature(const ServerFeature& feature,
                                                          std::int32_t method,
                                                          std::int32_t include) = 0;
  /// The first feature of a new spatial search; -3 when none.
  [[nodiscard]] virtual std::int32_t RVX_SearchFirst(std::int32_t layer, std::int32_t method,
                                                     ServerFeature& out,
                                                     std::string_view where) = 0;
  [[nodiscard]] virtual std::int32_t RVX_SearchNext(ServerFeature& out) = 0;
  [[nodiscard]] virtual std::int32_t RVX_SearchFirstId(std::int32_t layer, std::int32_t method,
                                                       std::int32_t& id,
                                                       std::string_view where) = 0;
  [[nodiscard]] virtual std::int32_t RVX_SearchNextId(std::int32_t& id) = 0;
  virtual void RVX_SearchEnd() = 0;
  /// Forgets the search envelope, search feature and filter set for the next search.
  virtual void RVX_SearchReset() = 0;

  /// The first feature of a new attribute query; -4 when none.
  [[nodiscard]] virtual std::int32_t RVX_QueryFirst(std::int32_t layer, ServerFeature& out,
                                                    std::string_view where) = 0;
  [[nodiscard]] virtual std::int32_t RVX_QueryNext(ServerFeature& out) = 0;
  [[nodiscard]] virtual std::int32_t RVX_QueryFirstId(std::int32_t layer, std::int32_t& id,
                                                      std::string_view where) = 0;
  /// The next id of the open query or log stream; -4 at its end.
  [[nodiscard]] virtual std::int32_t RVX_StreamNextId(std::int32_t& layer, std::int32_t& id) = 0;
  virtual void RVX_StreamEnd() = 0;

  /// Opens the named log of feature ids for creation (mode 1, emptying it) or reading (2).
  [[nodiscard]] virtual std::int32_t RVX_LogOpen(std::string_view name, std::int32_t mode,
                                                 std::int32_t& handle) = 0;
  virtual void RVX_LogClose(std::int32_t handle) = 0;
  virtual void RVX_LogDelete(std::string_view name) = 0;
  /// The number of ids in the log, or a negative server code.
  [[nodiscard]] virtual std::int32_t RVX_LogCount(std::int32_t handle) = 0;
  /// Adds the ids that `where` selects; negative on failure.
  [[nodiscard]] virtual std::int32_t RVX_LogQuery(std::int32_t handle, std::int32_t layer,
                                                  std::string_view where) = 0;
  /// Adds the ids of the prepared search; negative on failure.
  [[nodiscard]] virtual std::int32_t RVX_LogSearch(std::int32_t handle, std::int32_t layer,
                                                   std::int32_t method, std::string_view where) = 0;
  [[nodiscard]] virtual std::int32_t RVX_LogAdd(std::int32_t handle, std::int32_t layer,
                                                std::int32_t id) = 0;
  /// Opens the log as the id stream and gives its layer and first id; -4 when it is empty.
  [[nodiscard]] virtual std::int32_t RVX_LogOpenRead(std::string_view name, std::int32_t& layer,
                                                     std::int32_t& first_id) = 0;
  /// Deletes the features whose ids the log holds.
  [[nodiscard]] virtual std::int32_t RVX_DeleteLogged(std::string_view name) = 0;

  [[nodiscard]] virtual std::int32_t RVX_BeginTransaction() = 0;
  [[nodiscard]] virtual std::int32_t RVX_Commit() = 0;
  /// Later inserts into `layer` go through one load stream, sent `per_frame` at a time and
  /// committed by `RVX_StreamLoadEnd`.
  [[nodiscard]] virtual std::int32_t RVX_StreamLoadStart(std::int32_t layer,
                                                         std::int32_t per_buffer,
                                                         std::int32_t per_frame) = 0;
  [[nodiscard]] virtual std::int32_t RVX_StreamLoadEnd() = 0;
};

/// The client the program's start-up installed.
[[nodiscard]] ServerClient& server_client();

/// Replaces the installed client.
void install_server_client(std::unique_ptr<ServerClient> client);

}  // namespace zor
