#include "raster/headers/standard_headers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "platform/vkbase/strings.h"
#include "raster/library/image_geometry.h"
#include "raster/library/memory.h"
#include "raster/library/scanning.h"
#include "support/file.h"

namespace zor::raster {

namespace {

template <class Number>
std::optional<Number> number_in(std::string_view word) {
  return TextScanner(word).number<Number>();
}

/// A statistic: a number that is not finite says nothing of a band.
std::optional<float> finite_in(std::string_view word) {
  const auto value = number_in<float>(word);
  return value && std::isfinite(*value) ? value : std::nullopt;
}

/// Calls `take` for each line of the file at `path`; false when it cannot be opened or read.
bool for_each_line(const std::string& path, const std::function<void(std::string_view)>& take) {
  auto file = File::open(path, File::Mode::read);
  if (!file) return false;
  for (;;) {
    std::string_view line;
    switch (file->read_line(line)) {
      case File::Read::ok: take(line); break;
      case File::Read::end: return true;
      case File::Read::cut:
      case File::Read::failed: return false;
    }
  }
}

/// The lower-case companion when it exists, else the upper-case one when that does.
std::optional<std::string> existing_companion(std::string_view path, std::string_view extension) {
  for (const auto& spelling : {std::string(extension), upper(extension)}) {
    auto name = bil_companion(path, spelling);
    if (name && imgExists(*name)) return name;
  }
  return std::nullopt;
}

bool is_comment(std::string_view line) {
  const auto first = TextScanner(line).word();
  return first && (first->front() == '!' || first->front() == '#');
}

bool not_given(std::string_view word) { return word == "#" || word == "!"; }

bool apply_byte_order(StandardHeader& header, std::string_view value) {
  if (value == "I" || value == "i") return header.byte_order = std::endian::little, true;
  if (value == "M" || value == "m") return header.byte_order = std::endian::big, true;
  return false;
}

bool apply_layout(StandardHeader& header, std::string_view value) {
  if (value == "bil" || value == "BIL") return header.layout = StandardLayout::bil, true;
  if (value == "bip" || value == "BIP") return header.layout = StandardLayout::bip, true;
  if (value == "bsq" || value == "BSQ") return header.layout = StandardLayout::bsq, true;
  return false;
}

/// The whole-number field that `keyword` names, or null for any other keyword.
std::int32_t* integer_field(StandardHeader& header, std::string_view keyword) {
  if (keyword == "NROWS") return &header.rows;
  if (keyword == "NCOLS") return &header.columns;
  if (keyword == "NBANDS") return &header.bands;
  if (keyword == "NBITS") return &header.bits;
  if (keyword == "SKIPBYTES") return &header.skip_bytes;
  if (keyword == "BANDROWBYTES") return &header.band_row_bytes;
  if (keyword == "TOTALROWBYTES") return &header.total_row_bytes;
  if (keyword == "BANDGAPBYTES") return &header.band_gap_bytes;
  return nullptr;
}

/// The real field that `keyword` names, or null for any other keyword; a corner marks its axis
/// as placed.
float* real_field(StandardHeader& header, bool& has_x, bool& has_y, std::string_view keyword) {
  if (keyword == "XDIM") return &header.xdim;
  if (keyword == "YDIM") return &header.ydim;
  if (keyword == "ULXMAP") return has_x = true, &header.ulx;
  if (keyword == "ULYMAP") return has_y = true, &header.uly;
  return nullptr;
}

template <class Number>
bool scan_into(Number& field, std::string_view value) {
  const auto scanned = number_in<Number>(value);
  if (scanned) field = *scanned;
  return scanned.has_value();
}

/// Applies one keyword and its value; false for a value that does not scan.
bool apply(StandardHeader& header, bool& has_x, bool& has_y, std::string_view keyword,
           std::string_view value) {
  if (keyword == "BYTEORDER") return apply_byte_order(header, value);
  if (keyword == "LAYOUT") return apply_layout(header, value);
  if (auto* field = integer_field(header, keyword)) return scan_into(*field, value);
  if (auto* field = real_field(header, has_x, has_y, keyword)) return scan_into(*field, value);
  return true;
}

/// Whether `keyword` is one that the header knows.
bool is_keyword(StandardHeader& header, std::string_view keyword) {
  bool has_x = false, has_y = false;
  return keyword == "BYTEORDER" || keyword == "LAYOUT" || integer_field(header, keyword) ||
         real_field(header, has_x, has_y, keyword);
}

struct ColourLine {
  std::int32_t value;
  std::uint8_t red, green, blue;
};

std::optional<ColourLine> colour_line(std::string_view line) {
  if (is_comment(line)) return std::nullopt;
  TextScanner in(line);
  std::array<std::int32_t, 4> numbers{};
  for (auto& number : numbers) {
    const auto scanned = in.number<std::int32_t>();
    if (!scanned) return std::nullopt;
    number = *scanned;
  }
  if (numbers[0] < 0) return std::nullopt;
  // Components are bytes: larger values keep their low eight bits.
  return ColourLine{numbers[0], static_cast<std::uint8_t>(numbers[1]),
                    static_cast<std::uint8_t>(numbers[2]), static_cast<std::uint8_t>(numbers[3])};
}

void statistics_line(std::string_view line, StandardStatistics& statistics) {
  if (is_comment(line)) return;
  TextScanner in(line);
  const auto band = in.number<std::int32_t>();
  if (!band || *band < 1 || *band >= statistics_bands) return;
  std::vector<std::string_view> words;
  while (words.size() < 6) {
    const auto word = in.word();
    if (!word) break;
    words.push_back(*word);
  }
  if (words.size() < 2) return;
  const auto minimum = finite_in(words[0]);
  const auto maximum = finite_in(words[1]);
  if (!minimum || !maximum) return;
  auto& entry = statistics[*band];
  entry.present = true;
  entry.minimum = *minimum;
  entry.maximum = *maximum;
  // A word that is neither a finite number nor a mark counts as not given.
  const auto given = [](std::string_view word) {
    return not_given(word) ? std::nullopt : finite_in(word);
  };
  if (words.size() >= 4) {
    entry.mean = given(words[2]).value_or(-1.0f);
    entry.deviation = given(words[3]).value_or(-1.0f);
  }
  if (words.size() == 6) {
    if (const auto low = given(words[4])) {
      entry.stretch_low = *low;
      if (const auto high = given(words[5])) entry.stretch_high = *high;
    }
  }
}

Status write_text(std::string_view path, const std::string& text) {
  auto file = File::open(std::string(path), File::Mode::truncate);
  if (!file) return Status::failed;
  const bool written = file->write(text) == Status::ok;
  return status_of(file->close() == Status::ok && written);
}

std::string statistics_text(const StandardStatistics& statistics) {
  std::string text;
  auto out = std::back_inserter(text);
  for (int band = 0; band < statistics_bands; ++band) {
    const auto& entry = statistics[band];
    if (!entry.present) continue;
    const double minimum = entry.minimum, maximum = entry.maximum;
    const double mean = entry.mean, deviation = entry.deviation;
    const double low = entry.stretch_low, high = entry.stretch_high;
    if (entry.has_stretch() && deviation > 0) {
      fmt::format_to(out, "{} {:.0f} {:.0f} {:.1f} {:.1f} {:.1f} {:.1f}\n", band, minimum, maximum,
                     mean, deviation, low, high);
    } else if (entry.has_stretch()) {
      fmt::format_to(out, "{} {:.0f} {:.0f} # # {:.1f} {:.1f}\n", band, minimum, maximum, low,
                     high);
    } else if (deviation > 0) {
      fmt::format_to(out, "{} {:.0f} {:.0f} {:.1f} {:.1f}\n", band, minimum, maximum, mean,
                     deviation);
    } else {
      fmt::format_to(out, "{} {:.0f} {:.0f} # # \n", band, minimum, maximum);
    }
  }
  return text;
}

/// The colour lines of a colour file, with their smallest and largest value.
struct ColourLines {
  std::vector<ColourLine> lines;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

/// Nothing when the file does not read or has no colour line.
std::optional<ColourLines> read_colour_lines(std::string_view path) {
  ColourLines found;
  const bool read = for_each_line(std::string(path), [&](std::string_view line) {
    if (const auto colour = colour_line(line)) found.lines.push_back(*colour);
  });
  if (!read || found.lines.empty()) return std::nullopt;
  const auto [low, high] = std::ranges::minmax(found.lines, {}, &ColourLine::value);
  found.minimum = low.value;
  found.maximum = high.value;
  return found;
}

/// The most values a table beside an image may span: those that a colour index of 24 bits names.
constexpr std::int64_t image_colour_span_limit = std::int64_t{1} << 24;

/// The colour lines beside the image at `path` when each value is one that a pixel of the image
/// can hold: below two to the power of its depth, which is 8 when its header does not read; and
/// when they span no more values than `image_colour_span_limit`, so that a few lines never set
/// aside gigabytes for the grey between them.
std::optional<ColourLines> image_colour_lines(std::string_view path) {
  const auto name = existing_companion(path, ".clr");
  if (!name) return std::nullopt;
  auto found = read_colour_lines(*name);
  if (!found) return std::nullopt;
  const auto header = bilReadHeader(path);
  const int bits = std::clamp(header ? header->bits : StandardHeader{}.bits, 0, 32);
  if (std::int64_t{found->maximum} >= std::int64_t{1} << bits) return std::nullopt;
  if (std::int64_t{found->maximum} - found->minimum + 1 > image_colour_span_limit)
    return std::nullopt;
  return found;
}

std::optional<StandardColours> colour_table(const ColourLines& found, std::int32_t offset) {
  if (offset < 0) return std::nullopt;
  StandardColours colours;
  colours.minimum = found.minimum;
  colours.maximum = found.maximum;
  const std::int64_t count = std::int64_t{offset} + colours.maximum - colours.minimum + 1;
  if (count > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  for (auto* band : {&colours.red, &colours.green, &colours.blue}) {
    auto block = imgCalloc(static_cast<std::size_t>(count), 1);
    if (!block) return std::nullopt;
    band->assign(block->begin(), block->end());
    std::fill(band->begin() + offset, band->end(), std::uint8_t{30});
  }
  for (const auto& line : found.lines) {
    const auto at = static_cast<std::size_t>(std::int64_t{line.value} - colours.minimum + offset);
    colours.red[at] = line.red;
    colours.green[at] = line.green;
    colours.blue[at] = line.blue;
  }
  return colours;
}

}  // namespace

std::optional<std::string> bil_companion(std::string_view path, std::string_view extension) {
  if (path.size() < 4) return std::nullopt;
  return std::string(path.substr(0, path.size() - 4)) + std::string(extension);
}

Result<StandardHeader, std::string> bil_header_or_fault(std::string_view path) {
  const auto name = existing_companion(path, ".hdr");
  if (!name) {
    const auto expected = bil_companion(path, ".hdr");
    return fmt::format("Image file {} has no header {}\n", path, expected.value_or(".hdr"));
  }
  StandardHeader header;
  bool has_x = false, has_y = false;
  std::string fault;
  const bool read = for_each_line(*name, [&](std::string_view line) {
    TextScanner in(line);
    const auto keyword = in.word();
    const auto value = in.word();
    if (!keyword || !fault.empty()) return;
    // Keywords are words of printable letters: other bytes are a damaged line, not one to pass
    // over as a keyword the header does not know. A comment may hold any text.
    if (!is_comment(line) && std::any_of(keyword->begin(), keyword->end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E;
        })) {
      fault = fmt::format("Header {}: a keyword holds bytes that no keyword has\n", *name);
      return;
    }
    const std::string known = CHRFCS(*keyword);
    // A keyword of the header without its value is a line that does not read, as a file cut
    // after the keyword leaves it; an unknown keyword is ignored with or without one.
    if (value && !apply(header, has_x, has_y, known, *value))
      fault =
          fmt::format("Header {}: the value \"{}\" of {} does not read\n", *name, *value, known);
    else if (!value && is_keyword(header, known))
      fault = fmt::format("Header {}: {} has no value\n", *name, known);
  });
  if (!read) return fmt::format("Header {} cannot be read\n", *name);
  if (!fault.empty()) return fault;
  header.placed = has_x && has_y;
  return header;
}

std::optional<StandardHeader> bilReadHeader(std::string_view path) {
  auto header = bil_header_or_fault(path);
  if (!header) return std::nullopt;
  return *header;
}

bool bilHasColorsByName(std::string_view path) { return image_colour_lines(path).has_value(); }

std::optional<std::string> bil_damage(std::string_view path, const StandardHeader& h) {
  if (h.rows < 1 || h.columns < 1 || h.bands < 1 || h.skip_bytes < 0 || h.band_gap_bytes < 0 ||
      h.band_row_bytes < 0 || h.total_row_bytes < 0)
    return fmt::format("Header of {} gives no usable image size\n", path);
  // Corners and cell sizes are damage whether or not both corners are given.
  if (!places_image({h.xdim, 0, 0, -double(h.ydim), h.ulx, h.uly}))
    return fmt::format("Header of {} gives no usable placement\n", path);
  // An image file that is not there is refused where it is opened.
  std::error_code error;
  const auto size = std::filesystem::file_size(std::string(path), error);
  if (error) return std::nullopt;
  // The least the rows take: every band's cells, packed, without gaps.
  const std::int64_t band_row = (std::int64_t{h.columns} * std::max(h.bits, 1) + 7) / 8;
  const std::uint64_t data = size - std::min<std::uint64_t>(size, h.skip_bytes);
  if (static_cast<std::uint64_t>(band_row) >
      data / static_cast<std::uint64_t>(h.rows) / static_cast<std::uint64_t>(h.bands))
    return fmt::format("Image file {} is shorter than its header says\n", path);
  return std::nullopt;
}

std::optional<StandardColours> bilReadColorsByName(std::string_view path) {
  const auto found = image_colour_lines(path);
  return found ? colour_table(*found, 0) : std::nullopt;
}

std::optional<StandardColours> bilReadColors(std::string_view path, std::int32_t offset) {
  const auto found = read_colour_lines(path);
  return found ? colour_table(*found, offset) : std::nullopt;
}

std::optional<StandardStatistics> bilReadStatsByName(std::string_view path) {
  const auto name = existing_companion(path, ".stx");
  return name ? bilReadStats(*name) : std::nullopt;
}

std::optional<StandardStatistics> bilReadStats(std::string_view path) {
  StandardStatistics statistics{};
  const bool read = for_each_line(
      std::string(path), [&](std::string_view line) { statistics_line(line, statistics); });
  if (!read) return std::nullopt;
  return statistics;
}

Status bilWriteHeader(std::string_view path, const StandardHeader& header) {
  const auto name = bil_companion(path, ".hdr");
  if (!name) return Status::failed;
  std::string text;
  auto out = std::back_inserter(text);
  fmt::format_to(out, "BYTEORDER      {}\n", header.byte_order == std::endian::big ? 'M' : 'I');
  const char* layout = header.layout == StandardLayout::bil   ? "BIL"
                       : header.layout == StandardLayout::bip ? "BIP"
                       : header.layout == StandardLayout::bsq ? "BSQ"
                                                              : nullptr;
  if (layout) {
    fmt::format_to(out, "LAYOUT       {}\n", layout);
    fmt::format_to(out, "NROWS         {}\nNCOLS         {}\n", header.rows, header.columns);
    fmt::format_to(out, "NBANDS        {}\nNBITS         {}\n", header.bands, header.bits);
    if (header.placed) {
      fmt::format_to(out, "ULXMAP       {:f}\nULYMAP       {:f}\n", double(header.ulx),
                     double(header.uly));
      fmt::format_to(out, "XDIM         {:f}\nYDIM         {:f}\n", double(header.xdim),
                     double(header.ydim));
    }
    fmt::format_to(out, "BANDROWBYTES         {}\nTOTALROWBYTES        {}\n", header.band_row_bytes,
                   header.total_row_bytes);
    fmt::format_to(out, "BANDGAPBYTES         {}\n", header.band_gap_bytes);
  }
  const Status written = write_text(*name, text);
  return layout ? written : Status::failed;
}

Status bilWriteColorsByName(std::string_view path, const StandardColours& colours) {
  const auto name = bil_companion(path, ".clr");
  return name ? bilWriteColors(*name, colours) : Status::failed;
}

Status bilWriteColors(std::string_view path, const StandardColours& colours) {
  const std::int64_t count = std::int64_t{colours.maximum} - colours.minimum + 1;
  for (const auto* band : {&colours.red, &colours.green, &colours.blue}) {
    if (count > 0 && std::int64_t(band->size()) < count) return Status::failed;
  }
  std::string text = "# value red green blue\n\n";
  for (std::int64_t at = 0; at < count; ++at) {
    fmt::format_to(std::back_inserter(text), "{} {} {} {}\n", colours.minimum + at, colours.red[at],
                   colours.green[at], colours.blue[at]);
  }
  return write_text(path, text);
}

Status bilWriteStatsByName(std::string_view path, const StandardStatistics& statistics) {
  const auto name = bil_companion(path, ".stx");
  return name ? bilWriteStats(*name, statistics) : Status::failed;
}

Status bilWriteStats(std::string_view path, const StandardStatistics& statistics) {
  return write_text(path, statistics_text(statistics));
}

}  // namespace zor::raster
