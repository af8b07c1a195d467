// The back end of library fonts: one font of a library file, read through its header block (the
// character directory) and its font data block (the segments of metrics, kerning, compound
// characters and face data). A character is decoded from the standard or the compressed form of
// its data, transformed to device sub-pixels and streamed into an outline sink part by part.
//
//   auto [status, font] = LibraryFont::ifx_open(path, entry, pool);
//   font->set_transform(transform);          // from the character transformation set-up
//   if (font->ifx_lookup(code) == FontStatus::ok) font->ifx_make_bitmap(desc);
//
// Every offset, size, count and point number read from the file is checked before use: a broken
// header gives 0x43, a broken data block 0x44, broken segments or character data 605.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fonts/library/hinting.h"
#include "fonts/raster/character.h"
#include "fonts/raster/numeric.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::fonts::library {

/// What the character transformation set-up decided, as the back end uses it: the matrix terms
/// in device sub-pixels (2^f a pixel) per design unit, the rotation and size classes, the scale
/// records of both axes and the precision.
struct DeviceTransform {
  double m00 = 0, m01 = 0, m10 = 0, m11 = 0;
  std::int16_t rotation_class = 1;
  std::int16_t size_class = 3;
  ScaleRecord x_record, y_record;
  Precision precision;
  std::int16_t reference_height = 0;  // the face's, and as snapped to whole pixels
  std::int16_t snapped_reference_height = 0;
  bool emboldening = false;  // stems widened by the scale records: hinting rejoins corners
};

/// The face's own scale from segment 109.
struct FaceScale {
  std::int32_t divisor = 0;
  std::int32_t x_resolution = 0;
  std::int32_t y_resolution = 0;
  std::int16_t reference_height = 0;
  std::int16_t small_size_threshold = 210;  // segment 106, else 210
};

/// The font's entry in the font library.
struct LibraryEntry {
  std::uint32_t number = 0;
  std::uint32_t header_offset = 0;
  std::uint16_t header_size = 0;
  std::uint16_t flags = 0;
};

/// A status of the library back end: the font rasterizer's, and those only it gives.
enum class LibraryStatus : std::uint16_t {
  header_unreadable = 0x43,
  data_unreadable = 0x44,
  not_found = 0x45,
  char_unreadable = 0x46,
  form_unprocessable = 702,
  char_too_large = 703,
  skeleton_too_large = 610,
  y_fit_failed = 611,
  x_fit_failed = 612,
  too_many_parts = 805,
  part_missing = 806,
  too_many_coincident = 904,
  too_many_contours = 906,
};
[[nodiscard]] constexpr FontStatus status_of(LibraryStatus s) {
  return FontStatus{std::uint16_t(s)};
}

/// One point of a decoded contour, with its flag byte (bit 0: the segment to the next point is
/// straight) and whether it is an inserted middle point of a curve.
struct ContourPoint {
  std::int32_t x = 0, y = 0;
  std::uint8_t flags = 0;
  bool middle = false;
};

/// One decoded contour: its points in order, middle points inserted at size classes 2 and 3, and
/// the first point again at the end.
struct Contour {
  bool kind_mark = false;
  std::vector<ContourPoint> points;
};

/// The skeletal points of one axis of one contour: their entries in the axis' array of skeletal
/// points and their places in the contour, middle points counted.
struct ContourSkeleton {
  std::vector<std::size_t> entries, places;
};

/// A point of a decoded contour equal to the point before it (for the first point, the last one
/// before the closing point): its contour and its place, middle points counted.
struct CoincidentPoint {
  std::uint16_t contour = 0, place = 0;
};
inline constexpr std::size_t max_coincident_points = 143;

/// One part of a character: its code, directory index, design offset and, once loaded, its
/// device offset (sub-pixels of the precision grid).
struct Part {
  std::uint16_t code = 0;
  std::int32_t index = -1;
  std::int16_t x_offset = 0, y_offset = 0;
  std::int32_t chain = 0;  // the chain index of the font that holds the part
};

/// The component list of the current character: one part for a simple character, up to ten for
/// a compound one with the escapement and orientation code of its compound entry.
struct ifx_parts {
  std::vector<Part> parts;
  bool compound = false;
  std::int16_t escapement = 0;
  std::int16_t orientation = 0;  // bit value 2 mirrors x offsets, 4 y offsets
};
inline constexpr std::size_t max_parts = 10;

/// A box of four coordinates: left, bottom, right, top.
using Box = std::array<std::int32_t, 4>;

/// Widens `box` to hold `other` moved by (dx, dy).
void ifx_union_box(Box& box, const Box& other, std::int32_t dx = 0, std::int32_t dy = 0);

class LibraryFont final {
 public:
  LibraryFont(const LibraryFont&) = delete;
  LibraryFont& operator=(const LibraryFont&) = delete;
  ~LibraryFont() { ifx_close(); }

  /// Hands out the library file's descriptor, opened on demand under a limit of open files
  /// (which may close it again between two uses): 0, or the refusal (0x323, 0x42).
  using FileGate = std::function<FontStatus(File*& file)>;
  /// Opens `entry` of the library file `path`: 0, 0x42, 0x43 or 0x44. With a `gate`, every read
  /// of the file takes its descriptor from the gate; without one the font holds the file open.
  [[nodiscard]] static std::pair<FontStatus, std::unique_ptr<LibraryFont>> ifx_open(
      const std::string& path, const LibraryEntry& entry, MemoryPool& pool, FileGate gate = {});

  /// The directory index of `code`, or -1.
  [[nodiscard]] std::int32_t ifx_find_code(std::uint16_t code) const;
  /// Makes `code` the current character: 0, 0x45 in no form of the font, 805 too many parts,
  /// 806 a part the font lacks.
  FontStatus ifx_lookup(std::uint32_t code);
  /// The face data: none when segment 109 or 105 is missing, or its divisor or a resolution is 0.
  [[nodiscard]] std::optional<FaceScale> ifx_font_setup() const;
  void set_transform(const DeviceTransform& transform) { transform_ = transform; }
  /// The font's place `index` in a chain of `count` fonts, and how to reach the others: a part
  /// of a compound character that the font lacks is taken from the next font of the chain that
  /// has it.
  using ChainFont = std::function<LibraryFont*(int index)>;
  void set_chain(int index, int count, ChainFont chain_font) {
    chain_index_ = index, chain_count_ = count, chain_font_ = std::move(chain_font);
  }
  /// The fallback font for the characters of font `number` that are stored in a form this back
  /// end cannot process (702), opened for one character.
  using FallbackFont = std::function<std::unique_ptr<LibraryFont>(std::uint32_t number)>;
  void set_fallback(FallbackFont fallback) { fallback_font_ = std::move(fallback); }

  struct Escapement {
    std::int16_t value = 0;
    std::int16_t x_unit = 0, y_unit = 0;
  };
  /// The current character's escapement and units from segment 104.
  [[nodiscard]] Escapement ifx_scale() const;
  /// The escapement of space code `code` from segment 105; none for another code or without it.
  [[nodiscard]] std::optional<Escapement> space_escapement(std::uint32_t code) const;
  /// The space that can be removed between `left` and `right` by the sector table `kind`, in
  /// 8782 units an em.
  [[nodiscard]] std::int16_t ifx_pair_kern(int kind, std::uint16_t left, std::uint16_t right) const;
  /// The left-side and right-side spaces of `code` in the four height sectors of table `kind`,
  /// in 1/54 em; none for a space, a code the font lacks or without the table.
  struct Sectors {
    std::array<int, 4> left{}, right{};
  };
  [[nodiscard]] std::optional<Sectors> ifx_kern_sectors(int kind, std::uint16_t code) const;

  /// The orientation code of the current character: 0, or its compound entry's 1 to 7, which the
  /// character transformation set-up applies to the matrix.
  [[nodiscard]] int orientation() const { return components_.orientation; }
  /// Assembles the current character: decodes, hints and transforms every part and fills `desc`.
  FontStatus ifx_make_bitmap(fm_char_desc& desc);
  /// The move of the character's reference point by `d` escapement units along the design x
  /// axis, in the outline's sub-pixels.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> reference_shift(std::int32_t d) const;
  [[nodiscard]] std::size_t part_count() const { return components_.parts.size(); }
  /// Streams part `part` of the character assembled last, every coordinate moved by (dx, dy).
  FontStatus make_part_outline(std::size_t part, fm_outline_sink& sink, std::int32_t dx,
                               std::int32_t dy);
  /// Streams the character assembled last between the sink's `begin_outline` and `end_outline`.
  FontStatus ifx_make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                              std::int32_t dy);
  /// Closes the file and gives back the header and data blocks.
  void ifx_close();

  [[nodiscard]] std::uint32_t number() const { return entry_.number; }

 private:
  struct Segment {
    std::uint32_t offset = 0, size = 0;
    bool present = false;
  };
  struct Metrics {
    std::int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    std::int16_t origin_x = 0, origin_y = 0, escape_x = 0, escape_y = 0;
  };
  /// A part decoded and moved to device sub-pixels x 8, relative to the character's origin.
  struct LoadedPart {
    std::vector<Contour> contours;
    Metrics metrics;
    std::optional<CharacterHints> hints;
    std::vector<CoincidentPoint> coincident;
    std::vector<ContourSkeleton> x_lists, y_lists;  // per contour
  };

  LibraryFont() = default;
  [[nodiscard]] std::optional<std::string_view> segment(int key) const;
  [[nodiscard]] std::optional<std::int16_t> segment_i16(int key, std::size_t at) const;
  [[nodiscard]] std::optional<std::uint16_t> segment_u16(int key, std::size_t at) const;
  [[nodiscard]] std::int64_t design_product() const;
  /// The header block with the character directory: 0 or 0x43.
  FontStatus read_header(File& file, MemoryPool& pool);
  /// The font data block with its segment directory: 0 or 0x44.
  FontStatus read_data_block(File& file, MemoryPool& pool);
  FontStatus find_compound(std::uint16_t code);
  /// The `part_count` parts of a compound entry, mirrored by `orientation`.
  FontStatus read_parts(ByteReader& in, int part_count, int orientation);
  /// Finds each part the font lacks in the fonts after it in the chain: 0, or 806.
  FontStatus find_plugin_parts();
  /// The font holding `part`: this one, or one of the chain; none when it cannot be had.
  LibraryFont* font_of(const Part& part);
  /// Reads `part`, which `owner` holds in a form it cannot process, from the fallback font of
  /// `owner`, kept in `fallback` for its hinting: 0, or 702 when that fails in any way.
  FontStatus read_fallback(const LibraryFont& owner, const Part& part, LoadedPart& loaded,
                           std::unique_ptr<LibraryFont>& fallback);
  FontStatus ifx_read_char(const Part& part, LoadedPart& loaded);
  /// Reads `part` into `loaded` from the font that holds it, or from the fallback font when that
  /// font stores it in a form this back end cannot process; `reader` is the font read from.
  FontStatus ifx_load_part(const Part& part, LoadedPart& loaded, LibraryFont*& reader,
                           std::unique_ptr<LibraryFont>& fallback);
  /// Loads part `p` of the current character, hinted and moved to device sub-pixels x 8 at its
  /// snapped offset, and widens the character's device and design boxes by it. Part 0 of a
  /// character mirrored in place stays at its origin.
  FontStatus ifx_load_component(std::size_t p);
  /// Whether `part`, the first of a character mirrored in y whose design box is `m`, is placed
  /// where mirroring it about its own middle would put it (within 25 design units), so that a
  /// bitmap draws it at its origin and reflects the glyph origin instead.
  [[nodiscard]] bool ifx_mirrors_in_place(const Part& part, const Metrics& m) const;
  /// The device offset of `part`: its design offset transformed and snapped to whole pixels.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> ifx_part_offset(const Part& part) const;
  FontStatus ifx_decode(std::string_view data, LoadedPart& loaded);
  /// The standard form's offsets, metrics and hinting records, then its contours.
  FontStatus decode_standard(std::string_view data, LoadedPart& loaded);
  /// The contours of the standard form from its contour tree at `tree_at`.
  FontStatus ifx_decode_contours(ByteReader& in, std::size_t tree_at, LoadedPart& loaded) const;
  FontStatus ifx_decode_compressed(std::string_view data, LoadedPart& loaded);
  /// The header of the compressed form: flags, the counts of the hinting records, the index of
  /// the reference offset and the italic slant.
  struct CompressedHeader {
    std::uint16_t flags = 0;
    std::uint8_t aligned_points = 0, y_tree = 0, interpolations = 0, alignments = 0, x_tree = 0;
    std::uint8_t reference = 0;
    std::int16_t italic_slant = 0;
  };
  static constexpr std::uint8_t no_alignments = 128;
  /// The hinting records after a compressed header.
  FontStatus compressed_hints(ByteReader& in, const CompressedHeader& head,
                              LoadedPart& loaded) const;
  /// Lists the skeletal points of each contour of `loaded`, per axis, and the points that repeat
  /// the point before them: 0, 610 beyond 96 skeletal points in an axis, 904 beyond 143
  /// coincident points.
  static FontStatus ifx_skeletal_lists(LoadedPart& loaded);
  /// A design point in device sub-pixels for a transformation that keeps to the axes (rotation
  /// classes other than 0): each axis scaled by its record, then turned by the class.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> ifx_to_device_axis(std::int32_t x,
                                                                         std::int32_t y) const;
  /// A design point in device sub-pixels through the general matrix, each product truncated to
  /// 16 bits.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> ifx_to_device_matrix(std::int32_t x,
                                                                           std::int32_t y) const;
  /// The one of the two that the rotation class calls for.
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> to_device(std::int32_t x,
                                                                std::int32_t y) const;
  /// Hints `loaded` when it has hints and moves it to device sub-pixels x 8 from its origin.
  FontStatus ifx_map_part(LoadedPart& loaded, std::int32_t dx, std::int32_t dy);
  FontStatus ifx_hint_part(LoadedPart& loaded, std::int32_t& origin_x, std::int32_t& origin_y);
  /// Adds the contours, curve starts and y-monotone runs of part `p` to `desc`.
  void ifx_count_contours(std::size_t p, fm_char_desc& desc);
  /// The units, box, reference, extents and escapement of the character assembled.
  void describe_character(fm_char_desc& desc) const;

  /// The descriptor to read the file through: 0, or why there is none.
  [[nodiscard]] FontStatus open_file(File*& file);

  LibraryEntry entry_;
  std::optional<File> file_;
  FileGate file_gate_;
  std::string header_, data_;
  PoolCharge header_charge_, data_charge_;
  std::size_t entry_count_ = 0;
  std::uint32_t data_offset_ = 0;  // of the font data block, from the header
  std::uint16_t data_size_ = 0;
  bool truetype_directory_ = false;
  std::array<Segment, 12> segments_{};  // keys 100..111
  std::optional<GlobalHints> global_hints_;

  int chain_index_ = 0, chain_count_ = 1;
  ChainFont chain_font_;
  FallbackFont fallback_font_;
  DeviceTransform transform_;
  OutputForm output_form_ = OutputForm::bitmap;  // of the character assembled last
  ifx_parts components_;
  bool mirror_in_place_ = false;  // of the character assembled last
  std::vector<LoadedPart> loaded_;
  std::vector<char> work_;  // one character's data
  Box box_{};               // the character's device box x 8
  Box design_box_{};        // ... and its design box, from part 0's origin
};

}  // namespace zor::fonts::library
