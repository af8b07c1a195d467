// What kind of raster image a name stands for: a file with or without its extension, a GRASS
// raster named location:mapset:name, an ADRG image,
// or a file of one of the user-defined formats; and the words and extensions of the image types.
//
//   if (const auto image = image_identify("pic")) open(image->type, image->path);   // pic.tif
//
// Names and the paths tried for them hold at most 127 characters; a probe that would be longer
// counts as not found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "raster/information/image_types.h"

namespace zor::workspace {

inline constexpr std::size_t image_path_limit = 127;

struct IdentifiedImage {
  raster::ImageType type = raster::ImageType::tiff;
  std::string path;
};

/// The type and file of the image `name` denotes, trying it as it stands, lower-cased,
/// upper-cased and as a full path.
[[nodiscard]] std::optional<IdentifiedImage> image_identify(std::string_view name);

/// The reference form: nothing for a name of 128 characters or more.
[[nodiscard]] std::optional<IdentifiedImage> IMGTYP(std::string_view name);

struct ImageExistence {
  /// 1 for an image of any type but SVF, 0 otherwise, -1 for a name of 128 characters or more.
  int status = 0;
  /// The type word, "UNKNOWN" when the name is no image.
  std::string word = "UNKNOWN";
};
/// Whether `path` is an image of a type other than SVF, with the type's word; of any length.
[[nodiscard]] ImageExistence img_is_image(std::string_view path);
/// The same for a name of at most 127 characters.
[[nodiscard]] ImageExistence IMGEXI(std::string_view name);
[[nodiscard]] inline ImageExistence img_exists(std::string_view name) { return IMGEXI(name); }

/// The word of a type ("TIFF"); nothing for a code without one.
[[nodiscard]] std::optional<std::string> image_type_name(raster::ImageType type);
/// The type whose word begins with `word` in any case ("B" gives BIL); "SAME" is 0.
[[nodiscard]] std::optional<int> image_type_code(std::string_view word);
/// `text` with the type's extension appended, or as it stands.
[[nodiscard]] std::string image_type_extension(raster::ImageType type, std::string_view text);
/// The position of the point of a known extension in `name`; nothing for another extension.
[[nodiscard]] std::optional<std::size_t> image_extension_check(std::string_view name);

}  // namespace zor::workspace
