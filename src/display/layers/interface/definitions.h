// Named layers over datasources: a coverage's feature class, a shapefile, a layer of the spatial
// database server, or by name a layer of the map library or the managed database. A definition
// records the datasource, the feature type, an attribute query, a spatial search and a spatial
// filter; cursors, columns and extents (cursors.h) then work on the layer by its name.
//
//   LAYER_Init();
//   if (LAYER_Define("Parcels", DatasourceKind::coverage, "maps/cov", "", "poly") != 0) ...
//   LAYER_SetQuery("Parcels", "AREA GT 500");
//
// Names compare without regard to case. The table of definitions is the process's; an unknown
// layer answers -1 throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/shapes/relations.h"
#include "display/layers/shapes/shapes.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::layers {

enum class DatasourceKind : std::int32_t {
  server = 1,
  shapefile = 2,
  unused = 3,
  coverage = 4,
  managed = 5,  ///< a managed-database layer, named through the map library
  library = 6,  ///< a map-library layer
};

/// The longest texts a definition takes.
inline constexpr std::size_t max_layer_name = 63;
inline constexpr std::size_t max_datasource = 255;
inline constexpr std::size_t max_dataset = 127;
inline constexpr std::size_t max_feature_class = 127;
inline constexpr std::size_t max_query = 1023;

/// A spatial search or filter: a shape, or the feature of another layer, with a relation.
struct SpatialCondition {
  SpatialRelation relation = SpatialRelation::none;
  std::string layer{};       ///< the other layer; empty when a shape is given
  std::int32_t feature = 0;  ///< the other layer's feature; 0 when a shape is given
  double distance = 0.0;
  bool include = true;  ///< filters: false keeps the features for which the relation fails
  std::optional<LayerShape> shape{};

  friend bool operator==(const SpatialCondition&, const SpatialCondition&) = default;
};

struct LayerDef {
  std::string name{};
  DatasourceKind kind = DatasourceKind::coverage;
  std::string datasource{};
  /// The coverage path of kinds 4 to 6; empty for server layers and shapefiles.
  std::string resolved_datasource{};
  std::string dataset{};  ///< server layers: the server's dataset when defined
  std::string feature_class{};
  std::string feature_subclass{};
  std::int32_t feature_type = 0;  ///< the class code of the feature library
  std::string query{};
  SpatialCondition search{};
  SpatialCondition filter{};
  bool extent_known = false;  ///< drivers set it when they first read the datasource's extent
  Box extent{0.0, 0.0, 0.0, 0.0};

  friend bool operator==(const LayerDef&, const LayerDef&) = default;
};

/// `window` kept within the layer's extent, which `read_extent` (giving a `std::optional<Box>`)
/// supplies the first time it is wanted; nothing while the extent cannot be had.
template <class ReadExtent>
[[nodiscard]] std::optional<Box> window_within_extent(LayerDef& layer, const Box& window,
                                                      ReadExtent&& read_extent) {
  if (!layer.extent_known) {
    if (const std::optional<Box> extent = read_extent()) {
      layer.extent = *extent;
      layer.extent_known = true;
    }
  }
  if (!layer.extent_known) return std::nullopt;
  return BOXINT(window, layer.extent).box;
}

/// Starts the interface afresh (ending it first when it runs) and the drivers; the change stamp.
std::int32_t LAYER_Init();
/// Ends the drivers and frees every cursor and definition.
void LAYER_End();

/// 0; -1 the name is defined; -2 the datasource or its feature type is missing, or a text is too
/// long; -3 the dataset differs (server layers) or a library layer's name is not resolved; -4.
[[nodiscard]] std::int32_t LAYER_Define(std::string_view name, DatasourceKind kind,
                                        std::string_view datasource, std::string_view dataset,
                                        std::string_view feature_class);
/// 0, -1. Cursors open on the layer answer -1 from then on, but to their close.
std::int32_t LAYER_Drop(std::string_view name);
[[nodiscard]] LayerDef* LAYER_Find(std::string_view name);
/// Above 0 when the datasource still has the feature type; else 0.
[[nodiscard]] std::int32_t LAYER_Check(const LayerDef& layer);

/// 0; -1; -2, nothing changed, for a query of more than 1023 characters.
[[nodiscard]] std::int32_t LAYER_SetQuery(std::string_view name, std::string_view query);
[[nodiscard]] std::optional<std::string> LAYER_GetQuery(std::string_view name);
/// The definition takes the shape over and forgets any search by another layer.
std::int32_t LAYER_SetSearch(std::string_view name, SpatialRelation relation, double distance,
                             std::optional<LayerShape> shape);
std::int32_t LAYER_SetFilter(std::string_view name, SpatialRelation relation, double distance,
                             std::optional<LayerShape> shape, bool include);
/// 0, -1, -2 the other layer is unknown or its name too long. The search shape is dropped.
std::int32_t LAYER_SetSearchByLayer(std::string_view name, SpatialRelation relation,
                                    double distance, std::string_view other, std::int32_t feature);
std::int32_t LAYER_SetFilterByLayer(std::string_view name, SpatialRelation relation,
                                    double distance, std::string_view other, std::int32_t feature,
                                    bool include);
/// The layer's own search and filter; they last while the definition does.
[[nodiscard]] const SpatialCondition* LAYER_GetSearch(std::string_view name);
[[nodiscard]] const SpatialCondition* LAYER_GetFilter(std::string_view name);
/// The definitions in table order.
[[nodiscard]] std::vector<LayerDef*> LAYER_GetAll();

struct LayerInfo {
  DatasourceKind kind = DatasourceKind::coverage;
  std::string datasource;
  std::string dataset;
  std::string feature_class;  ///< as the feature library names the type and subclass
  std::int32_t exists = 0;    ///< `LAYER_Check`
};
[[nodiscard]] std::optional<LayerInfo> LAYER_GetInfo(std::string_view name);

/// The time of the last change to the table; 0 once the interface has ended.
[[nodiscard]] std::int32_t LAYER_Stamp();

/// Server layers: the driver's answer; kinds 2, 4, 5 and 6: -10; other kinds -2; -1.
std::int32_t LAYER_SetIoMode(std::string_view name, std::int32_t mode);
std::int32_t LAYER_GetIoMode(std::string_view name, std::int32_t& mode);

/// The name of a kind in the one-line list, and of a feature type.
[[nodiscard]] std::string_view kind_name(DatasourceKind kind);
[[nodiscard]] std::string_view feature_type_name(std::int32_t feature_type);

// For the layer-definition file, which adds the definitions it restores.

/// Adds a definition in the lowest free entry and sets the stamp.
void add_definition(std::unique_ptr<LayerDef> layer);
/// Sets the change stamp from the clock.
void touch_layers();

}  // namespace zor::layers
