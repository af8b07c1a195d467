/*
 * Times two script functions run through zorexec, LISTUNIQUE over an integer item and FILELIST
 * over coverages with lines, each on its full input and on a quarter of it. The helpers write both
 * the input and a small script that takes its error return when the answer has the wrong count.
 * Everything lands in the one workspace of the benchmark, so the smaller input has to be prepared
 * and measured before the larger one takes its place.
 */
#include <fmt/format.h>

#include "coverages/drawing.h"
#include "harness.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::bench {
namespace {

// The product n * 7919 must fit an int: at 200000 it is 1,583,800,000, and it would overflow
// beyond 271,181 records.
constexpr int records = 200000;
constexpr int distinct = 1000;

/// A table of `records` rows whose CODE holds `distinct` values, and the same values as lines.
void write_codes(int count) {
  static_cast<void>(DABERS(DABPTH("codes")));
  Table table =
      DABDEF(DABPTH("codes"), std::vector<ItemDefinition>{{"NAME", ItemType::character, 12, 12},
                                                          {"CODE", ItemType::integer, 6, 6}});
  if (!table) throw std::runtime_error("cannot create the table");
  std::string lines;
  Record row = DABIBF(*table);
  const auto name = items_of(*table)[0].descriptor();
  const auto code = items_of(*table)[1].descriptor();
  for (int n = 1; n <= count; ++n) {
    // 7919 shares no factor with 1000, so any 1000 consecutive rows hold each value from 0 to 999
    // once, in scattered order: n = 1 gives 919, n = 2 gives 838.
    const int value = (n * 7919) % distinct;
    static_cast<void>(row.set(name, fmt::format("n{}", value)));
    static_cast<void>(row.set(code, value));
    static_cast<void>(DABPUT(*table, n, row));
    fmt::format_to(std::back_inserter(lines), "{}\n", value);
  }
  if (table.close() != Status::ok) throw std::runtime_error("cannot write the table");
  test::write_file("codes.txt", lines);
  // The 1000 in the script is `distinct` written out, so the two must change together.
  test::write_file("unique.ksl",
                   "&s n [LISTUNIQUE codes -DABL code list]\n"
                   "&if %n% ne 1000 &then &return &error\n&return\n");
}

/// Coverages of one arc each, with an arc attribute table, up to `count` in all.
void draw_coverages(int count) {
  // Kept between calls, so a call only adds what is lacking: after 250, a call for 1000 draws
  // c00251 to c01000. A smaller count than before would draw nothing, yet the script would expect
  // that smaller count.
  static int drawn = 0;
  for (int n = drawn + 1; n <= count; ++n, ++drawn) {
    const std::string name = fmt::format("c{:05}", n);
    test::draw(name, {{{0, 0}, {1, 0}}});
    test::add_names(name, FeatureClass::arc, {"a"});
  }
  test::write_file("lines.ksl", fmt::format("&s n [FILELIST * out -COVERAGE -LINE]\n"
                                            "&if %n% ne {} &then &return &error\n&return\n",
                                            count));
}

const Benchmark registered("functions", [](Report& report) {
  write_codes(records / 4);
  const Cost quarter = measure({"zorexec", "run", "unique"});
  write_codes(records);
  const Cost whole = measure({"zorexec", "run", "unique"});
  const Cost sort = measure({"sort", "-n", "-u", "-o", "sorted.txt", "codes.txt"});
  report.add({.job = "LISTUNIQUE of 200000 records",
              .cost = whole,
              .yardstick = "sort -n -u",
              .yardstick_cost = sort,
              .most_ratio = 3,
              .quarter_cost = quarter});

  draw_coverages(250);
  const Cost few = measure({"zorexec", "run", "lines"});
  draw_coverages(1000);
  const Cost many = measure({"zorexec", "run", "lines"});
  const Cost find = measure({"find", ".", "-name", "aat.adf"});
  report.add({.job = "FILELIST of 1000 coverages with lines",
              .cost = many,
              .yardstick = "find",
              .yardstick_cost = find,
              .most_ratio = 10,
              .quarter_cost = few});
});

}  // namespace
}  // namespace zor::bench
