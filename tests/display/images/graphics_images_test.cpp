// Image groups written into graphics files through the record writers, then drawn as images of
// type 100, skipped, copied into a captured file and tested for picks through the replay.
#include "display/images/drivers/graphics_images.h"

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "display/images/replay/image_replay.h"
#include "platform/vkbase/messages.h"
#include "platform/vkgridio/rows/compressed_rows.h"

namespace zor::images {
namespace {

constexpr std::array<std::int32_t, 3> pixels{0x0000FF, 0x00FF00, 0xFFFFFF};

/// The group of a 2 x 3 image: kind 0 with the direct pixels above, or kind 2 with a table of
/// three entries and rows coded as one literal group of the indexes 0, 1, 2.
void write_group(int kind, bool drape = false) {
  ASSERT_EQ(CPWRIT({930}, {}, {}), Status::ok);
  if (drape)
    ASSERT_EQ(imgWriteDrapeMarker(), 1);
  else
    ASSERT_EQ(imgWriteWorldRecord({1, 0, 0, 1, 0, 0}), 1);
  ASSERT_EQ(imgWriteBoxRecord({0, 0, 3, 2}), 1);
  ASSERT_EQ(imgWriteSizeRecord(2, 3), 1);
  ASSERT_EQ(imgWriteColourKindRecord(kind, kind == 0 ? 0 : 3), 1);
  if (kind != 0) {
    const std::array<std::uint8_t, 3> red{255, 0, 255}, green{0, 255, 255}, blue{0, 0, 255};
    ASSERT_EQ(imgWriteColourRecords(red, green, blue), 1);
  }
  for (int r = 0; r < 2; ++r) {
    if (kind == 0)
      ASSERT_EQ(imgWriteRowRecord(pixels), 1);
    else
      ASSERT_EQ(imgWriteRowRecord(std::array{0x02000102}), 1);
    if (drape) {
      ASSERT_EQ(imgWriteDrapePart(0, std::array{1.0, 2.0}), 1);
      ASSERT_EQ(imgWriteDrapePart(-1, {}), 1);
    }
  }
  ASSERT_EQ(imgWriteEndRecord(), 1);
}

void write_file(const std::string& name, int kind, bool drape = false) {
  ASSERT_EQ(create_graphics_file(name), Status::ok);
  write_group(kind, drape);
  ASSERT_EQ(CPWRIT({40}, {}, {}), Status::ok);
  ASSERT_EQ(imgWriteTrailerRecord({0, 0, 3, 2}), 1);  // widens the box: the file stays
  ASSERT_EQ(CPCLOS(), Status::ok);
}

/// The codes of the records on `channel` from where it stands.
std::vector<std::int32_t> codes(GraphicsChannel channel) {
  std::vector<GraphicsWord> words(1 << 17);
  std::vector<std::int32_t> out;
  while (const auto record = CPREAD(channel, words)) {
    if (record->kind == 0) break;
    out.push_back(record->kind);
  }
  return out;
}

class GraphicsImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_graphics_images();
  }
  /// The file opened and read up to its image's size record.
  static OpenGraphicsFile at_size(const std::string& name) {
    auto file = CPOPEN(name);
    EXPECT_TRUE(file);
    std::vector<GraphicsWord> words(16);
    EXPECT_EQ(CPREAD(*file->channel, words)->kind, 930);
    WorldCoefficients m{};
    ImageBox box{};
    EXPECT_EQ(imgReadWorldRecord(*file->channel, m), 1);
    EXPECT_EQ(imgReadBoxRecord(*file->channel, box), 1);
    return std::move(*file);
  }
  void draw(GraphicsChannel channel) {
    const ImageRequest r{.imageType = graphics_file_image,
                         .name = "GRA",
                         .band = channel.number,
                         .transform = {1, 0, 0, 1, 0, 0},
                         .window = {0, 0, 99, 99}};
    ASSERT_EQ(IMGDSP(r), drawn);
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(at(0, y), rgb(255, 0, 0));
      EXPECT_EQ(at(1, y), rgb(0, 255, 0));
      EXPECT_EQ(at(2, y), rgb(255, 255, 255));
    }
    EXPECT_TRUE(blue_outside(0, 0, 3, 2));
    EXPECT_EQ(codes(channel), (std::vector<std::int32_t>{40})) << "behind the end";
  }
};

TEST_F(GraphicsImagesTest, DirectAndCompressedRowsShowTheirColours) {
  gridio::UpdateCompBuffer(64);
  for (const int kind : {0, 2}) {
    write_file("img", kind);
    const auto file = at_size("img");
    draw(*file.channel);
  }
}

// The size of an image on a channel, read by an open that reads none of its rows: the close
// still leaves the channel behind the image's end record. A channel holding no image has none.
TEST_F(GraphicsImagesTest, TheSizeQueryLeavesTheChannelBehindTheImage) {
  write_file("img", 2);
  const auto file = at_size("img");
  ImageSize size{};
  ASSERT_EQ(imgImageSize((*file.channel).number, size), 1);
  EXPECT_EQ(size.rows, 2);
  EXPECT_EQ(size.columns, 3);
  EXPECT_EQ(codes(*file.channel), (std::vector<std::int32_t>{40}));
  EXPECT_EQ(imgImageSize((*file.channel).number, size), -1);
}

TEST_F(GraphicsImagesTest, ReplaySkipsCopiesAndPicks) {
  const ImageTransform identity{1, 0, 0, 1, 0, 0};
  write_file("img", 2);
  std::vector<GraphicsWord> words(16);
  {
    auto file = CPOPEN("img");
    ASSERT_EQ(CPREAD(*file->channel, words)->kind, 930);
    EXPECT_EQ(IMGRPL(ReplayMode::skip, *file->channel, identity, false), replay_done);
    EXPECT_EQ(codes(*file->channel), (std::vector<std::int32_t>{40}));
  }
  {
    auto file = CPOPEN("img");
    ASSERT_EQ(CPREAD(*file->channel, words)->kind, 930);
    WorldCoefficients m{};
    ImageBox box{};
    ASSERT_EQ(IMGRWR(*file->channel, m), 0);
    ASSERT_EQ(IMGRBX(*file->channel, box), 0);
    const auto sized = IMGSIZ(*file->channel);
    EXPECT_EQ(sized.status, 0);
    EXPECT_EQ(sized.rows, 2);
    EXPECT_EQ(sized.columns, 3);
    EXPECT_EQ(codes(*file->channel), (std::vector<std::int32_t>{40}));
  }
  {
    // A replay call followed by another record: no image, no message, that record next.
    auto file = CPOPEN("img");
    ASSERT_EQ(CPREAD(*file->channel, words)->kind, 930);
    ASSERT_EQ(imgSkipToEndRecord(*file->channel), 1);
    MessageCapture messages;
    EXPECT_EQ(IMGRPL(ReplayMode::display, *file->channel, identity, false), replay_no_image);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(codes(*file->channel), (std::vector<std::int32_t>{40}));
  }
  {
    // Copying into the file being captured: the group and its end; the trailer only widens the
    // captured file's box, which keeps the file.
    auto file = CPOPEN("img");
    ASSERT_EQ(CPREAD(*file->channel, words)->kind, 930);
    ASSERT_EQ(create_graphics_file("cap"), Status::ok);
    EXPECT_EQ(IMGRPL(ReplayMode::copy, *file->channel, identity, false), replay_done);
    ASSERT_EQ(CPCLOS(), Status::ok);
    auto captured = CPOPEN("cap");
    ASSERT_TRUE(captured);
    EXPECT_EQ(codes(*captured->channel),
              (std::vector<std::int32_t>{931, 932, 933, 934, 935, 935, 935, 936, 936, 937}));
  }
  {
    // A pick far from the image meets nothing.
    EXPECT_FALSE(IMGHIT({1, 0, 0, 1, 500, 500}, {0, 0, 99, 99}, 2, 3));
    EXPECT_TRUE(IMGHIT({1, 0, 0, 1, 0, 0}, {0, 0, 99, 99}, 2, 3));
  }
  // A drape image is passed over and not drawn.
  write_file("drape", 0, true);
  auto file = CPOPEN("drape");
  ASSERT_EQ(CPREAD(*file->channel, words)->kind, 930);
  EXPECT_EQ(IMGRPL(ReplayMode::display, *file->channel, identity, false), replay_done);
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  EXPECT_EQ(codes(*file->channel), (std::vector<std::int32_t>{40}));
}

TEST_F(GraphicsImagesTest, RowsLongerThanTheImageAreRefused) {
  ASSERT_EQ(create_graphics_file("bad"), Status::ok);
  ASSERT_EQ(CPWRIT({930}, {}, {}), Status::ok);
  ASSERT_EQ(imgWriteWorldRecord({1, 0, 0, 1, 0, 0}), 1);
  ASSERT_EQ(imgWriteBoxRecord({0, 0, 2, 1}), 1);
  ASSERT_EQ(imgWriteSizeRecord(1, 2), 1);
  ASSERT_EQ(imgWriteColourKindRecord(0, 0), 1);
  ASSERT_EQ(imgWriteRowRecord(std::vector<std::int32_t>(10000, 7)), 1);
  ASSERT_EQ(imgWriteEndRecord(), 1);
  ASSERT_EQ(imgWriteTrailerRecord({0, 0, 2, 1}), 1);
  ASSERT_EQ(CPCLOS(), Status::ok);
  const auto file = at_size("bad");
  const ImageRequest r{.imageType = graphics_file_image,
                       .name = "GRA",
                       .band = (*file.channel).number,
                       .transform = {1, 0, 0, 1, 0, 0},
                       .window = {0, 0, 99, 99}};
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(r), not_drawn);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in image file data\n"}));
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
}

}  // namespace
}  // namespace zor::images
