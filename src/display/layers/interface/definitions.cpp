/*
 * Keeps the process's table of layer definitions and asks the datasource drivers whether what a
 * definition names is there. LAYER_Define resolves and checks a layer before adding it; calls that
 * read or edit one by name look it up afresh through LAYER_Find. The table owns each LayerDef, and
 * the plain pointers handed out last until LAYER_Drop or LAYER_End. A dropped definition leaves an
 * empty entry behind, which is why loops over the table test for null. Starting, adding and
 * dropping set the change stamp; setting a query, search or filter does not.
 */
#include "display/layers/interface/definitions.h"

#include <array>
#include <utility>

#include "display/layers/interface/driver.h"
#include "display/layers/interface/layer_state.h"
#include "display/layers/libraries/library_names.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// The kinds whose drivers LAYER_Init and LAYER_End start and end; one for which layer_driver gives
// null is passed over.
constexpr std::array layer_kinds = {DatasourceKind::shapefile, DatasourceKind::coverage,
                                    DatasourceKind::server};

// Asks about the feature type only once the datasource is known to exist; an answer of 0 or less
// from Exists comes back unchanged. A kind without a driver gives 0, so an answer above 0 also
// proves that the driver is not null.
std::int32_t existence(DatasourceKind kind, std::string_view datasource, std::int32_t type,
                       std::string_view subclass) {
  LayerDriver* driver = layer_driver(kind);
  if (driver == nullptr) return 0;
  const std::int32_t there = driver->Exists(datasource);
  if (there <= 0) return there;
  return driver->TypeExists(datasource, type, subclass);
}

// Each limit is below the width of its field in the definition file, such as 255 for 256 bytes, so
// a text that passes is saved uncut.
bool too_long(std::string_view name, std::string_view datasource, std::string_view dataset,
              std::string_view feature_class) {
  return name.size() > max_layer_name || datasource.size() > max_datasource ||
         dataset.size() > max_dataset || feature_class.size() > max_feature_class;
}

/// The library layer behind a coverage name: its path and kind, or the name itself.
std::optional<std::pair<std::string, DatasourceKind>> resolved(std::string_view datasource) {
  const std::int32_t name_kind = libkindC(datasource);
  // Names of other kinds are taken as coverage paths and kept unchanged. When LIBTPL fails,
  // LAYER_Define answers -3.
  if (name_kind != 1 && name_kind != 2)
    return std::pair{std::string(datasource), DatasourceKind::coverage};
  auto path = LIBTPL(datasource);
  if (path.status != 0) return std::nullopt;
  return std::pair{std::move(path.path),
                   name_kind == 1 ? DatasourceKind::library : DatasourceKind::managed};
}

LayerDef* other_layer(std::string_view other) {
  return other.size() > max_layer_name ? nullptr : LAYER_Find(other);
}

}  // namespace

LayerState& layer_state() {
  static LayerState state;
  return state;
}

void touch_layers() { layer_state().stamp = ICTIMEF(); }

std::int32_t LAYER_Init() {
  if (!layer_state().layers.entries.empty()) LAYER_End();
  layer_state().layers.reset();
  layer_state().cursors.reset();
  for (const DatasourceKind kind : layer_kinds) {
    if (LayerDriver* driver = layer_driver(kind)) static_cast<void>(driver->Init());
  }
  // Has to follow LAYER_End, which clears the stamp with the rest of the state.
  touch_layers();
  return layer_state().stamp;
}

void LAYER_End() {
  for (const DatasourceKind kind : layer_kinds) {
    if (LayerDriver* driver = layer_driver(kind)) static_cast<void>(driver->End());
  }
  // Cursors are dropped before the assignment below destroys the definitions.
  drop_cursors();
  layer_state() = {};
}

std::int32_t LAYER_Define(std::string_view name, DatasourceKind kind, std::string_view datasource,
                          std::string_view dataset, std::string_view feature_class) {
  if (LAYER_Find(name) != nullptr) return -1;
  if (too_long(name, datasource, dataset, feature_class)) return -2;
  // A class name that fc2codC does not know gives type 0 and an empty subclass.
  const auto type = fc2codC(feature_class);
  auto layer = std::make_unique<LayerDef>(LayerDef{
      .name = std::string(name),
      .kind = kind,
      .datasource = std::string(datasource),
      .feature_class = std::string(feature_class),
      .feature_subclass = type ? type->subclass : std::string(),
      .feature_type = type ? static_cast<std::int32_t>(type->feature_class) : 0,
  });
  std::int32_t there = 0;
  if (kind == DatasourceKind::coverage) {
    auto path = resolved(datasource);
    if (!path) return -3;
    layer->resolved_datasource = std::move(path->first);
    // The kind may change here, so later tests use layer->kind where the resolved kind matters.
    layer->kind = path->second;
  }
  if (kind == DatasourceKind::server) {
    there = existence(kind, datasource, layer->feature_type, layer->feature_subclass);
    // The definition keeps the dataset's name as the server gives it; the caller's may differ
    // in case.
    if (there > 0) layer->dataset = layer_driver(kind)->Dataset(datasource);
    // A missing datasource passes by this test and ends as -2 below; -3 is for one that exists
    // under another dataset. A caller's MAIN matches the server's main.
    if (there > 0 && !equal_ignoring_case(layer->dataset, dataset)) return -3;
  } else if (layer->kind == DatasourceKind::shapefile || layer->kind == DatasourceKind::coverage) {
    there = existence(layer->kind, datasource, layer->feature_type, layer->feature_subclass);
  }
  if (there <= 0) return -2;
  std::int32_t result = 0;
  // Taken before the pointer is moved away; the object keeps its address on the heap, so the
  // reference still serves for the mode query.
  LayerDef& defined = *layer;
  add_definition(std::move(layer));
  if (kind == DatasourceKind::server) {
    std::int32_t mode = 0;
    // The layer is already in the table, so a nonzero answer from GetIoMode is returned with the
    // layer defined.
    result = layer_driver(kind)->GetIoMode(defined, mode);
    if (mode == 2) WARN("%1% is in LOADONLY mode", defined.name);
  }
  return result;
}

// Does not test whether the name is taken; LAYER_Define and LAYER_Restore look it up first. Of two
// entries with one name, LAYER_Find would reach only the first.
void add_definition(std::unique_ptr<LayerDef> layer) {
  static_cast<void>(layer_state().layers.take(std::move(layer)));
  touch_layers();
}

std::int32_t LAYER_Drop(std::string_view name) {
  for (auto& entry : layer_state().layers.entries) {
    if (entry && equal_ignoring_case(entry->name, name)) {
      // Cursors are detached while the definition still exists, since reset destroys it. The empty
      // entry is used again: with A, B and C in the table, dropping B and adding D gives the order
      // A, D, C.
      orphan_cursors(*entry);
      entry.reset();
      touch_layers();
      return 0;
    }
  }
  return -1;
}

// The pointer stays good while other layers come and go, since each definition has its own
// allocation.
LayerDef* LAYER_Find(std::string_view name) {
  for (const auto& entry : layer_state().layers.entries) {
    if (entry && equal_ignoring_case(entry->name, name)) return entry.get();
  }
  return nullptr;
}

std::int32_t LAYER_Check(const LayerDef& layer) {
  std::int32_t there = 0;
  switch (layer.kind) {
    case DatasourceKind::server:
      there = existence(layer.kind, layer.datasource, layer.feature_type, layer.feature_subclass);
      // Dataset is asked only after an answer above 0, which also means there is a driver. A
      // datasource now under another dataset counts as missing.
      if (there > 0 &&
          !equal_ignoring_case(layer_driver(layer.kind)->Dataset(layer.datasource), layer.dataset))
        there = 0;
      break;
    case DatasourceKind::shapefile:
      there = existence(layer.kind, layer.datasource, layer.feature_type, layer.feature_subclass);
      break;
    case DatasourceKind::coverage:
      there = existence(layer.kind, layer.resolved_datasource, layer.feature_type,
                        layer.feature_subclass);
      break;
    default: break;
  }
  // Negative driver answers become 0, so LAYER_Restore can compare with 0 alone.
  return there > 0 ? there : 0;
}

std::int32_t LAYER_SetQuery(std::string_view name, std::string_view query) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  if (query.size() > max_query) return -2;
  layer->query = std::string(query);
  return 0;
}

std::optional<std::string> LAYER_GetQuery(std::string_view name) {
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return std::nullopt;
  return layer->query;
}

std::int32_t LAYER_SetSearch(std::string_view name, SpatialRelation relation, double distance,
                             std::optional<LayerShape> shape) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  // Assigning the whole condition resets the fields not named here: the layer becomes empty and
  // the feature 0.
  layer->search = {.relation = relation, .distance = distance, .shape = std::move(shape)};
  return 0;
}

std::int32_t LAYER_SetFilter(std::string_view name, SpatialRelation relation, double distance,
                             std::optional<LayerShape> shape, bool include) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  layer->filter = {
      .relation = relation, .distance = distance, .include = include, .shape = std::move(shape)};
  return 0;
}

std::int32_t LAYER_SetSearchByLayer(std::string_view name, SpatialRelation relation,
                                    double distance, std::string_view other, std::int32_t feature) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  // Tested before the assignment, so a failure keeps the earlier search. Only the other layer's
  // name is stored, so dropping that layer later leaves the name here.
  if (other_layer(other) == nullptr) return -2;
  layer->search = {
      .relation = relation, .layer = std::string(other), .feature = feature, .distance = distance};
  return 0;
}

std::int32_t LAYER_SetFilterByLayer(std::string_view name, SpatialRelation relation,
                                    double distance, std::string_view other, std::int32_t feature,
                                    bool include) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  if (other_layer(other) == nullptr) return -2;
  layer->filter = {.relation = relation,
                   .layer = std::string(other),
                   .feature = feature,
                   .distance = distance,
                   .include = include};
  return 0;
}

const SpatialCondition* LAYER_GetSearch(std::string_view name) {
  const LayerDef* layer = LAYER_Find(name);
  return layer == nullptr ? nullptr : &layer->search;
}

const SpatialCondition* LAYER_GetFilter(std::string_view name) {
  const LayerDef* layer = LAYER_Find(name);
  return layer == nullptr ? nullptr : &layer->filter;
}

std::vector<LayerDef*> LAYER_GetAll() {
  std::vector<LayerDef*> all;
  for (const auto& entry : layer_state().layers.entries) {
    if (entry) all.push_back(entry.get());
  }
  return all;
}

std::optional<LayerInfo> LAYER_GetInfo(std::string_view name) {
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return std::nullopt;
  std::string feature_class(cod2fcC(static_cast<FeatureClass>(layer->feature_type)));
  // A subclass is joined with a dot: parcels adds ".parcels" to the class name.
  if (!layer->feature_subclass.empty()) feature_class += "." + layer->feature_subclass;
  return LayerInfo{.kind = layer->kind,
                   .datasource = layer->datasource,
                   .dataset = layer->dataset,
                   .feature_class = std::move(feature_class),
                   .exists = LAYER_Check(*layer)};
}

std::int32_t LAYER_Stamp() { return layer_state().stamp; }

namespace {

// Runs the call only for a server layer that has a driver, so the lambdas below need no tests of
// their own. The other named kinds in use answer not_supported, while an unused or unknown kind
// answers no_driver, just as a missing driver does.
template <class Call>
std::int32_t server_only(std::string_view name, Call&& call) {
  LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  switch (layer->kind) {
    case DatasourceKind::server: {
      LayerDriver* driver = layer_driver(layer->kind);
      return driver == nullptr ? no_driver : call(*driver, *layer);
    }
    case DatasourceKind::shapefile:
    case DatasourceKind::coverage:
    case DatasourceKind::managed:
    case DatasourceKind::library: return not_supported;
    default: return no_driver;
  }
}

}  // namespace

std::int32_t LAYER_SetIoMode(std::string_view name, std::int32_t mode) {
  return server_only(name, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.SetIoMode(layer, mode);
  });
}

// When no driver is reached, mode keeps the caller's value, so the answer must be tested before
// mode is used.
std::int32_t LAYER_GetIoMode(std::string_view name, std::int32_t& mode) {
  return server_only(name, [&](LayerDriver& driver, const LayerDef& layer) {
    return driver.GetIoMode(layer, mode);
  });
}

std::string_view kind_name(DatasourceKind kind) {
  switch (kind) {
    case DatasourceKind::server: return "RVX Layer";
    case DatasourceKind::shapefile: return "Shape File";
    case DatasourceKind::coverage: return "ZADIDOZO Coverage";
    case DatasourceKind::managed: return "Quillary Layer";
    case DatasourceKind::library: return "Kestrane Layer";
    default: return "Invalid";
  }
}

// Other codes give "Invalid", among them the 0 that LAYER_Define assigns to a class it does not
// recognise.
std::string_view feature_type_name(std::int32_t feature_type) {
  switch (feature_type) {
    case 1: return "Point";
    case 2: return "Line";
    case 3: return "Polygon";
    case 6: return "Annotation";
    default: return "Invalid";
  }
}

}  // namespace zor::layers
