// The display driver's entries as the canvas driver calls them.

#include "window/entries/driver_entries.h"

#include <array>
#include <cstdlib>

#include <fmt/format.h>

#include "entries.h"
#include "window/startup/startup.h"

namespace zor::window::driver {
namespace {

// Draws nothing: it only reports which canvas was asked to redraw. Because it goes through `say`,
// the line is also recorded, and PUMPSAID can wait for it.
void redraw_said(std::int32_t& number) { say(fmt::format("REDRAW {}", number)); }

/// `CREATECANVAS title placement x y kind width height class units [redraw]`.
void create(const Arguments& a, bool pixmap) {
  // Word 0 is the title, so the placement record starts at word 1 and the size record at word 4.
  const PositionRecord position{a.integer(1), a.integer(2), a.integer(3)};
  const SizeRecord size{a.integer(4), a.integer(5), a.integer(6)};
  // The size is tested first because `text(9)` throws when the word is missing, and this word is
  // optional. Any other word in its place gives no callback and no error.
  const RedrawCallback redraw = a.size() > 9 && a.text(9) == "redraw" ? redraw_said : nullptr;
  const CanvasMade made =
      pixmap ? CREATEPIXMAP(a.text(0), position, size, a.integer(7), a.integer(8), redraw)
             : CREATECANVAS(a.text(0), position, size, a.integer(7), a.integer(8), redraw);
  // Printed whatever the status, so a script's output shows a refused canvas as well as a made
  // one.
  say(fmt::format("{} {}", made.number, made.status));
}

/// `VKWININIT type`: a layer that did not start ends the script.
void start(const Arguments& a) {
  const int status = VKWININIT(a.integer(0));
  // Said before the throw below, so the status reaches the output even when the script ends here.
  say(fmt::format("{}", status));
  if (status != 0) {
    // `run` catches only BadArguments, so this passes through it to `drive`, which prints the
    // reason to stderr, closes what is open and returns 1. An unset DISPLAY is shown as empty
    // text, since a null pointer cannot be formatted as a string.
    throw ScriptStops{
        fmt::format("VKWININIT answered {}: the window layer did not start, as no "
                    "display could be opened (DISPLAY is \"{}\")",
                    status, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")};
  }
}

/// `PICKS`: the picks until a cancelling one (Ctrl with the right button), or until an empty one
/// says that none can come.
void picks(const Arguments&) {
  for (;;) {
    const Pick pick = GETPICKLOCATION();
    // Printed before the button is tested, so the pick that ends the loop is in the output too.
    say(fmt::format("{} {} {} {}", pick.button, pick.x, pick.y, pick.canvas));
    if (pick.button == 9) return;
    // Without this stop, a display that can give no pick would keep the loop printing empty ones
    // forever.
    if (pick.button == 0) throw ScriptStops{"PICKS: no pick can come, as there is no display"};
  }
}

// Serves the entries whose answer may be absent: the argument must test as a bool and lead to
// `first` and `second`. An absent answer prints no line at all, so a script's reader sees one line
// fewer and not a pair of zeros.
template <class Pair>
void print_pair(const Pair& pair) {
  if (pair) say(fmt::format("{} {}", pair->first, pair->second));
}

// Several names here, such as WINDOWBEGIN and GETPICKLOCATION, are also in the input table, which
// `run` tries first. This table gets such a line only when that one declines it: `WINDOWBEGIN 1 2
// 3` has one word too many there, then runs here with 1 and 2.
constexpr std::array entries{
    Entry{"VKWININIT", start},
    Entry{"VKWINCLOSE", [](const Arguments& a) { VKWINCLOSE(a.integer(0)); }},
    Entry{"CREATECANVAS", [](const Arguments& a) { create(a, false); }},
    Entry{"CREATEPIXMAP", [](const Arguments& a) { create(a, true); }},
    Entry{"DESTROYCANVAS",
          [](const Arguments& a) { say(fmt::format("{}", DESTROYCANVAS(a.integer(0)))); }},
    Entry{"SELECTCANVAS",
          [](const Arguments& a) { say(fmt::format("{}", SELECTCANVAS(a.integer(0)))); }},
    Entry{"DISABLEZOOM", [](const Arguments& a) { DISABLEZOOM(a.integer(0), a.integer(1)); }},
    Entry{"ZOOMMENU", [](const Arguments& a) { ZOOMMENU(a.integer(0), a.integer(1)); }},
    Entry{"SETWINDOWHEIGHT",
          [](const Arguments& a) { SETWINDOWHEIGHT(a.integer(0), static_cast<float>(a.real(1))); }},
    Entry{"REDRAWCANVAS", [](const Arguments& a) { REDRAWCANVAS(a.integer(0)); }},
    Entry{"GETWINLABEL", [](const Arguments& a) { say(GETWINLABEL(a.integer(0), a.integer(1))); }},
    Entry{"GETFRAME4LABEL",
          [](const Arguments& a) { say(fmt::format("{}", GETFRAME4LABEL(a.text(0)))); }},
    Entry{"GETXWINID",
          [](const Arguments& a) {
            // Prints nothing when there is no identifier for the canvas.
            if (const auto id = GETXWINID(a.integer(0))) say(*id);
          }},
    Entry{"GETWINSIZE", [](const Arguments& a) { print_pair(GETWINSIZE(a.integer(0))); }},
    Entry{"GETWINPOS", [](const Arguments& a) { print_pair(GETWINPOS(a.integer(0))); }},
    Entry{"GETTITLEBAR", [](const Arguments&) { say(fmt::format("{}", GETTITLEBAR())); }},
    Entry{"GETBORDERWIDTH", [](const Arguments&) { say(fmt::format("{}", GETBORDERWIDTH())); }},
    Entry{"SCRSIZ",
          [](const Arguments&) {
            // Kept in a local so that both numbers come from one call.
            const WindowPair size = SCRSIZ();
            say(fmt::format("{} {}", size.first, size.second));
          }},
    Entry{"GETGFAC", [](const Arguments&) { say(fmt::format("{}", GETGFAC())); }},
    Entry{"GETZRAST",
          [](const Arguments& a) {
            if (const auto size = GETZRAST(a.integer(0))) say(fmt::format("{}", *size));
          }},
    Entry{"GEVTHN", [](const Arguments&) { say(fmt::format("{}", GEVTHN())); }},
    Entry{"WINDOWUNITS", [](const Arguments& a) { WINDOWUNITS(a.integer(0), a.integer(1)); }},
    Entry{"WINDOWCURSOR", [](const Arguments& a) { WINDOWCURSOR(a.integer(0)); }},
    Entry{"WINDOWBEGIN", [](const Arguments& a) { WINDOWBEGIN(a.real(0), a.real(1)); }},
    Entry{"WINDOWDONE", [](const Arguments&) { WINDOWDONE(); }},
    Entry{"WINDOWBOXES", [](const Arguments&) { WINDOWBOXES(); }},
    Entry{"WINDOWLINES", [](const Arguments&) { WINDOWLINES(); }},
    Entry{"WINDOWCIRCLE", [](const Arguments&) { WINDOWCIRCLE(); }},
    Entry{"GETPICKLOCATION",
          [](const Arguments&) {
            // One pick only. Unlike PICKS, button 0 is printed like any other and the script goes
            // on.
            const Pick pick = GETPICKLOCATION();
            say(fmt::format("{} {} {} {}", pick.button, pick.x, pick.y, pick.canvas));
          }},
    Entry{"PICKS", picks},
    Entry{"TIMERSYNC", [](const Arguments&) { TIMERSYNC(); }},
    Entry{"DISPLAYSYNC", [](const Arguments&) { DISPLAYSYNC(); }},
    Entry{"FLUSHPOINTSBUFFER", [](const Arguments&) { FLUSHPOINTSBUFFER(); }},
};

}  // namespace

// First in the driver's list of families, so a name here is found before the same name in a later
// table.
std::span<const Entry> driver_entries() { return entries; }

}  // namespace zor::window::driver
