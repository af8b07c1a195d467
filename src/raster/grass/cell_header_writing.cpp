/*
 * Turns a region, its resolutions and a projection into the text of a GRASS cell header and stores
 * it under "cellhd". The projection decides how numbers look: latitude and longitude go through
 * the degree formatters, which can refuse a value, and everything else is printed as plain
 * decimals. All values are formatted and checked before the file is touched, so a refused value
 * leaves it alone.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "raster/grass/cell_headers.h"
#include "support/file.h"

namespace zor::raster {

namespace {

/// Without trailing zeros after the point, and without the point when nothing is left after it.
std::string without_trailing_zeros(std::string text) {
  // Zeros at the end of a whole number count, so "100" is returned as it is. With a point present
  // the loop stops there at the latest: "12.500000" becomes "12.5" and "12.000000" becomes "12".
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

/// The largest size in degrees whose whole degrees are counted in 32 bits.
constexpr double degree_limit = 1e9;

// As split_degrees returns it, minutes are 0 to 59 and seconds are below 60.
struct Dms {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};

/// Degrees, minutes and seconds of a size in degrees, the seconds to six decimals.
Dms split_degrees(double value) {
  Dms dms;
  if (value == 0) return dms;
  // The cast needs a value that fits an int; format_dms ensures that with `degree_limit` before it
  // calls.
  dms.degrees = static_cast<int>(value);
  const double minutes = (value - dms.degrees) * 60;
  dms.minutes = std::max(0, static_cast<int>(minutes));
  dms.seconds = std::max(0.0, (minutes - dms.minutes) * 60);
  // The seconds are printed and read back so that the carry below is decided on the digits that
  // will be shown. For 10.99999999999 the seconds are about 59.99999996, which print as 60.000000;
  // the carry then runs through minute 60 and gives 11 degrees instead of "10:59:60".
  const auto printed = fmt::format("{:f}", dms.seconds);
  static_cast<void>(std::from_chars(printed.data(), printed.data() + printed.size(), dms.seconds));
  if (dms.seconds >= 60) {
    dms.seconds = 0;
    ++dms.minutes;
  }
  // Has to follow the carry from the seconds, which can raise the minutes to 60.
  if (dms.minutes > 59) {
    dms.minutes = 0;
    ++dms.degrees;
  }
  return dms;
}

/// "45:30:15.5N" and its shorter forms; `letter` 0 for none.
std::optional<std::string> format_dms(double value, char letter) {
  // Not-a-number and infinity are refused here, before any cast to int. Callers pass a magnitude
  // and give the sign through `letter`.
  if (!std::isfinite(value) || value > degree_limit) return std::nullopt;
  const auto [degrees, minutes, seconds] = split_degrees(value);
  const auto seconds_text =
      without_trailing_zeros((seconds < 10 ? "0" : "") + fmt::format("{:f}", seconds));
  const std::string suffix = letter ? std::string(1, letter) : std::string();
  // Zero seconds arrive as "00" and are dropped, then zero minutes as well: 45.5 with 'N' gives
  // "45:30N" and 45 gives "45N". A value that comes out as zero is a bare "0" without a letter.
  if (seconds_text != "00" && seconds_text != "0") {
    return fmt::format("{}:{:02}:{}{}", degrees, minutes, seconds_text, suffix);
  }
  if (minutes >= 1) return fmt::format("{}:{:02}{}", degrees, minutes, suffix);
  if (degrees < 1) return "0";
  return fmt::format("{}{}", degrees, suffix);
}

// Fixed notation never has an exponent, whose zeros the trimming could damage.
std::string planar_text(double value) {
  return without_trailing_zeros(fmt::format("{:.8f}", value));
}

std::optional<std::int32_t> rounded_count(double extent, double resolution) {
  const double count = std::trunc(extent / resolution + 0.5);
  // The comparisons are negated so that not-a-number, for which each is false, is refused too.
  // This also stops the infinity that a zero resolution gives, before a cast that could not hold
  // it.
  if (!(count >= std::numeric_limits<std::int32_t>::min()) ||
      !(count <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(count);
}

}  // namespace

std::optional<std::string> grsFormatLat(double value) {
  return format_dms(std::abs(value), value >= 0 ? 'N' : 'S');
}

std::optional<std::string> grsFormatLon(double value) {
  // The hemisphere is taken from the turned value, not from the one passed in, so the letter
  // matches the number printed.
  const auto turned = into_half_turn(value);
  if (!turned) return std::nullopt;
  return format_dms(std::abs(*turned), *turned >= 0 ? 'E' : 'W');
}

std::optional<std::string> grsFormatRes(double value) { return format_dms(std::abs(value), 0); }

Status grsWriteCellHeader(std::string_view name, std::string_view mapset, std::int32_t proj,
                          std::int32_t zone, const GrassRegion& region, double ew_res,
                          double ns_res, std::int32_t format, std::int32_t compressed) {
  // The counts are not passed in but derived: 360 degrees at 0.5 give 720 columns. The resolutions
  // are written as given, not recomputed from the rounded counts.
  const auto cols = rounded_count(region.east - region.west, ew_res);
  const auto rows = rounded_count(region.north - region.south, ns_res);
  const bool lat_lon = proj == lat_lon_projection;
  const auto text_of = [&](double value, auto lat_lon_form) -> std::optional<std::string> {
    return lat_lon ? lat_lon_form(value) : planar_text(value);
  };
  const auto north = text_of(region.north, grsFormatLat);
  const auto south = text_of(region.south, grsFormatLat);
  const auto east = text_of(region.east, grsFormatLon);
  const auto west = text_of(region.west, grsFormatLon);
  const auto ew = text_of(ew_res, grsFormatRes);
  const auto ns = text_of(ns_res, grsFormatRes);
  if (!cols || !rows || !north || !south || !east || !west || !ew || !ns) return Status::failed;
  // grsParseCellHeader knows these keys by their first four characters, including the blank in
  // "e-w " and "n-s ", so a changed label can make the header unreadable.
  const auto text = fmt::format(
      "proj:       {}\nzone:       {}\nnorth:      {}\nsouth:      {}\neast:       {}\n"
      "west:       {}\ncols:       {}\nrows:       {}\ne-w resol:  {}\nn-s resol:  {}\n"
      "format:     {}\ncompressed: {}\n",
      proj, zone, *north, *south, *east, *west, *cols, *rows, *ew, *ns, format, compressed);
  const auto path = grsPath("cellhd", name, mapset);
  if (!path) return Status::failed;
  auto replacement = FileReplacement::begin(*path);
  if (!replacement) return Status::failed;
  // The commit is reached only once the whole text has been written.
  if (replacement->file().write(text) != Status::ok) return Status::failed;
  return replacement->commit();
}

}  // namespace zor::raster
