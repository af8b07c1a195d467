// Layers, features and their attributes through the socket client: a load stream, searches by
// envelope, shape and where-clause with filters, read and write masks, logs and statistics,
// each judged against the points' own numbers and against SQLite reading the dataset file.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "host/layerserver/harness/layer_server.h"
#include "host/layerserver/sqlite_judge.h"
#include "platform/server_client/socket_client.h"

namespace zor {
namespace {

using test::LayerServer;

constexpr std::int32_t points_layer = 2;

ServerLayerInfo layer_record(std::int32_t number, std::string name, std::uint32_t mask) {
  ServerLayerInfo layer;
  layer.number = number;
  layer.name = std::move(name);
  layer.entity_mask = mask;
  return layer;
}

ServerFeature point_feature(std::int32_t layer, SystemPoint at) {
  ServerFeature feature;
  feature.layer = layer;
  feature.entity_type = EntityType::point;
  feature.points = {at};
  return feature;
}

// The ring must come closed, with its first point repeated at the end. Several rings may follow
// one another in the same list, as the touching square and triangle below do.
ServerFeature polygon_feature(std::int32_t layer, std::vector<SystemPoint> ring) {
  ServerFeature feature;
  feature.layer = layer;
  feature.entity_type = EntityType::polygon;
  feature.points = std::move(ring);
  return feature;
}

/// A dataset with the 100 points (i, j) × 100 system units, i, j = 0 to 9, CODE = 10i + j,
/// loaded through one stream; `code_of` gives each id's CODE.
class LoadedPoints : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the set-up, and googletest then skips the test body, so the tests
  // can rely on all hundred points being loaded.
  void SetUp() override {
    dataset_ = server_.make_dataset();
    ASSERT_EQ(
        client_.RVX_Connect(server_.address(), dataset_, test::test_user, test::test_password), 0);
    ASSERT_EQ(client_.RVX_CreateLayer(layer_record(points_layer, "points", 1), 100, 1), 0);
    ASSERT_EQ(
        client_.RVX_CreateAttributeTable(
            points_layer, "CODE integer, LABEL varchar2(10), SEEN date, RATE double precision"),
        0);
    // The list comes back in the order of the table's definition, and the loop below relies on it:
    // 0 is CODE, 1 LABEL, 2 SEEN, 3 RATE.
    ASSERT_EQ(client_.RVX_DescribeColumns(points_layer, columns_), 0);
    ASSERT_EQ(columns_.columns.size(), 4U);
    // The client keeps using this list by address. Each insert sends whatever values `columns_`
    // holds at that moment, so they must be set before the call.
    ASSERT_EQ(client_.RVX_SetAttributeMask(points_layer, &columns_, AttributeMask::write), 0);
    const std::int64_t frames = client_.frames_sent();
    ASSERT_EQ(client_.RVX_StreamLoadStart(points_layer, 1, 1000), 0);
    for (std::int32_t i = 0; i < 10; ++i) {
      for (std::int32_t j = 0; j < 10; ++j) {
        columns_.columns[0].value.integer = 10 * i + j;
        // One label fills all ten characters with trailing blanks, so that a later read can show
        // that blanks are not trimmed. It belongs to CODE 1.
        columns_.columns[1].value.text = i == 0 && j == 1 ? "ab        " : "p";
        // Months count from 0 and years from 1900, so this is 31 December 1999, which SQLite later
        // reads as 1999-12-31.
        columns_.columns[2].value.date = {.day = 31, .month = 11, .year = 99};
        // Eighths have an exact binary form, so no rounding enters: i = 3 and j = 5 give 3.625.
        columns_.columns[3].value.double_precision = i + j / 8.0;
        ServerFeature point = point_feature(points_layer, {100 * i, 100 * j});
        ASSERT_EQ(client_.RVX_InsertWithAttributes(point), 0);
        // The insert writes the new id into `point`. Keeping it beside the CODE lets the tests
        // name points by CODE without assuming how ids are given out.
        code_of_[point.id] = 10 * i + j;
      }
    }
    ASSERT_EQ(client_.RVX_StreamLoadEnd(), 0);
    // The start, one frame of all hundred inserts, and the end.
    EXPECT_EQ(client_.frames_sent() - frames, 3);
    // Takes the bound list off again, so a test that writes attributes has to set a mask of its
    // own.
    ASSERT_EQ(client_.RVX_SetAttributeMask(points_layer, nullptr, AttributeMask::write), 0);
  }

  /// The CODEs of ids, sorted.
  [[nodiscard]] std::vector<std::int32_t> codes(const std::vector<std::int32_t>& ids) {
    std::vector<std::int32_t> out;
    // `at` throws for an id that was never loaded, so a stray id fails the test instead of passing
    // as CODE 0.
    for (const std::int32_t id : ids)
      out.push_back(code_of_.at(id));
    // Sorting frees the comparison from the order of the search. Duplicates are kept, so a feature
    // found twice would show.
    std::ranges::sort(out);
    return out;
  }

  /// The ids of a search with the set-up already given.
  [[nodiscard]] std::vector<std::int32_t> search(std::int32_t method, std::string_view where) {
    std::vector<std::int32_t> ids;
    std::int32_t id = 0;
    // Any code other than 0 ends the loop, the normal end and an error alike. Callers therefore
    // compare with an exact list of CODEs, which a search cut short would not match.
    for (std::int32_t code = client_.RVX_SearchFirstId(points_layer, method, id, where); code == 0;
         code = client_.RVX_SearchNextId(id))
      ids.push_back(id);
    client_.RVX_SearchReset();
    return ids;
  }

  [[nodiscard]] std::filesystem::path file() const { return server_.dataset_file(dataset_); }

  // Declared before the client, so the client is destroyed first. `shared` can return by value
  // although copying is deleted, because the result is built in place.
  LayerServer server_ = LayerServer::shared();
  std::string dataset_;
  SocketClient client_;
  ServerColumnList columns_;
  std::map<std::int32_t, std::int32_t> code_of_;
};

TEST_F(LoadedPoints, SearchesByEnvelopeShapeAndWhereClauseWithFilters) {
  const SystemEnvelope box{250, 250, 550, 450};
  ASSERT_EQ(client_.RVX_SetSearchEnvelope(box), 0);
  // The box takes x = 300, 400, 500 and y = 300, 400, which makes six points. The tens digit of a
  // CODE is x / 100 and the units digit is y / 100.
  EXPECT_EQ(codes(search(0, "")), (std::vector<std::int32_t>{33, 34, 43, 44, 53, 54}));
  ASSERT_EQ(client_.RVX_SetSearchEnvelope(box), 0);
  EXPECT_EQ(codes(search(0, "CODE > 40")), (std::vector<std::int32_t>{43, 44, 53, 54}));

  // A near box with the edge-touch relation, and a triangle whose inside holds 3 points.
  ASSERT_EQ(client_.RVX_SetSearchEnvelope({650, 650, 750, 750}), 0);
  EXPECT_EQ(codes(search(6, "")), std::vector<std::int32_t>{77});
  ASSERT_EQ(client_.RVX_SetSearchFeature(
                polygon_feature(points_layer, {{50, 50}, {50, 350}, {350, 50}, {50, 50}})),
            0);
  // The slanted side runs along x + y = 400. (100, 100), (100, 200) and (200, 100) lie below it,
  // while (100, 300), (200, 200) and (300, 100) lie exactly on it and are not found by this
  // method.
  EXPECT_EQ(codes(search(7, "")), (std::vector<std::int32_t>{11, 12, 21}));

  // The same triangle as a filter that keeps what lies outside it.
  ASSERT_EQ(client_.RVX_SetSearchEnvelope({0, 0, 250, 250}), 0);
  ASSERT_EQ(client_.RVX_SetFilterFeature(
                polygon_feature(points_layer, {{50, 50}, {50, 350}, {350, 50}, {50, 50}}), 7, 0),
            0);
  // The box holds nine points, with x and y each 0, 100 or 200. The filter removes the three
  // inside the triangle, and 22 stays because it lies on the slanted side.
  EXPECT_EQ(codes(search(0, "")), (std::vector<std::int32_t>{0, 1, 2, 10, 20, 22}));

  std::int32_t id = 0;
  EXPECT_EQ(client_.RVX_SearchFirstId(points_layer, 16, id, ""), server_code::bad_search_method);
  // The grid ends at 900, so nothing matches and the first call itself answers with the end of the
  // search.
  ASSERT_EQ(client_.RVX_SetSearchEnvelope({5000, 5000, 6000, 6000}), 0);
  EXPECT_EQ(client_.RVX_SearchFirstId(points_layer, 0, id, ""), server_code::search_end);
}

TEST_F(LoadedPoints, QueriesReadTheColumnsOfTheReadMaskWithEveryFeature) {
  std::vector<std::int32_t> ids;
  std::int32_t id = 0;
  std::int32_t layer = 0;
  for (std::int32_t code = client_.RVX_QueryFirstId(points_layer, id, "CODE < 12"); code == 0;
       code = client_.RVX_StreamNextId(layer, id))
    ids.push_back(id);
  EXPECT_EQ(ids.size(), 12U);
  // The loop has already used up the end of the stream, which closed it. A further call therefore
  // answers that there is no stream, not that it has ended.
  EXPECT_EQ(client_.RVX_StreamNextId(layer, id), server_code::out_of_context);

  ServerColumnList read;
  // Names match in either case, and the list follows the order asked for, not that of the table: 0
  // is LABEL, 1 SEEN, 2 CODE.
  const std::vector<std::string> names{"label", "SEEN", "code"};
  ASSERT_EQ(client_.RVX_DescribeNamedColumns(points_layer, read, names), 0);
  // Each fetched feature now writes its attributes into `read`, which must outlive the queries
  // that use it.
  ASSERT_EQ(client_.RVX_SetAttributeMask(points_layer, &read, AttributeMask::read), 0);
  ServerFeature feature;
  ASSERT_EQ(client_.RVX_QueryFirst(points_layer, feature, "CODE = 1"), 0);
  // CODE 1 is i = 0, j = 1, so the point is (0, 100), and its envelope has no width or height.
  EXPECT_EQ(feature.points, (std::vector<SystemPoint>{{0, 100}}));
  EXPECT_EQ(feature.envelope, (SystemEnvelope{0, 100, 0, 100}));
  EXPECT_EQ(read.columns[0].value.text, "ab        ");
  EXPECT_EQ(read.columns[1].value.date.year, 99);
  EXPECT_EQ(read.columns[1].value.date.month, 11);
  EXPECT_EQ(read.columns[1].value.date.day, 31);
  EXPECT_EQ(read.columns[2].value.integer, 1);
  EXPECT_EQ(client_.RVX_QueryNext(feature), server_code::stream_end);
  EXPECT_EQ(test::sqlite_column(file(), "SELECT SEEN FROM attributes_2 WHERE CODE = 1"),
            std::vector<std::string>{"1999-12-31"});

  ServerColumnList unknown;
  EXPECT_EQ(client_.RVX_DescribeNamedColumn(points_layer, unknown, "NOPE"), server_code::no_column);
  EXPECT_EQ(client_.RVX_QueryFirstId(points_layer, id, "NOPE = 1"), server_code::bad_where_clause);
}

TEST_F(LoadedPoints, UpdatesDeletesAndLayerStatistics) {
  ServerColumnList rate;
  ASSERT_EQ(client_.RVX_DescribeNamedColumn(points_layer, rate, "RATE"), 0);
  // The mask names RATE alone, and the update sends the value that the list holds when it is
  // called.
  ASSERT_EQ(client_.RVX_SetAttributeMask(points_layer, &rate, AttributeMask::write), 0);
  const std::int32_t first = code_of_.begin()->first;
  rate.columns[0].value.double_precision = 2.75;
  ASSERT_EQ(client_.RVX_UpdateAttributes(points_layer, first), 0);
  EXPECT_EQ(test::sqlite_column(
                file(), "SELECT RATE FROM attributes_2 WHERE id = " + std::to_string(first)),
            std::vector<std::string>{"2.75"});

  SystemEnvelope box;
  std::int32_t low = 0;
  std::int32_t high = 0;
  ASSERT_EQ(client_.RVX_LayerStatistics(points_layer, 1, box, low, high, ""), 0);
  EXPECT_EQ(box, (SystemEnvelope{0, 0, 900, 900}));
  ASSERT_EQ(client_.RVX_LayerStatistics(points_layer, 0, box, low, high, "CODE >= 55"), 0);
  // The matches are 55 to 59 at x = 500 and every point from x = 600 on. The latter begin at y =
  // 0, so the box does too, although the column at 500 starts at y = 500.
  EXPECT_EQ(box, (SystemEnvelope{500, 0, 900, 900}));
  ASSERT_EQ(client_.RVX_LayerStatistics(points_layer, 0, box, low, high, "CODE = 56"), 0);
  EXPECT_EQ(box, (SystemEnvelope{500, 600, 500, 600}));

  ASSERT_EQ(client_.RVX_SetLoadOnly(points_layer, 1), 0);
  ServerLayerInfo record;
  ASSERT_EQ(client_.RVX_LayerInfoByNumber(points_layer, record), 0);
  // Load-only is one more bit in the mask that also holds the entity types, so switching it must
  // leave bit 1 as it was.
  EXPECT_EQ(record.entity_mask, 1U | layer_flag::load_only);
  ASSERT_EQ(client_.RVX_SetLoadOnly(points_layer, 0), 0);
  ASSERT_EQ(client_.RVX_LayerInfoByNumber(points_layer, record), 0);
  EXPECT_EQ(record.entity_mask, 1U);
  // Nothing is locked yet, so unlocking is refused. The same call succeeds below, once an area
  // lock is held.
  EXPECT_EQ(client_.RVX_UnlockLayer(points_layer), -48);
  EXPECT_EQ(client_.RVX_LockLayer(points_layer, 3), -34);
  // The box is inverted, its minimum of 10 lying above its maximum of 0.
  EXPECT_EQ(client_.RVX_LockArea(points_layer, 1, {10, 10, 0, 0}), -58);
  EXPECT_EQ(client_.RVX_LockArea(7, 1, {0, 0, 10, 10}), server_code::no_layer);
  ASSERT_EQ(client_.RVX_LockArea(points_layer, 1, {0, 0, 10, 10}), 0);
  EXPECT_EQ(client_.RVX_UnlockLayer(points_layer), 0);

  ASSERT_EQ(client_.RVX_DeleteFeature(points_layer, first), 0);
  EXPECT_EQ(client_.RVX_DeleteFeature(points_layer, first), server_code::no_feature);
  ServerFeature gone;
  EXPECT_EQ(client_.RVX_GetFeature(points_layer, first, gone), server_code::no_feature);
  // Deleting a feature takes its attribute row along, so 99 of the 100 remain.
  EXPECT_EQ(test::sqlite_number(file(), "SELECT count(*) FROM attributes_2"), 99);
  // With 0 the features go but their table can still be counted. With 1 the layer itself goes, and
  // its number is then unknown.
  ASSERT_EQ(client_.RVX_DeleteLayer(points_layer, 0), 0);
  EXPECT_EQ(test::sqlite_number(file(), "SELECT count(*) FROM features_2"), 0);
  ASSERT_EQ(client_.RVX_DeleteLayer(points_layer, 1), 0);
  ServerLayerInfo layer;
  EXPECT_EQ(client_.RVX_LayerInfoByNumber(points_layer, layer), server_code::no_layer);
}

TEST_F(LoadedPoints, LogsKeepIdsInSearchOrderAndDeleteThem) {
  std::int32_t log = 0;
  ASSERT_EQ(client_.RVX_LogOpen("box", 1, log), 0);
  ASSERT_EQ(client_.RVX_SetSearchEnvelope({250, 250, 550, 450}), 0);
  ASSERT_EQ(client_.RVX_LogSearch(log, points_layer, 0, ""), 0);
  client_.RVX_SearchReset();
  EXPECT_EQ(client_.RVX_LogCount(log), 6);
  client_.RVX_LogClose(log);

  std::vector<std::int32_t> ids;
  std::int32_t layer = 0;
  std::int32_t id = 0;
  // Opening for reading already delivers the first id, so the body handles it before the next one
  // is asked for.
  for (std::int32_t code = client_.RVX_LogOpenRead("box", layer, id); code == 0;
       code = client_.RVX_StreamNextId(layer, id)) {
    EXPECT_EQ(layer, points_layer);
    ids.push_back(id);
  }
  EXPECT_EQ(codes(ids), (std::vector<std::int32_t>{33, 34, 43, 44, 53, 54}));
  // Checked on the ids themselves, since `codes` sorts its result and would hide a wrong order.
  EXPECT_TRUE(std::ranges::is_sorted(ids));

  ASSERT_EQ(client_.RVX_LogOpen("empty", 1, log), 0);
  client_.RVX_LogClose(log);
  EXPECT_EQ(client_.RVX_LogOpenRead("empty", layer, id), server_code::stream_end);
  // Mode 1 made the logs above, whereas mode 2 expects the log to exist.
  EXPECT_EQ(client_.RVX_LogOpen("missing", 2, log), server_code::no_log);

  ASSERT_EQ(client_.RVX_DeleteLogged("box"), 0);
  // The log held six ids, so 94 features remain, and the envelopes table must shrink with them.
  EXPECT_EQ(test::sqlite_number(file(), "SELECT count(*) FROM features_2"), 94);
  EXPECT_EQ(test::sqlite_number(file(), "SELECT count(*) FROM envelopes_2"), 94);
  client_.RVX_LogDelete("box");
  EXPECT_EQ(client_.RVX_LogOpen("box", 2, log), server_code::no_log);
}

TEST(LayerServerFeatures, VerifiesBuffersAndRefusesWhatALayerDoesNotAllow) {
  const LayerServer server = LayerServer::shared();
  SocketClient client;
  ASSERT_EQ(client.RVX_Connect(server.address(), server.make_dataset(), test::test_user,
                               test::test_password),
            0);
  ASSERT_EQ(client.RVX_CreateLayer(layer_record(3, "areas", 48), 0, 0), 0);
  // Number and name must each be unique: this call repeats the number, the next one the name.
  EXPECT_EQ(client.RVX_CreateLayer(layer_record(3, "other", 48), 0, 0), server_code::layer_exists);
  EXPECT_EQ(client.RVX_CreateLayer(layer_record(4, "areas", 48), 0, 0), server_code::layer_exists);
  EXPECT_EQ(client.RVX_CreateLayer(layer_record(0, "zero", 48), 0, 0),
            server_code::layer_number_range);
  EXPECT_EQ(client.RVX_CreateLayer(layer_record(5, "none", 1U << 8U), 0, 0),
            server_code::bad_entity_mask);

  // A square with a triangle that touches it at (0, 5): two rings sharing a vertex.
  ServerFeature touching = polygon_feature(
      3, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}, {0, 5}, {4, 7}, {4, 3}, {0, 5}});
  EXPECT_EQ(client.RVX_FeatureVerify(touching), server_code::not_verified);
  // The insert refuses the same shape by itself, so a caller cannot store it by leaving out the
  // verification.
  EXPECT_EQ(client.RVX_Insert(touching), server_code::not_verified);
  // Merged into one ring that passes its start again.
  ServerFeature merged = polygon_feature(
      3, {{0, 5}, {4, 7}, {4, 3}, {0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}});
  EXPECT_EQ(client.RVX_FeatureVerify(merged), 0);
  ASSERT_EQ(client.RVX_Insert(merged), 0);
  ServerFeature read;
  ASSERT_EQ(client.RVX_GetFeature(3, merged.id, read), 0);
  EXPECT_EQ(read.points, merged.points);

  ServerFeature point = point_feature(3, {1, 1});
  // Mask 48 does not admit points, unlike the mask 1 of the points layer.
  EXPECT_EQ(client.RVX_Insert(point), -35);
  ServerFeature around;
  EXPECT_EQ(client.RVX_FeatureBuffer(point, 5.0, around), server_code::cannot_buffer);
  ServerFeature line;
  line.layer = 3;
  line.entity_type = EntityType::line;
  line.points = {{0, 0}, {100, 0}};
  ASSERT_EQ(client.RVX_FeatureBuffer(line, 10.0, around), 0);
  EXPECT_EQ(around.entity_type, EntityType::polygon);
  EXPECT_EQ(client.RVX_FeatureVerify(around), 0);
  // The line runs from x = 0 to 100 at y = 0, so an exact buffer of 10 would reach x = -10 and y =
  // 10. The bounds of 9 leave room for round ends drawn with straight segments.
  EXPECT_LE(around.envelope.xmin, -9);
  EXPECT_GE(around.envelope.ymax, 9);
}

}  // namespace
}  // namespace zor
