// The output options' entries for callers that work with fixed-width texts: names come in
// blank-padded and are taken without their trailing blanks, and texts go back cut or
// blank-padded to the width the caller declares. Each entry calls one routine of the keyword
// table, the calibration curves, the printer model or the colour file and answers as it does.
//
//   std::string spots;
//   std::array<std::string, 8> includes;
//   const std::int32_t plate = KWDPAS(spots, 64, angles, includes);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "display/kernel/state.h"
#include "display/plot/options/keywords.h"

namespace zor::drawing::plot {

/// The width of the include names and of the names that `KWDINT`, `KWDREA` and `KWDPEN` hold.
inline constexpr std::size_t include_name_width = 128;
inline constexpr std::size_t entry_name_width = 24;

[[nodiscard]] std::int32_t KWDSTD();
[[nodiscard]] std::int32_t KWDFIL(std::string_view name);
void KWDRST();
[[nodiscard]] std::int32_t KWDLIN(std::string_view line);
/// `kwd_get` with `kind` in and out (negative: as stored); `text` receives the value, padded to
/// `width`, only when both indexes are 0 or more, the status is 0 and the kind is text. A
/// negative index receives the count.
[[nodiscard]] std::int32_t KWDGET(std::string_view name, std::int32_t& line, std::int32_t& value,
                                  std::int32_t& kind, std::string& text, std::size_t width,
                                  std::int32_t& integer, float& real);
[[nodiscard]] std::int32_t KWDSTR(std::string_view name, std::string& text, std::size_t width);
[[nodiscard]] std::int32_t KWDINT(std::string_view name, std::int32_t& value);
[[nodiscard]] std::int32_t KWDREA(std::string_view name, float& value);
/// The plate code; the spot names padded to `width`, the include names to 128 characters.
[[nodiscard]] std::int32_t KWDPAS(std::string& spots, std::size_t width,
                                  std::array<float, 8>& angles,
                                  std::array<std::string, 8>& includes);
[[nodiscard]] std::int32_t KWDFNT(std::int32_t font);
/// `kwd_pen`, the name padded to 24 characters.
[[nodiscard]] std::int32_t KWDPEN(std::int32_t& pen, std::array<std::int32_t, 4>& cmyk, float& tint,
                                  std::string& name);
/// The integer of the next line of standard input, or 2 when there is none.
[[nodiscard]] std::int32_t KWDNUM();

[[nodiscard]] std::int32_t CALRD(std::string_view name);
void CALAPP(float& cyan, float& magenta, float& yellow, float& black);
[[nodiscard]] float CALONE(std::span<const CalibrationPoint> points, std::int32_t count,
                           float value);

/// `model_open`; the title padded to `width`.
[[nodiscard]] std::int32_t MDLOPN(std::string_view name, std::int32_t& resolution,
                                  std::int32_t& colour, std::string& title, std::size_t width,
                                  std::int32_t& fourth);
void MDLCLS();
/// `model_section_line`; the line padded to `width`.
[[nodiscard]] std::int32_t MDLSEC(std::string_view section, std::int32_t& position,
                                  std::string& line, std::size_t width);
/// 0 and the paper's origin and corner in points, or 1 when no record has that name.
[[nodiscard]] std::int32_t MDLPAP(std::string_view paper, std::array<std::int32_t, 4>& corners);
/// 0 and the group's frequencies and angles, or 1 when no group matches.
[[nodiscard]] std::int32_t MDLSCR(std::int32_t step, std::int32_t frequency,
                                  std::array<float, 5>& frequencies, std::array<float, 5>& angles);

[[nodiscard]] std::int32_t CLFLUK(std::string_view name, float intensity, ColorRecord& record);
/// The record's name padded to `width`, and its intensity in percent.
void CLFNAM(const ColorRecord& record, std::string& name, std::size_t width, float& intensity);
void CLFSPC(const ColorRecord& record, std::string& text, std::size_t width);
void CLFDSC(const ColorRecord& record, std::string& text, std::size_t width);
void CLFNRM(std::string_view name, std::string& normalised, std::size_t width);
[[nodiscard]] std::int32_t CLFCHK();

}  // namespace zor::drawing::plot
