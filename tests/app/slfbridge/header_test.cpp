/*
 * Checks the header record in both directions: keyword lines are turned into fixed columns, and
 * the columns back into keyword lines. read converts lines through the file h, and written_back
 * stores a record as the file slf and returns its keyword text, which read accepts again. The
 * fixture captures messages, so that tests can compare the exact warnings, after which the
 * conversion goes on, and errors, which end it with ConversionFailed.
 */
#include <gmock/gmock.h>

#include "app/slfbridge/export/header_file.h"
#include "app/slfbridge/import/keyword_file.h"
#include "harness/workspace.h"

namespace zor::slf {
namespace {

using testing::HasSubstr;

class HeaderFile : public testing::Test {
 protected:
  // The origin line comes first, so a line under test that gives DSPG-ORIGIN is a second one, as
  // it is when written_back's text is read.
  static ExportHeader read(std::string_view lines) {
    test::write_file("h", "DSPG-ORIGIN 35100000N 077000000W\n" + std::string(lines));
    return SLFHDR("h", {-77, 35, -76, 36});
  }

  static std::string written_back(const std::string& record, std::string_view common_part) {
    test::write_file("slf", record);
    auto in = slf_stream_open("slf");
    return keyword_text(slf_read_header(*in), common_part);
  }

  test::TempWorkspace workspace;
  MessageCapture messages;
};

// A # stands for a value left out, the blank line is passed over, and the line after END is not
// read, or it would fail as an invalid keyword.
TEST_F(HeaderFile, EveryKeywordFillsItsColumnsAndIsWrittenBack) {
  const ExportHeader header = read(R"(DSIG-PRODUCT DITDPX
DSIG-DATASET MAPXY123456S M
DSIG-EDITION 2
DSIG-SOURCE 107 107

DSIG-VERSION # 850601
DSSG-CLASS U
DSSG-SECURITY DS OADR
DSSG-HANDLING NOFORN WNINTEL
DSSG-HANDLING LIMDIS
DSPG-RESOLUTION 0.02
DSHG-HISTORY 1 # 4 912
DSHG-SYSTEM Survey # Desk ignored
DSHG-MATCH East 1 9601
DSHG-SOURCE 7701,8812
DSHG-COLLECT 5
DSHG-CONVERSION 6
FEA-SOURCE 1 50000 880101
FEA-COLLECTION 2
FEA-MAINTENANCE 890202
FEA-PRODUCT 3
FEA-SECURITY U
FEA-PORTRAYAL 4
END
nonsense
)");
  // Both ends are included: 9 to 60 is 52 characters. DITDPX is cut to DITDP there, and the second
  // DSSG-HANDLING line replaces NOFORN but leaves WNINTEL.
  const auto at = [&](std::size_t first, std::size_t last) {
    return Columns{first, last}.of(header.record);
  };
  EXPECT_EQ(at(9, 60), "DSIGDITDPMAPXY123456S M        2 1070107      850601");
  EXPECT_EQ(at(89, 117), "DSSGUDSOADR  LIMDIS WNINTEL  ");
  EXPECT_EQ(at(452, 508), "DSHG001               0912  4Survey            Desk      ");
  EXPECT_EQ(at(531, 566), "00100000096010000000077018812   5006");
  EXPECT_EQ(header.common_part, "010005000088010102890202        003U  04");
  EXPECT_EQ(header.last_overlay, Theme::surface_materials);
  EXPECT_EQ(messages.text(), "");

  const std::string again = written_back(header.record, header.common_part);
  EXPECT_THAT(again, HasSubstr("DSIG-DATASET MAPXY 123456S M\n"));
  EXPECT_THAT(again, HasSubstr("DSPG-RESOLUTION 0.020000\nDSPG-ORIGIN 35100000N 077000000W\n"));
  // The text has gained a blank before 123456, so the round trip is judged by the record and not
  // by the lines.
  EXPECT_EQ(read(again).record, header.record);
  EXPECT_EQ(read(again).common_part, header.common_part);
}

TEST_F(HeaderFile, EmptyValuesDoNotShiftTheOthers) {
  for (const std::string lines :
       {"DSIG-DATASET # # S", "DSIG-DATASET # 7 S", "DSIG-DATASET ABC # T",
        "DSSG-SECURITY # 991231", "FEA-SOURCE # # 880101"}) {
    const ExportHeader header = read("DSPG-RESOLUTION .01\n" + lines);
    // If an empty value were written back without a placeholder, the next one would be read in its
    // place and the records would differ.
    const ExportHeader again = read(written_back(header.record, header.common_part));
    EXPECT_EQ(again.record + again.common_part, header.record + header.common_part) << lines;
  }
}

TEST_F(HeaderFile, TheMapSectionIsOptional) {
  std::string record = read("DSPG-RESOLUTION .01\nDSHG-COLLECT 5").record;
  // Cutting 95 characters at offset 356 moves the DSHG section up from offset 451, and the record
  // is then filled to a whole block again.
  record.erase(356, 95).resize(block_length, block_fill);
  EXPECT_THAT(written_back(record, ""), HasSubstr("DSHG-COLLECT   5\n"));
}

TEST_F(HeaderFile, MissingValuesWarnAndWrongOnesFail) {
  const std::pair<std::string_view, std::string_view> warnings[] = {
      {"DSIG-DATASET ABC", "Warning: No sheet number found in h for DSIG-DATASET.\n"},
      {"DSSG-CLASS", "Warning: No classification info found in h for DSSG-CLASSIFICATION.\n"},
      {"DSHG-MATCH N", "Warning: No N match/merge info in h for DSHG-MATCH.\n"},
      {"DSHG-MATCH N 1 96", "Warning: Bad format for N Match/Merge date in h for DSHG-MATCH.\n"},
      {"DSHG-CONVERSION", ""},
  };
  for (const auto& [line, warning] : warnings) {
    // The captured text adds up over the loop, so it is emptied before each line.
    messages.clear();
    read(line);
    EXPECT_EQ(messages.text(), warning);
  }
  // 3000000000 is beyond a signed 32-bit integer, and 35O00000N has a letter O among its digits.
  const std::pair<std::string_view, std::string_view> errors[] = {
      {"dsig-product x", "Invalid keyword: dsig-product found in h."},
      {"12", "Each line in h must start with a valid Keyword"},
      {"DSIG-DATASET ABC 12", "No overlay code found in h for DSIG-DATASET."},
      {"DSIG-DATASET ABC 12 SX", "Invalid overlay code found in h for DSIG-DATASET."},
      {"DSIG-EDITION 3000000000", "The DSIG-EDITION edition number must be an integer in h."},
      {"DSSG-CLASS UTM", "The DSSG-CLASSIFICATION classification code must be a character in h."},
      {"DSSG-SECURITY # 1.5", "The DSSG-SECURITY declass date must be YYMMDD or \"OADR\" in h."},
      {"DSPG-RESOLUTION 1", "The DSPG-RESOLUTION must be a Real number of the form x.xxx in h."},
      {"DSPG-ORIGIN # 0", "Origin coordinates must be provided under DSPG-ORIGIN in h."},
      {"DSPG-ORIGIN 35O00000N 077000000W",
       "In h Lat & Long of origin must be DDMMSSSSH & DDDMMSSSSH respectively."},
      {"DSHG-MATCH J 1 9601", "Invalid keyword J under DSHG-MATCH in h."},
      {"DSHG-MATCH X 1 9601", "DSHG-MATCH must have one of {N|E|S|W} as a keyword in h."},
      {"DSHG-SOURCE 1 #", "DSHG-SOURCE latest source date in h must be of form YYMM."},
  };
  for (const auto& [line, error] : errors) {
    EXPECT_THROW(read(line), ConversionFailed) << line;
    EXPECT_EQ(messages.texts().back(), error);
  }
  // read would add an origin line, so the empty file is written directly.
  test::write_file("h", "");
  EXPECT_THROW((void)SLFHDR("h", {}), ConversionFailed);
  EXPECT_EQ(messages.texts().back(), "The h file must contain coordinates of the origin.");
}

TEST(Coordinates, OriginsCarryAndCornersDoNot) {
  EXPECT_EQ(origin_text(-35.5, latitude), "35300000S");
  // The fraction is 59 minutes 59.99964 seconds, which rounds to 60.00: an origin carries that to
  // 77 degrees, a corner keeps 59 minutes 60.00.
  EXPECT_EQ(origin_text(76.9999999, longitude), "077000000E");
  EXPECT_EQ(corner_text(76.9999999, longitude, 'W'), "076596000E");
  // The last four digits are hundredths of a second: 3045 is 30.45 seconds. West is negative.
  EXPECT_DOUBLE_EQ(degrees_of("077123045W", longitude), -(77 + 12 / 60.0 + 3045 / 360000.0));
}

}  // namespace
}  // namespace zor::slf
