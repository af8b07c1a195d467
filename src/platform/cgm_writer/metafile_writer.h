// The CGM writing kit: writes one metafile at a time, element by element, in the binary, character
// or clear-text encoding of ISO 8632, to a file or to standard output.
//
//   MetafileWriter writer;
//   writer.initialise(40000, stderr);  writer.begin_metafile("map.cgm", 0, 0, "");
//   writer.begin_picture("");  ...  writer.begin_picture_body();  writer.polyline(xs, ys);
//   if (writer.end_metafile() != 0) ...   // END PICTURE and END METAFILE; the file is in place
//
// Every operation answers 0 or a code. An element is checked only for what its encoding needs:
// the order of elements is the caller's affair, except that the writer follows the delimiters to
// report its state. A value beyond the precision that encodes it is written clamped to that
// precision and answered by `value_clamped`. A named file is written beside its name and put in
// place by a clean END METAFILE; a metafile that could not be written whole leaves nothing.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/cgm_writer/encodings.h"
#include "support/file.h"

namespace zor::cgm_writer {

/// The writer's states, numbered as they are reported.
enum class WriterState : int {
  closed = 0,
  metafile_description = 1,
  picture_description = 2,
  picture_body = 3,
  text_open = 4,
  defaults = 6,
};

/// Codes of the writer itself.
enum WriterCode : int {
  unknown_kind = 600,   ///< The kind names no encoding this writer writes.
  cannot_create = 601,  ///< The metafile could not be created.
  write_failed = 602,   ///< Writing the metafile failed; nothing of it is left.
  value_clamped = 603,  ///< A value was clamped to its precision.
  precision_unsupported =
      604,                ///< A binary precision that is no whole number of bytes was kept out.
  not_initialised = 605,  ///< BEGIN METAFILE before the writer was initialised.
};

/// A rectangle or two corners in VDC.
struct VdcBox {
  std::int64_t x1 = 0;
  std::int64_t y1 = 0;
  std::int64_t x2 = 0;
  std::int64_t y2 = 0;
};

class MetafileWriter {
 public:
  MetafileWriter();
  ~MetafileWriter();
  MetafileWriter(const MetafileWriter&) = delete;
  MetafileWriter& operator=(const MetafileWriter&) = delete;

  /// Output is handed on in blocks of about `buffer_size` bytes; reports go to `errors` when it is
  /// not null.
  int initialise(std::size_t buffer_size, std::FILE* errors);
  /// Creates the metafile (`name` empty or "stdout": standard output) in the encoding of `kind`
  /// (0 binary, 3 character, 4 clear text) and writes BEGIN METAFILE with `identifier`.
  int begin_metafile(std::string_view name, int kind, int option, std::string_view identifier);
  /// Ends an open picture, writes END METAFILE and puts the metafile in place.
  int end_metafile();
  /// Gives up the metafile and its buffers; an unfinished file is removed.
  void release();

  [[nodiscard]] WriterState state() const { return state_; }
  /// The profile levels; this writer holds to no profile.
  [[nodiscard]] int profile_a() const { return 0; }
  [[nodiscard]] int profile_b() const { return 0; }
  /// Whether VDC are real.
  [[nodiscard]] bool vdc_real() const { return vdc_real_; }
  /// Writes a report of `code` naming `routine` to the error stream; a failed write is told once.
  void report(int code, std::string_view routine);

  // Metafile descriptor. Precision values are those of the encoding: a width in bits in the
  // binary and character encodings, the smallest and largest value in clear text.
  int metafile_version(std::int64_t version);
  int metafile_description(std::string_view text);
  int metafile_element_list(std::span<const std::array<int, 2>> elements);
  int vdc_type(int type);
  int integer_precision(std::span<const std::int64_t> values);
  /// Binary: form, exponent or whole width, fraction width; character: largest and smallest
  /// exponent, default exponent, exponents allowed (0); clear text: smallest, largest, digits.
  int real_precision(std::span<const double> values);
  int index_precision(std::span<const std::int64_t> values);
  int colour_precision(std::span<const std::int64_t> values);
  int colour_index_precision(std::span<const std::int64_t> values);
  int maximum_colour_index(std::int64_t index);
  int colour_value_extent(const std::array<std::int32_t, 3>& low,
                          const std::array<std::int32_t, 3>& high);
  int begin_defaults();
  int end_defaults();

  // Picture delimiters and descriptor.
  int begin_picture(std::string_view name);
  int begin_picture_body();
  int scaling_mode(int mode, double factor);
  int vdc_extent(const VdcBox& extent);
  int line_width_specification_mode(int mode);
  int colour_selection_mode(int mode);

  // Control and attributes.
  int transparency(int flag);
  int vdc_integer_precision(std::span<const std::int64_t> values);
  int clip_rectangle(const VdcBox& box);
  int clip_indicator(int flag);
  int text_precision(int precision);
  int line_width(double width);
  int line_type(std::int64_t type);
  int line_colour(const Colour& colour);
  int marker_type(std::int64_t type);
  int marker_colour(const Colour& colour);
  int interior_style(int style);
  int fill_colour(const Colour& colour);
  int hatch_index(std::int64_t index);
  int pattern_index(std::int64_t index);
  int pattern_table(std::int64_t index, int nx, int ny, int precision,
                    std::span<const Colour> cells);
  int pattern_size(const VdcBox& vectors);
  int edge_type(std::int64_t type);
  int edge_visibility(int flag);
  int character_orientation(const VdcBox& vectors);
  int character_height(std::int64_t height);
  int character_expansion(double factor);
  int character_spacing(double spacing);
  int text_colour(const Colour& colour);
  int colour_table(std::int64_t first, std::span<const std::array<std::int32_t, 3>> colours);

  // Primitives; the coordinate arrays are of one length.
  int polyline(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
  int polygon(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
  int polygon_set(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                  std::span<const int> flags);
  int polymarker(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
  int text(std::int64_t x, std::int64_t y, int final_flag, std::string_view characters);
  /// P, Q and R as the three corners of the standard; `cells` row by row from P's row.
  int cell_array(const std::array<std::int64_t, 6>& corners, int nx, int ny, int precision,
                 std::span<const Colour> cells);
  int escape(std::int64_t identifier, std::span<const std::int64_t> integers,
             std::span<const double> reals, std::string_view text);

 private:
  struct Output;

  /// Starts an element of `element_class` and `id`.
  ElementEncoder& element(int element_class, int id);
  /// Appends the element begun last; answers its code.
  int finish();
  int point_list(int element_class, int id, std::span<const std::int32_t> xs,
                 std::span<const std::int32_t> ys);
  /// Sets the width of `slot` from a precision element's values; answers its code.
  int take_precision(int Precisions::*slot, std::span<const std::int64_t> values);
  /// Applies a precision to the metafile's defaults as well when it is no picture's.
  void keep_for_metafile(int Precisions::*slot);
  int flush_output();
  void close_picture();

  std::size_t buffer_size_ = 0;
  std::FILE* errors_ = nullptr;
  bool initialised_ = false;
  WriterState state_ = WriterState::closed;
  Encoding encoding_ = Encoding::binary;
  Precisions metafile_;  ///< What each picture starts from.
  Precisions current_;   ///< What encodes the values now.
  bool vdc_real_ = false;
  int width_mode_ = 1;  ///< Line width specification mode: 0 absolute (VDC), 1 scaled.
  bool write_failure_told_ = false;
  std::unique_ptr<ElementEncoder> encoder_;
  std::unique_ptr<Output> output_;
  std::string bytes_;
  std::size_t defaults_start_ = 0;  ///< Binary: where the elements of the defaults begin.
};

}  // namespace zor::cgm_writer
