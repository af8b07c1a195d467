/*
 * Converts between fixed-width text arguments and the routines for keywords, calibration curves,
 * printer models and the colour file. Names pass through name_in on the way in, texts through
 * padded on the way out, and results go into reference arguments beside a returned status. The
 * entries keep no state of their own: the open model lives behind the model routines, so MDLOPN
 * has to succeed before MDLSEC, MDLPAP or MDLSCR can find anything.
 */
#include "display/plot/options/reference_entries.h"

#include <algorithm>
#include <optional>

#include "display/plot/options/colour_file.h"
#include "display/plot/options/printer_model.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

std::int32_t status_of(KeywordStatus status) { return static_cast<std::int32_t>(status); }

/// A name in from a fixed-width caller, cut at `width` when the caller holds it in so many bytes.
std::string_view name_in(std::string_view name, std::size_t width = std::string_view::npos) {
  // The cut comes before the trim, so blanks that end up last after the cut go too. With a width
  // of 24, a four-letter name, 20 blanks and further bytes come down to the four letters.
  return trim_right(name.substr(0, width));
}

}  // namespace

std::int32_t KWDSTD() { return status_of(kwd_read_stdin()); }
std::int32_t KWDFIL(std::string_view name) { return status_of(kwd_read_file(name_in(name))); }
void KWDRST() { kwd_reset(); }
std::int32_t KWDLIN(std::string_view line) { return status_of(kwd_add_line(trim_right(line))); }

std::int32_t KWDGET(std::string_view name, std::int32_t& line, std::int32_t& value,
                    std::int32_t& kind, std::string& text, std::size_t width, std::int32_t& integer,
                    float& real) {
  // A negative kind asks for the value as stored, 0 to 2 ask for that kind, and anything above 2
  // counts as 0.
  const std::optional<ValueKind> as =
      kind < 0 ? std::nullopt : std::optional{static_cast<ValueKind>(kind > 2 ? 0 : kind)};
  const KeywordAnswer answer = kwd_get(name_in(name), line, value, as);
  // A negative line is handled before a negative value, so when both are negative only the line
  // receives a count. A failed status turns the count into 0.
  if (line < 0) {
    line = answer.status == 0 ? answer.count : 0;
    return answer.status;
  }
  if (value < 0) {
    value = answer.status == 0 ? answer.count : 0;
    return answer.status;
  }
  if (answer.status != 0) return answer.status;
  // The kind is overwritten with that of the answer. A caller that loops with a negative kind must
  // set it again before each call, or the next call asks for the kind just found.
  kind = static_cast<std::int32_t>(answer.value.kind);
  // Only the output that belongs to the kind is written; the other two keep what the caller had in
  // them.
  switch (answer.value.kind) {
    case ValueKind::text: text = padded(answer.value.text, width); break;
    case ValueKind::integer: integer = answer.value.integer; break;
    case ValueKind::real: real = answer.value.real; break;
  }
  return 0;
}

std::int32_t KWDSTR(std::string_view name, std::string& text, std::size_t width) {
  std::string value;
  const std::int32_t status = kwd_get_string(name_in(name), value);
  // The text changes only on status 0, so a caller can preset a default.
  if (status == 0) text = padded(value, width);
  return status;
}

std::int32_t KWDINT(std::string_view name, std::int32_t& value) {
  // Unlike KWDSTR, this entry looks at no more than the first 24 characters of the name.
  return kwd_get_int(name_in(name, entry_name_width), value);
}

std::int32_t KWDREA(std::string_view name, float& value) {
  return kwd_get_real(name_in(name, entry_name_width), value);
}

std::int32_t KWDPAS(std::string& spots, std::size_t width, std::array<float, 8>& angles,
                    std::array<std::string, 8>& includes) {
  const PassOptions pass = kwd_pass();
  spots = padded(pass.spot_names, width);
  angles = pass.angles;
  // One element is written for each include of the pass, so that list must not be longer than the
  // eight places here.
  std::ranges::transform(pass.includes, includes.begin(), [](const std::string& include) {
    return padded(include, include_name_width);
  });
  return pass.plate;
}

std::int32_t KWDFNT(std::int32_t font) { return kwd_font_kind(font); }

std::int32_t KWDPEN(std::int32_t& pen, std::array<std::int32_t, 4>& cmyk, float& tint,
                    std::string& name) {
  PenDefinition definition;
  // The status does not guard the outputs below: colour, tint and name are written from the
  // definition even when the look-up fails, so callers must test the status before using them.
  const std::int32_t status = kwd_pen(pen, definition);
  cmyk = {definition.cyan, definition.magenta, definition.yellow, definition.black};
  tint = definition.tint;
  name = padded(definition.name, entry_name_width);
  return status;
}

std::int32_t KWDNUM() { return kwd_read_int().value_or(2); }

std::int32_t CALRD(std::string_view name) { return cal_read(name_in(name)); }

void CALAPP(float& cyan, float& magenta, float& yellow, float& black) {
  const std::array<float, 4> corrected = cal_apply({cyan, magenta, yellow, black});
  cyan = corrected[0];
  magenta = corrected[1];
  yellow = corrected[2];
  black = corrected[3];
}

float CALONE(std::span<const CalibrationPoint> points, std::int32_t count, float value) {
  // The count is held between 0 and the size of the span, because first(n) needs n within it. With
  // 10 points, a count of 12 uses 10 and a count of -3 uses none; without the max, -3 would turn
  // into a huge unsigned number and select all 10.
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
  return cal_curve(points.first(n), value);
}

std::int32_t MDLOPN(std::string_view name, std::int32_t& resolution, std::int32_t& colour,
                    std::string& title, std::size_t width, std::int32_t& fourth) {
  ModelHeader header;
  const std::int32_t status = model_open(name_in(name), header);
  // On failure the outputs keep their old values, yet the model that was open before is already
  // closed.
  if (status != 0) return status;
  resolution = header.resolution;
  colour = header.colour;
  title = padded(header.title, width);
  fourth = header.fourth;
  return 0;
}

void MDLCLS() { model_close(); }

std::int32_t MDLSEC(std::string_view section, std::int32_t& position, std::string& line,
                    std::size_t width) {
  std::string found;
  // The section is matched as a prefix of a line, so padding left on it would prevent the match.
  // The caller starts with position 0 and passes the same variable back each time.
  const std::int32_t status = model_section_line(name_in(section), position, found);
  if (status == 0) line = padded(found, width);
  return status;
}

std::int32_t MDLPAP(std::string_view paper, std::array<std::int32_t, 4>& corners) {
  // The paper name is compared whole, which is why its padding has to go first.
  const std::optional<std::array<std::int32_t, 4>> found = model_paper(name_in(paper));
  if (!found) return 1;
  corners = *found;
  return 0;
}

std::int32_t MDLSCR(std::int32_t step, std::int32_t frequency, std::array<float, 5>& frequencies,
                    std::array<float, 5>& angles) {
  const std::optional<ScreenRecord> found = model_screen(step, frequency);
  if (!found) return 1;
  frequencies = found->frequencies;
  angles = found->angles;
  return 0;
}

std::int32_t CLFLUK(std::string_view name, float intensity, ColorRecord& record) {
  return colorfile_lookup(name_in(name), intensity, record);
}

void CLFNAM(const ColorRecord& record, std::string& name, std::size_t width, float& intensity) {
  // A single look-up yields both results, so the name and the intensity belong together.
  const ColourName found = colour_name_of(record);
  name = padded(found.name, width);
  intensity = found.intensity;
}

void CLFSPC(const ColorRecord& record, std::string& text, std::size_t width) {
  text = padded(colour_spec_string(record), width);
}

void CLFDSC(const ColorRecord& record, std::string& text, std::size_t width) {
  text = padded(colour_description(record), width);
}

void CLFNRM(std::string_view name, std::string& normalised, std::size_t width) {
  normalised = padded(colour_name_normalise(name_in(name)), width);
}

std::int32_t CLFCHK() { return colorfile_check(); }

}  // namespace zor::drawing::plot
