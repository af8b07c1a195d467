// The numbers of a GRASS cell header: northings, eastings and resolutions as plain decimals or,
// in latitude-longitude regions (projection 3), as degrees, minutes and seconds with a hemisphere
// letter; and the check that completes a region's size and resolution from its edges.
//
//   const auto north = grsScanNorthing("45:30:15.5N", lat_lon_projection);   // 45.50430555...
//   if (const auto refusal = grsAdjustRegion(region, true, true)) report(*refusal);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::raster {

/// The projection code of latitude-longitude regions, whose edges are in degrees.
inline constexpr std::int32_t lat_lon_projection = 3;

/// A GRASS cell header.
struct CellHead {
  std::int32_t format = 0;
  std::int32_t compressed = 0;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::int32_t proj = 0;
  std::int32_t zone = 0;
  double ew_res = 0;
  double ns_res = 0;
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
};

/// Checks the region and, where the counts were not given, derives them from the resolutions;
/// then recomputes both resolutions from the edges and counts. Nothing on success, else the
/// refusal ("North must be larger than South"). Edges, resolutions or counts that are not finite
/// or do not fit 32 bits are "Invalid coordinates".
[[nodiscard]] std::optional<std::string_view> grsAdjustRegion(CellHead& region, bool rows_given,
                                                              bool columns_given);

/// One finite decimal number and nothing but blanks after it.
[[nodiscard]] std::optional<double> grsScanDouble(std::string_view text);
/// Degrees, minutes and seconds as "45:30:15.5N", "45:05S" or "45N": minutes and seconds of two
/// digits below 60, and one letter of `letters` ("sn": south, north) after them, the first making
/// the value negative; zero needs no letter. With a `maximum` (not 0), degrees beyond it, or equal
/// to it with minutes or seconds, are refused.
[[nodiscard]] std::optional<double> grsScanDms(std::string_view text, std::string_view letters,
                                               int maximum);
[[nodiscard]] std::optional<double> grsScanLatitude(std::string_view text);
[[nodiscard]] std::optional<double> grsScanLongitude(std::string_view text);
/// Degrees, minutes and seconds without a letter.
[[nodiscard]] std::optional<double> grsScanDmsResolution(std::string_view text);
/// A latitude, else a decimal from -90 to 90, in projection 3; a decimal in any other.
[[nodiscard]] std::optional<double> grsScanNorthing(std::string_view text, std::int32_t proj);
/// A longitude, else a decimal brought into -180 to 180, in projection 3; a decimal in any other.
[[nodiscard]] std::optional<double> grsScanEasting(std::string_view text, std::int32_t proj);
/// Above 0; in projection 3 also as degrees, minutes and seconds.
[[nodiscard]] std::optional<double> grsScanResolution(std::string_view text, std::int32_t proj);

/// Two digits after the first ":", and no third; a text without ":" passes.
[[nodiscard]] bool grsCheckMinutes(std::string_view text);
/// The same after the second ":".
[[nodiscard]] bool grsCheckSeconds(std::string_view text);
/// Without leading and trailing blanks and tabs.
[[nodiscard]] std::string_view grsStrip(std::string_view text);

/// `degrees` brought into -180 to 180 as repeated turns of 360 would bring it: above 180 it ends
/// in (-180, 180], below -180 in [-180, 180). Nothing for a value that is not finite.
[[nodiscard]] std::optional<double> into_half_turn(double degrees);

}  // namespace zor::raster
