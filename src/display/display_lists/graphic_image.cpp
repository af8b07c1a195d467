/*
 * Saves the captured lists to a little-endian graphic image file and rebuilds them from one. The
 * file is a header followed by nested sequences: lists up to the end of the file, in each list
 * coverages up to an all-zero entry, and in each coverage features up to an entry with record
 * number 0. Writer and reader share the field sizes below and must keep the same order of fields.
 * Reading replaces the shared `Captures` state once the header has been accepted; any later
 * `ReadFault` unwinds to `read_graphic_`, which frees what was read so far.
 */
#include "display/display_lists/graphic_image.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/redraw.h"
#include "display/maps/canvases.h"
#include "platform/vkbase/messages.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::drawing::display_lists {
namespace {

constexpr std::int32_t format_word = 9995;
// Zero words that follow the format word; the reader skips them without looking at their values.
constexpr std::size_t header_words = 24;
constexpr std::size_t name_field = 129;
constexpr std::size_t second_name_field = 131;
constexpr std::size_t list_entry_tail = 264 + 4 + 4;  ///< fields without meaning in a file
// Two names and two zero words, 129 + 131 + 8 = 268 bytes. The entry that ends the coverages has
// the same size.
constexpr std::size_t coverage_entry_bytes = name_field + second_name_field + 4 + 4;
// Nine 32-bit words: the eight fields of a feature and a zero word. The command block comes after
// them and is not included.
constexpr std::size_t feature_entry_bytes = 36;
constexpr std::int32_t highest_draw_class = 11;
constexpr auto order = std::endian::little;

void write_name(ByteWriter& out, std::string_view name, std::size_t field) {
  // Cutting at one less than the field leaves room for a NUL, without which `read_name` would
  // refuse the entry. A field of 129 keeps at most 128 characters.
  std::string padded(name.substr(0, field - 1));
  padded.resize(field, '\0');
  out.bytes(padded);
}

/// A NUL-terminated name of a fixed field; none when the field holds no NUL.
std::optional<std::string> read_name(ByteReader& in, std::size_t field) {
  const std::string_view bytes = in.bytes(field);
  const auto end = bytes.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(bytes.substr(0, end));
}

std::string progress(std::string_view verb, const CaptureList& list) {
  const std::string_view kind = class_name(list.draw_class);
  if (list.second_name.empty())
    return fmt::format("{} {} {} {}", verb, list.identifier, list.name, kind);
  return fmt::format("{} {} {} {}.{}", verb, list.identifier, list.name, kind, list.second_name);
}

void write_header_words(ByteWriter& out) {
  out.write(format_word);
  for (std::size_t i = 0; i < header_words; ++i)
    out.write(std::int32_t{0});
}

void write_header_fields(ByteWriter& out, const Captures& state) {
  // `read_header` reads these back in the same order and with the same widths, so a change here
  // needs the same change there.
  for (const double value : state.frame.extent)
    out.write(value);
  out.write(state.frame.width);
  out.write(state.frame.height);
  out.write(state.frame.factor);
  out.write(state.frame.scale);
  out.write(state.list_count);
}

void write_feature(ByteWriter& out, const FeatureNode& feature) {
  out.write(feature.record);
  out.write(feature.size);
  out.write(feature.drawn);
  out.write(static_cast<std::int32_t>(feature.anchor));
  out.write(feature.box.y_min);
  out.write(feature.box.x_min);
  out.write(feature.box.y_max);
  out.write(feature.box.x_max);
  out.write(std::int32_t{0});
  // Word 0 of the block is its byte count, so the length needs no field of its own. A block of 9
  // words starts with 32 and brings the feature to 36 + 36 = 72 bytes.
  for (const std::int32_t word : feature.block)
    out.write(word);
}

void write_list(ByteWriter& out, const CaptureList& list) {
  out.write(list.identifier);
  write_name(out, list.name, name_field);
  write_name(out, list.second_name, second_name_field);
  out.write(list.draw_class);
  out.write(list.selection_class);
  out.write(list.display);
  out.bytes(std::string(list_entry_tail, '\0'));
  for (const CapturedCoverage& coverage : list.coverages) {
    write_name(out, coverage.name, name_field);
    write_name(out, coverage.second_name, second_name_field);
    out.write(std::int32_t{0});
    out.write(std::int32_t{0});
    // A coverage without a display list is still written, with the end entry alone, and reads back
    // as a coverage with no features.
    if (coverage.display_list)
      coverage.display_list->index.for_each(
          [&out](FeatureNode& feature) { write_feature(out, feature); });
    // Its first word is read as record number 0, which ends the features; this is why no feature
    // may carry that number.
    out.bytes(std::string(feature_entry_bytes, '\0'));
  }
  // The reader knows this entry by its first byte, a NUL where a coverage name would begin.
  out.bytes(std::string(coverage_entry_bytes, '\0'));
}

/// Reading stops at the first fault, which names the entry it was found in.
struct ReadFault {
  // Only a view is kept, so the text must outlive the unwinding; string literals do.
  std::string_view message;
};

[[noreturn]] void fault(std::string_view message) { throw ReadFault{message}; }

/// Whether the block holds whole commands up to a 0 code word.
bool commands_whole(const std::vector<std::int32_t>& block) {
  // Word 0 is the byte count, so the codes start at 1.
  std::size_t at = 1;
  while (at < block.size()) {
    const std::int32_t code = block[at];
    // Whatever follows the terminator is filler and is not examined.
    if (code == 0) return true;
    std::size_t data = 0;
    if (has_one_value(code)) {
      data = 1;
    } else if (code == static_cast<std::int32_t>(Command::segment)) {
      data = 4;
    } else if (code == static_cast<std::int32_t>(Command::polyline) ||
               code == static_cast<std::int32_t>(Command::polygon)) {
      if (at + 1 >= block.size()) return false;
      const std::int64_t n = block[at + 1];
      // Dividing the words left avoids multiplying an unchecked count. With 9 words and the code
      // at 1, 6 words remain after the count, so n may be 3 at most.
      if (n < 0 || static_cast<std::uint64_t>(n) > (block.size() - at - 2) / 2) return false;
      data = 1 + static_cast<std::size_t>(2 * n);
    }
    // This keeps `at` from passing the end of the block; a code not matched above counts as a
    // single word.
    if (data > block.size() - at - 1) return false;
    at += 1 + data;
  }
  // The words ran out before a 0 code. A block of word 0 alone also ends up here.
  return false;
}

/// What `make` gives; a failed allocation is the fault `message`.
decltype(auto) allocating(std::string_view message, auto&& make) {
  // `decltype(auto)` keeps a reference returned by `make`, so callers can bind to the element just
  // added to a vector. Exceptions other than `std::bad_alloc` pass through unchanged.
  try {
    return make();
  } catch (const std::bad_alloc&) {
    fault(message);
  }
}

std::unique_ptr<FeatureNode> read_feature(ByteReader& in, std::int32_t record) {
  auto feature =
      allocating("malloc failed for feature entry", [] { return std::make_unique<FeatureNode>(); });
  // The caller has already read the number, because it needs it to recognise the end entry. The
  // stored drawn flag is read and dropped below, so the feature keeps the default of 1.
  feature->record = record;
  feature->size = in.read<std::int32_t>();
  (void)in.read<std::int32_t>();
  const auto anchor = in.read<std::int32_t>();
  feature->box.y_min = in.read<std::int32_t>();
  feature->box.x_min = in.read<std::int32_t>();
  feature->box.y_max = in.read<std::int32_t>();
  feature->box.x_max = in.read<std::int32_t>();
  in.skip(4);
  // The range has to be tested before the cast, so that `feature->anchor` only ever holds one of
  // the three named values.
  if (!in.ok() || anchor < 0 || anchor > 2) fault("Error reading feature entry");
  feature->anchor = static_cast<Anchor>(anchor);
  const auto n = in.read<std::int32_t>();
  // The count is tested before the resize, so that a damaged one is not turned into a huge
  // allocation.
  if (!in.ok() || n < 0 || n % 4 != 0 || !in.holds(n / 4, 4)) fault("Error reading command entry");
  allocating("malloc failed for command entry",
             [&] { feature->block.resize(static_cast<std::size_t>(n / 4) + 1); });
  // The count goes back into word 0, which gives the block the same layout as one from
  // `pack_commands`.
  feature->block[0] = n;
  for (std::size_t i = 1; i < feature->block.size(); ++i)
    feature->block[i] = in.read<std::int32_t>();
  if (!commands_whole(feature->block)) fault("Error reading command entry");
  return feature;
}

void read_coverages(ByteReader& in, CaptureList& list, const CaptureFrame& frame) {
  for (;;) {
    if (in.remaining() < coverage_entry_bytes) fault("Error reading cover entry");
    // One byte tells the end entry from a coverage. For a coverage the position is set back by
    // one, so that the name is read from its start.
    if (in.bytes(1)[0] == '\0') {
      in.skip(coverage_entry_bytes - 1);
      return;
    }
    in.seek(in.position() - 1);
    auto name = read_name(in, name_field);
    auto second = read_name(in, second_name_field);
    in.skip(8);
    if (!name || !second) fault("Error reading cover entry");
    // The reference points into the vector and lasts until the next `emplace_back`, which comes
    // only in the next round of the outer loop.
    CapturedCoverage& coverage = allocating("malloc failed for cover entry", [&]() -> auto& {
      return list.coverages.emplace_back(
          CapturedCoverage{std::move(*name), std::move(*second), {}});
    });
    coverage.display_list = allocating("Error creating the display list", [&] {
      // The root is y before x, hence height before width.
      return CreateDisplayList({0, 0, frame.height, frame.width}, maps::VALCAN(1));
    });
    if (!coverage.display_list) fault("Error creating the display list");
    for (;;) {
      const auto record = in.read<std::int32_t>();
      if (!in.ok()) fault("Error reading feature entry");
      if (record == 0) {
        in.skip(feature_entry_bytes - 4);
        if (!in.ok()) fault("Error reading feature entry");
        break;
      }
      auto feature = read_feature(in, record);
      const bool inserted = allocating("Error inserting feature into display list", [&] {
        return InsertFeature(*coverage.display_list, std::move(feature));
      });
      // A record number that occurs twice within a coverage is refused by `InsertFeature` and so
      // ends the whole read.
      if (!inserted) fault("Error inserting feature into display list");
    }
  }
}

bool read_list(ByteReader& in, Captures& state) {
  // The end is accepted only between lists; a file that stops inside an entry is a fault.
  if (in.remaining() == 0) return false;
  CaptureList list;
  list.identifier = in.read<std::int32_t>();
  auto name = read_name(in, name_field);
  auto second = read_name(in, second_name_field);
  list.draw_class = in.read<std::int32_t>();
  list.selection_class = in.read<std::int32_t>();
  // Skips the display word and the 272 bytes after it, so `display` keeps its default.
  in.skip(4 + list_entry_tail);
  if (!in.ok() || !name || !second || list.draw_class < 0 || list.draw_class > highest_draw_class)
    fault("Error reading cover list entry");
  list.name = std::move(*name);
  list.second_name = std::move(*second);
  // The list joins the shared state before its coverages are read, so that a fault further on
  // leaves it where `FreeCoverMemory` is expected to clear it.
  CaptureList& kept = allocating("malloc failed for cover list entry", [&]() -> auto& {
    return state.lists.emplace_back(std::move(list));
  });
  informC(progress("Reading", kept));
  read_coverages(in, kept, state.frame);
  return true;
}

/// The frame of the header; none when it is no graphic image header.
std::optional<CaptureFrame> read_header(ByteReader& in, std::int32_t& list_count) {
  CaptureFrame frame;
  const auto word = in.read<std::int32_t>();
  in.skip(4 * header_words);
  for (double& value : frame.extent)
    value = in.read<double>();
  frame.width = in.read<std::int32_t>();
  frame.height = in.read<std::int32_t>();
  frame.factor = in.read<std::int32_t>();
  frame.scale = in.read<double>();
  list_count = in.read<std::int32_t>();
  const auto& e = frame.extent;
  // Infinities have to be excluded separately, as they could pass the ordering tests below.
  const bool finite = std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) &&
                      std::isfinite(e[3]) && std::isfinite(frame.scale);
  if (!in.ok() || word != format_word || frame.width <= 0 || frame.height <= 0 || !finite ||
      !(e[2] > e[0]) || !(e[3] > e[1]) || !(frame.scale > 0))
    return std::nullopt;
  return frame;
}

}  // namespace

std::string graphic_file_name(std::string_view name) {
  std::string file(name);
  // The suffix counts wherever it stands: "map" becomes "map.gri", while "map.gri.old" stays as it
  // is.
  if (file.find(".gri") == std::string::npos) file += ".gri";
  return file;
}

void write_graphic_(std::string_view name) {
  const Captures& state = captures();
  if (state.lists.empty()) return;
  if (name.size() > most_name_length) {
    ErrorMessage("File name too long");
    return;
  }
  auto file = FileReplacement::begin(graphic_file_name(name));
  if (!file) {
    ErrorMessage("Error creating file");
    return;
  }
  std::string header;
  ByteWriter words(header, order);
  write_header_words(words);
  // The words go out on their own, so that a short write of them is told as such.
  if (file->file().write(header) != Status::ok || file->file().flush() != Status::ok) {
    (void)take_write_failure();
    ErrorMessage("Error writing header");
    return;
  }
  std::string bytes;
  ByteWriter out(bytes, order);
  write_header_fields(out, state);
  for (const CaptureList& list : state.lists) {
    informC(progress("Writing", list));
    write_list(out, list);
  }
  // The commit runs only after a successful write; the earlier returns leave the replacement
  // uncommitted.
  if (file->file().write(bytes) != Status::ok || file->commit() != Status::ok) {
    (void)take_write_failure();
    ErrorMessage("Error writing to file");
  }
  std::fflush(stdout);
}

GraphicRead read_graphic_(std::string_view name) {
  if (name.size() > most_name_length) {
    ErrorMessage("File name too long");
    return {};
  }
  const auto bytes = read_whole_file(graphic_file_name(name));
  if (!bytes) {
    ErrorMessage("Could not open file");
    return {};
  }
  ByteReader in(*bytes, order);
  std::int32_t list_count = 0;
  const auto frame = read_header(in, list_count);
  // Tested before anything is freed, so a file of another kind leaves the present capture in
  // place.
  if (!frame) {
    ErrorMessage("File not in graphic image format");
    return {};
  }
  FreeCoverMemory();
  Captures& state = captures();
  // Must be set before the lists are read, since each display list takes its root rectangle from
  // this frame.
  state.frame = *frame;
  state.list_count = list_count;
  state.root = true;
  SetCaptureSize(frame->width, frame->height);
  try {
    // The end of the bytes ends the loop; the header's list count is stored but does not limit it.
    while (read_list(in, state)) {
    }
  } catch (const ReadFault& read_fault) {
    ErrorMessage(read_fault.message);
    FreeCoverMemory();
    return {.status = 1};
  }
  // Taken after the loop, because adding further lists could move the elements and leave an
  // earlier pointer dangling.
  state.cursor = state.lists.empty() ? nullptr : &state.lists.back();
  ResetRedrawMarks();
  std::fflush(stdout);
  return {.status = 0, .factor = frame->factor};
}

}  // namespace zor::drawing::display_lists
