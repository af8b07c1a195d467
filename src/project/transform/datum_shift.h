// Moving a point of the earth from one datum to another: through earth-centred coordinates between
// two named or user-defined datums, by grids between the North American ones, otherwise not at all.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "project/definition/state.h"
#include "project/formulas/ellipsoid.h"

namespace zor::project {

struct GeodeticDatum {
  Datum code = Datum::not_given;
  DatumParameters parameters{};  ///< Of a named or user-defined one.

  bool operator==(const GeodeticDatum&) const = default;
};

/// Whether two sets of axes and shift values agree by `PRJEQL`.
[[nodiscard]] bool same_frame(const DatumParameters& a, const DatumParameters& b);

/// The way between two datums, worked out once for many points.
class DatumShift {
 public:
  /// No shift.
  DatumShift() = default;

  /// In the PROJECT command, datums that have no way between them are an ERROR.
  DatumShift(const GeodeticDatum& from, const GeodeticDatum& to);

  [[nodiscard]] bool moves_points() const { return frames_ || !grids_.empty(); }

  /// Fails when a grid cannot be read; `point` then keeps what was done so far.
  Status operator()(Geographic& point) const;

  using GridStep = Status (*)(Point& degrees);

 private:
  struct Frames {
    DatumParameters from;
    DatumParameters to;  ///< With its shift values negated.
  };

  std::optional<Frames> frames_;
  std::span<const GridStep> grids_;
};

/// Shifts one point. Axes and shift values are those of the projection state, in its direction.
Status DATSHT(Datum from, Datum to, Geographic& point);

struct Geodetic {
  Geographic point;
  double height = 0;
};

/// To earth-centred coordinates and back, on the axes of `datum`.
[[nodiscard]] Geocentric DT7XYZ(const DatumParameters& datum, const Geodetic& position);
[[nodiscard]] Geodetic DT7LPH(const DatumParameters& datum, const Geocentric& position);

/// The seven-parameter transformation of `datum`, in the Bursa-Wolf form.
[[nodiscard]] Geocentric DT7TRN(const DatumParameters& datum, const Geocentric& position);

/// Moves a point that is within 2^-26 radians of the 180th meridian or a pole that far inside it.
[[nodiscard]] Geographic DT7ADJ(Geographic point);

}  // namespace zor::project
