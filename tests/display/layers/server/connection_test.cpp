// Connecting the driver to a dataset, the layers of a dataset, and the driver without a server.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/server_client/client.h"
#include "platform/server_client/placeholder.h"
#include "platform/vkbase/messages.h"
#include "server_fixture.h"
#include "support/text.h"

namespace zor::layers::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both refusals return -1 and first name address, dataset and user; the second message tells them
// apart, -9 for the password and -16 for the dataset.
TEST_F(ServerLayers, AFailedLoginNamesTheServerAndUserButNeverThePassword) {
  LayerServer own(workspace_.path() / "own");
  connect(own);
  ServerLayer_Disconnect();
  const std::string address = own.address();
  // The wrong password is a string that would not turn up by chance, so finding it in a text would
  // mean that it leaked.
  const std::string wrong = "Wrong-Horse-41";
  const MessageCapture messages;
  EXPECT_EQ(ServerLayer_Connect(address, dataset_, "tester", wrong), -1);
  EXPECT_EQ(ServerLayer_Connect(address, "nothing", "tester", zor::test::test_password), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Unable to connect to " + address + ", " + dataset_ + ", for tester",
                          "RVX Error(-9) CANNOT VALIDATE THE SPECIFIED USER AND PASSWORD",
                          "Unable to connect to " + address + ", nothing, for tester",
                          "RVX Error(-16) SPECIFIED DATASET DOESN'T EXIST"));
  // The server is stopped before its output and dataset file are read, so that neither is still
  // being written.
  own.stop();
  // Both the refused and the accepted password are looked for, in the client's messages, the
  // server's output and the stored dataset.
  for (const std::string& text :
       {messages.text(), own.output(), zor::test::read_file(own.dataset_file(dataset_))}) {
    EXPECT_EQ(text.find(wrong), std::string::npos);
    EXPECT_EQ(text.find(zor::test::test_password), std::string::npos);
  }
}

// The dataset a layer is defined in is compared without case; the definition keeps the name the
// server gives it.
TEST_F(ServerLayers, ALayerKeepsItsDatasetAsTheServerNamesIt) {
  const std::int32_t layer = create_layer("Roads", "line");
  const std::string shouted = upper(dataset_);
  // If the name had no lower case letters, both spellings would be equal and the test would show
  // nothing.
  ASSERT_NE(shouted, dataset_);
  ASSERT_EQ(LAYER_Define("Loud", DatasourceKind::server, std::to_string(layer), shouted, "line"),
            0);
  const auto info = LAYER_GetInfo("Loud");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dataset, dataset_);
  EXPECT_GT(info->exists, 0);
  // The server does have the layer number, so -3 is the answer to the dataset, which is not the
  // connected one.
  EXPECT_EQ(LAYER_Define("Other", DatasourceKind::server, std::to_string(layer), "other", "line"),
            -3);
}

// Disconnect takes an optional dataset name and answers 1, changing nothing, when it is not the
// connected one.
TEST_F(ServerLayers, DisconnectingAnotherDatasetKeepsTheConnection) {
  std::string name;
  ASSERT_EQ(ServerLayer_Dataset(name), 0);
  EXPECT_EQ(name, dataset_);
  EXPECT_EQ(ServerLayer_Disconnect("other"), 1);
  // The 0 says that layer 2 does not exist, which takes a live connection to tell; without one the
  // same call gives -2 below.
  EXPECT_EQ(ServerLayer_Exists("2"), 0);
  EXPECT_EQ(ServerLayer_Disconnect(), 0);
  // Having no connection is not an error for this call: it returns 0 and empties the name, so a
  // caller must look at the name.
  EXPECT_EQ(ServerLayer_Dataset(name), 0);
  EXPECT_EQ(name, "");
  const MessageCapture messages;
  std::int32_t count = 0;
  std::vector<std::string> names;
  EXPECT_EQ(ServerLayer_Exists("2"), -2);
  EXPECT_EQ(ServerLayer_LayerNames("", names), -2);
  EXPECT_EQ(ServerLayer_ListLayers(""), -2);
  EXPECT_EQ(ServerLayer_LogCount("log", count), -2);
  EXPECT_EQ(ServerLayer_LoadEnd(), -2);
  EXPECT_EQ(ServerLayer_Disconnect(), 0);
  // The calls without a connection report it by their status alone and print nothing, and a second
  // disconnect still succeeds.
  EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(ServerLayers, ProgramsWithoutAServerFailToConnect) {
  // The connection is ended before the placeholder goes in, while the client that made it is still
  // installed.
  ServerLayer_Disconnect();
  install_server_placeholder();
  const MessageCapture messages;
  // Error -5 comes from the placeholder and not from the network, so the address need not lead
  // anywhere.
  EXPECT_EQ(ServerLayer_Connect("127.0.0.1:1", "parcels", "tester", "x"), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Unable to connect to 127.0.0.1:1, parcels, for tester",
                          "RVX Error(-5) RVX NOT STARTED, CANNOT PERFORM FUNCTION"));
  std::string name;
  EXPECT_EQ(ServerLayer_Dataset(name), 0);
  EXPECT_EQ(ServerLayer_Disconnect(), 0);
}

// Numbers start at 2 in a fresh dataset. Each later assertion relies on parcels being 2 and the
// next layer 3, so the order of creation matters.
TEST_F(ServerLayers, LayersTakeTheLowestFreeNumberAndAreListed) {
  ASSERT_EQ(create_layer("parcels", "poly"), 2);
  std::string text;
  ASSERT_EQ(ServerLayer_DescribeLayer(dataset_, "2", text), 0);
  EXPECT_EQ(text, "2 p---PD-- 2D");
  EXPECT_EQ(ServerLayer_DescribeLayer("other", "2", text), 1);
  {
    const MessageCapture messages;
    // The message gives 3, the number the new layer would have had. The refusal does not use it
    // up, since the next layer created gets 3.
    EXPECT_EQ(ServerLayer_CreateLayer(dataset_, "parcels", "none", "poly", 1, "", std::nullopt),
              -10);
    // The source is counted first: a missing coverage is reported, and counts nothing.
    EXPECT_THAT(messages.texts(),
                ElementsAre(HasSubstr("/none not found."), "Layer 'parcels'(3) already exists",
                            "RVX Error(-19) SPECIFIED LAYER ALREADY EXISTS"));
  }
  // The quote and the SQL words must be stored as plain text; the count of rows in layers further
  // down shows that the table is still there.
  const std::string hostile = "it's; drop table layers";
  ASSERT_EQ(create_layer(hostile, "point"), 3);
  EXPECT_EQ(ServerLayer_Exists(hostile), 1);
  // No layer has the name 3abc, so the 1 comes from its leading digits, read as layer 3.
  EXPECT_EQ(ServerLayer_Exists("3abc"), 1);
  EXPECT_EQ(ServerLayer_Exists("9"), 0);
  EXPECT_EQ(ServerLayer_TypeExists("2", 3), 1);
  EXPECT_EQ(ServerLayer_TypeExists(hostile, 2), 0);
  EXPECT_EQ(ServerLayer_TypeExists(hostile, 6), 1);
  std::vector<std::string> names;
  ASSERT_EQ(ServerLayer_LayerNames(dataset_, names), 0);
  // The names come in the order of the layer numbers, not of the alphabet, which would put the
  // second one first.
  EXPECT_THAT(names, ElementsAre("parcels", hostile));
  {
    const MessageCapture listing;
    ASSERT_EQ(ServerLayer_ListLayers(dataset_), 0);
    const auto lines = listing.texts();
    // Three heading lines, one line for each of the two layers and an empty last line make six.
    // The size is asserted because the lines are indexed next.
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0], fmt::format("{:56}  LAYER#    FTYPES  D", "LAYER_NAME"));
    EXPECT_EQ(lines[3], fmt::format("{:56}  {:>6}  p---PD-- 2D", "parcels", 2));
    EXPECT_EQ(lines[5], "");
  }
  EXPECT_EQ(sqlite_number("SELECT count(*) FROM layers"), 2);

  EXPECT_EQ(ServerLayer_DeleteLayer(dataset_, hostile), 0);
  EXPECT_EQ(ServerLayer_Exists(hostile), 0);
}

TEST_F(ServerLayers, AnEmptyDatasetListsItsHeadingsAlone) {
  const MessageCapture listing;
  ASSERT_EQ(ServerLayer_ListLayers(dataset_), 0);
  // The three heading lines and the empty last line remain.
  EXPECT_EQ(listing.texts().size(), 4U);
}

TEST_F(ServerLayers, ColumnsAreListedWithTheirTypes) {
  const std::int32_t layer = create_layer("parcels", "poly");
  add_attribute_table(layer,
                      "NAME varchar2(12), CODE integer, RATE double precision, "
                      "SEEN date, NOTE long raw");
  std::vector<LayerColumn> columns;
  ASSERT_EQ(LAYER_GetColumns("parcels", columns), 0);
  // Only the text column takes its width from the declaration, 12 from varchar2(12); the others
  // have the width of their type.
  EXPECT_THAT(columns, ElementsAre(LayerColumn{"NAME", ColumnType::text, 12},
                                   LayerColumn{"CODE", ColumnType::integer, 4},
                                   LayerColumn{"RATE", ColumnType::double_, 8},
                                   LayerColumn{"SEEN", ColumnType::date, 24},
                                   LayerColumn{"NOTE", ColumnType::binary, 8}));
  const MessageCapture listing;
  ASSERT_EQ(ServerLayer_ListColumns("parcels"), 0);
  const auto lines = listing.texts();
  // Three heading lines, five columns and a last line make nine, so NAME stands at index 3 and
  // SEEN, the fourth column, at 6.
  ASSERT_EQ(lines.size(), 9U);
  EXPECT_EQ(lines[3], fmt::format("{:40} STRING[12]", "NAME"));
  EXPECT_EQ(lines[6], fmt::format("{:40} DATE", "SEEN"));
  // There is no layer 9 in the dataset, which gives -5 rather than an empty list.
  EXPECT_EQ(ServerLayer_ListColumns("9"), -5);
}

}  // namespace
}  // namespace zor::layers::test
