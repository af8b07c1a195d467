/*
 * Records one picture at a time through a MetafileRecorder held, with its files, sizes, colours
 * and object handles, in a single static state. wmf_create starts that state afresh and opens the
 * file, the drawing calls flip their points and add records, and wmf_close ends the recording and
 * delivers the bytes. Setters for pen and fill colour store a value and then record a replacement
 * object, so later drawing picks it up from the selected pen or the stored brush. An enhanced
 * metafile for a named regular file is recorded straight into its replacement; other recordings go
 * to a scratch file that copy_out delivers.
 */
#include "display/plot/metafile/metafile_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/vkbase/files.h"
#include "platform/vkbase/process.h"

namespace zor::drawing::plot {
namespace {

using metafiles::LogicalPoint;
using metafiles::LogicalRect;
using metafiles::MetafileKind;
using metafiles::MetafileRecorder;
using metafiles::ObjectHandle;
using metafiles::StockObject;

constexpr std::uint32_t placeable_key = 0x9AC6CDD7U;
// Byte position of the frame rectangle in an enhanced metafile header: two 4-byte fields and the
// 16-byte bounds rectangle come before it.
constexpr std::size_t frame_offset = 24;
constexpr std::size_t copy_block = 16384;
constexpr ColourValue white = 0xFFFFFFU;
constexpr ColourValue black = 0;

/// The picture being recorded.
struct WmfState {
  MetafileKind kind = MetafileKind::windows;
  int resolution = 500;
  std::int32_t width = 0;
  std::int32_t height = 0;
  ObjectHandle pen = 0;
  ObjectHandle solid_brush = 0;
  ObjectHandle tile_brush = 0;
  ColourValue line_colour = black;
  ColourValue fill_colour = black;
  ColourValue tile_background = white;
  ColourValue tile_foreground = black;
  std::uint32_t cap = cap_square;
  std::uint32_t join = join_mitre;
  std::int32_t line_width = 1;
  /// Kind 8 to a named file records into its replacement, everything else into the scratch file.
  std::optional<FileReplacement> output;
  std::optional<File> scratch;
  std::optional<MetafileRecorder> recorder;
};

// The writer's functions share this one instance, so two pictures cannot be recorded at once.
WmfState& state() {
  static WmfState s;
  return s;
}

// Dereferences the optional unchecked, so a caller must first know that a recorder exists; the
// drawing calls test it and answer 0 without one.
MetafileRecorder& recording() { return *state().recorder; }

/// A coordinate held to 32 bits.
std::int32_t held(double value) {
  // Converting an infinity, a NaN or an out-of-range double to an integer is undefined, hence the
  // test and the clamp before the cast. 3e9 becomes 2147483647 and a NaN becomes 0; fractions are
  // cut, not rounded.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
}

// Subtracts in double because the difference of two 32-bit values can overflow. On a page 5501
// high, y = 0 gives 5501 and y = 5501 gives 0.
std::int32_t flipped(std::int32_t y) {
  return held(static_cast<double>(state().height) - static_cast<double>(y));
}

// The picture's size in hundredths of a millimetre, 2540 to the inch, as an enhanced metafile's
// frame is stated. A width of 4251 dots at 500 an inch is 8.502 inches, which gives 21595.
LogicalRect frame_of(const WmfState& s) {
  const auto hundredths = [&](std::int32_t v) {
    return held(static_cast<float>(v) / static_cast<float>(s.resolution) * 2540.0F);
  };
  return {0, 0, hundredths(s.width), hundredths(s.height)};
}

/// The size of the picture in reference-screen pixels: its inches at the screen's resolution.
void set_viewport(const WmfState& s) {
  // Inches times the screen's pixels per inch. With a screen of 1000 pixels over 254 mm, for
  // instance, 4251 dots at 500 an inch would give 850 pixels.
  const auto pixels = [&](std::int32_t v, int resolution_pixels, int millimetres) {
    return held(resolution_pixels * (static_cast<double>(v) / s.resolution) * 25.4 / millimetres);
  };
  recording().set_viewport_extent(
      pixels(s.width, metafiles::reference_width_pixels, metafiles::reference_width_mm),
      pixels(s.height, metafiles::reference_height_pixels, metafiles::reference_height_mm));
}

// Records a pen from the stored colour, width, cap and join and makes it current. A Windows
// metafile's pen record has no cap or join, so those two count for enhanced metafiles only.
int rebuild_pen() {
  WmfState& s = state();
  const auto pen = s.kind == MetafileKind::windows
                       ? recording().create_pen(metafiles::pen_solid, s.line_width, s.line_colour)
                       : recording().ext_create_pen(metafiles::pen_geometric | s.cap | s.join,
                                                    s.line_width, s.line_colour);
  // The old pen is still selected and still in the state here, so a failed creation leaves the
  // picture with a usable pen.
  if (!pen) return 0;
  (void)recording().select(*pen);
  // The old pen goes only after the new one is selected, since an object must not be deleted while
  // the device context uses it.
  if (s.pen != 0) recording().delete_object(s.pen);
  s.pen = *pen;
  return 1;
}

// Works as rebuild_pen does: create, select, then delete the predecessor. wmf_fill_polygon later
// selects the brush by the handle kept here.
int rebuild_brush() {
  WmfState& s = state();
  const auto brush = recording().create_solid_brush(s.fill_colour);
  if (!brush) return 0;
  (void)recording().select(*brush);
  if (s.solid_brush != 0) recording().delete_object(s.solid_brush);
  s.solid_brush = *brush;
  return 1;
}

// Builds the 22 bytes that precede a placeable metafile: key, a zero handle, the bounding box,
// units per inch, a reserved double word and a checksum. The size is read at closing time, so a
// wmf_resize is included. The casts to 16 bits rely on the upper limit tested in wmf_create and
// wmf_resize.
std::string placeable_header(const WmfState& s) {
  std::array<std::uint16_t, 11> words{static_cast<std::uint16_t>(placeable_key & 0xFFFFU),
                                      static_cast<std::uint16_t>(placeable_key >> 16U),
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint16_t>(s.width),
                                      static_cast<std::uint16_t>(s.height),
                                      static_cast<std::uint16_t>(s.resolution),
                                      0,
                                      0,
                                      0};
  std::uint16_t checksum = 0;
  // The checksum is the exclusive or of the ten words before it. For 4251 by 5501 at 500 the two
  // key words give 0x5711, and the width, height and resolution bring it to 0x5303.
  for (std::size_t i = 0; i < 10; ++i)
    checksum ^= words[i];
  words[10] = checksum;
  std::string bytes;
  // Low byte first, whatever the byte order of the machine, as the format requires.
  for (const auto w : words) {
    bytes.push_back(static_cast<char>(w & 0xFFU));
    bytes.push_back(static_cast<char>(w >> 8U));
  }
  return bytes;
}

// Four 32-bit values, low byte first, in the order the header stores them. 21595 is 0x545B and
// becomes 5B 54 00 00.
std::string frame_bytes(const LogicalRect& frame) {
  std::string bytes;
  for (const std::int32_t v : {frame.left, frame.top, frame.right, frame.bottom})
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFFU));
  return bytes;
}

/// Standard output, or a device or pipe, which are written as they are.
struct Stream {
  std::FILE* file = nullptr;
  bool owned = false;
  Stream() = default;
  // Copying is barred because two copies owning the same file would both close it.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // Covers the early returns of copy_out; after close() has run, owned is false and nothing is
  // closed twice.
  ~Stream() {
    if (owned) (void)std::fclose(file);
  }
  [[nodiscard]] bool close() {
    // Buffered bytes may fail only when they are flushed, so the result of the flush is part of
    // the answer. Standard output is flushed but stays open for the rest of the process.
    const bool flushed = std::fflush(file) == 0;
    if (!owned) return flushed;
    owned = false;
    // fclose stands first in the condition so that the file is closed even when the flush failed.
    return std::fclose(file) == 0 && flushed;
  }
};

/// Copies the scratch file after `prefix` to standard output, a device or a replacement of
/// `output`.
bool copy_out(File& scratch, std::string_view output, std::string_view prefix) {
  Stream stream;
  // Either this or stream.file is set from here on, and put chooses between them by testing
  // stream.file. Returning before commit leaves the replacement uncommitted, so the output name is
  // not taken.
  std::optional<FileReplacement> target;
  if (output == "stdout") {
    stream.file = stdout;
  } else if (wmf_names_a_device(output)) {
    stream.file = std::fopen(std::string(output).c_str(), "wb");
    if (stream.file == nullptr) return false;
    stream.owned = true;
  } else {
    auto made = replace_file(output);
    if (!made) return false;
    target.emplace(std::move(*made));
  }
  const auto put = [&](std::string_view bytes) {
    if (stream.file != nullptr)
      return std::fwrite(bytes.data(), 1, bytes.size(), stream.file) == bytes.size();
    return target->file().append(bytes) == Status::ok;
  };
  if (!put(prefix)) return false;
  std::vector<char> block(copy_block);
  // Copies block by block, with a shorter last one: 40000 bytes go as 16384, 16384 and 7232. A
  // failed read or write ends the copy at once.
  for (std::uint64_t at = 0; at < scratch.size(); at += copy_block) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(copy_block, scratch.size() - at));
    if (scratch.read_at(at, std::span(block).first(n)) != File::Read::ok) return false;
    if (!put(std::string_view(block.data(), n))) return false;
  }
  if (stream.file != nullptr) return stream.close();
  return target->commit() == Status::ok;
}

/// Readers that size a windows metafile by what it draws take in the whole window: an invisible
/// line joins its corners.
void mark_the_frame(const WmfState& s) {
  // select answers the object it displaces, which is put back afterwards so that the picture's own
  // pen stays current.
  const ObjectHandle pen = recording().select(StockObject::null_pen);
  const std::array<LogicalPoint, 2> corners{LogicalPoint{0, 0}, LogicalPoint{s.width, s.height}};
  recording().polyline(corners);
  (void)recording().select(pen);
}

}  // namespace

bool wmf_names_a_device(std::string_view name) {
  std::error_code failure;
  // The error code overload keeps status from throwing. A name that does not exist yet gives false
  // and is therefore treated as an ordinary file to be created.
  const auto status = std::filesystem::status(std::string(name), failure);
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

int wmf_create(std::string_view file, int kind, int resolution, std::int32_t width,
               std::int32_t height) {
  WmfState& s = state();
  s = WmfState{};
  s.kind = kind == 8 ? MetafileKind::enhanced : MetafileKind::windows;
  // At least 1, because frame_of and set_viewport divide by the resolution.
  s.resolution = std::max(resolution, 1);
  s.width = width;
  s.height = height;
  // Tested before a file is opened, so a refused size leaves no file behind and no recorder.
  if (s.kind == MetafileKind::windows &&
      (width > windows_metafile_limit || height > windows_metafile_limit))
    return 0;
  File* into = nullptr;
  if (s.kind == MetafileKind::enhanced && file != "stdout" && !file.empty() &&
      !wmf_names_a_device(file)) {
    auto made = replace_file(file);
    if (!made) return 0;
    s.output.emplace(std::move(*made));
    // Points into the static state, not at a local, so the file outlives this call as the
    // recording needs.
    into = &s.output->file();
  } else {
    auto made = File::open(std::string(file), File::Mode::truncate);
    if (!made) return 0;
    s.scratch.emplace(std::move(*made));
    into = &*s.scratch;
  }
  std::u16string description = u"ZADIDOZO ";
  // Goes through unsigned char so that a byte above 127 is not sign-extended into a different
  // 16-bit character.
  for (const char c : MESREV().version)
    description.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  description.push_back(u'\0');
  // This frame holds the size known now; wmf_close writes it again in case wmf_resize changed it.
  s.recorder.emplace(MetafileRecorder::begin(*into, 0, s.kind, frame_of(s), description));
  recording().set_map_mode(metafiles::map_anisotropic);
  recording().set_window_extent(width, height);
  if (s.kind == MetafileKind::enhanced) set_viewport(s);
  // Fill and line drawing both need a handle in the state, so the default black brush and pen are
  // recorded before anything is drawn.
  if (rebuild_brush() == 0) return 0;
  if (rebuild_pen() == 0) return 0;
  if (s.kind == MetafileKind::windows) mark_the_frame(s);
  return 1;
}

// Ends the recording first, then patches the frame, then delivers the file; each stage runs only
// if those before it succeeded. Whatever the outcome, the recorder and files are released, so a
// second call answers 0.
int wmf_close(std::string_view output, std::string_view scratch, bool no_output_name) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  // The context's own pen and brush before the picture's are deleted.
  (void)recording().select(StockObject::null_pen);
  (void)recording().select(StockObject::null_brush);
  if (s.pen != 0) recording().delete_object(s.pen);
  if (s.solid_brush != 0) recording().delete_object(s.solid_brush);
  if (s.tile_brush != 0) recording().delete_object(s.tile_brush);
  bool ok = recording().end() == Status::ok;
  // The recorder is dropped before the file it was begun on is patched, committed or released.
  s.recorder.reset();
  if (s.kind == MetafileKind::enhanced) {
    File& recorded = s.output ? s.output->file() : *s.scratch;
    // The frame cannot be final before this point, as the size may change while drawing. Only an
    // enhanced metafile has this field; a Windows metafile gets its size from the prefix below.
    ok = ok && recorded.write_at(frame_offset, frame_bytes(frame_of(s))) == Status::ok;
  }
  if (s.output) {
    ok = ok && s.output->commit() == Status::ok;
    s.output.reset();  // an uncommitted replacement removes its file
    return ok ? 1 : 0;
  }
  // With no output name, and output other than "stdout", nothing is copied: the scratch file is
  // dropped and the answer tells only whether the recording succeeded.
  if (ok && (output == "stdout" || !no_output_name)) {
    const std::string prefix = s.kind == MetafileKind::windows ? placeable_header(s) : "";
    ok = copy_out(*s.scratch, output, prefix);
  }
  s.scratch->abandon();
  s.scratch.reset();
  (void)ADELET(scratch);
  return ok ? 1 : 0;
}

int wmf_draw_polyline(std::span<const OutputPoint> points) {
  if (!state().recorder) return 0;
  std::vector<LogicalPoint> flipped_points;
  flipped_points.reserve(points.size());
  // Flipped as they are recorded, with the page height in force at this moment.
  for (const auto& p : points)
    flipped_points.push_back({p.x, flipped(p.y)});
  recording().polyline(flipped_points);
  return 1;
}

int wmf_fill_polygon(std::span<const OutputPoint> points, FillMode mode, bool keep_outline) {
  WmfState& s = state();
  if (!s.recorder || points.empty()) return 0;
  std::vector<LogicalPoint> ring;
  ring.reserve(points.size() + 1);
  for (const auto& p : points)
    ring.push_back({p.x, flipped(p.y)});
  // The emptiness test above makes front and back valid here. An open triangle of three points is
  // recorded as four, ending where it began; a ring that is already closed is left alone.
  if (points.back() != points.front()) ring.push_back(ring.front());
  MetafileRecorder& r = recording();
  // A polygon is outlined with the current pen, so the null pen is selected when no outline is
  // wanted. The 0 is a filler that is never selected, as the restore below tests the same flag.
  const ObjectHandle pen = keep_outline ? 0 : r.select(StockObject::null_pen);
  // A tile mode without a tile brush falls back to the solid brush.
  if (mode == FillMode::solid || s.tile_brush == 0) {
    const ObjectHandle brush = r.select(s.solid_brush);
    r.polygon(ring);
    (void)r.select(brush);
  } else {
    const ObjectHandle brush = r.select(s.tile_brush);
    if (mode == FillMode::opaque_tile) {
      // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
      // background colour, which is why the tile's background goes to the text colour and its
      // foreground to the background colour.
      const ColourValue text = r.set_text_colour(s.tile_background);
      const ColourValue back = r.set_background_colour(s.tile_foreground);
      r.polygon(ring);
      (void)r.set_text_colour(text);
      (void)r.set_background_colour(back);
    } else {
      // Clear the pixels under the tile's 1 bits, then paint them.
      const ColourValue text = r.set_text_colour(white);
      const ColourValue back = r.set_background_colour(black);
      (void)r.set_raster_operation(metafiles::rop_mask_pen);
      // First pass, an AND: white under the 0 bits keeps the picture as it is, black under the 1
      // bits turns it to 0.
      r.polygon(ring);
      (void)r.set_text_colour(black);
      (void)r.set_background_colour(s.tile_foreground);
      (void)r.set_raster_operation(metafiles::rop_merge_pen);
      // Second pass, an OR: black under the 0 bits changes nothing, and the cleared 1 bits take
      // the foreground. A pixel 0x123456 under a 1 bit goes to 0 and then to a foreground of
      // 0x0000FF. Without the first pass the two colours would mix.
      r.polygon(ring);
      (void)r.set_raster_operation(metafiles::rop_copy_pen);
      (void)r.set_text_colour(text);
      (void)r.set_background_colour(back);
    }
    (void)r.select(brush);
  }
  if (!keep_outline) (void)r.select(pen);
  return 1;
}

int wmf_draw_dot(std::int32_t x, std::int32_t y, std::int32_t size) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  const std::int32_t y_flipped = flipped(y);
  if (size < 2) {
    // A pixel record takes its colour directly, not from the pen, so the stored line colour is
    // passed.
    recording().set_pixel({x, y_flipped}, s.line_colour);
    return 1;
  }
  const ObjectHandle brush = recording().select(StockObject::null_brush);
  // Right and bottom are counted from left and top, so an odd size keeps its full width: size 5 at
  // x = 100 spans 98 to 103.
  const std::int32_t half = size / 2;
  const std::int32_t left = held(static_cast<double>(x) - half);
  const std::int32_t top = held(static_cast<double>(y_flipped) - half);
  recording().ellipse(
      {left, top, held(static_cast<double>(left) + size), held(static_cast<double>(top) + size)});
  (void)recording().select(brush);
  return 1;
}

int wmf_draw_image(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t source_width, std::int32_t source_height,
                   std::span<const std::int32_t> pixels) {
  if (!state().recorder || source_width < 1 || source_height < 1 || width < 1 || height < 1)
    return 0;
  const auto columns = static_cast<std::size_t>(source_width);
  const auto rows = static_cast<std::size_t>(source_height);
  // Checked before the loop, which reads columns times rows words without further tests.
  if (pixels.size() < columns * rows) return 0;
  metafiles::ColourBitmap bitmap{source_width, source_height, {}};
  // Bitmap rows are padded to a multiple of four bytes: 5 columns need 15 bytes and take 16. The
  // padding stays 0.
  const std::size_t stride = (columns * 3 + 3) / 4 * 4;
  bitmap.bits.assign(stride * rows, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const auto w = static_cast<std::uint32_t>(pixels[r * columns + c]);
      std::uint8_t* cell = &bitmap.bits[r * stride + c * 3];
      // Cells are stored blue, green, red, each the complement of yellow, magenta, cyan; the low
      // byte of the word is not used. Full cyan, 0xFF000000, gives 255, 255, 0.
      cell[0] = static_cast<std::uint8_t>(255 - ((w >> 8U) & 0xFFU));
      cell[1] = static_cast<std::uint8_t>(255 - ((w >> 16U) & 0xFFU));
      cell[2] = static_cast<std::uint8_t>(255 - ((w >> 24U) & 0xFFU));
    }
  }
  // y is the image's lower edge in y-up dots, while the record wants the top edge counted
  // downwards. On a page 5501 high, y = 1000 and a height of 500 give a top of 4001.
  recording().stretch_bitmap(
      {x, held(static_cast<double>(state().height) - y - height), width, height}, bitmap);
  return 1;
}

int wmf_draw_glyph_runs(std::span<const std::uint8_t> bitmap, int words_per_row, int rows,
                        std::int32_t x, std::int32_t y, ColourValue colour) {
  WmfState& s = state();
  // A negative count is raised to 0 before the conversion, which would otherwise make it a huge
  // unsigned number; the test below then refuses it.
  const auto row_bytes = 2 * static_cast<std::size_t>(std::max(words_per_row, 0));
  if (!s.recorder || words_per_row < 1 || rows < 1 ||
      bitmap.size() < row_bytes * static_cast<std::size_t>(rows))
    return 0;
  const ColourValue line = s.line_colour;
  // Lines take their colour from the pen, so the glyph's colour needs its own pen, and the former
  // colour is set again at the end. Equal colours spare both exchanges.
  if (colour != line) (void)wmf_set_line_colour(colour);
  const int pixels = 16 * words_per_row;
  for (int row = 0; row < rows; ++row) {
    const std::int32_t y_row = held(static_cast<double>(s.height) - y + row);
    const auto bit = [&](int k) {
      const std::uint8_t byte =
          bitmap[static_cast<std::size_t>(row) * row_bytes + static_cast<std::size_t>(k / 8)];
      // The highest bit is the leftmost dot: k = 10 is read from byte 1, shifted down by 5.
      return ((byte >> (7 - k % 8)) & 1U) != 0;
    };
    for (int k = 0; k < pixels; ++k) {
      if (!bit(k)) continue;
      int end = k;
      // Extends the run to its last set bit, so that a row costs one line per run and not one per
      // dot. Bits 3 to 6 become a line from x + 3 to x + 6.
      while (end + 1 < pixels && bit(end + 1))
        ++end;
      recording().move_to({x + k, y_row});
      recording().line_to({x + end, y_row});
      // The loop's own step then goes on with the first dot after the run.
      k = end;
    }
  }
  if (colour != line) (void)wmf_set_line_colour(line);
  return 1;
}

// Changes the height that flipped uses from now on; points recorded earlier keep the y they were
// given with the old height.
int wmf_resize(std::int32_t width, std::int32_t height) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  if (s.kind == MetafileKind::windows &&
      (width > windows_metafile_limit || height > windows_metafile_limit))
    return 0;
  s.width = width;
  s.height = height;
  recording().set_window_extent(width, height);
  if (s.kind == MetafileKind::enhanced) set_viewport(s);
  return 1;
}

// Records a new pen even for an unchanged colour, unlike the width, cap and join setters, so a
// caller that wants to spare the records compares first.
int wmf_set_line_colour(ColourValue colour) {
  if (!state().recorder) return 0;
  state().line_colour = colour;
  return rebuild_pen();
}

int wmf_set_line_width(std::int32_t width) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  // An unchanged width needs no new pen, which keeps repeated settings from filling the metafile
  // with records.
  if (width == s.line_width) return 1;
  s.line_width = width;
  return rebuild_pen();
}

int wmf_set_end_cap(std::uint32_t cap) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  if (cap == s.cap) return 1;
  s.cap = cap;
  return rebuild_pen();
}

int wmf_set_join(std::uint32_t join) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  if (join == s.join) return 1;
  s.join = join;
  return rebuild_pen();
}

int wmf_set_fill_colour(ColourValue colour) {
  if (!state().recorder) return 0;
  state().fill_colour = colour;
  return rebuild_brush();
}

int wmf_set_tile_brush(const metafiles::MonochromeBitmap& bitmap) {
  WmfState& s = state();
  if (!s.recorder) return 0;
  const auto brush = recording().create_pattern_brush(bitmap);
  if (!brush) return 0;
  // The old tile can be deleted directly because wmf_fill_polygon selects a tile brush only while
  // it fills. If the new brush fails, the old one stays in force.
  if (s.tile_brush != 0) recording().delete_object(s.tile_brush);
  s.tile_brush = *brush;
  return 1;
}

// Needs no recorder, as the colours are only stored until the next tiled fill; wmf_create puts
// them back to white and black.
int wmf_set_tile_colours(ColourValue background, ColourValue foreground) {
  state().tile_background = background;
  state().tile_foreground = foreground;
  return 1;
}

int wmf_set_clip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  if (!state().recorder) return 0;
  // The corners are flipped like points, so the larger y of the caller becomes the upper edge.
  recording().clip_rectangle({left, flipped(top), right, flipped(bottom)});
  return 1;
}

std::array<std::int32_t, 2> wmf_extent() {
  return state().recorder ? std::array{state().width, state().height} : std::array{0, 0};
}

}  // namespace zor::drawing::plot
