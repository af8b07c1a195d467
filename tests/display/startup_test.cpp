// The display start-up: every installer of the display library is one of its steps, every program
// and driver that carries the library runs it, and after it every call that the layers below make
// into the display reaches it.

#include "display/startup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/channels/manager/drawing_calls.h"
#include "display/kernel/composition.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/primitive_calls.h"
#include "display/kernel/symbol_calls.h"
#include "display/labels/annotation.h"
#include "display/maps/canvases.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/services.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/maps/text_calls.h"
#include "display/routes/segment_drawing.h"
#include "display/selections/group_labels.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/patterns.h"
#include "harness/workspace.h"
#include "window/canvases/canvas_record.h"
#include "window/colours/colours.h"
#include "window/entries/driver_entries.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"
#include "window/startup/startup.h"
#include "workspace/digitizer.h"
#include "zorlib/display/display_services.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing {
namespace {

namespace fs = std::filesystem;
namespace ws = window_system;

// Checks the start-up from two sides. The first two tests read the source tree as text and match
// it with patterns, to find installers that are no step and executables that never start the
// display. The others run start_display and look at the hooks, colours, canvases and pixels that
// result. Hooks and tables are shared by the whole process, so these tests finish with undo_start;
// those that need a device allow a headless start first, select model 9999 with NEWDEV, and go
// back to model 0 before undoing.
std::string text_of(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The files under `folder` (of the source tree) whose names end in `ending`.
std::vector<fs::path> files_under(std::string_view folder, std::string_view ending) {
  std::vector<fs::path> found;
  // The iterator throws when the folder does not exist, so a caller with a folder that may be
  // absent has to test for it first.
  for (const auto& entry : fs::recursive_directory_iterator(zor::test::source_path(folder))) {
    if (entry.is_regular_file() && entry.path().string().ends_with(ending))
      found.push_back(entry.path());
  }
  return found;
}

// Collects the step names as strings of its own, so that a name captured by a pattern can be
// looked up directly. Being a set, it would show a step listed twice only once.
std::set<std::string> step_names() {
  std::set<std::string> names;
  for (const DisplayInstaller& step : display_installers())
    names.emplace(step.name);
  return names;
}

/// Undoes the start-up, so that the tests after see the layers as they were.
void undo_start() {
  window::VKWINCLOSE(1);
  window::allow_headless_start(false);
  symbols::PATFRE();
  // Assigning an empty value clears a whole table of hooks at once. A hook added to one of these
  // structures therefore needs no line here, but a new table of hooks does.
  window::map_layer() = {};
  maps::window_calls() = {};
  symbol_calls() = {};
  primitive_calls() = {};
  glyph_calls() = {};
  maps::text_calls() = {};
  channels::drawing_calls() = {};
  selections::overflow_text() = {};
  labels::annotation_layer_calls() = {};
  install_digitizer_display({});
  install_display(nullptr);
  install_composition(nullptr);
  maps::reset_tables();
}

TEST(DisplayStartUp, EveryInstallerOfTheDisplayLibraryIsOneOfItsSteps) {
  // An installer takes nothing and fills the interfaces that the layers below call.
  const std::regex installer(R"(\bvoid\s+((?:install|start)_\w+)\(\);)");
  const std::set<std::string> steps = step_names();
  int seen = 0;
  for (const fs::path& header : files_under("src/display", ".h")) {
    const std::string text = text_of(header);
    // The match iterators point into the text, which is why it is a named local that outlives the
    // loop. The default-made iterator marks the end.
    for (std::sregex_iterator it(text.begin(), text.end(), installer), end; it != end; ++it) {
      const std::string name = (*it)[1];
      // The pattern accepts only an empty parameter list, so install_display, which takes an
      // argument, is not matched. start_display does match, but it runs the steps and is not one
      // itself.
      if (name == "start_display") continue;
      ++seen;
      EXPECT_TRUE(steps.contains(name)) << name << " of " << header << " is called by no start-up";
    }
  }
  // A lower bound on the matches: if the pattern or the folder stopped fitting the headers, the
  // loop would check nothing and the test would pass without it.
  EXPECT_GE(seen, 4);
}

TEST(DisplayStartUp, EveryProgramAndDriverThatCarriesTheDisplayLibraryRunsIt) {
  // Programs and drivers are the executables; test binaries start what they test themselves.
  const std::regex executable(R"((zor_program|add_executable)\s*\(\s*(\w+))");
  // The key lists and their sort-merge lie in the display tree but hold no hook to install.
  const std::regex display_library(
      R"(\bdisplay(?!_selections_keylists\b|_selections_sort_merge\b)(_\w+)?\b)");
  int programs = 0;
  for (const std::string_view tree : {"src", "tests", "examples"}) {
    // A tree may be missing from a checkout, and listing a missing folder would throw.
    if (!fs::exists(zor::test::source_path(tree))) continue;
    for (const fs::path& lists : files_under(tree, "CMakeLists.txt")) {
      const std::string text = text_of(lists);
      std::smatch made;
      // The search stops at the first executable of a list, so one program per CMakeLists.txt is
      // examined. The match keeps iterators into the text, which has to stay alive while it is
      // used.
      if (!std::regex_search(text, made, executable)) continue;
      // Only what follows the executable's name is searched, so a program whose own name begins
      // with display does not count by that alone. A word such as display_kernel counts,
      // display_selections_keylists does not, and neither does my_display, because an underscore
      // makes no word boundary.
      if (!std::regex_search(made.suffix().str(), display_library)) continue;
      ++programs;
      // The .cpp files lying directly beside the list are joined, so the call may stand in any of
      // them; subfolders are not read.
      std::string sources;
      for (const auto& entry : fs::directory_iterator(lists.parent_path()))
        if (entry.path().extension() == ".cpp") sources += text_of(entry.path());
      // A plain text search: a call qualified with a namespace is found too, but one with a space
      // before the brackets is not.
      EXPECT_NE(sources.find("start_display();"), std::string::npos)
          << made[2] << " carries the display library but does not start it";
    }
  }
  // As with the installers, this bound keeps the test from passing because nothing matched.
  EXPECT_GE(programs, 7);
}

TEST(DisplayStartUp, AfterItTheLayersBelowReachTheDisplay) {
  start_display();
  const window::MapLayer& window = window::map_layer();
  EXPECT_TRUE(window.viewport_resized && window.recompute_map && window.canvas_cleared &&
              window.canvas_zoom && window.canvas_units && window.canvas_bounds);
  EXPECT_TRUE(window.canvas_pan && window.canvas_zoom_to && window.canvas_scale_one &&
              window.canvas_from_box && window.canvas_information && window.colorfile_lookup);
  EXPECT_TRUE(window.cmap_layout && window.cmap_match && window.pattern);
  const maps::WindowCalls& calls = maps::window_calls();
  EXPECT_TRUE(calls.select_canvas && calls.create_canvas && calls.set_callback &&
              calls.window_units && calls.map_trans && calls.dynamic_pan && calls.redraw_canvas &&
              calls.draw_batching);
  const SymbolCalls& symbols = symbol_calls();
  EXPECT_TRUE(symbols.patterns.allocate && symbols.patterns.define);
  EXPECT_TRUE(symbols.device_colours.open && symbols.device_colours.set);
  EXPECT_TRUE(symbols.plot_colours.open && symbols.plot_colours.set && symbols.plot_colours.index);
  EXPECT_TRUE(channels::drawing_calls().line && channels::drawing_calls().text_extent);
  // A label added by editing reaches the display lists' switch and their captured coverages.
  const channels::DrawingCalls& drawing = channels::drawing_calls();
  // This is an ASSERT because the lines after it call through these hooks, which must not happen
  // while one is empty.
  ASSERT_TRUE(drawing.display_lists_active && drawing.set_display_lists_active &&
              drawing.reopen_capture && drawing.end_capture && drawing.set_capture);
  // Setting through one hook and reading through the other shows that both reach the same switch.
  // It is left off at the end.
  drawing.set_display_lists_active(1);
  EXPECT_TRUE(drawing.display_lists_active());
  drawing.set_display_lists_active(0);
  EXPECT_FALSE(drawing.display_lists_active());
  // Reopening a capture under a name that was never captured answers false.
  EXPECT_FALSE(drawing.reopen_capture("nowhere"));
  EXPECT_TRUE(primitive_calls().tile_panel && primitive_calls().device_escape);
  EXPECT_TRUE(glyph_calls().bitmap && glyph_calls().metafile_bitmap);
  EXPECT_TRUE(maps::text_calls().load_font && maps::text_calls().tile_panel);
  EXPECT_TRUE(selections::overflow_text());
  EXPECT_TRUE(labels::annotation_layer_calls().put_record);
  // The map libraries' scans, selections and cross-tile indexes, which the selections call.
  const LibraryCalls& library = installed_library_calls();
  // The comparisons with null give plain bools, so functions of different types fit in one list. A
  // function added to the library calls is checked only once it has an entry here.
  for (const bool filled : {library.parse != nullptr,
                            library.location != nullptr,
                            library.start_scan != nullptr,
                            library.full_name != nullptr,
                            library.kind != nullptr,
                            library.template_path != nullptr,
                            library.scan_status != nullptr,
                            library.next_tile != nullptr,
                            library.end_scan != nullptr,
                            library.in_selection != nullptr,
                            library.value != nullptr,
                            library.value2 != nullptr,
                            library.select_box != nullptr,
                            library.select_bitmap != nullptr,
                            library.positions_to_ids != nullptr,
                            library.select_expression != nullptr,
                            library.select_keys != nullptr,
                            library.map_extent != nullptr,
                            library.initialise != nullptr,
                            library.finish != nullptr,
                            library.class_exists != nullptr,
                            library.hidden_on != nullptr,
                            library.hidden_off != nullptr,
                            library.hidden != nullptr,
                            library.hidden_info != nullptr,
                            library.cti_exists != nullptr,
                            library.cti_open != nullptr,
                            library.cti_close != nullptr,
                            library.cti_top != nullptr,
                            library.cti_seek != nullptr,
                            library.cti_next != nullptr,
                            library.cti_top_ms != nullptr,
                            library.cti_seek_ms != nullptr,
                            library.cti_next_ms != nullptr,
                            library.cti_force_ms != nullptr,
                            library.cti_force_tile_ms != nullptr,
                            library.cti_records_ms != nullptr,
                            library.cti_entries != nullptr,
                            library.cti_opening != nullptr}) {
    EXPECT_TRUE(filled);
  }
  const maps::LabelCalls& labels = maps::label_calls();
  EXPECT_TRUE(labels.text_box && labels.locate && labels.overpost_text && labels.annotate &&
              labels.leader && labels.plot_codes && labels.templates_start &&
              labels.templates_reset && labels.template_put && labels.template_test &&
              labels.template_fit_put && labels.shade_polygon && labels.line_batch && labels.arrow);
  // The shade table holds its sixteen symbols, 1001 and the current copy 1000, and the pattern
  // table of the tiles is there, all its slots free.
  EXPECT_EQ(maps::cshcmn().count, 18);
  std::vector<std::uint8_t> bytes(64);
  int width = 0, height = 0;
  EXPECT_EQ(symbols::PATGET(2, 0, width, height, bytes), 2);
  // Comparing addresses shows that the installed service is the very object of the routes, not
  // merely one that behaves alike.
  EXPECT_EQ(&zor::display(), &routes::route_services());

  undo_start();
}

TEST(DisplayStartUp, TheCrosshairTakesTheColourThatTheInstalledColourFileNames) {
  ::unsetenv("VKCOLORFILE");
  ::unsetenv("ZORHOME");
  // Both variables are removed before the start, so that settings in the environment of whoever
  // runs the tests cannot choose another colour file.
  start_display();
  // The installed file names the display's own colours of indexes 2 to 15.
  constexpr std::array names{"red",    "Green",     "BLUE",       "cyan",       "magenta",
                             "yellow", "orange",    "pale-green", "chartreuse", "navy",
                             "purple", "Deep Pink", "silver",     "dim_grey"};
  // Name i belongs to palette index i + 2: red is 2 and dim_grey, the fourteenth, is 15. The names
  // vary in case and in spaces, hyphens and underscores, so the lookup has to accept such
  // spellings.
  for (std::size_t i = 0; i < names.size(); ++i) {
    ::setenv("CROSSHAIRCOLOR", names[i], 1);
    // The settings are read again in each round, since the variable has just changed; the colour
    // lookup is handed in as a function.
    window::read_display_settings(window::colorrec_to_pixel);
    window::Rgb rgb;
    (void)window::palette_color_of(static_cast<int>(i) + 2, rgb);
    // The expected value comes from the display's own palette, packed with red in the low byte.
    // Pure red, 255, 0, 0, becomes 0x0000FF, and pure blue 0xFF0000.
    EXPECT_EQ(window::display_settings().crosshair_color, rgb.red | rgb.green << 8 | rgb.blue << 16)
        << names[i];
  }
  ::setenv("CROSSHAIRCOLOR", "mauve", 1);
  window::read_display_settings(window::colorrec_to_pixel);
  // A name that the lookup does not know gives white.
  EXPECT_EQ(window::display_settings().crosshair_color, 0xFFFFFF);
  ::unsetenv("CROSSHAIRCOLOR");
  undo_start();
}

TEST(DisplayStartUp, TheMapDisplayMakesItsCanvasesOnTheWindowLayer) {
  window::allow_headless_start(true);
  start_display();
  std::int32_t model = 9999, variant = 1;
  NEWDEV(model, variant);
  ASSERT_EQ(IERRNM(1), 0);
  // The frame's outer rectangle at (100, 50), 208 x 144 pixels, of canvas class 1.
  const std::array<std::int32_t, 7> position{0, 100, 50, -1, 11, 0, 0};
  const std::array<std::int32_t, 3> size{1, 208, 144};
  const maps::NewCanvas made = maps::CANCRE("Second map", position, size, 0, 1, nullptr);
  ASSERT_EQ(made.status, maps::Status::ok);
  // The window layer is asked for the title that was passed to the map layer, so a window found
  // here was made across both layers.
  const int window = window::GETFRAME4LABEL("Second map");
  EXPECT_GT(window, 0);
  // The two layers have to agree: the canvas number returned by CANCRE indexes the map's table,
  // and the entry there holds the window found by title.
  EXPECT_EQ(maps::tables().canvases.window[static_cast<std::size_t>(made.canvas)], window);
  const auto outer = window::GETWINSIZE(window);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->first, 208);
  EXPECT_EQ(outer->second, 144);
  // Model 0 is selected before undo_start, so the device is left while the hooks are still
  // installed.
  model = 0;
  NEWDEV(model, variant);
  undo_start();
}

TEST(DisplayStartUp, CreateOfThePanZoomMenuOpensAMapCanvasOnThePickedBox) {
  window::allow_headless_start(true);
  start_display();
  std::int32_t model = 9999, variant = 1;
  NEWDEV(model, variant);
  ASSERT_EQ(IERRNM(1), 0);
  // The corners come in reverse, (80, 40) before (20, 10), so the extent checked below is right
  // only if both axes are sorted.
  window::BoxCanvasRequest request{
      .title = "Picked", .ax = 80, .ay = 40, .bx = 20, .by = 10, .canvas_class = 1};
  request.position[0] = -99999;
  // The call goes through the window layer's hook instead of calling the display directly, so it
  // also proves that the start-up connected the request.
  window::map_layer().canvas_from_box(request);
  const int window = window::GETFRAME4LABEL("Picked");
  ASSERT_GT(window, 0);
  // The new canvas is current, and its map shows the box with its corners sorted.
  const maps::CanvasTable& canvases = maps::tables().canvases;
  EXPECT_EQ(canvases.window[static_cast<std::size_t>(canvases.current)], window);
  // Items 37 to 40 are read as low x, low y, high x and high y, giving 20, 10, 80, 40.
  const std::array<double, 4> extent{maps::VALMAP(37), maps::VALMAP(38), maps::VALMAP(39),
                                     maps::VALMAP(40)};
  EXPECT_EQ(extent, (std::array<double, 4>{20, 10, 80, 40}));
  model = 0;
  NEWDEV(model, variant);
  undo_start();
}

TEST(DisplayStartUp, ATileGivenToTheWorkstationFillsFromThePatternTable) {
  // The headless screen: windows, drawing and backing stores as on a display.
  window::allow_headless_start(true);
  start_display();
  std::int32_t model = 9999, variant = 1;
  NEWDEV(model, variant);
  ASSERT_EQ(IERRNM(1), 0);
  // Positions below are written in pixels and multiplied by this factor, so the square covers the
  // same pixels at whatever resolution the device reports.
  const float per_pixel = 100 / kernel().raster_resolution;  // device units
  // Tile 3: 8 x 8 pixels, a checkerboard, one 32-bit word a row with its first byte first.
  std::vector<DeviceReal> tile{DeviceReal::of(3), DeviceReal::of(8), DeviceReal::of(8),
                               DeviceReal::of(8)};
  // 0xAA is 10101010 and 0x55 is 01010101, so a pixel differs from its neighbours both along the
  // row and between rows.
  for (int row = 0; row < 8; ++row)
    tile.push_back(DeviceReal::word(row % 2 == 0 ? 0xAA : 0x55));
  // The tile has to be defined before the polygon that names it by number.
  DDGRPH(op::tile, {}, tile);
  // A square of 40 pixels from (20, 20), tiled in red on white.
  const auto corner = [per_pixel](int x, int y) {
    std::array<DeviceReal, 12> reals{};
    reals[0] = DeviceReal::of(static_cast<float>(x) * per_pixel);
    reals[1] = DeviceReal::of(static_cast<float>(y) * per_pixel);
    return reals;
  };
  // The first record carries more than a position: the tile number in element 2, the two colours
  // from elements 4 and 7, and the size in 10 and 11. The later corners leave these at zero.
  std::array<DeviceReal, 12> start = corner(20, 20);
  start[2] = DeviceReal::of(3);
  // Full magenta and yellow without cyan make red; with all inks at zero the colour is white.
  const std::array red =
      colour_reals(symbols::ColourFields{.magenta = 32000, .yellow = 32000}.record());
  const std::array white = colour_reals(symbols::ColourFields{}.record());
  std::copy(red.begin(), red.end(), start.begin() + 4);
  std::copy(white.begin(), white.end(), start.begin() + 7);
  start[10] = start[11] = DeviceReal::of(8.5F * per_pixel);
  DDGRPH(op::polygon, std::array<std::int32_t, 1>{-1}, start);
  // The polygon is sent as a sequence: step -1 opened it with the attributes, 2 adds a corner, and
  // 3 ends it back at (20, 20).
  for (const auto& [step, x, y] :
       std::vector<std::array<int, 3>>{{2, 60, 20}, {2, 60, 60}, {2, 20, 60}, {3, 20, 20}}) {
    DDGRPH(op::polygon, std::array<std::int32_t, 1>{step}, corner(x, y));
  }
  DDSEND();

  ws::Window drawing;
  ASSERT_EQ(window::canvas_get_window(window::canvas_number_in(9999), drawing), 1);
  window::BitmapHandle backing;
  ASSERT_EQ(window::canvas_get_backing_store(drawing, backing), 1);
  const ws::Surface& pixels = *backing->colour_pixels();
  // Device y grows upwards while surface rows count from the top. The thirty rows from here lie 58
  // down to 29 pixels above the bottom row, inside the square's 20 to 60.
  const int top = pixels.height() - 59;  // rows from the top; the square's upper inner rows
  const ws::Pixel one = pixels.at(30, top), other = pixels.at(31, top);
  EXPECT_NE(one, other);
  // Where the tile's origin falls is left open, so either colour may come first, but the pair has
  // to be exactly red and white.
  EXPECT_TRUE((one == 0x0000FFU && other == 0xFFFFFFU) || (one == 0xFFFFFFU && other == 0x0000FFU))
      << std::hex << one << " " << other;
  // On a checkerboard the parity of x + y decides the colour. Pixels with the parity of (30, top)
  // must equal the first sample and the rest the second, over 30 x 30 = 900 pixels away from the
  // edges.
  for (int y = top; y < top + 30; ++y)
    for (int x = 25; x < 55; ++x)
      ASSERT_EQ(pixels.at(x, y), (x + y) % 2 == (30 + top) % 2 ? one : other) << x << " " << y;
  model = 0;
  NEWDEV(model, variant);
  undo_start();
}

}  // namespace
}  // namespace zor::drawing
