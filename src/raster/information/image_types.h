// The codes that name the format of a raster image, shared by every reader, query and display
// routine, and the words under which the image identification reports them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zor::raster {

enum class ImageType : int {
  rlc = 1,              ///< Impell run-length image, ".rlc"
  sun_raster = 2,       ///< recognised by its header
  erdas = 3,            ///< ".lan", ".gis"
  grass = 4,            ///< a cell layer of a GRASS database
  svf = 5,              ///< ".svf", through the grid library
  lattice = 6,          ///< ".lat", through the grid library
  tiff = 7,             ///< ".tif"
  bil = 8,              ///< band-interleaved by line, with a ".hdr"
  bip = 9,              ///< band-interleaved by pixel, with a ".hdr"
  grid = 10,            ///< grid or grid stack of the grid library
  bsq = 11,             ///< band sequential, with a ".hdr"
  imagine = 12,         ///< displayed only; no header reader here
  adrg = 13,            ///< ".img" beside its general-information file
  bmp = 14,             ///< ".bmp"
  jfif = 15,            ///< ".jpg"
  graphics_file = 100,  ///< image records of a graphics file, displayed only
  cib = 1000,           ///< the first user-defined format; every code from here is one
  cadrg = 1001,
  nitf = 1002,
};

/// The first code of the user-defined formats: codes from here up are looked up in their driver
/// table.
inline constexpr int first_user_format = 1000;

[[nodiscard]] constexpr bool is_user_format(ImageType type) {
  return static_cast<int>(type) >= first_user_format;
}

struct ImageTypeWord {
  ImageType type;
  std::string_view word;
};

inline constexpr std::array<ImageTypeWord, 19> image_type_words = {{
    {ImageType::rlc, "RLC"},     {ImageType::sun_raster, "SUNRASTER"},
    {ImageType::erdas, "ERDAS"}, {ImageType::grass, "GRASS"},
    {ImageType::svf, "SVF"},     {ImageType::lattice, "LATTICE"},
    {ImageType::tiff, "TIFF"},   {ImageType::bil, "BIL"},
    {ImageType::bip, "BIP"},     {ImageType::grid, "GRID"},
    {ImageType::bsq, "BSQ"},     {ImageType::imagine, "IMAGINE"},
    {ImageType::adrg, "ADRG"},   {ImageType::bmp, "BMP"},
    {ImageType::jfif, "JFIF"},   {ImageType::graphics_file, "GRAFILE"},
    {ImageType::cib, "CIB"},     {ImageType::cadrg, "CADRG"},
    {ImageType::nitf, "NITF"},
}};

/// The type word of `type`; nothing for a code that names no format.
[[nodiscard]] constexpr std::optional<std::string_view> image_type_word(ImageType type) {
  for (const auto& entry : image_type_words) {
    if (entry.type == type) return entry.word;
  }
  return std::nullopt;
}

}  // namespace zor::raster
