// Typeset text: character codes with embedded commands, each the escape character, a keyword of
// three letters, an optional number and an optional semicolon ("!LIN2;"). `TYPPAR` reads one
// command; `TYPUTL` measures one line without drawing, so that the layout can justify it.
//
//   const TypesetCommand c = TYPPAR(codes.subspan(i));   // c.kind 0: ordinary text
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::text {

/// The commands by their numbers; 0 is ordinary text, -1 a command cut short by the end.
enum class Command : std::int32_t {
  incomplete = -1,
  none = 0,
  end = 1,
  line = 2,
  home = 3,
  font = 4,
  scale = 5,
  slant = 6,
  colour = 7,
  set_tab = 8,
  tab = 9,
  underline = 10,
  superscript = 11,
  subscript = 12,
  back = 13,
  character = 14,
  right = 15,
  left = 16,
  centre = 17,
  both = 18,
  code_set_character = 19,
  upper_script = 20,
  under_script = 21,
  script_ratio = 22,
};

struct TypesetCommand {
  Command kind = Command::none;
  float value = -9999;
  std::int32_t length = 0;  ///< Codes the command takes, its semicolon included.
};

/// The command at the start of `codes`, with the kernel's escape character.
[[nodiscard]] TypesetCommand TYPPAR(std::span<const std::int32_t> codes);

/// Whether a command ends the line it stands in.
[[nodiscard]] bool ends_line(Command kind);

/// The whole part of v + 0.5, held within 32 bits.
[[nodiscard]] std::int32_t nearest(float v);

/// What one line of typeset text measures, device units.
struct TypesetLine {
  std::int32_t ending = 0;  ///< The ending command's number less 1; -1 at END or a bad command.
  Command ended_by = Command::none;
  std::int32_t last = 0;  ///< Codes taken, up to the end of the ending command.
  std::int32_t tabs = 0;  ///< TAB commands before the widest point.
  float width = 0;        ///< The widest position reached, without the trailing gap.
  float stretch = 0;      ///< Character cells since the last TAB there, less one character width.
  float height = 0;
};

/// Measures the line that starts at `codes`, carrying out its commands on a copy of the text and
/// typesetting state: the kernel and the state are left as they were. Errors of routine 314.
[[nodiscard]] TypesetLine TYPUTL(std::span<const std::int32_t> codes);

}  // namespace zor::drawing::text
