// The constants of the spheroids. There are two tables: the parser's gives a flattening, the
// transformations' a rounded semi-minor axis, and stored coordinates depend on the difference.
#pragma once

#include <optional>
#include <string_view>

#include "project/definition/codes.h"

namespace zor::project {

struct Axes {
  double semi_major = 0;
  double semi_minor = 0;
};

/// The axes that the SPHEROID keyword gives a datum; nothing for a code that is no spheroid.
[[nodiscard]] std::optional<Axes> keyword_axes(Spheroid spheroid);

/// The axes that coordinates are computed on; Clarke 1866 for a code that is no spheroid.
[[nodiscard]] Axes projection_axes(Spheroid spheroid);

/// The spheroid of a record of the datums file, if it is a known one.
[[nodiscard]] std::optional<Spheroid> recognise_spheroid(std::string_view datum_name,
                                                         double semi_major, double flattening);

}  // namespace zor::project
