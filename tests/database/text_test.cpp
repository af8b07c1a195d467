// The client's text, date and blob-name services, and its row cache.
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/statements/row_cache.h"
#include "database/text/blob_files.h"
#include "database/text/sql_text.h"
#include "harness/workspace.h"

namespace zor::database {
namespace {

namespace fs = std::filesystem;

// Both kinds of quote protect their text. In IT''S the doubled quote opens and closes at once, so
// the S after it still counts as outside and is lowered. A quote left open at the end does no
// harm.
TEST(ClientText, ChangesCaseOutsideQuotesOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT X FROM T WHERE N = 'Ab'", "select x from t where n = 'Ab'"},
      {"A \"Quoted Name\" B", "a \"Quoted Name\" b"},
      {"IT''S 'Kept' AGAIN", "it''s 'Kept' again"},
      {"ENDS IN '", "ends in '"},
      {"", ""}};
  for (const auto& [text, lowered] : cases) {
    std::string changed = text;
    strlowqC(changed);
    EXPECT_EQ(changed, lowered) << text;
  }
  std::string upper = "key 'a'";
  struppqC(upper);
  EXPECT_EQ(upper, "KEY 'A'");
}

// strquoC works in place and reports by its result whether the text fitted. An inner quote or a
// leading blank calls for quoting, while a plain word stays as it is.
TEST(ClientText, QuotesOnlyWhatNeedsItAndRefusesWhatDoesNotFit) {
  std::string quote = "it's";
  ASSERT_TRUE(strquoC(quote));
  EXPECT_EQ(quote, "'it''s'");
  std::string blank = " lead";
  ASSERT_TRUE(strquoC(blank));
  EXPECT_EQ(blank, "' lead'");
  std::string word = "plain";
  ASSERT_TRUE(strquoC(word));
  EXPECT_EQ(word, "plain");
  // Each of the 1021 quotes would be doubled, and with the enclosing pair that makes 2044
  // characters. The call refuses and the text keeps its length.
  std::string long_text(1021, '\'');
  EXPECT_FALSE(strquoC(long_text));
  EXPECT_EQ(long_text.size(), 1021u);
  // The quoted form takes 7 characters and is padded with 3 blanks to fill the width of 10. A
  // width of 4 cannot hold those 7, so the next call gives no value.
  EXPECT_EQ(STRQUO_F("it's      ", 10), "'it''s'   ");
  EXPECT_EQ(STRQUO_F("it's", 4), std::nullopt);
}

// A name may have a qualifier before a dot, and a quoted part may hold blanks and doubled quotes.
// A dot with nothing after it, a leading digit or an open quote is refused.
TEST(ClientText, TakesOnlyIdentifiersForNames) {
  for (const std::string_view good :
       {"parcels", "sales.parcels", "\"odd name\"", "\"say \"\"hi\"\"\".t", "a$b#c@d_e"})
    EXPECT_TRUE(is_sql_identifier(good)) << good;
  for (const std::string_view bad :
       {"t;drop table x", "", "1abc", "a b", "a.", "\"open", "x'y", "*"})
    EXPECT_FALSE(is_sql_identifier(bad)) << bad;
  // The star is refused as an ordinary name above and passes only where a pattern is allowed.
  EXPECT_TRUE(is_sql_identifier("*", NameUse::pattern));
}

TEST(ClientText, CodesDatesAsDayMonthAndYearsSince1900) {
  EXPECT_EQ(datetxC(19970305), "05-MAR-97");
  // The year is written as 2001 - 1900 = 101, so it takes three digits from 2000 on.
  EXPECT_EQ(datetxC(20010101), "01-JAN-101");
  // Month 13 and, on the next line, day 0 give no value instead of a wrapped date.
  EXPECT_EQ(datetxC(19971305), std::nullopt);
  EXPECT_EQ(datetxC(19970300), std::nullopt);
  EXPECT_EQ(datenmC("05-MAR-97"), 19970305);
  // Reading back is strict about case: MAR is known, Mar is not.
  EXPECT_EQ(datenmC("05-Mar-97"), std::nullopt);
  EXPECT_EQ(datenmC(""), std::nullopt);
}

TEST(BlobNames, SplitsPathsAndFindsTheFirstFreeName) {
  // The answer is directory, base name and extension, each ended by a line break. The number
  // decides the extension: 1 gives byb, 0 gives txb, and 5 keeps the gif of the path.
  EXPECT_EQ(blobdsC("data/pic.gif", 1), "data\npic\nbyb\n");
  EXPECT_EQ(blobdsC("data/pic.gif", 5), "data\npic\ngif\n");
  EXPECT_EQ(blobdsC("pic", 0), "\npic\ntxb\n");
  const test::TempWorkspace workspace;
  test::write_file("data/pic0.txb", "taken");
  // pic0 is taken, so the count moves on to pic1. The file is also created, which keeps the name
  // from being handed out again.
  EXPECT_EQ(blobpnC("data\npic\ntxb\n", false), "data/pic1.txb");
  EXPECT_TRUE(fs::exists("data/pic1.txb"));
  EXPECT_EQ(blobpnC("data\n\ntxb\n", false), "data/blob0.txb");
  // With true the name is used as it stands, with no number added.
  EXPECT_EQ(blobpnC("data\npic\ntxb\n", true), "data/pic.txb");
  EXPECT_EQ(blobpnC("data\npic", false), "");
}

TEST(BlobNames, RemovesOnlyRegularFilesOfTheLocatorsDirectory) {
  const test::TempWorkspace workspace;
  test::write_file("keep.txt", "keep");
  test::write_file("blobs/doc0.txb", "blob");
  // The target is relative to the link's own directory, so the link does lead to keep.txt. It is
  // refused below all the same, as a link is not a regular file.
  fs::create_symlink("../keep.txt", "blobs/link.txb");
  EXPECT_TRUE(removable_blob("blobs/doc0.txb", "blobs"));
  // The path is judged by where it ends up: this one leaves blobs and comes back, the next one
  // leaves and stays outside.
  EXPECT_TRUE(removable_blob("blobs/../blobs/doc0.txb", "blobs"));
  EXPECT_FALSE(removable_blob("blobs/../keep.txt", "blobs"));
  EXPECT_FALSE(removable_blob("../keep.txt", ""));
  EXPECT_FALSE(removable_blob("blobs/link.txb", "blobs"));
  EXPECT_FALSE(removable_blob("blobs", ""));
  EXPECT_TRUE(removable_blob("keep.txt", ""));
}

TEST(BlobChannels, KeepTenFilesAndTheirAccess) {
  const test::TempWorkspace workspace;
  std::vector<int> channels;
  // Takes every channel, so that the creation after the loop finds none free.
  for (int i = 0; i < blob_channel_count; ++i) {
    const BlobAnswer created = blobcrC(fmt::format("b{}.byb", i), true);
    ASSERT_EQ(created.status, 0) << created.message;
    channels.push_back(created.channel);
  }
  const BlobAnswer eleventh = blobcrC("b10.byb", true);
  EXPECT_EQ(eleventh.status, -1);
  EXPECT_EQ(eleventh.message, "No free channels (blobcrC)");
  std::string bytes = "12345";
  EXPECT_EQ(blobxfC(channels[0], 0, 1, bytes).status, 0);
  // Frees the channels before one of the files is opened again for reading.
  for (const int channel : channels)
    blobclC(channel);
  const BlobAnswer opened = blobopC("b0.byb", BlobAccess::read, true);
  ASSERT_EQ(opened.status, 0);
  // The third argument 1 writes and 2 reads, so a write on a channel opened for reading gives -4.
  EXPECT_EQ(blobxfC(opened.channel, 0, 1, bytes).status, -4);
  EXPECT_EQ(bloblnC(opened.channel).count, 5);
  std::string buffer(8, '\0');
  // Eight bytes are asked for and five are stored: the status is -1, yet the count tells how many
  // bytes of the buffer are good.
  const BlobAnswer read = blobxfC(opened.channel, 0, 2, buffer);
  EXPECT_EQ(read.status, -1);
  EXPECT_EQ(read.count, 5);
  EXPECT_EQ(buffer.substr(0, 5), "12345");
  blobclC(opened.channel);
  EXPECT_EQ(blobxfC(opened.channel, 0, 2, buffer).status, -3);
  // No channel has the number 12, which gives -2, while a valid number that is closed gives -3
  // above.
  EXPECT_EQ(blobxfC(12, 0, 2, buffer).status, -2);
}

TEST(RowCache, FindsEveryRecordOfAKeyInTheOrderTheyCame) {
  RowCache cache;
  // Keys are the first 2 bytes of 4-byte records. The 3 is no upper limit, as five records go in.
  ASSERT_TRUE(cache.open(2, 4, 3));
  for (const std::string_view record : {"k1-a", "k2-a", "k1-b", "k1-c", "k3-a"})
    ASSERT_TRUE(cache.insert(record));
  std::vector<std::string> found;
  // find_first sets the position from which find_next goes on, so the two must be called in this
  // order. The k2 record between the k1 records must be passed over.
  for (bool more = cache.find_first("k1"); more; more = cache.find_next())
    found.emplace_back(cache.record());
  EXPECT_THAT(found, ::testing::ElementsAre("k1-a", "k1-b", "k1-c"));
  EXPECT_FALSE(cache.find_first("k9"));
  EXPECT_TRUE(cache.contains("k3"));
  // Five bytes do not match the record size of 4, so the record is refused.
  EXPECT_FALSE(cache.insert("short"));
}

TEST(RowCache, HoldsItsRecordsInLittleMoreThanTheirBytes) {
  constexpr std::size_t record_size = 64;
  constexpr int rows = 100'000;
  RowCache cache;
  ASSERT_TRUE(cache.open(8, record_size, rows));
  std::string record(record_size, 'r');
  for (int row = 0; row < rows; ++row) {
    // The row number overwrites the start of the 8-byte key, which makes every key different.
    std::memcpy(record.data(), &row, sizeof row);
    ASSERT_TRUE(cache.insert(record));
  }
  // The records take 64 * 100,000 = 6,400,000 bytes, so the cache may hold at most 19,200,000.
  EXPECT_LE(cache.bytes_held(), 3 * record_size * rows);
  std::memcpy(record.data(), &rows, sizeof rows);
  const int last = rows - 1;
  // Builds the key of the last row, 99,999, the way the loop did: the number first, then the
  // letter r up to 8 bytes.
  std::string key(8, 'r');
  std::memcpy(key.data(), &last, sizeof last);
  EXPECT_TRUE(cache.find_first(key));
}

}  // namespace
}  // namespace zor::database
