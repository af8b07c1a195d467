/*
 * Turns the text of a cell header's numbers into doubles and completes a region from them. In
 * projection 3 the northing, easting and resolution scans try degrees, minutes and seconds first
 * and fall back to a plain decimal; in other projections just the decimal reading runs.
 * grsAdjustRegion works on a filled CellHead in place, in a fixed order: sizes, edges, counts,
 * where each step relies on what the one before has established.
 */
#include "raster/grass/regions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace zor::raster {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Reads what "%d" reads at `at`: blanks, a sign, digits. Moves `at` past it on success.
std::optional<int> scan_int(std::string_view text, std::size_t& at) {
  // Works on a copy so that a failed scan leaves `at` alone. std::from_chars accepts neither
  // leading white space nor a plus sign, so both are skipped by hand; a number beyond int comes
  // back as an error.
  std::size_t from = at;
  while (from < text.size() && is_space(text[from]))
    ++from;
  if (from < text.size() && text[from] == '+') ++from;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data() + from, text.data() + text.size(), value);
  if (error != std::errc{}) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

/// A ":" followed by an integer, or nothing with `at` unmoved.
std::optional<int> scan_part(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  std::size_t after = at + 1;
  const auto value = scan_int(text, after);
  if (value) at = after;
  return value;
}

/// Degrees, minutes, seconds and the seconds' fraction as the text gives them.
struct DmsParts {
  int degrees = 0;
  int minutes = 0;
  int seconds = 0;
  double fraction = 0;
  std::string_view rest;
};

std::optional<DmsParts> split_dms(std::string_view text) {
  DmsParts parts;
  std::size_t at = 0;
  const auto degrees = scan_int(text, at);
  if (!degrees) return std::nullopt;
  parts.degrees = *degrees;
  if (const auto minutes = scan_part(text, at)) {
    parts.minutes = *minutes;
    if (const auto seconds = scan_part(text, at)) {
      parts.seconds = *seconds;
      // A fraction counts just after seconds and with a digit behind the point. "45.5" therefore
      // leaves ".5" in the rest, which grsScanDms refuses, and the caller's decimal reading takes
      // over.
      if (at + 1 < text.size() && text[at] == '.' && is_digit(text[at + 1])) {
        double weight = 0.1;
        for (++at; at < text.size() && is_digit(text[at]); ++at, weight /= 10)
          parts.fraction += (text[at] - '0') * weight;
      }
    }
  }
  parts.rest = text.substr(at);
  return parts;
}

bool digits_after_colon(std::string_view text, int colon) {
  std::size_t at = 0;
  for (int seen = 0; seen < colon; ++seen) {
    at = text.find(':', at);
    if (at == std::string_view::npos) return true;
    ++at;
  }
  return at + 1 < text.size() && is_digit(text[at]) && is_digit(text[at + 1]) &&
         (at + 2 >= text.size() || !is_digit(text[at + 2]));
}

constexpr std::string_view invalid_coordinates = "Invalid coordinates";

bool fits_count(double value) {
  return value >= 0 && value < double(std::numeric_limits<std::int32_t>::max()) + 1;
}

/// The count of cells of size `resolution` between two edges, rounded to the nearest and at
/// least 1; nothing when it does not fit. The edges are in order and the resolution above 0.
std::optional<std::int32_t> derived_count(double low, double high, double resolution) {
  // Adding half a cell before truncation rounds halves up: edges 0 and 10 give (10 + 2) / 4 = 3 at
  // resolution 4, and (10 + 1.5) / 3 = 3.83, so 3, at resolution 3.
  const double count = std::trunc((high - low + resolution / 2) / resolution);
  if (count == 0) return 1;
  if (!fits_count(count)) return std::nullopt;
  return static_cast<std::int32_t>(count);
}

}  // namespace

std::string_view grsStrip(std::string_view text) {
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool grsCheckMinutes(std::string_view text) { return digits_after_colon(text, 1); }
bool grsCheckSeconds(std::string_view text) { return digits_after_colon(text, 2); }

std::optional<double> grsScanDouble(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_space(text[at]))
    ++at;
  if (at < text.size() && text[at] == '+') ++at;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  // std::from_chars also reads "inf" and "nan", which the finite check turns away.
  if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
  for (const char* c = end; c != text.data() + text.size(); ++c) {
    if (!is_space(*c)) return std::nullopt;
  }
  return value;
}

std::optional<double> grsScanDms(std::string_view text, std::string_view letters, int maximum) {
  const auto parts = split_dms(text);
  if (!parts) return std::nullopt;
  const auto& [degrees, minutes, seconds, fraction, rest_text] = *parts;
  if (degrees < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
    return std::nullopt;
  }
  // With a maximum of 180, "180E" passes and "180:00:00.5E" does not.
  if (maximum != 0 &&
      (degrees > maximum || (degrees == maximum && (minutes || seconds || fraction > 0)))) {
    return std::nullopt;
  }
  // The two-digit rule needs the original text, as the numbers no longer show their digits:
  // "45:5N" is refused, "45:05N" passes. Parts equal to 0 are not held to it, so "45:0N" passes.
  if ((minutes != 0 && !grsCheckMinutes(text)) || (seconds != 0 && !grsCheckSeconds(text))) {
    return std::nullopt;
  }
  const double value = degrees + minutes / 60.0 + (seconds + fraction) / 3600.0;
  auto rest = rest_text;
  while (!rest.empty() && is_blank(rest.front()))
    rest.remove_prefix(1);
  // Without a letter a nonzero value is refused, so plain "45" goes on to be read as a decimal.
  if (rest.empty()) return value == 0 ? std::optional<double>(0.0) : std::nullopt;
  if (rest.size() != 1) return std::nullopt;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(rest.front())));
  if (letter == letters[0]) return -value;
  if (letter == letters[1]) return value;
  return std::nullopt;
}

std::optional<double> grsScanLatitude(std::string_view text) { return grsScanDms(text, "sn", 90); }
std::optional<double> grsScanLongitude(std::string_view text) {
  return grsScanDms(text, "we", 180);
}
std::optional<double> grsScanDmsResolution(std::string_view text) {
  // The added letter is the second of "we", so the value stays positive, and the maximum of 0
  // lifts the limit on degrees: "0:00:30" becomes "0:00:30e" and gives 30 / 3600 = 0.00833. A text
  // with its own letter ends in two and is refused.
  return grsScanDms(std::string(text) + "e", "we", 0);
}

std::optional<double> into_half_turn(double degrees) {
  if (!std::isfinite(degrees)) return std::nullopt;
  if (degrees >= -180 && degrees <= 180) return degrees;
  // std::fmod keeps the sign and ends below 360 in size, so one more turn is enough: 550 leaves
  // 190 and gives -170, -190 gives 170, and 540 leaves 180, which stays.
  double turned = std::fmod(degrees, 360.0);
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  return turned;
}

std::optional<double> grsScanNorthing(std::string_view text, std::int32_t proj) {
  if (proj != lat_lon_projection) return grsScanDouble(text);
  if (const auto latitude = grsScanLatitude(text)) return latitude;
  const auto value = grsScanDouble(text);
  if (!value || *value < -90 || *value > 90) return std::nullopt;
  return value;
}

std::optional<double> grsScanEasting(std::string_view text, std::int32_t proj) {
  if (proj != lat_lon_projection) return grsScanDouble(text);
  if (const auto longitude = grsScanLongitude(text)) return longitude;
  const auto value = grsScanDouble(text);
  if (!value) return std::nullopt;
  // "190" gives -170 here, whereas "190E" is refused by both readings: past 180 in the first, a
  // trailing letter in the second.
  return into_half_turn(*value);
}

std::optional<double> grsScanResolution(std::string_view text, std::int32_t proj) {
  if (proj == lat_lon_projection) {
    if (const auto resolution = grsScanDmsResolution(text)) return resolution;
  }
  const auto value = grsScanDouble(text);
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

namespace {

/// Steps 1 and 2: given counts of at least 1, else resolutions above 0.
std::optional<std::string_view> check_sizes(const CellHead& region, bool rows_given,
                                            bool columns_given) {
  // A resolution beside a given count is not tested here, since complete_counts overwrites it.
  // Writing the test as !(x > 0) also catches NaN.
  if (rows_given ? region.rows < 1 : !(region.ns_res > 0)) {
    return rows_given ? "Illegal row value" : "Illegal n-s resolution value";
  }
  if (columns_given ? region.cols < 1 : !(region.ew_res > 0)) {
    return columns_given ? "Illegal col value" : "Illegal e-w resolution value";
  }
  return std::nullopt;
}

/// Edges in order, latitudes within the poles, and east beyond west by the fewest whole turns.
std::optional<std::string_view> check_edges(CellHead& region) {
  for (const double value :
       {region.north, region.south, region.east, region.west, region.ns_res, region.ew_res}) {
    if (!std::isfinite(value)) return invalid_coordinates;
  }
  const bool lat_lon = region.proj == lat_lon_projection;
  if (lat_lon) {
    if (region.north > 90) return "Illegal latitude for North";
    if (region.south < -90) return "Illegal latitude for South";
    if (region.east <= region.west) {
      // West 170 and east -170 differ by 340, so one turn is added and east becomes 190. Equal
      // edges also get one turn and so span the whole globe.
      region.east += 360 * (std::floor((region.west - region.east) / 360) + 1);
      // Rounding can leave east on west after the turns, so one more is tried; where edges are so
      // large that 360 vanishes in them, the last test below refuses the region.
      if (region.east <= region.west) region.east += 360;
    }
  }
  if (region.north <= region.south) {
    return lat_lon ? "North must be north of South" : "North must be larger than South";
  }
  if (region.east <= region.west) return "East must be larger than West";
  return std::nullopt;
}

/// Counts not given, from the resolutions; then both resolutions from the edges and counts.
std::optional<std::string_view> complete_counts(CellHead& region, bool rows_given,
                                                bool columns_given) {
  if (!rows_given) {
    const auto rows = derived_count(region.south, region.north, region.ns_res);
    if (!rows) return invalid_coordinates;
    region.rows = *rows;
  }
  if (!columns_given) {
    const auto columns = derived_count(region.west, region.east, region.ew_res);
    if (!columns) return invalid_coordinates;
    region.cols = *columns;
  }
  if (region.rows < 0 || region.cols < 0) return invalid_coordinates;
  // Both counts are at least 1 here, so the divisions are defined. A resolution that did not
  // divide the span is replaced: edges 0 and 10 at 3 give 3 rows and a new resolution of 3.333.
  region.ns_res = (region.north - region.south) / region.rows;
  region.ew_res = (region.east - region.west) / region.cols;
  // Finite edges can still lie so far apart that their difference overflows to infinity.
  if (!std::isfinite(region.ns_res) || !std::isfinite(region.ew_res)) return invalid_coordinates;
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> grsAdjustRegion(CellHead& region, bool rows_given,
                                                bool columns_given) {
  // The order matters: derived_count needs a positive resolution and ordered edges, and
  // check_edges may move east before the columns are counted. A refusal can leave the region
  // partly changed. The messages are string literals, so the views outlive the call.
  if (const auto refusal = check_sizes(region, rows_given, columns_given)) return refusal;
  if (const auto refusal = check_edges(region)) return refusal;
  return complete_counts(region, rows_given, columns_given);
}

}  // namespace zor::raster
