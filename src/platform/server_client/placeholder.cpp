#include "platform/server_client/placeholder.h"

#include <memory>

namespace zor {
namespace {

// Declares no data members, so its instances are interchangeable. Parameter names are commented
// out because no argument is read, which also avoids unused-parameter warnings. A new operation
// that returns a code should answer `not_started` too and leave its outputs alone; one that
// returns void should have an empty body.
class Placeholder final : public ServerClient {
 public:
  // Fails for every server, dataset and login alike. The answer is -5 and not `bad_login` (-9) or
  // `network_failed` (-10), so a caller can tell an absent client from a refused or broken
  // connection.
  std::int32_t RVX_Connect(std::string_view /*server*/, std::string_view /*dataset*/,
                           std::string_view /*user*/, std::string_view /*password*/) override {
    return server_code::not_started;
  }
  // Does nothing, so cleanup code may call it even after a failed connect, or more than once.
  void RVX_Disconnect() override {}
  std::int32_t RVX_DescribeDataset(ServerDatasetInfo& /*out*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_GetVersion(ServerVersion& /*out*/) override { return server_code::not_started; }
  std::int32_t RVX_LayerInfoByNumber(std::int32_t /*layer*/, ServerLayerInfo& /*out*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LayerInfoByName(std::string_view /*name*/, ServerLayerInfo& /*out*/) override {
    return server_code::not_started;
  }
  // The vector is not cleared: entries from an earlier use stay in it, and its size says nothing
  // about this call.
  std::int32_t RVX_ListLayers(std::vector<ServerLayerInfo>& /*out*/) override {
    return server_code::not_started;
  }
  // The envelope and range keep the caller's values. A default `SystemEnvelope` is all zeros,
  // which looks like a real box at the origin, so the code must be tested before the box is used.
  std::int32_t RVX_LayerStatistics(std::int32_t /*layer*/, std::int32_t /*whole_layer*/,
                                   SystemEnvelope& /*envelope*/, std::int32_t& /*range_min*/,
                                   std::int32_t& /*range_max*/,
                                   std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SetLoadOnly(std::int32_t /*layer*/, std::int32_t /*on*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LockLayer(std::int32_t /*layer*/, std::int32_t /*mode*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LockArea(std::int32_t /*layer*/, std::int32_t /*mode*/,
                            const SystemEnvelope& /*area*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_UnlockLayer(std::int32_t /*layer*/) override { return server_code::not_started; }
  std::int32_t RVX_CreateLayer(const ServerLayerInfo& /*layer*/,
                               std::int32_t /*estimated_features*/,
                               std::int32_t /*stream_buffer*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_CreateAttributeTable(std::int32_t /*layer*/,
                                        std::string_view /*definitions*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DeleteLayer(std::int32_t /*layer*/, std::int32_t /*whole*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DescribeColumns(std::int32_t /*layer*/, ServerColumnList& /*out*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DescribeNamedColumns(std::int32_t /*layer*/, ServerColumnList& /*out*/,
                                        std::span<const std::string> /*names*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DescribeNamedColumn(std::int32_t /*layer*/, ServerColumnList& /*out*/,
                                       std::string_view /*name*/) override {
    return server_code::not_started;
  }
  // Answers the same -5 as the operations, not a database's own error number, so it adds no detail
  // about an earlier failure.
  std::int32_t RVX_DatabaseError() override { return server_code::not_started; }
  // The column list is neither dereferenced nor remembered, so here a null pointer is harmless and
  // the buffers need not outlive the call.
  std::int32_t RVX_SetAttributeMask(std::int32_t /*layer*/, ServerColumnList* /*columns*/,
                                    AttributeMask /*mode*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_FeatureAlloc(ServerFeature& /*feature*/) override {
    return server_code::not_started;
  }
  // Leaves the feature as it is, points included; its vector releases its memory when the feature
  // is destroyed.
  void RVX_FeatureFree(ServerFeature& /*feature*/) override {}
  std::int32_t RVX_FeatureCopy(ServerFeature& /*target*/,
                               const ServerFeature& /*source*/) override {
    return server_code::not_started;
  }
  // Does not run the shape rules of `verify_feature`: a valid feature gets -5 here as well, which
  // is distinct from `not_verified` (-27).
  std::int32_t RVX_FeatureVerify(ServerFeature& /*feature*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_FeatureBuffer(const ServerFeature& /*source*/, double /*distance*/,
                                 ServerFeature& /*result*/) override {
    return server_code::not_started;
  }
  // No dataset means no origin or scale to convert with. The output keeps its old value, and as
  // (0, 0) is also a possible system point, only the code shows that nothing was converted.
  std::int32_t RVX_ToSystem(SystemPoint& /*out*/, WorldPoint /*world*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_ToWorld(SystemPoint /*system*/, WorldPoint& /*out*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_GetFeature(std::int32_t /*layer*/, std::int32_t /*id*/,
                              ServerFeature& /*out*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DeleteFeature(std::int32_t /*layer*/, std::int32_t /*id*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_UpdateAttributes(std::int32_t /*layer*/, std::int32_t /*id*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_Insert(ServerFeature& /*feature*/) override { return server_code::not_started; }
  std::int32_t RVX_InsertWithAttributes(ServerFeature& /*feature*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SetSearchEnvelope(const SystemEnvelope& /*envelope*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SetSearchFeature(const ServerFeature& /*feature*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SetFilterFeature(const ServerFeature& /*feature*/, std::int32_t /*method*/,
                                    std::int32_t /*include*/) override {
    return server_code::not_started;
  }
  // Answers -5, not `search_end` (-3): the search failed, it did not find an empty layer. A loop
  // that stops only on -3 would never finish against this client, so callers must stop on any
  // nonzero code.
  std::int32_t RVX_SearchFirst(std::int32_t /*layer*/, std::int32_t /*method*/,
                               ServerFeature& /*out*/, std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SearchNext(ServerFeature& /*out*/) override { return server_code::not_started; }
  std::int32_t RVX_SearchFirstId(std::int32_t /*layer*/, std::int32_t /*method*/,
                                 std::int32_t& /*id*/, std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_SearchNextId(std::int32_t& /*id*/) override { return server_code::not_started; }
  // The void search calls are empty, so a caller can end or reset a search whose first step
  // failed.
  void RVX_SearchEnd() override {}
  void RVX_SearchReset() override {}
  std::int32_t RVX_QueryFirst(std::int32_t /*layer*/, ServerFeature& /*out*/,
                              std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_QueryNext(ServerFeature& /*out*/) override { return server_code::not_started; }
  std::int32_t RVX_QueryFirstId(std::int32_t /*layer*/, std::int32_t& /*id*/,
                                std::string_view /*where*/) override {
    return server_code::not_started;
  }
  // As with searches, the answer differs from the normal end, here `stream_end` (-4), so a reading
  // loop must also leave on other negative codes.
  std::int32_t RVX_StreamNextId(std::int32_t& /*layer*/, std::int32_t& /*id*/) override {
    return server_code::not_started;
  }
  void RVX_StreamEnd() override {}
  // The handle is not set, so it keeps whatever the caller put there; the later log calls ignore
  // its value.
  std::int32_t RVX_LogOpen(std::string_view /*name*/, std::int32_t /*mode*/,
                           std::int32_t& /*handle*/) override {
    return server_code::not_started;
  }
  void RVX_LogClose(std::int32_t /*handle*/) override {}
  void RVX_LogDelete(std::string_view /*name*/) override {}
  // The result doubles as a count, so its sign must be checked first: -5 cast to an unsigned size
  // would become a huge number.
  std::int32_t RVX_LogCount(std::int32_t /*handle*/) override { return server_code::not_started; }
  std::int32_t RVX_LogQuery(std::int32_t /*handle*/, std::int32_t /*layer*/,
                            std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LogSearch(std::int32_t /*handle*/, std::int32_t /*layer*/,
                             std::int32_t /*method*/, std::string_view /*where*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LogAdd(std::int32_t /*handle*/, std::int32_t /*layer*/,
                          std::int32_t /*id*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_LogOpenRead(std::string_view /*name*/, std::int32_t& /*layer*/,
                               std::int32_t& /*first_id*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_DeleteLogged(std::string_view /*name*/) override {
    return server_code::not_started;
  }
  // No transaction is opened, and `RVX_Commit` fails in the same way, so a caller cannot take
  // unsaved work for stored work.
  std::int32_t RVX_BeginTransaction() override { return server_code::not_started; }
  std::int32_t RVX_Commit() override { return server_code::not_started; }
  std::int32_t RVX_StreamLoadStart(std::int32_t /*layer*/, std::int32_t /*per_buffer*/,
                                   std::int32_t /*per_frame*/) override {
    return server_code::not_started;
  }
  std::int32_t RVX_StreamLoadEnd() override { return server_code::not_started; }
};

}  // namespace

// Returns the base type, which keeps `Placeholder` private to this file; the caller owns the
// object.
std::unique_ptr<ServerClient> make_server_placeholder() { return std::make_unique<Placeholder>(); }

// Hands ownership of a new instance straight to `install_server_client`, keeping no pointer here.
void install_server_placeholder() { install_server_client(make_server_placeholder()); }

}  // namespace zor
