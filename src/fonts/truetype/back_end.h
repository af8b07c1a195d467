// The TrueType back end: one open TrueType font of a font-file context, made ready for the font
// manager's operations and the outline rasterizer.
//
// Opening reads the file's twelve tables that the scaler uses into one compact font image with a
// directory of its own; "glyf" stays in the file and glyphs are read from it on demand. Every
// block is charged to the manager's pool for font files, which may refuse it.
//
//   auto [status, font] = TrueTypeFont::tt_open(path, context);  // slot 0
//   font->tt_set_matrix(a, b, c, d);                              // slot 2, 16.16 terms
//   if (font->tt_new_char(code) == FontStatus::ok) {              // slot 3
//     rasterizer.ras_char_setup(*font, settings, metrics);         // slots 4 and 5
//   }
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fonts/raster/character.h"
#include "fonts/truetype/scaler.h"
#include "support/file.h"

namespace zor::fonts {

/// Style bits of a TrueType font, as the font-file context's library flags word holds them.
enum StyleFlag : std::uint16_t {
  style_bold = 1,
  style_sans_serif = 2,
  style_italic = 4,
  style_fixed_pitch = 8,  // fixed pitch of unknown pitch: no "hmtx"
  style_pitch_10 = 16,
  style_pitch_12 = 32,
};

/// What the font manager's font-file context gives the back end.
struct FontFileContext {
  MemoryPool* pool = nullptr;       // the pool of font files
  bool foreign_flags = false;       // the specification carries flag 0x800 or 0x400
  std::uint16_t cmap_platform = 0;  // 3 and 1 with a symbol set, else 0 and 0
  std::uint16_t cmap_encoding = 0;
  Fixed x_weight = fixed_one;  // copied from the specification before each set-transform
};

class TrueTypeFont final : public CharacterMaker, private FontSource {
 public:
  struct Opened {
    FontStatus status = FontStatus::ok;
    std::unique_ptr<TrueTypeFont> font;
  };

  /// Opens the font file `name`; 400 when it cannot be opened, 413 when it is shorter than its
  /// directory says, 401, 403 when the pool refuses a block, 406 when the scaler refuses the font.
  [[nodiscard]] static Opened tt_open(const std::string& name, const FontFileContext& context);

  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;
  ~TrueTypeFont() override;

  /// A new transformation of four 16.16 terms; 407 when the scaler refuses it.
  FontStatus tt_set_matrix(Fixed a, Fixed b, Fixed c, Fixed d);
  /// Selects the glyph of a character code; 64 when the font has none.
  FontStatus tt_new_char(std::uint32_t code);
  /// The grid-fitted outline of the selected glyph and its statistics; 408 or 414 on failure.
  FontStatus make_character(fm_char_desc& desc) override;
  /// The outline built last, moved by (dx, dy); 953 for output form 2.
  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override;
  /// The advance of the selected glyph in units of 8782 an em, which the caller keeps as its last
  /// width.
  [[nodiscard]] std::int32_t tt_scale();

  [[nodiscard]] std::uint16_t style_flags() const { return style_; }
  /// The x weight the next transform's pixel diameter is made from.
  void set_x_weight(Fixed weight) { context_.x_weight = weight; }
  [[nodiscard]] std::size_t image_size() const { return image_.size(); }
  [[nodiscard]] const Scaler& scaler() const { return scaler_; }

 private:
  explicit TrueTypeFont(const FontFileContext& context) : context_(context) {}

  FontStatus tt_read_font_file(const std::string& name);
  FontStatus tt_start_scaler();
  void tt_style_flags();
  void tt_outline_stats(fm_char_desc& desc);

  std::optional<std::string_view> data(std::uint32_t offset, std::uint32_t length) override;
  std::optional<GlyphBytes> glyph(std::uint16_t index, std::uint32_t offset,
                                  std::uint32_t length) override;

  FontFileContext context_;
  std::vector<PoolCharge> charges_;  // the records, the image and the scaler's blocks
  std::optional<File> file_;
  std::string image_;
  std::uint64_t glyf_offset_ = 0;
  std::uint32_t glyf_length_ = 0;
  Scaler scaler_;
  ScalerOutput output_;
  std::uint16_t style_ = 0;
  std::uint16_t advance_ = 0;  // the last advance the scaler reported
};

}  // namespace zor::fonts
