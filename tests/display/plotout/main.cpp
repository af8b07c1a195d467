// plotout: drives the output dispatch, or the graphics kernel's device 107, from a script, the
// way a host command would: the keyword file is read, the output opened and the script's calls
// made in order. Each call that answers prints its answer.
//
//   plotout KEYWORDS SCRIPT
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

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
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
#include "support/interrupt.h"
#include "zorlib/display/display_services.h"

namespace {

using namespace zor::drawing;
using Words = std::vector<std::string>;

double number(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::int32_t whole(std::string_view text) { return static_cast<std::int32_t>(number(text)); }

ColorRecord colour(std::string_view spec) {
  if (spec.starts_with("i:"))
    return zor::symbols::ColourFields{
        static_cast<std::int16_t>(whole(spec.substr(2))), 0, 0, 0, 0, 0}
        .record();
  std::vector<float> v;
  std::string rest(spec.substr(5));
  std::replace(rest.begin(), rest.end(), ',', ' ');
  std::istringstream in(rest);
  for (float f = 0; in >> f;)
    v.push_back(f);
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
    words.push_back(static_cast<std::int32_t>(std::stoul(w[i], nullptr, 16)));
  return words;
}

void dispatch_line(const Words& w, std::string_view rest) {
  namespace plot = zor::drawing::plot;
  const std::string& op = w[0];
  if (op == "open") {
    fmt::print("open {}\n", plot::UPDOPN(whole(w[1]), w[2] == "-" ? "" : w[2]));
  } else if (op == "begin") {
    const auto d = plot::UPDBEG();
    if (d) fmt::print("begin {} {} {}\n", d->width, d->height, d->resolution);
  } else if (op == "end") {
    plot::UPDEND();
  } else if (op == "flush") {
    plot::UPDFLS(whole(w[1]));
  } else if (op == "group") {
    plot::UPDGRB();
  } else if (op == "ungroup") {
    plot::UPDGRE();
  } else if (op == "linecolour") {
    plot::UPDLCL(colour(w[1]));
  } else if (op == "fillcolour") {
    plot::UPDFCL(colour(w[1]));
  } else if (op == "width") {
    std::int32_t v = whole(w[1]);
    plot::UPDLWD(v);
  } else if (op == "cap") {
    std::int32_t v = whole(w[1]);
    plot::UPDCAP(v);
  } else if (op == "join") {
    std::int32_t v = whole(w[1]);
    plot::UPDJON(v);
  } else if (op == "solid") {
    plot::UPDSFP(whole(w[1]));
  } else if (op == "clip") {
    (void)plot::UPDCLP({whole(w[1]), whole(w[2]), whole(w[3]), whole(w[4])});
  } else if (op == "line") {
    plot::UPDLIN(points(w, 1));
  } else if (op == "polygon") {
    plot::UPDPGN(points(w, 1));
  } else if (op == "dot") {
    plot::UPDDOT({whole(w[1]), whole(w[2])}, whole(w[3]), colour(w[4]));
  } else if (op == "text") {
    const std::size_t at = rest.find(w[5]) + w[5].size() + 1;
    OutputText t{.characters = std::string(rest.substr(std::min(at, rest.size()))),
                 .height = number(w[3]),
                 .width = number(w[4]),
                 .colour = colour(w[5]),
                 .origin = {whole(w[1]), whole(w[2])}};
    plot::UPDTXT(t);
  } else if (op == "image") {
    plot::UPDIMG({whole(w[1]), whole(w[2]), whole(w[3]), whole(w[4]), whole(w[5]), whole(w[6]),
                  whole(w[7])});
  } else if (op == "cells") {
    const auto words = hex_words(w, 3);
    plot::UPDCEL({0, 0, 0, 0, whole(w[1]), whole(w[2]), words});
  } else if (op == "tile") {
    plot::UPDLTL(whole(w[1]), whole(w[2]), whole(w[3]), hex_words(w, 4));
  } else if (op == "tilefill") {
    plot::UPDSTL(whole(w[1]), whole(w[2]), whole(w[3]), colour(w[4]), colour(w[5]));
  } else if (op == "epsbegin") {
    plot::UPDEPB({whole(w[1]), whole(w[2])}, number(w[3]));
  } else if (op == "eps") {
    const std::string text(rest.substr(std::min<std::size_t>(4, rest.size())));
    std::vector<std::int32_t> characters(text.begin(), text.end());
    plot::UPDEPI(characters);
  } else if (op == "segments") {
    // N joined segments along a zigzag, each its own polyline.
    const std::int32_t n = whole(w[1]);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::array<OutputPoint, 2> segment{
          OutputPoint{300 + i % 1000, 300 + (i / 1000) % 1000},
          OutputPoint{301 + i % 1000, 300 + (i / 1000) % 1000}};
      plot::UPDLIN(segment);
    }
  } else if (op == "font") {
    fmt::print("font {}\n", plot::UPDENC(whole(w[1])));
  } else if (op == "fonts") {
    fmt::print("fonts {}\n", TXOPEN());
    TXRES(300, 300);
  } else if (op == "epsend") {
    plot::UPDEPE();
  } else {
    fmt::print(stderr, "unknown line: {}\n", rest);
  }
}

bool kernel_line(const Words& w) {
  const std::string& op = w[0];
  if (op == "newdev") {
    std::int32_t model = whole(w[1]);
    std::int32_t variant = whole(w[2]);
    NEWDEV(model, variant);
  } else if (op == "inches") {
    INCHES();
  } else if (op == "tridnt") {
    TRIDNT(whole(w[1]));
  } else if (op == "move") {
    MOVE(static_cast<float>(number(w[1])), static_cast<float>(number(w[2])));
  } else if (op == "draw") {
    DRAW(static_cast<float>(number(w[1])), static_cast<float>(number(w[2])));
  } else if (op == "kernelsegments") {
    // N separate segments through the kernel's polyline primitive, in inches.
    const std::int32_t n = whole(w[1]);
    for (std::int32_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(i % 1000) * 0.008F;
      const float y = static_cast<float>((i / 1000) % 1000) * 0.008F;
      const std::array<float, 4> xy{x, y, x + 0.004F, y};
      std::int32_t points = 2;
      LINE2(points, xy);
    }
  } else if (op == "kernelpolygons") {
    // N filled polygons of 20 points each.
    const std::int32_t n = whole(w[1]);
    std::array<float, 20> xs{};
    std::array<float, 20> ys{};
    for (std::int32_t i = 0; i < n; ++i) {
      const float cx = 0.5F + static_cast<float>(i % 100) * 0.07F;
      const float cy = 0.5F + static_cast<float>((i / 100) % 100) * 0.09F;
      for (std::size_t k = 0; k < xs.size(); ++k) {
        const double a = static_cast<double>(k) * 6.283185307 / 20;
        xs[k] = cx + 0.03F * static_cast<float>(std::cos(a));
        ys[k] = cy + 0.03F * static_cast<float>(std::sin(a));
      }
      PANEL(xs, ys);
    }
  } else if (op == "extent") {
    // The graphic file converted: a plot file of the extent (inches) under the name "map.gra".
    const zor::PlotBox box{static_cast<float>(number(w[1])), static_cast<float>(number(w[2])),
                           static_cast<float>(number(w[3])), static_cast<float>(number(w[4]))};
    const auto plot = zor::PTCREA("map.gra");
    if (!plot || zor::PTWRIT(*plot, {2, box.xmax, box.ymax}) != zor::PlotStatus::ok ||
        zor::PTCLOS(*plot) != zor::PlotStatus::ok ||
        zor::PTBNDW("map.gra", box) != zor::PlotStatus::ok) {
      fmt::print("extent file failed\n");
    }
  } else if (op == "imgplt") {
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
  } else if (op == "clock") {
    zor::fix_clock(static_cast<std::time_t>(number(w[1])));
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: plotout KEYWORDS SCRIPT\n", stderr);
    return 2;
  }
  zor::catch_signals();
  start_display();
  zor::install_display(&kernel_services());
  install_composition(nullptr);
  plot::kwd_reset();
  if (std::string_view(argv[1]) != "-") {
    const auto status = plot::kwd_read_file(argv[1]);
    if (status != plot::KeywordStatus::ok) fmt::print("keywords {}\n", static_cast<int>(status));
  }
  std::ifstream script(argv[2]);
  std::string line;
  while (std::getline(script, line)) {
    std::istringstream in(line);
    Words words;
    for (std::string word; in >> word;)
      words.push_back(word);
    if (words.empty() || words[0].starts_with('#')) continue;
    if (!kernel_line(words)) dispatch_line(words, line);
    std::fflush(stdout);
  }
  return 0;
}
