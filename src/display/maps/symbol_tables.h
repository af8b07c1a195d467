// The four symbol tables through which every feature is drawn: line, marker, text and shade
// symbols 1 to 1060 of the current symbol set, their layer rows (one slot each for text), the
// current symbol of each kind and the settings that apply to every symbol of it. This family
// selects, inquires and measures; the symbol-set loaders and attribute setters fill the tables,
// and the engines draw with the current symbol.
//
//   CLNSYM(12);
//   const float width = VALCLN(5);   // of the first layer of line symbol 12
#pragma once

#include <array>
#include <cstdint>

#include "display/kernel/state.h"

namespace zor::drawing::maps {

inline constexpr int symbol_count = 1060;
inline constexpr int row_count = 1060;

/// The symbol kinds as the symbol windows number them.
enum class SymbolKind : std::int32_t { line = 1, marker = 2, shade = 3, text = 4 };

/// The low and high vertical extent of a symbol about its line or point, unscaled page units.
struct Extent {
  float low = 9.99e27F;
  float high = -9.99e27F;
};
struct SymbolExtent {
  std::int32_t status = -1;  ///< 0, or -1 for a number outside 1..1060 or undefined.
  Extent extent;
};

struct LineRow {
  std::array<float, 2> lengths{};  ///< Of the marker-line kinds.
  float width = 0;
  float length_a = 0;
  float offset = 0;
  float pen_width = 0;  ///< 0 or less: the current pen width.
  float length_b = 0;
  std::int32_t type = 0;  ///< Line kind 1..11, 8 plain; 0 a dead row.
  std::int32_t pattern = 0;
  std::int32_t layer = 0;
  std::int32_t owner = 0;
  ColorRecord colour{};
  std::int32_t cap = 0;
  std::int32_t join = 0;
  float angle = 0;
  std::int32_t value_28 = 0;
  std::int32_t value_29 = 0;
  std::array<char, 16> pattern_text{};
};

struct LineTable {
  bool reduce = false;
  bool hold_toggle = false;
  bool drape = false;
  bool drape_set = false;
  bool batch = false;
  bool pen_sent = false;
  // Batch drawing switched off leaves these three on.
  bool project_points = true;
  bool every_canvas = true;
  bool group_output = true;
  float tolerance = 0;  ///< Page units; negative: the current pen width.
  float scale = 0;
  std::int32_t current = 0;
  std::int32_t count = 0;
  std::int32_t selector = 0;
  std::int32_t cached_symbol = 0;
  std::int32_t cached_units = 0;
  std::int32_t reduction_method = 0;  ///< 2 band reduction, other values point reduction.
  std::array<LineRow, row_count + 1> rows{};
  std::array<std::int32_t, symbol_count + 1> first_row{};
};

struct MarkerRow {
  std::array<float, 2> offset{};
  std::array<float, 2> size{};
  float angle = 0;
  float pen_width = 0;
  ColorRecord colour{};
  std::int32_t font = 0;  ///< -1 a dead row.
  std::int32_t layer = 0;
  std::int32_t cap = 0;
  std::int32_t join = 0;
  std::int32_t character = 0;
  std::int32_t owner = 0;
  std::int32_t mask_type = 0;
  float mask_width = 0;
  ColorRecord mask_colour{};
};

struct MarkerTable {
  bool hold_toggle = false;
  bool drape = false;
  bool drape_set = false;
  float rotation = 0;
  float scale_x = 0;
  float scale_y = 0;
  float offset_x = 0;
  float offset_y = 0;
  std::int32_t count = 0;
  std::int32_t selector = 0;
  std::int32_t current = 0;
  std::array<MarkerRow, row_count + 1> rows{};
  std::array<std::int32_t, symbol_count + 1> first_row{};
};

struct TextSlot {
  ColorRecord colour{};
  std::int32_t font = 0;  ///< -1 deleted.
  std::int32_t owner = 0;
  std::int32_t spacing = 0;
  std::int32_t kind = 0;  ///< 1 escape-code text.
  std::array<float, 2> gaps{};
  std::array<float, 2> size{};  ///< x, y.
  float angle = 0;
  float slant = 0;
  float pen_width = 0;
  std::int32_t cap = 0;
  std::int32_t join = 0;
  ColorRecord mask_colour{};
  float mask_width = 0;
  std::int32_t mask_type = 0;
  std::int32_t direction = 0;
};

struct TextTable {
  std::int32_t current = 0;
  std::int32_t current_kind = 0;
  std::int32_t slot_count = 0;
  float offset_x = 0;
  float offset_y = 0;
  float scale = 0;
  std::int32_t position = 0;
  std::int32_t alignment = 0;
  bool canvas_loop = false;
  bool hold_toggle = false;
  bool drape = false;
  bool drape_set = false;
  bool changed = false;
  bool plot_by_symbol = false;  ///< Characters plotted one at a time go through `CTEXT`.
  std::array<TextSlot, row_count + 1> slots{};
  std::array<std::int32_t, symbol_count + 1> slot_map{};
};

/// A shade layer: the 27 words of a stored layer record, in their order. Word 1 is the type,
/// 0 or less a dead row; lengths are page units, angles degrees.
struct ShadeLayer {
  std::int32_t type =
      0;  ///< 1 device pattern, 2-3 hatching, 4-7 dots and markers, 8 solid, 9-11 tiles.
  std::int32_t pattern = 0;  ///< Device fill pattern, or the marker character.
  ColorRecord colour{};
  std::int32_t dash = 0;  ///< Dash pattern of the hatch lines, as digits.
  std::int32_t marker_font = 0;
  float angle = 0;                    ///< Of the hatch lines and pattern rows.
  std::array<float, 2> size{};        ///< Along and across the angle.
  std::array<float, 2> separation{};  ///< Along and across.
  std::array<float, 2> offset{};      ///< Of the grid, along and across.
  float marker_angle = 0;
  std::array<float, 2> displacement{};  ///< Of each marker, x and y.
  float pen_width = 0;                  ///< 0 or less: the current pen.
  std::int32_t cap = 0;
  std::int32_t join = 0;
  ColorRecord tile_background{};
  std::array<char, 16> tile_name{};
};

/// A position of the shade table: a layer and the symbol and layer number it stands for.
struct ShadeRow : ShadeLayer {
  std::int32_t layer = 0;
  std::int32_t owner = 0;
};

struct ShadeTable {
  std::array<std::int32_t, 3> set_words{};
  bool hold_toggle = false;  ///< Polygon hold.
  bool drape = false;
  bool drape_set = false;
  float rotation = 0;  ///< Degrees added to the angle of every hatch and pattern layer.
  float scale = 0;
  std::int32_t current = 0;
  std::int32_t count = 0;
  std::int32_t selector = 0;  ///< The current layer; 0 every layer of the current symbol.
  std::array<ShadeRow, row_count + 1> rows{};
  std::array<std::int32_t, symbol_count + 1> first_row{};
};

[[nodiscard]] LineTable& clncmn();
[[nodiscard]] MarkerTable& cmkcmn();
[[nodiscard]] TextTable& ctxcmn();
[[nodiscard]] ShadeTable& cshcmn();
/// All four empty again, for tests.
void reset_symbol_tables();

/// A number outside 0..1060 selects no symbol.
void CLNSYM(int n);
void CMKSYM(int n);
void CSHSYM(int n);
void CLNSCL(float scale);
void CTXSCL(float scale);
void CSHSCL(float scale);
/// Both the x and the y scale size.
void CMKSCL(float scale);
void CTXPOS(int code);

[[nodiscard]] bool CLNEXI(int n);
[[nodiscard]] bool CMKEXI(int n);
[[nodiscard]] bool CTXEXI(int n);
[[nodiscard]] bool CSHEXI(int n);

[[nodiscard]] SymbolExtent CLNGSZ(int n);
[[nodiscard]] SymbolExtent CMKGSZ(int n);
[[nodiscard]] SymbolExtent CTXGSZ(int n);
[[nodiscard]] SymbolExtent CSHGSZ(int n);

/// The symbol scale factor of a scale size: itself when not negative, else its size over the
/// current map's scale; 0 while the map has no scale.
[[nodiscard]] float SYMSCL(float scale);

/// Item of the current symbol or of its kind; an item outside the kind's range ends the program.
[[nodiscard]] float VALCLN(int item);
[[nodiscard]] float VALCMK(int item);
[[nodiscard]] float VALCTX(int item);
[[nodiscard]] float VALCSH(int item);
inline void VALCLR(int item, float& value) { value = VALCLN(item); }
inline void VALCMR(int item, float& value) { value = VALCMK(item); }
inline void VALCTR(int item, float& value) { value = VALCTX(item); }
inline void VALCSR(int item, float& value) { value = VALCSH(item); }

/// The first row of symbol n that it owns, from its first-row entry on; 0 when none.
[[nodiscard]] int first_line_row(int n);
/// The row of the current shade symbol that the layer selector chooses; 0 when none.
[[nodiscard]] int selected_shade_row();

}  // namespace zor::drawing::maps
