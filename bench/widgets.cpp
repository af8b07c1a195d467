// The controls of forms: a long list filled and first drawn, against appending the same texts to
// a vector of strings, and its first paint against that of a short list.
#include <string>
#include <vector>

#include "harness.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/queue.h"

namespace zor::bench {
namespace {

namespace ws = window_system;

/// Runs of each job inside one measure, so that a run takes long enough to time.
constexpr int repeats = 5;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

std::vector<std::string> texts(int count) {
  std::vector<std::string> made;
  made.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    made.push_back("entry number " + std::to_string(i));
  return made;
}

/// A list box on a form of its own, filled with `entries` and painted once.
struct FilledList {
  ws::Window form;
  ws::Window list;
  explicit FilledList(const std::vector<std::string>& entries) {
    if (!ws::class_registered("BenchForm"))
      (void)ws::register_class({.name = "BenchForm", .procedure = plain});
    form = ws::create_window({.class_name = "BenchForm",
                              .title = "Bench",
                              .style = ws::Style::overlapped_window | ws::Style::visible,
                              .rect = {0, 0, 400, 300}});
    list = ws::create_control(
        {.kind = ws::ControlKind::list_box, .parent = form, .id = 1, .rect = {10, 10, 300, 250}});
    for (const std::string& entry : entries)
      (void)ws::list_add(list, entry);
    (void)ws::update_window(list);
  }
  ~FilledList() { (void)ws::destroy_window(form); }
};

Cost fill_cost(const std::vector<std::string>& entries) {
  return measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      const FilledList filled(entries);
  });
}

Cost append_cost(const std::vector<std::string>& entries) {
  return measure_here([&] {
    for (int i = 0; i < repeats; ++i) {
      std::vector<std::string> kept;
      for (const std::string& entry : entries)
        kept.push_back(entry);
    }
  });
}

Cost paint_cost(const std::vector<std::string>& entries) {
  const FilledList filled(entries);
  return measure_here([&] {
    for (int i = 0; i < 50; ++i) {
      (void)ws::invalidate(filled.list);
      (void)ws::update_window(filled.list);
    }
  });
}

const Benchmark registered("widgets", [](Report& report) {
  const std::vector<std::string> many = texts(100000), quarter = texts(25000), few = texts(100);
  report.add({.job = "list of 100000 entries filled and drawn",
              .cost = fill_cost(many),
              .yardstick = "appending them to a vector",
              .yardstick_cost = append_cost(many),
              .most_ratio = 4.0,
              .quarter_cost = fill_cost(quarter)});
  report.add({.job = "first paint of a list of 100000",
              .cost = paint_cost(many),
              .yardstick = "the same of a list of 100",
              .yardstick_cost = paint_cost(few),
              .most_ratio = 2.0});
});

}  // namespace
}  // namespace zor::bench
