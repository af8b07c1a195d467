/*
 * Exercises tables from the parsing of a header down to the bytes of rows, their replacement on
 * disk and the small sets and lists beside them. Much of it compares two ways to one result: rows
 * changed in place against rows rewritten at once, or single fields against whole rows, by
 * snapshots of the directories. Variable-length tables consist of two files, the table and its
 * index, which must change together, so the tests on failure check both names and look for
 * leftovers. Damage is made by patching bytes at offsets that follow from the layout of the
 * header, the index and the rows.
 */
#include <cctype>
#include <cmath>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "app/vpfsplit/tables/bitset.h"
#include "app/vpfsplit/tables/definition_files.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/linked_list.h"
#include "app/vpfsplit/tables/naming.h"
#include "app/vpfsplit/tables/new_rows.h"
#include "app/vpfsplit/tables/replacement.h"
#include "app/vpfsplit/tables/rewriting.h"
#include "app/vpfsplit/tables/rows.h"
#include "harness/memory_limit.h"
#include "vpf_test.h"

namespace zor::vpf {
namespace {

using namespace std::string_literals;
using Tables = VpfTest;

constexpr std::array both_orders{std::endian::little, std::endian::big};

// Makes a table on disk that is ready for rows; where it cannot be made, value() throws and ends
// the test. The file has its full contents only after vpf_close_table.
Table create(std::string_view path, std::string_view columns,
             std::endian order = std::endian::little) {
  return vpf_open_table(path, OpenMode::write, Storage::disk, header_text(columns, order)).value();
}

TEST_F(Tables, HeaderGrammar) {
  // The leading m asks for big-endian order. Inside quotes a semicolon belongs to the description
  // and \" gives a quote. The colon in 10:00 does not end its column, blanks around names and
  // counts are dropped, a type may be in lower case, and a lone - stands for an empty entry.
  const auto header = parse_data_def(
      "m;\"Roads; \\\"all\\\"\";road.doc;ID=i,1,P,Row Identifier ,-,-,-,:"
      " #note\\NAME =T,12,N,At 10:00\\\nrest,char.vdt,name.lti,:CODE=S, 2 ,N,-,-,-,code.doc,:;");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->byte_order, std::endian::big);
  EXPECT_EQ(header->description, "Roads; \"all\"");
  EXPECT_EQ(header->narrative_table, "road.doc");
  // Four bytes for ID, twelve for NAME and two times two for CODE make 20. A count with a star, as
  // in 2* below, leaves no fixed length.
  EXPECT_EQ(header->record_length, 20);
  std::vector<std::string> columns;
  for (const ColumnDef& c : header->columns) {
    columns.push_back(fmt::format("{}|{}{}{}|{}|{}|{}|{}", c.name, type_letter(c.type), c.count,
                                  c.key_type, c.description, c.value_description_table,
                                  c.thematic_index, c.narrative_table));
  }
  EXPECT_THAT(columns,
              ElementsAre("ID|I1P|Row Identifier|||", "NAME|T12N|At 10:00|char.vdt|name.lti|",
                          "CODE|S2N||||code.doc"));
  EXPECT_EQ(column_null_value(*header, 1), RowField(std::string(12, ' ')));

  const auto unmarked = parse_data_def("Roads;-;A=T,2*,N,-,-,-,-,:;");
  EXPECT_EQ(unmarked->description, "Roads");
  EXPECT_EQ(unmarked->record_length, variable);
}

TEST_F(Tables, EveryTypeIsWrittenFromTextAsAnotherReaderExpects) {
  for (const auto order : both_orders) {
    Table table =
        create("all", "I=I,1 S=S,1 F=F,1 R=R,1 T=T,5 V=T,* D=D,1 K=K,1 C=C,2 Y=Y,*", order);
    TableRow row = row_alloc_nulls(table).row;
    // Column names are matched in either case. A text is filled up to its column's length, a date
    // without a time gets zeros for it, and | separates points while ^ separates the numbers
    // within a point or triplet.
    for (const auto& [column, text] :
         std::vector<std::pair<const char*, const char*>>{{"i", "-7"},
                                                          {"s", "-"},
                                                          {"f", "2.5"},
                                                          {"r", " +1e100"},
                                                          {"t", "AB"},
                                                          {"v", "AB"},
                                                          {"d", "19991231"},
                                                          {"k", "300^0^70000"},
                                                          {"c", "1^2|3^4"},
                                                          {"y", "1^2^3|4^5^6"}}) {
      EXPECT_EQ(init_vpf_col(table, row, column, text), Status::ok) << column;
    }
    EXPECT_EQ(table.write_next_row(row), row_byte_length(row, table.header()));
    // The offset counts the contents of fields: V adds 2 for its letters, without the count word
    // that goes before them in the file. The triplet takes 7: its type byte, two bytes for 300,
    // none for the 0 and four for 70000.
    EXPECT_EQ(row_field_offset(8, row, table.header()), 4 + 2 + 4 + 8 + 5 + 2 + 20 + 7);
    ASSERT_EQ(vpf_close_table(table), Status::ok);

    EXPECT_THAT(read_table("all"),
                ElementsAre(Row{-7, 0, 2.5, 1e100, "AB   ", "AB", "19991231000000.00000",
                                Triplet{0b10'00'11'00, 300, 0, 70000}, std::vector{1., 2., 3., 4.},
                                std::vector{1., 2., 3., 4., 5., 6.}}));
    // Row 9 of a table with one row is answered with that row: a number past the end is taken as
    // the last.
    EXPECT_EQ(vpf_open_table("ALL", OpenMode::read, Storage::memory)->fetch_row(9), row);
  }
}

TEST_F(Tables, NullsAreBitPatternsInTheFileAndLargestValuesOutside) {
  Table table = create("nulls", "F=F,1 R=R,1 S=S,1 I=I,2 A=T,2 B=T,4", std::endian::big);
  TableRow row = row_skeleton(table);
  for (std::size_t field = 0; field < row.size(); ++field) {
    nullify_row_field(field, row, table);
  }
  // A NaN with its sign set is still a null, and it is written as the one pattern 7F FF ... that
  // the end of this test expects.
  ASSERT_EQ(put_table_element(1, row, table, std::vector{-std::nan("")}), Status::ok);
  // The separator splits the text into the two elements, and the - makes the second a null beside
  // a real 12.
  ASSERT_EQ(init_vpf_field(table, row, 3, "12|-"), Status::ok);
  EXPECT_EQ(diagnostics_of([&] {
              EXPECT_EQ(put_table_element(3, row, table, std::vector{1, 2, 3}), Status::failed);
            }),
            "Invalid element count! (3, 2)\n");
  ASSERT_TRUE(table.write_next_row(row));
  // Callers see nulls as fixed values that compare equal to themselves, unlike the NaN in the row.
  EXPECT_EQ(named_element_at("f", 1, table), RowField(std::vector{null_float}));
  EXPECT_EQ(element_as_double(1, row, table), null_double);
  EXPECT_EQ(element_as_int(0, row, table), null_int);
  EXPECT_EQ(element_as_int(2, row, table), null_int);
  // Read as an integer, the null of a short becomes the null of an integer; read as a double it
  // stays the plain number -32768, so a caller that wants to recognise it must ask for an integer.
  EXPECT_EQ(element_as_double(2, row, table), -32768);
  ASSERT_EQ(vpf_close_table(table), Status::ok);
  // In file order: the float, the double, the short 80 00, then 12 and the null integer 80 00 00
  // 00, and last the two text columns, whose nulls are "--" for two characters and "N/A" filled
  // with a blank for four.
  EXPECT_THAT(read_file("nulls"), ::testing::EndsWith("\x7F\xFF\xFF\xFF"
                                                      "\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                                                      "\x80\0\0\0\0\x0C\x80\0\0\0--N/A "s));
}

TEST_F(Tables, RowsChangeLengthInPlaceAsTheyDoWhenRewrittenAtOnce) {
  const std::map<std::int32_t, std::string> changes{
      {1, ""}, {2, std::string(3'000'000, 'g')}, {3, std::string(2'500'000, 'h')}, {5, "s"}};
  // Rows read from memory come from the file once one has changed.
  for (const auto order : both_orders) {
    for (const Storage storage : {Storage::disk, Storage::memory}) {
      Rows rows{{1, "first"}, {2, "second"}, {3, "third"}, {4, "fourth"}, {5, "fifth"}};
      write_table("one/edg", "ID=I,1 NAME=T,*", rows, order);
      write_table("all/edg", "ID=I,1 NAME=T,*", rows, order);
      auto one = vpf_open_table("one/edg", OpenMode::update, storage);
      // Row 3 grows first and row 2 then grows in front of it, so bytes that have been moved once
      // must move again. Row 4 is never written and has to come through each of these shifts. The
      // lengths of millions of bytes make the stretch that moves a large one.
      for (const std::int32_t number : {3, 2, 5, 1}) {
        TableRow row = one->fetch_row(number).value();
        row[1] = changes.at(number);
        rows[number - 1][1] = changes.at(number);
        // -4 is taken as row 1, as any number below the first row would have to be for the
        // comparison with the other table to hold.
        EXPECT_TRUE(one->write_row(number == 1 ? -4 : number, row));
      }
      ASSERT_EQ(vpf_close_table(*one), Status::ok);
      EXPECT_TRUE(read_table("one/edg") == rows);

      auto all = vpf_open_table("all/edg");
      // The span holds just the fields asked for, in the order of the list given to rewrite_rows,
      // so values[0] is field 1, NAME.
      const auto edit = [&](std::int32_t number, std::span<RowField> values) {
        values[0] = changes.at(number);
      };
      ASSERT_EQ(rewrite_rows(*all, std::array{1, 2, 3, 5}, std::array<std::size_t, 1>{1}, edit),
                Status::ok);
      EXPECT_TRUE(test::snapshot("all") == test::snapshot("one"));
    }
  }
}

// Only the field given is unpacked; the others must still come out as packing the whole row gives
// them: a NUL in a text as a blank, a negative count of type X as none, bytes past the last field
// dropped.
TEST_F(Tables, FieldsRewrittenAloneComeOutAsWholeRowsDo) {
  constexpr std::string_view columns = "ID=I,1 NAME=T,* CODE=T,4 GAP=X,* K=K,1 C=C,*";
  const auto patched = [](std::string bytes, std::size_t at, std::string_view patch) {
    return bytes.replace(at, patch.size(), patch);
  };
  for (const auto order : both_orders) {
    const bool big = order == std::endian::big;
    write_table("given/edg", columns,
                {{1, "a\0b"s, "c\0\0d"s, "", local(5), std::vector{1.5, 2.5}},
                 {2, "plain", "name", "", local(6), std::vector<double>{}},
                 {3, "", "last", "", across(7, 300, 9), std::vector{3.0, 4.0, 5.0, 6.0}}},
                order);
    // Row 2's count of type X becomes -2.
    const std::int64_t gap = vpf_open_table("given/edg")->index_pos(2) + 4 + 4 + 5 + 4;
    // The offset steps over the ID, the count word of NAME, the five letters of "plain" and the
    // four of CODE, which leads to the count word of GAP.
    write_file("given/edg",
               patched(read_file("given/edg"), gap, big ? "\xFF\xFF\xFF\xFE" : "\xFE\xFF\xFF\xFF"));
    // The copies are made after the patch, so that all three ways start from the same bytes,
    // damaged count included.
    for (const char* copy : {"whole", "ids"}) {
      std::filesystem::remove_all(copy);
      std::filesystem::copy("given", copy);
    }

    // The number of the row becomes the tile, so a row edited under a wrong number shows in the
    // snapshot. The width is fixed at two bytes although the numbers would fit in one, which makes
    // the packed width visible too.
    const auto change = [](std::int32_t number, RowField& field) {
      std::get<std::vector<TripletId>>(field).at(0).set(TripletPart::tile, number,
                                                        PartWidth::two_bytes);
    };
    // This is the reference: each row is unpacked in full, changed and packed again.
    auto whole = vpf_open_table("whole/edg", OpenMode::update);
    for (const std::int32_t number : {1, 2, 3}) {
      TableRow row = whole->fetch_row(number).value();
      change(number, row[4]);
      ASSERT_TRUE(whole->write_row(number, row));
    }
    ASSERT_EQ(vpf_close_table(*whole), Status::ok);
    auto given = vpf_open_table("given/edg");
    const auto edit = [&](std::int32_t number, std::span<RowField> values) {
      change(number, values[0]);
    };
    ASSERT_EQ(rewrite_rows(*given, std::array{1, 2, 3}, std::array<std::size_t, 1>{4}, edit),
              Status::ok);
    EXPECT_TRUE(test::snapshot("given") == test::snapshot("whole"));
    auto ids = vpf_open_table("ids/edg");
    const auto edit_id = [](std::int32_t number, std::span<TripletId> values) {
      values[0].set(TripletPart::tile, number, PartWidth::two_bytes);
    };
    ASSERT_EQ(
        rewrite_triplet_ids(*ids, std::array{1, 2, 3}, std::array<std::size_t, 1>{4}, edit_id),
        Status::ok);
    EXPECT_TRUE(test::snapshot("ids") == test::snapshot("whole"));
    // The id keeps its byte, the tile takes two: 01 10 00 00.
    EXPECT_THAT(read_table("given/edg")[0],
                ElementsAre(1, "a b", "c  d", std::vector<double>{}, Triplet{0x60, 5, 1, 0},
                            std::vector{1.5, 2.5}));

    // A row that holds less than its fields is damaged, as it is to a reader of whole rows; so is
    // one that holds more, whose bytes past its fields a rewrite would drop.
    const std::string index = read_file("given/edx");
    // Both files are read again here, after the rewrite, so the damage below is done to the new
    // bytes.
    const std::string table = read_file("given/edg");
    const std::uint32_t longer = vpf_open_table("given/edg")->index_length(3) + 2;
    std::string longer_word(4, '\0');
    // Builds the four bytes of the length by hand in the byte order of the file: byte i of the
    // number goes to place i in a little-endian word and to place 3 - i in a big-endian one.
    for (int i = 0; i < 4; ++i) {
      longer_word[big ? 3 - i : i] = static_cast<char>(longer >> 8 * i);
    }
    // The index has a head of 8 bytes and then a position and a length, four bytes each, for every
    // row. Byte 12 is thus the length of row 1, set to 0, and the last four bytes are the length
    // of row 3. That one is made two longer, and "zz" is added to the table so that the bytes it
    // claims are really there.
    const std::tuple<std::string, std::string, std::int32_t> damages[] = {
        {patched(index, 12, std::string(4, '\0')), table, 1},
        {patched(index, index.size() - 4, longer_word), table + "zz", 3}};
    for (const auto& [damaged_index, damaged_table, row] : damages) {
      write_file("given/edx", damaged_index);
      write_file("given/edg", damaged_table);
      EXPECT_THAT(
          diagnostics_of([&] {
            auto damaged = vpf_open_table("given/edg");
            ASSERT_TRUE(damaged);
            EXPECT_FALSE(damaged->fetch_row(row));
            EXPECT_EQ(rewrite_rows(*damaged, std::array{row}, std::array<std::size_t, 1>{4}, edit),
                      Status::failed);
          }),
          HasSubstr(fmt::format("Row {} is damaged", row)));
      // A rewrite that fails must leave the table byte for byte as it found it.
      EXPECT_EQ(read_file("given/edg"), damaged_table);
    }
  }
}

// Without a field that packs otherwise than it was read, the ids go into the bytes as they are:
// wider, narrower and unchanged, in both fields, with the rows between and after passed on.
TEST_F(Tables, TripletIdsRewrittenInPlaceComeOutAsWholeRowsDo) {
  // Row 1 gets wider, since 70000 needs four bytes. In row 3 one id shrinks to its type byte
  // alone, while the other changes a number and keeps its width. Row 2 is on the list but stays
  // unchanged, and row 4 is not on the list.
  const auto edit = [](std::int32_t number, std::span<TripletId> ids) {
    if (number == 1) ids[0].set(TripletPart::tile, 70000, PartWidth::four_bytes);
    if (number == 3) ids[1] = TripletId{0x00};
    if (number == 3) ids[0].set(TripletPart::external_id, 2, PartWidth::one_byte);
  };
  for (const auto order : both_orders) {
    // Row 2 is sized as row 1, whose fields it has in the same places; the others are not.
    write_table("given/edg", "ID=I,1 LEFT=K,1 RIGHT=K,1 C=B,*",
                {{1, local(5), across(7, 300, 9), std::vector{1.5, 2.5}},
                 {2, local(6), across(8, 301, 10), std::vector{0.5, 1.5}},
                 {3, across(8, 2, 1), local(70000), std::vector{3.0, 4.0, 5.0, 6.0}},
                 {4, local(1), local(2), std::vector<double>{}}},
                order);
    for (const char* copy : {"whole", "cut"}) {
      std::filesystem::remove_all(copy);
      std::filesystem::copy("given", copy);
    }
    auto whole = vpf_open_table("whole/edg", OpenMode::update);
    for (const std::int32_t number : {1, 2, 3}) {
      TableRow row = whole->fetch_row(number).value();
      std::array ids{std::get<std::vector<TripletId>>(row[1]).at(0),
                     std::get<std::vector<TripletId>>(row[2]).at(0)};
      edit(number, ids);
      row[1] = std::vector{ids[0]};
      row[2] = std::vector{ids[1]};
      ASSERT_TRUE(whole->write_row(number, row));
    }
    ASSERT_EQ(vpf_close_table(*whole), Status::ok);
    auto given = vpf_open_table("given/edg");
    ASSERT_EQ(
        rewrite_triplet_ids(*given, std::array{1, 2, 3}, std::array<std::size_t, 2>{1, 2}, edit),
        Status::ok);
    EXPECT_TRUE(test::snapshot("given") == test::snapshot("whole"));

    // A row sized as the one before but shorter than its fields is damaged all the same.
    std::string index = read_file("cut/edx");
    // Past the 8 bytes of the head, the 8 for row 1 and the position of row 2 comes the length of
    // row 2, at byte 20. Its lowest byte is the first in little-endian order and the fourth in
    // big-endian, and taking 1 from it makes the row one byte too short.
    index[8 + 8 + 4 + (order == std::endian::big ? 3 : 0)] -= 1;
    write_file("cut/edx", index);
    EXPECT_THAT(diagnostics_of([&] {
                  auto cut = vpf_open_table("cut/edg");
                  EXPECT_EQ(rewrite_triplet_ids(*cut, std::array{1, 2},
                                                std::array<std::size_t, 2>{1, 2}, edit),
                            Status::failed);
                }),
                HasSubstr("Row 2 is damaged"));
  }
}

TEST_F(Tables, ARowAppendedAfterAnotherShrankIsKept) {
  write_table("edg", "NAME=T,*", {{"a long first row"}, {"b"}});
  auto table = vpf_open_table("edg", OpenMode::update);
  // Four bytes for the count and one for the letter. Row 1 shrinks from a much longer text, so the
  // table now ends earlier than its file did, and the next row must be added where the last row
  // really ends.
  EXPECT_EQ(table->write_row(1, {"a"}), 5);
  EXPECT_EQ(table->write_next_row({"c"}), 5);
  // Unlike a number below the first row, one past the end is refused: rows are added with
  // write_next_row, and there are three by now.
  EXPECT_THAT(diagnostics_of([&] { EXPECT_FALSE(table->write_row(4, {"d"})); }),
              HasSubstr("can't write row 4.\n       Table has only 3 rows."));
  ASSERT_EQ(vpf_close_table(*table), Status::ok);
  EXPECT_EQ(read_table("edg"), (Rows{{"a"}, {"b"}, {"c"}}));
  // A table opened without a mode is for reading, and a write to it must fail.
  EXPECT_FALSE(vpf_open_table("edg")->write_row(1, {"x"}));
}

TEST_F(Tables, DamagedFilesGiveNoTableOrNoRow) {
  write_table("good/edg", "ID=I,1 NAME=T,*", {{1, "one"}, {2, "two"}});
  const std::string table = read_file("good/edg");
  const std::string index = read_file("good/edx");
  const auto with = [](std::string bytes, std::size_t at, std::string_view patch) {
    return bytes.replace(at, patch.size(), patch);
  };
  // The largest signed 32-bit number in little-endian order, the order of the tables written here.
  const std::string huge = "\xFF\xFF\xFF\x7F";
  struct Case {
    std::string table, index, diagnostic;
    bool opens = false;
  };
  // The table begins with the length of its header, where 80 in byte 3 makes it negative. In the
  // index, byte 0 starts the number of rows, and bytes 16 and 20 the position and the length of
  // row 2. Seven bytes from the end of the table is the count word before "two". Damage to the
  // header or to the number of rows keeps the table from opening; damage to row 2 alone does not.
  for (const Case& c :
       std::vector<Case>{{with(table, 0, huge), index, "parse_data_def: Bad VPF file."},
                         {with(table, 3, "\x80"), index, "parse_data_def: Bad VPF file."},
                         {with(table, table.find("=T"), "=Q"), index, "no such type < Q >"},
                         {table, with(index, 0, huge), "error reading index"},
                         {table, with(index, 16, huge), "Row 2 is damaged", true},
                         {table, with(index, 20, huge), "Row 2 is damaged", true},
                         {with(table, table.size() - 7, huge), index, "Row 2 is damaged", true},
                         {table.substr(0, table.size() - 1), index, "Row 2 is damaged", true}}) {
    write_file("edg", c.table);
    write_file("edx", c.index);
    const auto read = [&] {
      auto opened = vpf_open_table("edg");
      ASSERT_EQ(opened.has_value(), c.opens);
      // Where the table opens, row 1 must still be read and row 2 must not.
      EXPECT_TRUE(!opened || (opened->read_next_row() && !opened->read_next_row()));
    };
    EXPECT_THAT(diagnostics_of(read), HasSubstr(c.diagnostic));
  }
}

// A table is made only from a header that the reader takes back: one that ends in ';'.
TEST_F(Tables, ATableIsCreatedOnlyFromAHeaderThatItsReaderTakes) {
  const std::string sound = "L;d;-;ID=I,1,P,id,-,-,-,:;";
  // Three near misses of the same header: a blank after the last semicolon, a line end after it,
  // and no semicolon there at all.
  for (const std::string& text : {sound + " ", sound + "\n", sound.substr(0, sound.size() - 1)}) {
    SCOPED_TRACE(text);
    const auto create = [&] {
      EXPECT_FALSE(vpf_open_table("tb", OpenMode::write, Storage::disk, text));
    };
    EXPECT_THAT(diagnostics_of(create),
                AllOf(HasSubstr("parse_data_def: Bad VPF file."), HasSubstr("<tb>")));
    // The refusal must come before the file is made, or an unreadable table would stay behind.
    EXPECT_FALSE(fs::exists("tb"));
  }
  {
    auto table = vpf_open_table("tb", OpenMode::write, Storage::disk, sound);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->write_next_row({RowField(std::vector{7})}));
    ASSERT_EQ(vpf_close_table(*table), Status::ok);
  }
  EXPECT_EQ(read_table("tb"), (Rows{{7}}));

  // Nor without its index: the table that it would replace stays, and a new name stays free.
  for (const std::string name : {"old", "new"}) {
    // In one directory there is a table to lose, in the other there is none. A directory under the
    // name of the index then makes it impossible to create that file.
    if (name == "old") write_table("old/edg", "NAME=T,*", {{"old"}});
    fs::remove(name + "/edx");
    fs::create_directories(name + "/edx");
    const test::Snapshot before = test::snapshot();
    const auto create = [&] {
      EXPECT_FALSE(
          vpf_open_table(name + "/edg", OpenMode::write, Storage::disk, header_text("NAME=T,*")));
    };
    EXPECT_THAT(diagnostics_of(create), HasSubstr("error opening <" + name + "/edx>"));
    EXPECT_EQ(test::snapshot(), before) << name;
  }
}

TEST_F(Tables, NoCountOrLengthInATableTakesMoreMemoryThanTheTableCanJustify) {
  write_table(
      "good/edg", "ID=I,1 NAME=T,* CODE=T,4 C=C,*",
      {{1, "one", "abcd", std::vector{1., 2., 3., 4.}}, {2, "two", "efgh", std::vector{5., 6.}}});
  const std::string table = read_file("good/edg");
  const std::string index = read_file("good/edx");
  std::vector<std::pair<std::string, std::string>> damaged;
  // Each word of either file made huge in either byte order, and each number of the header
  // made nines.
  for (std::size_t at = 0; at + 4 <= std::max(table.size(), index.size()); at += 4) {
    // The four bytes are the same read from either end, so they give 2147483519 in both byte
    // orders. A word that would go past the end of the file is left alone, and the pair added is
    // then undamaged.
    const auto huge = [&](std::string bytes) {
      return at + 4 <= bytes.size() ? bytes.replace(at, 4, "\x7f\xff\xff\x7f") : bytes;
    };
    damaged.emplace_back(huge(table), index);
    damaged.emplace_back(table, huge(index));
  }
  for (std::size_t at = 4; at < table.size() && table[at] != ';'; ++at) {
    if (!std::isdigit(static_cast<unsigned char>(table[at]))) continue;
    std::string bytes = table;
    bytes[at] = '9';
    damaged.emplace_back(bytes, index);
  }
  for (const auto& [table_bytes, index_bytes] : damaged) {
    write_file("edg", table_bytes);
    write_file("edx", index_bytes);
    // It does not matter here whether the table opens or how many rows come out. The reading must
    // come to its end with 0 inside the memory limit, neither killed nor stopped by a failed
    // allocation.
    const test::LimitedEnd end = test::run_within_memory([] {
      auto opened = vpf_open_table("edg");
      while (opened && opened->read_next_row()) {
      }
      return 0;
    });
    EXPECT_EQ(end, test::LimitedEnd::returned(0));
  }
}

TEST_F(Tables, ACompanionReplacesItsTable) {
  write_table("c/fcs", "NAME=T,*", {{"old"}}, std::endian::big);
  const test::Snapshot before = test::snapshot();
  // There is no companion yet, so the replacement has to fail without moving the table or its
  // index away first.
  EXPECT_EQ(replace_table_file("c/fcs", "c/fcs$", IndexFile::included), Status::failed);
  EXPECT_EQ(test::snapshot(), before);

  auto companion = open_companion_table(vpf_open_table("c/fcs").value());
  ASSERT_TRUE(companion->write_next_row({"brand new"}));
  // The companion has to be closed before it takes the table's place, so that its rows and its
  // index are complete on disk.
  ASSERT_EQ(vpf_close_table(*companion), Status::ok);
  EXPECT_EQ(replace_table_file("c/fcs", "c/fcs$", IndexFile::included), Status::ok);
  EXPECT_THAT(test::names_in("c"), ElementsAre("fcs", "fcz"));
  EXPECT_EQ(read_table("c/fcs"), Rows{{"brand new"}});
  // The index lies beside the table under a similar name, but it has no header of the kind that a
  // table starts with.
  EXPECT_TRUE(is_vpf_table_file("c/fcs"));
  EXPECT_FALSE(is_vpf_table_file("c/fcz"));
}

// A table whose file has become shorter than the rows it was opened with is named when it is
// closed, with both lengths.
TEST_F(Tables, ClosingATableWhoseFileWasCutShortSaysSo) {
  write_table("cut/fcs", "ID=I,1 CODE=T,4", {{1, "abcd"}, {2, "efgh"}});
  const auto size = static_cast<int>(fs::file_size("cut/fcs"));
  auto table = vpf_open_table("cut/fcs", OpenMode::update);
  ASSERT_TRUE(table);
  // Eight bytes are one whole row, four for the ID and four characters, so the file still ends at
  // the end of a row and only its length gives the loss away.
  fs::resize_file("cut/fcs", static_cast<std::uintmax_t>(size - 8));
  Status closed = Status::ok;
  EXPECT_THAT(diagnostics_of([&] { closed = vpf_close_table(*table); }),
              HasSubstr(fmt::format("Error: <fcs> incorrect table size count\n"
                                    "Disk size: {},  Table reports: {}\n",
                                    size - 8, size)));
  EXPECT_EQ(closed, Status::failed);

  // A table replaced by a shorter one while it is open was not cut: it closes without a word.
  write_table("kept/edg", "ID=I,1 NAME=T,*", {{1, "a long name"}, {2, "b"}});
  auto replaced = vpf_open_table("kept/edg");
  ASSERT_TRUE(replaced);
  const auto shorten = [](std::int32_t, std::span<RowField> values) { values[0] = "a"; };
  ASSERT_EQ(rewrite_rows(*replaced, std::array{1}, std::array<std::size_t, 1>{1}, shorten),
            Status::ok);
  // The size on opening belongs to the file that was opened. Comparing it with the shorter file
  // that now bears the name would report a loss that never happened.
  EXPECT_EQ(diagnostics_of([&] { closed = vpf_close_table(*replaced); }), "");
  EXPECT_EQ(closed, Status::ok);
  EXPECT_EQ(read_table("kept/edg"), (Rows{{1, "a"}, {2, "b"}}));
}

// A batch puts its tables in place only when the new files of all of them are finished: where one
// cannot be, each table stays wholly as it was, and only that one is reported.
TEST_F(Tables, ABatchReplacesNoTableWhenOneCannotBeFinished) {
  constexpr std::string_view columns = "ID=I,1 NAME=T,*";
  ReplacementBatch batch;
  for (const char* table : {"a/edg", "b/edg"}) {
    write_table(table, columns, {{1, "old"}});
    auto replacement = TableReplacement::begin(table, IndexFile::included);
    ASSERT_TRUE(replacement);
    // The new rows are written under the name that the replacement hands out, and a/edg and b/edg
    // keep their old contents until the commit.
    write_table(replacement->new_table(), columns, {{1, "new"}, {2, "rows"}});
    batch.add(std::move(*replacement), table);
  }
  const std::string old_a = read_file("a/edg");
  const std::string old_b = read_file("b/edg");
  // The index that b's new one is to replace has become a directory.
  fs::remove("b/edx");
  fs::create_directory("b/edx");

  std::vector<Status> replaced;
  // Nothing is wrong with a, so its name must not appear in the diagnostic, although its status is
  // failed as well because the batch as a whole was not carried out.
  EXPECT_EQ(diagnostics_of([&] { replaced = batch.commit(); }),
            "write_row: error writing <b/edg>\n");
  EXPECT_THAT(replaced, ElementsAre(Status::failed, Status::failed));
  EXPECT_EQ(read_file("a/edg"), old_a);
  EXPECT_EQ(read_file("b/edg"), old_b);
  // The same two names as before mean that the prepared files are gone too.
  EXPECT_THAT(test::names_in("a"), ElementsAre("edg", "edx"));
  EXPECT_THAT(test::names_in("b"), ElementsAre("edg", "edx"));
  // The first commit emptied the batch, so a second one has no table to give a status for.
  EXPECT_THAT(batch.commit(), IsEmpty());
}

// The new files of a batch are finished by several threads: with more tables than threads, the
// failures are told of the tables they befall, however they fall among them, and a batch without
// one replaces every table.
TEST_F(Tables, AManyTableBatchTellsEachFailureOfItsOwnTable) {
  constexpr std::string_view columns = "ID=I,1 NAME=T,*";
  constexpr int tables = 21;
  const auto batch_of_new_tables = [&](ReplacementBatch& batch) {
    for (int i = 0; i < tables; ++i) {
      const std::string table = fmt::format("t{}/edg", i);
      auto replacement = TableReplacement::begin(table, IndexFile::included);
      ASSERT_TRUE(replacement);
      write_table(replacement->new_table(), columns, {{i, "new"}});
      // add gives the table's place in the batch, which is also its place in the statuses that
      // commit returns.
      EXPECT_EQ(batch.add(std::move(*replacement), table), static_cast<std::size_t>(i));
    }
  };
  std::vector<std::string> old_tables;
  for (int i = 0; i < tables; ++i) {
    write_table(fmt::format("t{}/edg", i), columns, {{i, "old"}});
    old_tables.push_back(read_file(fmt::format("t{}/edg", i)));
  }
  // The first and the last table, and two neighbours in the middle, so that a failure put down to
  // the table next to it would be noticed.
  const std::set<int> failing{0, 7, 8, 20};
  for (const int i : failing) {
    fs::remove(fmt::format("t{}/edx", i));
    fs::create_directory(fmt::format("t{}/edx", i));
  }
  ReplacementBatch failing_batch;
  batch_of_new_tables(failing_batch);
  std::vector<Status> replaced;
  const std::string said = diagnostics_of([&] { replaced = failing_batch.commit(); });
  ASSERT_EQ(replaced.size(), static_cast<std::size_t>(tables));
  for (int i = 0; i < tables; ++i) {
    const std::string table = fmt::format("t{}/edg", i);
    EXPECT_EQ(replaced[i], Status::failed) << table;
    EXPECT_EQ(read_file(table), old_tables[i]) << table;
    // The text must name a table exactly when that table is one of the failing ones: t7 and t8 are
    // named, t6 and t9 are not, though all four have the status failed.
    EXPECT_EQ(said.find("<" + table + ">") != std::string::npos, failing.contains(i)) << table;
    EXPECT_THAT(test::names_in(fmt::format("t{}", i)), ElementsAre("edg", "edx")) << table;
  }

  // The directory has to go before write_table can put an index under that name again. The other
  // tables were left as they were and need nothing.
  for (const int i : failing) {
    fs::remove(fmt::format("t{}/edx", i));
    write_table(fmt::format("t{}/edg", i), columns, {{i, "old"}});
  }
  ReplacementBatch batch;
  batch_of_new_tables(batch);
  EXPECT_THAT(batch.commit(), ::testing::Each(Status::ok));
  for (int i = 0; i < tables; ++i) {
    EXPECT_EQ(read_table(fmt::format("t{}/edg", i)), (Rows{{i, "new"}})) << i;
  }
}

// A table of fixed-length rows has no index, so its replacement needs no links: the new file takes
// the table's name, and nothing is left beside it.
TEST_F(Tables, ATableWithoutAnIndexIsReplacedWhole) {
  write_table("f/fcs", "ID=I,1 CODE=T,4", {{1, "abcd"}, {2, "efgh"}});
  ASSERT_THAT(test::names_in("f"), ElementsAre("fcs"));
  auto table = vpf_open_table("f/fcs");
  const auto edit = [](std::int32_t, std::span<RowField> values) { values[0] = "wxyz"; };
  // The new text is as long as the old one, as a column of four characters demands, and the row
  // that is not listed must be passed on unchanged.
  ASSERT_EQ(rewrite_rows(*table, std::array{2}, std::array<std::size_t, 1>{1}, edit), Status::ok);
  EXPECT_EQ(read_table("f/fcs"), (Rows{{1, "abcd"}, {2, "wxyz"}}));
  EXPECT_THAT(test::names_in("f"), ElementsAre("fcs"));
}

// A run killed in the middle of a replacement may have left the old files in a directory of their
// own, with the table's names turned, one or both, into links through "current" to them or to the
// new ones. The next run settles that as it settles its own.
TEST_F(Tables, AReplacementLeftWithTheOldFilesInADirectoryIsSettled) {
  constexpr std::string_view columns = "ID=I,1 NAME=T,*";
  struct Case {
    const char* chosen;
    bool index_linked;
    const char* rows;
  };
  // The three states follow the order of a replacement: the table's name turned into a link, then
  // the index's as well, both with "current" still at the old files, and last "current" switched
  // to the new ones. What "current" names decides which rows must come out.
  for (const auto& [chosen, index_linked, rows] :
       {Case{"old", false, "old"}, Case{"old", true, "old"}, Case{"new", true, "new"}}) {
    SCOPED_TRACE(fmt::format("{} {}", chosen, index_linked));
    fs::remove_all("t");
    write_table("t/edg", columns, {{1, "old"}});
    const fs::path staging = "t/.edg.replacing";
    fs::create_directories(staging / "old");
    write_table((staging / "new/tbl").string(), columns, {{1, "new"}});
    for (const auto& [name, role, linked] :
         {std::tuple{"edg", "tbl", true}, std::tuple{"edx", "tbx", index_linked}}) {
      // A second name for the old file keeps its contents when the rename below puts a link over
      // the first name.
      fs::create_hard_link(fs::path("t") / name, staging / "old" / role);
      // The target is given from the table's directory, so the link leads somewhere only after it
      // has been moved there from the staging directory.
      fs::create_symlink(fs::path(".edg.replacing/current") / role, staging / role);
      if (linked) fs::rename(staging / role, fs::path("t") / name);
    }
    fs::create_symlink(chosen, staging / "current");

    EXPECT_EQ(settle_table("t/edg"), Status::ok);
    // Rows read through the table's name show that the table and its index were settled to the
    // same side; a mixture would not give this row.
    EXPECT_EQ(read_table("t/edg"), (Rows{{1, rows}}));
    EXPECT_THAT(test::names_in("t"), ElementsAre("edg", "edx"));
    // Reading through links would have given the same rows, so the names themselves are checked to
    // be plain files again.
    EXPECT_FALSE(fs::is_symlink("t/edg") || fs::is_symlink("t/edx"));
  }
}

TEST_F(Tables, DefinitionFiles) {
  // The comment line is dropped, a backslash at the end of a line joins it to the next, and a
  // backslash before a blank takes the word after it out of the text, which leaves "Id".
  write_file("def",
             "# a comment\nL;Roads;-;\\\nA=I,1,P,\\ remark Id,-,-,-,:\\\nT=T,3,N,-,-,-,-,:;\n");
  auto file = open_with_dot("def", File::Mode::read);
  const auto text = read_text_defstr(*file);
  ASSERT_EQ(text, "L;Roads;-;A=I,1,P,Id,-,-,-,:T=T,3,N,-,-,-,-,:;");
  auto table = vpf_open_table("road", OpenMode::write, Storage::disk, *text);
  // Each line gives a column and its null, and the column is matched in either case. The line with
  // # is skipped; b is no column of this table.
  write_file("nulls", "a,-99\n#b,1\nT,n/a\n");
  ASSERT_EQ(add_null_values("nulls", *table), Status::ok);
  EXPECT_EQ(column_null_value(table->header(), 0), RowField(std::vector{-99}));
  EXPECT_EQ(column_null_value(table->header(), 1), RowField("n/a"));
  EXPECT_THAT(diagnostics_of([&] { EXPECT_EQ(add_null_values("none", *table), Status::failed); }),
              HasSubstr("error opening <none>"));
}

// Stored, they would be nothing like the text, or no finite number, which no reader of the table
// takes for a coordinate.
TEST_F(Tables, NumbersThatAColumnCannotHoldAreRefused) {
  Table table = create("num", "F=F,1 R=R,1 C=C,1 Y=Y,*");
  TableRow row = row_alloc_nulls(table).row;
  // Nulls are NaN patterns in a row, which equal nothing.
  const auto seen = [](TableRow fields) {
    std::ranges::for_each(fields, [](RowField& field) { field = with_caller_nulls(field); });
    return fields;
  };
  const TableRow nulls = seen(row);
  // A float ends near 3.4e38 and a double near 1.8e308. 1e39 is therefore too large for F and
  // 3.5e38 for the float pairs of C, while 1e999 and 1e400 are too large for any double. 1e-999 is
  // refused from the other side, since it would be stored as 0.
  for (const auto& [field, text] :
       std::vector<std::pair<std::size_t, std::string>>{{0, "1e39"},
                                                        {0, "-inf"},
                                                        {1, "1e999"},
                                                        {1, "-1e999"},
                                                        {1, "inf"},
                                                        {1, "1e-999"},
                                                        {2, "1^3.5e38"},
                                                        {3, "1^2^3|4^5^1e400"}}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(
        diagnostics_of([&] { EXPECT_EQ(init_vpf_field(table, row, field, text), Status::failed); }),
        HasSubstr("<" + text + "> holds a number that column"));
    // In the last two cases the numbers before the bad one are good, and still none of them may
    // reach the row: a field is set whole or not at all.
    EXPECT_EQ(seen(row), nulls);
  }
  // Just inside the limits, to show that the check does not refuse large numbers as such.
  ASSERT_EQ(init_vpf_field(table, row, 0, "3.4e38"), Status::ok);
  ASSERT_EQ(init_vpf_field(table, row, 1, "-1.7e308"), Status::ok);
  EXPECT_EQ(row[0], RowField(std::vector{3.4e38F}));
  EXPECT_EQ(row[1], RowField(std::vector{-1.7e308}));

  for (const std::string text : {"F,1e39", "R, -1e999"}) {
    write_file("nulls", text);
    EXPECT_THAT(diagnostics_of([&] { EXPECT_EQ(add_null_values("nulls", table), Status::failed); }),
                HasSubstr("is no number that column"));
  }
  // A null that was refused leaves the column with the one it had.
  EXPECT_EQ(column_null_value(table.header(), 0), RowField(std::vector{null_float}));
}

// Fields that cannot be filled are named; the others are filled all the same.
TEST_F(Tables, NewFieldsStartAsNulls) {
  // A count of 0 is raised to 1, and count_raised tells the caller that the field is larger than
  // asked for.
  const auto one = col_malloc_init('R', 0);
  EXPECT_TRUE(one->count_raised);
  EXPECT_EQ(one->field, RowField(std::vector{null_double}));

  Table table = create("new", "I=I,2 V=T,* T=T,3");
  TableRow row = row_alloc(table).row;
  // Gives field 1 a known value, so that the last check can show that row_init passed over it and
  // went on to field 2.
  row[1] = ""s;
  const std::string told = diagnostics_of([&] {
    EXPECT_EQ(row_init(table, row), Status::failed);
    // The row has fields 0 to 2, so 3 is just past the end.
    EXPECT_EQ(col_init(3, 'I', row), Status::failed);
  });
  EXPECT_THAT(told, AllOf(HasSubstr("field 1 is a variable-length column"), HasSubstr("field 3")));
  EXPECT_EQ(row, (TableRow{std::vector{null_int, null_int}, ""s, "   "s}));
}

TEST_F(Tables, Names) {
  using enum NameFault;
  // A name may have eight characters before the dot: "tilerefs9" has nine. "edg" is accepted as it
  // stands but not with a suffix, and a name must not begin with an underscore or hold a minus.
  for (const auto& [name, fault] :
       std::map<std::string, NameFault>{{"tileref.aft", none},
                                        {"edg", none},
                                        {"edg.x", illegal},
                                        {"_edg", illegal},
                                        {"a-b", illegal},
                                        {"tilerefs9.a", stem_too_long},
                                        {"a_very_long_name.x", too_long}}) {
    EXPECT_EQ(vpfillegal_name(name, VpfNameKind::file), fault) << name;
  }
  // Characters with a counterpart are exchanged one for one; a blank has none, so the whole name
  // is refused instead of being given back in part.
  EXPECT_EQ(item_to_col("A&B+C*2"), "A$B-C.2");
  EXPECT_EQ(item_to_col("A B"), std::nullopt);
  // The name goes to lower case, # becomes an underscore, and the stem is cut to eight characters:
  // f_code_l. The kind of feature picks the suffix, and a kind that is not known gets the plain
  // .ti.
  EXPECT_EQ(build_tindex_name(IndexedFeatures::areas, "F#CODE_LONG"), "f_code_l.ati");
  EXPECT_EQ(build_tindex_name(IndexedFeatures{9}, "F_CODE"), "f_code.ti");
}

TEST_F(Tables, SetsAndLists) {
  // A set made for n holds 0 to n, the upper end included, which is why the rows of a table can be
  // used as members without a shift.
  Bitset small = bitset_new(8);
  Bitset large = bitset_new(20);
  EXPECT_EQ(bitset_lowest(small), -1);
  // Members outside the set are passed over: -1 and 9 do not enter the small set, which has 3 and
  // 8. The large one gets 4, 8, 13 and 14, so 8 is the one they share.
  for (const int member : {-1, 3, 8, 9}) {
    bitset_add(small, member);
    bitset_add(large, member + 5);
  }
  EXPECT_THAT(bitset_members(bitset_or(small, large)), ElementsAre(3, 4, 8, 13, 14));
  EXPECT_THAT(bitset_members(bitset_minus(small, large)), ElementsAre(3));
  EXPECT_EQ(bitset_highest(bitset_and(small, large)), 8);
  // Byte 1 holds members 8 to 15 from the lowest bit up, so 8, 13 and 14 are bits 0, 5 and 6.
  EXPECT_EQ(bitset_byte(large, 1), 0b0110'0001);

  auto list = ll_init<int>();
  for (const int value : {1, 2, 3}) {
    // ll_tail is the place past the last element, so inserting there keeps the order of the
    // values.
    ll_insert(value, ll_tail(list), list);
  }
  ll_remove_after(ll_search(2, ll_head(list), list).value(), list);
  // The 3 is gone by now, so the place before the tail is that of the 2, which becomes 4.
  ll_overwrite(4, ll_before(ll_tail(list), list).value());
  EXPECT_THAT(list, ElementsAre(1, 4));
  EXPECT_EQ(ll_copy_out(ll_head(list)), 1);
}

}  // namespace
}  // namespace zor::vpf
