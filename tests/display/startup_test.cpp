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
#include "display/kernel/symbol_calls.h"
#include "display/maps/canvases.h"
#include "display/maps/services.h"
#include "display/maps/tables.h"
#include "harness/workspace.h"
#include "window/map_layer/map_layer.h"
#include "workspace/digitizer.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing {
namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The files under `folder` (of the source tree) whose names end in `ending`.
std::vector<fs::path> files_under(std::string_view folder, std::string_view ending) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(zor::test::source_path(folder))) {
    if (entry.is_regular_file() && entry.path().string().ends_with(ending))
      found.push_back(entry.path());
  }
  return found;
}

std::set<std::string> step_names() {
  std::set<std::string> names;
  for (const DisplayInstaller& step : display_installers())
    names.emplace(step.name);
  return names;
}

TEST(DisplayStartUp, EveryInstallerOfTheDisplayLibraryIsOneOfItsSteps) {
  // An installer takes nothing and fills the interfaces that the layers below call.
  const std::regex installer(R"(\bvoid\s+((?:install|start)_\w+)\(\);)");
  const std::set<std::string> steps = step_names();
  int seen = 0;
  for (const fs::path& header : files_under("src/display", ".h")) {
    const std::string text = text_of(header);
    for (std::sregex_iterator it(text.begin(), text.end(), installer), end; it != end; ++it) {
      const std::string name = (*it)[1];
      if (name == "start_display") continue;
      ++seen;
      EXPECT_TRUE(steps.contains(name)) << name << " of " << header << " is called by no start-up";
    }
  }
  EXPECT_GE(seen, 4);
}

TEST(DisplayStartUp, EveryProgramAndDriverThatCarriesTheDisplayLibraryRunsIt) {
  // Programs and drivers are the executables; test binaries start what they test themselves.
  const std::regex executable(R"((zor_program|add_executable)\s*\(\s*(\w+))");
  const std::regex display_library(R"(\bdisplay(_\w+)?\b)");
  int programs = 0;
  for (const std::string_view tree : {"src", "tests", "examples"}) {
    if (!fs::exists(zor::test::source_path(tree))) continue;
    for (const fs::path& lists : files_under(tree, "CMakeLists.txt")) {
      const std::string text = text_of(lists);
      std::smatch made;
      if (!std::regex_search(text, made, executable)) continue;
      if (!std::regex_search(made.suffix().str(), display_library)) continue;
      ++programs;
      std::string sources;
      for (const auto& entry : fs::directory_iterator(lists.parent_path()))
        if (entry.path().extension() == ".cpp") sources += text_of(entry.path());
      EXPECT_NE(sources.find("start_display();"), std::string::npos)
          << made[2] << " carries the display library but does not start it";
    }
  }
  EXPECT_GE(programs, 7);
}

TEST(DisplayStartUp, AfterItTheLayersBelowReachTheDisplay) {
  start_display();
  const window::MapLayer& window = window::map_layer();
  EXPECT_TRUE(window.viewport_resized && window.recompute_map && window.canvas_cleared &&
              window.canvas_zoom && window.canvas_units && window.canvas_bounds);
  EXPECT_TRUE(window.cmap_layout && window.cmap_match && window.pattern);
  const maps::WindowCalls& calls = maps::window_calls();
  EXPECT_TRUE(calls.select_canvas && calls.create_canvas && calls.set_callback &&
              calls.window_units && calls.map_trans && calls.dynamic_pan && calls.redraw_canvas &&
              calls.draw_batching);
  const SymbolCalls& symbols = symbol_calls();
  EXPECT_TRUE(symbols.patterns.allocate && symbols.patterns.define);
  EXPECT_TRUE(symbols.device_colours.open && symbols.device_colours.set);
  EXPECT_TRUE(symbols.plot_colours.open && symbols.plot_colours.set && symbols.plot_colours.index);
  EXPECT_TRUE(channels::drawing_calls().line);
  EXPECT_EQ(&zor::display(), &maps::map_services());

  window::map_layer() = {};
  maps::window_calls() = {};
  symbol_calls() = {};
  channels::drawing_calls() = {};
  install_digitizer_display({});
  install_display(nullptr);
  install_composition(nullptr);
  maps::reset_tables();
}

}  // namespace
}  // namespace zor::drawing
