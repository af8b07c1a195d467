/*
 * Gathers the facts of a raster image step by step, keeps them in the process's image block and
 * prints them on request. `image_describe` asks the raster and workspace libraries for one
 * property after another and gives up at the first step that counts as a failure, so its caller
 * gets either a full set of facts or nothing. `RPTIMG` then turns the facts into the words and
 * numbers that the coded getters return, and `PRTIMG` writes the same facts as a two-column
 * report.
 */
#include "general/describe/image_report.h"

#include <cmath>

#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "raster/information/image_information.h"
#include "raster/information/image_queries.h"
#include "workspace/image_identification.h"
#include "workspace/image_properties.h"

namespace zor::describe {

namespace {

using raster::ImageType;

constexpr std::size_t line_width = 79;

std::string colour_word(ColourType colour) {
  switch (colour) {
    case ColourType::monochrome: return "MONOCHROME";
    case ColourType::grayscale: return "GRAYSCALE";
    case ColourType::pseudocolour: return "PSEUDOCOLOR";
    case ColourType::multiband: return "MULTIBAND";
    case ColourType::true_colour: return "TRUECOLOR";
    default: return "UNKNOWN";
  }
}

/// ".TRUE." and ".FALSE." in the block, "TRUE" and "FALSE" in the report.
std::string state_word(Tristate state, bool logical) {
  if (state == Tristate::yes) return logical ? ".TRUE." : "TRUE";
  if (state == Tristate::no) return logical ? ".FALSE." : "FALSE";
  return "UNKNOWN";
}

// Any other answer, negative ones included, becomes unknown and not an error.
Tristate from_answer(int answer) {
  if (answer == 1) return Tristate::yes;
  if (answer == 0) return Tristate::no;
  return Tristate::unknown;
}

// The order of the tests decides: several bands win over a colour map, and the depth counts only
// once the map is known to be absent. A single band of depth 8 without a map is grayscale; a BMP
// of depth 24 is true colour, and at depth 1 it is monochrome, because that test comes before the
// one on the type.
ColourType colour_of(const ImageFacts& facts, ImageType type) {
  if (facts.bands > 1) return ColourType::multiband;
  if (facts.colour_map == Tristate::yes) return ColourType::pseudocolour;
  if (facts.colour_map != Tristate::no) return ColourType::unknown;
  if (facts.depth == 1) return ColourType::monochrome;
  // A bitmap pixel of 16 or 32 bits holds its colour itself, as a deep Sun raster pixel does.
  if (type == ImageType::graphics_file || (type == ImageType::sun_raster && facts.depth >= 24) ||
      (type == ImageType::bmp && facts.depth >= 16)) {
    return ColourType::true_colour;
  }
  return ColourType::grayscale;
}

// Says the reason and returns the empty result, so that each step can leave in a single statement.
// `value` stays empty for the messages that have no place for it.
std::optional<ImageFacts> failed(std::string_view form, std::string_view value = {}) {
  INFORM(form, value);
  return std::nullopt;
}

}  // namespace

std::optional<ImageFacts> image_describe(std::string_view name) {
  ImageFacts facts;
  const auto image = workspace::image_identify(name);
  if (!image) return failed("Unable to identify image %1%", name);
  const auto type = image->type;
  const auto& path = image->path;
  const int code = static_cast<int>(type);
  facts.format = workspace::image_type_name(type).value_or("");
  // A world transformation that is read without error but is absent also fails the describe,
  // unlike the size, bands and depth below, where an absent value leaves zeros.
  const auto world = raster::imgReadWorld(type, path);
  if (!world.ok() || !world.value) return failed("Unable to get image to map transformation");
  facts.rotated = raster::imgisrC(*world.value) ? Tristate::yes : Tristate::no;
  const auto cell = raster::imgcelC(code, path);
  if (!cell) return failed("Unable to get image cell size for %1%", path);
  facts.cell = {cell->width, cell->height};
  const auto box = raster::imgboxC(code, path);
  if (!box) return failed("Unable to get image extent for %1%", path);
  facts.extent = *box;
  const auto size = raster::imgReadSize(type, path);
  if (!size.ok()) return failed("Unable to get image extent");
  if (size.value) facts.dims = {size.value->columns, size.value->rows};
  const auto bands = raster::imgReadBands(type, path);
  if (!bands.ok()) return failed("Unable to get image band number");
  // Zero bands then pass for a single band, both in `colour_of` and in the heading of the
  // statistics.
  facts.bands = bands.value.value_or(0);
  const auto depth = workspace::imgReadDepth(type, path);
  if (!depth.ok()) return failed("Unable to get image depth");
  facts.depth = depth.value.value_or(0);
  // A format without statistics answers 0; a failed answer is a statistics file that is damaged.
  const auto statistics = workspace::imgReadStats(type, path);
  if (statistics.result < 0) return failed("Unable to get image statistics");
  // With a result of 0 the four statistics keep their initial -9999, by which `PRTIMG` recognises
  // that there are none.
  if (statistics.result > 0 && statistics.value) {
    const auto& s = *statistics.value;
    facts.statistics = {s.minimum, s.maximum, s.mean, s.deviation};
  }
  // A compression query that fails does not stop the describe; the property is kept as unknown.
  facts.compressed = from_answer(workspace::imgReadCompression(type, path).result);
  const int colour_map = workspace::imgReadColormap(type, path);
  // Only the answer for a damaged map is fatal to the describe; other answers than 0 and 1 become
  // unknown, and for a single-band image the colour type then does too.
  if (colour_map == workspace::damaged_colour_map) return failed("Unable to get image colormap");
  facts.colour_map = from_answer(colour_map);
  // This comes last because it reads the bands, the depth and the colour map set above.
  facts.colour = colour_of(facts, type);
  return facts;
}

std::optional<ImageFacts> imgdscC(std::string_view name) {
  // The length is taken before any trimming, so blanks at the end count towards the limit.
  if (name.size() > workspace::image_path_limit) return std::nullopt;
  return image_describe(name);
}

std::optional<IdentifiedName> IMGIDN(std::string_view name) {
  const auto end = name.find_last_not_of(' ');
  // For "pic  " the last character that is not blank is at 2, so three characters are kept; a name
  // that is empty or all blanks is passed on as an empty view.
  const auto trimmed = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  const auto image = workspace::IMGTYP(trimmed);
  if (!image) return std::nullopt;
  return IdentifiedName{static_cast<int>(image->type), image->path};
}

// The image is identified here for its path and once more inside `imgdscC` for its facts. The
// reasons that `image_describe` gives go to INFORM even with printing off; only the closing
// message depends on `printing`.
DescribeStatus RPTIMG(std::string_view name, Printing printing) {
  auto& block = image_description();
  block.is_set = false;
  const auto identified = IMGIDN(name);
  const std::string path = identified ? identified->path : std::string();
  const auto facts = imgdscC(name);
  if (!facts) {
    if (printing == Printing::on) NONFTL("Unable to describe image %1%", name);
    return DescribeStatus::failed;
  }
  block.is_set = true;
  block.texts = {EFILE(path),
                 path,
                 facts->format,
                 colour_word(facts->colour),
                 state_word(facts->compressed, true),
                 state_word(facts->colour_map, true),
                 state_word(facts->rotated, true)};
  // Elements 0 to 3 take the statistics, 4 to 7 the extent and 8 and 9 the cell size. Getter codes
  // start at 1, so RPIDBL(1) is the minimum, RPIDBL(5) the first extent value and RPIDBL(9) the
  // cell width.
  for (std::size_t at = 0; at < 4; ++at) {
    block.reals[at] = facts->statistics[at];
    block.reals[4 + at] = facts->extent[at];
  }
  block.reals[8] = facts->cell[0];
  block.reals[9] = facts->cell[1];
  block.counts = {facts->depth, facts->dims[0], facts->dims[1], facts->bands};
  if (printing == Printing::off) return DescribeStatus::ok;
  // The block remains set when the reader stops the report, since it was filled before printing.
  return PRTIMG(name, *facts) ? DescribeStatus::ok : DescribeStatus::stopped;
}

bool PRTIMG(std::string_view name, const ImageFacts& facts) {
  bool going = true;
  const auto line = [&](const std::string& text) {
    // After the first refusal no further line is written, and the false value lasts until the
    // return.
    going = going && P23WRT(text.empty() ? " " : text) == Status::ok;
  };
  const auto real = [](double value) { return Decimals{value, 3}; };
  line(CHRJST(MESSUB("Description of Image %1%", name), line_width, Justify::centre));
  line("");
  line(MESSUB("Image Format :%1,-18%            Image Depth =  %2, -20%", facts.format,
              facts.depth));
  line(MESSUB("Image Type :%1,-20%            Image Bands =  %2, -20%", colour_word(facts.colour),
              facts.bands));
  line(MESSUB("Image Colormap :%1, -16%            Number of Columns =  %2, -14%",
              state_word(facts.colour_map, false), facts.dims[0]));
  line(MESSUB("Image Compressed :%1,-14%            Number of Rows =  %2,-17%",
              state_word(facts.compressed, false), facts.dims[1]));
  line(MESSUB("Image Rotated :%1,-17%            Pixel Size DX = %2,-19%",
              state_word(facts.rotated, false), real(facts.cell[0])));
  line(MESSUB("%1,-44%Pixel Size DY = %2, -19%", "", real(facts.cell[1])));
  line("");
  // One value at least 1 away from -9999 is enough. A minimum of 0 gives 9999 and counts as
  // present; four untouched values each give 0 and count as absent. The margin avoids an exact
  // comparison of floats.
  const bool has_statistics = std::ranges::any_of(
      facts.statistics, [](float value) { return std::abs(double(value) + 9999) >= 1; });
  const auto& e = facts.extent;
  if (has_statistics) {
    // The band is named only when there are several, as the statistics describe just the first.
    line(facts.bands < 2
             ? "          BOUNDARY                                 STATISTICS"
             : "          BOUNDARY                                 STATISTICS (1st band)");
    line("");
    const auto& s = facts.statistics;
    line(MESSUB("Xmin =%1,-26%            Minimum Value = %2,-19%", real(e[0]), real(s[0])));
    line(MESSUB("Ymin =%1,-26%            Maximum Value = %2,-19%", real(e[1]), real(s[1])));
    line(MESSUB("Xmax =%1,-26%            Mean          = %2,-19%", real(e[2]), real(s[2])));
    line(MESSUB("Ymax =%1,-26%            Standard Deviation = %2,-14%", real(e[3]), real(s[3])));
  } else {
    line("          BOUNDARY                                 STATISTICS");
    line("");
    line(MESSUB("Xmin =%1,-26%         No statistic information available", real(e[0])));
    line(MESSUB("Ymin =%1,-26%", real(e[1])));
    line(MESSUB("Xmax =%1,-26%", real(e[2])));
    line(MESSUB("Ymax =%1,-26%", real(e[3])));
  }
  return going;
}

}  // namespace zor::describe
