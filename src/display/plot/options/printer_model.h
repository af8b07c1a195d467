// The printer model file: a text file that describes one printer. Its first four items are the
// header (native resolution, colour flag, title word, a fourth number); sections begin with a line
// starting "*" and its name: "*PAPER" lines name paper sizes in points, "*SCREEN" groups of three
// lines give halftone screens, and free sections ("*POSITIVE", "*FONT", "*DPI 300" ...) hold lines
// that the PostScript driver copies or searches. One model is open at a time.
//
//   if (model_open("laser.mdl") != 0) ...          // "Error opening laser.mdl."
//   for (std::int32_t at = 0; model_section_line("*FONT", at, line) == 0;) ...
//   model_close();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::drawing::plot {

struct ModelHeader {
  std::int32_t resolution = 0;
  std::int32_t colour = 0;
  std::string title;
  std::int32_t fourth = 0;
};

/// Opens the model and reads its header; 0, or 1 when the file cannot be read or its header is
/// not two integers, a word and an integer.
[[nodiscard]] std::int32_t model_open(std::string_view name, ModelHeader& header);
void model_close();

/// The next line of a section: `position` 0 or less finds the section's first line; the
/// position moves past each line returned. 0 a line, 1 no such section, 2 the section's end.
[[nodiscard]] std::int32_t model_section_line(std::string_view section, std::int32_t& position,
                                              std::string& line);

/// Origin and corner (points, truncated) of the "*PAPER" line of that exact name.
[[nodiscard]] std::optional<std::array<std::int32_t, 4>> model_paper(std::string_view paper);

struct ScreenRecord {
  std::array<float, 5> frequencies{};
  std::array<float, 5> angles{};
};
/// The "*SCREEN" group of a step and frequency; a group cut short or not of numbers matches
/// nothing.
[[nodiscard]] std::optional<ScreenRecord> model_screen(std::int32_t step, std::int32_t frequency);

}  // namespace zor::drawing::plot
