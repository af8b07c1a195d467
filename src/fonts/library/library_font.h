// The back end of library fonts: one font of a library file, read through its header block (the
// character directory) and its font data block (the segments of metrics, kerning, compound
// characters and face data). A character is decoded from the standard or the compressed form of
// its data, transformed to device sub-pixels and streamed into an outline sink part by part.
//
//   auto [status, font] = LibraryFont::ifx_open(path, entry, pool);
//   font->set_transform(transform);          // from the character transformation set-up
//   if (font->ifx_lookup(code) == FontStatus::ok) font->make_character(desc);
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

/// One part of a character: its code, directory index, design offset and, once loaded, its
/// device offset (sub-pixels of the precision grid).
struct Part {
  std::uint16_t code = 0;
  std::int32_t index = -1;
  std::int16_t x_offset = 0, y_offset = 0;
  std::int32_t chain = 0;  // the chain index of the font that holds the part
};

class LibraryFont final : public CharacterMaker {
 public:
  /// Opens `entry` of the library file `path`: 0, 0x42, 0x43 or 0x44.
  [[nodiscard]] static std::pair<FontStatus, std::unique_ptr<LibraryFont>> ifx_open(
      const std::string& path, const LibraryEntry& entry, MemoryPool& pool);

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

  /// Assembles the current character: decodes and transforms every part and fills `desc`.
  FontStatus make_character(CharDesc& desc) override;
  [[nodiscard]] std::size_t part_count() const override { return parts_.size(); }
  /// Streams part `part` of the character assembled last, every coordinate moved by (dx, dy).
  FontStatus make_part_outline(std::size_t part, OutlineSink& sink, std::int32_t dx,
                               std::int32_t dy) override;
  FontStatus make_outline(const CharDesc& desc, OutlineSink& sink, std::int32_t dx,
                          std::int32_t dy) override;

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
  FontStatus ifx_decode(std::string_view data, LoadedPart& loaded);
  FontStatus ifx_decode_standard(std::string_view data, LoadedPart& loaded);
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
  /// Gives the hints of a decoded compressed character their skeletal point totals.
  static FontStatus count_skeletal_points(LoadedPart& loaded);
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> to_device(std::int32_t x,
                                                                std::int32_t y) const;
  /// Hints `loaded` when it has hints and moves it to device sub-pixels x 8 from its origin.
  FontStatus ifx_map_part(LoadedPart& loaded, std::int32_t dx, std::int32_t dy);
  FontStatus ifx_hint_part(LoadedPart& loaded, std::int32_t& origin_x, std::int32_t& origin_y);
  /// Reads, hints and transforms every part; counts contours and runs and takes the device box.
  FontStatus assemble_parts(CharDesc& desc);
  /// The units, box, reference, extents and escapement of the character assembled.
  void describe_character(CharDesc& desc) const;

  LibraryEntry entry_;
  std::optional<File> file_;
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
  std::vector<Part> parts_;
  bool compound_ = false;
  std::int16_t compound_escapement_ = 0;
  std::vector<LoadedPart> loaded_;
  std::vector<char> work_;             // one character's data
  std::array<std::int32_t, 4> box_{};  // the character's device box x 8: left, bottom, right, top
};

}  // namespace zor::fonts::library
