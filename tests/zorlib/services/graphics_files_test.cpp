#include "zorlib/graphics_files/graphics_files.h"

#include <bit>

#include <gmock/gmock.h>

#include "fatal.h"
#include "harness/workspace.h"
#include "support/bytes.h"

namespace zor {
namespace {

using testing::ElementsAre;

const PageBox page{0, 0, 10, 10};

template <class Number>
std::string big(std::initializer_list<Number> numbers) {
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  for (const auto number : numbers)
    out.write(number);
  return bytes;
}
std::string shorts(std::initializer_list<std::int16_t> numbers) { return big(numbers); }
std::string reals(std::initializer_list<float> numbers) { return big(numbers); }

std::vector<GraphicsWord> words(std::initializer_list<float> numbers) {
  std::vector<GraphicsWord> data;
  for (const float number : numbers)
    data.push_back(std::bit_cast<GraphicsWord>(number));
  return data;
}

/// A header whose real at each position from 44 on is that position, up to the variable block.
std::string header(std::string signature, int block_position, float block_size = 3) {
  signature.resize(43 * 2);
  for (int at = 44; at < block_position; at += 2)
    signature += reals({float(at)});
  return signature + reals({0.5, block_size, 9});
}

class GraphicsFiles : public testing::Test {
 protected:
  ~GraphicsFiles() override { CPINI(); }

  const test::TempWorkspace workspace;
  std::array<GraphicsWord, 4> data{};
};

TEST_F(GraphicsFiles, OfEveryVersionAreRead) {
  const struct {
    const char* signature;
    int block;
    float state, pair;
  } versions[] = {{"CAPT01", 92, 52, 1},
                  {"CAPT02", 92, 52, 1},
                  {"CAPT03", 96, 56, 52},
                  {"CAPT04", 104, 64, 60},
                  {"CAPT05", 104, 64, 60}};
  for (const auto& version : versions) {
    SCOPED_TRACE(version.signature);
    const auto payload = big<GraphicsWord>({7, 0x7FA00001});  // A signalling NaN.
    const auto records = version.signature[5] == '1'
                             ? shorts({4, 27, 1, 1}) + payload + shorts({0, 110, 0, 0})
                             : shorts({27, 1, 1}) + payload + shorts({-110});
    test::write_file("MAP.GRA",
                     header(version.signature, version.block) + records + shorts({0, 0, 0, 0}));
    EXPECT_EQ(CPBNDR("map")->box, (PageBox{44, 46, 48, 50}));
    EXPECT_EQ(CPBNDR("map.gra")->page_pair[0], version.pair);

    const auto file = CPOPEN("map");
    const auto channel = *file->channel;
    EXPECT_EQ(file->state.values[0], version.state);
    EXPECT_THAT(file->state.block, ElementsAre(0.5, 3, 9));
    const auto start = CPPOS(channel).value();
    for (const GraphicsRecord expected : {GraphicsRecord{27, 1, 1}, {110}, {0}}) {
      EXPECT_EQ(*CPREAD(channel, data), expected);
    }
    EXPECT_THAT(data, ElementsAre(7, 0x7FA00001, 0, 0));
    EXPECT_EQ(CPREAD(channel, data).error(), GraphicsStatus::end);
    ASSERT_EQ(CPREW(channel, start), Status::ok);
    EXPECT_EQ(CPREAD(channel, data)->kind, 27);
  }
}

TEST_F(GraphicsFiles, ThatLieAboutTheirSizesAreRefused) {
  const MessageCapture messages;
  for (const auto& bytes :
       {header("CAPT05", 104, 1), header("CAPT05", 104, 223) + std::string(999, 0),
        header("CAPT05", 104, NAN), header("CAPT05", 104, 4), header("CAPT06", 104)}) {
    test::write_file("a.gra", bytes);
    EXPECT_EQ(CPOPEN("a").error(), GraphicsStatus::damaged);
  }
  EXPECT_THAT(messages.texts(), ElementsAre("Unrecognized graphics file version."));

  const auto newest = header("CAPT05", 104);
  const std::string plenty(64, 0);
  for (const auto& bytes :
       {newest + shorts({1, 2, 3}) + plenty, newest + shorts({1, -1, 2}) + plenty,
        newest + shorts({1, 0, 2, 0}), newest + shorts({1}), newest + "x",
        header("CAPT01", 92) + shorts({9, 1, 0, 0}) + plenty,
        header("CAPT01", 92) + shorts({-2, 1, 0, 0})}) {
    test::write_file("a.gra", bytes);
    EXPECT_EQ(CPREAD(*CPOPEN("a")->channel, data).error(), GraphicsStatus::damaged);
  }

  std::vector<OpenGraphicsFile> open;
  for (int i = 0; i < 5; ++i)
    open.push_back(*CPOPEN("a"));
  EXPECT_EQ(test::fatal_of([] { return CPOPEN("a"); }), "No free channels.");

  test::write_file("text.gra", "no picture");
  EXPECT_EQ(CPDELE("text"), GraphicsStatus::not_graphics);
  EXPECT_EQ(CPEXIS("missing"), GraphicsStatus::cannot_open);
}

TEST_F(GraphicsFiles, AreWrittenWithTheBoxOfWhatWasDrawn) {
  ASSERT_EQ(create_graphics_file("Map"), Status::ok);
  ASSERT_EQ(CPWRIT({110}, {}, page), Status::ok);
  ASSERT_EQ(CPWRIT({2, 0, 2}, words({2, 3}), page), Status::ok);
  EXPECT_EQ(CPBNDC(), PageBox{});
  EXPECT_EQ(CPWRIT({3, 0, 32768}, std::vector<GraphicsWord>(32768), page), Status::failed);
  ASSERT_EQ(CPWRIT({3, 0, 4}, words({4, 50, 5, 6}), page), Status::ok);
  ASSERT_EQ(CPWRIT({-9999}, words({3, 1, 3, 7}), page), Status::ok);
  ASSERT_EQ(CPWRIT({40}, {}, page), Status::ok);
  ASSERT_EQ(CPCLOS(), Status::ok);
  EXPECT_EQ(CPCHN().number, -1);

  const auto expected = "CAPT05" + std::string(80, 0) + reals({2, 1, 10, 7, 2, 1, 10, 7, 1, 1}) +
                        std::string(80, 0) + reals({0, 2}) + shorts({-110, 2, 0, 2}) +
                        reals({2, 3}) + shorts({3, 0, 4}) + reals({4, 50, 5, 6}) +
                        shorts({-40, 0, 0, 0, 0});
  EXPECT_EQ(test::snapshot(), (test::Snapshot{{"Map.gra", expected}}));

  ASSERT_EQ(create_graphics_file("map"), Status::ok);
  ASSERT_EQ(CPWRIT({1, 0, 2}, words({1, 1}), page), Status::ok);
  ASSERT_EQ(CPCLOS(CPCHN()), Status::ok);
  EXPECT_EQ(test::snapshot(), (test::Snapshot{{"Map.gra", expected}})) << "given up";

  ASSERT_EQ(create_graphics_file("map"), Status::ok);
  ASSERT_EQ(CPWRIT({40}, {}, page), Status::ok);
  ASSERT_EQ(CPCLOS(), Status::ok);
  EXPECT_TRUE(test::names_in().empty()) << "nothing drawn";
}

}  // namespace
}  // namespace zor
