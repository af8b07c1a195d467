// plotout: drives the output dispatch, or the graphics kernel's device 107, from a script, the
// way a host command would: the keyword file is read, the output opened and the script's calls
// made in order. Each call that answers prints its answer.
//
//   plotout KEYWORDS|- SCRIPT
//
// Script lines (numbers in device units; a colour is "i:N" for a device index or
// "cmyk:C,M,Y,K,TINT" in percent):
//   open KIND NAME|-          begin    end    flush N    group    ungroup
//   linecolour C   fillcolour C   width N   cap N   join N   solid N   clip X1 Y1 X2 Y2
//   line X Y X Y ...   polygon X Y ...   dot X Y SIZE C   text X Y HEIGHT WIDTH C STRING
//   image MODE COLUMNS ROWS WIDTH HEIGHT X Y   cells COLUMNS ROWS HEXWORD ...
//   tile N W H HEXBYTE ...   tilefill N W H C1 C0   epsbegin X Y SCALE   eps TEXT   epsend
//   segments N (N short polylines)   extent X1 Y1 X2 Y2 FACTOR (what the graphic-file extent answers)   clock SECONDS
//   fonts (opens the text engine at the device resolution)   font N (the font set-up of N)
//   newdev MODEL VARIANT   inches   tridnt N   move X Y   draw X Y
//   kernelsegments N   kernelpolygons N (through the kernel, in inches)
//   imgplt TYPE NAME BANDS X1 Y1 X2 Y2 HEIGHT M0 M1 M2 M3 M4 M5
//                             the image through the raster plot onto a page HEIGHT device rows
//                             high, within the device window, by the image-to-device transformation
//
// The whole script is checked before its first line runs: a line that names no call, or whose
// words do not fit it, is named with the usage and ends the driver with 2, having drawn nothing.
// The exit status is 1 when the library stops the driver with an error, 0 otherwise.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "display/images/entries/display_entries.h"
#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/text_bridge.h"
#include "display/kernel/viewing.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/options/keywords.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/plot_files.h"
#include "support/file.h"
#include "support/interrupt.h"
#include "support/text.h"
#include "zorlib/arguments/program.h"
#include "zorlib/display/display_services.h"

namespace {

using namespace zor::drawing;
using Words = std::vector<std::string_view>;

constexpr const char* usage = "Usage: plotout KEYWORDS|- SCRIPT\n";

// ---- Words, checked before any runs ----

/// What a word must be: a letter of a call's form.
enum Kind : char {
  whole_kind = 'n',   ///< A number whose whole part fits 32 bits.
  real_kind = 'r',    ///< Any finite number.
  colour_kind = 'c',  ///< "i:N" or "cmyk:C,M,Y,K,TINT".
  hex_kind = 'x',     ///< A 32-bit word in hexadecimal.
  text_kind = 's',    ///< Anything.
};

bool is_whole(std::string_view text) {
  const auto value = zor::parse_double(text);
  return value && std::trunc(*value) >= std::numeric_limits<std::int32_t>::min() &&
         std::trunc(*value) <= std::numeric_limits<std::int32_t>::max();
}

std::optional<std::uint32_t> hex_word(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_colour(std::string_view text) {
  if (text.starts_with("i:")) {
    const auto index = zor::parse_double(text.substr(2));
    return index && *index >= std::numeric_limits<std::int16_t>::min() &&
           *index <= std::numeric_limits<std::int16_t>::max();
  }
  if (!text.starts_with("cmyk:")) return false;
  const auto parts = zor::split(text.substr(5), ',');
  return parts.size() <= 5 && std::ranges::all_of(parts, [](std::string_view part) {
           return zor::parse_double(part).has_value();
         });
}

bool fits(std::string_view word, char kind) {
  switch (kind) {
    case whole_kind: return is_whole(word);
    case real_kind: return zor::parse_double(word).has_value();
    case colour_kind: return is_colour(word);
    case hex_kind: return hex_word(word).has_value();
    default: return true;
  }
}

// ---- Reading checked words ----

double number(std::string_view text) { return *zor::parse_double(text); }

std::int32_t whole(std::string_view text) { return static_cast<std::int32_t>(number(text)); }

ColorRecord colour(std::string_view spec) {
  if (spec.starts_with("i:"))
    return zor::symbols::ColourFields{
        static_cast<std::int16_t>(whole(spec.substr(2))), 0, 0, 0, 0, 0}
        .record();
  std::vector<float> v;
  for (const std::string_view part : zor::split(spec.substr(5), ','))
    v.push_back(static_cast<float>(number(part)));
  v.resize(5, 0);
  ColorRecord record{};
  (void)zor::symbols::CMYKCLR(v[0], v[1], v[2], v[3], v[4], record);
  return record;
}

std::vector<OutputPoint> points(const Words& w, std::size_t from) {
  std::vector<OutputPoint> p;
  for (std::size_t i = from; i + 1 < w.size(); i += 2)
    p.push_back({whole(w[i]), whole(w[i + 1])});
  return p;
}

std::vector<std::int32_t> hex_words(const Words& w, std::size_t from) {
  std::vector<std::int32_t> words;
  for (std::size_t i = from; i < w.size(); ++i)
    words.push_back(static_cast<std::int32_t>(*hex_word(w[i])));
  return words;
}

/// The rest of `line` after its first `words` words.
std::string_view rest_after(std::string_view line, std::size_t words) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < words; ++i) {
    at = line.find_first_not_of(" \t", at);
    at = std::min(line.find_first_of(" \t", at), line.size());
  }
  return line.substr(std::min(at + 1, line.size()));
}

// ---- The calls ----

namespace plot = zor::drawing::plot;

void open(const Words& w, std::string_view) {
  fmt::print("open {}\n", plot::UPDOPN(whole(w[1]), w[2] == "-" ? "" : w[2]));
}

void begin(const Words&, std::string_view) {
  const auto d = plot::UPDBEG();
  if (d) fmt::print("begin {} {} {}\n", d->width, d->height, d->resolution);
}

void width(const Words& w, std::string_view) {
  std::int32_t v = whole(w[1]);
  plot::UPDLWD(v);
}

void cap(const Words& w, std::string_view) {
  std::int32_t v = whole(w[1]);
  plot::UPDCAP(v);
}

void join(const Words& w, std::string_view) {
  std::int32_t v = whole(w[1]);
  plot::UPDJON(v);
}

void text(const Words& w, std::string_view line) {
  plot::UPDTXT({.characters = std::string(rest_after(line, 6)),
                .height = number(w[3]),
                .width = number(w[4]),
                .colour = colour(w[5]),
                .origin = {whole(w[1]), whole(w[2])}});
}

void eps(const Words&, std::string_view line) {
  const std::string_view text = rest_after(line, 1);
  const std::vector<std::int32_t> characters(text.begin(), text.end());
  plot::UPDEPI(characters);
}

/// N joined segments along a zigzag, each its own polyline.
void segments(const Words& w, std::string_view) {
  const std::int32_t n = whole(w[1]);
  for (std::int32_t i = 0; i < n; ++i) {
    zor::poll_interrupt();
    const std::array<OutputPoint, 2> segment{OutputPoint{300 + i % 1000, 300 + (i / 1000) % 1000},
                                             OutputPoint{301 + i % 1000, 300 + (i / 1000) % 1000}};
    plot::UPDLIN(segment);
  }
}

void fonts(const Words&, std::string_view) {
  fmt::print("fonts {}\n", TXOPEN());
  TXRES(300, 300);
}

void newdev(const Words& w, std::string_view) {
  std::int32_t model = whole(w[1]);
  std::int32_t variant = whole(w[2]);
  NEWDEV(model, variant);
}

/// N separate segments through the kernel's polyline primitive, in inches.
void kernel_segments(const Words& w, std::string_view) {
  const std::int32_t n = whole(w[1]);
  for (std::int32_t i = 0; i < n; ++i) {
    zor::poll_interrupt();
    const float x = static_cast<float>(i % 1000) * 0.008F;
    const float y = static_cast<float>((i / 1000) % 1000) * 0.008F;
    const std::array<float, 4> xy{x, y, x + 0.004F, y};
    std::int32_t points = 2;
    LINE2(points, xy);
  }
}

/// N filled polygons of 20 points each.
void kernel_polygons(const Words& w, std::string_view) {
  const std::int32_t n = whole(w[1]);
  std::array<float, 20> xs{};
  std::array<float, 20> ys{};
  for (std::int32_t i = 0; i < n; ++i) {
    zor::poll_interrupt();
    const float cx = 0.5F + static_cast<float>(i % 100) * 0.07F;
    const float cy = 0.5F + static_cast<float>((i / 100) % 100) * 0.09F;
    for (std::size_t k = 0; k < xs.size(); ++k) {
      const double a = static_cast<double>(k) * 6.283185307 / 20;
      xs[k] = cx + 0.03F * static_cast<float>(std::cos(a));
      ys[k] = cy + 0.03F * static_cast<float>(std::sin(a));
    }
    PANEL(xs, ys);
  }
}

/// The graphic file converted: a plot file of the extent (inches) under the name "map.gra".
void extent(const Words& w, std::string_view) {
  const zor::PlotBox box{static_cast<float>(number(w[1])), static_cast<float>(number(w[2])),
                         static_cast<float>(number(w[3])), static_cast<float>(number(w[4]))};
  const auto plot = zor::PTCREA("map.gra");
  if (!plot || zor::PTWRIT(*plot, {2, box.xmax, box.ymax}) != zor::PlotStatus::ok ||
      zor::PTCLOS(*plot) != zor::PlotStatus::ok ||
      zor::PTBNDW("map.gra", box) != zor::PlotStatus::ok) {
    fmt::print("extent file failed\n");
  }
}

void imgplt(const Words& w, std::string_view) {
  zor::images::ImageTransform m{};
  for (std::size_t i = 0; i < m.size(); ++i)
    m[i] = number(w[9 + i]);
  const bool three = whole(w[3]) == 3;
  const zor::images::ImageRequest request{
      .imageType = whole(w[1]),
      .name = w[2],
      .threeBand = three,
      .band = 1,
      .bandParameters =
          three ? std::array<std::int32_t, 3>{1, 2, 3} : std::array<std::int32_t, 3>{},
      .transform = m,
      .window = {whole(w[4]), whole(w[5]), whole(w[6]), whole(w[7])}};
  fmt::print("imgplt {}\n", zor::images::IMGPLT(request, whole(w[8])));
}

/// A script call: its words after the name are of `form`, one letter each (see `Kind`), and then
/// any number of words of `repeated`, a group at a time.
struct Call {
  std::string_view name;
  std::string_view form;
  std::string_view repeated;
  void (*run)(const Words& words, std::string_view line);
};

constexpr std::array calls{
    Call{"open", "ns", "", open},
    Call{"begin", "", "", begin},
    Call{"end", "", "", [](const Words&, std::string_view) { plot::UPDEND(); }},
    Call{"flush", "n", "", [](const Words& w, std::string_view) { plot::UPDFLS(whole(w[1])); }},
    Call{"group", "", "", [](const Words&, std::string_view) { plot::UPDGRB(); }},
    Call{"ungroup", "", "", [](const Words&, std::string_view) { plot::UPDGRE(); }},
    Call{"linecolour", "c", "",
         [](const Words& w, std::string_view) { plot::UPDLCL(colour(w[1])); }},
    Call{"fillcolour", "c", "",
         [](const Words& w, std::string_view) { plot::UPDFCL(colour(w[1])); }},
    Call{"width", "n", "", width},
    Call{"cap", "n", "", cap},
    Call{"join", "n", "", join},
    Call{"solid", "n", "", [](const Words& w, std::string_view) { plot::UPDSFP(whole(w[1])); }},
    Call{"clip", "nnnn", "",
         [](const Words& w, std::string_view) {
           (void)plot::UPDCLP({whole(w[1]), whole(w[2]), whole(w[3]), whole(w[4])});
         }},
    Call{"line", "", "nn", [](const Words& w, std::string_view) { plot::UPDLIN(points(w, 1)); }},
    Call{"polygon", "", "nn", [](const Words& w, std::string_view) { plot::UPDPGN(points(w, 1)); }},
    Call{"dot", "nnnc", "",
         [](const Words& w, std::string_view) {
           plot::UPDDOT({whole(w[1]), whole(w[2])}, whole(w[3]), colour(w[4]));
         }},
    Call{"text", "nnrrc", "s", text},
    Call{"image", "nnnnnnn", "",
         [](const Words& w, std::string_view) {
           plot::UPDIMG({whole(w[1]), whole(w[2]), whole(w[3]), whole(w[4]), whole(w[5]),
                         whole(w[6]), whole(w[7])});
         }},
    Call{"cells", "nn", "x",
         [](const Words& w, std::string_view) {
           plot::UPDCEL({0, 0, 0, 0, whole(w[1]), whole(w[2]), hex_words(w, 3)});
         }},
    Call{"tile", "nnn", "x",
         [](const Words& w, std::string_view) {
           plot::UPDLTL(whole(w[1]), whole(w[2]), whole(w[3]), hex_words(w, 4));
         }},
    Call{"tilefill", "nnncc", "",
         [](const Words& w, std::string_view) {
           plot::UPDSTL(whole(w[1]), whole(w[2]), whole(w[3]), colour(w[4]), colour(w[5]));
         }},
    Call{"epsbegin", "nnr", "",
         [](const Words& w, std::string_view) {
           plot::UPDEPB({whole(w[1]), whole(w[2])}, number(w[3]));
         }},
    Call{"eps", "", "s", eps},
    Call{"epsend", "", "", [](const Words&, std::string_view) { plot::UPDEPE(); }},
    Call{"segments", "n", "", segments},
    Call{"font", "n", "",
         [](const Words& w, std::string_view) {
           fmt::print("font {}\n", plot::UPDENC(whole(w[1])));
         }},
    Call{"fonts", "", "", fonts},
    Call{"newdev", "nn", "", newdev},
    Call{"inches", "", "", [](const Words&, std::string_view) { INCHES(); }},
    Call{"tridnt", "n", "", [](const Words& w, std::string_view) { TRIDNT(whole(w[1])); }},
    Call{"move", "rr", "",
         [](const Words& w, std::string_view) {
           MOVE(static_cast<float>(number(w[1])), static_cast<float>(number(w[2])));
         }},
    Call{"draw", "rr", "",
         [](const Words& w, std::string_view) {
           DRAW(static_cast<float>(number(w[1])), static_cast<float>(number(w[2])));
         }},
    Call{"kernelsegments", "n", "", kernel_segments},
    Call{"kernelpolygons", "n", "", kernel_polygons},
    Call{"extent", "rrrrr", "", extent},
    Call{"imgplt", "nsnnnnnnrrrrrr", "", imgplt},
    Call{"clock", "r", "",
         [](const Words& w, std::string_view) {
           zor::fix_clock(static_cast<std::time_t>(number(w[1])));
         }},
};

/// The words of `line`, parted by blanks and tabs, into `words`.
void split_words(std::string_view line, Words& words) {
  words.clear();
  for (std::size_t at = 0; (at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos;) {
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

std::string words_of(std::size_t count) {
  return fmt::format("{} word{}", count, count == 1 ? "" : "s");
}

/// Whether `call` takes `given` words after its name: a free text may be empty, any other group
/// must come at least once.
bool takes_count(const Call& call, std::size_t given) {
  const std::size_t fixed = call.form.size();
  const std::size_t group = call.repeated.size();
  if (group == 0 || given < fixed) return given == fixed;
  if (call.repeated == "s") return true;
  return given > fixed && (given - fixed) % group == 0;
}

/// How many words `call` takes, as its complaint says it.
std::string count_taken(const Call& call) {
  const std::string fixed = words_of(call.form.size());
  if (call.repeated.empty()) return fixed;
  if (call.repeated == "s") return "at least " + fixed;
  return fmt::format("{} and then groups of {}", fixed, call.repeated.size());
}

/// What is wrong with a line of these words; empty when its call can take them.
std::string fault_in(const Words& words, const Call*& call) {
  call = nullptr;
  const auto found = std::ranges::find(calls, words[0], &Call::name);
  if (found == calls.end()) return fmt::format("\"{}\" names no call", words[0]);
  const std::size_t given = words.size() - 1;
  if (!takes_count(*found, given)) {
    return fmt::format("{} takes {}, not {}", found->name, count_taken(*found), given);
  }
  const std::size_t group = found->repeated.size();
  for (std::size_t i = 0; i < given; ++i) {
    const char kind =
        i < found->form.size() ? found->form[i] : found->repeated[(i - found->form.size()) % group];
    if (!fits(words[i + 1], kind)) {
      return fmt::format("word {} of {}, \"{}\", is not {}", i + 1, found->name, words[i + 1],
                         kind == colour_kind ? "a colour"
                         : kind == hex_kind  ? "a hexadecimal word"
                         : kind == real_kind ? "a number"
                                             : "a whole number");
    }
  }
  call = &*found;
  return {};
}

bool is_comment(const Words& words) { return words.empty() || words[0].starts_with('#'); }

/// The first line of `script` that no call can take, said with the usage; true when there is none.
bool check_script(std::string_view name, std::string_view script) {
  Words words;
  std::size_t number = 0;
  for (const std::string_view line : zor::split(script, '\n')) {
    ++number;
    split_words(line, words);
    const Call* call = nullptr;
    if (is_comment(words)) continue;
    if (const std::string fault = fault_in(words, call); !fault.empty()) {
      fmt::print(stderr, "plotout: {}, line {}: {}\n{}", name, number, fault, usage);
      return false;
    }
  }
  return true;
}

void run_script(std::string_view script) {
  Words words;
  for (const std::string_view line : zor::split(script, '\n')) {
    split_words(line, words);
    const Call* call = nullptr;
    if (is_comment(words) || !fault_in(words, call).empty()) continue;
    zor::poll_interrupt();
    call->run(words, line);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::optional<std::string> script = zor::read_whole_file(argv[2]);
  if (!script) {
    fmt::print(stderr, "plotout: {}: the script cannot be read\n{}", argv[2], usage);
    return 2;
  }
  if (!check_script(argv[2], *script)) return 2;
  zor::catch_signals();
  start_display();
  zor::install_display(&kernel_services());
  install_composition(nullptr);
  plot::kwd_reset();
  if (std::string_view(argv[1]) != "-") {
    const auto status = plot::kwd_read_file(argv[1]);
    if (status != plot::KeywordStatus::ok) fmt::print("keywords {}\n", static_cast<int>(status));
  }
  return zor::catch_endings([&] { run_script(*script); }) == zor::ExitCode::normal ? 0 : 1;
}
