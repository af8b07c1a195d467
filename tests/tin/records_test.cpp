/*
 * Exercises the stored forms of a TIN first, then the records read and written through an
 * environment. The format tests pack and unpack words in memory; the record tests share
 * memory_tin, whose node channels are scratch ones, and check that what is put comes back under
 * the current z factor.
 */
#include "tin/records/records.h"

#include <bit>
#include <limits>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "tin/files/directory_format.h"

namespace zor::tin {
namespace {

TEST(TinFormat, VersionWordsAreIntegersOrOldReals) {
  // In an old real the first decimal counts hundreds and the second counts units: 7.01 gives 7 *
  // 10000 + 0 * 100 + 1 = 70001, and 6.1 gives 60100.
  const struct {
    std::uint32_t word;
    std::int32_t version;
  } cases[] = {
      {70001, 70001},
      {60000, 60000},
      {std::bit_cast<std::uint32_t>(6.0F), 60000},
      {std::bit_cast<std::uint32_t>(6.1F), 60100},
      {std::bit_cast<std::uint32_t>(7.01F), 70001},
  };
  for (const auto& [word, version] : cases)
    EXPECT_EQ(version_of_word(word), version) << word;
  EXPECT_EQ(std::bit_cast<float>(word_of_version(60100)), 6.1F);
  EXPECT_EQ(word_of_version(70001), 70001U);
  EXPECT_FLOAT_EQ(version_real(70001), 7.01F);
}

TEST(TinFormat, AHeaderKeepsItsReservedWordsWhenPacked) {
  std::array<char, header_size> record{};
  // Seeds a word that no field covers; packing over the record must leave it alone.
  store(record.data() + 12, std::int32_t{77}, std::endian::big);
  HeaderFields fields;
  fields.nodes = 4;
  fields.outer_ring_nodes = 3;
  fields.zmax = 40;
  fields.extent = {1, 2, 3, 4};
  fields.tolerance = 0.5;
  fields.version_word = 70001;
  pack_header(fields, record);
  EXPECT_EQ(load<std::int32_t>(record.data() + 12, std::endian::big), 77);
  EXPECT_EQ(load<double>(record.data() + 56, std::endian::big), 3);
  const auto back = unpack_header(std::string_view(record.data(), record.size()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->outer_ring_nodes, 3);
  EXPECT_EQ(back->zmax, 40);
  EXPECT_EQ(back->tolerance, 0.5);
  EXPECT_EQ(back->version_word, 70001U);
  EXPECT_FALSE(unpack_header(std::string_view(record.data(), 95)));
}

TEST(TinFormat, AMaskIsCutAfterItsLastSetWordAndGetsItsHeader) {
  // Triangles count from 1 and the first three words are the header, so triangle 32 takes the last
  // bit of word 4 and 33 the first of word 5.
  EXPECT_EQ(mask_bit(32).word, 4);
  EXPECT_EQ(mask_bit(32).bit, 31);
  EXPECT_EQ(mask_bit(33).word, 5);
  EXPECT_EQ(mask_bit(33).bit, 0);
  std::string words(4 * 9, '\0');
  for (const std::int64_t triangle : {1, 40}) {
    const MaskBit at = mask_bit(triangle);
    // Word numbers count from 1, hence the step back before turning them into bytes.
    char* word = words.data() + 4 * (at.word - 1);
    store(word, load<std::uint32_t>(word, std::endian::big) | 1U << at.bit, std::endian::big);
  }
  ASSERT_EQ(finish_mask(words), 5);
  ASSERT_EQ(words.size(), 20U);
  const auto word = [&](int i) {
    return load<std::int32_t>(words.data() + 4 * (i - 1), std::endian::big);
  };
  // The header holds the number of mask words (5 - 3 = 2), a zero and the highest masked triangle.
  // Triangle 40 is bit (40 - 1) % 32 = 7 of word 5.
  EXPECT_EQ(word(1), 2);
  EXPECT_EQ(word(2), 0);
  EXPECT_EQ(word(3), 40);
  EXPECT_EQ(word(4), 1);
  EXPECT_EQ(word(5), 1 << 7);
  std::string empty(4 * 6, '\0');
  // With no bit set there is no last word to cut after, so no length comes back.
  EXPECT_FALSE(finish_mask(empty));
}

TEST(TinRecords, StoredEdgesDecodeToCodeAndKind) {
  // A negative value marks a hard edge, and one lowered by a further 0x40000000 a soft edge:
  // -0x40000007 is soft with code 7. The cases at the ends of both ranges come out plain, with
  // code 0 or -3. The smallest integer is among them because its negation does not fit in 32 bits.
  const struct {
    std::int32_t stored;
    std::int32_t code;
    EdgeKind kind;
  } cases[] = {
      {6, 6, EdgeKind::plain},
      {0, 0, EdgeKind::plain},
      {-7, 7, EdgeKind::hard},
      {-0x40000007, 7, EdgeKind::soft},
      {-0x3FFFFFFF, -3, EdgeKind::plain},
      {-0x40000000, 0, EdgeKind::plain},
      {-0x7FFFFFFF, -3, EdgeKind::plain},
      {std::numeric_limits<std::int32_t>::min(), -3, EdgeKind::plain},
  };
  for (const auto& [stored, code, kind] : cases) {
    const StoredEdge edge = decode_stored_edge(stored);
    EXPECT_EQ(edge.code, code) << stored;
    EXPECT_EQ(edge.kind, kind) << stored;
  }
  // A code is 3 * (triangle - 1) + edge, so 6 is edge 3 of triangle 2; zero and negative codes
  // give triangle 0.
  EXPECT_EQ(decode_edge_code(1).triangle, 1);
  EXPECT_EQ(decode_edge_code(1).edge, 1);
  EXPECT_EQ(decode_edge_code(6).triangle, 2);
  EXPECT_EQ(decode_edge_code(6).edge, 3);
  EXPECT_EQ(decode_edge_code(0).triangle, 0);
  EXPECT_EQ(decode_edge_code(-3).triangle, 0);
  // Evaluated at compile time, where a signed overflow on the way to the result would not compile.
  static_assert(decode_edge_code(std::numeric_limits<std::int32_t>::max()).triangle == 715827883);
  static_assert(decode_edge_code(std::numeric_limits<std::int32_t>::max()).edge == 1);
}

TinEnvironment memory_tin() {
  TinEnvironment tin;
  use_plain_coordinates(tin);
  use_plain_heights(tin);
  tin.nodes_z = RecordChannel::open("", ChannelMode::scratch, 4);
  tin.nodes_xy = RecordChannel::open("", ChannelMode::scratch, 16);
  return tin;
}

TEST(TinRecords, AZFactorScalesHeightsButNotTheMissingOne) {
  TinEnvironment tin = memory_tin();
  ASSERT_EQ(TIN_PutNodeZ(tin, 1, 10), ChannelStatus::ok);
  ASSERT_EQ(TIN_PutNodeZ(tin, 2, no_data_height), ChannelStatus::ok);
  TIN_SetProperty(tin, Property::z_factor, 2.0F);
  float z = 0;
  ASSERT_EQ(TIN_GetNodeZ(tin, 1, z), ChannelStatus::ok);
  EXPECT_EQ(z, 20);
  ASSERT_EQ(TIN_GetNodeZ(tin, 2, z), ChannelStatus::ok);
  EXPECT_EQ(z, no_data_height);
  // Writing divides by the factor: 20 is stored as 10, which shows once the factor is back at 1.
  ASSERT_EQ(TIN_PutNodeZ(tin, 3, 20), ChannelStatus::ok);
  TIN_SetProperty(tin, Property::z_factor, 1.0F);
  ASSERT_EQ(TIN_GetNodeZ(tin, 3, z), ChannelStatus::ok);
  EXPECT_EQ(z, 10);

  TIN_SetProperty(tin, Property::z_range, std::array{2.0F, 5.0F});
  // A negative factor turns the range round, so its ends must swap to keep the lower one first: 2
  // to 5 becomes -5 to -2.
  TIN_SetProperty(tin, Property::z_factor, -1.0F);
  const auto range = std::get<std::array<float, 2>>(TIN_GetProperty(tin, Property::z_range));
  EXPECT_EQ(range, (std::array{-5.0F, -2.0F}));
}

TEST(TinRecords, MasksSelectionsAndPairsStartEmpty) {
  TinEnvironment tin = memory_tin();
  int changed = 0;
  // Counts the notices of change; masking triangle 7 a second time alters nothing and must not add
  // one.
  tin.triangle_changed = [&](std::int32_t) { ++changed; };
  EXPECT_TRUE(TIN_InDataArea(tin, 7));
  ASSERT_EQ(TIN_SetMask(tin, 7, true), ChannelStatus::ok);
  ASSERT_EQ(TIN_SetMask(tin, 7, true), ChannelStatus::ok);
  EXPECT_FALSE(TIN_InDataArea(tin, 7));
  EXPECT_TRUE(TIN_InDataArea(tin, 6));
  EXPECT_TRUE(TIN_InDataArea(tin, 8));
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(TIN_IsSelected(tin, 3));
  TIN_Select(tin, 3);
  EXPECT_TRUE(TIN_IsSelected(tin, 3));
  TIN_Unselect(tin, 3);
  EXPECT_FALSE(TIN_IsSelected(tin, 3));
  // A pair that was never put reads as zeros, not as a failure.
  EXPECT_EQ(TIN_GetNodePair(tin, 4), (IndexPair{0, 0}));
  ASSERT_EQ(TIN_PutNodePair(tin, 4, {5, -6}), ChannelStatus::ok);
  EXPECT_EQ(TIN_GetNodePair(tin, 4), (IndexPair{5, -6}));
}

}  // namespace
}  // namespace zor::tin
