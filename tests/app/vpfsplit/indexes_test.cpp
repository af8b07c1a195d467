/*
 * Builds value and gazetteer indexes over small tables and holds their bytes and their search
 * results against rows worked out by hand. A test writes a table, has an index made from one of
 * its columns and then searches it by key. The searches that go through found run the same key
 * against the file and against an index loaded by vpftidx_open, and the two have to agree. Where a
 * test uses an index name again, the new index replaces the old one, so the order of creation and
 * search matters.
 */
#include "app/vpfsplit/indexes/creation.h"
#include "app/vpfsplit/indexes/search.h"
#include "vpf_test.h"

namespace zor::vpf {
namespace {

using namespace std::string_literals;
using Indexes = VpfTest;
using RowNumbers = std::vector<std::int32_t>;

constexpr auto little = std::endian::little;

/// The rows for a key, which a search in the file and one in memory must agree on.
RowNumbers found(std::string_view index, const SearchKey& key, std::endian order = little) {
  const Bitset rows = vpftidx_search(index, key, order);
  auto handle = vpftidx_open(index, order);
  EXPECT_EQ(vpftidx_find(handle.value(), key), rows);
  return bitset_members(rows);
}

TEST_F(Indexes, TheLayoutOfAValueIndex) {
  write_table("c/road.lft", "CODE=I,1", {{7}, {3}, {7}, {9}, {7}}, std::endian::big);
  ASSERT_EQ(vpftidx_create(IndexType::value, "c/road.lft", "code.lti", "CODE"), 3);
  const auto words = [](std::initializer_list<char> values) {
    std::string bytes;
    for (const char value : values) {
      bytes += "\0\0\0"s + value;
    }
    return bytes;
  };
  // The header takes 60 bytes and each of the three keys 12, so the first list of rows lies at 60
  // + 3 * 12 = 96, the number that opens the file. A key found in one row holds that row and a
  // count of 0: key 3 has row 2, key 9 has row 4. Key 7 holds the offset 96 and the count 3, and
  // rows 1, 3 and 5 stand there as two-byte numbers.
  std::string expected = words({96, 3, 5}) + "II" + words({1}) + "Sroad.lft    code" +
                         std::string(21, '\0') + "S\0\0\0"s + words({3, 2, 0, 7, 96, 3, 9, 4, 0}) +
                         "\0\1\0\3\0\5"s;
  ASSERT_EQ(expected.size(), 102U);
  EXPECT_EQ(read_file("code.lti"), expected);
  EXPECT_THAT(test::names_in(), ElementsAre("c", "code.lti"));

  // Sorted or not, in either case, and of the other value index types.
  for (const auto& [at, flag] : std::vector<std::pair<std::size_t, char>>{
           {56, 'S'}, {56, ' '}, {56, 's'}, {12, 'T'}, {12, 'B'}}) {
    std::string variant = expected;
    variant[at] = flag;
    write_file("code.lti", variant);
    EXPECT_THAT(found("code.lti", 7.0, std::endian::big), ElementsAre(1, 3, 5)) << flag;
    EXPECT_THAT(found("code.lti", 9.0, std::endian::big), ElementsAre(4));
    // A key that the index lacks gives an empty set made for the five rows; an index that cannot
    // be read, below, gives the set made for one.
    EXPECT_EQ(vpftidx_search("code.lti", 8.0, std::endian::big), bitset_new(5));
  }
  // Without the last two bytes the list for key 7 lacks its row 5, and the search gives none of
  // the rows that are left.
  write_file("code.lti", expected.substr(0, 100));
  EXPECT_EQ(vpftidx_search("code.lti", 7.0, std::endian::big), bitset_new(1));
  EXPECT_EQ(vpftidx_search("code.lti", 7.0, little), bitset_new(1));
}

TEST_F(Indexes, EveryKindOfColumn) {
  const std::string day = "19991231000000.00000";
  write_table("t", "S=S,1 F=F,1 R=R,1 C=T,1 T=T,3 D=D,1 K=K,1",
              {{-2, 0.1, 0.1, "\xE9", "ab", day, across(1, 2, 3)},
               {5, 9.0, 9.0, "a", "abc", "20000101000000.00000", across(2, 3, 1)},
               {-2, 0.1, 0.1, "\xE9", "ab", day, across(1, 2, 3)}});
  // A key has the form of the stored value, so "ab" needs the blank that fills its three-character
  // column. A bare K is searched by the last number of across, \T by the middle one and \i by the
  // first: across(1, 2, 3) answers to 3, 2 and 1.
  for (const auto& [request, key] : std::vector<std::pair<std::string, SearchKey>>{{"S", -2.0},
                                                                                   {"F", 0.1},
                                                                                   {"R", 0.1},
                                                                                   {"C", "\xE9"},
                                                                                   {"T", "ab "},
                                                                                   {"D", day},
                                                                                   {"K", 3.0},
                                                                                   {"K\\T", 2.0},
                                                                                   {"k\\i", 1.0}}) {
    ASSERT_EQ(vpftidx_create(IndexType::value, "t", "i", request), 2) << request;
    EXPECT_THAT(found("i", key), ElementsAre(1, 3)) << request;
  }
}

TEST_F(Indexes, EmptyAndLargeTables) {
  Rows rows;
  write_table("t", "V=I,1", rows);
  ASSERT_EQ(vpftidx_create(IndexType::value, "t", "i", "V"), 0);
  EXPECT_THAT(found("i", 0.0), IsEmpty());
  // Row 39000 holds 0 and rows 39001 to 40000 repeat 1 to 1000, which leaves 39000 different
  // values. Row 40000 is also beyond a signed 16-bit row number.
  for (int row = 1; row <= 40000; ++row) {
    rows.push_back({row % 39000});
  }
  write_table("t", "V=I,1", rows);
  ASSERT_EQ(vpftidx_create(IndexType::value, "t", "i", "V"), 39000);
  EXPECT_THAT(found("i", 1000.0), ElementsAre(1000, 40000));
  EXPECT_THAT(found("i", 38999.0), ElementsAre(38999));
}

TEST_F(Indexes, AGazetteerHasBitRMinusOneForRowR) {
  Rows rows(9, {"none"});
  rows[0] = {"Abbey"};
  rows[1] = {"Ash"};
  rows[8] = {"BAY"};
  write_table("t", "NAME=T,*", rows);
  ASSERT_EQ(vpftidx_create_gazetteer("t", "g", "NAME", "Ab"), GazetteerStatus::ok);
  // Two entries of nine bytes follow the header, so the bitmaps start at 78 (4E) and 80 (50), two
  // bytes each for nine rows. Bit r - 1 stands for row r: the letter a has 3 and 1, which are bits
  // 0, 1 and 8, for rows 1, 2 and 9.
  EXPECT_EQ(read_file("g").substr(60), "a\x4E\0\0\0\1\0\0\0b\x50\0\0\0\1\0\0\0\3\1\1\1"s);
  // A row must hold both a and b, in either case; the ? has no entry in the index and rules no row
  // out.
  EXPECT_THAT(found("g", "bAa?"), ElementsAre(1, 9));
  EXPECT_THAT(bitset_members(read_gazetteer_index("g", "a", little)), ElementsAre(1, 2, 9));
  EXPECT_EQ(vpftidx_create_gazetteer("t", "g", "OTHER", "a"), GazetteerStatus::no_column);
}

TEST_F(Indexes, TheHeaderNamesTheTableAsItsPathDoes) {
  write_table("c/road.lft", "CODE=I,1 NAME=T,4", {{7, "Ash"}, {7, "Elm"}});
  std::filesystem::rename("c/road.lft", "c/road.lft.");
  ASSERT_EQ(vpftidx_create(IndexType::value, "C/ROAD.LFT", "i", "CODE"), 1);
  // The name is kept as the path spells it, not as the disk does, and is filled up with blanks
  // here but with NULs in the gazetteer.
  EXPECT_EQ(read_file("i").substr(19, 12), "ROAD.LFT    ");
  ASSERT_EQ(vpftidx_create(IndexType::gazetteer, "C/ROAD.LFT", "g", "NAME", "Ash"), 3);
  EXPECT_EQ(read_file("g").substr(19, 12), "ROAD.LFT\0\0\0\0"s);
  EXPECT_THAT(found("g", "h"), ElementsAre(1));
}

TEST_F(Indexes, AHeaderCannotHaveOtherFilesOverwritten) {
  // Of these, A alone gets its index: the name for B leads out of the directory, C names the table
  // itself, D names a table that exists, and E holds coordinates.
  write_table("c/t", "A=I,1,a.ti B=I,1,../b.ti C=I,1,t D=I,1,fac E=C,1,e.ti",
              {{1, 2, 3, 4, std::vector{1.0, 2.0}}});
  write_table("c/fac", "ID=I,1", {{1}});
  test::Snapshot expected = test::snapshot();
  const std::vector<IndexOption> options{{"all", "SHORT"}, {"A.TI", "LONG"}};
  EXPECT_THAT(diagnostics_of([&] {
                EXPECT_EQ(build_column_tindexes(*vpf_open_table("c/t"), options), Status::failed);
              }),
              HasSubstr("vpftidx: < Cannot make index on Coordinate Column >"));
  expected["c/a.ti"] = read_file("c/a.ti");
  EXPECT_EQ(test::snapshot(), expected);
  EXPECT_EQ(expected["c/a.ti"][18], 'I');
}

}  // namespace
}  // namespace zor::vpf
