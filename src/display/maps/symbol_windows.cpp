/*
 * Turns a list text into an array indexed by symbol number, whose entries go from a shown mark to
 * a height on the page, and paints, boxes and picks symbols from that array. SYMOPN and SYMLST
 * fill it, SYMDRW runs the layout that turns marks into heights, and SYMRDW, SYMPOS and SYMPCK
 * rely on those heights, so they belong after a SYMDRW. The windows' state lives in the one table
 * behind symcmn, with the busy switch that keeps redraws from nesting. Painting changes the
 * current symbols, scales and pen, which SavedSymbols takes before and puts back after.
 */
#include "display/maps/symbol_windows.h"

#include <charconv>
#include <string>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/plot_library.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/marker_engine.h"
#include "display/maps/pages.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/window_services.h"

namespace zor::drawing::maps {
namespace {

constexpr double not_shown = -10.0;
constexpr double undefined = -1.0;
constexpr int selection_offset = 10;
constexpr int most_tokens = 100;
constexpr int label_text_symbol = 1001;
using Positions = std::array<double, highest_shown_symbol + 1>;

bool shown(double position) { return position > -2.0; }
bool placed(double position) { return position >= 0.0; }
int base_kind(const SymbolWindow& w) { return w.kind > selection_offset ? w.kind - 10 : w.kind; }
bool is_selection(const SymbolWindow& w) { return w.kind > selection_offset; }
// The gaps and margins of the layout are multiples of this page value, so it is read after CANWIN
// has made the window's canvas current.
double unit() { return VALPGE(4); }

SymbolWindow* slot_of(int window) {
  // Free slots hold -1, so without the test for a negative number a lookup of -1 would return a
  // free slot.
  for (SymbolWindow& slot : symcmn().slots)
    if (slot.window == window && window >= 0) return &slot;
  return nullptr;
}

/// The list's tokens: blank-separated, every "," and "-" one of its own; at most 100.
std::vector<std::string> tokens_of(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  const auto flush = [&] {
    if (!token.empty()) tokens.push_back(std::move(token));
    // A moved-from string has unspecified content, so it is emptied before the next token is
    // gathered.
    token.clear();
  };
  for (const char c : text) {
    if (c == ',' || c == '-') {
      flush();
      tokens.emplace_back(1, c);
    } else if (c == ' ' || c == '\t') {
      flush();
    } else {
      token += c;
    }
  }
  flush();
  // Separators count too: "1-3,7" is five tokens. What lies past the limit is dropped without an
  // error.
  if (tokens.size() > most_tokens) tokens.resize(most_tokens);
  return tokens;
}

std::optional<int> symbol_number(const std::string& token) {
  int n = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), n);
  // The whole token has to be a number in range: "12a" stops at the a and "1036" is above the
  // highest symbol, so both are refused.
  if (error != std::errc{} || end != token.data() + token.size() || n < 0 ||
      n > highest_shown_symbol)
    return std::nullopt;
  return n;
}

struct ParsedList {
  Positions positions{};
  int selected = -1;
};

/// The symbols the text shows; none for a bad number.
std::optional<ParsedList> parse_list(std::string_view text, bool selection) {
  ParsedList parsed;
  parsed.positions.fill(not_shown);
  const auto tokens = tokens_of(text);
  std::vector<int> numbers;
  // All numbers are checked before a position is marked, so one bad number refuses the whole list
  // and the dereference in the second pass cannot fail.
  for (const std::string& token : tokens) {
    if (token == "," || token == "-") continue;
    const auto n = symbol_number(token);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  if (selection) {
    // A selection takes the first number and ignores the rest; an empty text selects entry 0,
    // "None".
    parsed.selected = numbers.empty() ? 0 : numbers.front();
    parsed.positions[static_cast<std::size_t>(parsed.selected)] = 0.0;
    return parsed;
  }
  int start = -1, end = -1;
  // For "1-3,7" the comma closes start 1 and end 3, marking 1 to 3, and the call after the loop
  // marks 7. A reversed range such as "7-3" marks nothing. The dash itself is skipped, so "3 7"
  // reads as the range 3 to 7.
  const auto close = [&] {
    if (start >= 0)
      for (int n = start; n <= (end < 0 ? start : end); ++n)
        parsed.positions[static_cast<std::size_t>(n)] = 0.0;
    start = end = -1;
  };
  for (const std::string& token : tokens) {
    if (token == ",") {
      close();
    } else if (token != "-") {
      (start < 0 ? start : end) = *symbol_number(token);
    }
  }
  close();
  return parsed;
}

SymbolExtent extent_of(int kind, int n) {
  switch (kind) {
    case 1: return CLNGSZ(n);
    case 2: return CMKGSZ(n);
    case 3: return CSHGSZ(n);
    case 4: return CTXGSZ(n);
    default: return {};
  }
}

/// The current symbols and scale sizes a redraw changes, and the pen.
struct SavedSymbols {
  PagePoint pen;
  int line = 0, marker = 0, shade = 0, text = 0;
  float line_scale = 1, marker_scale = 1, shade_scale = 1, text_scale = 1;
  int position_code = 0;
  int drawing_flag = 1;

  // Does more than read: once the values are kept, it sets the four scales to 1 and the drawing
  // flag to 0, so each take needs a matching restore.
  static SavedSymbols take() {
    SavedSymbols s;
    s.pen = CWHERE();
    s.line = static_cast<int>(VALCLN(3));
    s.line_scale = VALCLN(13);
    s.marker = static_cast<int>(VALCMK(6));
    s.marker_scale = VALCMK(8);
    s.shade = static_cast<int>(VALCSH(1));
    s.shade_scale = VALCSH(17);
    s.text = static_cast<int>(VALCTX(5));
    s.text_scale = VALCTX(16);
    s.position_code = static_cast<int>(VALCTX(7));
    for (const auto scale : {CLNSCL, CMKSCL, CSHSCL, CTXSCL})
      scale(1.0F);
    s.drawing_flag = VALCAN(3);
    CANDRW(0);
    return s;
  }

  // Leaves position_code out; SYMPNT and SYMDRW put that one back themselves.
  void restore() const {
    CLNSYM(line);
    CLNSCL(line_scale);
    CMKSYM(marker);
    CMKSCL(marker_scale);
    CSHSYM(shade);
    CSHSCL(shade_scale);
    CTXSYM(text);
    CTXSCL(text_scale);
    CANDRW(drawing_flag);
    CMOVE(pen.x, pen.y);
  }
};

void canvas_one() { (void)CANKUR(1); }

void refresh_colours() {
  CMCLOS();
  CMOPEN();
}

/// Lays the shown symbols out from the bottom up; the window's height.
void SYMLAY(SymbolWindow& w) {
  const double a = unit();
  double y = 0.04 * a;
  const int kind = base_kind(w);
  // Running down from the highest number puts it at the bottom, so the list reads upward to the
  // lowest number at the top.
  for (int n = highest_shown_symbol; n >= 1; --n) {
    // On a repeated layout p still holds the old height or the undefined mark. Either one counts
    // as shown, so a symbol defined since the last redraw now gets its place.
    double& p = w.positions[static_cast<std::size_t>(n)];
    if (!shown(p)) continue;
    const SymbolExtent e = kind >= 1 && kind <= 4 ? extent_of(kind, n) : SymbolExtent{};
    if (e.status != 0) {
      p = undefined;
      continue;
    }
    const double g = kind == 4 ? 0.1 * a : 0.25 * a;
    // Half the gap goes below the symbol and half above. With a = 1 and a line symbol reaching
    // from -0.05 to 0.05, y = 0.04 gives p = 0.04 + 0.125 + 0.05 = 0.215, and the next symbol
    // starts at 0.39.
    p = y + g / 2 - e.extent.low;
    y += e.extent.high - e.extent.low + g;
  }
  if (shown(w.positions[0]))
    w.height = y + 0.25 * a;
  else if (is_selection(w))
    w.height = y + 0.05 * a;
  else
    w.height = y > 0.04 * a ? y : 50.0 / VALPGE(1);
}

// Edits the label text symbol itself and leaves it current with position code 1, which is why
// SYMPNT reads the caller's code first.
void label_symbol(double a) {
  CTXSYM(label_text_symbol);
  CTXCLR(1);
  CTXFNT(0);
  CTXSIZ(static_cast<float>(0.1 * a), static_cast<float>(0.08 * a));
  CTXPOS(1);
  CTXVGK();
}

void paint_symbol(const SymbolWindow& w, int n, double x0, double width, double a) {
  const double p = w.positions[static_cast<std::size_t>(n)];
  switch (base_kind(w)) {
    case 1: {
      CLNSYM(n);
      const std::array<double, 4> xy{x0, p, width - 0.05 * a, p};
      (void)CLINE(xy);
      break;
    }
    case 2:
      CMKSYM(n);
      CMARK(x0 + (width - x0) / 2, p, 0);
      break;
    case 3: {
      const Extent e = CSHGSZ(n).extent;
      CSHSYM(n);
      // The box reaches 0.1 a beyond the symbol on both sides; with the 0.25 a gap of the layout,
      // 0.05 a stays free between neighbouring boxes.
      const double low = p + e.low - 0.1 * a, high = p + e.high + 0.1 * a, right = width - 0.05 * a;
      const std::array<double, 5> x{x0, right, right, x0, x0};
      const std::array<double, 5> y{low, low, high, high, low};
      CPOLY(x, y);
      break;
    }
    case 4:
      CTXSYM(n);
      CMOVE(x0, p);
      CTEXT3("AaBbCc123@$&");
      break;
    default: break;
  }
}

void SYMPNT(double width, double low, double high, SymbolWindow& w) {
  const double a = unit();
  const int position_code = static_cast<int>(VALCTX(7));
  label_symbol(a);
  // Written so that x0 below comes to 0.1 a times (k times VALOF(46), plus 1) for k digits: with a
  // factor of 1 and a = 1, number 12 gives x0 = 0.3.
  const double advance = VALOF(46) * 0.1 * a - 0.1 * a;
  BATDRW(true);
  for (int n = highest_shown_symbol; n >= 1; --n) {
    const auto i = static_cast<std::size_t>(n);
    const double p = w.positions[i];
    if (!placed(p)) continue;
    // A list window paints only what touches the band, widened by 0.2 at each end, and skips what
    // is already on the canvas, so repeated scrolling paints a symbol once. A selection window
    // ignores both tests.
    if (!is_selection(w) && (p < low - 0.2 || p > high + 0.2 || w.drawn[i])) continue;
    double x0 = 0.05 * a;
    if (w.label == 1) {
      // Selected anew for each symbol, because painting a text symbol makes that one current.
      CTXSYM(label_text_symbol);
      const int kind = base_kind(w);
      const double lift = kind == 4   ? p - 0.04 * a
                          : kind == 3 ? p + CSHGSZ(n).extent.low - 0.1 * a
                                      : p - 0.1 * a;
      CMOVE(0.05 * a, lift);
      const std::string number = std::to_string(n);
      CTEXT3(number);
      const auto k = static_cast<double>(number.size());
      x0 = k * advance + 0.1 * a * (k + 1);
    }
    paint_symbol(w, n, x0, width, a);
    w.drawn[i] = true;
  }
  BATDRW(false);
  CTXPOS(position_code);
}

/// Entry 0, "None", at the top.
void paint_none(SymbolWindow& w, double a) {
  double x = 0.05 * a;
  if (w.label == 1) {
    CTXSYM(label_text_symbol);
    CMOVE(0.05 * a, w.height - 0.23 * a);
    CTEXT3("0");
    x = 0.2 * a * a;
  }
  CMOVE(x, w.height - 0.23 * a);
  CTEXT3("None");
  w.drawn[0] = true;
}

/// Steps 4 to 10 of a redraw, on the window's canvas.
void draw_on_canvas(SymbolWindow& w, int saved_drawing_flag) {
  const double a = unit();
  (void)CUNITS(1);
  // The layout has to come first: it sets the height handed to the window next and the positions
  // that painting and SYMPOS use.
  SYMLAY(w);
  const WindowCalls& calls = window_calls();
  const auto height = static_cast<float>(w.height);
  if (const auto& set = is_selection(w) ? calls.set_window_height : calls.set_canvas_height)
    set(w.window, height);
  if (w.selected >= 0 && calls.set_symbol_box) calls.set_symbol_box(0, w.window, {});
  NEWPAG();
  // Kept in the slot because SYMPOS later needs the width for its box.
  w.page_width = VALPGE(2);
  if (shown(w.positions[0])) paint_none(w, a);
  if (is_selection(w))
    SYMPNT(w.page_width, -0.02 * a, w.height + 0.02 * a, w);
  else if (calls.scroll_first_draw)
    calls.scroll_first_draw(w.window);
  // Puts the box back at the symbol's new height. SYMPOS refuses selection windows, so this acts
  // on list windows only.
  if (w.selected >= 0) (void)SYMPOS(w.window, w.selected);
  CANDRW(saved_drawing_flag);
  canvas_one();
  refresh_colours();
}

/// The symbol whose box holds the height (entry 0 at the top, then from 1035 down); -1 for none.
int symbol_at(const SymbolWindow& w, double y) {
  const double a = unit();
  if (shown(w.positions[0]) && y >= w.height - 0.25 * a) return 0;
  // Half the gap used in SYMLAY, so the bands of neighbours meet. The line symbol placed at 0.215
  // there answers from 0.04 to 0.39; on a shared edge the higher number wins, being tested first.
  const double m = base_kind(w) == 4 ? 0.05 * a : 0.125 * a;
  for (int n = highest_shown_symbol; n >= 1; --n) {
    const double p = w.positions[static_cast<std::size_t>(n)];
    if (!placed(p)) continue;
    const Extent e = extent_of(base_kind(w), n).extent;
    if (p + e.low - m <= y && y <= p + e.high + m) return n;
  }
  return -1;
}

}  // namespace

SymbolWindows& symcmn() {
  // The slots are a fixed array in one static object, so pointers from slot_of stay valid through
  // nested calls.
  static SymbolWindows table;
  return table;
}

void SYMRST() {
  symcmn() = {};
  CANUNI(2, 1);
}

std::optional<int> SYMEXI(int kind, int symbol) {
  if (kind < 1 || kind > 4) return std::nullopt;
  // Entry 0 is "None" and exists for each of the four kinds.
  if (symbol == 0) return 1;
  switch (kind) {
    case 1: return CLNEXI(symbol) ? 1 : 0;
    case 2: return CMKEXI(symbol) ? 1 : 0;
    case 3: return CSHEXI(symbol) ? 1 : 0;
    default: return CTXEXI(symbol) ? 1 : 0;
  }
}

int SYMOPN(int kind, std::string_view list, int mode, int label, int window) {
  SymbolWindow* free_slot = nullptr;
  for (SymbolWindow& slot : symcmn().slots)
    if (slot.window < 0 && !free_slot) free_slot = &slot;
  if (!free_slot) {
    NONFTL("Maximum number of symbol windows opened");
    return -1;
  }
  SymbolWindow& w = *free_slot;
  // Clears what the slot's previous window left behind, since SYMCLS resets only the window
  // number.
  w = {};
  w.window = window;
  w.kind = kind + (mode == 2 ? selection_offset : 0);
  w.label = label;
  // Nothing is painted by this function itself; the mark lets a later SYMFLS do it.
  w.redraw = true;
  PLTHLD(true);
  const PagePoint pen = CWHERE();
  const NewCanvas made = CANCIN(window, 2, [](std::int32_t& number) { SYMDRW(number); });
  if (made.status != Status::ok) {
    PLTHLD(false);
    return static_cast<int>(made.status);
  }
  CMOVE(pen.x, pen.y);
  PLTHLD(false);
  canvas_one();
  w.positions.fill(not_shown);
  const auto parsed = parse_list(list, mode == 2);
  if (!parsed) return -1;
  w.positions = parsed->positions;
  w.selected = parsed->selected;
  return 0;
}

int SYMLST(int kind, std::string_view list, int mode, int label, int window) {
  SymbolWindow* w = slot_of(window);
  if (!w) return -1;
  const int new_kind = kind + (mode == 2 ? selection_offset : 0);
  const auto parsed = parse_list(list, mode == 2);
  if (!parsed) return -1;
  bool changed = new_kind != w->kind || label != w->label;
  // Compares only whether entries are shown: the window holds heights such as 0.215 where a fresh
  // list holds 0.0, so comparing values would report a change for the same list. An unchanged list
  // also keeps its selection.
  for (std::size_t n = 0; n < parsed->positions.size() && !changed; ++n)
    changed = shown(parsed->positions[n]) != shown(w->positions[n]);
  if (!changed) return 0;
  w->kind = new_kind;
  w->label = label;
  w->selected = parsed->selected;
  w->positions = parsed->positions;
  SYMDRW(window);
  return 0;
}

int SYMCLS(int window) {
  SymbolWindow* w = slot_of(window);
  if (!w) return -1;
  // Frees the slot and nothing more; the canvas is not touched here, and later calls with this
  // number find no slot.
  w->window = -1;
  return 0;
}

int SYMWIN(int window) {
  const SymbolWindow* w = slot_of(window);
  return w ? w->selected : -1;
}

int SYMSEL(int window, int symbol) {
  SymbolWindow* w = slot_of(window);
  if (symbol < 0 || symbol > highest_shown_symbol || !w || !is_selection(*w)) return -1;
  // Hidden before the new entry is set, so choosing the current symbol again still leaves it
  // shown.
  if (w->selected >= 0) w->positions[static_cast<std::size_t>(w->selected)] = not_shown;
  const auto i = static_cast<std::size_t>(symbol);
  if (symbol == 0 || SYMEXI(base_kind(*w), symbol) == 1) {
    w->selected = symbol;
    w->positions[i] = 0.0;
  } else {
    w->selected = -1;
    w->positions[i] = undefined;
  }
  SYMDRW(window);
  return 0;
}

int SYMPOS(int window, int symbol) {
  SymbolWindow* w = slot_of(window);
  if (symbol < 0 || symbol > highest_shown_symbol || !w || is_selection(*w)) return -1;
  int s = symbol;
  // Without a "None" entry, 0 stands for the lowest shown symbol: for the list "5,7" it means 5.
  // With nothing shown s stays 0 and the call returns -1 below.
  if (s == 0 && !shown(w->positions[0])) {
    s = 0;
    for (int n = 1; n <= highest_shown_symbol && s == 0; ++n)
      if (shown(w->positions[static_cast<std::size_t>(n)])) s = n;
  }
  // The window's canvas must be current while page values are read, so both ways out go back to
  // the remembered one.
  const int remembered = VALCAN(2);
  const bool current = CANWIN(window) == Status::ok;
  const double a = unit();
  const double p = w->positions[static_cast<std::size_t>(s)];
  if (!shown(p)) {
    (void)CANKUR(remembered);
    return -1;
  }
  std::array<float, 4> box{};
  if (s != 0) {
    // Same margin as in symbol_at, so the box frames the band that picks the symbol.
    const double m = base_kind(*w) == 4 ? 0.05 * a : 0.125 * a;
    const Extent e = extent_of(base_kind(*w), s).extent;
    box = {static_cast<float>(0.01 * a), static_cast<float>(p + e.low - m),
           static_cast<float>(w->page_width - 0.01 * a), static_cast<float>(p + e.high + m)};
  } else {
    box = {static_cast<float>(0.01 * a), static_cast<float>(w->height - 0.26 * a),
           static_cast<float>(w->page_width - 0.01 * a), static_cast<float>(w->height - 0.02 * a)};
  }
  // The box needs the callback and a canvas that could be made current; the selection is recorded
  // either way.
  if (current && window_calls().set_symbol_box) window_calls().set_symbol_box(1, window, box);
  w->selected = s;
  (void)CANKUR(remembered);
  return 0;
}

int SYMPCK(int window, double /*x*/, double y) {
  SymbolWindow* w = slot_of(window);
  if (!w || is_selection(*w)) return -1;
  PLTHLD(true);
  int picked = -1;
  if (CANWIN(window) == Status::ok) {
    // x plays no part, as a row spans the full width. A miss returns -1 and keeps the earlier
    // selection.
    picked = symbol_at(*w, y);
    if (picked >= 0)
      (void)SYMPOS(window, picked);
    else
      canvas_one();
  }
  PLTHLD(false);
  return picked;
}

void SYMUPD(int kind, int symbol) {
  // Bounds the number before it is used as an index below.
  if (kind != 0 && !(symbol == -1 || (symbol >= 1 && symbol <= highest_shown_symbol))) return;
  for (SymbolWindow& w : symcmn().slots) {
    // Kind 0 marks every window, whatever the number, which then indexes nothing.
    const bool showing =
        kind == 0 || ((w.kind == kind || w.kind == kind + selection_offset) &&
                      (symbol == -1 || w.positions[static_cast<std::size_t>(symbol)] > -5.0));
    if (showing) w.redraw = true;
  }
}

void SYMFLS(int kind) {
  for (SymbolWindow& w : symcmn().slots) {
    // SYMUPD can mark free slots too, so they are passed over here.
    if (w.window < 0 || !w.redraw) continue;
    if (kind == 0 || w.kind == kind || w.kind == kind + selection_offset) SYMDRW(w.window);
    w.redraw = false;
  }
}

void SYMDRW(int window) {
  SymbolWindows& table = symcmn();
  SymbolWindow* w = slot_of(window);
  // The switch is shared by all windows: a redraw asked for during another returns at once and is
  // not queued. Kind 0 means the slot has not been set up.
  if (table.busy || !w || w->kind == 0) return;
  PLTHLD(true);
  table.busy = true;
  const SavedSymbols saved = SavedSymbols::take();
  w->redraw = false;
  // Forgets what was painted, so that the symbols are all painted again on the new page.
  w->drawn.fill(false);
  if (CANWIN(window) == Status::ok) draw_on_canvas(*w, saved.drawing_flag);
  // Cleared a second time because painting edits the label text symbol, and a symbol change can
  // mark this window again through SYMUPD.
  w->redraw = false;
  table.busy = false;
  saved.restore();
  PLTHLD(false);
  canvas_one();
  CTXPOS(saved.position_code);
}

void SYMRDW(double low, double high, int window) {
  SymbolWindow* w = slot_of(window);
  if (window < 0 || !w) return;
  PLTHLD(true);
  const SavedSymbols saved = SavedSymbols::take();
  // Uses the heights of the last SYMDRW and leaves the drawn flags alone, so only symbols new to
  // the band are painted. There is no busy test, so a call from within scroll_first_draw still
  // paints; the nested take and restore then hand back the outer redraw's settings.
  w->redraw = false;
  if (CANWIN(window) == Status::ok) {
    (void)CUNITS(1);
    w->page_width = VALPGE(2);
    SYMPNT(w->page_width, low, high, *w);
    CANDRW(saved.drawing_flag);
    canvas_one();
    refresh_colours();
    w->redraw = false;
  }
  saved.restore();
  PLTHLD(false);
}

}  // namespace zor::drawing::maps
