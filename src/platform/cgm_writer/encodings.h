// The three encodings of a CGM metafile as element builders: binary (ISO 8632-3), character
// (ISO 8632-2) and clear text (ISO 8632-4). A builder takes one element's values in the order of
// its parameters and appends the finished element to the metafile's bytes.
//
//   auto encoder = make_encoder(Encoding::binary, precisions);
//   encoder->begin(4, 1);  encoder->point(x0, y0, PointKind::first);  ...  encoder->end(bytes);
//
// Values beyond the precision that encodes them are clamped to it; `clamped` tells the element
// that held one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/cgm_writer/vocabulary.h"

namespace zor::cgm_writer {

/// The encodings, numbered as the metafile kinds that select them.
enum class Encoding { binary = 0, character = 3, clear_text = 4 };

/// The widths and forms by which values are encoded, as the precision elements set them.
struct Precisions {
  int integer_bits = 16;
  int index_bits = 16;
  int colour_bits = 8;
  int colour_index_bits = 8;
  int vdc_integer_bits = 16;
  bool real_fixed = true;  ///< Binary: fixed point, else IEEE floating point.
  int real_whole_bits = 16;
  int real_fraction_bits = 16;
  int real_default_exponent = -10;  ///< Character: the exponent a real without one takes.
  bool real_exponents = true;       ///< Character: whether a real may carry its own exponent.
  int colour_selection_mode = 0;    ///< 0 indexed, 1 direct.
};

/// A colour as the colour selection mode takes it: the index, or red, green and blue.
struct Colour {
  std::int32_t index = 0;
  std::array<std::int32_t, 3> rgb{};

  [[nodiscard]] static Colour indexed(std::int32_t index) { return {index, {}}; }
  [[nodiscard]] static Colour direct(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return {0, {red, green, blue}};
  }
};

/// Where a point stands: alone, or first or later in a list of points (the character encoding
/// sends the later ones as displacements).
enum class PointKind { single, first, later };

/// How the cells of a cell array or pattern are laid out: a cell array's rows begin afresh.
enum class CellLayout { pattern, cell_array };

class ElementEncoder {
 public:
  explicit ElementEncoder(const Precisions& precisions) : precisions_(precisions) {}
  virtual ~ElementEncoder() = default;
  ElementEncoder(const ElementEncoder&) = delete;
  ElementEncoder& operator=(const ElementEncoder&) = delete;

  virtual void begin(int element_class, int id) = 0;
  /// Appends the element to `bytes`.
  virtual void end(std::string& bytes) = 0;

  virtual void integer(std::int64_t value) = 0;
  /// A value of a precision element: an integer, which clear text writes as it stands.
  virtual void precision(std::int64_t value) = 0;
  virtual void index(std::int64_t value) = 0;
  virtual void enumerated(EnumerationGroup group, int value) = 0;
  virtual void real(double value) = 0;
  /// A real that the binary encoding always sends in floating point (the metric scale factor).
  virtual void floating_real(double value) = 0;
  virtual void vdc(std::int64_t value) = 0;
  virtual void point(std::int64_t x, std::int64_t y, PointKind kind) = 0;
  /// A colour by the colour selection mode.
  void colour(const Colour& colour) {
    if (precisions_.colour_selection_mode == 1) {
      direct_colour(colour.rgb);
    } else {
      colour_index(colour.index);
    }
  }
  /// A colour index, whatever the mode.
  virtual void colour_index(std::int64_t value) = 0;
  /// A direct colour, whatever the mode.
  virtual void direct_colour(const std::array<std::int32_t, 3>& rgb) = 0;
  /// `cells` row by row, `nx` a row, each at `local_bits` (0: the colour precision).
  virtual void cells(std::span<const Colour> cells, int nx, int local_bits, CellLayout layout) = 0;
  virtual void string(std::string_view text) = 0;
  /// Bytes already encoded, as the data of the element (the elements of a binary METAFILE
  /// DEFAULTS REPLACEMENT).
  virtual void raw(std::string_view bytes) = 0;

  /// Whether a value of the element built last was clamped to its precision.
  [[nodiscard]] bool clamped() const { return clamped_; }

 protected:
  /// `value` within `bits` bits, signed or not; notes a clamp.
  std::int64_t fit(std::int64_t value, int bits, bool is_signed);
  [[nodiscard]] const Precisions& precisions() const { return precisions_; }
  void clear_clamp() { clamped_ = false; }

 private:
  const Precisions& precisions_;
  bool clamped_ = false;
};

/// The builder of `encoding`, which reads `precisions` as they change.
[[nodiscard]] std::unique_ptr<ElementEncoder> make_encoder(Encoding encoding,
                                                           const Precisions& precisions);

/// The two opcode bytes of an element in the character encoding (the second 0 for the one-byte
/// opcodes of the most frequent primitives); nothing for an element that has no opcode.
[[nodiscard]] std::array<int, 2> character_opcode(int element_class, int id);

}  // namespace zor::cgm_writer
