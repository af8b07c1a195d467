/*
 * Writes the fixed parts of a tiled map library to disk through the platform's coverage and table
 * calls, with the database definition as plain text. Results pass through require, so a failing
 * step throws and leaves on disk what was written before it. The database definition names the
 * managed directory that the other two functions' locations lie under; no state is kept in memory
 * between calls.
 */
#include "library_files.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::bench {
namespace {

namespace fs = std::filesystem;

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("library files: ") + what);
}

}  // namespace

// Only names root/managed in the definition and does not create it; the caller makes the library
// directory below it.
void define_database(const fs::path& root) {
  fs::create_directories(root / "home" / "quillary");
  std::FILE* definition = std::fopen((root / "home" / "quillary" / "bench").c_str(), "w");
  require(definition != nullptr, "definition");
  std::fprintf(definition, "LOCATION %s\nNODE here\nDATABASE# 1\n", (root / "managed").c_str());
  // A text this short normally sits in the stdio buffer until the close, so a write error such as
  // a full disk shows up here.
  require(std::fclose(definition) == 0, "definition written");
  // The catalogue of libraries outside the database, empty, as an installation has it.
  fs::create_directories(root / "home" / "tables" / "dabl");
  const auto catalogue =
      DABDEF({(root / "home" / "tables" / "dabl").string(), "ZOR", "LIBRARIES"},
             std::vector<ItemDefinition>{{"NAME", ItemType::character, 32, 32},
                                         {"LOCATION", ItemType::character, 128, 128}});
  require(static_cast<bool>(catalogue), "catalogue");
}

void make_index_coverage(const fs::path& location, const Box& extent, std::int32_t tiles) {
  const std::string index = MLNAME(location.string(), "", LibraryPart::index);
  fs::create_directories(fs::path(index).parent_path());
  require(CCREAT(index) == Status::ok, "INDEX coverage");
  require(BOXSET(index, extent) == Status::ok, "INDEX box");
  require(static_cast<bool>(DABCAT(index, FeatureClass::polygon)), "INDEX table");
  auto table = DABOAT(index, FeatureClass::polygon, {}, TableAccess::update);
  require(static_cast<bool>(table), "INDEX table opened");
  // The coverage's own "-ID" item is INDEX-ID.
  const auto id = DABEXI(*table, "INDEX-ID");
  // Runs to tiles + 1 because the outside record takes the first place: with 4 tiles, records 1 to
  // 5 get INDEX-ID 0 to 4.
  for (std::int32_t record = 1; record <= tiles + 1; ++record) {
    Record row = DABIBF(*table);
    require(row.set(*id, record - 1) == EncodeStatus::ok &&
                DABPUT(*table, record, std::string_view(row.data(), row.size())) == Status::ok,
            "INDEX record");
  }
}

void make_points_layer(const fs::path& location) {
  auto table = DABDEF({MLNAME(location.string(), "", LibraryPart::database), "zor", "layers"},
                      std::vector<ItemDefinition>{{"NAME", ItemType::character, 16, 16},
                                                  {"COVERAGE", ItemType::character, 32, 32}});
  require(static_cast<bool>(table), "layers table");
  Record row = DABIBF(*table);
  // The items were defined just above, so they are looked up by the same names; the && chain
  // writes the record only when both values were encoded.
  require(row.set(*DABEXI(*table, "NAME"), "POINTS") == EncodeStatus::ok &&
              row.set(*DABEXI(*table, "COVERAGE"), "points") == EncodeStatus::ok &&
              DABPUT(*table, 1, std::string_view(row.data(), row.size())) == Status::ok,
          "layers record");
}

}  // namespace zor::bench
