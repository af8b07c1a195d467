// What the kernel tests share: a fresh kernel after start-up in a directory of its own, a recorder
// for the calls into later parts, and the plot files read back by the script over their layout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/state.h"
#include "harness/workspace.h"

namespace zor::drawing::test {

struct RecordedCall {
  std::string routine;
  std::vector<double> arguments;
};

/// Records every call into a later part; a routine in `answers` answers with its values.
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
