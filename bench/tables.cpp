#include <malloc.h>

#include <stdexcept>
#include <vector>

#include "harness.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "zorlib/attributes/attribute_channel.h"

namespace zor::bench {
namespace {

constexpr int full_size = 2'000'000;
constexpr int code_count = 1000;

void check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("a table operation failed");
}

/// The codes are scattered, so that a sort and a lookup have real work.
void write_table(std::string_view name, int rows) {
  static_cast<void>(DABERS(DABPTH(name)));
  const std::vector<ItemDefinition> items = {{"CODE", ItemType::binary, 4},
                                             {"LENGTH", ItemType::floating, 8},
                                             {"DATA", ItemType::character, 30}};
  Table table = DABDEF(DABPTH(name), items);
  const ItemDescriptor code = DABEXI(*table, "CODE").value();
  const ItemDescriptor data = DABEXI(*table, "DATA").value();
  Record record = DABIBF(*table);
  for (int number = 1; number <= rows; ++number) {
    check(record.set(code, number % code_count * 7919 % code_count) == EncodeStatus::ok &&
          record.set(data, "Old Mill Road") == EncodeStatus::ok &&
          DABPUT(*table, number, record) == Status::ok);
  }
  check(table.close() == Status::ok);
}

void look_up_rows(int rows) {
  const auto channel = GETOPN("rows", FeatureClass::table, "CODE", "codes", "DATA");
  for (int number = 1; number <= rows; ++number)
    check(GETSTR(**channel, number).has_value());
}

void sort_rows(int /*rows*/) {
  check(dabsrtC(DABPTH("rows"), std::vector<SortKey>{{"CODE"}}) == Status::ok);
}

void evaluate_texts(int count) {
  for (int i = 0; i < count; ++i)
    check(evaluate("12345 + 3 LE 100000").has_value());
}

const Benchmark registered("tables", [](Report& report) {
  // Left to adapt, malloc reuses warm memory for the small sort but maps fresh pages for the large
  // one. Fixed at its starting value, both pay for their pages, as they do in a new process.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  write_table("codes", code_count);
  const auto add = [&](const char* job, void (*work)(int)) {
    const auto cost_of = [&](int rows) {
      return measure_here([&] { work(rows); }, [&] { write_table("rows", rows); });
    };
    report.add({.job = job, .cost = cost_of(full_size), .quarter_cost = cost_of(full_size / 4)});
  };
  add("write 2M rows", [](int rows) { write_table("written", rows); });
  add("look up 2M values", look_up_rows);
  add("sort 2M rows", sort_rows);
  add("evaluate 2M texts", evaluate_texts);
});

}  // namespace
}  // namespace zor::bench
