// Exports of the coverage "parcels" to out/TR01, run as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "transfers/ddf.h"
#include "transfers/parcels.h"

namespace zor::test {

// Runs the exporter through the command line and reads its output back from disk, for the tests
// built on it. The plain run hands back the outcome, failures included, while the checked export
// clears the output directory first, throws on failure and compares every catalogued file with its
// record count. Modules are parsed anew on each call, so they show what the latest export left.
class SdtsExport : public testing::Test {
 protected:
  static Outcome run(std::string_view control = {}, std::vector<std::string> options = {},
                     const RunOptions& limits = {}) {
    std::filesystem::remove("control");
    // The command goes in front and --control at the end, so a test's own options land in between.
    options.insert(options.begin(), {"sdts", "export", "parcels", "out/TR01"});
    if (!control.empty()) {
      write_file("control", "EXPORT\n" + std::string(control) + "\n");
      options.insert(options.end(), {"--control", "control"});
    }
    return zorexec(options, limits);
  }

  /// Exports afresh, and checks that the catalogue tells the truth about every module.
  static void must_export(std::string_view control = {},
                          const std::vector<std::string>& options = {}) {
    std::filesystem::remove_all("out");
    const Outcome outcome = run(control, options);
    if (outcome.status != 0) throw std::runtime_error(outcome.err);

    const Ddf catalog = module("CATD");
    const Texts counts = module("STAT").column("STAT", "NREC");
    Texts files = {"README"};
    for (std::size_t i = 0; const DdfRecord& entry : catalog.records) {
      const bool is_external = entry.value("CATD", "EXTR") == "Y";
      const std::string& file = entry.value("CATD", "FILE");
      // STAT rows are matched to catalogue entries by position, so both modules must keep the same
      // order. External entries are looked up in out/masterdd.
      EXPECT_EQ(std::to_string(Ddf((is_external ? "out/masterdd/" : "out/") + file).records.size()),
                counts.at(i++))
          << file;
      if (!is_external) files.push_back(file);
    }
    if (std::filesystem::exists("out/masterdd")) files.emplace_back("masterdd");
    // A stray file fails here as surely as a missing one.
    EXPECT_THAT(names_in("out"), testing::UnorderedElementsAreArray(files));
  }

  /// Brings out/TR01 back as the coverage `cover`; anything but success throws.
  static void must_import(const std::string& cover = "copy") {
    const Outcome outcome = zorexec({"sdts", "import", "out/TR01", cover});
    if (outcome.status != 0) throw std::runtime_error(outcome.err);
  }

  static Ddf module(const std::string& name) { return Ddf("out/TR01" + name + ".DDF"); }
  static bool has_module(const std::string& name) {
    return std::filesystem::exists("out/TR01" + name + ".DDF");
  }

  /// Of a module's first record.
  static std::string value(const std::string& name, const std::string& label) {
    return module(name).records.at(0).value(name, label);
  }

  // GoogleTest builds a new fixture object for each test, so no workspace is shared between tests.
  TempWorkspace workspace_;
};

}  // namespace zor::test
