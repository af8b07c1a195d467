/*
 * Holds one printer model in memory as a list of lines and answers look-ups from that copy, so the
 * file is read just once, in model_open. model_section_line steps through a section with a cursor
 * the caller keeps, and the paper and screen look-ups are loops over it. While no model is held, a
 * section read answers 1 and both look-ups return nullopt.
 */
#include "display/plot/options/printer_model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "display/plot/options/numbers.h"

namespace zor::drawing::plot {
namespace {

constexpr std::size_t line_limit = 255;

/// The open model's lines; empty when none is open.
std::optional<std::vector<std::string>>& model() {
  static std::optional<std::vector<std::string>> lines;
  return lines;
}

/// The lines of the file, each at most 255 characters, a longer one continuing as the next.
std::vector<std::string> lines_of(std::istream& in) {
  std::vector<std::string> lines;
  std::string whole;
  while (std::getline(in, whole)) {
    if (!whole.empty() && whole.back() == '\r') whole.pop_back();
    std::string_view rest = whole;
    // The body runs once even for an empty line, so blank lines keep their place in the list. A
    // line of 600 characters becomes entries of 255, 255 and 90.
    do {
      lines.emplace_back(rest.substr(0, line_limit));
      rest.remove_prefix(std::min(rest.size(), line_limit));
    } while (!rest.empty());
  }
  return lines;
}

template <class Number, std::size_t count>
std::optional<std::array<Number, count>> numbers(std::string_view line) {
  const auto read = read_numbers<Number, count>(line);
  if (!read) return std::nullopt;
  return read->first;
}

// Joins the lines with newlines and takes the first four blank-separated words, so the header may
// lie on one line or spread over several. The header argument is written only once all four items
// have been read.
bool header_of(const std::vector<std::string>& lines, ModelHeader& header) {
  std::string text;
  for (const std::string& l : lines)
    text += l + '\n';
  std::istringstream items(text);
  std::array<std::string, 4> word;
  for (std::string& w : word) {
    if (!(items >> w)) return false;
  }
  const auto first = numbers<std::int32_t, 1>(word[0]);
  const auto second = numbers<std::int32_t, 1>(word[1]);
  const auto fourth = numbers<std::int32_t, 1>(word[3]);
  if (!first || !second || !fourth) return false;
  header = {(*first)[0], (*second)[0], word[2].substr(0, 127), (*fourth)[0]};
  return true;
}

}  // namespace

std::int32_t model_open(std::string_view name, ModelHeader& header) {
  // Closing first means that a failed open leaves no model, not the previous one.
  model_close();
  std::ifstream in{std::string(name)};
  if (!in) return 1;
  std::vector<std::string> lines = lines_of(in);
  if (!header_of(lines, header)) return 1;
  model() = std::move(lines);
  return 0;
}

void model_close() { model().reset(); }

std::int32_t model_section_line(std::string_view section, std::int32_t& position,
                                std::string& line) {
  if (!model()) return 1;
  const std::vector<std::string>& lines = *model();
  if (position <= 0) {
    const auto found = std::ranges::find_if(
        lines, [section](const std::string& l) { return l.starts_with(section); });
    if (found == lines.end()) return 1;
    // The position is the index of the next line to return. A section line at index 4 gives 5, and
    // since the result is at least 1, the next call reads on without searching again.
    position = static_cast<std::int32_t>(found - lines.begin()) + 1;
  }
  const auto at = static_cast<std::size_t>(position);
  // The position stays put at the section's end, so a repeated call answers 2 again.
  if (at >= lines.size() || lines[at].starts_with('*')) return 2;
  line = lines[at];
  ++position;
  return 0;
}

std::optional<std::array<std::int32_t, 4>> model_paper(std::string_view paper) {
  std::string line;
  for (std::int32_t at = 0; model_section_line("*PAPER", at, line) == 0;) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name != paper) continue;
    // The name is the line's first word, so its first occurrence is the word itself and the
    // numbers start right after it.
    const std::size_t rest = line.find(name) + name.size();
    const auto corners = numbers<float, 4>(std::string_view(line).substr(rest));
    if (!corners) continue;
    return std::array{saturated((*corners)[0]), saturated((*corners)[1]), saturated((*corners)[2]),
                      saturated((*corners)[3])};
  }
  return std::nullopt;
}

std::optional<ScreenRecord> model_screen(std::int32_t step, std::int32_t frequency) {
  std::array<std::string, 3> group;
  std::int32_t at = 0;
  for (;;) {
    // Groups are counted off by threes from the section's start, with one cursor for all of them.
    // A blank or extra line inside the section therefore shifts each group after it.
    for (std::string& l : group) {
      if (model_section_line("*SCREEN", at, l) != 0) return std::nullopt;
    }
    const auto key = numbers<std::int32_t, 2>(group[0]);
    const auto frequencies = numbers<float, 5>(group[1]);
    const auto angles = numbers<float, 5>(group[2]);
    if (key && frequencies && angles && (*key)[0] == step && (*key)[1] == frequency)
      return ScreenRecord{*frequencies, *angles};
  }
}

}  // namespace zor::drawing::plot
