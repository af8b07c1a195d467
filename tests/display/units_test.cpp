/*
 * Checks file units from opening to closing, the conversions between integers, text and character
 * codes, and the callbacks registered at start. Failing calls leave an error number, which the
 * tests fetch with IERRNM(1) before the next check so that one failure is not taken for another.
 * The file tests mostly write through a unit, close it, and then read the bytes from disk or open
 * the file again, so the order of calls within a test matters.
 */
#include <array>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/entry.h"
#include "display/kernel/unit_io.h"
#include "harness/workspace.h"
#include "platform/vkbase/display_callbacks.h"

namespace zor::drawing {
namespace {

// Open units outlast a single test, so they are closed on both sides of it. TearDown runs before
// workspace_ is destroyed, so no unit is still open when the workspace goes.
class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing comes before the error number is discarded, so an error raised by closing cannot
    // reach the test.
    close_all_units();
    (void)IERRNM(1);
  }
  void TearDown() override { close_all_units(); }
  zor::test::TempWorkspace workspace_;
};

TEST_F(Units, OpeningIsRefusedWithTheErrorOfItsCheck) {
  zor::test::write_file("font01a", "");
  zor::test::write_file("font01b", "");
  struct Case {
    int unit;
    std::string name;
    std::int32_t mode;
    std::int32_t records;
    std::int32_t error;
  };
  // Stays open during the whole table, which is what makes the case for unit 1 fail. The
  // upper-case name opens the lower-case file.
  UIO(1, "FONT01A", UnitMode::read_text, 0, 0);
  ASSERT_EQ(IERRNM(1), 0);
  const Case cases[] = {{17, "x", 1, 0, 20501},      {2, "x", 7, 0, 20503},
                        {1, "other", 1, 0, 20521},   {2, "FONT01B", 1, 0, 30421},
                        {2, "A B", 2, 0, 30422},     {2, "1abc", 2, 0, 30402},
                        {2, "a.b", 2, 0, 30412},     {2, "missing", 1, 0, 20522},
                        {2, "zeros", 5, 0, 20505},   {2, "zeros", 5, 2147483647, 20505},
                        {2, "abcdef/x", 1, 0, 20522}};
  for (const Case& c : cases) {
    // Each case must be refused, since most of them reuse unit 2 and need it free. The cast lets
    // mode 7 reach the check that rejects it.
    UIO(c.unit, c.name, static_cast<UnitMode>(c.mode), c.records, 20);
    EXPECT_EQ(IERRNM(1), c.error) << c.name;
  }
  // A bad record count is refused before the file is created.
  EXPECT_FALSE(std::filesystem::exists("zeros"));
  UIOCLS(1, 0);
  UIOCLS(1, 0);
  EXPECT_EQ(IERRNM(1), 20621);
}

TEST_F(Units, TextAndUnformattedRecordsRoundTrip) {
  UIO(2, "notes", UnitMode::write_text, 0, 0);
  UIOWRT(2, 5, "hello world");
  UIOWRT(2, 0, "nothing");
  UIOWRT(2, 81, "x");
  EXPECT_EQ(IERRNM(1), 21102);
  // The unit is checked first, then the count, then whether the unit is open.
  UIOWRT(17, 100, "x");
  EXPECT_EQ(IERRNM(1), 21101);
  UIOWRT(4, 100, "x");
  EXPECT_EQ(IERRNM(1), 21102);
  UIOCLS(2, 0);
  // The count cuts the text to "hello" and the line is filled to 80 columns, 5 + 75. The calls
  // with counts 0 and 81 have added nothing.
  EXPECT_EQ(zor::test::read_file("notes"), "hello" + std::string(75, ' ') + "\n");
  UIO(2, "notes", UnitMode::read_text, 0, 0);
  std::string text = "unchanged";
  bool end = false;
  UIORDT(2, 3, text, end);
  EXPECT_EQ(text, "hel");
  UIORDT(2, 3, text, end);
  // Reaching the end is a flag, not an error, and leaves the text as it was; only reading on after
  // it gives an error.
  EXPECT_TRUE(end);
  EXPECT_EQ(text, "hel");
  UIORDT(2, 3, text, end);
  EXPECT_EQ(IERRNM(1), 21023);
  // Closing with 1 deletes the file, where 0 keeps it.
  UIOCLS(2, 1);
  EXPECT_FALSE(std::filesystem::exists("notes"));

  UIO(3, "words", UnitMode::write_unformatted, 0, 0);
  UIOWRU(3, std::array<std::int32_t, 3>{1, -2, 3});
  UIOWRU(3, std::array<std::int32_t, 1>{9});
  UIOCLS(3, 0);
  UIO(3, "words", UnitMode::read_unformatted, 0, 0);
  std::array<std::int32_t, 3> words{};
  // An empty span passes over the first record, so the next read gets the 9.
  UIORDU(3, {}, end);
  UIORDU(3, std::span(words).first(1), end);
  EXPECT_EQ(words[0], 9);
  UIORDU(3, words, end);
  EXPECT_TRUE(end);
}

TEST_F(Units, AnUnformattedReadTakesTheHeadOfALongRecordAndRefusesAShortOrCutOne) {
  UIO(3, "words", UnitMode::write_unformatted, 0, 0);
  std::array<std::int32_t, 25> long_record{};
  long_record[0] = 7;
  UIOWRU(3, long_record);
  UIOWRU(3, std::array<std::int32_t, 2>{5, 6});
  UIOWRU(3, std::array<std::int32_t, 1>{9});
  UIOCLS(3, 0);
  // A last record whose word count the file cannot hold.
  zor::test::write_file("words", zor::test::read_file("words") + std::string("\x7F\0\0\0abcd", 8));
  UIO(3, "words", UnitMode::read_unformatted, 0, 0);
  std::array<std::int32_t, 3> words{-1, -1, -1};
  // Set against the expected answer, so the read has to clear it; before the last read it is
  // false, to show that a damaged record is not reported as the end.
  bool end = true;
  UIORDU(3, std::span(words).first(1), end);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_FALSE(end);
  EXPECT_EQ(words[0], 7);
  UIORDU(3, words, end);
  EXPECT_EQ(IERRNM(1), 21224) << "three words asked of a record of two";
  UIORDU(3, std::span(words).first(1), end);
  EXPECT_EQ(IERRNM(1), 0) << "the short record was passed over";
  EXPECT_EQ(words[0], 9);
  end = false;
  UIORDU(3, std::span(words).first(1), end);
  EXPECT_EQ(IERRNM(1), 21224);
  EXPECT_FALSE(end);
}

TEST_F(Units, BinaryRecordsAreBigEndianOnDisk) {
  UIO(4, "table", UnitMode::update, 3, 20);
  ASSERT_EQ(IERRNM(1), 0);
  // Three records of 20 four-byte words: 3 * 20 * 4 = 240.
  EXPECT_EQ(std::filesystem::file_size("table"), 240U);
  std::array<float, 20> record{};
  record[0] = 1.0F;
  ASSERT_TRUE(UIOWRB(4, 2, record));
  EXPECT_FALSE(UIOWRB(4, 4, record));
  EXPECT_EQ(IERRNM(1), 21502);
  UIOCLS(4, 0);
  const std::string bytes = zor::test::read_file("table");
  // Records count from 1, so record 2 starts at byte 80; 1.0F is 3F 80 00 00 with the high byte
  // first.
  EXPECT_EQ(bytes.substr(80, 4), std::string("\x3F\x80\x00\x00", 4));
  UIO(4, "table", UnitMode::read, 3, 20);
  std::array<float, 20> back{};
  ASSERT_TRUE(UIORDB(4, 2, back));
  EXPECT_FLOAT_EQ(back[0], 1.0F);
  EXPECT_FALSE(UIOWRB(4, 1, record));
  EXPECT_EQ(IERRNM(1), 21522);
}

TEST(UnitConversions, IntegersAndCharacterArrays) {
  (void)IERRNM(1);
  EXPECT_EQ(INTARR(-2147483648, 11), "-2147483648");
  EXPECT_EQ(INTARR(0, 3), "  0");
  EXPECT_EQ(INTARR(42, -4), "  42");
  // A number too wide for its field is replaced by a star and sets an error.
  EXPECT_EQ(INTARR(-5, 1), "*");
  EXPECT_EQ(IERRNM(1), 31121);
  const ParsedInteger p = ARRINT(5, " -42x");
  EXPECT_EQ(p.value, -42);
  // The position counts from 1, so 5 is the x; the value read before it is kept.
  EXPECT_EQ(p.stop, 5);
  EXPECT_EQ(IERRNM(1), 31221);
  EXPECT_EQ(ARRINT(10, "2147483647").value, 2147483647);
  EXPECT_EQ(IERRNM(1), 0);
  // The digit that would overflow is left out, so the value keeps the nine digits before it.
  EXPECT_EQ(ARRINT(10, "2147483648").value, 214748364);
  EXPECT_EQ(IERRNM(1), 31222);
  (void)ARRINT(3, "   ");
  EXPECT_EQ(IERRNM(1), 31223);
  (void)ARRINT(26, "1");
  EXPECT_EQ(IERRNM(1), 31201);
  std::array<std::int32_t, 4> codes{};
  TXTARR(4, "ab", codes);
  EXPECT_THAT(codes, ::testing::ElementsAre('a', 'b', ' ', ' '));
  EXPECT_EQ(ARRTXT(3, codes), "ab ");
  EXPECT_EQ(ARRTXT(-1, codes), "");
  EXPECT_EQ(IERRNM(1), 18101);
}

TEST(UnitStart, RegistersTheBaseLibraryCallbacks) {
  UIOINI();
  EXPECT_TRUE(async_display_open());
  EXPECT_EQ(CALL_GetCall(async_display_slot), &UIOC80);
  EXPECT_EQ(CALL_GetCall(device_flush_slot), &VGKC81);
  VGKC81();
}

}  // namespace
}  // namespace zor::drawing
