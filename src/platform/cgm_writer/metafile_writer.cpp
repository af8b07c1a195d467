/*
 * Turns calls for single metafile elements into encoded bytes, gathers them in bytes_ and sends
 * them to a replaced file, a device or standard output. An element method starts its element with
 * element(), passes the values to the encoder in parameter order and ends with finish(), which
 * appends the bytes and flushes a full buffer. The encoder reads its widths from current_, so a
 * precision element changes the encoding of what follows it. metafile_ holds the widths with which
 * each picture starts. initialise() must come first, then begin_metafile(); end_metafile()
 * flushes, commits and releases everything.
 */
#include "platform/cgm_writer/metafile_writer.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/files.h"

namespace zor::cgm_writer {
namespace {

// Element classes and ids of ISO 8632-1.
enum Class : int {
  delimiter = 0,
  metafile_descriptor = 1,
  picture_descriptor = 2,
  control = 3,
  primitive = 4,
  attribute = 5,
  escape_class = 6,
};

// Floor for the requested buffer size: a request of 0 gives 4096 bytes, one of 10000 stays as it
// is.
constexpr std::size_t smallest_buffer = 4096;
constexpr int end_of_defaults_id = 255;  // character and clear text

bool names_standard_output(std::string_view name) { return name.empty() || name == "stdout"; }

std::optional<Encoding> encoding_of(int kind) {
  switch (kind) {
    case 0: return Encoding::binary;
    case 3: return Encoding::character;
    case 4: return Encoding::clear_text;
    default: return std::nullopt;
  }
}

std::string_view code_text(int code) {
  switch (code) {
    case unknown_kind: return "the metafile kind is not written";
    case cannot_create: return "the metafile cannot be created";
    case write_failed: return "the metafile cannot be written";
    case value_clamped: return "a value was clamped to its precision";
    case precision_unsupported: return "the precision is not supported";
    case not_initialised: return "the writer is not initialised";
    default: return "the element is refused";
  }
}

}  // namespace

/// Where the bytes go: a file written beside its name, or standard output.
struct MetafileWriter::Output {
  std::optional<FileReplacement> file;
  std::FILE* stream = stdout;  ///< Standard output or a device, when there is no file.
  // True only for a stream opened here by fopen. Standard output belongs to the process, so it is
  // flushed but not closed.
  bool owns_stream = false;
  std::string name;
  // Stays set after the first failed write: later writes are refused and close() does not commit,
  // so a file with a gap in it never replaces the one of that name.
  bool failed = false;

  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() {
    if (owns_stream) (void)std::fclose(stream);
  }

  [[nodiscard]] bool write(std::string_view bytes) {
    if (failed) return false;
    if (file) {
      failed = file->file().append(bytes) != Status::ok;
    } else {
      failed = std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size();
    }
    return !failed;
  }
  // Tells whether the bytes reached their destination. A replaced file gets its name only through
  // the commit here; an Output destroyed without close() leaves it uncommitted.
  [[nodiscard]] bool close() {
    if (failed) return false;
    if (file) return file->commit() == Status::ok;
    const bool flushed = std::fflush(stream) == 0;
    if (!owns_stream) return flushed;
    // Cleared before fclose so that the destructor does not close the same stream a second time.
    owns_stream = false;
    return std::fclose(stream) == 0 && flushed;
  }
};

namespace {

/// A device or a pipe is written as it is.
bool names_a_device(std::string_view name) {
  // The error code overload keeps status() from throwing. A name that does not exist yet gives
  // false and so becomes an ordinary new file, while /dev/null gives true and is opened directly,
  // since a device cannot be replaced by renaming a file over it.
  std::error_code failure;
  const auto status = std::filesystem::status(std::string(name), failure);
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

}  // namespace

MetafileWriter::MetafileWriter() = default;
MetafileWriter::~MetafileWriter() = default;

// Sets up the writer but opens nothing. A null `errors` silences report().
int MetafileWriter::initialise(std::size_t buffer_size, std::FILE* errors) {
  buffer_size_ = std::max(buffer_size, smallest_buffer);
  errors_ = errors;
  initialised_ = true;
  return 0;
}

int MetafileWriter::begin_metafile(std::string_view name, int kind, int,
                                   std::string_view identifier) {
  if (!initialised_) return not_initialised;
  const auto encoding = encoding_of(kind);
  if (!encoding) return unknown_kind;
  // The output is built in a local and moved into output_ only once it is open, so a failed return
  // leaves the writer's members as they were.
  auto output = std::make_unique<Output>();
  output->name = names_standard_output(name) ? "stdout" : std::string(name);
  if (names_a_device(name)) {
    output->stream = std::fopen(std::string(name).c_str(), "wb");
    if (output->stream == nullptr) return cannot_create;
    output->owns_stream = true;
  } else if (!names_standard_output(name)) {
    auto file = replace_file(name);
    if (!file) return cannot_create;
    output->file.emplace(std::move(*file));
  }
  output_ = std::move(output);
  encoding_ = *encoding;
  // Each metafile starts from the default precisions, whatever the one before it had set. Both
  // copies are reset before the encoder is made and the first element is encoded.
  metafile_ = Precisions{};
  current_ = metafile_;
  vdc_real_ = false;
  width_mode_ = 1;
  write_failure_told_ = false;
  // The encoder keeps a reference to current_, not a copy. Later code must assign into current_
  // and let it live as long as the encoder.
  encoder_ = make_encoder(encoding_, current_);
  bytes_.clear();
  // finish() compares the size after an element has been appended, so the buffer regularly runs
  // past buffer_size_. The extra 1024 bytes absorb the usual overrun without a reallocation; a
  // longer element simply makes the string grow.
  bytes_.reserve(buffer_size_ + 1024);
  state_ = WriterState::metafile_description;
  element(delimiter, 1).string(identifier);
  return finish();
}

// Ends an open picture and does nothing in other states, so begin_picture() and end_metafile() can
// call it unconditionally. The result of finish() can be dropped because a failed write stays
// recorded in output_ and the caller's own finish() returns it.
void MetafileWriter::close_picture() {
  if (state_ != WriterState::picture_description && state_ != WriterState::picture_body &&
      state_ != WriterState::text_open)
    return;
  element(delimiter, 5);
  (void)finish();
  state_ = WriterState::metafile_description;
}

// Without an open metafile this returns 0. Otherwise the steps must keep their order: picture end,
// metafile end, flush, close. A failed flush skips close(), so the file is not committed and
// release() discards it. A write failure takes the place of any clamp code.
int MetafileWriter::end_metafile() {
  if (!output_) return 0;
  close_picture();
  element(delimiter, 2);
  int code = finish();
  if (flush_output() != 0 || !output_->close()) code = write_failed;
  release();
  return code;
}

void MetafileWriter::release() {
  output_.reset();  // an uncommitted replacement removes its file
  encoder_.reset();
  bytes_.clear();
  bytes_.shrink_to_fit();
  state_ = WriterState::closed;
}

// Code 0 prints nothing. A write failure is printed once per metafile, because after the first one
// every further element returns the same code; begin_metafile() rearms the message.
void MetafileWriter::report(int code, std::string_view routine) {
  if (code == 0 || errors_ == nullptr) return;
  if (code == write_failed) {
    if (write_failure_told_) return;
    write_failure_told_ = true;
  }
  fmt::print(errors_, "CGM error {} in {}: {}\n", code, routine, code_text(code));
}

// Needs an open metafile, as encoder_ exists only between begin_metafile() and release(). The
// returned encoder is shared by all elements, so finish() must be called before the next element
// starts.
ElementEncoder& MetafileWriter::element(int element_class, int id) {
  encoder_->begin(element_class, id);
  return *encoder_;
}

// Appends the element, then flushes if the buffer has reached its size. A write failure outranks a
// clamp in the result, and a failure from an earlier flush is returned again for each later
// element.
int MetafileWriter::finish() {
  encoder_->end(bytes_);
  // The binary defaults must stay in memory until end_defaults() wraps them. A flush here would
  // empty bytes_ and leave defaults_start_ pointing past its end.
  const bool holding_defaults = state_ == WriterState::defaults && encoding_ == Encoding::binary;
  if (!holding_defaults && bytes_.size() >= buffer_size_ && flush_output() != 0)
    return write_failed;
  if (output_->failed) return write_failed;
  return encoder_->clamped() ? value_clamped : 0;
}

// Empties the buffer even when the write fails, so a broken output does not make memory grow with
// every further element.
int MetafileWriter::flush_output() {
  if (!output_) return write_failed;
  const bool written = output_->write(bytes_);
  bytes_.clear();
  return written ? 0 : write_failed;
}

// Copies one precision into the set that later pictures start from, but only if it was set in the
// metafile description or the defaults. A change made inside a picture ends with that picture.
void MetafileWriter::keep_for_metafile(int Precisions::*slot) {
  if (state_ == WriterState::metafile_description || state_ == WriterState::defaults)
    metafile_.*slot = current_.*slot;
}

// Derives a width from a precision element's values and stores it in `slot`. An empty list changes
// nothing. Binary accepts only whole bytes: 16 is taken, while 12 is refused and the old width
// stays. Character encoding clamps instead, so 0 becomes 1 and 40 becomes 32.
int MetafileWriter::take_precision(int Precisions::*slot, std::span<const std::int64_t> values) {
  if (values.empty()) return 0;
  int bits = 0;
  if (encoding_ == Encoding::clear_text) {
    // Clear text gives a range instead of a width, so the width comes from the larger magnitude
    // plus a sign bit. For -32767 and 32767 the largest is 32767, which takes 15 bits, giving 16.
    const std::int64_t largest = std::max(std::abs(values.front()), std::abs(values.back()));
    bits = std::bit_width(static_cast<std::uint64_t>(largest)) + 1;
  } else {
    bits = static_cast<int>(std::clamp<std::int64_t>(values.front(), 0, 64));
  }
  const bool whole_bytes = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (encoding_ == Encoding::binary && !whole_bytes) return precision_unsupported;
  current_.*slot = std::clamp(bits, 1, 32);
  keep_for_metafile(slot);
  return 0;
}

// Metafile descriptor.

int MetafileWriter::metafile_version(std::int64_t version) {
  element(metafile_descriptor, 1).integer(version);
  return finish();
}

int MetafileWriter::metafile_description(std::string_view text) {
  element(metafile_descriptor, 2).string(text);
  return finish();
}

// Clear text sends one string of names separated by spaces. The other encodings send the count and
// then a class and id for each entry, so two elements give the number 2 followed by four indexes.
int MetafileWriter::metafile_element_list(std::span<const std::array<int, 2>> elements) {
  auto& e = element(metafile_descriptor, 11);
  if (encoding_ == Encoding::clear_text) {
    std::string names;
    for (const auto& [element_class, id] : elements) {
      if (!names.empty()) names += ' ';
      names += element_name(element_class, id);
    }
    e.string(names);
  } else {
    e.integer(static_cast<std::int64_t>(elements.size()));
    for (const auto& [element_class, id] : elements) {
      e.index(element_class);
      e.index(id);
    }
  }
  return finish();
}

int MetafileWriter::vdc_type(int type) {
  element(metafile_descriptor, 3).enumerated(EnumerationGroup::vdc_type, type);
  vdc_real_ = type == 1;
  return finish();
}

int MetafileWriter::integer_precision(std::span<const std::int64_t> values) {
  auto& e = element(metafile_descriptor, 4);
  for (const auto value : values)
    e.precision(value);
  // The element is finished before its precision is taken, so it is itself encoded under the old
  // widths and only later elements use the new one. An error from writing wins over one from
  // take_precision(), which runs in either case. The index, colour, colour index and VDC integer
  // precisions follow the same order.
  const int code = finish();
  const int taken = take_precision(&Precisions::integer_bits, values);
  return code != 0 ? code : taken;
}

// The meaning of `values` depends on the encoding, and missing entries count as 0. In binary, 1,
// 16, 16 selects fixed point with 16 whole and 16 fraction bits, and any first value but 1 selects
// floating point. In character encoding the third value is the default exponent, and a fourth of 0
// allows explicit exponents.
int MetafileWriter::real_precision(std::span<const double> values) {
  auto& e = element(metafile_descriptor, 5);
  const auto at = [&](std::size_t i) { return i < values.size() ? values[i] : 0.0; };
  const auto whole = [&](std::size_t i) { return static_cast<std::int64_t>(at(i)); };
  switch (encoding_) {
    case Encoding::binary:
      e.enumerated(EnumerationGroup::vdc_type, static_cast<int>(whole(0)));
      e.integer(whole(1));
      e.integer(whole(2));
      break;
    case Encoding::character:
      e.integer(whole(0));
      e.integer(whole(1));
      e.integer(whole(2));
      e.enumerated(EnumerationGroup::on_off, static_cast<int>(whole(3)));
      break;
    case Encoding::clear_text:
      e.real(at(0));
      e.real(at(1));
      e.integer(whole(2));
      break;
  }
  const int code = finish();
  if (encoding_ == Encoding::binary) {
    current_.real_fixed = whole(0) == 1;
    current_.real_whole_bits = static_cast<int>(std::clamp<std::int64_t>(whole(1), 1, 32));
    current_.real_fraction_bits = static_cast<int>(std::clamp<std::int64_t>(whole(2), 1, 52));
  } else if (encoding_ == Encoding::character) {
    current_.real_default_exponent = static_cast<int>(whole(2));
    current_.real_exponents = whole(3) == 0;
  }
  metafile_ = current_;
  return code;
}

int MetafileWriter::index_precision(std::span<const std::int64_t> values) {
  auto& e = element(metafile_descriptor, 6);
  for (const auto value : values)
    e.precision(value);
  const int code = finish();
  const int taken = take_precision(&Precisions::index_bits, values);
  return code != 0 ? code : taken;
}

int MetafileWriter::colour_precision(std::span<const std::int64_t> values) {
  auto& e = element(metafile_descriptor, 7);
  for (const auto value : values)
    e.precision(value);
  const int code = finish();
  const int taken = take_precision(&Precisions::colour_bits, values);
  return code != 0 ? code : taken;
}

int MetafileWriter::colour_index_precision(std::span<const std::int64_t> values) {
  auto& e = element(metafile_descriptor, 8);
  for (const auto value : values)
    e.precision(value);
  const int code = finish();
  const int taken = take_precision(&Precisions::colour_index_bits, values);
  return code != 0 ? code : taken;
}

int MetafileWriter::maximum_colour_index(std::int64_t index) {
  element(metafile_descriptor, 9).colour_index(index);
  return finish();
}

// Both ends go out as direct colours, so the extent does not depend on the colour selection mode.
int MetafileWriter::colour_value_extent(const std::array<std::int32_t, 3>& low,
                                        const std::array<std::int32_t, 3>& high) {
  auto& e = element(metafile_descriptor, 10);
  e.direct_colour(low);
  e.direct_colour(high);
  return finish();
}

// In binary nothing is written yet: the current end of bytes_ is marked, and the elements that
// follow collect behind the mark. The other encodings write an opening element here and a closing
// one in end_defaults().
int MetafileWriter::begin_defaults() {
  state_ = WriterState::defaults;
  if (encoding_ != Encoding::binary) {
    element(metafile_descriptor, 12);
    return finish();
  }
  // Binary: the defaults travel inside one element, whose length is known at its end.
  defaults_start_ = bytes_.size();
  return 0;
}

int MetafileWriter::end_defaults() {
  // Leaving the defaults state first lets the finish() below flush again.
  state_ = WriterState::metafile_description;
  if (encoding_ != Encoding::binary) {
    element(metafile_descriptor, end_of_defaults_id);
    return finish();
  }
  // The collected elements are copied out, cut from the buffer and put back as the data of one
  // element. With the mark at 100 and 140 bytes in the buffer, the last 40 are taken, the buffer
  // shrinks to 100 and the wrapping element is appended there.
  const std::string inner = bytes_.substr(defaults_start_);
  bytes_.resize(defaults_start_);
  encoder_->begin(metafile_descriptor, 12);
  encoder_->raw(inner);
  return finish();
}

// Picture delimiters and descriptor.

int MetafileWriter::begin_picture(std::string_view name) {
  close_picture();
  // Drops the precisions and colour mode set in the previous picture. If that one raised the VDC
  // integers to 32 bits and the metafile kept 16, this picture starts at 16 again. It must precede
  // the first element, which already reads current_.
  current_ = metafile_;
  width_mode_ = 1;
  element(delimiter, 3).string(name);
  state_ = WriterState::picture_description;
  return finish();
}

int MetafileWriter::begin_picture_body() {
  element(delimiter, 4);
  state_ = WriterState::picture_body;
  return finish();
}

int MetafileWriter::scaling_mode(int mode, double factor) {
  auto& e = element(picture_descriptor, 1);
  e.enumerated(EnumerationGroup::scaling_mode, mode);
  // Sent in floating point because a fixed point real with 16 fraction bits has steps of 1/65536,
  // and a small metric factor such as 0.000001 would be lost.
  e.floating_real(factor);
  return finish();
}

int MetafileWriter::vdc_extent(const VdcBox& extent) {
  auto& e = element(picture_descriptor, 6);
  e.point(extent.x1, extent.y1, PointKind::single);
  e.point(extent.x2, extent.y2, PointKind::single);
  return finish();
}

int MetafileWriter::line_width_specification_mode(int mode) {
  element(picture_descriptor, 3).enumerated(EnumerationGroup::width_specification_mode, mode);
  // Remembered because line_width() chooses the form of its value by it. It holds until the next
  // picture resets it to 1.
  width_mode_ = mode;
  return finish();
}

int MetafileWriter::colour_selection_mode(int mode) {
  element(picture_descriptor, 2).enumerated(EnumerationGroup::colour_selection_mode, mode);
  const int code = finish();
  // Changed only after the element is finished. From here on colour() sends red, green and blue
  // for mode 1 and an index otherwise, and readers of the metafile must have seen the mode before
  // such a colour.
  current_.colour_selection_mode = mode;
  keep_for_metafile(&Precisions::colour_selection_mode);
  return code;
}

// Control and attributes.

int MetafileWriter::transparency(int flag) {
  element(control, 4).enumerated(EnumerationGroup::on_off, flag);
  return finish();
}

int MetafileWriter::vdc_integer_precision(std::span<const std::int64_t> values) {
  auto& e = element(control, 1);
  for (const auto value : values)
    e.precision(value);
  const int code = finish();
  const int taken = take_precision(&Precisions::vdc_integer_bits, values);
  return code != 0 ? code : taken;
}

int MetafileWriter::clip_rectangle(const VdcBox& box) {
  auto& e = element(control, 5);
  e.point(box.x1, box.y1, PointKind::single);
  e.point(box.x2, box.y2, PointKind::single);
  return finish();
}

int MetafileWriter::clip_indicator(int flag) {
  element(control, 6).enumerated(EnumerationGroup::on_off, flag);
  return finish();
}

int MetafileWriter::text_precision(int precision) {
  element(attribute, 11).enumerated(EnumerationGroup::text_precision, precision);
  return finish();
}

int MetafileWriter::line_width(double width) {
  auto& e = element(attribute, 3);
  // Mode 0 gives the width in VDC units, rounded to an integer with halves away from zero, so 2.5
  // becomes 3. In other modes the width goes out as a real.
  if (width_mode_ == 0) {
    e.vdc(std::llround(width));
  } else {
    e.real(width);
  }
  return finish();
}

int MetafileWriter::line_type(std::int64_t type) {
  element(attribute, 2).index(type);
  return finish();
}

int MetafileWriter::line_colour(const Colour& colour) {
  element(attribute, 4).colour(colour);
  return finish();
}

int MetafileWriter::marker_type(std::int64_t type) {
  element(attribute, 6).index(type);
  return finish();
}

int MetafileWriter::marker_colour(const Colour& colour) {
  element(attribute, 8).colour(colour);
  return finish();
}

int MetafileWriter::interior_style(int style) {
  element(attribute, 22).enumerated(EnumerationGroup::interior_style, style);
  return finish();
}

int MetafileWriter::fill_colour(const Colour& colour) {
  element(attribute, 23).colour(colour);
  return finish();
}

int MetafileWriter::hatch_index(std::int64_t index) {
  element(attribute, 24).index(index);
  return finish();
}

int MetafileWriter::pattern_index(std::int64_t index) {
  element(attribute, 25).index(index);
  return finish();
}

int MetafileWriter::pattern_table(std::int64_t index, int nx, int ny, int precision,
                                  std::span<const Colour> cells) {
  auto& e = element(attribute, 32);
  e.index(index);
  e.integer(nx);
  e.integer(ny);
  e.integer(precision);
  // The cell count is limited to both the grid and the cells supplied: a 4 by 3 pattern takes 12
  // of 20 cells, or all of 10. Negative sizes count as 0, since casting them to size_t directly
  // would give a huge number. The casts come before the product so that it is not computed in int.
  e.cells(cells.first(std::min(cells.size(), static_cast<std::size_t>(std::max(nx, 0)) *
                                                 static_cast<std::size_t>(std::max(ny, 0)))),
          nx, encoding_ == Encoding::clear_text ? 0 : precision, CellLayout::pattern);
  return finish();
}

int MetafileWriter::pattern_size(const VdcBox& vectors) {
  auto& e = element(attribute, 33);
  e.vdc(vectors.x1);
  e.vdc(vectors.y1);
  e.vdc(vectors.x2);
  e.vdc(vectors.y2);
  return finish();
}

int MetafileWriter::edge_type(std::int64_t type) {
  element(attribute, 27).index(type);
  return finish();
}

int MetafileWriter::edge_visibility(int flag) {
  element(attribute, 30).enumerated(EnumerationGroup::on_off, flag);
  return finish();
}

int MetafileWriter::character_orientation(const VdcBox& vectors) {
  auto& e = element(attribute, 16);
  e.vdc(vectors.x1);
  e.vdc(vectors.y1);
  e.vdc(vectors.x2);
  e.vdc(vectors.y2);
  return finish();
}

int MetafileWriter::character_height(std::int64_t height) {
  element(attribute, 15).vdc(height);
  return finish();
}

int MetafileWriter::character_expansion(double factor) {
  element(attribute, 12).real(factor);
  return finish();
}

int MetafileWriter::character_spacing(double spacing) {
  element(attribute, 13).real(spacing);
  return finish();
}

int MetafileWriter::text_colour(const Colour& colour) {
  element(attribute, 14).colour(colour);
  return finish();
}

// The colours are direct ones in any colour selection mode and fill consecutive entries: three
// colours from index 8 set entries 8, 9 and 10.
int MetafileWriter::colour_table(std::int64_t first,
                                 std::span<const std::array<std::int32_t, 3>> colours) {
  auto& e = element(attribute, 34);
  e.colour_index(first);
  for (const auto& rgb : colours)
    e.direct_colour(rgb);
  return finish();
}

// Primitives.

int MetafileWriter::point_list(int element_class, int id, std::span<const std::int32_t> xs,
                               std::span<const std::int32_t> ys) {
  auto& e = element(element_class, id);
  const std::size_t n = std::min(xs.size(), ys.size());
  // Only the first point is marked as such, because the character encoding sends the others as
  // displacements from the points before them.
  for (std::size_t i = 0; i < n; ++i)
    e.point(xs[i], ys[i], i == 0 ? PointKind::first : PointKind::later);
  return finish();
}

int MetafileWriter::polyline(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  return point_list(primitive, 1, xs, ys);
}

int MetafileWriter::polygon(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  return point_list(primitive, 7, xs, ys);
}

int MetafileWriter::polymarker(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  return point_list(primitive, 3, xs, ys);
}

int MetafileWriter::polygon_set(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                                std::span<const int> flags) {
  auto& e = element(primitive, 8);
  // A vertex needs an x, a y and a flag, so the shortest list sets the count. Each flag directly
  // follows its point in the element.
  const std::size_t n = std::min({xs.size(), ys.size(), flags.size()});
  for (std::size_t i = 0; i < n; ++i) {
    e.point(xs[i], ys[i], i == 0 ? PointKind::first : PointKind::later);
    e.enumerated(EnumerationGroup::edge_flag, flags[i]);
  }
  return finish();
}

int MetafileWriter::text(std::int64_t x, std::int64_t y, int final_flag,
                         std::string_view characters) {
  auto& e = element(primitive, 4);
  e.point(x, y, PointKind::single);
  e.enumerated(EnumerationGroup::final_flag, final_flag);
  e.string(characters);
  return finish();
}

int MetafileWriter::cell_array(const std::array<std::int64_t, 6>& corners, int nx, int ny,
                               int precision, std::span<const Colour> cells) {
  auto& e = element(primitive, 9);
  // The six numbers are three corner points as x and y pairs. Each is sent as a single point, not
  // as part of a list, so none becomes a displacement.
  for (std::size_t i = 0; i < corners.size(); i += 2)
    e.point(corners[i], corners[i + 1], PointKind::single);
  e.integer(nx);
  e.integer(ny);
  e.integer(precision);
  if (encoding_ == Encoding::binary) e.enumerated(EnumerationGroup::on_off, 1);  // packed
  const std::size_t count =
      static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
  e.cells(cells.first(std::min(cells.size(), count)), nx,
          encoding_ == Encoding::clear_text ? 0 : precision, CellLayout::cell_array);
  return finish();
}

int MetafileWriter::escape(std::int64_t identifier, std::span<const std::int64_t> integers,
                           std::span<const double> reals, std::string_view text) {
  auto& e = element(escape_class, 1);
  e.integer(identifier);
  // The data record is one string: the text, then the integers, then the reals, each number after
  // a space. Text "a" with integers 1 and 2 and the real 0.5 gives "a 1 2 0.5". With empty text
  // the record starts with a space.
  std::string data(text);
  for (const auto value : integers)
    data += fmt::format(" {}", value);
  for (const auto value : reals)
    data += fmt::format(" {}", value);
  e.string(data);
  return finish();
}

}  // namespace zor::cgm_writer
