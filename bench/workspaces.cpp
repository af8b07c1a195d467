// Workspaces: a copy of 100 coverages of 2 MB against cp -r of the same tree, the conversion of a workspace of 100 coverages and 900 tables to the older names against a plain loop of rename(2)
// over the same files with the list of tables read and written once, and the identification of
// TIFF names without their extension against opening each file and reading its first 16 bytes.

#include <fcntl.h>
#include <stdio.h>  // rename
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "workspace/image_identification.h"
#include "workspace/workspace_conversion.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Counts `tic.adf` as well as `f01.adf` to `f19.adf`, which is why the loops over the files start
// at 1. The writer and the rename loop build their names from the same constants, so a change here
// reaches both.
constexpr int files_per_coverage = 20;
constexpr int tables_per_coverage = 9;  // three-digit numbers hold 999 tables
constexpr int image_count = 10'000;

void must(bool done, const char* what) {
  if (!done) throw std::runtime_error(what);
}

/// `coverages` coverages of 20 files each and 9 tables for each, three files a table.
void write_workspace(int coverages) {
  // What an earlier run left under either naming is cleared first, so that each run starts from
  // the newer names alone.
  std::error_code ignored;
  fs::remove_all("ws", ignored);
  std::string list;
  int number = 0;
  for (int cover = 0; cover < coverages; ++cover) {
    const std::string directory = fmt::format("ws/c{:03}", cover);
    test::write_file(directory + "/tic.adf", "tics");
    for (int file = 1; file < files_per_coverage; ++file)
      test::write_file(fmt::format("{}/f{:02}.adf", directory, file), "data");
    // `number` runs on across coverages while `table` starts again: table 3 of coverage 2 is
    // C002.T03 in the list and number 21 in its file names.
    for (int table = 0; table < tables_per_coverage; ++table, ++number) {
      std::string record =
          fmt::format("{:<32}ZOR{:04} ", fmt::format("C{:03}.T{:02}", cover, table), number);
      // The name padded to 32 and the eight characters of "ZOR0021 " make 40 bytes; NULs fill the
      // record to 380, so 900 tables give a list of 342000 bytes.
      record.resize(380, '\0');
      list += record;
      test::write_file(fmt::format("ws/dabl/zor{:04}.dat", number), "rows");
      test::write_file(fmt::format("ws/dabl/zor{:04}.nit", number), std::string(144, 'i'));
      test::write_file(fmt::format("ws/dabl/zor{:04}r.001", number), "index");
    }
  }
  test::write_file("ws/dabl/zor.dir", list);
}

// Needs a tree freshly written for the same number of coverages and uses it up, since a second
// pass would find no `tic.adf` and throw. For 100 coverages it makes 2000 renames of coverage
// files and 2700 of table files.
void rename_loop(int coverages) {
  const int tables = coverages * tables_per_coverage;
  for (int cover = 0; cover < coverages; ++cover) {
    const std::string directory = fmt::format("ws/c{:03}/", cover);
    must(::rename((directory + "tic.adf").c_str(), (directory + "tic").c_str()) == 0, "rename");
    for (int file = 1; file < files_per_coverage; ++file) {
      const std::string from = fmt::format("{}f{:02}.adf", directory, file);
      must(::rename(from.c_str(), from.substr(0, from.size() - 4).c_str()) == 0, "rename");
    }
  }
  for (int number = 0; number < tables; ++number) {
    // Number 21 turns `zor0021.dat` into `zor021dat` and `zor0021r.001` into `zor0210001`. The
    // first pair is spelled out because the element type is deduced from it; the bare braces after
    // it take that type.
    for (const auto& [from, to] :
         {std::pair{fmt::format("zor{:04}.dat", number), fmt::format("zor{:03}dat", number)},
          {fmt::format("zor{:04}.nit", number), fmt::format("zor{:03}nit", number)},
          {fmt::format("zor{:04}r.001", number), fmt::format("zor{:03}0001", number)}})
      must(::rename(("ws/dabl/" + from).c_str(), ("ws/dabl/" + to).c_str()) == 0, "rename");
  }
  const std::string list = test::read_file("ws/dabl/zor.dir");
  test::write_file("ws/dabl/zordr9", list);
  must(::unlink("ws/dabl/zor.dir") == 0, "unlink");
}

// The count is unused, but the parameter gives this the same signature as `rename_loop`, so that
// `cost_of` can take either.
void convert(int /*coverages*/) {
  must(WRKCNV(NamingConversion::to_old_names, "ws") == 0 && fs::exists("ws/dabl/zordr9"),
       "conversion");
}

void write_images(int count) {
  // The `s` suffix keeps the NULs inside the literal, where a plain C string would end after the
  // asterisk. Eight bytes and eight zeros make the 16 that `read_headers` insists on.
  const std::string tiff = "II*\0\x08\0\0\0"s + std::string(8, '\0');
  for (int image = 0; image < count; ++image)
    test::write_file(fmt::format("images/p{:05}.tif", image), tiff);
}

void identify(int count) {
  for (int image = 0; image < count; ++image)
    must(workspace::img_is_image(fmt::format("images/p{:05}", image)).status == 1, "identify");
}

void read_headers(int count) {
  char header[16];
  for (int image = 0; image < count; ++image) {
    const int fd = ::open(fmt::format("images/p{:05}.tif", image).c_str(), O_RDONLY | O_CLOEXEC);
    must(fd >= 0 && ::read(fd, header, sizeof header) == sizeof header, "read");
    ::close(fd);
  }
}

constexpr int copied_coverages = 100;
constexpr std::size_t coverage_bytes = 2'000'000;

/// `coverages` imported coverages of 2 MB each in the workspace "big".
void write_big_workspace(int coverages) {
  std::error_code ignored;
  fs::remove_all("big", ignored);
  fs::create_directory("big");
  const std::string roads = test::source_path("examples/moss/roads.moss").string();
  for (int cover = 0; cover < coverages; ++cover)
    must_run(
        {"zorexec", "moss", "import", roads, fmt::format("big/c{:03}", cover), "--class", "line"});
  // Added after the import, so that each coverage carries 2000000 bytes beyond its own files: 200
  // MB for 100 coverages.
  const std::string filler(coverage_bytes, 'x');
  for (int cover = 0; cover < coverages; ++cover)
    test::write_file(fmt::format("big/c{:03}/filler.dat", cover), filler);
}

Cost copy_cost(int coverages, bool with_copy) {
  write_big_workspace(coverages);
  test::write_file("copy.ksl", "&if [COPY big copied -WORKSPACE] ne 0 &then &return &error\n");
  // With `copied` still there, `cp -r` would put the tree inside it as `copied/big` instead of
  // making the same copy again.
  const auto remove_copy = [] {
    std::error_code ignored;
    fs::remove_all("copied", ignored);
  };
  return with_copy ? measure({"zorexec", "run", "copy"}, remove_copy)
                   : measure({"cp", "-r", "big", "copied"}, remove_copy);
}

const Benchmark registered("workspaces", [](Report& report) {
  report.add({.job = "copy 100 coverages, 200 MB",
              .cost = copy_cost(copied_coverages, true),
              .yardstick = "cp -r",
              .yardstick_cost = copy_cost(copied_coverages, false),
              .most_ratio = 1.2,
              .quarter_cost = copy_cost(copied_coverages / 4, true)});

  MESOFF(MessageMode::off);
  const auto cost_of = [&](void (*work)(int), int coverages) {
    // Both jobs rename the files they work on, so the workspace is written anew by the second
    // function, apart from the timed work.
    return measure_here([&] { work(coverages); }, [&] { write_workspace(coverages); });
  };
  report.add({.job = "convert 100 coverages, 900 tables",
              .cost = cost_of(convert, 100),
              .yardstick = "rename(2) loop",
              .yardstick_cost = cost_of(rename_loop, 100),
              .most_ratio = 3,
              .quarter_cost = cost_of(convert, 25)});

  write_images(image_count);
  const Cost identified = measure_here([] { identify(image_count); });
  // Identifying changes no file, so one set of images serves all three measures. The quarter takes
  // the first 2500 names in the same directory of 10000.
  const Cost quarter = measure_here([] { identify(image_count / 4); });
  MESON();
  report.add({.job = "identify 10000 TIFF names",
              .cost = identified,
              .yardstick = "open and read 16 bytes",
              .yardstick_cost = measure_here([] { read_headers(image_count); }),
              .most_ratio = 3,
              .quarter_cost = quarter});
});

}  // namespace
}  // namespace zor::bench
