/*
 * Measures loading point coverages into a layer server with the serverloader program, against the
 * sqlite3 shell importing the same rows from CSV. Both forms of the input are written first, then
 * the server, its dataset and the password file are set up, as the loads need all three. An
 * unmeasured load supplies the frames per feature for the job's title. The 100,000-point cost then
 * serves as the quarter of the 400,000-point job.
 */
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "harness.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "host/layerserver/harness/layer_server.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;

constexpr int point_count = 100'000;

/// A point coverage of `count` points whose table carries CODE, NAME and RATE, and the same rows
/// as CSV for the sqlite3 shell.
void write_points(const std::string& cover, int count) {
  std::string moss;
  std::string csv;
  for (int n = 1; n <= count; ++n) {
    const int x = n % 1000;
    const int y = n / 1000;
    // The width of 5 is a minimum, so a six-digit number would push the later fields out of their
    // columns. The remainder prevents that: point 100,000 is written as 0, and numbers repeat in
    // the larger coverage.
    fmt::format_to(std::back_inserter(moss), "{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", n % 100000,
                   "", "", 1, static_cast<double>(x), static_cast<double>(y));
    // The fields follow the column order of the table that import() creates. Point 1234 lies at x
    // 234, y 1 and gives 1234,23400,100,1234,P1234,308.5.
    fmt::format_to(std::back_inserter(csv), "{},{},{},{},P{},{}\n", n, 100 * x, 100 * y, n, n,
                   0.25 * n);
  }
  test::write_file(cover + ".moss", moss);
  test::write_file(cover + ".csv", csv);
  must_run({(test::program_directory() / "zorexec").string(), "moss", "import", cover + ".moss",
            cover, "--class", "point"});
  Table table = DABOAT(cover, FeatureClass::point, "", TableAccess::update);
  if (DABADI(*table, {"CODE", ItemType::integer, 6, 6}) != AddItemStatus::ok ||
      DABADI(*table, {"NAME", ItemType::character, 12, 12}) != AddItemStatus::ok ||
      DABADI(*table, {"RATE", ItemType::numeric, 10, 10, 2}) != AddItemStatus::ok)
    throw std::runtime_error("cannot add the items");
  const auto code = DABEXI(*table, "CODE");
  const auto name = DABEXI(*table, "NAME");
  const auto rate = DABEXI(*table, "RATE");
  Record row = DABIBF(*table);
  for (int r = 1; r <= record_count(*table); ++r) {
    // The record is read before its three items are set, so that writing it back keeps the values
    // of the other items. The chain stops at the first failure, before a half-filled row is put.
    if (DABGET(*table, r, row) != ReadStatus::ok || row.set(*code, r) != EncodeStatus::ok ||
        row.set(*name, fmt::format("P{}", r)) != EncodeStatus::ok ||
        row.set(*rate, 0.25 * r) != EncodeStatus::ok || DABPUT(*table, r, row) != Status::ok)
      throw std::runtime_error("cannot fill the table");
  }
  if (table.close() != Status::ok) throw std::runtime_error("cannot close the table");
}

Cost import(const std::string& cover) {
  // The explicit begin and commit put all the rows in one transaction, so sqlite3 does not pay for
  // a commit per row.
  test::write_file(cover + ".sql",
                   fmt::format("create table pts (id integer, x integer, y integer, CODE integer,"
                               " NAME varchar(12), RATE double precision);\nbegin;\n.mode csv\n"
                               ".import {}.csv pts\ncommit;\n",
                               cover));
  // The database file is removed because create table would fail on one that already holds pts.
  return measure({"sh", "-c", fmt::format("sqlite3 {0}.db < {0}.sql", cover)},
                 [&] { fs::remove(cover + ".db"); });
}

std::vector<std::string> loader(const test::LayerServer& server, const std::string& dataset,
                                const std::string& cover) {
  return {(test::program_directory() / "serverloader").string(), server.address(), dataset, cover,
          "bench"};
}

Cost load(const test::LayerServer& server, const std::string& dataset, const std::string& cover) {
  // The loader reads the password from its standard input.
  const auto words = loader(server, dataset, cover);
  // The shell takes the first word after the script as $0 and the rest as $@, so the loader's
  // arguments pass through without quoting. With exec the loader replaces the shell instead of
  // running as its child.
  std::vector<std::string> run{"sh", "-c", "exec \"$0\" \"$@\" < password > /dev/null"};
  run.insert(run.end(), words.begin(), words.end());
  return measure(run);
}

const Benchmark registered("server layers", [](Report& report) {
  write_points("whole", point_count);
  write_points("four", 4 * point_count);
  const test::LayerServer server(fs::absolute("datasets"));
  const std::string dataset = server.make_dataset(100);
  test::write_file("password", std::string(test::test_password) + "\n");

  // How many frames the stream load takes a feature.
  const auto counted = test::run_program(loader(server, dataset, "whole"),
                                         {.input = std::string(test::test_password) + "\n"});
  long long features = 0;
  long long frames = 0;
  // A result of 2 means that both numbers were read. This run keeps the loader's output for that
  // purpose, while load() discards it.
  if (counted.status != 0 ||
      std::sscanf(counted.out.c_str(), "features %lld frames %lld", &features, &frames) != 2)
    throw std::runtime_error("the loader failed: " + counted.err);
  const Cost whole = load(server, dataset, "whole");
  report.add({fmt::format("server layer load ({:.4f} frames a feature)",
                          static_cast<double>(frames) / static_cast<double>(features)),
              whole, "sqlite3 .import", import("whole"), 4, 64});
  report.add({"server layer load of 400,000 points", load(server, dataset, "four"),
              "sqlite3 .import", import("four"), 4, 64, whole});
});

}  // namespace
}  // namespace zor::bench
