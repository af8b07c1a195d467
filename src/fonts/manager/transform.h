// The character transformation set-up: turns a font specification into the 2 x 2 matrix from a
// font's design units to device pixels, its classification, the fixed-point precision of device
// coordinates and, for library fonts, the axis scale records that round design distances to whole
// pixels. TrueType fonts receive the matrix through their back end's set-transform operation.
//
// The set-up runs for every character and is skipped while nothing it depends on has changed;
// the per-point work of the back ends is integer arithmetic on what is fixed here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "fonts/manager/back_ends.h"
#include "fonts/manager/font_spec.h"
#include "fonts/raster/numeric.h"

namespace zor::fonts {

/// `v` / 2^shift, or v x 2^-shift for a negative shift.
[[nodiscard]] double fx_to_real(std::int32_t v, int shift);

struct CharMatrix {
  double m00 = 0, m01 = 0, m10 = 0, m11 = 0;
};

/// The matrix rearranged for the orientation code of a library font's part (1..7; others all 0).
[[nodiscard]] CharMatrix fm_orient_matrix(const CharMatrix& m, int code);

/// The font's own scale: the divisor of its sizes and its design resolutions (8 and 72 x 72 for
/// Type 1 and TrueType).
struct DesignScale {
  std::int32_t divisor = 8;
  std::int32_t x_resolution = 72;
  std::int32_t y_resolution = 72;
  std::int16_t reference_height = 0;
  int orientation = 0;                     // the current library character's orientation code
  std::int16_t small_size_threshold = 13;  // units per pixel above which edge pixels are drawn
  friend bool operator==(const DesignScale&, const DesignScale&) = default;
};

/// What the set-up decided.
struct CharTransform {
  CharMatrix matrix;
  std::int16_t rotation_class = 0;  // 1 upright, 3 half turn, 2 and 4 quarter turns, 0 other;
                                    // negative when mirrored
  bool mirrored = false;
  std::int16_t x_units_per_pixel = 0;  // TrueType and Type 1: 1000 x units per pixel
  std::int16_t y_units_per_pixel = 0;
  ScaleRecord x_record, y_record;     // library fonts
  std::int16_t reference_height = 0;  // snapped; and as the face gives it
  std::int16_t design_reference_height = 0;
  std::int16_t size_class = 3;
  Precision precision;
  bool emboldening = false;
  bool winding_fill = false;
  bool small_size = false;
};

/// The design scale of a library font's face, for a character of orientation code `orientation`
/// (0 upright, 1 to 7 the compound character's turn or mirror, applied by the matrix).
[[nodiscard]] DesignScale fm_design_scale(const library::FaceScale& face, int orientation = 0);
/// What a library font's back end takes of a set-up.
[[nodiscard]] library::DeviceTransform fm_device_transform(const CharTransform& t);

/// The font-file context a set-up went to: its serial number, which no later context reuses,
/// its technology and its back end.
struct TransformTarget {
  std::uint64_t serial = 0;
  Technology technology = Technology::truetype;
  fm_backend_ops* back_end = nullptr;
  DesignScale scale;
};

class TransformSetUp {
 public:
  /// The whole set-up for `spec` and `target`, skipped when the last one went to the same file
  /// context with the same specification and scale. 603, 604, 606, 608 or a numeric error.
  FontStatus fm_set_transform(const FontSpec& spec, const TransformTarget& target);
  /// Runs the set-up unless the flags (bits 0x3380), sizes and resolutions are the last ones.
  FontStatus fm_transform_changed(const FontSpec& spec, const TransformTarget& target);
  /// The next character sets up again; also when the file context of the last set-up is dropped.
  void forget() { last_.reset(); }
  void forget_target(std::uint64_t serial) {
    if (last_ && last_->target == serial) last_.reset();
  }
  [[nodiscard]] const CharTransform& current() const { return current_; }

  /// The matrix of `spec` before analysis; 606 for shear beyond 45 degrees or a numeric error.
  FontStatus fm_make_matrix(const FontSpec& spec, const DesignScale& scale, CharMatrix& matrix);
  FontStatus fm_analyse_matrix(CharMatrix matrix, const FontSpec& spec,
                               const TransformTarget& target);

 private:
  struct Axes {
    double x = 0, y = 0;
  };
  /// Hands a TrueType or Type 1 back end the matrix in its own terms.
  FontStatus fm_pass_matrix(const CharMatrix& m, const FontSpec& spec,
                            const TransformTarget& target);
  /// A library font's scale records, reference height, size class and precision for the units
  /// a pixel of each axis; `m` becomes the matrix in sub-pixels of that precision.
  FontStatus fm_library_scaling(CharMatrix& m, const FontSpec& spec, const TransformTarget& target,
                                Axes units, CharTransform& t);
  struct Last {
    FontSpec spec;
    std::uint64_t target = 0;
    DesignScale scale;
  };
  std::optional<Last> last_;
  CharTransform current_;
  std::uint16_t error_ = numeric_ok;
};

}  // namespace zor::fonts
