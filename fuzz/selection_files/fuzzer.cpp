// The input is a list of patches (`apply_patches`) to three sound files: a selection file of two
// sets of a table, a selection file of the layer-set layout, and a
// layer-definition file of a shapefile layer with a search box. A fresh session then reads each.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/layers/interface/definition_file.h"
#include "display/layers/interface/definitions.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "display/layers/shapes/shapes.h"
#include "display/selections/expression_selection.h"
#include "display/selections/layer_files.h"
#include "display/selections/selection_file.h"
#include "display/selections/selection_state.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkshape/shape_files.h"
#include "sandbox.h"
#include "zorlib/selection/selection.h"

namespace zor {
namespace {

using namespace drawing::selections;
using namespace layers;

constexpr std::array files = {"saved.sel", "layers.sel", "layers.def"};

/// A table "t" of twelve records numbered by ID and two sets of it.
void write_selections() {
  const std::vector<ItemDefinition> items = {{"ID", ItemType::integer, 4},
                                             {"NAME", ItemType::character, 12}};
  const Table table = DABDEF(DABPTH("t"), items);
  fuzz::require(static_cast<bool>(table), "the table");
  const ItemDescriptor id = items_of(*table).front().descriptor();
  for (int number = 1; number <= 12; ++number) {
    Record record = DABIBF(*table);
    fuzz::require(
        record.set(id, number) == EncodeStatus::ok &&
            DABPUT(*table, number, std::string_view(record.data(), record.size())) == Status::ok,
        "a record");
  }
  SELINI();
  for (const auto& [set, expression] : {std::pair{0, "ID LE 5"}, {1, "ID GT 8"}}) {
    SELSTA(set);
    fuzz::require(
        SELSEL("t", 0, "", SelectOperator::add, expression).status == ExpressionStatus::ok,
        "a set");
  }
  SELSTA(0);
  SELWTF(files[0]);
  fuzz::require(lslwtsC(files[1], 0, "", 0, "", 0) == 0, "the layer sets");
  SELEND();
}

void write_definitions() {
  shapeio::ShapeFile_Close(shapeio::ShapeFile_Create("roads.shp", shapeio::ShapeType::arc));
  LAYER_Init();
  const std::vector<Point> corners = {{0, 0}, {10, 10}};
  fuzz::require(LAYER_Define("Roads", DatasourceKind::shapefile, "roads.shp", "", "line") == 0 &&
                    LAYER_SetSearch("Roads", SpatialRelation::envelope, 0,
                                    LAYER_ShapeCreate(ShapeKind::box, corners)) == 0 &&
                    LAYER_SetQuery("Roads", "ID > 2") == 0 && LAYER_Save(files[2]) == 0,
                "the layer definitions");
  LAYER_End();
}

void read_back() {
  SELINI();
  SELRDF(files[0], MergeMode::replace);
  SELRDF(files[0], MergeMode::either);
  static_cast<void>(lslrdfC(files[1], 0));
  static_cast<void>(lsllstC(files[1]));
  SELEND();
  LAYER_Init();
  static_cast<void>(LAYER_ListFile(files[2]));
  static_cast<void>(LAYER_Restore(files[2]));
  static_cast<void>(LAYER_List());
  LAYER_End();
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor;
  static const bool installed =
      (layers::register_layer_driver(layers::DatasourceKind::shapefile, layers::shapefile_driver()),
       true);
  static_cast<void>(installed);
  fuzz::run_in_sandbox([&] {
    write_selections();
    write_definitions();
    fuzz::apply_patches(files, fuzz::as_text(data, size));
    read_back();
  });
  return 0;
}
