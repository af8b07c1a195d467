// The PEN option: pen numbers with their colour model and components.
#include <optional>

#include "display/plot/options/keywords.h"
#include "display/plot/options/numbers.h"
#include "display/symbols/colour_models.h"

namespace zor::drawing::plot {
namespace {

std::int32_t pen_cursor = -1;  ///< The PEN line read last; -1 before any.

std::string upper_word(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

/// Value `i` of PEN line `line`, asked for as `kind`.
KeywordAnswer value(std::int32_t line, std::int32_t i, ValueKind kind) {
  return kwd_get("PEN", line, i, kind);
}

/// The line of the pen asked for, or the status of the failure.
std::int32_t choose_line(std::int32_t& pen, std::int32_t lines, std::int32_t& line) {
  if (pen >= 0) {
    for (line = 0; line < lines; ++line) {
      const KeywordAnswer number = value(line, 0, ValueKind::integer);
      if (number.status != 0) return 1;
      if (number.value.integer == pen) return 0;
    }
    return 1;
  }
  line = pen == -1 ? 0 : pen_cursor + 1;
  return 0;
}

/// Components 1 to `count` after the model word, as integers or reals; the failing one's
/// status (4 for the first) when one is missing or text.
std::int32_t components(std::int32_t line, int count, bool reals, std::array<double, 4>& out) {
  for (int i = 0; i < count; ++i) {
    const KeywordAnswer a = value(line, 2 + i, reals ? ValueKind::real : ValueKind::integer);
    if (a.status != 0) return 4 + i;
    out[static_cast<std::size_t>(i)] = reals ? a.value.real : a.value.integer;
  }
  return 0;
}

/// The tint and the name after `first`.
void tint_and_name(std::int32_t line, std::int32_t first, PenDefinition& d) {
  const KeywordAnswer tint = value(line, first, ValueKind::real);
  d.tint = tint.status == 0 ? tint.value.real : -1.0F;
  const KeywordAnswer name = value(line, first + 1, ValueKind::text);
  d.name = name.status == 0 ? name.value.text : std::string();
}

std::int32_t from_rgb(double v) { return saturated((255 - v) * 100 / 255); }

std::int32_t read_model(std::int32_t line, std::string_view model, PenDefinition& d) {
  std::array<double, 4> c{};
  if (model == "CMYK" || model == "CMY") {
    const int count = model == "CMYK" ? 4 : 3;
    if (const std::int32_t s = components(line, count, false, c); s != 0) return s;
    d = {saturated(c[0]), saturated(c[1]), saturated(c[2]), saturated(c[3])};
    tint_and_name(line, 2 + count, d);
    return 0;
  }
  if (model == "RGB") {
    if (const std::int32_t s = components(line, 3, false, c); s != 0) return s;
    d = {from_rgb(c[0]), from_rgb(c[1]), from_rgb(c[2]), 0};
    tint_and_name(line, 5, d);
    return 0;
  }
  if (model == "HLS") {
    if (const std::int32_t s = components(line, 3, true, c); s != 0) return s;
    const symbols::Triple cmy = symbols::hsvcmyC(c[0], c[2] / 100, c[1] / 100);
    d = {saturated(100.0 * cmy.a), saturated(100.0 * cmy.b), saturated(100.0 * cmy.c), 0};
    tint_and_name(line, 5, d);
    return 0;
  }
  return 4;
}

}  // namespace

std::int32_t kwd_pen(std::int32_t& pen, PenDefinition& definition) {
  const std::int32_t lines = kwd_get("PEN", -1, 0, std::nullopt).count;
  if (pen == -3) {
    pen = lines;
    return 0;
  }
  std::int32_t line = 0;
  if (const std::int32_t s = choose_line(pen, lines, line); s != 0) return s;
  const KeywordAnswer number = value(line, 0, ValueKind::integer);
  if (number.status != 0) return 2;
  pen = number.value.integer;
  pen_cursor = line;
  const KeywordAnswer model = value(line, 1, ValueKind::text);
  if (model.status != 0) return 3;
  return read_model(line, upper_word(model.value.text), definition);
}

}  // namespace zor::drawing::plot
