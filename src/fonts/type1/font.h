// The Type 1 back end: one open Type 1 font (binary-segment or text file) of a font-file context.
//
// Opening parses the clear-text part and the encrypted Private dictionary up to CharStrings;
// the charstrings are loaded later, in file order, only as far as the glyph asked for, and kept.
// The file is closed between lookups: the font keeps where loading resumes. Every table, name and
// charstring is charged to the manager's pool of font files, which may refuse it.
//
//   auto [status, font] = Type1Font::t1_open(path, pool);   // slot 0
//   font->t1_set_matrix(a, b, c, d);                         // slot 2, 1/32768 pixel a unit
//   if (font->t1_new_char(code) == FontStatus::ok) {         // slot 3
//     rasterizer.ras_char_setup(*font, settings, metrics);   // slots 4 and 5
//   }
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fonts/raster/character.h"
#include "fonts/type1/hinting.h"
#include "fonts/type1/interpreter.h"
#include "fonts/type1/outline.h"
#include "fonts/type1/reader.h"

namespace zor::fonts::type1 {

/// Style bits as the font-file context's library flags word holds them.
enum Type1Style : std::uint16_t { t1_bold = 1, t1_sans_serif = 2, t1_italic = 4 };

/// The pool charge of one CharStrings entry and of one Subrs entry, besides their bytes.
inline constexpr std::size_t charstring_entry_bytes = 16;
inline constexpr std::size_t subr_entry_bytes = 12;

class Type1Font final : public CharacterMaker, private CharstringFont {
 public:
  struct Opened {
    FontStatus status = FontStatus::ok;
    std::unique_ptr<Type1Font> font;
  };

  /// Opens the font file `path`: 324 cannot be opened, 325 shorter than six bytes, or the
  /// parse's status (301 to 348).
  [[nodiscard]] static Opened t1_open(const std::string& path, MemoryPool& pool);

  Type1Font(const Type1Font&) = delete;
  Type1Font& operator=(const Type1Font&) = delete;
  ~Type1Font() override = default;

  void t1_set_matrix(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  /// Selects the glyph of a character code: 64 not in the font, 333 a code without a name,
  /// or a loading status (314, 315, 319, 320, 324).
  FontStatus t1_new_char(std::uint32_t code);
  /// Runs the selected glyph's charstring: the outline and its statistics.
  FontStatus make_character(fm_char_desc& desc) override;
  /// The outline built last, moved by (dx, dy); 950 for output form 2.
  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override;
  /// The escapement of the selected glyph in units of 8782 an em, or 0 when its charstring
  /// fails.
  [[nodiscard]] std::int32_t t1_scale();

  [[nodiscard]] std::uint16_t style_flags() const { return style_; }
  [[nodiscard]] const std::array<double, 6>& font_matrix() const { return font_matrix_; }
  [[nodiscard]] const std::array<std::int16_t, 4>& font_bbox() const { return font_bbox_; }
  [[nodiscard]] const FontHints& hints() const { return hints_; }
  [[nodiscard]] std::size_t loaded_count() const { return loaded_; }
  [[nodiscard]] std::size_t charstring_count() const { return charstrings_.size(); }
  [[nodiscard]] std::size_t subr_count() const { return subr_data_.size(); }
  [[nodiscard]] std::int32_t len_iv() const override { return len_iv_; }

 private:
  struct Charstring {
    std::string name;
    CharstringData data;
    PoolCharge charge;
  };

  Type1Font(std::string path, MemoryPool& pool)
      : path_(std::move(path)), pool_(pool), builder_(hinter_) {}

  FontStatus t1_parse_font(FontReader& reader, const FontStream& stream);
  /// A dictionary key and the step that reads its value; a key read `once` passes over later
  /// definitions.
  struct KeyStep {
    std::string_view name;
    FontStatus (Type1Font::*read)(FontReader& reader);
    bool once = false;
  };

  FontStatus parse_clear_text(FontReader& reader);
  FontStatus read_font_matrix(FontReader& reader);
  FontStatus read_weight(FontReader& reader);
  FontStatus read_family_name(FontReader& reader);
  FontStatus read_italic_angle(FontReader& reader);
  FontStatus read_font_bbox(FontReader& reader);

  FontStatus parse_private(FontReader& reader);
  FontStatus read_blue_values(FontReader& reader);
  FontStatus read_other_blues(FontReader& reader);
  FontStatus read_blue_scale(FontReader& reader);
  FontStatus read_blue_shift(FontReader& reader);
  FontStatus read_std_hw(FontReader& reader);
  FontStatus read_std_vw(FontReader& reader);
  FontStatus read_stem_snap_h(FontReader& reader);
  FontStatus read_stem_snap_v(FontReader& reader);
  FontStatus read_len_iv(FontReader& reader);

  FontStatus t1_parse_subrs(FontReader& reader);
  FontStatus set_up_subrs(FontReader& reader);
  /// One "dup index length RD bytes NP" entry, its "dup" already read.
  FontStatus parse_subr(FontReader& reader);
  FontStatus t1_parse_charstrings(FontReader& reader);
  FontStatus t1_load_charstrings(std::string_view name);
  FontStatus load_entry(FontReader& reader, bool& found, std::string_view wanted);
  /// The loaded entry `name` or, reading on, the next one of that name; 64 when absent.
  FontStatus find(std::string_view name);

  std::span<CharstringData> subrs() override { return subr_data_; }
  double matrix_x() const override { return font_matrix_[0]; }
  CharstringData* t1_component(std::int32_t code) override;

  std::string path_;
  MemoryPool& pool_;
  std::vector<Charstring> charstrings_;  // declared size; the first `loaded_` are filled
  std::size_t loaded_ = 0;
  std::unordered_map<std::string, std::size_t> loaded_names_;  // the first entry of each name
  std::vector<CharstringData> subr_data_;
  std::vector<PoolCharge> charges_;
  Charstring* current_ = nullptr;
  FontReader::Resume resume_;
  bool hex_form_ = false;
  bool charstrings_set_up_ = false;

  std::int32_t len_iv_ = 4;
  FontHints hints_;
  std::array<double, 6> font_matrix_{};
  std::array<std::int16_t, 4> font_bbox_{};
  std::uint16_t style_ = 0;
  Hinter hinter_;
  OutlineBuilder builder_;
};

}  // namespace zor::fonts::type1
