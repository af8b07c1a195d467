// Connecting to a dataset: the login, unknown datasets, the password kept out of every file and
// message, and the placeholder that programs without a server carry.
#include <cmath>

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "host/layerserver/harness/layer_server.h"
#include "host/layerserver/sqlite_judge.h"
#include "platform/server_client/placeholder.h"
#include "platform/server_client/socket_client.h"

namespace zor {
namespace {

using test::LayerServer;
using test::test_password;
using test::test_user;

// One client goes through refused logins, a good one, and a disconnect; the server's dataset file
// and output are then searched for the password.
TEST(LayerServerConnection, OpensTheDatasetOnlyForItsUserAndPassword) {
  test::TempWorkspace workspace;
  // This test has a server of its own rather than the shared one, because it stops the server
  // further down and searches all of its output.
  LayerServer server(workspace.path() / "datasets");
  const std::string dataset = server.make_dataset(100, 500.0, -20.0);
  SocketClient client;
  EXPECT_EQ(client.RVX_Connect(server.address(), dataset, test_user, "not-the-password"),
            server_code::bad_login);
  EXPECT_EQ(client.RVX_Connect(server.address(), dataset, "someone", test_password),
            server_code::bad_login);
  EXPECT_EQ(client.RVX_Connect(server.address(), "no_such_set", test_user, test_password),
            server_code::no_dataset);
  // The name climbs out of the datasets folder into the workspace above it, and must be refused
  // rather than followed.
  EXPECT_EQ(client.RVX_Connect(server.address(), "../" + dataset, test_user, test_password), -26);
  EXPECT_EQ(client.RVX_Connect("127.0.0.1:1", dataset, test_user, test_password),
            server_code::network_failed);

  // The same client has failed to connect five times by now, so this also checks that a failed
  // attempt leaves it fit for another.
  ASSERT_EQ(client.RVX_Connect(server.address(), dataset, test_user, test_password), 0);
  ServerDatasetInfo described;
  ASSERT_EQ(client.RVX_DescribeDataset(described), 0);
  EXPECT_EQ(described.name, dataset);
  EXPECT_EQ(described.scale, 100);
  EXPECT_EQ(described.origin_x, 500.0);
  ServerVersion version;
  ASSERT_EQ(client.RVX_GetVersion(version), 0);
  EXPECT_EQ(version.major, 4);
  EXPECT_EQ(version.minor, 0);

  client.RVX_Disconnect();
  EXPECT_EQ(client.RVX_DescribeDataset(described), server_code::out_of_context);
  std::vector<ServerLayerInfo> layers;
  EXPECT_EQ(client.RVX_ListLayers(layers), server_code::out_of_context);

  // Stopped before the file and the output are read, so that the server adds nothing to either
  // afterwards.
  server.stop();
  const std::string file = test::read_file(server.dataset_file(dataset));
  EXPECT_EQ(file.find(test_password), std::string::npos);
  EXPECT_EQ(server.output().find(test_password), std::string::npos);
  // SQLite's length counts the bytes of a blob but the characters of a text.
  EXPECT_EQ(test::sqlite_number(server.dataset_file(dataset), "SELECT length(hash) FROM users"),
            32);
}

TEST(LayerServerConnection, ConvertsWithTheDatasetsOriginAndScaleRoundingHalfAway) {
  const LayerServer server = LayerServer::shared();
  const std::string dataset = server.make_dataset(100, 10.0, 20.0);
  SocketClient client;
  SystemPoint point;
  // The origin and scale belong to a dataset, so there is nothing to convert with before a login.
  EXPECT_EQ(client.RVX_ToSystem(point, {1.0, 1.0}), server_code::out_of_context);
  ASSERT_EQ(client.RVX_Connect(server.address(), dataset, test_user, test_password), 0);

  struct Case {
    WorldPoint world;
    std::int32_t code;
    SystemPoint system;
  };
  // A system coordinate is (world - origin) * scale, rounded: 10.125 gives 0.125 * 100 = 12.5, so
  // 13, and 19.875 gives -12.5, so -13. An eighth is exact in binary, which makes both true ties.
  // The fourth case lands 48 above the lowest 32-bit value; the fifth gives 2147484000, past the
  // highest, 2147483647.
  const std::vector<Case> cases{
      {{10.0, 20.0}, 0, {0, 0}},
      {{10.125, 19.875}, 0, {13, -13}},  // halves go away from zero
      {{10.004, 20.0149}, 0, {0, 1}},
      {{-21474826.0, 20.0}, 0, {-2147483600, 0}},
      {{21474850.0, 20.0}, server_code::bad_parameter, {}},  // past 32 bits
      {{std::nan(""), 0.0}, server_code::bad_parameter, {}},
      {{0.0, HUGE_VAL}, server_code::bad_parameter, {}},
  };
  for (const Case& c : cases) {
    // The 77s are a mark: a refused conversion must leave its output as it was.
    SystemPoint out{77, 77};
    EXPECT_EQ(client.RVX_ToSystem(out, c.world), c.code) << c.world.x << " " << c.world.y;
    const SystemPoint expected = c.code == 0 ? c.system : SystemPoint{77, 77};
    EXPECT_EQ(out, expected) << c.world.x << " " << c.world.y;
  }
  WorldPoint back;
  // The way back divides by the scale and adds the origin: 150 / 100 + 10 = 11.5 and -250 / 100 +
  // 20 = 17.5.
  ASSERT_EQ(client.RVX_ToWorld({150, -250}, back), 0);
  EXPECT_DOUBLE_EQ(back.x, 11.5);
  EXPECT_DOUBLE_EQ(back.y, 17.5);
}

TEST(LayerServerConnection, ThePlaceholderAnswersNotStartedAndWritesNothing) {
  const auto placeholder = make_server_placeholder();
  // A socket client answers network_failed for this address, so not_started shows that the answer
  // does not come from a connection attempt.
  EXPECT_EQ(placeholder->RVX_Connect("127.0.0.1:1", "parcels", "tester", "x"),
            server_code::not_started);
  ServerLayerInfo layer;
  // Set beforehand, as the id is below, so that a write by the placeholder would show.
  layer.number = 9;
  EXPECT_EQ(placeholder->RVX_LayerInfoByNumber(2, layer), server_code::not_started);
  EXPECT_EQ(layer.number, 9);
  std::int32_t id = 5;
  EXPECT_EQ(placeholder->RVX_SearchNextId(id), server_code::not_started);
  EXPECT_EQ(id, 5);
  // Without a client of its own, a program has the placeholder.
  EXPECT_EQ(server_client().RVX_Commit(), server_code::not_started);
}

}  // namespace
}  // namespace zor
