// The PostScript driver's routines, each the dispatch operation of its name (UPDLIN reaches
// PSTLIN, and so on) or a step that several of them share. Private to the driver's files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/kernel/output_calls.h"
#include "display/plot/dispatch/dispatch.h"

namespace zor::drawing::plot::postscript {

// Options, opening and the document (opening.cpp, document.cpp).
[[nodiscard]] std::int32_t UPDPST(std::int32_t kind, std::string_view name);
[[nodiscard]] std::optional<DeviceDescription> PSTBEG();
void PSTCNV(std::int32_t flag);
void PSTHDR();
void PSTEND();
/// Copies a text file into the document: 0, -1 missing, -2 unreadable.
std::int32_t PSTINC(std::string_view name);
void PSTBBX(double x, double y);
void PSTBOX(OutputBox box);

// Drawing (drawing.cpp).
void stroke_pending();
void PSTCLA();
void PSTLIN(std::span<const OutputPoint> points);
void PSTLWD(std::int32_t& width);
void PSTCAP(std::int32_t& cap);
void PSTJON(std::int32_t& join);
void PSTPGN(std::span<const OutputPoint> points);
void PSTFLS(std::int32_t edges);
void PSTGRB();
void PSTGRE();
void PSTSFP(std::int32_t index);
void PSTLTL(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> bits);
void PSTSTL(std::int32_t tile, std::int32_t width, std::int32_t height, const ColorRecord& ones,
            const ColorRecord& zeros);
std::int32_t PSTCLP(OutputBox box);
void PSTDOT(OutputPoint at, std::int32_t size, const ColorRecord& colour);
void PSTIMG(const ImageHeader& header);
void PSTCEL(const ImageCells& cells);
void PSTEPB(OutputPoint at, double scale);
void PSTEPI(std::span<const std::int32_t> characters);
void PSTEPE();

// Colours (colours.cpp).
struct ResolvedColour {
  std::array<double, 4> cmyk{};
  double tint = -1;
  std::string spot_name;
  std::int32_t mask = 1;
  double pen_width = -1;
  std::string pen_font;
};
[[nodiscard]] std::optional<ResolvedColour> PSTCLR(const ColorRecord& record);
/// True when the two colour records differ in any of their three words.
[[nodiscard]] bool PSTCEQ(const ColorRecord& a, const ColorRecord& b);
void PSTLCL(const ColorRecord& colour);
void PSTFCL(const ColorRecord& colour);
/// A name as PostScript reads it inside parentheses: "(", ")" and "\" escaped, the rest of the
/// characters outside blank to "~" as octal escapes.
[[nodiscard]] std::string escaped(std::string_view text);
/// A font name with blanks, delimiters and control characters turned into "-".
[[nodiscard]] std::string font_name_of(std::string_view name);

// Text (text.cpp).
[[nodiscard]] std::int32_t PSTENC(std::int32_t font);
void PSTTXT(const OutputText& text);

}  // namespace zor::drawing::plot::postscript
