// The Type 1 back end: one open Type 1 font (binary-segment or text file) of a font-file context.
//
// Opening parses the clear-text part and the encrypted Private dictionary up to CharStrings;
// the charstrings are loaded later, in file order, only as far as the glyph asked for, and kept.
// The file is closed between lookups: the font keeps where loading resumes. Every table, name and
// charstring is charged to the manager's pool of font files, which may refuse it.
//
//   auto [status, font] = t1_font_state::t1_open(path, pool);  // slot 0
//   font->t1_set_matrix(a, b, c, d);                          // slot 2, 1/32768 pixel a unit
//   if (font->t1_new_char(code) == FontStatus::ok) {          // slot 3
//     font->t1_make_bitmap(desc);                             // slot 4
//     font->outline().t1_make_outline(desc, sink, dx, dy);    // slot 5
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

class t1_font_state final : private CharstringFont {
 public:
  struct Opened {
    FontStatus status = FontStatus::ok;
    std::unique_ptr<t1_font_state> font;
  };

  /// Opens the font file `path`: 324 cannot be opened, 325 shorter than six bytes, or the
  /// parse's status (301 to 348). A clear-text part that ends without a FontMatrix, or with one
  /// that holds a number that is not finite or maps every glyph onto a line, is 301; input that
  /// ends before CharStrings is 314.
  [[nodiscard]] static Opened t1_open(const std::string& path, MemoryPool& pool);

  t1_font_state(const t1_font_state&) = delete;
  t1_font_state& operator=(const t1_font_state&) = delete;
  ~t1_font_state() override { t1_close(); }

  void t1_set_matrix(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  /// Selects the glyph of a character code: 64 not in the font, 333 a code without a name,
  /// or a loading status (314, 315, 319, 320, 324).
  FontStatus t1_new_char(std::uint32_t code);
  /// Runs the selected glyph's charstring: the outline and its statistics.
  FontStatus t1_make_bitmap(fm_char_desc& desc);
  /// The outline the last full run built, which slot 5 replays.
  [[nodiscard]] const t1_outline& outline() const { return builder_; }
  /// Gives back every loaded charstring and Subrs entry with their tables.
  void t1_close();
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
  /// One CharStrings entry: the glyph's name and its charstring.
  struct t1_charstring {
    std::string name;
    PoolCharge name_charge;
    t1_subr data;
  };

  t1_font_state(std::string path, MemoryPool& pool)
      : path_(std::move(path)), pool_(pool), builder_(hinter_) {}

  FontStatus t1_parse_font(FontReader& reader, const FontStream& stream);
  /// A dictionary key and the step that reads its value; a key read `once` passes over later
  /// definitions.
  struct KeyStep {
    std::string_view name;
    FontStatus (t1_font_state::*read)(FontReader& reader);
    bool once = false;
  };

  FontStatus parse_clear_text(FontReader& reader);
  FontStatus read_font_matrix(FontReader& reader);
  /// Whether the FontMatrix read so far is finite and invertible: one that is not places no
  /// glyph anywhere.
  [[nodiscard]] bool usable_font_matrix() const;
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
  /// Gives back the CharStrings entries, their names and their table.
  void t1_free_charstrings();
  /// Gives back the Subrs entries and their table.
  void t1_free_subrs();
  FontStatus load_entry(FontReader& reader, bool& found, std::string_view wanted);
  /// The loaded entry `name` or, reading on, the next one of that name; 64 when absent.
  FontStatus find(std::string_view name);

  std::span<t1_subr> subrs() override { return subr_data_; }
  double matrix_x() const override { return font_matrix_[0]; }
  t1_subr* t1_component(std::int32_t code) override;

  std::string path_;
  MemoryPool& pool_;
  std::vector<t1_charstring> charstrings_;  // declared size; the first `loaded_` are filled
  std::size_t loaded_ = 0;
  std::unordered_map<std::string, std::size_t> loaded_names_;  // the first entry of each name
  std::vector<t1_subr> subr_data_;
  PoolCharge charstrings_table_, subrs_table_;
  t1_charstring* current_ = nullptr;
  FontReader::Resume resume_;
  bool hex_form_ = false;
  bool charstrings_set_up_ = false;

  std::int32_t len_iv_ = 4;
  FontHints hints_;
  std::array<double, 6> font_matrix_{};
  std::array<std::int16_t, 4> font_bbox_{};
  std::uint16_t style_ = 0;
  Hinter hinter_;
  t1_outline builder_;
};

}  // namespace zor::fonts::type1
