// The kernel text's calls into the kernel's bridge to the outline-text engine. While the engine
// is not open, every font number is a stroke font and nothing of an outline font is measured or
// drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zor::drawing::text {

/// Whether the font index names `font` as an outline font or a font set (`TXFCHK` answering 0).
[[nodiscard]] bool outline_font(std::int32_t font);
/// Whether any font of the index has the number `font` (`TXFNAM` with status 0).
[[nodiscard]] bool indexed_font(std::int32_t font);
/// Selects `font` in the outline-text engine (`TXFNUM`) and gives its number back.
[[nodiscard]] std::int32_t engine_font(std::int32_t font);

/// What the outline-text engine is told of a run of codes; sizes in its dots.
struct OutlineRun {
  std::span<const std::int32_t> codes;
  std::int32_t spacing = 1;
  float height = 0;
  float width = 0;
  float slant = 0;
  float angle = 0;
  float gap = 0;
  std::int32_t font = 0;
};

/// The advance of the run (`TXBOXS`), in dots; nothing while the engine is absent.
[[nodiscard]] std::optional<float> outline_advance(const OutlineRun& run);
/// Draws the run as glyph outlines at (x, y) (`TXDRWO`).
void draw_outlines(const OutlineRun& run, float x, float y, float step_resolution);
/// Draws the first code as a filled glyph at (x, y) (`TXDRWF`).
void draw_filled_glyph(const OutlineRun& run, float x, float y);
/// The engine's mode word, the text direction (`TXSMOD`).
void set_outline_mode(std::int32_t direction);
/// The engine's code-set switch (`TXCSET` of 1 when `on`, else 0).
void set_outline_code_set(bool on);
/// The text mask of the current text state for the engine's drawing (`TXPARM`).
void set_outline_mask();

}  // namespace zor::drawing::text
