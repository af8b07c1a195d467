/*
 * Draws and measures graphics given by name: a single plot file, graphics file or CGM, or a
 * directory holding a mixture of them; EPS files are measured by their bounding box comment.
 * Probes decide the kind, and the work then goes to the matching player or extent reader. A
 * directory walk changes the shared picture name while it runs and puts it back afterwards. The
 * page keyword functions all start from the same ordered corners, so placement, size and clipping
 * agree on one window.
 */
#include "display/plot/replay/graphic_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/cgm_player/player.h"
#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/maps/pages.h"
#include "display/plot/options/keywords.h"
#include "display/plot/replay/picture_entries.h"
#include "display/plot/replay/plot_files_on_page.h"
#include "display/plot/replay/replay.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/plot_files.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::plot {
namespace {

constexpr std::size_t eps_window = 8192;
constexpr std::size_t eps_half = 4096;
constexpr std::string_view bounding_box = "%%BoundingBox:";

bool is_picture(const std::string& path) { return PICEXI(path).status == 0; }
bool is_graphics(std::string_view name) { return CPEXIS(name) == GraphicsStatus::ok; }
bool is_plot(std::string_view name) { return PTEXIS(name) == PlotStatus::ok; }

/// Draws one file by its kind; its drawing's status.
std::int32_t draw_file(std::string_view name, std::string_view extension, float scale, float dx,
                       float dy) {
  if (extension == ".PLT") return FDWPLT(name, scale, dx, dy, 1);
  if (extension == ".GRA") {
    // The replay's outcome is read back through IERRNM, so this call has to come before REPLAY and
    // the reading after it. Only codes 16000 to 16099 are passed on (16012 / 100 is 160); others
    // count as success.
    static_cast<void>(IERRNM(1));
    REPLAY(name, scale, dx, dy);
    return IERRNM(0) / 100 == 160 ? IERRNM(0) : 0;
  }
  return CGMPLT(name, scale, dx, dy);
}

/// The picture name for the walk of a directory, put back on every way out.
class PictureNameFor {
 public:
  // The old name is saved in the initialiser, before PICPLT replaces it in the body. Copying is
  // deleted because a second object would restore the name twice.
  explicit PictureNameFor(std::string_view directory) : saved_(PICNAM()) { PICPLT(directory); }
  ~PictureNameFor() { PICPLT(saved_); }
  PictureNameFor(const PictureNameFor&) = delete;
  PictureNameFor& operator=(const PictureNameFor&) = delete;

 private:
  std::string saved_;
};

std::int32_t draw_directory(const std::string& path, float scale, float dx, float dy) {
  // A directory that does not open is reported before the picture name or the break checks are
  // touched, so there is nothing to undo.
  if (!DOPEN(path)) {
    NONFTL("Cannot open directory %1%.", path);
    return -1;
  }
  const PictureNameFor picture(path);
  brksetC();
  std::string entry;
  // The break is tested before the next entry is fetched, so an interrupt ends the walk between
  // two files and not within one.
  while (!qbreakC() && PICENT(path, entry) == PictureWalk::entry) {
    const std::string full = EJOIN(path, EFILE(entry));
    const std::string extension = CHRCAS(EEXTSN(full));
    if (extension == ".PLT" || extension == ".GRA" || extension == ".CGM") {
      // The status is dropped on purpose of the walk: a file that fails does not stop those after
      // it, and the directory still returns 0.
      static_cast<void>(draw_file(full, extension, scale, dx, dy));
    }
  }
  brkclrC();
  return 0;
}

void widen(std::array<float, 4>& box, const std::array<float, 4>& by) {
  box[0] = std::min(box[0], by[0]);
  box[1] = std::min(box[1], by[1]);
  box[2] = std::max(box[2], by[2]);
  box[3] = std::max(box[3], by[3]);
}

/// The extent of one entry of a directory by its extension; nothing when it cannot be measured.
std::optional<std::array<float, 4>> entry_extent(const std::string& file,
                                                 std::string_view extension,
                                                 std::array<float, 2>& units) {
  if (extension == ".PLT") {
    const auto box = PTBNDR(file);
    if (!box) return std::nullopt;
    return std::array<float, 4>{box->xmin, box->ymin, box->xmax, box->ymax};
  }
  if (extension == ".GRA") {
    const auto bounds = CPBNDR(file);
    if (!bounds) return std::nullopt;
    // Only a graphics file sets the units. In a directory with several, the last one measured
    // decides them for the whole extent.
    units = bounds->page_pair;
    return std::array<float, 4>{bounds->box.xmin, bounds->box.ymin, bounds->box.xmax,
                                bounds->box.ymax};
  }
  // The caller lets just three extensions through, so what remains here is a CGM.
  const CgmExtent cgm = cgm_extent(file);
  if (cgm.status != 0) return std::nullopt;
  return cgm.box;
}

void measure_directory(const std::string& path, std::string_view name, GraphicExtent& extent) {
  const PictureNameFor picture(path);
  if (!DOPEN(path)) {
    NONFTL("Cannot open directory %1%.", path);
    extent.status = -1;
    return;
  }
  std::string entry;
  while (PICENT(path, entry) == PictureWalk::entry) {
    const std::string extension = CHRCAS(EEXTSN(entry));
    if (extension != ".PLT" && extension != ".GRA" && extension != ".CGM") continue;
    // One entry that cannot be measured ends the walk with status 1; the box then holds only the
    // entries before it.
    const auto box = entry_extent(entry, extension, extent.units);
    if (!box) {
      NONFTL("Cannot open directory/plotfile/CGM/eps %1%", name);
      extent.status = 1;
      return;
    }
    widen(extent.box, *box);
  }
}

/// A divisor from a file that is no number above 0 counts as 1.
float usable(float divisor) { return std::isfinite(divisor) && divisor > 0 ? divisor : 1.0F; }

/// The keywords' corners, the second moved by the divisor and both ordered; nothing when one is
/// missing.
std::optional<std::array<float, 4>> page_keywords(float divisor) {
  std::array<float, 4> v{};
  std::int32_t missing = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    missing += kwd_get_real(std::array{"PAGX1", "PAGY1", "PAGX2", "PAGY2"}[i], v[i]);
  if (missing != 0) return std::nullopt;
  const float d = usable(divisor);
  // The first corner stays fixed and the span shrinks: PAGX1 = 2, PAGX2 = 10 and a divisor of 2
  // give 2 + 8 / 2 = 6. Ordering comes afterwards, so corners entered in reverse still keep the
  // first one as the fixed point.
  v[2] = v[0] + (v[2] - v[0]) / d;
  v[3] = v[1] + (v[3] - v[1]) / d;
  if (v[0] > v[2]) std::swap(v[0], v[2]);
  if (v[1] > v[3]) std::swap(v[1], v[3]);
  return v;
}

std::optional<std::array<float, 4>> scaled_keywords(float scale, float divisor) {
  auto v = page_keywords(divisor);
  // A scale of 0 means no scaling; multiplying by it would collapse the window to a point.
  if (v && scale != 0) {
    for (float& value : *v)
      value *= scale;
  }
  return v;
}

/// Whether the box comes to a finite number of inches: page units too small for it would not.
bool finite_inches(const GraphicExtent& extent) {
  const float factor = extent.units[1];
  // A factor that is 0, negative or NaN passes, as there is no conversion to inches to check.
  // Otherwise each quotient must fit a float: 1e30 / 1e-10 would be 1e40, which becomes infinite.
  return !(factor > 0) ||
         std::ranges::all_of(extent.box, [factor](float v) { return std::isfinite(v / factor); });
}

/// The integers of "%d %d %d %d" at the start of `text`.
EpsBox read_box(std::string_view text) {
  EpsBox out;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::int32_t& value : out.box) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
      ++at;
    if (at < end && *at == '+') ++at;
    const auto [stop, error] = std::from_chars(at, end, value);
    if (error != std::errc{}) break;
    at = stop;
    // The status counts the integers read, and reading stops at the first failure: "10 20 30.5 40"
    // gives 3, because ".5" is no integer, and "(atend)" gives none.
    ++out.status;
  }
  return out;
}

}  // namespace

std::int32_t GRAPLT(std::string_view name, float scale, float x_offset, float y_offset) {
  const std::string path = ANAME(trim_right(name), PathCode::directory);
  // A directory is handled before the break checks are set here, since draw_directory sets and
  // clears its own.
  if (is_picture(path)) return draw_directory(path, scale, x_offset, y_offset);
  brksetC();
  if (qbreakC()) return 0;
  const std::string_view file = trim_right(name);
  // The probes choose the kind, not the extension of the name; the extension strings only serve as
  // tags for draw_file. Whatever neither probe accepts is tried as a CGM.
  const std::string_view kind = is_graphics(file) ? ".GRA" : is_plot(file) ? ".PLT" : ".CGM";
  const std::int32_t status = draw_file(file, kind, scale, x_offset, y_offset);
  brkclrC();
  return status;
}

GraphicExtent GRAEXT(std::string_view name) {
  GraphicExtent extent;
  const std::string_view file = trim_right(name);
  const std::string path = ANAME(file, PathCode::directory);
  if (is_picture(path)) {
    measure_directory(path, name, extent);
    return extent;
  }
  if (is_graphics(path)) {
    const auto bounds = CPBNDR(path);
    // Damage is kept apart from the other errors so that it gets its own message below, which it
    // shares with a box that has no finite size in inches.
    if (!bounds && bounds.error() != GraphicsStatus::damaged) {
      NONFTL("Cannot open directory/plotfile/CGM/eps %1%", file);
      extent.status = 1;
      return extent;
    }
    if (bounds) {
      extent.box = {bounds->box.xmin, bounds->box.ymin, bounds->box.xmax, bounds->box.ymax};
      extent.units = bounds->page_pair;
    }
    if (!bounds || !finite_inches(extent)) {
      NONFTL("Graphics file %1% is damaged", file);
      extent.status = 1;
    }
    return extent;
  }
  if (is_plot(path)) {
    const auto box = PTBNDR(path);
    if (!box) {
      NONFTL("Cannot open directory/plotfile/CGM/eps %1%", file);
      extent.status = 1;
      return extent;
    }
    extent.box = {box->xmin, box->ymin, box->xmax, box->ymax};
    return extent;
  }
  if (pic_exists(path) != 0) {
    NONFTL("Cannot open directory/plotfile/CGM/eps %1%", file);
    extent.status = -1;
    return extent;
  }
  // Only a complete box of four integers makes the file an EPS; anything less falls through to the
  // CGM player.
  if (const EpsBox eps = eps_bbox(path); eps.status == 4) {
    for (std::size_t i = 0; i < eps.box.size(); ++i)
      extent.box[i] = static_cast<float>(eps.box[i]);
    // EPS bounding boxes are in points, 72 to the inch.
    extent.units = {0, 72};
    return extent;
  }
  const CgmExtent cgm = cgm_extent(path);
  if (cgm.status != 0) {
    NONFTL("Cannot open directory/plotfile/CGM/eps %1%", file);
    extent.status = 1;
    return extent;
  }
  extent.box = cgm.box;
  return extent;
}

bool extent_fits_page(const std::array<double, 4>& inches, double units_per_inch,
                      std::string_view file, double margin) {
  const bool fits = std::ranges::all_of(inches, [&](double v) {
    // Tests whether the page units fit a 32-bit integer before anything is converted. With 1000
    // units an inch and no margin, 2147483 inches pass and 2147484 do not. A NaN fails the
    // comparison and so does not fit.
    return std::abs(v * units_per_inch) + margin <= std::numeric_limits<std::int32_t>::max();
  });
  if (!fits) NONFTL("The extent of %1% is too large for a page", trim_right(file));
  return fits;
}

GraphicKind GRAEXI(std::string_view name) {
  const std::string_view file = trim_right(name);
  if (is_picture(std::string(file))) return GraphicKind::picture;
  if (is_plot(file)) return GraphicKind::plot;
  if (is_graphics(file)) return GraphicKind::graphics;
  // Mere existence is tested last, because it would also hold for the plot and graphics files
  // recognised above.
  if (pic_exists(file) == 0) return GraphicKind::other;
  return GraphicKind::none;
}

void GRAPLM(float scale, float& x, float& y, float divisor) {
  const auto v = scaled_keywords(scale, divisor);
  if (!v) {
    x = y = 0;
    return;
  }
  // On entry x and y are the corner of the page element, so this call must come before they are
  // overwritten. On return they are the offsets that bring the window's lower corner to zero: a
  // window from (2, 1) to (6, 4) gives an element 4 by 3 and offsets -2 and -1.
  maps::PGELMT(x, y, x + ((*v)[2] - (*v)[0]), y + ((*v)[3] - (*v)[1]));
  x = -(*v)[0];
  y = -(*v)[1];
}

PageSize GRAPSZ(float scale, float divisor) {
  const auto v = scaled_keywords(scale, divisor);
  if (!v) return {};
  return {(*v)[2] - (*v)[0], (*v)[3] - (*v)[1]};
}

void GRAPCL(std::array<float, 4>& box, float divisor) {
  const auto v = page_keywords(divisor);
  if (!v) return;
  const float x1 = std::max((*v)[0], box[0]);
  const float y1 = std::max((*v)[1], box[1]);
  const float x2 = std::min((*v)[2], box[2]);
  const float y2 = std::min((*v)[3], box[3]);
  // The overlap of box and window is moved to the origin: a box 0, 0, 10, 8 in a window 2, 1, 6,
  // 12 overlaps in 2, 1, 6, 8 and becomes 0, 0, 4, 7. With a keyword missing, the box stays as it
  // was.
  box = {0, 0, x2 - x1, y2 - y1};
}

CgmExtent cgm_extent(std::string_view name) {
  std::array<double, 4> extent{};
  CgmExtent out;
  if (cgm_play(name, 1, 0, 0, extent, true) != 0) {
    out.status = 1;
    return out;
  }
  // Four zeros mean that the play gave no extent, so the page values from VALPGE stand in for it.
  if (std::ranges::all_of(extent, [](double v) { return v == 0; })) {
    out.box = {0, 0, maps::VALPGE(2), maps::VALPGE(3)};
    return out;
  }
  for (std::size_t i = 0; i < extent.size(); ++i)
    out.box[i] = static_cast<float>(extent[i]);
  return out;
}

EpsBox eps_bbox(std::string_view name) {
  std::ifstream in{std::string(name), std::ios::binary};
  if (!in) return {{}, 1};
  std::string window(eps_window, '\0');
  in.read(window.data(), static_cast<std::streamsize>(eps_window));
  std::size_t held = static_cast<std::size_t>(in.gcount());
  for (;;) {
    // In a full window only the first half is searched, so every hit has at least 4096 bytes from
    // its "%" onwards to read the box from. A "%" at 5000 waits until the second half has moved
    // down, where it is found at 904. A short window is the end of the file and is searched whole.
    const std::size_t limit = held < eps_window ? held : eps_half;
    const std::string_view text(window.data(), held);
    for (std::size_t at = text.find('%'); at < limit; at = text.find('%', at + 1)) {
      if (text.substr(at, bounding_box.size()) != bounding_box) continue;
      const EpsBox box = read_box(text.substr(at + bounding_box.size()));
      // A comment without numbers, such as "(atend)", does not end the search, so a box given in
      // the trailer is still found.
      if (box.status > 0) return box;
    }
    if (held < eps_window) return {};
    std::copy(window.begin() + eps_half, window.end(), window.begin());
    in.read(window.data() + eps_half, static_cast<std::streamsize>(eps_half));
    held = eps_half + static_cast<std::size_t>(in.gcount());
  }
}

std::int32_t pic_exists(std::string_view name) {
  // Only the first 132 characters of the name are looked up. The result is a status, 0 for a file
  // that exists, and not a truth value.
  return aexistC(name.substr(0, std::min<std::size_t>(name.size(), 132))) ? 0 : -1;
}

}  // namespace zor::drawing::plot
