// Graphics-file replay: files written by the kernel's own capture, and files written by a script
// over the documented layout (tests/display/graphics_file.py), drawn again into plot files that the
// independent reader gives back.

#include "display/plot/replay/replay.h"

#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/images/drivers/graphics_images.h"
#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/terminal_protocol.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/startup.h"
#include "display/text/state_records.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

using plot::REPLAY;
using plot::ReplayListing;

class Replay : public KernelTest {
 protected:
  // The text system is started before each test body, since the tests save text state, and one of
  // them changes a font.
  Replay() { text::start_text(); }
};

// With TRIDNT(1) world coordinates reach the plot file unchanged: a draw to (4, 1) is read back as
// x 4, y 1.
void open_inches(const std::string& name) {
  open_plot(name);
  TRIDNT(1);
}

/// The drawing records of a plot file (code, x, y) between the moves home that open and close it.
std::vector<std::array<double, 3>> drawing(const std::string& plot) {
  std::vector<std::array<double, 3>> out;
  // Code 1 is a move and code 2 a draw; pen changes and other records are passed over.
  for (const PlotRecordLine& r : read_plot(plot).records) {
    if (r.code == 1 || r.code == 2) out.push_back({static_cast<double>(r.code), r.x, r.y});
  }
  // Drops the first and last record, the moves home, so a plot in which nothing was drawn comes
  // back empty.
  if (out.size() >= 2) out = {out.begin() + 1, out.end() - 1};
  return out;
}

/// Writes a graphics file from the JSON records `records` (and further JSON members `more`).
void write_graphics(const std::string& name, const std::string& records,
                    const std::string& more = "") {
  const std::string spec = name + ".json";
  // A record is written as [kind, [integers], [reals]]. `more` is pasted in right after the
  // records, so it must begin with a comma. The stream is a temporary, closed at the end of this
  // statement, so the file is complete before the script reads it.
  std::ofstream(spec) << "{\"records\": " << records << more << "}";
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(),
       "write", name, spec});
  // A failed ASSERT in a helper leaves only the helper; the calling test runs on, with the failure
  // recorded.
  ASSERT_EQ(run.status, 0) << run;
}

std::vector<float> state_items() {
  std::vector<float> items;
  for (int item = 1; item <= 51; ++item)
    items.push_back(VALOF(item));
  // Clears any word left by the inquiries, so callers check the word of their own call first.
  static_cast<void>(IERRNM(1));
  return items;
}

TEST_F(Replay, CapturedSquareIsDrawnAgainPlaced) {
  open_inches("direct.plt");
  std::vector<float> state(220);
  text::SVEALL(state);
  // SVEALL puts the number of reals it used in the second one; the buffer is cut to that length
  // before it goes into the file.
  state.resize(static_cast<std::size_t>(state[1]));
  ASSERT_EQ(create_graphics_file("SQ", DrawingState{{1, 0, 0, 0, 1, 0, 0, 0}, state}), Status::ok);
  // While these flags are set, each move and draw goes both to the plot file and into the captured
  // file, which gives two accounts of the same shape to compare.
  kernel().capture = kernel().capture_open = true;
  MOVE(1, 1);
  DRAW(3, 1);
  DRAW(3, 2);
  kernel().capture = kernel().capture_open = false;
  ASSERT_EQ(CPCLOS(), Status::ok);
  end_plot();

  open_inches("replayed.plt");
  const std::vector<float> before = state_items();
  // The lower-case name finds the file created as "SQ". Scale 2 with offset (0.5, 0.25) takes (3,
  // 2) to (6.5, 4.25).
  REPLAY("sq", 2, 0.5F, 0.25F);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_EQ(state_items(), before);
  // Replayed at scale 1 without an offset, the shape must match the direct drawing exactly, which
  // also shows that the first placement left nothing behind.
  REPLAY("SQ", 1, 0, 0);
  end_plot();
  EXPECT_TRUE(graphics_channel_free());

  const auto direct = drawing("direct.plt");
  const auto again = drawing("replayed.plt");
  ASSERT_EQ(direct.size(), 3U);
  // Three records from each of the two replays: the placed ones come first, the unplaced ones
  // follow from index 3.
  ASSERT_EQ(again.size(), 6U);
  const std::vector<std::array<double, 2>> placed{{2.5, 2.25}, {6.5, 2.25}, {6.5, 4.25}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(again[i][1], placed[i][0], 1e-5) << i;
    EXPECT_NEAR(again[i][2], placed[i][1], 1e-5) << i;
    EXPECT_EQ(again[i + 3], direct[i]) << i;
  }
}

TEST_F(Replay, NestedFileAndStateStack) {
  // The part has no move of its own: it draws from wherever the outer file left the pen, here (4,
  // 1).
  write_graphics("PART.gra", R"([[2, [], [4, 3]]])");
  // 77, 120 (index 3), 110, 2 (1, 1), 2 (4, 1), 163, 151, 160 "PART".
  const ColorRecord three = HDWCLR(3);
  // Record 163 saves the state and 151 without reals restores it; 160 names the nested file by its
  // character codes. The three integers of 120 are the components of colour 3.
  write_graphics("script.gra", fmt::format(R"([[77, [1], []], [120, [{}, {}, {}], []],
      [110, [], []], [2, [], [1, 1]], [2, [], [4, 1]], [163, [], []], [151, [], []],
      [160, [80, 65, 82, 84], []]])",
                                           three[0], three[1], three[2]));
  open_inches("script.plt");
  REPLAY("script", 1, 0, 0);
  EXPECT_EQ(IERRNM(1), 0);
  end_plot();
  const auto points = drawing("script.plt");
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[0], (std::array<double, 3>{1, 1, 1}));
  EXPECT_EQ(points[1], (std::array<double, 3>{2, 4, 1}));
  EXPECT_EQ(points[2], (std::array<double, 3>{2, 4, 3}));
  std::vector<std::int32_t> colours;
  for (const PlotRecordLine& r : read_plot("script.plt").records) {
    // Records of code 0 carry a colour number in `value`; others may precede the 3 set by the
    // script.
    if (r.code == 0) colours.push_back(r.value);
  }
  EXPECT_THAT(colours, ::testing::Contains(3));
}

TEST_F(Replay, RestoreFromAnEmptyStackEndsTheProgram) {
  // Saves and restores are balanced at six each, yet the replay aborts: the stack keeps fewer than
  // six states, so a restore finds it empty.
  std::string records = "[";
  for (int i = 0; i < 6; ++i)
    records += "[163, [], []], ";
  for (int i = 0; i < 6; ++i)
    records += fmt::format("[151, [], []]{}", i < 5 ? ", " : "]");
  write_graphics("stack.gra", records);
  open_inches("stack.plt");
  const std::vector<float> before = state_items();
  EXPECT_THROW(REPLAY("stack", 1, 0, 0), CommandAborted);
  // The caller's state and the channel must be given back even when the replay leaves by an
  // exception.
  EXPECT_EQ(state_items(), before);
  EXPECT_TRUE(graphics_channel_free());
  end_plot();
}

TEST_F(Replay, FileNamingItselfStopsAtTheLastFreeChannel) {
  // The nested call is the last record, so each level draws its one segment before it tries to
  // open the file again.
  write_graphics("SELF.gra", R"([[110, [], []], [2, [], [1, 1]], [2, [], [2, 1]],
      [160, [83, 69, 76, 70], []]])");
  open_inches("self.plt");
  REPLAY("self", 1, 0, 0);
  end_plot();
  const auto points = drawing("self.plt");
  std::size_t segments = 0;
  for (const auto& p : points)
    segments += p[0] == 2 ? 1 : 0;
  // Five levels open and draw; the sixth finds no channel, which ends the recursion.
  EXPECT_EQ(segments, 5U);
  EXPECT_TRUE(graphics_channel_free());
}

// One damaged file: its records, further JSON members for the script, and the word that REPLAY
// must leave.
struct Damage {
  const char* what;
  std::string records;
  std::string more;
  std::int32_t word;
};

TEST_F(Replay, DamagedFilesDrawWhatCameBeforeAndRestoreTheState) {
  // A sound move and line that start every damaged file; they must be drawn before the damage is
  // met.
  const std::string first = R"([110, [], []], [2, [], [1, 1]], [2, [], [2, 1]], )";
  const std::string many(2999, '0');
  std::string ints_3000 = "[";
  for (int i = 0; i < 3000; ++i)
    ints_3000 += i < 2999 ? "1, " : "1]";
  std::string codes_400 = "[";
  for (int i = 0; i < 400; ++i)
    codes_400 += i < 399 ? "65, " : "65]";
  // Malformed contents share the word 16025, such as a point with one real or a count larger than
  // its record: 5000 words claimed among ten integers. Refused kinds use the record kind as the
  // routine: 11 gives 11 * 100 + 48 = 1148, 200 gives 20049, and 330, being above 320, gives 10 *
  // 100 + 98 = 1098.
  const std::vector<Damage> damages{
      {"cut in a record", "[" + first + R"([2, [], [3, 3]]])", R"(, "cut": 12)", 16025},
      {"integer count 3000", "[" + first + "[114, " + ints_3000 + ", []]]", "", 16025},
      {"text of 400", "[" + first + "[20, " + codes_400 + ", []]]", "", 16025},
      {"tile of 5000 words in 10", "[" + first + "[919, [1, 8, 8, 5000, 0, 0, 0, 0, 0, 0], []]]",
       "", 16025},
      {"state of 500 reals in 4", "[" + first + "[151, [], [1, 500, 0, 0]]]", "", 16025},
      {"too few reals", "[" + first + "[2, [], [1]]]", "", 16025},
      {"a real not finite", "[" + first + "[2, [], [NaN, 1]]]", "", 16025},
      {"an infinite real", "[" + first + "[50, [], [0, Infinity, 0, 1]]]", "", 16025},
      {"refused 11", "[" + first + "[11, [], []]]", "", 1148},
      {"refused 330", "[" + first + "[330, [], []]]", "", 1098},
      {"unknown 200", "[" + first + "[200, [], []]]", "", 20049},
      {"refused at once 49", "[" + first + "[49, [], []]]", "", 16048},
      {"missing nested file", "[" + first + "[160, [78, 79], []]]", "", 16027},
  };
  for (const Damage& damage : damages) {
    write_graphics("bad.gra", damage.records, damage.more);
    open_inches("bad.plt");
    // A colour chosen by the caller, so that a state not restored after the failure would show in
    // the comparison.
    LINCLR(HDWCLR(4));
    const std::vector<float> before = state_items();
    REPLAY("bad", 1, 0, 0);
    EXPECT_EQ(IERRNM(1), damage.word) << damage.what;
    EXPECT_EQ(state_items(), before) << damage.what;
    EXPECT_TRUE(graphics_channel_free()) << damage.what;
    end_plot();
    const auto points = drawing("bad.plt");
    // Stops before points[1] is read if the sound part was not drawn.
    ASSERT_GE(points.size(), 2U) << damage.what;
    // The second drawing record is the sound line to (2, 1).
    EXPECT_EQ(points[1], (std::array<double, 3>{2, 2, 1})) << damage.what;
  }
  open_inches("none.plt");
  REPLAY("nothing", 1, 0, 0);
  EXPECT_EQ(IERRNM(1), 16027);
  end_plot();
}

TEST_F(Replay, AHeaderValueNotFiniteIsAFileThatDoesNotOpen) {
  for (const std::string header :
       {"[NaN, 0, 0, 0, 1, 0, 0, 0]", "[1, 0, -Infinity, 0, 1, 0, 0, 0]"}) {
    // The records themselves are sound; a header value alone must stop the file from opening, with
    // the same word as a missing file and nothing drawn.
    write_graphics("bad.gra", R"([[110, [], []], [2, [], [1, 1]], [2, [], [2, 1]]])",
                   R"(, "header": )" + header);
    open_inches("bad.plt");
    REPLAY("bad", 1, 0, 0);
    EXPECT_EQ(IERRNM(1), 16027) << header;
    end_plot();
    EXPECT_THAT(drawing("bad.plt"), ::testing::IsEmpty()) << header;
  }
}

TEST_F(Replay, AnImageReplayedOnTheCaptureDeviceIsCopiedIntoTheCapturedFile) {
  images::install_graphics_images();
  ASSERT_EQ(create_graphics_file("img"), Status::ok);
  ASSERT_EQ(CPWRIT({930}, {}, {}), Status::ok);
  ASSERT_EQ(images::imgWriteWorldRecord({1, 0, 0, 1, 0, 0}), 1);
  ASSERT_EQ(images::imgWriteBoxRecord({0, 0, 3, 1}), 1);
  // One row of three pixels, matching the 3 by 1 box and the three colours in the row below.
  ASSERT_EQ(images::imgWriteSizeRecord(1, 3), 1);
  ASSERT_EQ(images::imgWriteColourKindRecord(0, 0), 1);
  ASSERT_EQ(images::imgWriteRowRecord(std::array{0x0000FF, 0x00FF00, 0xFFFFFF}), 1);
  ASSERT_EQ(images::imgWriteEndRecord(), 1);
  ASSERT_EQ(images::imgWriteTrailerRecord({0, 0, 3, 1}), 1);  // gives the file its box
  ASSERT_EQ(CPCLOS(), Status::ok);
  // The capture device, by its device number.
  std::int32_t model = 1040;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  // The target file is created after the device is chosen and before the replay, which writes into
  // it.
  ASSERT_EQ(create_graphics_file("cap"), Status::ok);
  REPLAY("img", 1, 0, 0);
  EXPECT_EQ(IERRNM(1), 0);
  ASSERT_EQ(CPCLOS(), Status::ok);
  auto captured = CPOPEN("cap");
  ASSERT_TRUE(captured);
  // One buffer serves all records; each read overwrites it, and only the record kind is kept.
  std::vector<GraphicsWord> words(1 << 12);
  std::vector<std::int32_t> codes;
  while (const auto record = CPREAD(*captured->channel, words))
    codes.push_back(record->kind);
  // A superset is enough, since the captured file may hold other records around the image.
  EXPECT_THAT(codes, ::testing::IsSupersetOf({931, 933, 936, 937}));
  // A device that draws no images passes the image over.
  open_inches("img.plt");
  REPLAY("img", 1, 0, 0);
  EXPECT_EQ(IERRNM(1), 0);
  end_plot();
}

TEST_F(Replay, CharacterRecordsActOnTheRecordedFontAndCode) {
  // The fonts are set up first, because the records change characters of font 0.
  text::INIFNT();
  // 557 records (code, font); 551 the strokes with (code, font, count) as reals.
  write_graphics("chars.gra", R"([[557, [65, 0], []], [551, [-101, 0, 0], [66, 0, 3]],
      [557, [66, 0], []], [551, [-101, 1, 1], [66, 0, 3]]])");
  open_inches("chars.plt");
  REPLAY("chars", 1, 0, 0);
  EXPECT_EQ(IERRNM(1), 0);
  end_plot();
  // Looks a character up in the index of font 0; an entry of 0 means that it has no strokes.
  const auto entry = [](std::int32_t code) {
    const std::int32_t block = text::font_block_of(0);
    return text::store_word(block + text::font_block::entries + code);
  };
  EXPECT_EQ(entry('A'), 0);
  const std::int32_t b = entry('B');
  ASSERT_GT(b, 0);
  // The strokes begin one word after the entry. The 1 in second place comes from the second 551
  // record (-101, 1, 1); the first had 0 there, so the later strokes replaced the earlier ones.
  EXPECT_EQ(text::store_word(b + 1), -101);
  EXPECT_EQ(text::store_word(b + 2), 1);
}

TEST_F(Replay, ListingNamesFilesAndCountsErrors) {
  write_graphics("SELF.gra", R"([[110, [], []], [2, [], [1, 1]], [2, [], [2, 1]],
      [160, [83, 69, 76, 70], []]])");
  std::string sent;
  // Collects what the terminal is sent, keeping the low seven bits of each code as a character.
  terminal_hooks().output = [&sent](std::span<const std::int32_t> codes) {
    for (const std::int32_t c : codes)
      sent.push_back(static_cast<char>(c & 0x7F));
  };
  std::int32_t model = 4014;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  REPLAY("self", 1, 0, 0, ReplayListing::on);
  DDSEND();
  // Codes still waiting in the terminal's buffer have not passed the hook, so they are added here.
  for (const std::int32_t c : terminal_state().buffer)
    sent.push_back(static_cast<char>(c & 0x7F));
  end_plot();
  // The hook holds a reference to the local string and has to go before the test returns.
  terminal_hooks() = {};
  // Each line starts with the nesting level, 0 for the outermost file. Level 4 is the fifth and
  // last to open, so it reports the one failed open before it closes.
  EXPECT_THAT(sent, ::testing::HasSubstr("0 OPEN: SELF  "));
  EXPECT_THAT(sent, ::testing::HasSubstr("4 ERROR #16026 OCCURRED     1 TIMES"));
  EXPECT_THAT(sent, ::testing::HasSubstr("4 CLOSE"));
}

TEST_F(Replay, StateBlockOfTooFewWordsIsRefused) {
  // The size of the vector tells SVEGRA how much room it has; 41 words are too few and are refused
  // with a word.
  std::vector<float> block(41);
  text::SVEGRA(block);
  EXPECT_EQ(IERRNM(1), 16201);
}

}  // namespace
}  // namespace zor::drawing::test
