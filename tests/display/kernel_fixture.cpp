#include "display/kernel_fixture.h"

#include <sstream>

#include "display/kernel/device_table.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/viewing.h"
#include "harness/program.h"

namespace zor::drawing::test {

Recorder::Recorder() {
  later_parts() = [this](std::string_view routine,
                         std::span<const double> arguments) -> std::optional<std::vector<double>> {
    calls.push_back({std::string(routine), {arguments.begin(), arguments.end()}});
    const auto answer = answers.find(std::string(routine));
    if (answer == answers.end()) return std::nullopt;
    return answer->second;
  };
}

Recorder::~Recorder() { later_parts() = nullptr; }

std::vector<RecordedCall> Recorder::of(std::string_view routine) const {
  std::vector<RecordedCall> found;
  for (const RecordedCall& call : calls) {
    if (call.routine == routine) found.push_back(call);
  }
  return found;
}

std::string run_plot_script(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"/usr/bin/python3",
                                   zor::test::source_path("tests/display/plot_file.py").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto run = zor::test::run_program(command);
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

PlotDump read_plot(const std::string& name) {
  PlotDump dump;
  std::istringstream lines(run_plot_script({"dump", name}));
  std::string word;
  lines >> word >> dump.box[0] >> dump.box[1] >> dump.box[2] >> dump.box[3];
  PlotRecordLine record;
  while (lines >> record.code >> record.x >> record.y >> record.value >> record.text) {
    dump.records.push_back(record);
  }
  return dump;
}

KernelTest::KernelTest() {
  reset_kernel();
  later_parts() = nullptr;
  install_display(&kernel_services());
  start_kernel();
}

KernelTest::~KernelTest() {
  PLTCLS();
  install_display(nullptr);
  later_parts() = nullptr;
}

void open_plot(const std::string& name, std::int32_t variant) {
  ASSERT_EQ(PLTOPN(name), PlotStatus::ok);
  std::int32_t model = 1039;
  NEWDEV(model, variant);
  INCHES();
}

void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
}

}  // namespace zor::drawing::test
