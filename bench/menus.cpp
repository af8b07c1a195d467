#include <string>

#include <fmt/format.h>

#include "harness.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::bench {
namespace {

constexpr int keys = 100000;

const Benchmark registered("menus", [](Report& report) {
  test::write_file("count.menu", "4\n0\na &s n = %n% + 1\nq &return\n");
  const std::string check = fmt::format("&if %n% ne {} &then &return &error\n", keys);
  test::write_file("keys.ksl", "&s n 0\n&menu count.menu &key\n" + check);
  std::string statements = "&s n 0\n";
  for (int i = 0; i < keys; ++i)
    statements += "&s n = %n% + 1\n";
  test::write_file("file.ksl", statements + check);
  test::write_file("typed", std::string(keys, 'a') + "q");

  // The key menu lists its keys before every key it reads.
  const std::string zorexec = (test::program_directory() / "zorexec").string();
  const Cost piped = measure({"bash", "-c", "\"$0\" run keys < typed 2>/dev/null", zorexec});
  const Cost from_file = measure({"bash", "-c", "\"$0\" run file 2>/dev/null", zorexec});
  report.add({"menus, 100000 piped keys", piped, "the same statements from a file", from_file, 2});
});

}  // namespace
}  // namespace zor::bench
