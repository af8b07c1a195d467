// The input is a list of patches (`apply_patches`) to the sound tables of two map libraries: the
// installation's catalogue of PLAIN, the definition of the managed database DB whose library
// TOWNS is tiled, and each library's layers table and tiling index file. The libraries are then
// found through the catalogue and the definition, their layers scanned, and set, which ends at
// their INDEX coverage, which they do not have.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/layers/libraries/library_table.h"
#include "platform/vkfeat/tables/table.h"
#include "sandbox.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/tilings.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::pair<std::string, std::string>>;

/// A table of two text items and a row for each pair.
void make_table(const TableName& name, const std::array<ItemDefinition, 2>& items,
                const Rows& rows) {
  fs::create_directories(name.directory);
  const Table table = DABDEF(name, items);
  fuzz::require(static_cast<bool>(table), "a table");
  const ItemDescriptor first = items_of(*table)[0].descriptor();
  const ItemDescriptor second = items_of(*table)[1].descriptor();
  int number = 0;
  for (const auto& [a, b] : rows) {
    Record row = DABIBF(*table);
    fuzz::require(
        row.set(first, a) == EncodeStatus::ok && row.set(second, b) == EncodeStatus::ok &&
            DABPUT(*table, ++number, std::string_view(row.data(), row.size())) == Status::ok,
        "a row");
  }
}

void make_library(const fs::path& location) {
  make_table({(location / "database" / "dabl").string(), "zor", "layers"},
             {{{"NAME", ItemType::character, 16, 16}, {"COVERAGE", ItemType::character, 32, 32}}},
             {{"PARCELS", "parcels"}, {"ROADS", "roads"}, {"WELLS", "wells"}});
  fuzz::require(Tiling_Default((location / "tiles.ts").string(), "tiles", Box{0, 0, 200, 100}, 2) ==
                    TilingCode::ok,
                "a tiling");
}

/// Every file made, so that the patches reach them all.
std::vector<std::string> make_libraries() {
  const fs::path root = fs::current_path();
  fs::create_directories(root / "home" / "quillary");
  fuzz::put_file(root / "home" / "quillary" / "db",
                 "LOCATION " + (root / "managed").string() + "\nNODE local\nDATABASE# 1\n");
  make_table({(root / "home" / "tables" / "dabl").string(), "ZOR", "LIBRARIES"},
             {{{"NAME", ItemType::character, 32, 32}, {"LOCATION", ItemType::character, 128, 128}}},
             {{"PLAIN", (root / "plain").string()}, {"GONE", (root / "gone").string()}});
  make_library(root / "plain");
  make_library(root / "managed" / "towns");
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::ranges::sort(files);
  return files;
}

void use_libraries() {
  static_cast<void>(LDEXIS("PLAIN"));
  static_cast<void>(qldef_readC("DB"));
  static_cast<void>(qljoinC("DB.TOWNS"));
  const std::vector<std::string> names{"ROADS", "WELLS", "NONE"};
  for (const std::string library : {"PLAIN", "GONE"}) {
    const auto location = LDREAD(library);
    if (!location) continue;
    auto scan = MLLSTA(*location, names);
    for (int k = 0; scan && k < 16 && MLLNXT(*scan); ++k) {
    }
  }
  using namespace layers;
  LIBINI();
  static_cast<void>(LIBOPN(std::array<std::string, 3>{"PLAIN", "DB.TOWNS", "GONE"}));
  for (const std::string_view name : {"PLAIN", "DB.TOWNS", "TOWNS"}) {
    static_cast<void>(LIBFND(name));
    static_cast<void>(LIBLOC(name));
    static_cast<void>(LIBNAM(name));
  }
  static_cast<void>(LIBCLS({}));
  LIBFIN();
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  fuzz::run_in_sandbox([&] {
    const std::vector<std::string> files = make_libraries();
    std::vector<const char*> paths;
    for (const std::string& file : files)
      paths.push_back(file.c_str());
    ::setenv("ZORHOME", (fs::current_path() / "home").c_str(), 1);
    fuzz::apply_patches(paths, fuzz::as_text(data, size));
    use_libraries();
    ::unsetenv("ZORHOME");
  });
  return 0;
}
