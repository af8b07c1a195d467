// A small installation of map libraries and one managed database, laid out in the current
// directory, which is also ZORHOME: the catalogue holds PLAIN (in "plain", tiles tile_1 to tile_4,
// tile_3 without a location) and GONE (whose directory is missing); the database DB lies in
// "dbloc" and holds the library TOWNS. Every layer's coverage has a square and a label; PARCELS
// also has polygons.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "support/text.h"

namespace zor::test {

inline std::vector<ItemDefinition> text_items(const std::vector<const char*>& names) {
  std::vector<ItemDefinition> items;
  for (const char* name : names)
    items.push_back({name, ItemType::character, 32, 32});
  return items;
}

/// A library's layers table and a coverage for each layer.
inline void make_library(const std::string& location, const std::vector<std::string>& layers) {
  std::filesystem::create_directories(location + "/database");
  Rows rows;
  for (const auto& layer : layers) {
    rows.push_back({upper(layer), layer});
    const auto cover = location + "/" + layer;
    draw(cover, {rectangle(0, 0, 1, 1)}, {Label::at(1, 0, {0.5, 0.5})});
    if (layer == "parcels") {
      ASSERT_TRUE(PALCRE(cover));
    }
    add_names(cover, layer == "parcels" ? FeatureClass::polygon : FeatureClass::arc, {"a"});
  }
  make_table(location + "/database/LAYERS", text_items({"NAME", "COVERAGE"}), rows);
}

inline void make_library_installation() {
  ::setenv("ZORHOME", std::filesystem::current_path().c_str(), 1);
  std::filesystem::create_directories("tables");
  make_table("tables/LIBRARIES", text_items({"NAME", "LOCATION"}),
             {{"PLAIN", "plain"}, {"GONE", "gone"}});
  make_library("plain", {"parcels", "roads"});
  make_table("plain/database/INDEX.PAT", text_items({"TILE-NAME", "LOCATION"}),
             {{"", ""}, {"tile_1", "t1"}, {"tile_2", "t2"}, {"tile_3", ""}, {"tile_4", "t4"}});
  write_file("quillary/db", "LOC dbloc\nN atlas\nD 5\n");
  write_file("quillary/void", "LOC nowhere\nN atlas\nD 6\n");
  make_library("dbloc/towns", {"parcels", "roads", "wells"});
  write_file("dbloc/towns/tiles.ts", "");
  std::filesystem::create_directories("dbloc/other");
}

}  // namespace zor::test
