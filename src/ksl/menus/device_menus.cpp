/*
 * Turns picks on a gridded paper menu into command lines. MENURD loads the grid and its cells into
 * the one shared `menu`, MENUIN or MENUPO then gives the grid its corners, and MENUGT loops:
 * MENUXY reads a location, `cell_at` finds the cell under it, and `apply` changes the
 * `PickedLine`. Loading a grid clears the corners, so they must be set after a load, or MENUGT
 * counts nothing but bad picks. Points come through the `digitizer` pointer or, for a tablet, from
 * SMGLOC.
 */
#include "ksl/menus/device_menus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ksl/menus/screen_menus.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"
#include "workspace/digitizer.h"

namespace zor::ksl {
namespace {

/// The digitizer the program configured in the workspace library's settings: with no device type
/// set there is none, and nothing is read.
class ConfiguredDigitizer final : public DigitizerInterface {
 public:
  [[nodiscard]] int device_type() const override { return VALDG(DigitizerSetting::device_type); }
  [[nodiscard]] std::optional<DigitizedPoint> read_point() override {
    if (device_type() == 0) return std::nullopt;
    const DigitizerReading reading = DGINTF(DigitizerOperation::point);
    // The status is dropped here: a caller sees a failed read and an unset device type alike, as
    // no point.
    if (reading.status != DigitizerStatus::ok) return std::nullopt;
    return DigitizedPoint{reading.point.x, reading.point.y, reading.key};
  }
  void flush(DigitizerFlush mode) override {
    if (device_type() == 0) return;
    static_cast<void>(DGMODE(mode == DigitizerFlush::pending_points ? DigitizerMode::point
                                                                    : DigitizerMode::stream));
  }
};

ConfiguredDigitizer configured_digitizer;
// Never null: it starts at the configured digitizer and `install_digitizer` falls back to it, so
// the wrappers below call through it without a test.
DigitizerInterface* digitizer = &configured_digitizer;

/// What a picked cell does to the line being built.
enum class CellAction {
  // The numbers are the codes written in cell records, which `parse_cells` casts to this type;
  // renumbering them would change what existing menu files do.
  none = 0,
  append = 1,
  append_blank = 2,
  append_end = 3,
  ask = 4,
  kill = 5,
  back = 6,
  append_ask = 7,
  append_blank_ask = 8,
};
// The bound `parse_cells` tests before its cast. It has to follow the last enumerator when an
// action is added, or the new code is refused.
constexpr int highest_action = 8;

struct Cell {
  std::string text;
  // A cell that no record sets keeps `none`, and picking it is a bad pick.
  CellAction action = CellAction::none;
};

/// The current device menu.
struct DeviceMenu {
  std::vector<Cell> cells;
  int columns = 0;
  int rows = 0;
  MenuDevice device = MenuDevice::digitizer;
  // Bad picks in a row: a good pick, a new load and giving up each put it back to 0.
  int bad_picks = 0;
  MenuCorners corners{};

  [[nodiscard]] Cell* cell(int column, int row) {
    // `cell_at` passes 0 for a place outside the grid, so the bounds are tested before an index is
    // formed.
    if (column < 1 || column > columns || row < 1 || row > rows) return nullptr;
    // Cells lie row by row and are numbered from 1: with 4 columns, column 3 of row 2 is at (2 -
    // 1) * 4 + 3 - 1 = 6.
    return &cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
  }
};

DeviceMenu menu;

constexpr std::size_t record_width = 256;
constexpr std::size_t number_width = 10;
constexpr int most_bad_picks = 4;
// The shortest side a grid may have for picking. It also keeps the division by the extent in
// `cell_at` away from zero.
constexpr double least_extent = 0.00005;

// The common end of a refusal while the file is open: the message, the close, and the status
// handed back so that the caller can return it at once.
template <class... Values>
MenuFileStatus refuse(MenuFileId file, MenuFileStatus status, std::string_view form,
                      const Values&... values) {
  NONFTL(form, values...);
  MNCLOS(file);
  return status;
}

/// A whole number as the records write it: at most ten characters.
std::optional<int> record_number(std::string_view token) {
  // The length is tested before the value, so eleven characters are refused even when leading
  // zeros make the number small.
  if (token.size() > number_width) return std::nullopt;
  return DECINT(token);
}

MenuFileStatus read_grid(MenuFileId file, int& count) {
  std::string record;
  if (MNREAD(file, count, record, record_width) != MenuRead::record) {
    return refuse(file, MenuFileStatus::bad_header, "Cannot read menu header");
  }
  const MenuTokens split = CHRTKN_MENU(record, most_menu_tokens);
  if (split.status != MenuTokens::Status::ok) {
    return refuse(file, MenuFileStatus::bad_fields, "Not enough fields, record %1%", count);
  }
  const auto columns = split.tokens.size() == 2 ? record_number(split.tokens[0]) : std::nullopt;
  const auto rows = split.tokens.size() == 2 ? record_number(split.tokens[1]) : std::nullopt;
  if (!columns || !rows || *columns < 1 || *rows < 1) {
    return refuse(file, MenuFileStatus::bad_header, "Cannot read menu header");
  }
  // The product is formed in 64 bits because two ten-digit counts would overflow an int. A grid of
  // 40 by 40 gives 1600 and passes; 41 by 40 gives 1640 and is refused.
  if (std::int64_t{*columns} * *rows > most_menu_cells) {
    return refuse(file, MenuFileStatus::too_large, "Menu size too large (over 1600 cells)");
  }
  // Nothing is stored before this point, so a refused header leaves the cells and corners of the
  // former menu as they were.
  menu.columns = *columns;
  menu.rows = *rows;
  menu.cells.assign(static_cast<std::size_t>(*columns) * static_cast<std::size_t>(*rows), Cell{});
  // Equal corners make `has_extent` false, so no pick is matched against the new grid until MENUIN
  // has run.
  menu.corners = {};
  return MenuFileStatus::ok;
}

/// One coordinate of a cell record, which must lie in the grid.
struct Coordinate {
  std::size_t token;
  int most;
  MenuFileStatus refusal;
  std::string_view message;
};

/// The cells a record sets, its action and its text; or the refusal, reported.
struct CellRecord {
  std::array<int, 4> box{};  // first column, first row, last column, last row
  CellAction action = CellAction::append_end;
  std::string text;
};

std::optional<MenuFileStatus> read_coordinates(MenuFileId file, int count,
                                               std::span<const std::string_view> tokens,
                                               std::span<const Coordinate> wanted,
                                               std::array<int, 4>& box) {
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    const auto value =
        wanted[k].token < tokens.size() ? record_number(tokens[wanted[k].token]) : std::nullopt;
    // Coordinates are tested in the order of `wanted`, and the first bad one decides the status
    // and the message.
    if (!value || *value < 1 || *value > wanted[k].most) {
      return refuse(file, wanted[k].refusal, wanted[k].message, count);
    }
    box[k] = *value;
  }
  return std::nullopt;
}

/// Parses a cell record; a refusal is reported and closes the file.
std::optional<MenuFileStatus> parse_cells(MenuFileId file, int count,
                                          std::span<const std::string_view> tokens,
                                          CellRecord& cells) {
  const std::array<Coordinate, 4> coordinates{{
      {0, menu.columns, MenuFileStatus::bad_column, "Invalid column, record %1%"},
      {1, menu.rows, MenuFileStatus::bad_row, "Invalid row, record %1%"},
      {2, menu.columns, MenuFileStatus::bad_end_column, "Invalid end column, record %1%"},
      {3, menu.rows, MenuFileStatus::bad_end_row, "Invalid end row, record %1%"},
  }};
  // The token count tells the forms apart. Three tokens are column, row and text; four put a code
  // before the text; five are first column, first row, last column, last row and text; six put a
  // code before that text.
  const bool is_block = tokens.size() >= 5;
  const auto wanted = std::span(coordinates).first(is_block ? 4 : 2);
  if (auto refusal = read_coordinates(file, count, tokens, wanted, cells.box)) return refusal;
  if (!is_block) {
    // A single cell becomes a block of one, so `read_cells` needs one loop for both forms.
    cells.box[2] = cells.box[0];
    cells.box[3] = cells.box[1];
  }
  const std::size_t text_token = is_block ? 4 : 2;
  // The record "2 3 1 ROADS" has 4 = 2 + 2 tokens, so its code is 1, `append`. "2 3 ROADS" has
  // only three and keeps the default `append_end`, which completes the line.
  if (tokens.size() == text_token + 2) {
    const auto code = record_number(tokens[text_token]);
    if (!code || *code < 0 || *code > highest_action) {
      return refuse(file, MenuFileStatus::bad_code, "Invalid code, record %1%", count);
    }
    cells.action = CellAction{*code};
  }
  if (tokens.size() > text_token) {
    std::string text = CHRUNQ(tokens.back());
    if (text.size() > menu_cell_width) text.resize(menu_cell_width);
    cells.text = std::move(text);
  }
  return std::nullopt;
}

MenuFileStatus read_cells(MenuFileId file, int& count) {
  for (std::string record;;) {
    switch (MNREAD(file, count, record, record_width)) {
      case MenuRead::record: break;
      // The end of the file is the one successful way out, and it closes the file itself; the
      // other exits close it through `refuse`.
      case MenuRead::end: MNCLOS(file); return MenuFileStatus::ok;
      case MenuRead::failed:
        return refuse(file, MenuFileStatus::read_error,
                      "Error while reading record %1% from menu file", count);
    }
    const MenuTokens split = CHRTKN_MENU(record, most_menu_tokens);
    if (split.status != MenuTokens::Status::ok) {
      return refuse(file, MenuFileStatus::bad_fields, "Not enough fields, record %1%", count);
    }
    if (split.tokens.empty()) continue;
    CellRecord cells;
    if (auto refusal = parse_cells(file, count, split.tokens, cells)) return *refusal;
    // Two tokens name a cell and set nothing.
    if (split.tokens.size() == 2) continue;
    // The dereference below relies on `parse_cells` having held the box to the grid. A later
    // record overwrites the cells it shares with an earlier one, and a refusal further on leaves
    // those already set.
    for (int row = cells.box[1]; row <= cells.box[3]; ++row) {
      for (int column = cells.box[0]; column <= cells.box[2]; ++column)
        *menu.cell(column, row) = {cells.text, cells.action};
    }
  }
}

/// The cell under a location; nothing outside the grid. The place along an axis is the integer
/// part of the fraction of the grid's extent times the cells, plus one: the maximum corner lies
/// past the last cell, and a point short of the minimum corner before the first.
Cell* cell_at(const std::array<float, 2>& at) {
  const auto [x0, y0, x1, y1] = menu.corners;
  const auto place = [](float value, float low, float high, int count) {
    // The result stays a double until it has been compared, because casting an out-of-range value
    // to int is undefined. With corners 0 and 10 and 5 columns, 3 gives 3 / 10 * 5 + 1 = 2.5,
    // column 2; 10 gives 6 and so 0.
    const double place = std::trunc((static_cast<double>(value) - low) / (high - low) * count + 1);
    // Far outside, and for a value that is no number, there is no cell to name.
    return place >= 1 && place <= count ? static_cast<int>(place) : 0;
  };
  // x chooses the column and y the row, so row 1 is the one at the minimum y.
  return menu.cell(place(at[0], x0, x1, menu.columns), place(at[1], y0, y1, menu.rows));
}

[[nodiscard]] bool has_extent() {
  const auto [x0, y0, x1, y1] = menu.corners;
  return std::abs(x1 - x0) >= least_extent && std::abs(y1 - y0) >= least_extent;
}

/// The command line being built from picks.
class PickedLine {
 public:
  explicit PickedLine(std::size_t limit) : limit_(limit) {}

  /// Appends what fits of `text`, shown as it is typed; the bell when some is cut.
  void append(std::string_view text) {
    // Taking the smaller of limit and length keeps the unsigned subtraction from wrapping. With a
    // limit of 10 and 8 characters present, "ROAD" is cut to "RO" and the bell sounds.
    const std::string_view part = text.substr(0, limit_ - std::min(limit_, line_.size()));
    line_ += part;
    TTWSTR(part);
    if (part.size() < text.size()) MESBEL();
  }
  /// One blank, when there is room.
  void blank() {
    if (line_.size() >= limit_) return;
    line_ += ' ';
    TTWSTR(" ");
  }
  void kill() {
    MESLIN("**KILLED**");
    line_.clear();
  }
  void back() {
    if (line_.empty()) {
      MESBEL();
      return;
    }
    line_.pop_back();
    MESBAK();
  }
  /// The rest of the line, typed at the terminal.
  void ask() {
    TTWSTR(":");
    // When no line can be read, nothing is added and what was picked so far still stands.
    append(TTRLIN().value_or(""));
  }
  [[nodiscard]] std::string take() { return std::move(line_); }

 private:
  std::size_t limit_;
  std::string line_;
};

/// What a good pick does; false for a bad one. `done` is set once the line is complete.
bool apply(const Cell& cell, PickedLine& line, bool& done) {
  using enum CellAction;
  const CellAction action = cell.action;
  const bool appends = action == append || action == append_blank || action == append_end ||
                       action == append_ask || action == append_blank_ask;
  // Trailing blanks of the cell's text are cut, so a separator has to come from the action: "DRAW"
  // with `append_blank`, then "ROADS" with `append_end`, gives "DRAW ROADS".
  if (appends && !is_blank(cell.text)) line.append(trim_right(cell.text));
  if (action == append_blank || action == append_blank_ask) line.blank();
  switch (action) {
    case none: return false;
    case append_end:
      MESLIN(" ");
      done = true;
      break;
    case ask:
    case append_ask:
    case append_blank_ask:
      line.ask();
      done = true;
      break;
    case kill: line.kill(); break;
    case back: line.back(); break;
    // `append` and `append_blank` did their work above and leave the line open for further picks.
    default: break;
  }
  return true;
}

}  // namespace

void install_digitizer(DigitizerInterface* installed) {
  digitizer = installed != nullptr ? installed : &configured_digitizer;
}

int digitizer_type() { return digitizer->device_type(); }

std::optional<DigitizedPoint> DGCOR() { return digitizer->read_point(); }

void DGFLSH(DigitizerFlush mode) { digitizer->flush(mode); }

MenuFileStatus MENURD(std::string_view file, MenuDevice device, std::optional<MenuFileId> open) {
  // Tested before the file is opened, so this refusal has nothing to close.
  if (device == MenuDevice::digitizer && digitizer_type() == 0) {
    NONFTL("Digitizer type has not been specified");
    return MenuFileStatus::no_digitizer;
  }
  if (!open) {
    open = MNOPEN(file);
    if (!open) {
      NONFTL("Cannot open menu file");
      return MenuFileStatus::cannot_open;
    }
    const auto type = device == MenuDevice::digitizer ? MenuType::digitizer : MenuType::tablet;
    if (MNVLID(*open, file, type) < 0) return MenuFileStatus::not_a_device_menu;
  }
  menu.device = device;
  menu.bad_picks = 0;
  // The count starts at 1 for the header record, which MNVLID or the caller has already dealt
  // with.
  int count = 1;
  if (const MenuFileStatus grid = read_grid(*open, count); grid != MenuFileStatus::ok) {
    return grid;
  }
  return read_cells(*open, count);
}

void MENUIN(const MenuCorners& points) {
  const auto [x1, y1, x2, y2] = points;
  // Sorting each axis lets the user pick the corners in any order: (8, 1) and (2, 5) become 2, 1,
  // 8, 5. `cell_at` relies on the minimum coming first.
  menu.corners = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Reads through MENUXY, so the device set by the last MENURD decides where the points come from.
// On failure the old corners stay.
std::optional<MenuCorners> MENUPO() {
  const auto first = MENUXY();
  if (!first) return std::nullopt;
  const auto second = MENUXY();
  if (!second) return std::nullopt;
  if ((*first)[0] == (*second)[0] || (*first)[1] == (*second)[1]) {
    NONFTL("Invalid point locations!");
    return std::nullopt;
  }
  MENUIN({(*first)[0], (*first)[1], (*second)[0], (*second)[1]});
  return menu.corners;
}

std::optional<std::array<float, 2>> MENUXY() {
  switch (menu.device) {
    case MenuDevice::digitizer: {
      const auto point = DGCOR();
      // Flushed after the read, whether or not it gave a point, so that points still pending are
      // not taken for the next pick.
      DGFLSH(DigitizerFlush::pending_points);
      if (!point) return std::nullopt;
      return std::array{static_cast<float>(point->x), static_cast<float>(point->y)};
    }
    case MenuDevice::tablet: {
      const auto location = SMGLOC(static_cast<int>(MenuDevice::tablet));
      if (!location) NONFTL("Tablet not configured");
      return location;
    }
  }
  NONFTL(" Unknown location of menu (MENUXY)");
  return std::nullopt;
}

std::string MENUGT(std::size_t limit) {
  PickedLine line(limit);
  for (;;) {
    const Cell* cell = nullptr;
    // Without an extent no location is read: each turn counts as a bad pick, and the loop ends
    // after five bells.
    if (has_extent()) {
      const auto at = MENUXY();
      // No location ends the loop at once, and the line built so far is dropped.
      if (!at) break;
      cell = cell_at(*at);
    }
    bool done = false;
    if (cell != nullptr && apply(*cell, line, done)) {
      menu.bad_picks = 0;
      if (done) return line.take();
      continue;
    }
    MESBEL();
    if (++menu.bad_picks > most_bad_picks) break;
  }
  NONFTL("Control of this program is now being returned...");
  // The count starts afresh, so the next call again allows a full run of bad picks.
  menu.bad_picks = 0;
  return "&RETURN";
}

}  // namespace zor::ksl
