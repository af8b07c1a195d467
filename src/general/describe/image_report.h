// What &DESCRIBE tells about a raster image: its format, colour type, compression, colour map,
// rotation, depth, bands, size, first-band statistics, extent and cell size. The description is
// kept for the process, from which the macro language answers the IMG$ variables.
//
//   if (RPTIMG("pic.tif", Printing::on) != DescribeStatus::ok) ...
//   const auto columns = RPIINT(2);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "general/describe/coverage_report.h"

namespace zor::describe {

/// Three-way answers: yes, no, or not known.
enum class Tristate : int { unknown = 0, yes = 1, no = 2 };

enum class ColourType : int {
  unknown = 0,
  monochrome = 1,
  grayscale = 2,
  pseudocolour = 3,
  multiband = 4,
  true_colour = 5,
};

struct ImageFacts {
  std::string format;
  ColourType colour = ColourType::unknown;
  Tristate compressed = Tristate::unknown;
  Tristate colour_map = Tristate::unknown;
  Tristate rotated = Tristate::unknown;
  std::int32_t depth = 0;
  std::int32_t bands = 0;
  std::array<std::int32_t, 2> dims{};  ///< Columns, rows.
  std::array<float, 4> statistics{-9999, -9999, -9999, -9999};
  std::array<double, 4> extent{-9999, -9999, -9999, -9999};
  std::array<double, 2> cell{-9999, -9999};
};

/// Gathers the facts of the image `name` identifies; nothing, with the reason at INFORM
/// ("Unable to identify image pic"), when a step fails.
[[nodiscard]] std::optional<ImageFacts> image_describe(std::string_view name);
/// The same for a name of at most 127 characters.
[[nodiscard]] std::optional<ImageFacts> imgdscC(std::string_view name);

struct IdentifiedName {
  int type = -1;
  std::string path;
};
/// The type and file of the image, or nothing for a name of 128 characters or more, or that is
/// no image.
[[nodiscard]] std::optional<IdentifiedName> IMGIDN(std::string_view name);

/// Identifies and describes the image and keeps the description; with printing, writes the
/// report, paged.
[[nodiscard]] DescribeStatus RPTIMG(std::string_view name, Printing printing);

/// Writes the report of facts already gathered; false when the paged output stops it.
[[nodiscard]] bool PRTIMG(std::string_view name, const ImageFacts& facts);

}  // namespace zor::describe
