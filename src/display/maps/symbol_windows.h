// Symbol windows: canvas windows of class 2 that show the symbols of one kind of the current symbol
// set one under the other, each drawn with itself. A list window shows a chosen set (with their
// numbers when asked) and lets the user pick one; a selection window shows one selected symbol or
// "None". Up to 20 are open at once. Every change of a symbol definition reaches `SYMUPD`, which
// marks the windows showing it for their next redraw.
//
//   (void)SYMOPN(1, "1-3,7", 1, 1, window);   // line symbols 1, 2, 3 and 7, with their numbers
//   const int picked = SYMPCK(window, 0, y);  // the symbol at that height, -1 for none
//   SYMFLS(0);                                // redraw what changed
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zor::drawing::maps {

/// The most symbol windows open at once, and the highest symbol one shows.
inline constexpr int most_symbol_windows = 20;
inline constexpr int highest_shown_symbol = 1035;

struct SymbolWindow {
  std::array<bool, highest_shown_symbol + 1> drawn{};
  /// -10 not shown; -1 shown but undefined; else its base line in page units after the layout.
  std::array<double, highest_shown_symbol + 1> positions{};
  double height = 0;
  double page_width = 0;
  int window = -1;  ///< -1: the slot is free
  int kind = 0;     ///< 1 line, 2 marker, 3 shade, 4 text; 11 to 14 as selection windows
  int label = 0;    ///< 1: numbers beside the symbols
  int selected = -1;
  bool redraw = false;
};

struct SymbolWindows {
  std::array<SymbolWindow, most_symbol_windows> slots{};
  bool busy = false;
};

[[nodiscard]] SymbolWindows& symcmn();

/// Every slot free, no selection, not busy; symbol windows' canvases in page units.
void SYMRST();
/// Opens a window of `kind` (1..4) on `window`: mode 1 a list of the symbols `list` names, mode 2
/// a selection window of the symbol it names. 0, or -1.
[[nodiscard]] int SYMOPN(int kind, std::string_view list, int mode, int label, int window);
/// Gives an open window a new kind, list and label mode, redrawing it when anything changed.
[[nodiscard]] int SYMLST(int kind, std::string_view list, int mode, int label, int window);
[[nodiscard]] int SYMCLS(int window);
/// The selected symbol; -1 when `window` is no symbol window.
[[nodiscard]] int SYMWIN(int window);
[[nodiscard]] int SYMSEL(int window, int symbol);
[[nodiscard]] int SYMPOS(int window, int symbol);
/// The symbol of the list window at height `y` (page units), which it selects; -1 for none.
[[nodiscard]] int SYMPCK(int window, double x, double y);
/// Marks the windows of `kind` showing symbol n (-1 any; kind 0 every window).
void SYMUPD(int kind, int symbol);
/// Redraws the marked windows of `kind` (0 every kind).
void SYMFLS(int kind);
/// The redraw routine of a symbol window.
void SYMDRW(int window);
/// Paints the symbols of the list window whose places lie between `low` and `high`.
void SYMRDW(double low, double high, int window);
/// 1 when n is 0 or symbol n of the kind is defined, else 0; none for another kind.
[[nodiscard]] std::optional<int> SYMEXI(int kind, int symbol);

}  // namespace zor::drawing::maps
