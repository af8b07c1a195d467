// What the kernel tests share: a fresh kernel after start-up in a directory of its own, a recorder
// of the output dispatch's operations by name, a recorder of what reaches the window layer, and
// the plot files read back by the script over their layout.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/state.h"
#include "harness/workspace.h"
#include "window/map_layer/map_layer.h"

namespace zor::drawing::test {

struct RecordedCall {
  std::string routine;
  std::vector<double> arguments;
};

/// Records every operation of the output dispatch and every glyph handed to a plot driver under
/// its routine's name; a routine in `answers` answers with its values.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::map<std::string, std::vector<double>> answers;
  std::vector<RecordedCall> calls;

  /// The calls of one routine, in order.
  [[nodiscard]] std::vector<RecordedCall> of(std::string_view routine) const;

 private:
  std::optional<std::vector<double>> record(std::string_view routine,
                                            std::span<const double> arguments);
};

/// The window layer, started on the headless screen, watched as a display list records it: lines
/// and polygons in pixels, polylines in device units, attributes as their values; and the tiles
/// the workstation gives the pattern table.
class WindowRecorder {
 public:
  WindowRecorder();
  ~WindowRecorder();
  WindowRecorder(const WindowRecorder&) = delete;
  WindowRecorder& operator=(const WindowRecorder&) = delete;

  struct Tile {
    int pattern = 0, width = 0, height = 0;
    std::vector<std::uint8_t> bits;
  };
  std::vector<std::vector<double>> lines;
  std::vector<std::vector<float>> polylines;
  std::vector<std::vector<float>> polygons;
  std::vector<std::pair<window::CaptureCommand, std::int64_t>> attributes;
  std::vector<Tile> tiles;
  std::vector<int> pattern_tables;
};

struct PlotRecordLine {
  std::int32_t code = 0;
  double x = 0;
  double y = 0;
  std::int32_t value = 0;
  std::string text;
};

struct PlotDump {
  std::array<double, 4> box{};  ///< x minimum, y minimum, x maximum, y maximum.
  std::vector<PlotRecordLine> records;
};

/// The plot file as the independent reader sees it.
[[nodiscard]] PlotDump read_plot(const std::string& name);

/// Runs the reader script in another mode; its standard output.
[[nodiscard]] std::string run_plot_script(const std::vector<std::string>& arguments);

class KernelTest : public ::testing::Test {
 protected:
  KernelTest();
  ~KernelTest() override;

  zor::test::TempWorkspace workspace;
};

/// Opens the plot file and makes the plot-file writer current (model 1039, `variant`).
void open_plot(const std::string& name, std::int32_t variant = 1);
/// Ends the plot: no device.
void end_plot();

}  // namespace zor::drawing::test
