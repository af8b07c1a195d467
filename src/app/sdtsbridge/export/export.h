// Exporting a coverage as a transfer in the topological vector profile.
#pragma once

#include <string>

#include "support/status.h"

namespace zor::sdts {

/// An empty name means none.
struct ExportRequest {
  std::string cover = {};
  std::string transfer = {};         ///< The directory and a prefix of one to four characters.
  std::string point_cover = {};      ///< Its label points become entity points.
  std::string attribute_cover = {};  ///< Its tables go along; normally the point coverage again.
  std::string master_prefix = {};
  std::string control_file = {};
  bool ignore_x_shift = false;  ///< The shift in the coverage's projection is not the origin.
  bool ignore_y_shift = false;
  double x_scale = 0;  ///< 0: not given.
  double y_scale = 0;
  bool verbose = false;
};

/// Succeeds only when the transfer has been written. Otherwise nothing of it is left.
Status sdts_export(const ExportRequest& request);

}  // namespace zor::sdts
