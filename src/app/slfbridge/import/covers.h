// The coverages that an import makes.
#pragma once

#include <string>
#include <vector>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

struct Covers {
  std::string main;      ///< Lines and areas.
  std::string points{};  ///< Empty when the file has no point features.

  [[nodiscard]] const std::string& of(FeatureKind kind) const {
    return kind == FeatureKind::point ? points : main;
  }
  [[nodiscard]] std::vector<std::string> all() const {
    return points.empty() ? std::vector{main} : std::vector{main, points};
  }
};

}  // namespace zor::slf
