// Type 1 hinting and the device transformation: maps character-space points to device units of
// 1/16 pixel and fits them to the pixel grid. Set-matrix prepares the terms and the size-dependent
// hint values; during a charstring run the stem commands fill one edge table per axis, and every
// point is then mapped piecewise-linearly between the fitted edges.
//
//   hinter.t1_set_matrix(font_hints, a, b, c, d);  // for each new transformation
//   hinter.t1_reset_edges();                         // at each side-bearing command
//   hinter.t1_hstem(y1, y2); ...  auto p = hinter.transform(x, y);
//
// Terms are in 1/32768 pixel per character unit, so a device coordinate is
// (u x term + 1024) >> 11. All arithmetic is integer and wraps where a result leaves 32 bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fonts/raster/character.h"

namespace zor::fonts::type1 {

inline constexpr std::size_t zone_list_limit = 12;
inline constexpr std::size_t snap_list_limit = 12;

/// What the font's Private dictionary says about hinting, in character-space units.
struct FontHints {
  std::int16_t std_hw = 0, std_vw = 0;
  std::array<std::int16_t, snap_list_limit> snap_h{}, snap_v{};
  std::int16_t snap_h_count = 0, snap_v_count = 0;
  // Zone bounds, lower and upper alternating, already widened by BlueFuzz.
  std::array<std::int16_t, zone_list_limit> bottom_zones{}, top_zones{};
  std::int16_t bottom_count = 0, top_count = 0;
  std::int32_t blue_scale = 1298;  // BlueScale x 32768
  std::int16_t blue_shift = 7;
  std::int16_t blue_fuzz = 1;  // the font's own BlueFuzz is not read
};

struct DevicePoint {
  std::int32_t x = 0, y = 0;
};

/// The status of a full edge table.
inline constexpr FontStatus edges_full = FontStatus{327};

class Hinter {
 public:
  /// A new transformation (terms of 1/32768 pixel per unit); completes empty stem-snap lists of
  /// `hints` from StdHW and StdVW.
  void t1_set_matrix(FontHints& hints, std::int32_t a, std::int32_t b, std::int32_t c,
                     std::int32_t d);

  /// Empties both tables and adds the frame stems.
  void t1_reset_edges();
  FontStatus t1_vstem(std::int32_t x1, std::int32_t x2);
  FontStatus t1_hstem(std::int32_t y1, std::int32_t y2);
  FontStatus t1_vstem3(std::span<const std::int32_t, 6> x);
  FontStatus t1_hstem3(std::span<const std::int32_t, 6> y);

  /// A character point in device units, finishing the edge tables first when they changed.
  [[nodiscard]] DevicePoint transform(std::int32_t x, std::int32_t y);

  [[nodiscard]] std::int32_t x_scale() const { return x_scale_; }
  [[nodiscard]] std::int32_t y_scale() const { return y_scale_; }
  /// The numeric error word: 9000 once a large-term point did not fit 32 bits.
  [[nodiscard]] std::uint16_t numeric_error() const { return error_; }

 private:
  struct t1_edge {
    std::int32_t character = 0;
    std::int32_t slope = 0;  // 1/2048 device unit per character unit, to the next edge
    std::int32_t fitted = 0;
  };
  struct EdgeTable {
    std::array<t1_edge, 50> edges{};
    std::size_t count = 0;
  };
  struct SnapRange {
    std::int32_t low = 0, high = 0, value = 0;
  };
  struct SnapRanges {
    std::array<SnapRange, snap_list_limit> ranges{};
    std::size_t count = 0;
  };

  void classify_matrix();
  void set_zone_references(const FontHints& hints);
  void set_snap_ranges(FontHints& hints, std::int32_t largest);
  FontStatus add_edge(EdgeTable& table, std::int32_t character, std::int32_t fitted,
                      std::size_t limit);
  FontStatus hstem_in_bottom_zone(std::size_t zone, std::int32_t y1, std::int32_t y2);
  FontStatus hstem_in_top_zone(std::size_t zone, std::int32_t y1, std::int32_t y2);
  [[nodiscard]] std::int32_t snap_width(std::int32_t u1, std::int32_t u2, std::int32_t scale,
                                        const SnapRanges& ranges) const;
  [[nodiscard]] std::int32_t t1_snap_width_v(std::int32_t x1, std::int32_t x2) const {
    return snap_width(x1, x2, x_scale_, snap_v_);
  }
  [[nodiscard]] std::int32_t t1_snap_width_h(std::int32_t y1, std::int32_t y2) const {
    return snap_width(y1, y2, y_scale_, snap_h_);
  }
  [[nodiscard]] std::int32_t in_zone(std::span<const std::int16_t> zones, std::int16_t count,
                                     std::int32_t y) const;
  void t1_finish_edges();
  void resolve_y_conflicts();
  [[nodiscard]] static std::int32_t fit(const EdgeTable& table, std::int32_t u, std::int32_t scale);

  const FontHints* hints_ = nullptr;
  std::int32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
  bool large_ = false;
  int matrix_kind_ = 0;
  std::int32_t x_scale_ = 0, y_scale_ = 0;
  std::array<std::int32_t, 12> zone_ref_{};
  SnapRanges snap_h_, snap_v_;
  std::int32_t std_hw_scaled_ = 0, std_vw_scaled_ = 0;
  std::int32_t overshoot_limit_ = 8;
  bool snap_alike_ = false;  // StdHW and StdVW were once alike: one range each, for good
  EdgeTable t1_x_edges, t1_y_edges;
  bool finished_ = false;
  std::uint16_t error_ = 0;
};

}  // namespace zor::fonts::type1
