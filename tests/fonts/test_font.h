// Small TrueType fonts made to order, and a font source over their bytes, for the tests of the
// scaler and the back end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fonts/truetype/scaler.h"

namespace zor::fonts::testing {

struct TestPoint {
  std::int16_t x = 0, y = 0;
  bool on = true;
};

struct TestGlyph {
  std::vector<std::vector<TestPoint>> contours;
  std::string instructions;
  std::uint16_t advance = 500;
  std::int16_t lsb = 0;
  std::string raw;  // the whole glyph record, in place of contours
};

struct TestFont {
  std::uint16_t units_per_em = 1000;
  std::uint16_t head_flags = 0;
  std::uint16_t twilight_points = 4;
  std::uint16_t stack_elements = 64;
  std::uint16_t function_defs = 4;
  std::uint16_t component_depth = 2;
  std::vector<TestGlyph> glyphs{TestGlyph{}};  // glyph 0 draws nothing
  std::string cmap;                            // the whole table; empty: format 4 mapping 'A'..
  std::map<std::string, std::string> extra;    // further tables by tag
  bool leave_out_hmtx = false;
  std::uint16_t long_metrics = 0;                          // 0: every glyph has its own advance
  std::vector<std::pair<std::string, std::string>> later;  // entries after the sorted ones

  /// The font file: directory, then the tables in tag order.
  [[nodiscard]] std::string bytes() const;
};

/// A format 4 "cmap" of platform 3, encoding 1, mapping codes `first`... to glyphs 1...
[[nodiscard]] std::string cmap_mapping(std::uint16_t first, std::uint16_t count);
/// A "cmap" whose (3, 1) record points at `subtable` (format word first).
[[nodiscard]] std::string cmap_with(const std::string& subtable);
[[nodiscard]] std::string be16(std::uint16_t v);
[[nodiscard]] std::string be32(std::uint32_t v);
/// A composite glyph record of `components` records (flags, glyph, arguments, scales).
[[nodiscard]] std::string composite(const std::string& components);

/// The path of one of the system's fonts by a short name (LS, LR LiberationSans and Serif, DS
/// DejaVuSerif, DM DejaVuSansMono, DV DejaVuSans, DB DejaVuSans-Bold), linked into a directory of
/// the test's own, for a font name has at most 62 characters.
[[nodiscard]] std::string font(const std::string& name);

class BytesSource final : public FontSource {
 public:
  explicit BytesSource(std::string bytes);
  std::optional<std::string_view> data(std::uint32_t offset, std::uint32_t length) override;
  std::optional<GlyphBytes> glyph(std::uint16_t index, std::uint32_t offset,
                                  std::uint32_t length) override;

 private:
  std::string bytes_;
  std::uint32_t glyf_ = 0, glyf_length_ = 0;
};

class HeapPool final : public MemoryPool {
 public:
  explicit HeapPool(std::size_t limit = SIZE_MAX) : limit_(limit) {}
  bool take(std::size_t bytes) override;
  void give_back(std::size_t bytes) override { used -= bytes; }
  std::size_t used = 0;

 private:
  std::size_t limit_;
};

}  // namespace zor::fonts::testing
