/*
 * Finds what image a name stands for and where it lies, and translates between image types, words
 * and extensions. An attempt on one spelling tries a grid or stack, the drivers of the
 * user-defined formats, the named file's extension and content, and then names built by adding
 * endings; the first success ends it. `image_identify` repeats this for further spellings until
 * one succeeds, and the existence queries reshape its result. Each attempt has its own `Probes`,
 * which carries the folder listing and what earlier probes learnt from step to step.
 */
#include "workspace/image_identification.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vkbase/directory_listings.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "raster/headers/fixed_headers.h"
#include "raster/user_formats/drivers.h"
#include "support/file.h"

namespace zor::workspace {

namespace {

using raster::ImageType;

/// The first bytes of a file, as many as it has up to `count`.
std::string first_bytes(File& file, std::size_t count) {
  // Capping the count at the file size lets a short file give the bytes it has; a failed read
  // gives an empty string, which matches no signature.
  std::string bytes(std::min<std::uint64_t>(count, file.size()), '\0');
  if (file.read_at(0, bytes) != File::Read::ok) return {};
  return bytes;
}

bool is_sun_raster(std::string_view bytes) { return bytes.starts_with("\x59\xA6\x6A\x95"); }
// Seven bytes are demanded although both words have six, so a file that ends right after the word
// is refused.
bool is_erdas(std::string_view bytes) {
  return bytes.size() >= 7 && (bytes.starts_with("HEADER") || bytes.starts_with("HEAD74"));
}
// "II" marks low byte first and "MM" high byte first, so 42 is stored as 2A 00 or 00 2A. The `sv`
// suffix keeps the zero byte in the literal, where a plain C string would end.
bool is_tiff(std::string_view bytes) {
  using namespace std::string_view_literals;
  return bytes.size() >= 4 && ((bytes.starts_with("II") && bytes.substr(2, 2) == "\x2A\x00"sv) ||
                               (bytes.starts_with("MM") && bytes.substr(2, 2) == "\x00\x2A"sv));
}
bool is_bmp(std::string_view bytes) { return bytes.starts_with("BM"); }
bool is_jpeg(std::string_view bytes) {
  return bytes.size() >= 16 && bytes.starts_with("\xFF\xD8\xFF");
}

/// Whether the files that an identification tries are there. The folder of the name being
/// identified is listed as the identification begins: a file of it that a complete listing lacks
/// is not asked for. An open fails alike whether the file is missing or the folder may not be
/// searched; a test of existence fails aloud in a folder that may not be searched, so it skips
/// a file only once a first test has shown that the folder may be.
class Probes {
 public:
  // "/data/pic" lists "/data" and keeps "/data/" as the folder. A name without a slash has no
  // listing, and `may_exist` then answers true throughout.
  explicit Probes(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return;
    folder_ = name.substr(0, slash + 1);
    auto names = directory_names(slash == 0 ? "/" : name.substr(0, slash));
    // A file absent from an incomplete listing may still be there, so such a listing is dropped.
    if (names && names->complete) names_ = std::move(names);
  }

  /// False only for a file that the listing shows missing: `stem` followed by `ending`.
  [[nodiscard]] bool may_exist(std::string_view stem, std::string_view ending = {}) const {
    // Without a listing, or for a stem outside the listed folder, nothing is known, and true
    // leaves the decision to a real probe.
    if (!names_ || !stem.starts_with(folder_)) return true;
    std::string file(stem.substr(folder_.size()));
    file += ending;
    // The listing holds entries of one folder, so it cannot decide dot names or paths that lead
    // deeper.
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) {
      return true;
    }
    return names_->holds(file);
  }

  /// Whether a probe name, `stem` followed by `ending`, fits and names something.
  [[nodiscard]] bool exists(std::string_view stem, std::string_view ending = {}) {
    // A stem of 124 characters with ".tif" makes 128, one over the limit, and counts as not found.
    if (stem.size() + ending.size() > image_path_limit) return false;
    if (searchable_ && !may_exist(stem, ending)) return false;
    const std::string path = std::string(stem) + std::string(ending);
    // Most probes find nothing, which needs no path object; other failures are reported as ever.
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0) return true;
    // Where the folder may not be searched, this overload throws
    // `std::filesystem::filesystem_error` instead of returning false.
    if (errno != ENOENT) return std::filesystem::exists(path);
    // ENOENT for a file directly in the folder shows that the folder can be searched; from then on
    // the listing may answer for this object's later probes.
    searchable_ = searchable_ || (path.starts_with(folder_) &&
                                  path.find('/', folder_.size()) == std::string::npos);
    return false;
  }

 private:
  std::string folder_;
  // Null unless the listing was complete.
  std::shared_ptr<const DirectoryNames> names_;
  bool searchable_ = false;
};

// The order of `endings` is the precedence: with both "pic.tif" and "pic.TIF" there, the one
// listed first is returned.
std::optional<std::string> first_existing(Probes& probes, const std::string& name,
                                          std::initializer_list<std::string_view> endings) {
  for (const auto ending : endings) {
    if (probes.exists(name, ending)) return name + std::string(ending);
  }
  return std::nullopt;
}

bool has_erdas_header(const std::string& path) {
  auto file = File::open(path, File::Mode::read);
  return file && is_erdas(first_bytes(*file, 7));
}

/// The general-information file beside an image ending in six characters ("01.IMG").
bool has_general_file(Probes& probes, const std::string& path, std::size_t cut) {
  // A cut of 6 turns "ab01.IMG" into "ab" and looks for "ab01.gen"; `adrg_probe` cuts 2 from
  // "ab01" to reach the same file.
  if (path.size() < cut) return false;
  const auto stem = path.substr(0, path.size() - cut);
  return probes.exists(stem + "01.gen") || probes.exists(stem + "01.GEN");
}

// A point before the last slash belongs to a folder: "/a.b/pic" has no extension, while "pic.tif"
// gives ".TIF".
std::string extension_of(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return upper(path.substr(dot));
}

/// The two legend characters of an ADRG legend name of `length`, at `from` from its end.
bool is_legend_name(const std::string& path) {
  // In "ABCDE01FGHIJ.L01", of 16 characters, the code "01" starts 11 from the end and must return
  // after ".L" or ".l".
  const auto n = path.size();
  if (n < 16) return false;
  const auto code = path.substr(n - 11, 2);
  const auto ending = path.substr(n - 4);
  return ending == ".L" + code || ending == ".l" + code;
}

/// By extension, then by content, for a file that opens.
std::optional<ImageType> by_file(Probes& probes, const std::string& path, File& file) {
  const auto extension = extension_of(path);
  const auto bytes = first_bytes(file, 16);
  // ".TIF" is believed without a look at the content. The extensions tested together with a
  // signature fall through to the content tests when the signature does not fit.
  if (extension == ".TIF") return ImageType::tiff;
  if (extension == ".BMP" && is_bmp(bytes)) return ImageType::bmp;
  if (extension == ".JPG" && is_jpeg(bytes)) return ImageType::jfif;
  if (extension == ".RLC") return ImageType::rlc;
  if ((extension == ".GIS" || extension == ".LAN") && is_erdas(bytes)) return ImageType::erdas;
  constexpr std::array<std::pair<std::string_view, ImageType>, 5> plain = {{
      {".SVF", ImageType::svf},
      {".LAT", ImageType::lattice},
      {".BIL", ImageType::bil},
      {".BIP", ImageType::bip},
      {".BSQ", ImageType::bsq},
  }};
  for (const auto& [ending, type] : plain) {
    if (extension == ending) return type;
  }
  // An ".IMG" without its general-information file is not settled here and goes on to the content
  // tests.
  if (extension == ".IMG") {
    if (path.size() > 6 && has_general_file(probes, path, 6)) return ImageType::adrg;
  } else if (extension == ".CPH" || extension == ".OVR") {
    return ImageType::adrg;
  }
  if (is_sun_raster(bytes)) return ImageType::sun_raster;
  if (is_bmp(bytes)) return ImageType::bmp;
  if (is_tiff(bytes)) return ImageType::tiff;
  if (is_jpeg(bytes)) return ImageType::jfif;
  if (is_erdas(bytes)) return ImageType::erdas;
  // The legend rule counts characters from the end and needs 16, so it is given the full path
  // rather than a possibly short relative name.
  if (is_legend_name(ANAME(path, PathCode::file))) return ImageType::adrg;
  return std::nullopt;
}

/// first:second:third as database directory, mapset and raster.
std::optional<std::string> grass_raster(Probes& probes, const std::string& name) {
  // The last two colons split the name: "loc:set:ras" gives "loc", "set" and "ras", and further
  // colons stay in the first part. A colon at position 0 is refused before `last - 1` could wrap
  // round.
  const auto last = name.rfind(':');
  if (last == std::string::npos || last == 0) return std::nullopt;
  const auto middle = name.rfind(':', last - 1);
  if (middle == std::string::npos) return std::nullopt;
  const auto first = name.substr(0, middle);
  // With GISDBASE set, the first part is joined to it; otherwise that part is itself resolved as a
  // directory.
  const char* base = std::getenv("GISDBASE");
  const auto directory = base ? EJOIN(base, first) : ANAME(first, PathCode::directory);
  const auto path =
      EJOIN(EJOIN(EJOIN(directory, name.substr(middle + 1, last - middle - 1)), "cell"),
            name.substr(last + 1));
  if (!probes.exists(path)) return std::nullopt;
  return path;
}

std::optional<std::string> adrg_probe(Probes& probes, const std::string& name) {
  const auto image = name + ".img";
  // The image and its general-information file must both exist; either one alone leaves the name
  // to the later probes.
  if (probes.exists(image) && name.size() >= 2 && has_general_file(probes, name, 2)) return image;
  if (probes.exists(name) && name.size() >= 2 && has_general_file(probes, name, 2)) return name;
  if (auto found = first_existing(probes, name, {".cph", ".CPH", ".ovr", ".OVR"})) return found;
  const auto path = ANAME(name, PathCode::file);
  const auto n = path.size();
  if (n > 11) {
    // Here the ending is still to be added, so the code that `is_legend_name` finds 11 from the
    // end lies 7 from it: 12 characters plus ".L01" make 16.
    const auto code = path.substr(n - 7, 2);
    if (auto found = first_existing(probes, path, {".L" + code, ".l" + code})) return found;
  }
  return std::nullopt;
}

/// The probes of names built from `name`, in order.
/// `given` is the name as it came, which a GRASS name needs: its first part lies under GISDBASE.
std::optional<IdentifiedImage> by_probe(Probes& probes, const std::string& name,
                                        std::string_view given) {
  struct Probe {
    std::initializer_list<std::string_view> endings;
    ImageType type;
  };
  const std::array<Probe, 4> first_probes = {{
      {{".bmp", ".BMP"}, ImageType::bmp},
      {{".tif", ".TIF"}, ImageType::tiff},
      {{".jpg", ".JPG"}, ImageType::jfif},
      {{".rlc", ".RLC"}, ImageType::rlc},
  }};
  // Table order is precedence: if "pic.bmp" and "pic.tif" both exist, "pic" is the bitmap.
  for (const auto& [endings, type] : first_probes) {
    if (const auto found = first_existing(probes, name, endings)) {
      return IdentifiedImage{type, *found};
    }
  }
  // These endings also need the ERDAS header; a file without it is passed over and the next ending
  // is tried.
  for (const std::string_view ending : {".gis", ".GIS", ".lan", ".LAN"}) {
    const auto path = name + std::string(ending);
    if (probes.exists(path) && has_erdas_header(path)) {
      return IdentifiedImage{ImageType::erdas, path};
    }
  }
  if (const auto grass = grass_raster(probes, std::string(given))) {
    return IdentifiedImage{ImageType::grass, *grass};
  }
  const std::array<Probe, 5> plain_probes = {{
      {{".svf", ".SVF"}, ImageType::svf},
      {{".lat", ".LAT"}, ImageType::lattice},
      {{".bil", ".BIL"}, ImageType::bil},
      {{".bip", ".BIP"}, ImageType::bip},
      {{".bsq", ".BSQ"}, ImageType::bsq},
  }};
  for (const auto& [endings, type] : plain_probes) {
    if (const auto found = first_existing(probes, name, endings)) {
      return IdentifiedImage{type, *found};
    }
  }
  if (const auto adrg = adrg_probe(probes, name)) return IdentifiedImage{ImageType::adrg, *adrg};
  return std::nullopt;
}

std::optional<IdentifiedImage> attempt(std::string_view given) {
  const auto name = sub_env(part2full(given));
  // The limit is applied to the name after expansion, which can differ in length from the one
  // given.
  if (name.size() > image_path_limit) return std::nullopt;
  if (gridio::GenStackExists(name) || gridio::CellLyrExists(name))
    return IdentifiedImage{ImageType::grid, name};
  Probes probes(name);
  for (int index = 0; const auto* driver = raster::imgUdfByIndex(index); ++index) {
    // A driver is asked when the listing leaves at least one of its endings possible. `any_of`
    // over an empty list is false, so a driver must list its endings to be asked at all.
    const bool may_find = std::ranges::any_of(driver->tried_endings, [&](std::string_view ending) {
      return probes.may_exist(name, ending);
    });
    std::string found;
    // The driver's code becomes the `ImageType` unchanged, so both share one numbering.
    if (may_find && driver->identify(name, found)) {
      return IdentifiedImage{static_cast<ImageType>(driver->code), found};
    }
  }
  // A file that does not open, or whose type stays unknown, still goes on to the built names.
  if (probes.may_exist(name)) {
    if (auto file = File::open(name, File::Mode::read)) {
      if (const auto type = by_file(probes, name, *file)) return IdentifiedImage{*type, name};
    }
  }
  return by_probe(probes, name, given);
}

// The position is the type code, so BIL is 8 and GRID 10; moving a word changes what
// `image_type_code` returns.
constexpr std::array<std::string_view, 16> type_words = {
    "SAME", "RLC", "SUNRASTER", "ERDAS", "GRASS",   "SVF",  "LATTICE", "TIFF",
    "BIL",  "BIP", "GRID",      "BSQ",   "IMAGINE", "ADRG", "BMP",     "JFIF"};

constexpr std::array<std::string_view, 14> known_extensions = {
    ".RLC", ".GIS", ".LAN", ".SVF", ".LAT", ".TIF", ".BIL",
    ".BIP", ".BSQ", ".IMG", ".CPH", ".OVR", ".BMP", ".JPG"};

}  // namespace

std::optional<IdentifiedImage> image_identify(std::string_view name) {
  auto found = attempt(name);
  if (!found) {
    // A spelling equal to the given name is skipped, as a second attempt would repeat the first.
    const std::string lowered = CHRLOW(name), raised = CHRCAS(name);
    if (lowered != name) found = attempt(lowered);
    if (!found && raised != name) found = attempt(raised);
    if (!found) found = attempt(ANAME(name, PathCode::file));
  }
  if (!found) return std::nullopt;
  // A grid keeps the path that `attempt` found; the path of any other type is made full here.
  if (found->type != ImageType::grid) found->path = ANAME(found->path, PathCode::file);
  return found;
}

std::optional<IdentifiedImage> IMGTYP(std::string_view name) {
  // This tests the name as given; `attempt` tests the length again after expansion.
  if (name.size() >= 128) return std::nullopt;
  return image_identify(name);
}

ImageExistence IMGEXI(std::string_view name) {
  if (name.size() >= 128) return {.status = -1};
  return img_is_image(name);
}

ImageExistence img_is_image(std::string_view path) {
  ImageExistence existence;
  const auto image = image_identify(path);
  if (!image) return existence;
  existence.word = image_type_name(image->type).value_or("UNKNOWN");
  // An SVF image has status 0 just like a name that is no image; the word tells them apart.
  existence.status = image->type == ImageType::svf ? 0 : 1;
  return existence;
}

std::optional<std::string> image_type_name(ImageType type) {
  const auto word = raster::image_type_word(type);
  if (!word) return std::nullopt;
  return std::string(*word);
}

std::optional<int> image_type_code(std::string_view word) {
  const auto wanted = upper(word);
  for (std::size_t code = 0; code < type_words.size(); ++code) {
    // The first word with the prefix wins: "G" gives GRASS, 4, and "GRI" is needed for GRID, 10.
    // Drivers come after all the built-in words.
    if (type_words[code].starts_with(wanted)) return int(code);
  }
  for (int index = 0; const auto* driver = raster::imgUdfByIndex(index); ++index) {
    if (driver->name.starts_with(wanted)) return driver->code;
  }
  return std::nullopt;
}

std::string image_type_extension(ImageType type, std::string_view text) {
  std::string extended(text);
  if (raster::is_user_format(type)) {
    if (const auto* driver = raster::imgUdfByCode(static_cast<int>(type))) {
      extended += lower(driver->extension);
    }
    return extended;
  }
  // A type without an entry, such as a Sun raster, leaves the text as it came. IMAGINE and ADRG
  // share ".img", so the extension does not lead back to one type.
  constexpr std::array<std::pair<ImageType, std::string_view>, 12> extensions = {{
      {ImageType::rlc, ".rlc"},
      {ImageType::erdas, ".gis"},
      {ImageType::svf, ".svf"},
      {ImageType::lattice, ".lat"},
      {ImageType::tiff, ".tif"},
      {ImageType::bil, ".bil"},
      {ImageType::bip, ".bip"},
      {ImageType::bsq, ".bsq"},
      {ImageType::imagine, ".img"},
      {ImageType::adrg, ".img"},
      {ImageType::bmp, ".bmp"},
      {ImageType::jfif, ".jpg"},
  }};
  for (const auto& [code, extension] : extensions) {
    if (code == type) return extended + std::string(extension);
  }
  return extended;
}

std::optional<std::size_t> image_extension_check(std::string_view name) {
  const auto dot = name.rfind('.');
  // "pic.tif" gives 3. A name without a point skips the known extensions and is compared whole
  // with those of the drivers.
  const auto at = dot == std::string_view::npos ? 0 : dot;
  const auto extension = upper(name.substr(at));
  if (dot != std::string_view::npos) {
    for (const auto known : known_extensions) {
      if (extension == known) return dot;
    }
  }
  for (int index = 0; const auto* driver = raster::imgUdfByIndex(index); ++index) {
    if (extension == upper(driver->extension)) return at;
  }
  return std::nullopt;
}

}  // namespace zor::workspace
