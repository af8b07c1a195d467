// Where the exported data lie, and how their coordinates become the 32-bit spatial addresses of a
// transfer. All of it is fixed before the first module is written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/export/export.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "project/definition/definition.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// One direction of the internal spatial reference, in the coverage's units.
struct Axis {
  double origin = 0;
  /// What readers are told. It differs from `origin` when it undoes the projection's shift.
  double reported_origin = 0;
  double scale = 1;
  double resolution = 0;
};

/// x, then y.
using Address = std::array<std::int32_t, 2>;

struct Settings {
  // Both fail, with a message, when an address does not fit 32 bits.
  Result<Address> address_of(Point point) const;
  /// Replaces `addresses` by x, y, x, y ...
  Status encode(std::span<const Point> points, std::vector<std::int32_t>& addresses) const;

  project::Definition projection;  ///< A UTM zone that was left open has been worked out.
  double units_factor = 1;         ///< From the coverage's units to those of the transfer.
  Box extent;                      ///< Of the coverage and the point coverage.
  Axis x;
  Axis y;
};

/// Works out the settings; the names in `request` are resolved. Fails, with a message, for a
/// projection that the profile does not allow, for an extent that addresses cannot span and for a
/// scale so coarse that one address would stand for the whole width of the data.
Result<Settings> conv_ctrl_globals(const ExportRequest& request, const ConvCtrl& control);

/// Fails, with a message, when the coverage has no projection file or it cannot be read.
Result<project::Definition> rd_cover_prj(std::string_view cover);

/// Names a file of the coverage (of `subclass`, for the files of a subclass) that cannot be read
/// and says why: it is missing, a directory, or damaged. A file that is there is so never taken
/// for one that is missing.
void report_unreadable(std::string_view cover, CoverageFile file, std::string_view subclass = {});

/// Names the feature of the coverage's `file` that no address can be given, after the advice on the
/// settings: a coordinate that is not a number, or one beyond the extent that they were made for.
void report_unplaced(std::string_view cover, CoverageFile file, std::string_view feature,
                     std::int32_t number);

/// Whether something other than a file stands where the coverage's `file` belongs, which is
/// reported: such a file is damaged, not missing.
[[nodiscard]] bool is_misplaced(std::string_view cover, CoverageFile file);

/// The extent of the tics; empty without any. Nothing, after a message, when they cannot be read.
[[nodiscard]] std::optional<Box> tic_boxget(std::string_view cover);

/// The reference of the transfer that a coverage was imported from. What is missing is 0.
struct StoredReference {
  std::array<Axis, 2> axes = {Axis{.scale = 0}, Axis{.scale = 0}};
  bool complete = false;
};

/// Reads COVER.SREF: what is missing is 0. Fails, after a message, when the table is there and its
/// first record cannot be read.
[[nodiscard]] Result<StoredReference> rd_sref_dabl(std::string_view cover);

}  // namespace zor::sdts
