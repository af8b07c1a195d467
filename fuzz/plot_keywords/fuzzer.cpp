// Reads a plot keyword file, a calibration file and a printer model, and asks them what the
// output drivers ask. The input is laid out by `put_files` as plot.kwd, cal.txt and, last,
// printer.mdl.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "display/plot/options/keywords.h"
#include "display/plot/options/printer_model.h"
#include "sandbox.h"

extern "C" char** environ;

namespace {

using namespace zor::drawing::plot;

/// The names of the environment as it is now.
std::set<std::string> environment_names() {
  std::set<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    names.emplace(text.substr(0, text.find('=')));
  }
  return names;
}

/// A keyword file's "$" lines set variables in this process; each input starts from the
/// environment that the first found, so that the environment does not grow run by run.
void restore_environment(const std::set<std::string>& before) {
  for (const std::string& name : environment_names())
    if (!before.contains(name)) ::unsetenv(name.c_str());
}

void ask_keywords() {
  for (const std::string_view name : {"SCALE", "LIST", "PEN", "FONT", "PASS", "STEPSIZE", "/*"}) {
    const KeywordAnswer lines = kwd_get(name, -1, 0, std::nullopt);
    for (std::int32_t line = 0; line < std::min(lines.count, 16); ++line) {
      const KeywordAnswer values = kwd_get(name, line, -1, std::nullopt);
      for (std::int32_t value = 0; value < std::min(values.count, 16); ++value) {
        static_cast<void>(kwd_get(name, line, value, ValueKind::integer));
        static_cast<void>(kwd_get(name, line, value, ValueKind::real));
      }
    }
    std::string text;
    std::int32_t integer = 0;
    float real = 0;
    static_cast<void>(kwd_get_string(name, text));
    static_cast<void>(kwd_get_int(name, integer));
    static_cast<void>(kwd_get_real(name, real));
  }
  static_cast<void>(kwd_pass());
  for (std::int32_t font = 0; font < 4; ++font)
    static_cast<void>(kwd_font_kind(font));
  std::int32_t pen = -3;
  PenDefinition definition;
  if (kwd_pen(pen, definition) != 0) return;
  const std::int32_t pens = std::min(pen, 64);
  pen = -1;
  for (std::int32_t k = 0; k < pens && kwd_pen(pen, definition) <= 7; ++k)
    pen = -2;
}

void ask_model() {
  ModelHeader header;
  if (model_open("printer.mdl", header) != 0) return;
  std::string line;
  std::int32_t position = 0;
  for (int k = 0; k < 64 && model_section_line("*FONT", position, line) == 0; ++k) {
  }
  static_cast<void>(model_paper("Letter"));
  static_cast<void>(model_screen(300, 100));
  model_close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::string> first_environment = environment_names();
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_files({"plot.kwd", "cal.txt", "printer.mdl"}, data, size);
    kwd_reset();
    static_cast<void>(kwd_read_file("plot.kwd"));
    ask_keywords();
    if (cal_read("cal.txt") == 0) static_cast<void>(cal_apply({40, 80, 50, 60}));
    cal_reset();
    ask_model();
  });
  kwd_reset();
  restore_environment(first_environment);
  return 0;
}
