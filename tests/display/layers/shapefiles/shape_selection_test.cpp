// Attribute queries over a shapefile's table, checked against a filter of the same rows that the
// tests' own Python writes out.
#include "display/layers/shapefiles/shape_selection.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/reference_entries.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::layers {
namespace {

// The script writes this many records and the selections are sized by it, so the two sides must
// agree for their bits to line up.
constexpr std::size_t rows = 10000;

/// The queries of the table and, in Python, which rows each selects.
const std::vector<std::pair<std::string, std::string>> queries = {
    {"AREA GT 500 AND NAME CN 'MILL'", "r['AREA'] > 500 and 'MILL' in r['NAME']"},
    {"CODE IN {1,3->5}", "r['CODE'] == 1 or 3 <= r['CODE'] <= 5"},
    {"NAME IN {'A', 'B'->'D'}", "r['NAME'] == 'A' or 'B' <= r['NAME'] <= 'D'"},
    {"NOT ( AREA LE 10 OR CODE EQ 2 )", "not (r['AREA'] <= 10 or r['CODE'] == 2)"},
    {"NAME LK 'M*L'", "fnmatch.fnmatchcase(r['NAME'], 'M*L')"},
    {".TRUE.", "True"},
    {".false.", "False"},
    {"AREA / CODE GT 1", "r['CODE'] != 0 and r['AREA'] / r['CODE'] > 1"},
    {"area ** 0.5 lt 10 and ( code + 1 ) * 2 ge 6",
     "r['AREA'] ** 0.5 < 10 and (r['CODE'] + 1) * 2 >= 6"},
    {"^ NAME NE 'BZ' | CODE = 6", "r['NAME'] == 'BZ' or r['CODE'] == 6"},
    {"LN AREA GT 6.5 XOR CODE <> 0",
     "(r['AREA'] > 0 and math.log(r['AREA']) > 6.5) != (r['CODE'] != 0)"},
};

// Python draws the rows once and uses the same list both to write the shapefile and to evaluate
// the filters. The fixed seed makes a failure repeatable, and AREA is rounded to the two decimals
// that its field stores, so both sides compare equal numbers.
void write_table() {
  std::string script =
      "import fnmatch, math, random\nrandom.seed(51)\n"
      "names = ['A', 'B', 'BZ', 'C', 'D', 'DA', 'MILL', 'MILLER', 'HAMILL', 'MEL', 'MAIL', 'ML',"
      " 'SMILL', 'M', 'E']\n"
      "rs = [{'NAME': random.choice(names), 'CODE': random.randrange(7),"
      " 'AREA': round(random.uniform(0, 1000), 2)} for _ in range(" +
      std::to_string(rows) +
      ")]\n"
      "write({'base': 'rows', 'type': 1, 'shapes': [{'points': [[i, i]]} for i in range(len(rs))],"
      " 'fields': [['NAME','C',10,0], ['CODE','N',6,0], ['AREA','N',12,2]],"
      " 'rows': [[r['NAME'], r['CODE'], r['AREA']] for r in rs]})\n"
      "tests = [\n";
  // The filters become a Python list in the order of `queries`, so line q of the result file
  // belongs to query q.
  for (const auto& [query, filter] : queries)
    script += "  lambda r: " + filter + ",\n";
  // Each filter gives one line with a '1' or '0' per row. One more line counts the rows whose CODE
  // is 0, which tells how many divisions by zero to expect.
  script +=
      "]\nwith open('expected', 'w') as f:\n"
      "  for t in tests:\n"
      "    f.write(''.join('1' if t(r) else '0' for r in rs) + '\\n')\n"
      "  f.write(str(sum(1 for r in rs if r['CODE'] == 0)) + '\\n')\n";
  test::run_shapefile_script(script);
}

// Gives the form that the script writes, first row first, so that a selection can be compared with
// a line of the file as text.
std::string bits(const std::vector<bool>& selected) {
  std::string text;
  for (const bool b : selected)
    text.push_back(b ? '1' : '0');
  return text;
}

// SetUp writes a new table of 10000 points for each test. The tests mostly call SHPSEL directly
// through `select`, and the last one checks that a query set on a layer gives the same rows
// through a cursor.
class ShapeSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
    LAYER_Init();
    ASSERT_EQ(SHAPELAYER_INIT_F(), 0);
    write_table();
  }
  void TearDown() override { LAYER_End(); }

  /// SHPSEL's status, its selection in `selected`.
  static std::int32_t select(std::string_view query, std::vector<bool>& selected) {
    // SHPSEL does not clear what it is given, so the vector is sized and reset before each query.
    // Without this, rows of an earlier query would remain selected.
    selected.assign(rows, false);
    return SHPSEL("rows.shp", -1, query, selected);
  }

  test::TempWorkspace workspace_;
};

TEST_F(ShapeSelection, SelectsAsAFilterOfTheSameRows) {
  std::ifstream expected("expected");
  std::vector<std::string> lines;
  for (std::string line; std::getline(expected, line);)
    lines.push_back(line);
  // One line for each query and the final count.
  ASSERT_EQ(lines.size(), queries.size() + 1);
  const auto zeros = std::stoul(lines.back());
  std::vector<bool> selected;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    const auto& [query, filter] = queries[q];
    const std::string& line = lines[q];
    const MessageCapture messages;
    ASSERT_EQ(select(query, selected), 0) << query << "\n" << messages.text();
    EXPECT_EQ(bits(selected), line) << query;
    // Every row with CODE 0 gives one message and is left unselected, but the query as a whole
    // still succeeds with status 0.
    if (query == "AREA / CODE GT 1") {
      EXPECT_EQ(messages.texts(MessageKind::nonftl),
                std::vector<std::string>(zeros, "** ATTEMPTED DIVIDE BY ZERO **"));
    } else {
      EXPECT_EQ(messages.text(), "") << query;
    }
  }
}

TEST_F(ShapeSelection, TakesTheWholeQuery) {
  // The term that decides lies beyond the first 320 characters.
  std::string query;
  // These eight terms all select CODE 1, and together they already pass 320 characters. Only the
  // last term adds CODE 3, so a query cut short could not give the rows of the list {1 3}.
  for (int n = 0; n < 8; ++n)
    query += "CODE EQ 1.0000000000000000000000000000000000000 OR ";
  query += "CODE EQ 3";
  ASSERT_GT(query.size(), 400U);
  std::vector<bool> ones, whole;
  ASSERT_EQ(select(query, whole), 0);
  ASSERT_EQ(select("CODE IN {1 3}", ones), 0);
  EXPECT_EQ(whole, ones);
}

TEST_F(ShapeSelection, RefusesWhatDoesNotParse) {
  // In all 41 operands and 40 operators make 81 elements, which is refused. The case that drops
  // the last 11 characters, " AND .TRUE.", has 79 and is accepted.
  const std::string eighty = [] {
    std::string text = ".TRUE.";
    for (int n = 0; n < 40; ++n)
      text += " AND .TRUE.";
    return text;
  }();
  // The two lists stand on either side of the limit: 21 elements are refused and 20 pass.
  const std::string twenty_one = "CODE IN {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21}";
  const std::string twenty = "CODE IN {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20}";
  // Used once as a bare name and once inside quotes, as the length limit holds for both.
  const std::string long_name(400, 'X');
  // Blanks matter to the parser: "AREA>10" is taken as one token and looked up as an item, which
  // gives -2. In "nope eq 1" the unknown item is reported in upper case and evaluation goes on to
  // a second message, with status -1. A list without its closing brace is reported with the same
  // words as a missing quote.
  const struct {
    std::string query;
    std::int32_t status;
    std::vector<std::string> messages;
  } cases[] = {
      {"AREA>10", -2, {"** ITEM \"AREA>10\" NOT FOUND **"}},
      {"{1,2}", -1, {"** NOT AN EXPRESSION **"}},
      {"", -1, {"** NOT AN EXPRESSION **"}},
      {twenty_one, -1, {"** More than 20 Elements in a List **"}},
      {twenty, 0, {}},
      {eighty, -1, {"** Too many elements in expression **"}},
      {eighty.substr(0, eighty.size() - 11), 0, {}},
      {"( CODE EQ 1", -1, {"** SYNTAX ERROR **"}},
      {"CODE EQ 1 )", -1, {"** SYNTAX ERROR **"}},
      {"CODE EQ EQ 1", -1, {"** ERROR - Wrong Item Type. Cannot perform operation. **"}},
      {"AND", -1, {"** ERROR - Wrong Item Type. Cannot perform operation. **"}},
      {"NAME EQ 'A", -1, {"** Unmatched quote in token **", "** Unable to evaluate expression **"}},
      {"CODE IN {1,2",
       -1,
       {"** Unmatched quote in token **", "** Unable to evaluate expression **"}},
      {long_name + " EQ 1", -1, {"** Token too long **", "** Unable to evaluate expression **"}},
      {"NAME EQ '" + long_name + "'",
       -1,
       {"** Token too long **", "** Unable to evaluate expression **"}},
      {"nope eq 1",
       -1,
       {"** ITEM \"NOPE\" NOT FOUND **",
        "** ERROR - Wrong Item Type. Cannot perform operation. **"}},
      {"{'A','B'} IN NAME", -1, {"** Bad IN Syntax **"}},
      {"CODE IN {'A'}", -1, {"** ERROR - Wrong Item Type. Cannot perform operation. **"}},
      {"CODE GT 'A'", -1, {"** ERROR - Wrong Item Type. Cannot perform operation. **"}},
      {"^CODE EQ 1", -1, {}},
      {"CODE + 1", -2, {}},
  };
  std::vector<bool> selected;
  for (const auto& c : cases) {
    const MessageCapture messages;
    EXPECT_EQ(select(c.query, selected), c.status) << c.query;
    // The whole list is compared, so an extra, missing or reordered message fails the case too.
    EXPECT_EQ(messages.texts(MessageKind::nonftl), c.messages) << c.query;
    // `select` has cleared the vector, so all zeros means that the failed query marked no row
    // before it gave up.
    if (c.status != 0) {
      EXPECT_EQ(bits(selected), std::string(rows, '0')) << c.query;
    }
  }
}

TEST_F(ShapeSelection, FailuresLeaveThePoolsAndCursorsFree) {
  test::run_shapefile_script(
      "write({'base': 'few', 'type': 1, 'shapes': [{'points': [[0, 0]]}, {'points': [[1, 1]]}],"
      " 'fields': [['NAME','C',4,0], ['CODE','N',6,0]], 'rows': [['A', 0], ['B', 1]]})\n");
  std::vector<bool> selected(2, false);
  {
    const MessageCapture quiet;
    // Each failing query builds two lists and then meets an unknown item and an unmatched
    // parenthesis. If it kept its storage or its cursor, the valid query that follows would run
    // out of them within the 1000 rounds.
    for (int n = 0; n < 1000; ++n) {
      const std::string query = "NAME IN {'A' 'B'->'C'} AND CODE IN {" + std::to_string(n) + "->" +
                                std::to_string(n + 1) + "} AND NAME" + std::to_string(n) +
                                " EQ 'x' )";
      ASSERT_EQ(SHPSEL("few.shp", -1, query, selected), -1) << n;
      ASSERT_EQ(SHPSEL("few.shp", -1, "CODE IN {" + std::to_string(n) + "}", selected), 0) << n;
    }
  }
  // The vector is not reset inside the loop. {0} selects the first row in round 0 and {1} the
  // second in round 1; later rounds match nothing, and neither they nor the failures take a row
  // away.
  EXPECT_EQ(selected, (std::vector<bool>{true, true}));
  selected.assign(rows, false);
  ASSERT_EQ(select("CODE IN {0->6} AND NAME NE 'none'", selected), 0);
  EXPECT_EQ(bits(selected), std::string(rows, '1'));
  std::int32_t cursor = -1;
  ASSERT_EQ(SHAPELAYER_OPEN_F("rows.shp", cursor), 0);
  // The lowest cursor number is handed out again, so none of the queries above still holds it.
  EXPECT_EQ(cursor, 0);
  SHAPELAYER_CLOSE_F(cursor);

  const MessageCapture messages;
  EXPECT_EQ(SHPSEL("none.shp", -1, ".TRUE.", selected), -13);
  EXPECT_EQ(messages.texts(MessageKind::inform),
            std::vector<std::string>{"Cannot open shape file none.shp"});
}

TEST_F(ShapeSelection, ALayerQueryNarrowsItsCursors) {
  ASSERT_EQ(LAYER_Define("Rows", DatasourceKind::shapefile, "rows.shp", "", "point"), 0);
  // The query is set before the cursor is opened, and the scan below must follow it.
  ASSERT_EQ(LAYER_SetQuery("Rows", "CODE EQ 4 AND AREA LT 100"), 0);
  std::vector<bool> expected;
  // SHPSEL on the same text serves as the reference for the cursor's rows.
  ASSERT_EQ(select("CODE EQ 4 AND AREA LT 100", expected), 0);
  std::vector<bool> delivered(rows, false);
  std::int32_t cursor = 0, feature = 0;
  ASSERT_EQ(LAYER_CursorOpen("Rows", {}, cursor), 0);
  for (auto status = LAYER_CursorFirst(cursor, feature); status == 0;
       status = LAYER_CursorNext(cursor, feature))
    delivered.at(static_cast<std::size_t>(feature - 1)) = true;
  LAYER_CursorClose(cursor);
  EXPECT_EQ(delivered, expected);
  // Two empty selections would also be equal, so at least one row has to match.
  EXPECT_NE(bits(expected).find('1'), std::string::npos);
}

}  // namespace
}  // namespace zor::layers
