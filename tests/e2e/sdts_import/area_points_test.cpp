// The smallest transfers of another producer whose areas take their attributes in ways of their
// own: through the area point that lies in a polygon, or from more than one attribute module.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "transfers/foreign_transfer.h"
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::test {
namespace {

using testing::ElementsAre;

// The layout of an attribute module with one text item. AP01, ATST and BTST share it, so they
// differ only in module name, record id and value; a record gives its values in the same order,
// separated by bars.
const PlainFields attribute_fields{{"ATPR", "1600;&ATTRIBUTE PRIMARY|MODN!RCID|(A,I)"},
                                   {"ATTP", "1600;&ATTRIBUTES|NAME|(A)"}};

/// Squares side by side, each one chain round it from its own node, counter-clockwise, so that
/// square k (PC01 record k + 1) lies on its left and the universe (record 1) on its right.
/// `polygon_attributes[k]`, when not empty, is the ATID of square k's polygon record.
void write_squares(const std::vector<std::string>& polygon_attributes) {
  std::vector<PlainFields> nodes, chains, polygons{{{"POLY", "PC01|1|PW"}}};
  for (std::size_t k = 0; k < polygon_attributes.size(); ++k) {
    // Squares are 6000 wide with a gap of 2000 between them: the first runs from 2000 to 8000, the
    // second from 10000 to 16000. The cast is needed because k is unsigned and wider than the
    // 32-bit coordinates.
    const auto x = static_cast<std::int32_t>(2000 + 8000 * k);
    const std::int32_t y = 400002000;
    const std::string node = std::to_string(k + 1);
    nodes.push_back({{"PNTS", "NO01|" + node + "|NO"}, {"SADR", big_endian({x, y})}});
    chains.push_back(
        {{"LINE", "LE01|" + node + "|LE"},
         {"SNID", "NO01|" + node},
         {"ENID", "NO01|" + node},
         {"PIDL", fmt::format("PC01|{}", k + 2)},
         {"PIDR", "PC01|1"},
         {"SADR", big_endian({x, y, x + 6000, y, x + 6000, y + 6000, x, y + 6000, x, y})}});
    polygons.push_back({{"POLY", fmt::format("PC01|{}|PC", k + 2)}});
    // A polygon without a reference gets no ATID field at all, rather than an empty one. That is
    // how a test leaves the reference to the area point.
    if (!polygon_attributes[k].empty()) polygons.back().emplace_back("ATID", polygon_attributes[k]);
  }
  write_module("NO01",
               {{"PNTS", "1600;&POINT-NODE|MODN!RCID!OBRP|(A,I,A)"},
                {"SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"}},
               nodes);
  write_module("LE01",
               {{"LINE", "1600;&LINE|MODN!RCID!OBRP|(A,I,A)"},
                {"SNID", "1600;&START NODE|MODN!RCID|(A,I)"},
                {"ENID", "1600;&END NODE|MODN!RCID|(A,I)"},
                {"PIDL", "1600;&LEFT POLYGON|MODN!RCID|(A,I)"},
                {"PIDR", "1600;&RIGHT POLYGON|MODN!RCID|(A,I)"},
                {"SADR", "2600;&SPATIAL ADDRESS|*X!Y|(2B(32))"}},
               chains);
  write_module("PC01",
               {{"POLY", "1600;&POLYGON|MODN!RCID!OBRP|(A,I,A)"},
                {"ATID", "1600;&ATTRIBUTE ID|MODN!RCID|(A,I)"}},
               polygons);
}

/// One area point in the middle of the first square, with that ATID.
void write_area_point(const std::string& attribute) {
  // The middle of a square from 2000 to 8000 is 5000, and likewise for y. The qualified name picks
  // the function with four arguments from the enclosing namespace; without it the lookup would
  // stop at this one.
  test::write_area_point(5000, 400005000, 2, attribute);
}

// The number of squares must match what write_squares was given, as it becomes the record count of
// the modules. The polygons have one record more, for the universe. The list is taken by value
// because it is added to here.
void write_catalogue(int squares, std::vector<ListedModule> more) {
  more.insert(more.end(), {{"NO01", "Point-Node", squares, "POND"},
                           {"LE01", "Complete chain", squares, "POND"},
                           {"PC01", "GT-polygon composed of chains", squares + 1, "POND"}});
  write_global_modules("in", more, "SDTS TOPOLOGICAL VECTOR PROFILE");
}

/// The text that the relates give `item` in record `number` of `table`.
std::string related_text(const std::string& table, std::int32_t number, const std::string& item) {
  // Needs relsetC to have been called first, since a name such as AP01//NAME is followed through
  // the relates then in force. The record is read before the lookup, because its values decide
  // which related record is found. Failures come back as words, so that the comparison in the test
  // shows what went wrong.
  const Table opened = DABOPN(DABPTH(table));
  Record row = DABIBF(*opened);
  if (DABGET(*opened, number, row) != ReadStatus::ok) return "no record";
  const ItemLookup found = DABEX2(*opened, item);
  return found ? std::string(trim(row.text(found.item))) : "no item";
}

class AreaAttributes : public testing::Test {
 protected:
  TempWorkspace workspace_;
};

TEST_F(AreaAttributes, APolygonTakesTheReferencesOfItsAreaPoint) {
  write_squares({""});
  write_area_point("AP01|1");
  write_module("AP01", attribute_fields, {{{"ATPR", "AP01|1"}, {"ATTP", "Pond"}}});
  write_catalogue(1, {{"NA01", "Area point", 1, "POND"}, {"AP01", "Attribute Primary", 1}});
  const Outcome imported = zorexec({"sdts", "import", "in/tr01", "pond"});
  ASSERT_EQ(imported.status, 0) << imported;

  EXPECT_THAT(numbers_in("POND.PAT", "POND-ID"), ElementsAre(0, 2));
  // One unit of the transfer is 0.01 on the ground, so a side of 6000 is 60 and the area 60 x 60 =
  // 3600. The universe carries the negative sum of the areas inside it.
  EXPECT_THAT(numbers_in("POND.PAT", "AREA"), ElementsAre(-3600, 3600));
  // The 1 can only come from the area point, which refers to AP01 record 1, as the polygon record
  // was written without a reference. The universe has neither and gets 0.
  EXPECT_THAT(numbers_in("POND.PAT", "MODN_ID"), ElementsAre(0, 1));
  EXPECT_THAT(texts_in("POND.AP01", "NAME"), ElementsAre("Pond"));
  ASSERT_EQ(relsetC("pond.rel"), Status::ok);
  EXPECT_EQ(related_text("POND.PAT", 2, "AP01//NAME"), "Pond");
  const std::vector<Label> labels = all_of(LABOPN("pond"));
  ASSERT_EQ(labels.size(), 1U);
  EXPECT_EQ(labels[0].user_id, 2);
  EXPECT_EQ(labels[0].polygon, 2);

  const Outcome exported =
      zorexec({"moss", "export", "pond", "pond.moss", "--class", "poly", "--item", "AREA"});
  ASSERT_EQ(exported.status, 0) << exported;
  EXPECT_THAT(read_file("pond.moss"), testing::HasSubstr("3600"));
}

TEST_F(AreaAttributes, AnAttributeModuleCutShortFailsTheImportAndLeavesNothing) {
  write_squares({""});
  write_area_point("AP01|1");
  const std::string whole = foreign_module(
      attribute_fields,
      {{{"ATPR", "AP01|1"}, {"ATTP", "Pond"}}, {{"ATPR", "AP01|2"}, {"ATTP", "Reeds"}}});
  // Two records are written and six bytes taken off the end, so the first is whole and the second
  // is not. The import has therefore read something good before it fails, and must still leave
  // nothing.
  write_file("in/tr01ap01.ddf", whole.substr(0, whole.size() - 6));
  write_catalogue(1, {{"NA01", "Area point", 1, "POND"}, {"AP01", "Attribute Primary", 2}});
  const Snapshot before = snapshot();
  const Outcome imported = zorexec({"sdts", "import", "in/tr01", "pond"});
  EXPECT_EQ(imported.status, 1) << imported;
  EXPECT_THAT(lines_of(imported.err),
              testing::Contains(" scan_max_data_len: Unexpected End Of Module (rec 2)."));
  EXPECT_THAT(imported.err, testing::HasSubstr("tr01ap01.ddf: cut short"));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(AreaAttributes, PolygonsWithoutAnyReferencesStillGetTheirTable) {
  write_squares({""});
  write_catalogue(1, {});
  const Outcome imported = zorexec({"sdts", "import", "in/tr01", "pond"});
  ASSERT_EQ(imported.status, 0) << imported;
  EXPECT_THAT(numbers_in("POND.PAT", "AREA"), ElementsAre(-3600, 3600));
  EXPECT_FALSE(table_exists(DABPTH("POND.PJOIN")));
}

TEST_F(AreaAttributes, ReferencesToTwoModulesGoThroughAJoinTable) {
  struct Case {
    std::string name;
    std::vector<std::string> polygon_attributes;
    std::string area_point;  // the ATID of the point in the first square; empty for none
  };
  // Both cases must end in the same tables: the first square leads to ATST and the second to BTST,
  // whether the reference stands in the polygon record or in the point inside it.
  const Case cases[] = {
      {"own references", {"ATST|1", "BTST|1"}, ""},
      {"one from its area point", {"", "BTST|1"}, "ATST|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same names, so the transfer and the coverage of the case before are
    // cleared away. The first time there is no coverage to delete, hence the ignored status.
    std::filesystem::remove_all("in");
    static_cast<void>(CDELET("pond"));
    write_squares(c.polygon_attributes);
    std::vector<ListedModule> listed{{"ATST", "Attribute Primary", 1},
                                     {"BTST", "Attribute Primary", 1}};
    if (!c.area_point.empty()) {
      write_area_point(c.area_point);
      listed.push_back({"NA01", "Area point", 1, "POND"});
    }
    write_module("ATST", attribute_fields, {{{"ATPR", "ATST|1"}, {"ATTP", "Alder"}}});
    write_module("BTST", attribute_fields, {{{"ATPR", "BTST|1"}, {"ATTP", "Beech"}}});
    write_catalogue(2, listed);
    const Outcome imported = zorexec({"sdts", "import", "in/tr01", "pond"});
    ASSERT_EQ(imported.status, 0) << imported;

    // One row for each square that has a reference. The squares are polygons 2 and 3; the universe
    // refers to nothing and has no row. With the references kept here, the polygon table itself
    // has no MODN_ID.
    EXPECT_THAT(numbers_in("POND.PJOIN", "POND-ID"), ElementsAre(2, 3));
    EXPECT_THAT(texts_in("POND.PJOIN", "MODN_NAME"), ElementsAre("ATST", "BTST"));
    EXPECT_THAT(numbers_in("POND.PJOIN", "MODN_ID"), ElementsAre(1, 1));
    EXPECT_FALSE(DABEXI(*DABOPN(DABPTH("POND.PAT")), "MODN_ID"));
    ASSERT_EQ(relsetC("pond.rel"), Status::ok);
    // Two relates in a row: from the polygon to its row in the join table, and from there to the
    // attribute module that the row names.
    EXPECT_EQ(related_text("POND.PAT", 2, "PJOIN//ATST//NAME"), "Alder");
    EXPECT_EQ(related_text("POND.PAT", 3, "PJOIN//BTST//NAME"), "Beech");
  }
}

}  // namespace
}  // namespace zor::test
