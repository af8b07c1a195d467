// The Type 1 charstring interpreter: runs a glyph's charstring (with its Subrs, flex, hint
// replacement and accented characters) and draws the hinted outline through the outline builder.
//
//   CharstringRun run(font_program, hinter, builder);
//   auto status = run.t1_run_charstring(entry, desc, RunMode::full);
//
// A run allocates nothing and stops with 325 on anything the format does not allow: a reserved
// command byte, too few or too many operands, subroutines nested beyond the return stack, a
// division by zero, data that end without endchar, or more than `command_limit` commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fonts/raster/character.h"
#include "fonts/type1/hinting.h"
#include "fonts/type1/outline.h"

namespace zor::fonts::type1 {

/// One Subrs entry, and the data of one CharStrings entry: charstring bytes, eexec-decrypted and
/// still under the charstring encryption until first run, with their charge to the pool.
struct t1_subr {
  std::vector<std::uint8_t> bytes;
  bool decrypted = false;
  bool defined = false;
  PoolCharge charge;

  /// Decrypts in place on first use.
  void decrypt();
};

/// What a run needs of its font.
class CharstringFont {
 public:
  virtual ~CharstringFont() = default;
  [[nodiscard]] virtual std::span<t1_subr> subrs() = 0;
  [[nodiscard]] virtual std::int32_t len_iv() const = 0;
  [[nodiscard]] virtual double matrix_x() const = 0;  // FontMatrix[0]
  /// The charstring of the StandardEncoding code `code`; none when unnamed or not in the font.
  [[nodiscard]] virtual t1_subr* t1_component(std::int32_t code) = 0;
};

enum class RunMode : std::uint8_t { full, metrics_only };

/// Status of a charstring that breaks the format's rules.
inline constexpr FontStatus charstring_broken = FontStatus{325};
inline constexpr FontStatus subr_missing = FontStatus{313};
inline constexpr FontStatus component_missing = FontStatus{326};
inline constexpr std::int32_t command_limit = 100000;

class CharstringRun {
 public:
  CharstringRun(CharstringFont& font, Hinter& hinter, t1_outline& builder)
      : font_(font), hinter_(hinter), builder_(builder) {}

  FontStatus t1_run_charstring(t1_subr& entry, fm_char_desc& desc, RunMode mode);

 private:
  struct Position {
    const t1_subr* data = nullptr;
    std::size_t offset = 0;
  };
  enum class Part : std::uint8_t { none, base, accent };

  /// The next charstring number after its first byte `v` (32 to 255); none when cut short.
  std::optional<std::int32_t> read_number(std::uint8_t v);
  FontStatus step(std::uint8_t command);

  // The commands, each over its operands as popped.
  FontStatus hstem(std::span<std::int32_t> a);
  FontStatus vstem(std::span<std::int32_t> a);
  FontStatus vmoveto(std::span<std::int32_t> a);
  FontStatus rlineto(std::span<std::int32_t> a);
  FontStatus hlineto(std::span<std::int32_t> a);
  FontStatus vlineto(std::span<std::int32_t> a);
  FontStatus rrcurveto(std::span<std::int32_t> a);
  FontStatus closepath(std::span<std::int32_t> a);
  FontStatus callsubr(std::span<std::int32_t> a);
  FontStatus return_from_subr(std::span<std::int32_t> a);
  FontStatus escape_prefix(std::span<std::int32_t> a);
  FontStatus hsbw(std::span<std::int32_t> a);
  FontStatus endchar_command(std::span<std::int32_t> a);
  FontStatus moveto(std::span<std::int32_t> a);
  FontStatus lineto(std::span<std::int32_t> a);
  FontStatus curveto(std::span<std::int32_t> a);
  FontStatus rmoveto(std::span<std::int32_t> a);
  FontStatus hmoveto(std::span<std::int32_t> a);
  FontStatus vhcurveto(std::span<std::int32_t> a);
  FontStatus hvcurveto(std::span<std::int32_t> a);

  FontStatus escape(std::uint8_t command);
  FontStatus enter(t1_subr& data);
  FontStatus push(std::int32_t v);
  [[nodiscard]] bool has(std::size_t count) const { return depth_ >= count; }
  std::int32_t pop() { return stack_[--depth_]; }
  /// The `count` operands on top of the stack, popped.
  std::span<std::int32_t> operands(std::size_t count);

  FontStatus move();
  FontStatus line();
  FontStatus curve(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t x3, std::int32_t y3);
  FontStatus close_then_move();
  FontStatus side_bearing(std::int32_t sbx, std::int32_t sby, std::int32_t wx);
  FontStatus seac(std::span<const std::int32_t> args);
  FontStatus endchar();
  FontStatus t1_othersubr(std::int32_t number, std::int32_t count);
  FontStatus t1_flex(std::span<const std::int32_t, 12> curves, std::int32_t height,
                     std::int32_t end_x, std::int32_t end_y);
  FontStatus flex_curves(std::span<const std::int32_t, 12> curves);
  /// Moves the point before the flex onto the end's device coordinate on one axis when it lies
  /// within half a pixel of it.
  void align_flex(std::optional<std::size_t> before, bool vertical_axis, std::int32_t end_x,
                  std::int32_t end_y);

  CharstringFont& font_;
  Hinter& hinter_;
  t1_outline& builder_;
  fm_char_desc* desc_ = nullptr;
  RunMode mode_ = RunMode::full;
  bool ended_ = false;

  std::array<std::int32_t, 50> stack_{};
  std::size_t depth_ = 0;
  std::array<Position, 11> returns_{};
  std::size_t return_depth_ = 0;
  Position at_;

  std::int32_t x_ = 0, y_ = 0, sbx_ = 0, sby_ = 0, wx_ = 0;
  bool closed_ = false;
  bool flex_ = false;
  std::int32_t flex_x_ = 0, flex_y_ = 0;

  Part part_ = Part::none;
  std::int32_t parts_ = 0, expected_parts_ = 0;
  std::int32_t base_origin_ = 0, kept_base_origin_ = 0;
  std::int32_t asb_ = 0, adx_ = 0, ady_ = 0, accent_code_ = 0;
};

}  // namespace zor::fonts::type1
