/*
 * Draws a plot file by reading its records one at a time and passing them to a `PlotDrawing`,
 * which turns them into kernel and text calls. Points and characters are gathered in buffers and
 * drawn when a command of another sort arrives, so the buffers must be emptied by `finish` after
 * the last record. `FDWPLT` saves the graphics state before it sets its own placement and colours,
 * and restores it at the end. CGM files are handed whole to the CGM player.
 */
#include "display/plot/replay/plot_files_on_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/cgm_player/player.h"
#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/text/markers.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/state_records.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/plot_files.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/window_services.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

constexpr std::size_t most_points = 5000;
constexpr std::size_t line_points = 500;
constexpr std::size_t longest_text = 320;
constexpr std::size_t text_field = 8;
constexpr std::size_t state_words = 400;

namespace command {
constexpr std::int32_t move = 1;
constexpr std::int32_t draw = 2;
constexpr std::int32_t marker = 3;
constexpr std::int32_t text_size = 4;
constexpr std::int32_t end = 5;
constexpr std::int32_t origin = 6;
constexpr std::int32_t scale = 7;
constexpr std::int32_t fill = 10;
constexpr std::int32_t polygon_point = 11;
constexpr std::int32_t polygon_end = 12;
}  // namespace command

/// What `FDWPLT` keeps while it draws.
class PlotDrawing {
 public:
  explicit PlotDrawing(float units) : units_(units) {}

  /// Acts on one command; false at the end command.
  bool act(const PlotRecord& r);
  void finish() {
    flush_text();
    flush_line();
  }

 private:
  void flush_line();
  void flush_text() {
    if (!pending_) return;
    text::TEXT(static_cast<std::int32_t>(text_.size()), text_);
    text_.clear();
    pending_ = false;
  }
  void text_part(const PlotRecord& r);
  void colour(std::int32_t index) {
    flush_line();
    const ColorRecord c = HDWCLR(index);
    LINCLR(c);
    text::TXTCLR(c);
    MRKCLR(c);
  }
  // Units are applied last, to the origin as well: with scale 2, origin 1 and units 0.5, x = 3
  // becomes (3 × 2 + 1) × 0.5 = 3.5.
  [[nodiscard]] float kx(float x) const { return (x * scale_ + origin_[0]) * units_; }
  [[nodiscard]] float ky(float y) const { return (y * scale_ + origin_[1]) * units_; }

  float units_;
  float scale_ = 1;
  std::array<float, 2> origin_{};
  // Points already converted by `kx` and `ky`, so a later origin or scale leaves them where they
  // are. Lines and polygons share these two buffers.
  std::vector<float> xs_;
  std::vector<float> ys_;
  bool overflowed_ = false;  ///< A polygon of more points than the buffer holds.
  std::string text_;
  bool pending_ = false;
};

void PlotDrawing::flush_line() {
  // Drawn in lines of at most 500 points, each from the last point of the one before.
  std::size_t from = 0;
  // With 1200 points the pieces start at 0, 499 and 998 and hold 500, 500 and 202 points. A single
  // point draws nothing and stays in the buffer as the start of a line to come.
  while (xs_.size() - from > 1) {
    const std::size_t n = std::min(line_points, xs_.size() - from);
    auto count = static_cast<std::int32_t>(n);
    LINE(count, std::span(xs_).subspan(from, n), std::span(ys_).subspan(from, n));
    from += n - 1;
  }
  if (xs_.size() > 1) {
    xs_.clear();
    ys_.clear();
  }
}

void PlotDrawing::text_part(const PlotRecord& r) {
  flush_line();
  // One point left is a move that nothing was drawn from; the pen has to be taken there before the
  // text is shown.
  if (xs_.size() == 1) {
    MOVE(xs_[0], ys_[0]);
    xs_.clear();
    ys_.clear();
  }
  // Widened before the sign is dropped, because the lowest 32-bit code has no positive counterpart
  // in 32 bits.
  const std::int64_t magnitude = std::abs(std::int64_t{r.code});
  const auto taken = static_cast<std::size_t>(std::min<std::int64_t>(magnitude, text_field));
  for (std::size_t i = 0; i < taken && text_.size() < longest_text; ++i)
    text_.push_back(r.text[i]);
  pending_ = true;
  // A full field of eight may be continued by the next record, a shorter one ends the text. Codes
  // -19, -11 and -3 give 8, 8 and 3 characters, drawn as one text of 19.
  if (magnitude < static_cast<std::int64_t>(text_field)) flush_text();
}

bool PlotDrawing::act(const PlotRecord& r) {
  if (r.code < 0) {
    text_part(r);
    return true;
  }
  // Any command that is not text ends a text whose last field was full.
  flush_text();
  const float x = kx(r.x);
  const float y = ky(r.y);
  switch (r.code) {
    case command::move:
      flush_line();
      xs_.assign(1, x);
      ys_.assign(1, y);
      overflowed_ = false;
      return true;
    case command::draw:
      // Only polygon points can fill the buffer this far, since draws empty it at 500.
      if (xs_.size() >= most_points) flush_line();
      xs_.push_back(x);
      ys_.push_back(y);
      if (xs_.size() >= line_points) {
        flush_line();
        // The last point drawn becomes the first of the next piece, so the line goes on without a
        // gap.
        xs_.assign(1, x);
        ys_.assign(1, y);
      }
      return true;
    case command::marker:
      flush_line();
      text::MARKER(x, y, whole(r.x));
      return true;
    case command::text_size:
      flush_line();
      text::TXSIZE(0, 0, r.x * units_ * scale_);
      text::TXANGL(r.y);
      return true;
    case command::end: return false;
    case command::origin:
      flush_line();
      // The shift is in the plot's current scale and adds to the origin before it: at scale 2,
      // shifts of 1 and then 3 put the origin at 2 and then 8.
      origin_ = {r.x * scale_ + origin_[0], r.y * scale_ + origin_[1]};
      return true;
    case command::scale:
      flush_line();
      scale_ *= r.x;
      return true;
    case 8:
    case 9: return true;
    case command::fill:
      flush_line();
      FILPAN(whole(r.x), r.y == 1.0F ? 1 : 0);
      // A point left by an earlier move must not become a corner of the polygon that follows.
      xs_.clear();
      ys_.clear();
      overflowed_ = false;
      return true;
    case command::polygon_point:
      // Points past the buffer are not kept; the polygon they belong to is dropped.
      if (xs_.size() < most_points) {
        xs_.push_back(x);
        ys_.push_back(y);
      } else {
        overflowed_ = true;
      }
      return true;
    case command::polygon_end:
      if (!overflowed_) PANEL(xs_, ys_);
      xs_.clear();
      ys_.clear();
      overflowed_ = false;
      return true;
    // Code 0 and the codes from 13 up arrive here and are taken as colours, the index being in
    // `value`.
    default: colour(r.value); return true;
  }
}

}  // namespace

std::int32_t FDWPLT(std::string_view name, float scale, float x_offset, float y_offset,
                    float units) {
  const std::string written = PLTGNM();
  // Both names go through `ANAME` so that two spellings it resolves alike are seen as one file.
  if (!trim_right(written).empty() && ANAME(trim_right(written), PathCode::optional_file) ==
                                          ANAME(trim_right(name), PathCode::optional_file)) {
    NONFTL("Unable to plot an open plot file.");
    return -1;
  }
  auto opened = PTOPEN(trim_right(name), 1);
  if (!opened) {
    NONFTL("Error openning file %1%...", trim_right(name));
    return -1;
  }
  const PlotChannel channel = *opened;
  const ColorRecord one = HDWCLR(1);
  std::vector<float> saved(state_words);
  text::SVEALL(saved);
  text::TXWORL();
  // The offsets are set before the scale and so are not scaled themselves.
  TRANSL(x_offset, y_offset);
  SCALE(scale, scale);
  LINCLR(one);
  text::TXTCLR(one);
  MRKCLR(one);
  SHDCLR(HDWCLR(0));
  DASHPT(0);
  // The refusals above return before this point, so they have no break check to clear and no state
  // to restore.
  brksetC();
  PlotDrawing drawing(units);
  std::int32_t status = 0;
  for (;;) {
    // A break leaves the loop as the end command does, without touching the status; what is still
    // buffered is then drawn.
    if (qbreakC()) break;
    const auto record = PTREAD(channel);
    if (!record && record.error() == PlotStatus::end) break;
    // A record cut short or holding a value that is not finite ends the drawing, reported.
    if (!record || !std::isfinite(record->x) || !std::isfinite(record->y)) {
      NONFTL("Error reading file %1%: the plot file is damaged.", trim_right(name));
      status = -1;
      break;
    }
    if (!drawing.act(*record)) break;
  }
  drawing.finish();
  brkclrC();
  CMCLOS();
  CMOPEN();
  static_cast<void>(PTCLOS(channel));
  text::RESTOR(saved);
  return status;
}

std::int32_t CGMPLT(std::string_view name, float scale, float x_offset, float y_offset) {
  // The player asks for an extent to write to; its contents are not used here.
  std::array<double, 4> extent{};
  return cgm_play(trim_right(name), scale, x_offset, y_offset, extent, false);
}

}  // namespace zor::drawing::plot
