// Names and where-clauses from outside reach the server only as values and conditions: SQLite,
// reading the dataset file, finds every table and row where it was.
#include <gtest/gtest.h>

#include "host/layerserver/harness/layer_server.h"
#include "host/layerserver/sqlite_judge.h"
#include "platform/server_client/socket_client.h"

namespace zor {
namespace {

using test::LayerServer;

// Each test gets its own dataset from make_dataset with one layer, number 2, whose name holds a
// quote and a second statement. Its table attributes_2 has the columns `"x";drop` and CODE, and
// three points carry CODE 1, 2 and 3. The exact row counts in the tests rest on this setup.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dataset_ = server_.make_dataset();
    ASSERT_EQ(
        client_.RVX_Connect(server_.address(), dataset_, test::test_user, test::test_password), 0);
    ServerLayerInfo layer;
    layer.number = 2;
    layer.name = "it's; drop table layers";
    layer.entity_mask = 1;
    ASSERT_EQ(client_.RVX_CreateLayer(layer, 0, 0), 0);
    ASSERT_EQ(client_.RVX_CreateAttributeTable(2, R"("x";drop integer, CODE integer)"), 0);
    ServerColumnList columns;
    ASSERT_EQ(client_.RVX_DescribeColumns(2, columns), 0);
    ASSERT_EQ(client_.RVX_SetAttributeMask(2, &columns, AttributeMask::write), 0);
    for (std::int32_t code = 1; code <= 3; ++code) {
      // The insert is handed only the point. The attribute values come from the list registered by
      // address above, so changing CODE in place before each insert gives every row its own
      // number. The first column keeps the value that the description gave it.
      columns.columns[1].value.integer = code;
      ServerFeature point;
      point.layer = 2;
      point.entity_type = EntityType::point;
      point.points = {{code, code}};
      ASSERT_EQ(client_.RVX_InsertWithAttributes(point), 0);
    }
    // `columns` ends with this method while the client lives on through the test, so the
    // registered pointer is taken back here.
    ASSERT_EQ(client_.RVX_SetAttributeMask(2, nullptr, AttributeMask::write), 0);
    // Taken last, once the setup has made its tables, so that a later difference can only come
    // from the test itself.
    tables_ = tables();
  }

  [[nodiscard]] std::vector<std::string> tables() const {
    return test::sqlite_column(server_.dataset_file(dataset_),
                               "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  }

  // `table` is pasted into the SQL unquoted, so it has to be a plain identifier such as
  // features_2.
  [[nodiscard]] std::int64_t rows(const std::string& table) const {
    return test::sqlite_number(server_.dataset_file(dataset_), "SELECT count(*) FROM " + table);
  }

  LayerServer server_ = LayerServer::shared();
  std::string dataset_;
  SocketClient client_;
  std::vector<std::string> tables_;
};

TEST_F(HostileInput, NamesAreValuesAndIdentifiersStayQuoted) {
  ServerLayerInfo found;
  ASSERT_EQ(client_.RVX_LayerInfoByName("it's; drop table layers", found), 0);
  EXPECT_EQ(found.number, 2);
  // Taken as a value, this text is just a name that no layer has. Pasted between quotes it would
  // be a condition true for every row, and layer 2 would be found.
  EXPECT_EQ(client_.RVX_LayerInfoByName("x' OR '1'='1", found), server_code::no_layer);
  std::vector<ServerLayerInfo> layers;
  ASSERT_EQ(client_.RVX_ListLayers(layers), 0);
  ASSERT_EQ(layers.size(), 1U);
  EXPECT_EQ(layers[0].name, "it's; drop table layers");

  ServerColumnList columns;
  ASSERT_EQ(client_.RVX_DescribeColumns(2, columns), 0);
  ASSERT_EQ(columns.columns.size(), 2U);
  EXPECT_EQ(columns.columns[0].name, R"("x";drop)");
  EXPECT_EQ(columns.columns[0].type, ServerColumnType::integer);
  // SQLite itself reports the column as `"x";drop`, quotes and semicolon being part of the name,
  // between the server's own id and CODE.
  EXPECT_EQ(test::sqlite_column(server_.dataset_file(dataset_),
                                "SELECT name FROM pragma_table_info('attributes_2') ORDER BY cid"),
            (std::vector<std::string>{"id", R"("x";drop)", "CODE"}));
  EXPECT_EQ(rows("layers"), 1);
  EXPECT_EQ(rows("users"), 1);
}

TEST_F(HostileInput, AWhereClauseIsOneConditionOnTheLayersOwnTable) {
  struct Case {
    std::string where;
    std::int32_t code;
    std::size_t ids;
  };
  // The refused texts close a parenthesis, add a statement, read another table through a subquery,
  // or ask for unbounded work. The accepted ones show what must keep working. A trailing comment
  // must not swallow what the server puts after the condition, and `"""x"";drop"` is the odd
  // column with its inner quotes doubled. It is 0 in the three rows, so CODE > 1 leaves two ids.
  const std::vector<Case> cases{
      {"1=1); delete from attributes_2; --", server_code::bad_where_clause, 0},
      {"1=1; drop table layers", server_code::bad_where_clause, 0},
      {"CODE = 1 OR EXISTS (SELECT 1 FROM users)", server_code::bad_where_clause, 0},
      {"1=1) UNION SELECT hash FROM users --", server_code::bad_where_clause, 0},
      {"CODE IN (SELECT number FROM layers)", server_code::bad_where_clause, 0},
      {"length(zeroblob(100000000)) > 0", server_code::bad_where_clause, 0},
      {"EXISTS (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)",
       server_code::bad_where_clause, 0},
      {"CODE = 2 -- a comment ends at the line", 0, 1},
      {R"("""x"";drop" = 0 AND CODE > 1)", 0, 2},
      {"CODE > 0", 0, 3},
  };
  for (const Case& c : cases) {
    std::int32_t id = 0;
    std::size_t ids = 0;
    std::int32_t layer = 0;
    const std::int32_t code = client_.RVX_QueryFirstId(2, id, c.where);
    EXPECT_EQ(code, c.code) << c.where;
    // The query itself yields the first id, so the loop starts from its code and counts one id for
    // each zero. A refused query skips the loop and leaves 0, while `CODE > 0` counts the first id
    // and two streamed ones before the code turns nonzero.
    for (std::int32_t next = code; next == 0; next = client_.RVX_StreamNextId(layer, id))
      ++ids;
    EXPECT_EQ(ids, c.ids) << c.where;
  }
  std::int32_t log = 0;
  ASSERT_EQ(client_.RVX_LogOpen("l", 1, log), 0);
  // Log queries and statistics take where-clauses through calls of their own, so each gets a text
  // that tries to close the parenthesis and add a delete.
  EXPECT_EQ(client_.RVX_LogQuery(log, 2, "0); delete from logs; --"),
            server_code::bad_where_clause);
  SystemEnvelope box;
  std::int32_t low = 0;
  std::int32_t high = 0;
  EXPECT_EQ(client_.RVX_LayerStatistics(2, 0, box, low, high, "1); delete from layers; --"),
            server_code::bad_where_clause);
  // Codes alone would not show that nothing ran, so the file is compared with the state after the
  // setup.
  EXPECT_EQ(tables(), tables_);
  EXPECT_EQ(rows("attributes_2"), 3);
  EXPECT_EQ(rows("features_2"), 3);
  EXPECT_EQ(rows("layers"), 1);
}

TEST_F(HostileInput, DefinitionsWithoutAKnownTypeOrWidthAreRefused) {
  ServerLayerInfo layer;
  layer.number = 3;
  layer.name = "three";
  layer.entity_mask = 1;
  ASSERT_EQ(client_.RVX_CreateLayer(layer, 0, 0), 0);
  // In turn: a string without a width, an unknown type, one name twice in different case, no name
  // at all, the name of the id column that the server adds itself, and a width of zero.
  for (const std::string_view text : {"NAME varchar2", "NAME text", "A integer, a smallint",
                                      " integer", "id integer", "NAME varchar2(0)"})
    EXPECT_EQ(client_.RVX_CreateAttributeTable(3, text), server_code::bad_parameter) << text;
  // The refusals left no table behind, as layer 3 still takes a definition here. The next call is
  // well formed too but fails, since the layer now has its table.
  EXPECT_EQ(client_.RVX_CreateAttributeTable(3, "NAME long varchar(12), CODE double precision"), 0);
  EXPECT_EQ(client_.RVX_CreateAttributeTable(3, "B integer"), -62);
  ServerColumnList columns;
  ASSERT_EQ(client_.RVX_DescribeColumns(3, columns), 0);
  ASSERT_EQ(columns.columns.size(), 2U);
  EXPECT_EQ(columns.columns[0].type, ServerColumnType::string);
  EXPECT_EQ(columns.columns[0].width, 12);
  EXPECT_EQ(columns.columns[1].type, ServerColumnType::double_precision);
  EXPECT_EQ(columns.columns[1].width, 8);
}

}  // namespace
}  // namespace zor
