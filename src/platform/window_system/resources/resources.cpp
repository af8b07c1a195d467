/*
 * Holds the menus, shortcut keys, dialogs, cursors and icon colours as constants and makes a fresh
 * object from them whenever a number is asked for. Each loader matches the number against its
 * table or its few cases; on a miss it sets the last error and returns an empty result. Menus pass
 * through `build`, which turns rows into menu calls, while icons are drawn pixel by pixel. Dialogs
 * get at the icons only through the loader that `VK_DLL_LINK` hands over, so that has to run
 * before a dialog with an icon is shown.
 */
#include "platform/window_system/resources/resources.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/metrics.h"

namespace zor::window_system::resources {
namespace {

struct ItemRow {
  std::uint32_t id = 0;  ///< 0 for a separator
  std::string_view text;
};

struct PopupRows {
  std::string_view title;
  // Only a view: the rows must outlive it, which the namespace-level tables below do.
  std::span<const ItemRow> items;
};

// The shortcut after the tab is only text. The key itself is bound in `panzoom_keys`, so a change
// to a letter or an id has to be made in both tables.
constexpr std::array<ItemRow, 12> panzoom_items{{
    {1001, "&Create\tCtrl+w"},
    {1002, "&Pan\tCtrl+a"},
    {1003, "Zoom &In\tCtrl+v"},
    {1004, "Zoom &out\tCtrl+x"},
    {1005, "Zoom I&n Center\tCtrl+i"},
    {1006, "Zoom O&ut Center\tCtrl+o"},
    {1007, "&Extent\tCtrl+e"},
    {1008, "&Get Extent\tCtrl+g"},
    {1009, "&Fullview\tCtrl+f"},
    {1010, "&Scale 1:1\tCtrl+t"},
    {1011, "&Redisplay\tCtrl+r"},
    {1012, "&Quit\tCtrl+d"},
}};
constexpr std::array<PopupRows, 1> panzoom_menu{{{"&Pan/Zoom", panzoom_items}}};

constexpr std::array<ItemRow, 3> file_items{
    {{40015, "&Save Transformation"}, {0, {}}, {40013, "&Quit"}}};
constexpr std::array<ItemRow, 2> edit_items{
    {{40016, "&Register"}, {40019, "&Reset Transformation"}}};
constexpr std::array<ItemRow, 4> view_items{{{40020, "Re&draw Overlay Canvas"},
                                             {40017, "&Lock Image"},
                                             {0, {}},
                                             {40021, "Link &Actions..."}}};
// Ids are unique only within one menu: 1001 is Cascade here but Create in `panzoom_items`, so a
// command handler must know which menu its frame carries.
constexpr std::array<ItemRow, 2> window_items{{{1001, "&Cascade"}, {1002, "&Tile"}}};
constexpr std::array<ItemRow, 3> help_items{
    {{4001, "Help &Contents"}, {0, {}}, {4002, "&About..."}}};
constexpr std::array<PopupRows, 5> frame_menu{{{"&File", file_items},
                                               {"&Edit", edit_items},
                                               {"&View", view_items},
                                               {"&Window", window_items},
                                               {"&Help", help_items}}};

// Makes one popup for each entry and fills it before hanging it on the bar, in table order. A row
// with id 0 becomes a separator and its text is not used, so no real command can have id 0.
Menu build(std::span<const PopupRows> popups) {
  const Menu bar = create_menu();
  for (const PopupRows& rows : popups) {
    const Menu popup = create_popup_menu();
    for (const ItemRow& row : rows.items)
      (void)append_menu(popup,
                        row.id == 0 ? MenuItem::separator() : MenuItem::command(row.id, row.text));
    (void)append_menu(bar, MenuItem::popup_of(popup, rows.title));
  }
  return bar;
}

// Letters are upper case because `letter_key` takes them so. `load_accelerators` adds Control to
// each: the first row becomes Ctrl+W giving command 1001.
constexpr std::array<std::pair<char, std::uint32_t>, 12> panzoom_keys{{
    {'W', 1001},
    {'A', 1002},
    {'V', 1003},
    {'X', 1004},
    {'I', 1005},
    {'O', 1006},
    {'E', 1007},
    {'G', 1008},
    {'F', 1009},
    {'T', 1010},
    {'R', 1011},
    {'D', 1012},
}};

struct CursorRow {
  int number = 0;
  CursorShape shape = CursorShape::arrow;
};

// Several numbers may share a shape, as 106 and 114 do, but a number should appear once, since the
// search stops at the first match.
constexpr std::array<CursorRow, 11> cursors{{
    {106, CursorShape::cross},
    {107, CursorShape::size_all},
    {108, CursorShape::plus},
    {109, CursorShape::target},
    {110, CursorShape::question},
    {111, CursorShape::move},
    {112, CursorShape::up_arrow},
    {113, CursorShape::hand},
    {114, CursorShape::cross},
    {115, CursorShape::pencil},
    {200, CursorShape::hand},
}};

// Our icons: a disc on a square, each in colours of its own.
struct IconRow {
  int number = 0;
  // Colour of the whole square; `mark` is that of the disc drawn over it.
  Pixel field = 0;
  Pixel mark = 0;
};

constexpr std::array<IconRow, 8> icons{{
    {101, colour_of(0, 128, 128), colour_of(255, 255, 255)},
    {102, colour_of(0, 0, 128), colour_of(255, 255, 0)},
    {103, colour_of(128, 0, 0), colour_of(255, 255, 0)},
    {108, colour_of(0, 96, 0), colour_of(255, 255, 255)},
    {32513, colour_of(192, 0, 0), colour_of(255, 255, 255)},
    {32514, colour_of(0, 0, 192), colour_of(255, 255, 255)},
    {32515, colour_of(255, 255, 0), colour_of(0, 0, 0)},
    {32516, colour_of(0, 0, 192), colour_of(255, 255, 255)},
}};

constexpr int icon_side = 32;

}  // namespace

// Every call builds another menu, so changes to one frame's menu do not reach the next. 102 gives
// a bar with one popup, 115 one with five.
Menu load_menu(int number) {
  if (number == 102) return build(panzoom_menu);
  if (number == 115) return build(frame_menu);
  set_last_error(ErrorCode::not_found);
  return {};
}

std::optional<AcceleratorTable> load_accelerators(int number) {
  if (number != 103) {
    set_last_error(ErrorCode::not_found);
    return std::nullopt;
  }
  AcceleratorTable table;
  for (const auto& [letter, command] : panzoom_keys)
    table.push_back({letter_key(letter), KeyState::control, command});
  return table;
}

namespace {

// Leaves out face, point size and style, so the defaults of `DialogTemplate` apply. The icon
// control names its picture by number as text: "108" is a row of `icons`. Rectangles are corners,
// not sizes: the OK button from (92, 62) to (167, 85) is 75 wide and 23 high.
DialogTemplate about_dialog() {
  return {"About",
          260,
          96,
          {{DialogControl::Kind::icon, -1, "108", {12, 12, 44, 44}},
           {DialogControl::Kind::text, -1, "Map data converters", {56, 12, 248, 28}},
           {DialogControl::Kind::text, -1, "Version 7.1", {56, 30, 248, 46}},
           {DialogControl::Kind::button, 1, "OK", {92, 62, 167, 85}, true}}};
}

// The prompt (1000) and the popup list (1100), in dialog units of their font; push buttons are
// 50 x 14 units.
constexpr std::string_view template_face = "MS Sans Serif";
constexpr int template_points = 8;
constexpr int button_width = 50, button_height = 14;
constexpr Style stop = Style::tab_stop;
// For the first button of a row and for list boxes; the buttons that follow take `stop`, without
// the group bit.
constexpr Style first_stop = Style::tab_stop | Style::group;

// Takes the top left corner and adds the fixed button size: Continue at (5, 305) becomes {5, 305,
// 55, 319}.
DialogControl push_button(int id, std::string_view text, int x, int y, bool is_default,
                          Style style) {
  return {DialogControl::Kind::push_button,
          id,
          std::string(text),
          {x, y, x + button_width, y + button_height},
          is_default,
          style};
}

// Here the size is given and turned into corners: the prompt's list at (4, 3), 451 by 295, ends at
// (455, 298), 7 units above the buttons at 305. Moving or growing either means checking that gap.
DialogControl list_box(int id, int x, int y, int width, int height) {
  return {DialogControl::Kind::list_box, id, {}, {x, y, x + width, y + height}, false, first_stop};
}

// None of the three buttons is the default one, unlike OK in `popup_dialog`.
DialogTemplate prompt_dialog() {
  return {"ZOR",
          459,
          327,
          {push_button(1003, "&Continue", 5, 305, false, first_stop),
           push_button(1002, "&Pause", 81, 305, false, stop),
           push_button(1004, "&Quit", 157, 305, false, stop), list_box(1001, 4, 3, 451, 295)},
          std::string(template_face),
          template_points,
          Style::popup | Style::caption | Style::system_menu | Style::minimize_box |
              Style::maximize_box | Style::dialog_frame};
}

DialogTemplate popup_dialog() {
  return {"Popup",
          183,
          118,
          {push_button(1102, "&OK", 11, 97, true, first_stop),
           push_button(1103, "&Cancel", 77, 97, false, stop), list_box(1101, 5, 10, 172, 80)},
          std::string(template_face),
          template_points,
          Style::popup | Style::caption | Style::system_menu | Style::dialog_frame};
}

}  // namespace

std::optional<DialogTemplate> load_dialog(int number) {
  switch (number) {
    case 118: return about_dialog();
    case 1000: return prompt_dialog();
    case 1100: return popup_dialog();
    // A miss here is reported as `bad_dialog`, where the other loaders set `not_found`.
    default: set_last_error(ErrorCode::bad_dialog); return std::nullopt;
  }
}

std::optional<Surface> load_icon(int number) {
  for (const IconRow& row : icons) {
    if (row.number != number) continue;
    Surface picture(icon_side, icon_side, row.field);
    // Whole-number division gives centre 16 and radius 10, so the disc covers columns 6 to 26 and
    // leaves 6 pixels free on the left and 5 on the right.
    const int centre = icon_side / 2, radius = icon_side / 3;
    for (int y = 0; y < icon_side; ++y) {
      for (int x = 0; x < icon_side; ++x) {
        const int dx = x - centre, dy = y - centre;
        // Comparing squares avoids a root. The edge counts as inside: (10, 0) gives 100 and is
        // marked, (8, 7) gives 113 and keeps the field colour.
        if (dx * dx + dy * dy <= radius * radius) picture.row(y)[x] = row.mark;
      }
    }
    return picture;
  }
  set_last_error(ErrorCode::not_found);
  return std::nullopt;
}

std::optional<CursorShape> load_cursor(int number) {
  for (const CursorRow& row : cursors) {
    if (row.number == number) return row.shape;
  }
  set_last_error(ErrorCode::not_found);
  return std::nullopt;
}

// Hands over the function, not pictures: nothing is drawn here, and an icon is made only when
// `load_icon` is called with its number.
void VK_DLL_LINK() { set_icon_source(load_icon); }

}  // namespace zor::window_system::resources
