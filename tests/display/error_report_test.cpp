// The error report line, its messages read from an error file written here byte by byte over its
// layout, and the unit enquiry.

#include "display/kernel/error_report.h"

#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/unit_io.h"
#include "display/kernel_fixture.h"

namespace zor::drawing::test {
namespace {

class ErrorReport : public KernelTest {
 protected:
  ErrorReport() { close_all_units(); }
  ~ErrorReport() override { close_all_units(); }
};

/// An error file of three records: record 1 names the entry lists of routines 1 (record 3) and 5
/// (record 2); routine 5 has the message "HELLO!" for error 3, routine 1 "OK" for raw error 55.
void write_error_file() {
  std::vector<float> words(60, 0);
  const auto at = [&](int record, int word) -> float& {
    return words[static_cast<std::size_t>((record - 1) * 20 + word - 1)];
  };
  at(1, 1) = 3;
  at(1, 5) = 2;
  at(2, 1) = 1;
  at(2, 2) = 3 * 5000 + 3 * 50 + 3;
  at(2, 3) = 'H' * 128 + 'E';
  at(2, 4) = 'L' * 128 + 'L';
  at(2, 5) = 'O' * 128 + '!';
  at(3, 1) = 1;
  at(3, 2) = 3 * 5000 + 55 * 50 + 1;
  at(3, 3) = 'O' * 128 + 'K';
  std::ofstream out("vgkerr", std::ios::binary);
  for (const float w : words) {
    const auto bits = std::bit_cast<std::uint32_t>(w);
    for (int shift = 24; shift >= 0; shift -= 8)
      out.put(static_cast<char>((bits >> static_cast<unsigned>(shift)) & 0xFFU));
  }
}

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST_F(ErrorReport, MessagesComeFromTheErrorFile) {
  write_error_file();
  VGKERR(7, 1);
  const std::vector<std::pair<std::int32_t, std::string>> cases{
      {503, "00503   HELLO!"},
      {155, "00155   OK"},
      {1248, "01248   ROUTINE #  12 NOT SYSGENED  "},
      {1249, "01249   ROUTINE #  12 DOES NOT EXIST"},
      {504, "00504   CAN'T FIND THIS ERROR"},
      {0, "00000   CAN'T FIND THIS ERROR"},
      {32199, "32199   CAN'T FIND THIS ERROR"},
  };
  for (const auto& [word, line] : cases)
    EXPECT_EQ(REPORT(word), padded(line)) << word;
  EXPECT_EQ(IERRNM(1), 701);
  EXPECT_FALSE(unit_open(1));
}

TEST_F(ErrorReport, MissingFileAndFullUnitsAreReported) {
  EXPECT_EQ(REPORT(503), padded("00503   CAN'T OPEN THE ERROR FILE"));
  // These two texts need no error file.
  EXPECT_EQ(REPORT(1248), padded("01248   ROUTINE #  12 NOT SYSGENED  "));
  EXPECT_EQ(REPORT(1249), padded("01249   ROUTINE #  12 DOES NOT EXIST"));
  write_error_file();
  for (int unit = 1; unit <= 8; ++unit)
    UIO(unit, "f" + std::to_string(unit), UnitMode::update, 1, 20);
  EXPECT_EQ(REPORT(503), std::nullopt);
  EXPECT_EQ(IERRNM(1), 16121);
}

TEST_F(ErrorReport, EnquiryTellsWhatTheUnitTableHolds) {
  UIO(3, "units", UnitMode::update, 4, 20);
  const auto answer = HFENQ(3);
  ASSERT_TRUE(answer);
  EXPECT_THAT(*answer, ::testing::ElementsAre(-1, 23, 'u', 'n', 'i', 't', 's', ' ', 5, 1, 4, 20));
  EXPECT_EQ(HFENQ(4).value()[0], 0);
  EXPECT_EQ(HFENQ(17), std::nullopt);
  EXPECT_EQ(IERRNM(1), 20701);
}

}  // namespace
}  // namespace zor::drawing::test
