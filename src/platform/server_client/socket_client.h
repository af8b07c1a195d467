// The client that talks to a layer server over a TCP connection, in the frames of wire.h. It
// converts coordinates itself with the origin and scale of the connected dataset, keeps the
// search set-up until a search is started, reads search and query results in batches, and sends
// the inserts of a load stream a frame of up to 1000 at a time with ids from a block the server
// reserved.
//
//   install_server_client(std::make_unique<SocketClient>());
//
// A reply that breaks the protocol (cut short, over the frame limit, a count or length that does
// not fit) or a broken connection answers -10 and closes the connection.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/server_client/client.h"
#include "platform/server_client/wire.h"
#include "support/bytes.h"

namespace zor {

class SocketClient final : public ServerClient {
 public:
  SocketClient() = default;
  ~SocketClient() override;

  std::int32_t RVX_Connect(std::string_view server, std::string_view dataset, std::string_view user,
                           std::string_view password) override;
  void RVX_Disconnect() override;
  std::int32_t RVX_DescribeDataset(ServerDatasetInfo& out) override;
  std::int32_t RVX_GetVersion(ServerVersion& out) override;
  std::int32_t RVX_LayerInfoByNumber(std::int32_t layer, ServerLayerInfo& out) override;
  std::int32_t RVX_LayerInfoByName(std::string_view name, ServerLayerInfo& out) override;
  std::int32_t RVX_ListLayers(std::vector<ServerLayerInfo>& out) override;
  std::int32_t RVX_LayerStatistics(std::int32_t layer, std::int32_t whole_layer,
                                   SystemEnvelope& envelope, std::int32_t& range_min,
                                   std::int32_t& range_max, std::string_view where) override;
  std::int32_t RVX_SetLoadOnly(std::int32_t layer, std::int32_t on) override;
  std::int32_t RVX_LockLayer(std::int32_t layer, std::int32_t mode) override;
  std::int32_t RVX_LockArea(std::int32_t layer, std::int32_t mode,
                            const SystemEnvelope& area) override;
  std::int32_t RVX_UnlockLayer(std::int32_t layer) override;
  std::int32_t RVX_CreateLayer(const ServerLayerInfo& layer, std::int32_t estimated_features,
                               std::int32_t stream_buffer) override;
  std::int32_t RVX_CreateAttributeTable(std::int32_t layer, std::string_view definitions) override;
  std::int32_t RVX_DeleteLayer(std::int32_t layer, std::int32_t whole) override;
  std::int32_t RVX_DescribeColumns(std::int32_t layer, ServerColumnList& out) override;
  std::int32_t RVX_DescribeNamedColumns(std::int32_t layer, ServerColumnList& out,
                                        std::span<const std::string> names) override;
  std::int32_t RVX_DescribeNamedColumn(std::int32_t layer, ServerColumnList& out,
                                       std::string_view name) override;
  std::int32_t RVX_DatabaseError() override;
  std::int32_t RVX_SetAttributeMask(std::int32_t layer, ServerColumnList* columns,
                                    AttributeMask mode) override;
  std::int32_t RVX_FeatureAlloc(ServerFeature& feature) override;
  void RVX_FeatureFree(ServerFeature& feature) override;
  std::int32_t RVX_FeatureCopy(ServerFeature& target, const ServerFeature& source) override;
  std::int32_t RVX_FeatureVerify(ServerFeature& feature) override;
  std::int32_t RVX_FeatureBuffer(const ServerFeature& source, double distance,
                                 ServerFeature& result) override;
  std::int32_t RVX_ToSystem(SystemPoint& out, WorldPoint world) override;
  std::int32_t RVX_ToWorld(SystemPoint system, WorldPoint& out) override;
  std::int32_t RVX_GetFeature(std::int32_t layer, std::int32_t id, ServerFeature& out) override;
  std::int32_t RVX_DeleteFeature(std::int32_t layer, std::int32_t id) override;
  std::int32_t RVX_UpdateAttributes(std::int32_t layer, std::int32_t id) override;
  std::int32_t RVX_Insert(ServerFeature& feature) override;
  std::int32_t RVX_InsertWithAttributes(ServerFeature& feature) override;
  std::int32_t RVX_SetSearchEnvelope(const SystemEnvelope& envelope) override;
  std::int32_t RVX_SetSearchFeature(const ServerFeature& feature) override;
  std::int32_t RVX_SetFilterFeature(const ServerFeature& feature, std::int32_t method,
                                    std::int32_t include) override;
  std::int32_t RVX_SearchFirst(std::int32_t layer, std::int32_t method, ServerFeature& out,
                               std::string_view where) override;
  std::int32_t RVX_SearchNext(ServerFeature& out) override;
  std::int32_t RVX_SearchFirstId(std::int32_t layer, std::int32_t method, std::int32_t& id,
                                 std::string_view where) override;
  std::int32_t RVX_SearchNextId(std::int32_t& id) override;
  void RVX_SearchEnd() override;
  void RVX_SearchReset() override;
  std::int32_t RVX_QueryFirst(std::int32_t layer, ServerFeature& out,
                              std::string_view where) override;
  std::int32_t RVX_QueryNext(ServerFeature& out) override;
  std::int32_t RVX_QueryFirstId(std::int32_t layer, std::int32_t& id,
                                std::string_view where) override;
  std::int32_t RVX_StreamNextId(std::int32_t& layer, std::int32_t& id) override;
  void RVX_StreamEnd() override;
  std::int32_t RVX_LogOpen(std::string_view name, std::int32_t mode, std::int32_t& handle) override;
  void RVX_LogClose(std::int32_t handle) override;
  void RVX_LogDelete(std::string_view name) override;
  std::int32_t RVX_LogCount(std::int32_t handle) override;
  std::int32_t RVX_LogQuery(std::int32_t handle, std::int32_t layer,
                            std::string_view where) override;
  std::int32_t RVX_LogSearch(std::int32_t handle, std::int32_t layer, std::int32_t method,
                             std::string_view where) override;
  std::int32_t RVX_LogAdd(std::int32_t handle, std::int32_t layer, std::int32_t id) override;
  std::int32_t RVX_LogOpenRead(std::string_view name, std::int32_t& layer,
                               std::int32_t& first_id) override;
  std::int32_t RVX_DeleteLogged(std::string_view name) override;
  std::int32_t RVX_BeginTransaction() override;
  std::int32_t RVX_Commit() override;
  std::int32_t RVX_StreamLoadStart(std::int32_t layer, std::int32_t per_buffer,
                                   std::int32_t per_frame) override;
  std::int32_t RVX_StreamLoadEnd() override;

  /// Request frames sent since the connection opened.
  [[nodiscard]] std::int64_t frames_sent() const { return frames_sent_; }

 private:
  /// The results of a search, query or log that the server sends in batches.
  struct Stream {
    bool active = false;
    bool ids_only = false;
    bool more = false;
    std::int32_t layer = 0;
    std::int32_t left = 0;  ///< Items of the current batch not yet taken.
    std::string batch;
    std::size_t position = 0;
  };

  struct Filter {
    ServerFeature feature;
    std::int32_t method = 0;
    std::int32_t include = 1;
  };

  struct LoadStream {
    bool active = false;
    std::int32_t layer = 0;
    std::int32_t per_frame = 0;
    std::int32_t queued = 0;
    std::int32_t next_id = 0;
    std::int32_t last_id = -1;
    std::string frame;
  };

  /// Sends `frame` (finished here) and waits for its reply: the server's code, with the payload
  /// left in `reply`; -10 when the exchange fails, which also closes the connection.
  std::int32_t exchange(std::string frame, std::string& reply);
  /// As `exchange`, for replies without a payload.
  std::int32_t call(std::string frame);
  /// As `exchange`, with the payload given to `read`, whose false or a read past the payload
  /// breaks the connection.
  template <class Read>
  std::int32_t ask(std::string frame, Read read);
  /// Closes the connection after a broken exchange; -10.
  std::int32_t broken();

  /// What `next_item` fills and how its stream continues and ends.
  struct StreamItem {
    ServerOperation more = ServerOperation::search_more;
    std::int32_t end_code = 0;
    ServerFeature* feature = nullptr;
    std::int32_t* layer = nullptr;
    std::int32_t* id = nullptr;
  };

  std::int32_t describe(std::int32_t layer, std::span<const std::string> names, bool all,
                        ServerColumnList& out);
  std::int32_t insert(ServerFeature& feature, bool with_attributes);
  std::int32_t queue_insert(ServerFeature& feature, bool with_attributes);
  std::int32_t flush_load();
  [[nodiscard]] std::string stream_frame_head() const;
  bool take_id_block(ByteReader& in);
  std::int32_t start_search(std::int32_t layer, std::int32_t method, bool ids_only,
                            std::string_view where);
  void write_mask_values(ByteWriter& out, std::int32_t layer);
  bool read_mask_values(ByteReader& in, std::int32_t layer);
  void write_search_setup(ByteWriter& out) const;
  std::int32_t open_stream(Stream& stream, std::string frame, std::int32_t layer, bool ids_only);
  std::int32_t next_item(Stream& stream, const StreamItem& item);

  int socket_ = -1;
  std::int64_t frames_sent_ = 0;
  std::optional<ServerDatasetInfo> dataset_;
  std::int32_t database_error_ = 0;
  std::map<std::int32_t, ServerColumnList*> read_masks_;
  std::map<std::int32_t, ServerColumnList*> write_masks_;
  std::optional<SystemEnvelope> search_envelope_;
  std::optional<ServerFeature> search_feature_;
  std::vector<Filter> filters_;
  Stream search_;
  Stream query_;
  LoadStream load_;
};

}  // namespace zor
