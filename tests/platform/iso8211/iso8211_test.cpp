/*
 * Checks the ISO 8211 writer and reader against exact bytes and against each other. Writer tests
 * start from one helper's DDR, which takes 90 bytes of the file, so several comparisons begin at
 * offset 90. Most reader tests put a whole file together as a string, from a DDR and data records,
 * and pass it to a helper that writes it to disk, opens it and reads the DDR. Records then come
 * one by one; a null record means the end or damage, and failed() tells the two apart.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "platform/iso8211/binary.h"
#include "platform/iso8211/cursor.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/writer.h"

namespace zor::iso8211 {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fields = std::vector<std::pair<std::string, std::string>>;

/// "|" stands for the unit terminator and "$" for the field terminator.
std::string coded(std::string text) {
  std::ranges::replace(text, '|', unit_terminator);
  std::ranges::replace(text, '$', field_terminator);
  return text;
}

/// A record with an entry map that our writer never chooses. `kind` is leader bytes 5 to 11.
std::string foreign_record(std::string_view kind, const Fields& fields) {
  std::string directory;
  std::string area;
  for (const auto& [tag, text] : fields) {
    // An entry is the tag, a six-digit length that counts the field terminator, and a seven-digit
    // position in the field area, so the position must be taken before the text is added. 0001
    // with "1" and SADR with "ABCDEFGH" give 0001 000002 0000000 and SADR 000009 0000002.
    directory += fmt::format("{}{:06}{:07}", tag, text.size() + 1, area.size());
    area += coded(text + '$');
  }
  // The leader's 24 bytes and the directory's own terminator make 25; two entries of 17 bytes put
  // the base at 59.
  const std::size_t base = 25 + directory.size();
  const std::size_t length = base + area.size();
  // Five digits cannot hold a length above 99,999, so 0 stands there instead. The map 6704 must
  // agree with the entry widths above: 6 for the length, 7 for the position and 4 for the tag.
  return fmt::format("{:05}{}{:05}   6704{}\x1e{}", length > 99'999 ? 0 : length, kind, base,
                     directory, area);
}

// The title and identifier descriptions go in front, so callers list only the fields they add.
std::string ddr(Fields fields) {
  fields.insert(fields.begin(), {{"0000", "0000;&TITLE"}, {"0001", "0100;&ID"}});
  return foreign_record("2L   06", fields);
}

std::string data(const Fields& fields) { return foreign_record(" D     ", fields); }

class Iso8211 : public ::testing::Test {
 protected:
  // Overwrites m.ddf on each call. Null means the file did not open or its DDR failed; other
  // statuses pass, end_of_file among them, so a module with a DDR and no records still opens.
  static std::unique_ptr<Reader> open(std::string_view bytes) {
    test::write_file("m.ddf", bytes);
    auto reader = Reader::beg123file("m.ddf");
    return reader && reader->read123ddr() != ReadStatus::failed ? std::move(reader) : nullptr;
  }

  // Leaves the writer ready for its first data record. SADR is described as rounds of two 32-bit
  // binaries, so its data must come in multiples of 8 bytes.
  static std::unique_ptr<Writer> point_writer() {
    auto writer = Writer::beg123file("m.ddf");
    EXPECT_EQ(writer->beg123ddrec(), Status::ok);
    EXPECT_EQ(writer->wr123ddfld("0000", "0000;&M"), Status::ok);
    EXPECT_EQ(writer->wr123ddfld("0001", "0100;&ID"), Status::ok);
    EXPECT_EQ(writer->wr123ddfld("SADR", coded("2600;&A|*X!Y|((2B(32)))")), Status::ok);
    EXPECT_EQ(writer->end123ddrec(), Status::ok);
    return writer;
  }

  // A misfit between a record and the head in force is reported when the record ends, so that
  // status is handed back, while the steps before it must succeed.
  static Status put(Writer& writer, LeaderId id, std::string_view number, std::string_view points) {
    EXPECT_EQ(writer.beg123rec(id), Status::ok);
    EXPECT_EQ(writer.wr123fld("0001", number), Status::ok);
    EXPECT_EQ(writer.wr123fld("SADR", points), Status::ok);
    return writer.end123rec();
  }

  // The tests reuse plain names such as m.ddf, and a writer does not begin on a name that exists,
  // so each test needs a workspace of its own.
  test::TempWorkspace workspace_;
};

TEST_F(Iso8211, WritesTheBytesOfTheStandard) {
  const auto writer = point_writer();
  // The last data byte is itself a field terminator. The binary field keeps it and the real
  // terminator follows, hence the doubled $ in the expected bytes.
  EXPECT_EQ(put(*writer, LeaderId::own, "1", "abcdefg\x1e"), Status::ok);
  EXPECT_EQ(put(*writer, LeaderId::reused, "2", "ABCDEFGH"), Status::ok);
  // After an 'R' record its head serves the records behind it, which are stored bare. "10" makes
  // 12 bytes of fields where that head describes 11, so it is refused; "3" fits and goes out
  // without a head, although it asks for LeaderId::own.
  EXPECT_EQ(put(*writer, LeaderId::reused, "10", "refused!"), Status::failed);
  EXPECT_EQ(put(*writer, LeaderId::own, "3", "12345678"), Status::ok);
  ASSERT_EQ(writer->end123file(), Status::ok);

  EXPECT_EQ(test::read_file("m.ddf"), coded("000902L   0600049   2204"
                                            "0000080000010908SADR2417$"
                                            "0000;&M$0100;&ID$2600;&A|*X!Y|((2B(32)))$"
                                            "00048 D     00037   1104000120SADR92$1$abcdefg$$"
                                            "00048 R     00037   1104000120SADR92$2$ABCDEFGH$"
                                            "3$12345678$"));
  // A file that exists is not begun again: the answer is null.
  EXPECT_EQ(Writer::beg123file("m.ddf"), nullptr);
}

TEST_F(Iso8211, FieldsPutTogetherInPlaceAreWrittenAlike) {
  const auto writer = point_writer();
  ASSERT_EQ(writer->beg123rec(LeaderId::own), Status::ok);
  writer->field_data() += "1";
  EXPECT_EQ(writer->wr123fld("0001"), Status::ok);
  // ATID is not in the DDR, so the field fails and its collected data goes with it: "junk" does
  // not turn up in the SADR written next.
  writer->field_data() += "junk";
  EXPECT_EQ(writer->wr123fld("ATID"), Status::failed);
  writer->field_data() += "abcd";
  writer->field_data() += "efg\x1e";
  EXPECT_EQ(writer->wr123fld("SADR"), Status::ok);
  EXPECT_EQ(writer->end123rec(), Status::ok);
  ASSERT_EQ(writer->end123file(), Status::ok);

  EXPECT_EQ(test::read_file("m.ddf").substr(90),
            coded("00048 D     00037   1104000120SADR92$1$abcdefg$$"));
}

// A description that the reader would refuse is refused when it is written, and the DDR of the
// sound ones around it reads back.
TEST_F(Iso8211, DescriptionsThatCannotBeReadBackAreRefused) {
  const auto writer = point_writer();
  ASSERT_EQ(writer->end123file(), Status::ok);
  // In turn: controls of only two characters, no labels or formats behind the name, a field
  // terminator inside the tag, one inside the description, and three formats for a single label.
  for (const auto& [tag, description] : {std::pair<std::string, std::string>{"ATTR", "16"},
                                         {"ATTR", "1600;&A"},
                                         {"AT\x1eR", coded("1600;&A|N|(A)")},
                                         {"ATTR", coded("1600;&A$|N|(A)")},
                                         {"ATTR", coded("1600;&A|N|(A,A,A)")}}) {
    auto writer = Writer::beg123file("n.ddf");
    ASSERT_EQ(writer->beg123ddrec(), Status::ok);
    ASSERT_EQ(writer->wr123ddfld("0000", "0000;&M"), Status::ok);
    ASSERT_EQ(writer->wr123ddfld("0001", "0100;&ID"), Status::ok);
    EXPECT_EQ(writer->wr123ddfld(tag, description), Status::failed) << description;
    ASSERT_EQ(writer->wr123ddfld("SADR", coded("2600;&A|*X!Y|((2B(32)))")), Status::ok);
    ASSERT_EQ(writer->end123ddrec(), Status::ok);
    ASSERT_EQ(writer->end123file(), Status::ok);
    // Equal files show that the refusal left nothing behind in the directory or the field area.
    EXPECT_EQ(test::read_file("n.ddf"), test::read_file("m.ddf")) << description;
    // The next round needs the name to be free again.
    std::filesystem::remove("n.ddf");
  }
}

// A record of the last layout begins as a copy of its fields behind the head of the record before,
// or behind none after an 'R' record, and is changed where it stands; one of another size or
// layout, or out of turn, begins nothing, and one taken away leaves nothing.
TEST_F(Iso8211, RecordsOfTheLastLayoutBeginWithItsHead) {
  const auto writer = point_writer();
  const std::string fields = coded("1$abcdefgh$");
  // No record has ended yet, so there is no layout to repeat, however well formed the fields are.
  EXPECT_THAT(writer->beg123rec(writer->last_layout(), LeaderId::own, fields), IsEmpty());
  EXPECT_EQ(put(*writer, LeaderId::own, "1", "abcdefgh"), Status::ok);
  const Writer::Layout own = writer->last_layout();
  // The span covers the fields of the record under way, so a change made through it before
  // end123rec is what gets written. Byte 0 is the number, byte 1 its terminator and bytes 2 to 9
  // the point, which makes index 9 the last data byte.
  const std::span<char> copy = writer->beg123rec(own, LeaderId::own, coded("2$ABCDEFGx$"));
  ASSERT_EQ(copy.size(), 11);
  copy[9] = 'H';
  EXPECT_EQ(writer->end123rec(own), Status::ok);
  // A layout holds for 11 bytes of fields, one kind of leader and one serial; the rows break these
  // conditions one at a time.
  for (const auto& [layout, id, bytes] :
       {std::tuple{own, LeaderId::own, coded("3$ABCDEFGHI$")},  // longer
        {own, LeaderId::own, coded("3$ABCDEFGH|")},             // no field terminator
        {own, LeaderId::reused, coded("3$ABCDEFGH$")},
        {Writer::Layout{own.serial + 1}, LeaderId::own, coded("3$ABCDEFGH$")}}) {
    EXPECT_THAT(writer->beg123rec(layout, id, bytes), IsEmpty()) << bytes;
  }
  EXPECT_THAT(writer->beg123rec(own, LeaderId::own, coded("9$dropped!$")), testing::SizeIs(11));
  writer->drop123rec();
  ASSERT_EQ(writer->beg123rec(LeaderId::own), Status::ok);
  // A record is already under way, so the copy is turned away, and the open record carries on
  // undisturbed.
  EXPECT_THAT(writer->beg123rec(own, LeaderId::own, coded("3$ABCDEFGH$")), IsEmpty());
  EXPECT_EQ(writer->wr123fld("0001", "3"), Status::ok);
  EXPECT_EQ(writer->wr123fld("SADR", "12345678"), Status::ok);
  EXPECT_EQ(writer->end123rec(), Status::ok);

  EXPECT_EQ(put(*writer, LeaderId::reused, "4", "ijklmnop"), Status::ok);
  const Writer::Layout reused = writer->last_layout();
  EXPECT_NE(reused, own);
  // The 'R' head is still in force, so this record reaches the file as its 11 bytes alone.
  EXPECT_THAT(writer->beg123rec(reused, LeaderId::reused, coded("5$IJKLMNOP$")),
              testing::SizeIs(11));
  EXPECT_EQ(writer->end123rec(reused), Status::ok);
  ASSERT_EQ(writer->end123file(), Status::ok);

  EXPECT_EQ(test::read_file("m.ddf").substr(90),
            coded("00048 D     00037   1104000120SADR92$1$abcdefgh$"
                  "00048 D     00037   1104000120SADR92$2$ABCDEFGH$"
                  "00048 D     00037   1104000120SADR92$3$12345678$"
                  "00048 R     00037   1104000120SADR92$4$ijklmnop$"
                  "5$IJKLMNOP$"));
}

TEST_F(Iso8211, EveryEndedRecordReachesTheFileThoughItIsNeverClosed) {
  constexpr int count = 3000;  // some hundred kilobytes, more than is ever held back
  auto writer = point_writer();
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(put(*writer, LeaderId::own, "7", "12345678"), Status::ok);
  }
  // Begun but not ended, so none of it may reach the file: the size checked below leaves room for
  // 90 bytes and 3000 records of 48, 144,090 in all.
  ASSERT_EQ(writer->beg123rec(LeaderId::own), Status::ok);
  ASSERT_EQ(writer->wr123fld("0001", "8"), Status::ok);
  writer.reset();

  const std::string record = coded("00048 D     00037   1104000120SADR92$7$12345678$");
  const std::string file = test::read_file("m.ddf");
  ASSERT_EQ(file.size(), 90 + count * record.size());
  EXPECT_EQ(file.substr(90, record.size()), record);
  EXPECT_EQ(file.substr(file.size() - record.size()), record);
}

TEST_F(Iso8211, RecordsAboveTheLeadersRangeGoBothWays) {
  // 40,000 values take 160,000 bytes, too many for a five-digit record length. Their bytes are the
  // field and unit terminators themselves, so a search for terminators would cut the binary in the
  // wrong places.
  std::vector<std::int32_t> values(40'000, 0x1e1f1e1f);
  values.back() = -2;
  std::string bytes;
  longs123tobytes(values, bytes);
  const auto writer = point_writer();
  EXPECT_EQ(put(*writer, LeaderId::own, "1", bytes), Status::ok);
  EXPECT_EQ(put(*writer, LeaderId::own, "2", "ABCDEFGH"), Status::ok);
  ASSERT_EQ(writer->end123file(), Status::ok);

  const std::string file = test::read_file("m.ddf");
  // The length is given as 0, and the entry map allows six digits for a field length (160001) and
  // one for a position (0 and 2). The base is 24 + 2 * 11 + 1 = 47.
  EXPECT_EQ(file.substr(90, 24), "00000 D     00047   6104");
  const auto reader = open(file);
  const Field* sadr = reader->read123rec()->find("SADR");
  ASSERT_EQ(sadr->subfield_count(), values.size());
  EXPECT_EQ(bytes123tolong(sadr->subfield(0).value), 0x1e1f1e1f);
  EXPECT_EQ(bytes123tolong(sadr->subfield(values.size() - 1).value), -2);
  // Finding the second record shows that the end of the first was worked out without a length in
  // its leader.
  EXPECT_EQ(reader->read123rec()->find("SADR", "!Y")->value, "EFGH");
}

TEST(Binary, LongsAreBigEndianHoweverManyThereAre) {
  // Eight at a time, then one by one: every count around the eights.
  for (std::size_t count = 0; count <= 20; ++count) {
    std::vector<std::int32_t> values;
    std::string expected;
    for (std::size_t i = 0; i < count; ++i) {
      // The narrowing wraps, so both signs occur: i = 0 gives 0x81020304, which is negative, and i
      // = 8 gives 0x01828384, which is positive.
      const auto value = static_cast<std::int32_t>(0x81020304U + 0x10101010U * i);
      values.push_back(value);
      expected += std::string_view(long123tobytes(value).data(), 4);
    }
    // The text already there must stay in front, because the bytes are appended.
    std::string bytes = "head";
    longs123tobytes(values, bytes);
    EXPECT_EQ(bytes, "head" + expected) << count;
  }
}

TEST_F(Iso8211, ReadsRecordsAcrossTheBlocksItReadsAhead) {
  constexpr int count = 5000;  // some 270 KB, so records straddle every block read ahead
  const auto writer = point_writer();
  for (int i = 1; i <= count; ++i) {
    // Each record holds its own number and the negative of it, so one read from a wrong offset
    // shows at once. The growing number also changes the record length, from 48 to 51 bytes.
    std::string point;
    longs123tobytes(std::array{i, -i}, point);
    ASSERT_EQ(put(*writer, LeaderId::own, std::to_string(i), point), Status::ok);
  }
  ASSERT_EQ(writer->end123file(), Status::ok);

  const auto reader = open(test::read_file("m.ddf"));
  ASSERT_TRUE(reader);
  Reader::Position middle;
  int read = 0;
  while (const Record* record = reader->read123rec()) {
    ++read;
    ASSERT_EQ(record->find("0001", "")->value, std::to_string(read));
    ASSERT_EQ(bytes123tolong(record->find("SADR", "Y")->value), -read);
    // The position names the record that comes next: taken after 2500, it leads back to 2501, even
    // once the reader has run to the end.
    if (read == count / 2) middle = reader->position();
  }
  EXPECT_EQ(read, count);
  EXPECT_FALSE(reader->failed());
  reader->restore(middle);
  EXPECT_EQ(bytes123tolong(reader->read123rec()->find("SADR", "X")->value), count / 2 + 1);
}

TEST_F(Iso8211, CutsFieldsByTheirFormats) {
  // A width takes that many bytes, terminators included, and B(12) rounds its bits up to two
  // bytes. Without a width a value runs to the unit terminator, or to the delimiter named, as the
  // comma in A(,). When the formats run out, the last inner group is repeated: (A(2),2(I(1))) cuts
  // ab123 into ab, 1, 2 and then 3 by I(1), not by A(2).
  const struct {
    // A star splits the labels into rows and columns: R!S*C gives R!C and S!C, and with no rows
    // the name begins with the mark, as in !X. An array without labels states its shape in the
    // data, so 1|2|78 is one dimension, of length 2, holding 7 and 8.
    std::string description, stored, expected;
  } cases[] = {
      {"1600;&N|P!Q!S|(A(4),I(3),A)", "LE01  7", "P:A(4)=LE01 Q:I(3)=  7 S:A= "},
      {"1600;&N|P!Q!S|(2A,R)", "a||1.5", "P:A=a Q:A= S:R=1.5 "},
      {"1600;&N|P!Q!S|(A,I,A)", "a|1|", "P:A=a Q:I=1 S:A= "},
      {"1600;&N|P!Q|(A,I)", "a|1|", "P:A=a Q:I=1 "},
      {"1600;&N|P!Q|(A(,),s(;))", "a|b,2;", "P:A(,)=a|b Q:S(;)=2 "},
      {"1600;&N|P  !Q", "a|b", "P:=a Q:=b "},
      {"1600;&N|P!Q|(B(12),C(2))", "$|01", "P:B(12)=$| Q:C(2)=01 "},
      {"2600;&N|P!Q|(A,I)", "a|1", "P:A=a Q:I=1 "},
      {"2600;&N|*P!Q|(A,I)", "a|1|b|2", "!P:A=a !Q:I=1 !P:A=b !Q:I=2 "},
      {"2600;&N|*X!Y|(B(8))", "abc|", "!X:B(8)=a !Y:B(8)=b !X:B(8)=c !Y:B(8)=| "},
      {"2600;&N|*X!Y|(2B(16))", "abcdefgh", "!X:B(16)=ab !Y:B(16)=cd !X:B(16)=ef !Y:B(16)=gh "},
      {"1600;&N|P!Q|(A(2),I(1))", "ab1", "P:A(2)=ab Q:I(1)=1 "},
      {"2600;&N|*X|(A(2),2(I(1)))", "ab123", "!X:A(2)=ab !X:I(1)=1 !X:I(1)=2 !X:I(1)=3 "},
      {"2600;&N|R!S*C|(A(1))", "12", "R!C:A(1)=1 S!C:A(1)=2 "},
      {"2600;&N||(I(1))", "1|2|78",
       "NUMBER OF DIMENSIONS:I=1 DIMENSION LENGTH:I=2 :I(1)=7 :I(1)=8 "},
      {"0100;&N|(I(2))", "12", ":I(2)=12 "},
      {"1600;&N|X|(B(32))", "abc", "X:B(32)=abc$ "},  // the terminator doubles as the last byte
  };
  for (const auto& [description, stored, expected] : cases) {
    const auto reader = open(ddr({{"TEST", description}}) + data({{"TEST", stored}}));
    ASSERT_TRUE(reader) << description;
    Cursor cursor(*reader);
    std::string seen;
    while (const Step step = cursor.read123sfld()) {
      const auto [label, format] = Cursor::check123sfld(step);
      seen += fmt::format("{}:{}={} ", label, format, step.subfield->value);
    }
    // The expected text is coded too, since values such as a|b hold real terminators.
    EXPECT_EQ(seen, coded(expected)) << description;
  }
}

TEST_F(Iso8211, AKeyFindsWhatTheTextsFind) {
  const auto reader = open(ddr({{"PAIR", "2600;&N|*X!Y|(2B(16))"},
                                {"TEXT", "1600;&N|P!Q!S|(A,I,A)"},
                                {"ARRY", "2600;&N||(I(1))"},
                                {"BARE", "0100;&N|(I(2))"},
                                {"GONE", "1600;&N|P|(A)"}}) +
                           data({{"0001", "1"},
                                 {"PAIR", "abcdefgh"},
                                 {"TEXT", "a|1|"},
                                 {"ARRY", "1|2|78"},
                                 {"BARE", "12"}}));
  ASSERT_TRUE(reader);
  const Record* record = reader->read123rec();
  ASSERT_NE(record, nullptr);
  const struct {
    std::string_view tag, label;
    const char* expected;  // null: not found
  } cases[] = {
      {"PAIR", "X", "ab"},
      {"PAIR", "!Y", "cd"},
      {"PAIR", "", "ab"},
      {"PAIR", "Z", nullptr},
      {"TEXT", "Q", "1"},
      {"TEXT", "S", ""},
      {"ARRY", "DIMENSION LENGTH", "2"},
      {"ARRY", "", "1"},
      {"BARE", "", "12"},
      {"BARE", "X", nullptr},
      {"GONE", "P", nullptr},  // described, but not in the record
      {"NONE", "", nullptr},
  };
  for (const auto& [tag, label, expected] : cases) {
    // The key is made from the DDR and may name a tag or label that is not there; looking it up
    // then finds nothing, as the texts do.
    const std::optional<Subfield> found = record->find(SubfieldKey(reader->ddr(), tag, label));
    const std::optional<Subfield> by_text = record->find(tag, label);
    // The same subfield: the same bytes of the record, under the same label.
    ASSERT_EQ(found.has_value(), by_text.has_value()) << tag << " " << label;
    if (found) {
      // Addresses are compared, not just contents, because an empty or repeated value could match
      // at the wrong place.
      EXPECT_EQ(found->value.data(), by_text->value.data()) << tag << " " << label;
      EXPECT_EQ(found->value.size(), by_text->value.size()) << tag << " " << label;
      EXPECT_EQ(found->label, by_text->label) << tag << " " << label;
    }
    // Not found and found empty are different answers: S of TEXT is there with no bytes, while Z
    // of PAIR is not there at all.
    const std::optional<std::string_view> value =
        found ? std::optional(found->value) : std::nullopt;
    EXPECT_EQ(value, expected != nullptr ? std::optional<std::string_view>(expected) : std::nullopt)
        << tag << " " << label;
  }
}

TEST_F(Iso8211, ReadsLevelOne) {
  // Built without ddr(), because these descriptions carry no field controls: the whole text is the
  // title or the name. The data is not cut either, so a|b comes back as one value with its unit
  // terminator.
  const auto reader = open(foreign_record("1L   00", {{"0000", "TITLE"}, {"TEXT", "SOME TEXT"}}) +
                           data({{"TEXT", "a|b"}}));
  EXPECT_EQ(reader->title(), "TITLE");
  EXPECT_EQ(reader->ddr().find("TEXT")->name, "SOME TEXT");
  EXPECT_EQ(reader->read123rec()->find("TEXT", "")->value, coded("a|b"));
}

TEST_F(Iso8211, CursorReportsItsPlaceAndBacksUpAcrossBareRecords) {
  // The 'R' record has 12 bytes of fields, and its head also describes the 12 bare bytes of the
  // second record. The carets behind them are padding.
  const auto reader =
      open(ddr({{"ONE ", "1600;&N|P!Q!S|(3A)"}, {"TWO ", "1600;&N|P!Q|(2A)"}}) +
           foreign_record(" R     ", {{"0001", "1"}, {"ONE ", "a|b|c"}, {"TWO ", "d|e"}}) +
           coded("2$f|g|h$i|j$^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^"));
  const Reader::Position start = reader->position();
  Cursor cursor(*reader);
  std::string seen;
  while (const Step step = cursor.read123sfld()) {
    seen += fmt::format("{}{} ", step.subfield->value, static_cast<int>(step.status));
  }
  // The digit after each value is its status: 2 for the first subfield of a record, 6 for the
  // first of a later field, 1 within a field, 5 for the last of a field, 3 for the last of a
  // record and 4 for the last of the file. The lone subfield of 0001 is both first and last of its
  // field and reports 2.
  EXPECT_EQ(seen, "12 a6 b1 c5 d6 e3 22 f6 g1 h5 i6 j4 ");

  // Backing up makes the next read return the same field again: first TWO of the second record,
  // then, after going back a whole record, its 0001.
  EXPECT_EQ(cursor.back123fld(), ReadStatus::inside);
  EXPECT_EQ(cursor.read123fld().status, ReadStatus::end_of_file);
  EXPECT_EQ(cursor.back123rec(), ReadStatus::start_of_record);
  EXPECT_EQ(cursor.read123fld().field->data, "2");

  reader->restore(start);
  EXPECT_EQ(reader->read123rec()->find("TWO ", "Q")->value, "e");
  // The second record is bare, so coming back to this position works only if the head of the first
  // is in force again.
  const Reader::Position second = reader->position();
  EXPECT_EQ(reader->read123rec()->find("TWO ", "Q")->value, "j");
  reader->restore(second);
  EXPECT_EQ(reader->read123rec()->find("0001", "")->value, "2");
}

TEST_F(Iso8211, OnlyPaddingAfterTheLastRecordEndsTheFile) {
  const std::string records = ddr({{"TEXT", "1600;&N|P|(A)"}}) + data({{"TEXT", "a"}});
  // The s suffix keeps both zero bytes; as a plain literal the text would end at the first of
  // them.
  for (const std::string& tail : {"^^^^"s, "\0\0"s, "\x1a"s, "\r\n"s}) {
    const auto reader = open(records + tail);
    ASSERT_NE(reader->read123rec(), nullptr);
    EXPECT_TRUE(reader->at_end());
    EXPECT_FALSE(reader->failed());
  }
  // A blank among the carets breaks the padding, so the tail is taken for a record and fails when
  // it is read.
  const auto reader = open(records + "^^ ^");
  ASSERT_NE(reader->read123rec(), nullptr);
  EXPECT_FALSE(reader->at_end());
  EXPECT_EQ(reader->read123rec(), nullptr);
  EXPECT_TRUE(reader->failed());
}

TEST_F(Iso8211, DamageIsNeverTakenForTheEnd) {
  const std::string head = ddr({{"SADR", "2600;&N|*X!Y|(2B(32))"}});
  const std::string record = data({{"0001", "1"}, {"SADR", "ABCDEFGH"}});
  // Covers each proper prefix of the DDR, from an empty file to one byte short.
  for (std::size_t size = 0; size < head.size(); ++size) {
    EXPECT_FALSE(open(head.substr(0, size))) << size;
  }
  test::write_file("m.ddf", head);
  // A whole DDR with nothing behind it is sound: the status tells of the end, not of a failure.
  EXPECT_EQ(Reader::beg123file("m.ddf")->read123ddr(), ReadStatus::end_of_file);

  for (std::size_t size = 1; size < record.size(); ++size) {
    const auto reader = open(head + record + record.substr(0, size));
    EXPECT_NE(reader->read123rec(), nullptr);
    EXPECT_EQ(reader->read123rec(), nullptr);
    EXPECT_TRUE(reader->cut_short()) << size;
  }
  // In turn: a point field of 6 bytes where a round takes 8, a tag the DDR does not describe, a
  // last byte that is no terminator, and a field length of 999999. That length sits at bytes 45 to
  // 50, behind the 24 of the leader, an entry of 17 and the tag; the leader's length is zeroed so
  // that it cannot contradict it.
  for (const std::string& bad : {data({{"SADR", "ABCDEF"}}), data({{"NONE", "x"}}),
                                 record.substr(0, record.size() - 1) + 'x',
                                 "00000" + record.substr(5, 40) + "999999" + record.substr(51)}) {
    const auto reader = open(head + bad);
    EXPECT_EQ(reader->read123rec(), nullptr);
    EXPECT_TRUE(reader->failed()) << bad;
  }
  // An unclosed bracket, nested repeats that multiply to 997,002,999 values, a width of eleven
  // digits and a count with no format each make the DDR fail.
  for (const auto formats : {"(A(4)", "(999(999(999A)))", "(A(99999999999))", "(4)"}) {
    EXPECT_FALSE(open(ddr({{"TEST", "1600;&N|P|"s + formats}}))) << formats;
  }
}

TEST_F(Iso8211, NoNumberInAModuleTakesMoreMemoryThanTheModuleCanJustify) {
  const std::string module =
      ddr({{"SADR", "2600;&N|*X!Y|(2B(32))"}, {"NAME", "1600;&N|T!U|(A(3),I)"}}) +
      data({{"0001", "1"}, {"SADR", "ABCDEFGH"}, {"NAME", "abc12|"}}) +
      data({{"0001", "2"}, {"SADR", "ABCDEFGHIJKLMNOP"}, {"NAME", "def345|"}});
  // Touches every subfield, so that counts and widths taken from the damaged numbers are put to
  // use. Both results are acceptable, a refused DDR and a finished pass.
  const auto read_all = [](const std::string& bytes) {
    const auto reader = open(bytes);
    if (!reader) return 1;
    while (const Record* record = reader->read123rec()) {
      for (const Field& field : record->fields()) {
        for (std::size_t i = 0; i < field.subfield_count(); ++i)
          static_cast<void>(field.subfield(i));
      }
    }
    return 0;
  };
  // Each run of digits, in the leaders, the directories, the formats and the data, made nines.
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = 0; at < module.size(); ++at) {
    // Goes on only at the first digit of a run. Numbers that touch form one run, such as the
    // length and position in a directory entry, and turn to nines together; the text keeps its
    // size, so nothing else moves.
    if (!is_digit(module[at]) || (at > 0 && is_digit(module[at - 1]))) continue;
    std::string damaged = module;
    for (std::size_t i = at; i < damaged.size() && is_digit(damaged[i]); ++i)
      damaged[i] = '9';
    // Only the way the call ends counts: it has to return within the limit, whatever it returns.
    const test::LimitedEnd end = test::run_within_memory([&] { return read_all(damaged); });
    EXPECT_EQ(end.kind, test::LimitedEnd::Kind::returned) << at << ": " << end;
  }
}

TEST_F(Iso8211, RecordsOfOneHeadHaveTheirOwnFieldsAndTheirOwnDamage) {
  const std::string head = ddr({{"SADR", "2600;&N|*X!Y|(2B(32))"}});
  const auto record = [](char number, std::string_view points) {
    return data({{"0001", std::string(1, number)}, {"SADR", std::string(points)}});
  };
  // The third record has the head of the two before, and a field without its terminator.
  std::string no_number_end = record('3', "IJKLMNOP");
  // The escape stops at I, which is no hex digit, so the search text is 3, the terminator and IJ.
  // Two bytes replace two, which leaves the lengths in the head true.
  no_number_end.replace(no_number_end.find("3\x1eIJ"), 2, "3x");
  std::string no_points_end = record('3', "IJKLMNOP");
  no_points_end.back() = 'x';
  std::string good = head;
  good += record('1', "ABCDEFGH");
  good += record('2', "abcdefgh");
  for (const std::string& damaged : {no_number_end, no_points_end}) {
    for (const bool all_fields : {true, false}) {
      const auto reader = open(good + damaged);
      const std::array<std::string_view, 1> wanted{"0001"};
      // With only 0001 wanted, SADR is absent from the good records, yet its missing terminator in
      // the third must still be noticed.
      if (!all_fields) reader->read_only(wanted);
      for (const std::string_view number : {"1", "2"}) {
        const Record* read = reader->read123rec();
        ASSERT_NE(read, nullptr) << number;
        EXPECT_EQ(read->find("0001")->data, number);
        const Field* points = read->find("SADR");
        if (!all_fields) {
          EXPECT_EQ(points, nullptr);
        } else {
          ASSERT_NE(points, nullptr);
          EXPECT_EQ(points->data, number == "1" ? "ABCDEFGH" : "abcdefgh");
        }
      }
      EXPECT_EQ(reader->read123rec(), nullptr);
      EXPECT_TRUE(reader->failed()) << all_fields;
      // The bytes are all there and one of them is wrong, which is damage but not a file that ends
      // early.
      EXPECT_FALSE(reader->cut_short());
    }
  }
}

// Every subfield of a field is there, an empty one as a bare unit terminator: a field whose values
// end early has lost a terminator or a value, and the values after the loss stand one place on.
TEST_F(Iso8211, AFieldWhoseValuesEndBeforeItsSubfieldsIsDamage) {
  // With (A,I,A), a|1 has no terminator after the 1, so S is missing, whereas a|1| would give an
  // empty S. In a1| the lost terminator joins two values: P reads a1, Q is empty and again S is
  // missing.
  const struct {
    std::string description, stored, damage;
  } cases[] = {
      {"1600;&N|P!Q!S|(A,I,A)", "a|1", "its field TEST before its subfield S"},
      {"1600;&N|P!Q!S|(A,I,A)", "a1|", "its field TEST before its subfield S"},
      {"1600;&N|P!Q|(A(2),I(2))", "ab1", "its field TEST before its subfield Q"},
      {"1600;&N|P!Q|(A(2),I(2))", "a", "its field TEST before its subfield P"},
      {"2600;&N|*P!Q|(A,I)", "a|1|b", "its field TEST before its subfield Q"},
      {"2600;&N|*X!Y|(2B(16))", "abcdef", "its field TEST before its subfield Y"},
  };
  for (const auto& [description, stored, damage] : cases) {
    // The first record is sound under every description listed: x|1| serves as two or three
    // delimited values, or as four bytes of fixed width.
    const auto reader =
        open(ddr({{"TEST", description}}) + data({{"0001", "1"}, {"TEST", "x|1|"}}) +
             data({{"0001", "2"}, {"TEST", stored}}));
    ASSERT_TRUE(reader) << description;
    // Whether the pass asks for the field or not.
    const std::array<std::string_view, 1> wanted{"0001"};
    reader->read_only(wanted);
    EXPECT_NE(reader->read123rec(), nullptr) << description;
    EXPECT_EQ(reader->read123rec(), nullptr) << description << " " << stored;
    EXPECT_TRUE(reader->failed());
    // Data records are numbered from 1 and the DDR is not counted.
    EXPECT_EQ(reader->damage(), "record 2 ends " + damage) << description << " " << stored;
  }
}

TEST_F(Iso8211, LeavesOutOnlyFieldsThatCannotHideDamage) {
  // Text of one label can be neither cut short nor shifted, so NOTE is left out whatever its data;
  // SADR only where it is whole rounds, found in place.
  const auto reader = open(ddr({{"NOTE", "1600;&A|TEXT|(A)"}, {"SADR", "2600;&N|*X!Y|(2B(32))"}}) +
                           data({{"0001", "1"}, {"NOTE", "a"}, {"SADR", "abcdefgh"}}) +
                           data({{"0001", "2"}, {"NOTE", "b|c"}, {"SADR", "abcdefghijklmnop"}}) +
                           data({{"0001", "3"}, {"NOTE", ""}, {"SADR", "abcdefghij"}}));
  const std::array<std::string_view, 1> wanted{"0001"};
  reader->read_only(wanted);

  const Record* whole_rounds = reader->read123rec();
  ASSERT_NE(whole_rounds, nullptr);
  EXPECT_EQ(whole_rounds->find("SADR"), nullptr);
  EXPECT_EQ(whole_rounds->find("NOTE"), nullptr);
  EXPECT_EQ(whole_rounds->find("0001")->data, "1");
  const Record* two_rounds = reader->read123rec();
  ASSERT_NE(two_rounds, nullptr);
  EXPECT_EQ(two_rounds->find("NOTE"), nullptr);
  EXPECT_EQ(two_rounds->find("SADR"), nullptr);
  // Ten bytes are one round of 8 and 2 left over, so SADR is examined although it was not asked
  // for, and the record fails.
  EXPECT_EQ(reader->read123rec(), nullptr);
  EXPECT_TRUE(reader->failed());
}

TEST_F(Iso8211, ListsOpenModulesNewestFirst) {
  const auto writer = point_writer();
  // The writer still has m.ddf, so the reader gets a file of its own.
  test::write_file("other.ddf", ddr({}));
  const auto reader = Reader::beg123file("other.ddf");
  // A reader is listed as soon as its file is begun, before its DDR is read.
  EXPECT_THAT(open_modules(), ElementsAre(reader.get(), writer.get()));
  EXPECT_EQ(writer->title(), "M");
  EXPECT_EQ(reader->end123file(), Status::ok);
  EXPECT_EQ(reader->get123level(), 0);
  // Ending the file takes the reader off the list, although the object itself still exists.
  EXPECT_THAT(open_modules(), ElementsAre(writer.get()));
}

}  // namespace
}  // namespace zor::iso8211
