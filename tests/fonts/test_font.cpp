/*
 * Assembles complete TrueType files in memory from a short description of glyphs and serves them
 * to the scaler. Big-endian words are joined into glyphs and character maps, which
 * TestFont::bytes() lays out as tables behind a directory; BytesSource then answers reads from
 * that text within its bounds. Apart from this there is a memory pool with a limit and a folder of
 * short links to installed fonts.
 */
#include "test_font.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "support/bytes.h"

namespace zor::fonts::testing {

std::string be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string be32(std::uint32_t v) {
  return be16(static_cast<std::uint16_t>(v >> 16)) + be16(v & 0xFFFF);
}

// A contour count of 0xFFFF, or -1, marks a composite glyph. The box is all zeros, so its xMin
// counts as 0 when the origin is worked out.
std::string composite(const std::string& components) {
  return be16(0xFFFF) + be16(0) + be16(0) + be16(0) + be16(0) + components;
}

// The offset 12 is the 4-byte header plus the one 8-byte record, after which the subtable follows
// at once.
std::string cmap_with(const std::string& subtable) {
  return be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + subtable;
}

// Codes from `first` on map to glyphs from 1 on: for 'A', 65, the delta is 1 - 65, and 65 + 1 - 65
// = 1. The second segment is the closing one the format requires. With a count of 0 the end lies
// below the start, so no code matches.
std::string cmap_mapping(std::uint16_t first, std::uint16_t count) {
  const auto last = static_cast<std::uint16_t>(first + count - 1);
  std::string s = be16(4) + be16(32) + be16(0) + be16(4) + be16(4) + be16(1) + be16(0);
  s += be16(last) + be16(0xFFFF) + be16(0) + be16(first) + be16(0xFFFF);
  s += be16(static_cast<std::uint16_t>(1 - first)) + be16(1) + be16(0) + be16(0);
  return cmap_with(s);
}

namespace {

// Raw bytes take precedence over contours, and a glyph with neither has no data at all. The flags
// carry only the on-curve bit, so every coordinate is a 16-bit difference from the previous point,
// running on across contours.
std::string simple_glyph(const TestGlyph& glyph) {
  if (!glyph.raw.empty()) return glyph.raw;
  if (glyph.contours.empty()) return {};
  std::int16_t x_min = INT16_MAX, y_min = INT16_MAX, x_max = INT16_MIN, y_max = INT16_MIN;
  std::string ends, flags, xs, ys;
  int count = 0;
  std::int16_t x = 0, y = 0;
  for (const auto& contour : glyph.contours) {
    for (const TestPoint& p : contour) {
      x_min = std::min(x_min, p.x), x_max = std::max(x_max, p.x);
      y_min = std::min(y_min, p.y), y_max = std::max(y_max, p.y);
      flags += static_cast<char>(p.on ? 1 : 0);
      xs += be16(static_cast<std::uint16_t>(p.x - x));
      ys += be16(static_cast<std::uint16_t>(p.y - y));
      x = p.x, y = p.y;
      ++count;
    }
    ends += be16(static_cast<std::uint16_t>(count - 1));
  }
  std::string s = be16(static_cast<std::uint16_t>(glyph.contours.size())) +
                  be16(static_cast<std::uint16_t>(x_min)) +
                  be16(static_cast<std::uint16_t>(y_min)) +
                  be16(static_cast<std::uint16_t>(x_max)) + be16(static_cast<std::uint16_t>(y_max));
  s += ends + be16(static_cast<std::uint16_t>(glyph.instructions.size())) + glyph.instructions;
  s += flags + xs + ys;
  if (s.size() % 2) s += '\0';
  return s;
}

}  // namespace

std::string TestFont::bytes() const {
  // The extra tables go in first, and emplace does not replace an existing key, so a test can
  // override any generated table.
  std::map<std::string, std::string> tables = extra;
  std::string glyf, loca = be32(0), hmtx;
  std::uint16_t points = 0, contours = 0, instructions = 0, all_points = 0, all_contours = 0;
  const std::size_t longs = long_metrics ? long_metrics : glyphs.size();
  for (const TestGlyph& glyph : glyphs) {
    glyf += simple_glyph(glyph);
    loca += be32(static_cast<std::uint32_t>(glyf.size()));
    // A full entry takes 4 bytes. With three long metrics the fourth glyph finds 12 bytes written
    // and adds its bearing only.
    if (hmtx.size() < 4 * longs) hmtx += be16(glyph.advance);
    hmtx += be16(static_cast<std::uint16_t>(glyph.lsb));
    std::size_t n = 0;
    for (const auto& contour : glyph.contours)
      n += contour.size();
    points = std::max(points, static_cast<std::uint16_t>(n));
    contours = std::max(contours, static_cast<std::uint16_t>(glyph.contours.size()));
    instructions = std::max(instructions, static_cast<std::uint16_t>(glyph.instructions.size()));
    // The sums over all glyphs serve as the limits for composites, whose own contour lists are
    // empty and add nothing.
    all_points = static_cast<std::uint16_t>(all_points + n);
    all_contours = static_cast<std::uint16_t>(all_contours + glyph.contours.size());
  }
  std::string head = be32(0x10000) + be32(0x10000) + be32(0) + be32(0x5F0F3CF5) + be16(head_flags) +
                     be16(units_per_em) + std::string(16, '\0') + std::string(8, '\0') + be16(0) +
                     be16(8) + be16(2) + be16(1) + be16(0);
  std::string hhea =
      be32(0x10000) + std::string(30, '\0') + be16(static_cast<std::uint16_t>(longs));
  std::string maxp = be32(0x10000) + be16(static_cast<std::uint16_t>(glyphs.size())) +
                     be16(points) + be16(contours) + be16(all_points) + be16(all_contours) +
                     be16(2) + be16(twilight_points) + be16(8) + be16(function_defs) + be16(2) +
                     be16(stack_elements) + be16(instructions) + be16(4) + be16(component_depth);
  tables.emplace("head", head);
  tables.emplace("hhea", hhea);
  tables.emplace("maxp", maxp);
  tables.emplace("glyf", glyf);
  tables.emplace("loca", loca);
  if (!leave_out_hmtx) tables.emplace("hmtx", hmtx);
  tables.emplace("cmap", cmap.empty()
                             ? cmap_mapping('A', static_cast<std::uint16_t>(glyphs.size() - 1))
                             : cmap);
  std::vector<std::pair<std::string, std::string>> entries(tables.begin(), tables.end());
  entries.insert(entries.end(), later.begin(), later.end());
  std::string out =
      be32(0x10000) + be16(static_cast<std::uint16_t>(entries.size())) + std::string(6, '\0');
  std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * entries.size());
  std::string data;
  // Tags must have four characters. The length is recorded without the padding, while offsets
  // include it: after a table of 54 bytes the next one starts 56 bytes further on.
  for (const auto& [tag, table] : entries) {
    out += tag + be32(0) + be32(offset + static_cast<std::uint32_t>(data.size())) +
           be32(static_cast<std::uint32_t>(table.size()));
    data += table;
    while (data.size() % 4)
      data += '\0';
  }
  return out + data;
}

// The text must begin with a whole table directory, as TestFont::bytes() writes it.
BytesSource::BytesSource(std::string bytes) : bytes_(std::move(bytes)) {
  const auto count = load<std::uint16_t>(bytes_.data() + 4, std::endian::big);
  for (std::size_t i = 0; i < count; ++i) {
    const char* entry = bytes_.data() + 12 + 16 * i;
    if (std::string_view(entry, 4) == "glyf") {
      glyf_ = load<std::uint32_t>(entry + 8, std::endian::big);
      glyf_length_ = load<std::uint32_t>(entry + 12, std::endian::big);
    }
  }
}

std::optional<std::string_view> BytesSource::data(std::uint32_t offset, std::uint32_t length) {
  // The sum is made in 64 bits because in 32 it could wrap: 0xFFFFFFF0 + 0x20 would become 0x10
  // and pass.
  if (std::uint64_t{offset} + length > bytes_.size()) return std::nullopt;
  return std::string_view(bytes_).substr(offset, length);
}

// The offset counts from the start of the glyf table, and the bound is that table's length, not
// the end of the file.
std::optional<GlyphBytes> BytesSource::glyph(std::uint16_t, std::uint32_t offset,
                                             std::uint32_t length) {
  if (std::uint64_t{offset} + length > glyf_length_) return std::nullopt;
  return GlyphBytes{bytes_.substr(glyf_ + offset, length), {}};
}

bool HeapPool::take(std::size_t bytes) {
  // Comparing with what is left avoids an overflow in used + bytes. With a limit of 100 and 80
  // used, a request for 30 is refused and `used` stays at 80.
  if (bytes > limit_ - used) return false;
  used += bytes;
  return true;
}

namespace {

/// A folder of links that the process which made it removes when it ends.
struct LinkFolder {
  std::filesystem::path path;
  pid_t maker = getpid();
  explicit LinkFolder(std::filesystem::path made) : path(std::move(made)) {}
  LinkFolder(const LinkFolder&) = delete;
  LinkFolder& operator=(const LinkFolder&) = delete;
  ~LinkFolder() {
    std::error_code ignored;
    // A forked child that exits normally destroys its copy of the static folder too; the check
    // keeps it from deleting links the parent still uses. The error code keeps the destructor from
    // throwing.
    if (getpid() == maker) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string font(const std::string& name) {
  // Made on the first call and shared by later ones. The process number in the name gives each
  // running process a folder of its own.
  static const LinkFolder folder{[] {
    const std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("zf" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    const std::pair<const char*, const char*> links[] = {
        {"LS", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        {"LR", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"},
        {"DS", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
        {"DM", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
        {"DV", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"DB", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    for (const auto& [short_name, target] : links) {
      std::error_code ignored;
      // A link can be made even when its target is missing, so an absent font shows only when the
      // returned path is opened.
      std::filesystem::create_symlink(target, d / short_name, ignored);
    }
    return d;
  }()};
  return (folder.path / name).string();
}

}  // namespace zor::fonts::testing
