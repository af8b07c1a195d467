/*
 * Checks single modules at the level of their bytes, records and subfields. The writing tests
 * create a module from a layout, write its records, close it and take the file apart with the
 * plain parser of the test support, so the module's own reader has no part in the result. The
 * reading tests go the other way, from a foreign module put together out of text. The tests of the
 * fixture share its workspace, its captured messages and a transfer whose prefix, TR01, begins the
 * file names.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/labels.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/search.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "harness/workspace.h"
#include "platform/iso8211/cursor.h"
#include "platform/iso8211/format.h"
#include "platform/iso8211/module_file.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "support/result.h"
#include "support/status.h"
#include "transfers/plain_modules.h"

namespace zor::sdts {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The workspace is declared first, so it stands before the messages and the transfer are made and
// outlasts both.
class Modules : public testing::Test {
 protected:
  Modules() { transfer_.location.prefix = "TR01"; }

  // `left_out` takes fields out of the layout before the module is described. The result is
  // dereferenced at once, so a test that expects the creation to fail calls `OutputModule::create`
  // itself.
  OutputModule create(std::string_view name, const ModuleLayout& layout,
                      const std::vector<SubfieldName>& left_out = {}) {
    return *OutputModule::create(transfer_, name, cc_labtbl_xrefmap(layout, left_out), {"exp"});
  }
  // The module is closed before its file is parsed, so that all of it has been written. A test
  // whose close has to fail parses the file without this helper.
  static test::PlainModule closed(OutputModule& module) {
    EXPECT_EQ(module.close(), Status::ok);
    return test::parse_module(test::read_file(module.file().path));
  }
  // The file is written under a lower-case name and opened by an upper-case one, so the open also
  // has to find it whatever the case.
  static InputModule open(const test::PlainFields& ddr,
                          const std::vector<test::PlainFields>& records) {
    test::write_file("in.ddf", test::foreign_module(ddr, records));
    return *InputModule::open("IN.DDF", {"reader"});
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
  Transfer transfer_;
};

TEST_F(Modules, LineRecordsFollowTheirLayout) {
  OutputModule module = create("LE01", layouts::line, {{"ATID"}});
  // Two points as X and Y in turn; the -1 shows that a negative address keeps its sign in 32 bits.
  const std::vector<std::int32_t> xy = {500100000, -1, 0, 0x17d7971e};
  // ATID is given although the module was created without it: the writer passes over a field that
  // the module does not describe, so callers need not know what was left out.
  EXPECT_EQ(module.record(3)
                .field("LINE", "LE01", 3, "LE")
                .field("ATID", "APLE", 3)
                .field("PIDL", "PC01", 0)
                .addresses("SADR", xy)
                .end(),
            Status::ok);

  const test::PlainModule file = closed(module);
  EXPECT_EQ(file.description("0000"), "0000;&TR01LE01");
  EXPECT_EQ(file.description("LINE"), "1600;&LINE|MODN!RCID!OBRP|(A(4),I(6),A(2))");
  EXPECT_EQ(file.description("ATID"), "absent");
  EXPECT_EQ(file.description("SADR"), "2600;&SPATIAL ADDRESS|*X!Y|((2B(32)))");
  // Values of a fixed width stand side by side with no terminator between them: A(4), I(6) and
  // A(2) give LE01, the 3 behind five blanks, and LE. The two points take 16 bytes.
  EXPECT_EQ(file.records[0], (test::PlainFields{{"0001", "     3"},
                                                {"LINE", "LE01     3LE"},
                                                {"PIDL", "PC01     0"},
                                                {"SADR", test::big_endian(xy)}}));
  EXPECT_EQ(module.entry().type, "LINE");
}

TEST_F(Modules, SharedRecordsSeparateTheirValues) {
  OutputModule composites = create("FF01", layouts::composite);
  // Enough members to make a record of some 36,000 bytes, far longer than its neighbours.
  const std::vector<std::int32_t> many(3000, 7);
  EXPECT_EQ(wr_ff_rec(composites, {1, {"AF01", 1}, "PC01", std::vector{2, 3}}), Status::ok);
  // No attribute record and no members: ATID and FRID are left out altogether, not written empty,
  // and the reference to record 9 of FF02 becomes the field CPID.
  EXPECT_EQ(wr_ff_rec(composites, {2, {}, "PC01", {}, {"FF02", 9}}), Status::ok);
  EXPECT_EQ(wr_ff_rec(composites, {3, {}, "PC01", many}), Status::ok);
  const test::PlainModule file = closed(composites);
  EXPECT_EQ(file.description("FRID"), "2600;&FOREIGN ID|*MODN!RCID|(A,I)");
  EXPECT_EQ(file.field(1, "FRID"), "PC01|     2|PC01|     3");
  EXPECT_EQ(
      file.records[1],
      (test::PlainFields{{"0001", "     2"}, {"COMP", "FF01|     2|FF"}, {"CPID", "FF02|     9"}}));
  // A member takes 12 bytes, four of the module, six of the number and a unit terminator behind
  // each; the last terminator is not part of the field's value, hence the 1 less.
  EXPECT_EQ(file.field(3, "FRID").size(), 3000 * 12 - 1);

  // The two terminators inside the text would end the subfield and the field too early, so each is
  // written as a blank. The literal is in two pieces because the b would otherwise be read as a
  // further digit of \x1f.
  OutputModule catx = create("CATX", layouts::catx);
  EXPECT_EQ(wr_catx_rec(catx, {"LE01", "Line", "APLE",
                               "a\x1f"
                               "b\x1e"}),
            Status::ok);
  EXPECT_EQ(closed(catx).records[0],
            (test::PlainFields{{"0001", "1"}, {"CATX", "CATX|1|LE01|Line|APLE|a b |"}}));
}

// Records mostly repeat the one before; those that differ from it anywhere are written as well.
TEST_F(Modules, RecordsThatDifferFromTheOneBeforeAreWrittenWhole) {
  OutputModule lines = create("LE01", layouts::line, {{"ATID"}});
  // A negative `left` leaves PIDL out, which changes the set of fields and not just their values.
  // The status is that of the whole record, given by `end`.
  const auto line = [&](std::int64_t number, std::int32_t left, std::vector<std::int32_t> xy) {
    RecordWriter record = lines.record(number);
    record.field("LINE", "LE01", number, "LE");
    if (left >= 0) record.field("PIDL", "PC01", left);
    return record.addresses("SADR", xy).end();
  };
  EXPECT_EQ(line(1, 123456, {1, 2}), Status::ok);
  // The 7 follows a number that filled all six places, so its five blanks have to be written too,
  // or digits of 123456 would stay in front of it.
  EXPECT_EQ(line(2, 7, {3, 4}), Status::ok);
  EXPECT_EQ(line(3, 12, {5, 6, 7, 8}), Status::ok);  // more addresses
  EXPECT_EQ(line(4, 0, {9, 10, 11, 12}), Status::ok);
  EXPECT_EQ(line(5, -1, {13, 14}), Status::ok);  // no PIDL
  EXPECT_EQ(line(6, 8, {15, 16}), Status::ok);
  EXPECT_EQ(line(7, 1234567, {17, 18}), Status::failed);  // too wide for its column
  EXPECT_THAT(messages_.text(), HasSubstr("Value 1234567 does not fit subfield RCID"));
  EXPECT_EQ(lines.close(), Status::failed);  // a record is under way
  // The refused record has left no bytes behind: the file still parses and holds the six records
  // finished before it. `closed` cannot be used, as it expects the close to succeed.
  const test::PlainModule file = test::parse_module(test::read_file(lines.file().path));
  // Takes the numbers as they stand in the file, padded to six places; an empty `left` stands for
  // a record without PIDL.
  const auto record = [](std::string number, std::string left, std::vector<std::int32_t> xy) {
    test::PlainFields fields = {{"0001", number}, {"LINE", "LE01" + number + "LE"}};
    if (!left.empty()) fields.emplace_back("PIDL", "PC01" + left);
    fields.emplace_back("SADR", test::big_endian(xy));
    return fields;
  };
  EXPECT_THAT(file.records,
              ElementsAre(record("     1", "123456", {1, 2}), record("     2", "     7", {3, 4}),
                          record("     3", "    12", {5, 6, 7, 8}),
                          record("     4", "     0", {9, 10, 11, 12}),
                          record("     5", "", {13, 14}), record("     6", "     8", {15, 16})));

  OutputModule composites = create("FF01", layouts::composite);
  // The number and the length of the members change from record to record. 1234567, refused in the
  // fixed column of a line, is accepted here, because a terminator and not a width ends the value.
  for (const auto& [number, members] : std::vector<std::pair<int, std::vector<std::int32_t>>>{
           {1, {2, 3}}, {2, {4, 5}}, {3, {6, 1234567}}, {4, {8}}, {5, {9, 10}}}) {
    EXPECT_EQ(wr_ff_rec(composites, {number, {}, "PC01", members}), Status::ok);
  }
  const test::PlainModule shared = closed(composites);
  const std::vector<std::string> members = {"PC01|     2|PC01|     3", "PC01|     4|PC01|     5",
                                            "PC01|     6|PC01|1234567", "PC01|     8",
                                            "PC01|     9|PC01|    10"};
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(shared.field(i + 1, "FRID"), members[i]) << i;
    EXPECT_EQ(shared.field(i + 1, "COMP"), fmt::format("FF01|     {}|FF", i + 1)) << i;
  }

  OutputModule references = create("CATX", layouts::catx);
  // APLE and AP alternate, so each record differs in length from the one before it, and from 9 to
  // 10 the record number gains a digit as well.
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(wr_catx_rec(references, {"LE01", "Line", i % 2 == 0 ? "APLE" : "AP", ""}),
              Status::ok);
  }
  // A text as long as the one before takes its place, terminators blanked as ever.
  for (const std::string_view comment : {"abc",
                                         "a\x1f"
                                         "c",
                                         "x\x1e"
                                         "y"}) {
    EXPECT_EQ(wr_catx_rec(references, {"LE01", "Line", "APLE", "", std::string(comment)}),
              Status::ok);
  }
  const test::PlainModule catalog = closed(references);
  // The loop above wrote records 1 to 11 and the three comments make 12 to 14. The identifiers
  // here are not padded: 9 is followed by 10, without blanks.
  EXPECT_EQ(catalog.field(9, "0001"), "9");
  EXPECT_EQ(catalog.field(9, "CATX"), "CATX|9|LE01|Line|AP||");
  EXPECT_EQ(catalog.field(10, "CATX"), "CATX|10|LE01|Line|APLE||");
  EXPECT_EQ(catalog.field(11, "CATX"), "CATX|11|LE01|Line|AP||");
  EXPECT_EQ(catalog.field(13, "CATX"), "CATX|13|LE01|Line|APLE||a c");
  EXPECT_EQ(catalog.field(14, "CATX"), "CATX|14|LE01|Line|APLE||x y");
}

// A module whose records are written through `write` holds the bytes of one whose every record
// goes through a RecordWriter, however a record departs from the ones before it: in its fields,
// the lengths of its values, or its number's.
TEST_F(Modules, PlannedRecordsHoldWhatTheRecordWriterWrites) {
  struct Line {
    std::int64_t number;
    std::int32_t left;  ///< none when negative
    std::vector<std::int32_t> xy;
    std::string kind = "LE";
  };
  // Runs of like records lie between the departures, so a writer that reuses what it knows of the
  // last record is tested both on leaving the common form and on coming back to it.
  const std::vector<Line> lines = {
      {1, 5, {1, 2}},
      {2, 6, {3, 4}},
      {3, 70, {5, 6}},
      {4, 123456, {7, 8}},
      {5, 8, {9, 10, 11, 12}},  // more addresses
      {6, 9, {13, 14}},
      {7, 10, {15, 16}},
      {8, -1, {17, 18}},  // no PIDL
      {9, 11, {19, 20}},
      {10, 12, {21, 22}},
      {11, 13, {23, 24}, "L\x1f"},  // a terminator, blanked
      {12, 14, {25, 26}, "X"},      // shorter
      {13, 15, {27, 28}, "LEX"},    // cut
      {999'999, 16, {29, 30}},
      {1'000'000, 17, {31, 32}},  // a longer identifier
      {1'000'001, 18, {33, 34}},
      {1'000'002, 19, {35, 36}},
      {1'000'003, 1'234'567, {37, 38}},  // too wide for its column, which fails
  };
  // The inner function takes any kind of record, so the same calls fill a `RecordWriter` and
  // whatever `write` hands it. It holds the line by reference and has to be used while that line
  // exists.
  const auto fill_line = [](const Line& line) {
    return [&line](auto& record) {
      record.field("LINE", "LE01", line.number, line.kind);
      if (line.left >= 0) record.field("PIDL", "PC01", line.left);
      record.addresses("SADR", line.xy);
    };
  };
  struct Point {
    std::int64_t number;
    std::int64_t attributes;
    std::string module = "APNO";
  };
  const std::vector<Point> points = {
      {1, 1},   {2, 2},        {3, 3},          {4, 40},  {5, 5, "AP\x1e"}, {6, 6},
      {7, 7},   {8, 8, "APX"}, {9, 9},          {10, 10}, {11, 1'234'567},  // too wide for its column, which fails
      {12, 12}, {13, 13},      {1'000'000, 14},  // longer than the shared leader allows, which fails
  };
  // The addresses are the same in each record; the number and the attribute reference behind them
  // are what varies.
  const auto fill_point = [](const Point& point) {
    return [&point](auto& record) {
      record.field("PNTS", "NO01", point.number, "NO")
          .addresses("SADR", std::vector<std::int32_t>{7, -7})
          .field("ATID", point.module, point.attributes);
    };
  };
  // Delimited values take the place of the ones before when they are as long.
  struct Polygon {
    std::int64_t number;
    std::string kind = "PC";
    // Follows the number declared before it unless a case gives its own: {2} refers to attribute
    // record 2, {9, "PC", 10} to record 10.
    std::int64_t attributes = number;
  };
  const std::vector<Polygon> polygons = {
      {1, "PW"}, {2},  {3},           {4, "P\x1f"}, {5},         {6, "PCX"},  // longer
      {7},       {8},  {9, "PC", 10}, {10},         {11},        {12, "PC", 1'234'567},
      {13},      {14}, {999'999},     {1'000'000},  {1'000'001},
  };
  const auto fill_polygon = [](const Polygon& polygon) {
    return [&polygon](auto& record) {
      record.field("POLY", "PC01", polygon.number, polygon.kind)
          .field("ATID", "APPC", polygon.attributes);
    };
  };
  // The records that both write, each record's status, and the bytes behind the DDR.
  const auto written_both_ways = [&](std::string_view name, const ModuleLayout& layout,
                                     const auto& records, const auto& fill) {
    // Two modules of one transfer need two names, here such as LE0A and LE0B. These stand in the
    // DDR, which is why the comparison starts behind it.
    OutputModule by_writer = create(fmt::format("{}A", name), layout);
    OutputModule planned = create(fmt::format("{}B", name), layout);
    for (const auto& values : records) {
      RecordWriter record = by_writer.record(values.number);
      fill(values)(record);
      // The two statuses have to agree, whether they are ok or failed, so refused records belong
      // to the comparison as well. The counts show that both ways also agree on whether such a
      // record counts.
      EXPECT_EQ(planned.write(values.number, {}, fill(values)), record.end()) << values.number;
      EXPECT_EQ(planned.record_count(), by_writer.record_count()) << values.number;
    }
    // The status of the close is not looked at, since a refused last record may still be under way
    // and make it fail; the bytes are compared all the same.
    static_cast<void>(by_writer.close());
    static_cast<void>(planned.close());
    std::vector<std::string> bytes;
    for (const OutputModule* module : {&by_writer, &planned}) {
      const std::string file = test::read_file(module->file().path);
      // An ISO 8211 record starts with its own length in five digits, so the number there is the
      // size of the DDR: a file that begins with 00250 is compared from byte 250 on.
      bytes.push_back(file.substr(std::stoul(file.substr(0, 5))));
    }
    EXPECT_EQ(bytes[0], bytes[1]) << name;
  };
  written_both_ways("LE0", layouts::line, lines, fill_line);
  written_both_ways("NO0", layouts::point, points, fill_point);
  written_both_ways("PC0", layouts::polygon, polygons, fill_polygon);
  // The text ends before the A or B of the module's name, so the message of either one will do.
  EXPECT_THAT(messages_.text(), HasSubstr("Record number 1000000 does not fit module NO0"));
}

// The values of a table's items are copied into their columns: a shorter text leaves blanks
// behind it, a longer one is cut, terminators become blanks, an item narrower than its column is
// padded, and a binary item keeps its 32 bits.
TEST_F(Modules, AttributeRecordsCopyTheirItemsIntoTheirColumns) {
  // The items lie in the row without gaps: four bytes of ID from position 1, eight of NAME from 5
  // and two of CODE from 13.
  const std::vector<ItemDefinition> items = {
      {.name = "ID", .type = ItemType::binary, .width = 4, .output_width = 10, .position = 1},
      {.name = "NAME", .type = ItemType::character, .width = 8, .output_width = 8, .position = 5},
      {.name = "CODE", .type = ItemType::character, .width = 2, .output_width = 2, .position = 13}};
  ConvMap map = cc_bld_labmap(layouts::attribute_primary);
  // The layout brings the key fields, and the table's items are added behind them. The width of a
  // binary label counts bits, so 32 matches the four bytes of ID; NAME gets two characters less
  // than its item has and CODE two more.
  for (const auto& [item, label, width] :
       {std::tuple{0, "ID", 32}, {1, "NAME", 6}, {2, "CODE", 4}}) {
    map.entries.push_back({.label = {.tag = "ATTP",
                                     .label = label,
                                     .format = items[item].type == ItemType::binary ? 'B' : 'A',
                                     .width = width},
                           .item = items[item]});
  }
  OutputModule module = *OutputModule::create(transfer_, "APLE", map, {"exp"});

  struct Case {
    std::int32_t id;
    std::string name;
    std::string code;
    std::string written;  ///< the name and the code
  };
  // Birches is cut to its first six characters and ab is padded to four, which gives the ten
  // characters behind the ID. In the third case both terminators turn to blanks, and the empty
  // code leaves four more.
  const std::vector<Case> cases = {{7, "Birches", "ab", "Bircheab  "},
                                   {-2, "Oak", "c", "Oak   c   "},
                                   {70000,
                                    "a\x1f"
                                    "b\x1e",
                                    "", "a b       "},
                                   {1, "", "de", "      de  "}};
  for (std::int64_t number = 1; const Case& value : cases) {
    Record row(items);
    ASSERT_EQ(row.set(items[0].descriptor(), value.id), EncodeStatus::ok);
    ASSERT_EQ(row.set(items[1].descriptor(), value.name), EncodeStatus::ok);
    ASSERT_EQ(row.set(items[2].descriptor(), value.code), EncodeStatus::ok);
    EXPECT_EQ(wr_ap_rec(module, number++, row), Status::ok);
  }
  const test::PlainModule file = closed(module);
  ASSERT_EQ(file.records.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // ATTP holds the four bytes of the ID, the high one first, and then the ten characters, with
    // nothing between them.
    EXPECT_EQ(file.field(i + 1, "ATTP"), test::big_endian({cases[i].id}) + cases[i].written) << i;
  }
}

// A value that does not fit its subfield fails the field; the values field is told with a blank
// behind its tag.
TEST_F(Modules, AnAttributeRecordTellsWhichOfItsFieldsFailed) {
  const std::vector<ItemDefinition> items = {
      {.name = "CODE", .type = ItemType::integer, .width = 6, .output_width = 6, .position = 1}};
  // Each of the two routines fails once in its key field, on a record number of seven digits, and
  // once in its values field, where 1000 does not fit a width of 2. The 7 fits, so the first kind
  // cannot fail in the values.
  const struct {
    std::string module;
    std::int64_t number;
    std::int32_t code;
    std::string message;
  } cases[] = {{"AP01", 1'000'000, 7, " wr_ap_rec: Error on wr123fld (ATPR)"},
               {"AP02", 1, 1000, " wr_ap_rec: Error on wr123fld (ATTP) "},
               {"AS01", 1'000'000, 7, " wr_as_rec: Error on wr123fld (ATSC)"},
               {"AS02", 1, 1000, " wr_as_rec: Error on wr123fld (ATTS) "}};
  for (const auto& [name, number, code, message] : cases) {
    const bool secondary = name.starts_with("AS");
    ConvMap map =
        cc_bld_labmap(secondary ? layouts::attribute_secondary : layouts::attribute_primary);
    map.entries.push_back(
        {.label = {.tag = secondary ? "ATTS" : "ATTP", .label = "CODE", .format = 'I', .width = 2},
         .item = items[0]});
    // Records with leaders of their own take a number longer than the identifier's six digits.
    map.style.leader = iso8211::LeaderId::own;
    OutputModule module = *OutputModule::create(transfer_, name, map, {"exp"});
    Record row(items);
    ASSERT_EQ(row.set(items[0].descriptor(), code), EncodeStatus::ok);
    // Cleared for each case, so the message has to come from this record.
    messages_.clear();
    EXPECT_EQ((secondary ? wr_as_rec : wr_ap_rec)(module, number, row), Status::failed) << name;
    EXPECT_THAT(messages_.texts(), testing::Contains(message)) << name;
  }
}

// `following` has to give the same texts as a number formatted anew. The cases make it carry over
// nines (41999 to 42000), use up a blank (9 to 10), outgrow the six places (999999 to 1000000) and
// reach the largest 64-bit number without passing it.
TEST(RecordNumbers, CountUpTheirDigits) {
  const struct {
    RecordNumbers style;
    std::int64_t number;
    std::string_view identifier;
    std::string_view digits;
  } cases[] = {
      {RecordNumbers::padded, 0, "     1", "1"},
      {RecordNumbers::padded, 9, "    10", "10"},
      {RecordNumbers::padded, 41'999, " 42000", "42000"},
      {RecordNumbers::padded, 999'999, "1000000", "1000000"},
      {RecordNumbers::plain, 99, "100", "100"},
      {RecordNumbers::plain, 9'223'372'036'854'775'806, "9223372036854775807",
       "9223372036854775807"},
  };
  for (const auto& [style, number, identifier, digits] : cases) {
    const RecordNumber next = RecordNumber(style, number).following();
    EXPECT_EQ(next.value(), number + 1);
    EXPECT_EQ(next.identifier(), identifier) << number;
    EXPECT_EQ(next.digits(), digits) << number;
  }
}

// Written out, a seventh digit would push all that follows out of its column, and a reader would
// take wrong values from there on. The record is refused instead and the message names the
// subfield.
TEST_F(Modules, NumbersThatWouldShiftAFieldAreRefused) {
  OutputModule tics = create("APNP", layouts::apnp);
  EXPECT_EQ(tics.record(1).field("ATPR", "APNP", 1).field("ATTP", 1'000'000).end(), Status::failed);
  EXPECT_THAT(messages_.text(), HasSubstr("Value 1000000 does not fit subfield IDTIC"));

  OutputModule polygons = create("PC01", layouts::polygon);
  // Here it is the number of the record itself that has seven digits, both as the identifier and
  // in the field.
  EXPECT_EQ(polygons.record(1'000'000).field("POLY", "PC01", 1'000'000, "PC").end(),
            Status::failed);
}

TEST_F(Modules, OnlyFilesOfThisRunAreTakenBack) {
  // A file that is there before the run, in lower case, stands for someone else's: it has to block
  // the name IDEN and to outlive the deletion at the end.
  test::write_file("tr01iden.ddf", "theirs");
  const auto status = [&](std::string_view name) {
    // `error` is asked of a success too and then gives `CreateStatus::ok`. The module made is gone
    // by the end of the statement, but its file stays.
    return OutputModule::create(transfer_, name, cc_bld_labmap(layouts::iden), {"exp"}).error();
  };
  EXPECT_EQ(status("IDEN"), CreateStatus::exists);
  // A name with a path in it could put the file outside the directory of the transfer.
  EXPECT_EQ(status("../X"), CreateStatus::bad_name);
  // The transfer now has the prefix TR02 and a directory made for it, so IDEN is free again.
  EXPECT_EQ(prepare_transfer(transfer_, "new/deep/tr02", "md"), PrepareStatus::ok);
  EXPECT_EQ(status("IDEN"), CreateStatus::ok);
  EXPECT_THAT(test::names_in("new/deep"), ElementsAre("TR02IDEN.DDF", "masterdd"));
  // The deletion takes the files that this run made, the master dictionary among them, and leaves
  // the one that was there before.
  delete_transfer_mods(transfer_);
  EXPECT_THAT(test::names_in(), ElementsAre("tr01iden.ddf"));
}

TEST_F(Modules, ValuesAreReadByTheirFormats) {
  // Four and two bytes are shown as decimal numbers; three are shown in hexadecimal and yet read
  // as -3, and five have no number at all. The suffix s on the first case keeps its zero bytes,
  // where a plain literal would end at the first one.
  const struct {
    iso8211::Format format;
    std::string stored, shown;
    std::optional<double> number;
  } cases[] = {
      {{'B'}, "\0\0\1\0"s, "        256", 256}, {{'B'}, "\xff\xfe", "    -2", -2},
      {{'B'}, "\xff\xff\xfd", "fffffd", -3},    {{'B'}, "abcde", "61626364 65", std::nullopt},
      {{'I'}, "  42ab", "  42ab", 42},          {{'R'}, "+1.5E2", "+1.5E2", 150},
      {{'R'}, "nan", "nan", std::nullopt},      {{'A'}, "LINE    ", "LINE", std::nullopt}};
  for (const auto& [format, stored, shown, number] : cases) {
    EXPECT_EQ(f123_sfld_text({stored, {}, format}), shown);
    EXPECT_EQ(number_of({stored, {}, format}), number) << shown;
  }
  // Above 2 to the 53rd a double no longer holds each integer, and this value would become
  // 10000000000000000; `integer_of` has to give it digit for digit.
  EXPECT_EQ(integer_of({"9999999999999999", {}, {'I'}}), 9'999'999'999'999'999);
}

TEST_F(Modules, IntegerFieldsAreReadToTheLimitsOf64Bits) {
  // Blanks may come before the sign, not behind it, and reading stops at the first character that
  // is no digit: +-12x gives -12. Both ends of the 64-bit range are read, and one past the upper
  // end gives no number instead of wrapping. Leading zeros do not count towards the limit.
  const struct {
    std::string_view stored;
    std::optional<std::int64_t> number;
  } cases[] = {
      {"     7", 7},
      {"1234", 1234},
      {"12345678", 12'345'678},
      {" 1 2", 1},
      {"    ", std::nullopt},
      {"    -0", 0},
      {"  +-12x", -12},
      {"  - 12", std::nullopt},
      {"++1", std::nullopt},
      {"      ", std::nullopt},
      {"999999999999999999", 999'999'999'999'999'999},
      {"-9223372036854775808", INT64_MIN},
      {" 9223372036854775807 ", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"000000000000000000000042", 42},
  };
  for (const auto& [stored, number] : cases) {
    EXPECT_EQ(integer_of({stored, {}, {'I'}}), number) << stored;
    // Both functions have to agree on each text, with no number where there is none and not 0.
    EXPECT_EQ(leading_integer(stored), number) << stored;
  }
}

TEST_F(Modules, RepeatingDataComesFromEveryFieldOfItsTag) {
  InputModule module =
      open({{"FRID", "2600;&F|*MODN!RCID!USAG|(A,I,A)"}, {"SADR", "2600;&S|*X!Y!Z|(3R)"}},
           {{{"FRID", "LE01|5|L|LE01|6|R"}, {"FRID", "NO01|7|"}, {"SADR", "1|2|3|4.5|5|6"}},
            {{"SADR", "1|2|3|4"}}});
  std::vector<Reference> references;
  std::vector<Point> points;
  const iso8211::Record& first = *module.next();
  read_references(first, "FRID", references);
  // The first FRID field holds two references and the second one more: all three come back in the
  // order of the file.
  ASSERT_EQ(references.size(), 3);
  EXPECT_EQ(references[1].record, 6);
  EXPECT_EQ(references[2].module, "NO01");
  // Three values make a point here, and the third, Z, is passed over; taking them two by two would
  // give (3, 4.5) as the second point.
  EXPECT_TRUE(read_addresses(first, "SADR", points));
  EXPECT_THAT(points, ElementsAre(Point{1, 2}, Point{4.5, 5}));
  // The record number can be read although the data above do not state it. It has no label, so an
  // empty one asks for it.
  EXPECT_EQ(f123_get_sfld(first, "0001", "")->number, 1);
  // A point without its Z: the values have moved, or some are lost.
  EXPECT_EQ(module.next(), nullptr);
  // A null record alone does not say why there is none; `failed` marks this one as damaged.
  EXPECT_TRUE(module.failed());
}

TEST_F(Modules, SearchesNeverLeaveTheRecord) {
  InputModule module = open({{"ONE ", "1600;&O|A!B|(2A)"}, {"ATID", "2600;&T|*MODN!RCID|(A,I)"}},
                            {{{"ONE ", "a|b"}, {"ATID", "M|1|N|2"}}, {{"ONE ", "c|d"}}});
  iso8211::Cursor cursor(module.reader());
  // Gives the value found, with a < behind it when the search had to start again from the head of
  // the record, or a dash when there is no such subfield.
  const auto find = [&](auto tag, auto label) {
    const SearchHit hit = f123_find_sfld(cursor, tag, label);
    return hit ? std::string(hit.step.subfield->value) + (hit.wrapped ? "<" : "") : "-";
  };
  // The searches share one cursor and each starts where the last one stopped; a braced list is
  // evaluated from left to right, so their order is certain. MODN is found as N, not M, since M
  // lies before the cursor, while B lies in an earlier field and needs the wrap. The miss on NONE
  // does not spoil the search after it.
  const std::vector found{find("ATID", "!RCID"), find("ATID", "MODN"), find("ONE ", "B"),
                          find("ONE ", "A"),     find("NONE", "A"),    find("ONE ", "")};
  EXPECT_THAT(found, ElementsAre("1", "N", "b<", "a<", "-", "a"));
  EXPECT_EQ(end_cur_rec(cursor), iso8211::ReadStatus::end_of_record);
  // The cursor stands at the end of the first record, so this search goes on to the second, where
  // B is d. Repeated, it finds the same d and does not run on to the end of the file.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(f123_find_sfld_rec(cursor, "ONE ", "B").step.subfield->value, "d");
  }
  EXPECT_EQ(end_cur_rec(cursor), iso8211::ReadStatus::end_of_file);

  // The module is still open here, so the forced close has to report it and leave no module in the
  // list.
  EXPECT_EQ(f123_force_close(), Status::ok);
  EXPECT_THAT(messages_.texts(), ElementsAre(HasSubstr("Module FOREIGN was not properly closed")));
  EXPECT_THAT(iso8211::open_modules(), IsEmpty());
}

// A label without a description stands for itself, as USAG does. The type of a module comes from
// its name where that tells it, as AC in AC01, otherwise from the description; X001 with no useful
// description has no type.
TEST(Labels, TypesFollowFromNameOrDescription) {
  EXPECT_EQ(get_label_name("IDEN", "COMT"), "Comment");
  EXPECT_EQ(get_label_name("IDEN", "USAG"), "USAG");
  EXPECT_EQ(get_mod_type("X001", "attribute primary"), "ATPR");
  EXPECT_EQ(get_mod_type("IDEN", "?"), "IDEN");
  EXPECT_EQ(get_mod_type("MDOM", "?"), "DDOM");
  EXPECT_EQ(get_mod_type("AC01", "?"), "ARC");
  EXPECT_EQ(get_mod_type("X001", "?"), std::nullopt);
  // NO01 is described by its module name, more closely than its type PNTS would allow; XY01 tells
  // nothing and falls back to the type LINE.
  EXPECT_EQ(obj_type_desc("NO01", "PNTS"), "Node, planar graph");
  EXPECT_EQ(obj_type_desc("XY01", "LINE"), "Line");
}

}  // namespace
}  // namespace zor::sdts
