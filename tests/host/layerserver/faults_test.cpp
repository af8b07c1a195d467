// Failures on purpose: a server that drops the connection or answers -46 at the Nth call of an
// operation, and a commit that meets another reader's lock on the dataset file. What is not
// committed is gone; what was committed stays, as SQLite reading the file shows.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "host/layerserver/harness/layer_server.h"
#include "host/layerserver/sqlite_judge.h"
#include "platform/server_client/socket_client.h"

namespace zor {
namespace {

using test::LayerServer;

ServerFeature point(std::int32_t layer, std::int32_t x) {
  ServerFeature feature;
  feature.layer = layer;
  feature.entity_type = EntityType::point;
  feature.points = {{x, 0}};
  return feature;
}

/// A connected client with layer 2 of points and a CODE column bound as its write mask.
struct PointLayer {
  explicit PointLayer(const LayerServer& server) : dataset(server.make_dataset()) {
    // The set-up throws because googletest's ASSERT macros return from the function they stand in,
    // which a constructor does not allow.
    if (client.RVX_Connect(server.address(), dataset, test::test_user, test::test_password) != 0)
      throw std::runtime_error("no connection");
    ServerLayerInfo layer;
    layer.number = 2;
    layer.name = "points";
    layer.entity_mask = 1;
    // The order matters: the table must exist before its columns can be described, and the list
    // must be filled before it is bound. The first call that answers other than 0 ends the chain.
    if (client.RVX_CreateLayer(layer, 0, 0) != 0 ||
        client.RVX_CreateAttributeTable(2, "CODE integer") != 0 ||
        client.RVX_DescribeColumns(2, columns) != 0 ||
        client.RVX_SetAttributeMask(2, &columns, AttributeMask::write) != 0)
      throw std::runtime_error("no layer");
  }

  /// Inserts `count` points; the code of the first failure, or 0.
  std::int32_t insert(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      // The client was given the address of `columns`, so the value set here goes out with the
      // next insert. A copy of this struct would leave the client bound to the list of the first
      // one.
      columns.columns[0].value.integer = i;
      ServerFeature feature = point(2, i);
      if (const std::int32_t code = client.RVX_InsertWithAttributes(feature); code != 0)
        return code;
    }
    return 0;
  }

  std::string dataset;
  SocketClient client;
  ServerColumnList columns;
};

// Counts through SQLite on the file itself, past the server, so rows of an open transaction do not
// show. The table name is pasted into the statement unquoted.
std::int64_t rows(const LayerServer& server, const std::string& dataset, const std::string& table) {
  return test::sqlite_number(server.dataset_file(dataset), "SELECT count(*) FROM " + table);
}

TEST(LayerServerFaults, ADroppedConnectionRollsBackTheLoadStreamButKeepsSingleInserts) {
  test::TempWorkspace workspace;
  const LayerServer server(workspace.path() / "datasets",
                           {.more = {"--close-after", "Insert:2501"}});
  PointLayer streamed(server);
  ASSERT_EQ(streamed.client.RVX_StreamLoadStart(2, 1, 1000), 0);
  // Inserts in a stream travel several to a frame, so the failure can surface later than the
  // 2501st call. Hence only the code is checked, not the point at which it came.
  EXPECT_EQ(streamed.insert(4000), server_code::network_failed);
  EXPECT_EQ(streamed.client.RVX_StreamLoadEnd(), server_code::out_of_context);
  // The 2500 inserts before the drop belonged to the open stream, and none of them may remain.
  EXPECT_EQ(rows(server, streamed.dataset, "features_2"), 0);
  EXPECT_EQ(rows(server, streamed.dataset, "attributes_2"), 0);

  // Without a stream each insert commits alone, up to the one the server drops.
  const LayerServer again(workspace.path() / "more", {.more = {"--close-after", "Insert:301"}});
  PointLayer single(again);
  EXPECT_EQ(single.insert(400), server_code::network_failed);
  // The 301st insert is the one dropped, which leaves 300. Equal counts in both tables show that a
  // feature and its attributes are stored together.
  EXPECT_EQ(rows(again, single.dataset, "features_2"), 300);
  EXPECT_EQ(rows(again, single.dataset, "attributes_2"), 300);
  ServerVersion version;
  EXPECT_EQ(single.client.RVX_GetVersion(version), server_code::out_of_context);
}

TEST(LayerServerFaults, AFailedCallAnswersLogIoAndChangesNothing) {
  test::TempWorkspace workspace;
  const LayerServer server(workspace.path() / "datasets", {.more = {"--fail", "LogAdd:2"}});
  PointLayer layer(server);
  ASSERT_EQ(layer.insert(3), 0);
  std::int32_t log = 0;
  ASSERT_EQ(layer.client.RVX_LogOpen("ids", 1, log), 0);
  EXPECT_EQ(layer.client.RVX_LogAdd(log, 2, 1), 0);
  EXPECT_EQ(layer.client.RVX_LogAdd(log, 2, 2), server_code::log_io);
  EXPECT_EQ(layer.client.RVX_LogAdd(log, 2, 3), 0);
  // Of three adds the second was refused, so two entries count, and the third shows that the log
  // stayed usable.
  EXPECT_EQ(layer.client.RVX_LogCount(log), 2);
}

TEST(LayerServerFaults, ACommitThatMeetsAReadersLockStaysOpenUntilItCanFinish) {
  const LayerServer server = LayerServer::shared();
  PointLayer layer(server);
  ASSERT_EQ(layer.client.RVX_StreamLoadStart(2, 1, 1000), 0);
  ASSERT_EQ(layer.insert(10), 0);

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(server.dataset_file(layer.dataset).c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no lock in SQLite. The SELECT takes the shared lock, and the open
  // transaction keeps it until COMMIT.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM layers;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(layer.client.RVX_StreamLoadEnd(), server_code::database_failed);
  EXPECT_EQ(layer.client.RVX_DatabaseError(), SQLITE_BUSY);
  ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(reader);

  // The same call is simply repeated once the reader is gone. No point is inserted again, so the
  // ten rows can only come from the stream that stayed open.
  EXPECT_EQ(layer.client.RVX_StreamLoadEnd(), 0);
  EXPECT_EQ(rows(server, layer.dataset, "features_2"), 10);
  EXPECT_EQ(rows(server, layer.dataset, "attributes_2"), 10);
}

TEST(LayerServerFaults, TransactionsCommitWhatTheyHoldAndADisconnectionDropsTheRest) {
  const LayerServer server = LayerServer::shared();
  PointLayer layer(server);
  ASSERT_EQ(layer.client.RVX_BeginTransaction(), 0);
  // A second begin is refused but leaves the first transaction standing, as the five inserts
  // committed below show.
  EXPECT_EQ(layer.client.RVX_BeginTransaction(), -68);
  ASSERT_EQ(layer.insert(5), 0);
  ASSERT_EQ(layer.client.RVX_Commit(), 0);
  ASSERT_EQ(layer.client.RVX_BeginTransaction(), 0);
  ASSERT_EQ(layer.insert(7), 0);
  layer.client.RVX_Disconnect();
  // Five were committed and seven were still open at the disconnection, so 5 and not 12.
  EXPECT_EQ(rows(server, layer.dataset, "features_2"), 5);
  EXPECT_EQ(rows(server, layer.dataset, "envelopes_2"), 5);
}

}  // namespace
}  // namespace zor
