/*
 * Finds, reads and writes the six-number text files that place an image, and works out a default
 * placement and the area an image covers. Lookups build candidate names from the image's path and
 * try them in order through read_candidate. Reading stops at the first file that opens, while the
 * searches go on past damaged ones. A world gives x as w[0] * column + w[2] * row + w[4], and y
 * likewise from the odd elements.
 */
#include "raster/world/world_files.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/vkbase/names.h"
#include "raster/library/scanning.h"
#include "support/file.h"

namespace zor::raster {

namespace {

/// The longest world file read: six numbers need far less, and text beyond is never looked at.
constexpr std::uint64_t world_file_limit = 64 * 1024;

// A name that is too long counts as absent, like a file that does not open; opened_short covers a
// failed read and unusable numbers.
enum class Candidate { absent, opened_short, read };

struct Reading {
  Candidate outcome = Candidate::absent;
  World world{};
};

Reading read_candidate(const std::string& name) {
  if (name.size() > world_name_limit) return {};
  auto file = File::open(name, File::Mode::read);
  if (!file) return {};
  std::string text(std::min(file->size(), world_file_limit), '\0');
  if (file->read_at(0, text) != File::Read::ok) return {Candidate::opened_short};
  const auto world = scan_reals<6>(text);
  // Numbers that place the image nowhere are damage, which counts as too few of them.
  if (!world || !places_image(*world)) return {Candidate::opened_short};
  return {Candidate::read, *world};
}

// The span must not be empty, since its first name is the answer when no candidate reads well.
WorldFileSearch search(std::span<const std::string> names) {
  for (const auto& name : names) {
    if (read_candidate(name).outcome == Candidate::read) return {true, name};
  }
  return {false, names.front()};
}

}  // namespace

// Turns "pic.tifw" into "pic.tfw" from the first and third letters of the extension and a
// lower-case w, even for "pic.tifW". An extension of another length, as in "pic.jpegw", comes back
// unchanged.
std::string imgWorldName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  const auto extension = name.substr(dot + 1);
  if (extension.size() != 4 || (extension[3] != 'w' && extension[3] != 'W')) {
    return std::string(name);
  }
  std::string shortened(name.substr(0, dot + 1));
  shortened += extension[0];
  shortened += extension[2];
  shortened += 'w';
  return shortened;
}

Status imgWriteWorld(std::string_view path, const World& world) {
  auto name = std::string(path) + "w";
  if (IS83WORKSPACE(name)) name = imgWorldName(name);
  // A world that places the image nowhere would be refused when read: it is not written, and
  // the old world file stays.
  if (name.size() > world_name_limit || !places_image(world)) return Status::failed;
  std::string text;
  for (const double value : world)
    fmt::format_to(std::back_inserter(text), "{:35.14f} \n", value);
  // Written beside the old world file, which a failed write leaves as it was.
  auto replacement = FileReplacement::begin(name);
  if (!replacement) return Status::failed;
  const bool written = replacement->file().write(text) == Status::ok;
  return status_of(written && replacement->commit() == Status::ok);
}

Status IMGWRITEWORLD_F(int, std::string_view name, const World& world) {
  if (name.size() > 128) return Status::failed;
  return imgWriteWorld(name, world);
}

std::optional<World> imgReadWorldFile(std::string_view path) {
  const std::string base(path);
  const std::array candidates = {
      imgWorldName(base + "w"), imgWorldName(base + "W"), base + "w", base + "W",
      base + ".world",          base + ".WORLD"};
  for (const auto& name : candidates) {
    const auto reading = read_candidate(name);
    if (reading.outcome == Candidate::read) return reading.world;
    // A damaged file ends the lookup: a bad pic.tfw is not passed over for a good pic.tifw.
    if (reading.outcome == Candidate::opened_short) return std::nullopt;
  }
  return std::nullopt;
}

WorldFileSearch imgFindWorld(std::string_view path) {
  const std::string base(path);
  const std::array names = {base + "w", base + "W", base + ".world", base + ".WORLD"};
  return search(names);
}

WorldFileSearch imgFindWorld3(std::string_view path) {
  const std::string base(path);
  const std::array names = {imgWorldName(base + "w"), imgWorldName(base + "W")};
  return search(names);
}

World imgDefaultWorld(std::int64_t rows) {
  // With 100 rows, row 0 lies at y = 99 and row 99 at y = 0.
  return {1.0, 0.0, 0.0, -1.0, 0.0, static_cast<double>(rows) - 1.0};
}

// Whole coordinates are cell centres, so the edges lie half a cell outside. For 100 rows and 200
// columns in the default world the box is -0.5, -0.5, 199.5, 99.5: lowest x and y, then highest x
// and y.
Box imgWorldBox(std::int64_t rows, std::int64_t columns, const World& world) {
  const double right = static_cast<double>(columns) - 0.5;
  const double bottom = static_cast<double>(rows) - 0.5;
  const std::array<std::array<double, 2>, 4> corners = {
      {{-0.5, -0.5}, {right, -0.5}, {right, bottom}, {-0.5, bottom}}};
  Box box = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // A rotated world can put an extreme at any corner, so all four are transformed.
  for (const auto& [column, row] : corners) {
    const double x = world[0] * column + world[2] * row + world[4];
    const double y = world[1] * column + world[3] * row + world[5];
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  }
  return box;
}

}  // namespace zor::raster
