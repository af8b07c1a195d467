// Layer creation from a source layer and its attribute table, and the load state that the
// feature loaders fill.
#include "display/layers/server/server_loading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/server/column_definitions.h"
#include "display/layers/server/server_cursors.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_state.h"
#include "display/selections/layer_scans.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::layers {

using namespace server_detail;

namespace {

// LoadEnd gives this same value for a failed commit or stream end, so a caller cannot tell those
// from a missing connection by the number.
constexpr std::int32_t not_connected = -2;
// Serves both ways of inserting: it is handed to the server when a stream starts, and it is the
// count that ServerLayer_LoadCommitStep compares with in transaction mode.
constexpr std::int32_t commit_interval = 1000;
// Goes into the column definitions when a layer is created and is looked up again, ignoring case,
// when a load starts. The two messages in bind_annotation_column spell the name out, so a change
// here has to be made there too.
constexpr std::string_view annotation_column_name = "VK_ANNO_TEXT";

/// What a layer of each feature type is made with.
struct LayerKind {
  std::uint32_t entity_mask = 0;
  // Used when the layer is created without a keyword, and through stream_buffer_of when a load
  // stream starts.
  std::int32_t stream_buffer = 0;
};

// No value means that layers cannot be made of the type; ServerLayer_CreateLayer then answers -10
// before it asks the server for anything.
std::optional<LayerKind> layer_kind(FeatureClass type) {
  switch (type) {
    case FeatureClass::point:
    case FeatureClass::node:
    case FeatureClass::tic: return LayerKind{1, 1};
    case FeatureClass::arc: return LayerKind{14, 50};
    case FeatureClass::polygon: return LayerKind{49, 100};
    case FeatureClass::annotation: return LayerKind{7, 10};
    default: return std::nullopt;
  }
}

/// The records of a feature class in one coverage, as creation estimates them.
std::int32_t class_records(std::string_view cover, const ClassName& name) {
  switch (name.feature_class) {
    case FeatureClass::point:
      // A coverage whose file cannot be opened counts as 0 and does not stop the scan; the other
      // cases do the same.
      if (const auto labels = LABOPN(cover)) return LABREC(*labels);
      return 0;
    case FeatureClass::arc:
      if (const auto arcs = ARCOPN(cover)) return ARCREC(*arcs);
      return 0;
    case FeatureClass::polygon:
      if (const auto polygons = PALOPN(cover)) return PALREC(*polygons);
      return 0;
    case FeatureClass::node:
      // Nodes are estimated from the arcs, two ends for each: 100 arcs give 200, and a node shared
      // by several arcs is counted once for each arc end.
      if (const auto arcs = ARCOPN(cover)) return 2 * ARCREC(*arcs);
      return 0;
    case FeatureClass::tic:
      if (const auto tics = TICOPN(cover)) return TICREC(*tics);
      return 0;
    case FeatureClass::annotation:
      if (const auto notes = ANNOPN(cover, name.subclass)) return ANNREC(*notes);
      return 0;
    default: return 0;
  }
}

/// The feature count of the source layer's coverages, and the first of them.
struct SourceScan {
  std::int32_t count = 0;
  std::string first_coverage;
};

SourceScan scan_source(std::string_view source, const ClassName& name) {
  SourceScan scan;
  namespace selections = drawing::selections;
  // When the scan cannot begin, the result is a count of 0 and no first coverage.
  // ServerLayer_CreateLayer still creates the layer then, but without an attribute table.
  if (selections::lslsta_readC(source, static_cast<std::int32_t>(name.feature_class),
                               name.subclass) != 0)
    return scan;
  for (std::string cover; selections::lslnxtC(cover) == 0;) {
    // The first coverage stands for all of them later: its attribute table alone decides the
    // columns of the new layer.
    if (scan.first_coverage.empty()) scan.first_coverage = cover;
    scan.count += class_records(cover, name);
  }
  selections::lslendC();
  return scan;
}

/// The lowest layer number from 2 that no layer has; 0 when the layers cannot be listed.
std::int32_t ServerLayer_FreeLayerNumber() {
  std::vector<ServerLayerInfo> layers;
  if (client().RVX_ListLayers(layers) != server_code::ok) return 0;
  std::vector<std::int32_t> numbers;
  numbers.reserve(layers.size());
  for (const ServerLayerInfo& layer : layers)
    numbers.push_back(layer.number);
  // The search below passes over the numbers once and relies on ascending order.
  std::ranges::sort(numbers);
  std::int32_t free = 2;
  for (const std::int32_t number : numbers) {
    // With layers 1, 2, 3 and 5, free goes from 2 to 3 to 4, and the loop stops at 5 because 4 is
    // a gap. Number 1 and repeated numbers match neither test and are passed over.
    if (number == free) ++free;
    if (number > free) break;
  }
  return free;
}

void creation_message(std::int32_t code, const ServerLayerInfo& layer, std::int32_t grid_size) {
  switch (code) {
    case server_code::layer_exists:
      NONFTL("Layer '%1%'(%2%) already exists", layer.name, layer.number);
      break;
    case server_code::layer_number_range:
      NONFTL("Layer number of %1% is invalid", layer.number);
      break;
    case server_code::bad_entity_mask: NONFTL("Entitiy mask is invalid"); break;
    case -32: NONFTL("Security class of 0 is invalid"); break;
    case -33: NONFTL("Grid size of %1% is invalid", grid_size); break;
    // Other codes get no text of their own here; the caller reports every code through
    // ServerLayer_ReportError afterwards.
    default: break;
  }
}

/// The definitions of the coverage's attribute table, the annotation column added for
/// annotation layers; none after a message when they cannot be made.
std::optional<std::string> attribute_definitions(TableHandle table, const ClassName& name,
                                                 const ColumnRenames& renames) {
  const ColumnTypeNames& types = *state().type_names;
  auto text = ServerLayer_ColumnDefinitions(table, renames, types);
  if (!text || name.feature_class != FeatureClass::annotation) return text;
  const std::string column =
      std::string(annotation_column_name) + ' ' + std::string(types.of(ServerColumnType::binary));
  // Without other columns the annotation column stands alone, so that the text does not begin with
  // a comma.
  if (text->empty()) return column;
  if (text->size() + 16 >= definitions_size) {
    NONFTL("The column definitions do not fit %1% characters at %2%.", definitions_size,
           annotation_column_name);
    return std::nullopt;
  }
  return *text + ", " + column;
}

std::int32_t create_attribute_table(const ServerLayerInfo& layer, const SourceScan& scan,
                                    const ClassName& name, const ColumnRenames& renames) {
  const Table table = DABOAT(scan.first_coverage, name.feature_class, name.subclass);
  // No attribute table in the first coverage is no error: the layer stays, without attributes.
  if (!table) return 0;
  const auto text = attribute_definitions(*table, name, renames);
  // Starting from failure sends definitions that could not be made down the same path as a refused
  // table: the new layer is deleted and the answer is -10.
  std::int32_t code = server_code::failure;
  if (text) code = client().RVX_CreateAttributeTable(layer.number, *text);
  if (code == server_code::ok) return 0;
  if (text) NONFTL("Error in creating attributes for '%1%'(%2%)", layer.name, layer.number);
  // The layer was created just before by ServerLayer_CreateLayer, so a failure here takes it away
  // again instead of leaving it without its attributes. The code of the deletion is dropped, and
  // the one reported below is that of the table.
  static_cast<void>(client().RVX_DeleteLayer(layer.number, 1));
  // Without a text, no call was made whose code could be reported.
  if (text) ServerLayer_ReportError(code);
  return -10;
}

/// Whether the server's release takes load streams: above 3, 2.2 on, or 2.1 from fix level 1.
bool allows_streams(const ServerVersion& version) {
  return version.major > 3 || (version.major == 2 && version.minor >= 2) ||
         (version.major == 2 && version.minor == 1 && version.fix_level >= 1);
}

std::int32_t stream_buffer_of(std::int32_t feature_type) {
  const auto kind = layer_kind(static_cast<FeatureClass>(feature_type));
  // Types 4 and 5, and types without a LayerKind, get a buffer of 1 whatever the table in
  // layer_kind says.
  return kind && feature_type != 4 && feature_type != 5 ? kind->stream_buffer : 1;
}

/// Streams where the release takes them, else transactions; releases before streams insert
/// feature by feature.
void choose_insert_mode(LoadSession& load, std::int32_t feature_type) {
  const auto& version = state().version;
  // Neither mode is set for such a release, so ServerLayer_LoadCommitStep returns at once and
  // ServerLayer_LoadEnd has nothing to commit or finish.
  if (version && !allows_streams(*version)) return;
  // An unknown version or a stream that the server refuses falls through to a transaction. If that
  // cannot begin either, both flags stay false and the load goes on feature by feature.
  if (version && client().RVX_StreamLoadStart(load.layer.number, stream_buffer_of(feature_type),
                                              commit_interval) == server_code::ok) {
    load.stream_mode = true;
    return;
  }
  if (client().RVX_BeginTransaction() == server_code::ok) load.transaction_mode = true;
}

/// Finds the annotation column and makes the load's annotation value its buffer: 0 or -13.
std::int32_t bind_annotation_column(LoadSession& load) {
  auto& columns = load.columns->columns;
  const auto found = std::ranges::find_if(columns, [](const ServerColumn& column) {
    return equal_ignoring_case(column.name, annotation_column_name);
  });
  if (found == columns.end()) {
    NONFTL("Annotation Column VK_ANNO_TEXT is not within table");
    return -13;
  }
  if (found->type != ServerColumnType::binary) {
    NONFTL("Annotation Column VK_ANNO_TEXT is not a BLOB");
    return -13;
  }
  // Indicator 0 marks the column as holding a value, here an empty one until a feature's
  // annotation is put in.
  found->value = {};
  found->indicator = 0;
  // The recorded index is what makes clear_to_none pass over this column, so binding has to come
  // before the first clearing.
  load.annotation_column = static_cast<std::size_t>(found - columns.begin());
  return 0;
}

/// Marks every column but the annotation column as holding no value, so that a column the
/// record does not fill is stored as none rather than as zeros.
void clear_to_none(LoadSession& load) {
  auto& columns = load.columns->columns;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (load.annotation_column == c) continue;
    columns[c].value = {};
    columns[c].indicator = -1;
  }
}

/// Whether a column takes a number: a date takes one written YYYYMMDD.
bool takes_number(ServerColumnType type) {
  return type == ServerColumnType::smallint || type == ServerColumnType::integer ||
         type == ServerColumnType::real || type == ServerColumnType::double_precision ||
         type == ServerColumnType::date;
}

/// Whether the item gives the column a value: not when it cannot be read, when a number or date
/// item is blank, or when a character item put into a number or date column spells no number.
bool gives_value(const ItemDescriptor& item, ItemValue& decoded, ServerColumnType column) {
  // This test comes first because the cases below look at the decoded text and number.
  if (!decoded) return false;
  switch (item.type) {
    case ItemType::character:
      // A text column takes the characters as they are, blank ones too.
      if (!takes_number(column)) return true;
      // The parsed number is written back into decoded, since the caller passes decoded.number on
      // to the column. " 12 " gives 12, while "abc" or blanks give no value.
      if (const auto number = parse_double(trim(decoded.text))) {
        decoded.number = *number;
        return true;
      }
      return false;
    case ItemType::binary:
    // A number that is infinite or not a number counts as blank here.
    case ItemType::floating: return std::isfinite(decoded.number);
    // The remaining item types show a blank through an empty text.
    default: return !decoded.text.empty();
  }
}

}  // namespace

std::int32_t ServerLayer_CreateLayer(std::string_view dataset, std::string_view layer_name,
                                     std::string_view source, std::string_view feature_class,
                                     std::int32_t grid_size, std::string_view keyword,
                                     std::optional<ColumnRenames> renames) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  // Any answer but 0 is handed on unchanged, so a caller sees 1 when the dataset is not the
  // connected one.
  const std::int32_t check = ServerLayer_DatasetCheck(dataset);
  if (check != 0) return check;
  const auto name = FC2COD(feature_class);
  const auto kind = name ? layer_kind(name->feature_class) : std::nullopt;
  if (!kind) return -10;
  ServerLayerInfo layer;
  layer.number = ServerLayer_FreeLayerNumber();
  // Longer names are cut to 63 characters and longer keywords to 31, without a message.
  layer.name = std::string(layer_name.substr(0, 63));
  // The product is formed in 64 bits and then limited. A grid size of 3000000 at a scale of 1000
  // makes 3000000000, which becomes 2147483647 instead of wrapping to a negative size.
  layer.grid_size = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{grid_size} * s.scale, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
  layer.keyword = std::string(keyword.substr(0, 31));
  layer.entity_mask = kind->entity_mask;
  const SourceScan scan = scan_source(source, *name);
  // With a keyword the server gets 0 for both the feature count and the buffer; the estimates are
  // passed just where no keyword is given.
  const bool keyworded = !keyword.empty();
  const std::int32_t code = client().RVX_CreateLayer(layer, keyworded ? 0 : scan.count,
                                                     keyworded ? 0 : kind->stream_buffer);
  if (code != server_code::ok) {
    // The message shows the grid size as the caller gave it, not the scaled one in layer.
    creation_message(code, layer, grid_size);
    ServerLayer_ReportError(code);
    return -10;
  }
  // Absent renames mean that no attribute table is wanted; an empty set of renames still makes
  // one.
  if (!renames || scan.first_coverage.empty()) return 0;
  return create_attribute_table(layer, scan, *name, *renames);
}

std::int32_t ServerLayer_LoadStart(const LayerDef& layer, bool with_attributes) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  // An earlier load is finished first, so that its last features are committed or its stream ended
  // before a new one starts. Its answer does not stop the new load.
  static_cast<void>(ServerLayer_LoadEnd());
  // The session is built apart and handed to the state as the last step, so a return with an error
  // drops the unfinished one.
  auto load = std::make_unique<LoadSession>();
  std::int32_t code = ServerLayer_LayerInfo(layer, load->layer);
  if (reported(code)) return -5;
  if (with_attributes) {
    ServerColumnList list;
    code = resolved_code(client().RVX_DescribeColumns(load->layer.number, list));
    if (code == server_code::ok) {
      // The described columns also serve as the buffers for each record's values, so they start
      // out cleared.
      clear_values(list);
      load->columns = std::move(list);
    } else if (code != server_code::no_attribute_table) {
      ServerLayer_ReportError(code);
      return -8;
    }
  }
  if (load->columns && layer.feature_type == static_cast<std::int32_t>(FeatureClass::annotation)) {
    const std::int32_t bound = bind_annotation_column(*load);
    if (bound != 0) return bound;
  }
  if (load->columns) {
    clear_to_none(*load);
    // The address given here stays the same when the session moves into the state, because only
    // the owning pointer moves.
    code = client().RVX_SetAttributeMask(load->layer.number, &*load->columns, AttributeMask::write);
    if (reported(code)) return -13;
  }
  static_cast<void>(client().RVX_FeatureAlloc(load->feature));
  // Comes after every step that can fail, so no return with an error leaves a stream or
  // transaction open.
  choose_insert_mode(*load, layer.feature_type);
  s.load = std::move(load);
  return 0;
}

std::int32_t ServerLayer_LoadEnd() {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  // Ending without a load is no error, which lets ServerLayer_LoadStart call this every time.
  if (!s.load) return 0;
  LoadSession& load = *s.load;
  // Writes the features counted since the last commit step; a stream load has no such count to
  // write and is ended below.
  if (load.transaction_mode && load.since_commit > 0) {
    INFORM(" ");
    const std::int32_t code = client().RVX_Commit();
    if (reported(code)) return -2;
  }
  if (load.stream_mode) {
    const std::int32_t code = client().RVX_StreamLoadEnd();
    if (reported(code)) return -2;
  }
  client().RVX_FeatureFree(load.feature);
  if (load.columns)
    static_cast<void>(
        client().RVX_SetAttributeMask(load.layer.number, nullptr, AttributeMask::write));
  // Has to be last: load refers to the session that this destroys.
  s.load.reset();
  return 0;
}

std::int32_t ServerLayer_LoadCommitStep(LoadSession& load) {
  if (!load.transaction_mode) return 0;
  // Counts 1 to 1000 return here; count 1001 goes on to the commit.
  if (++load.since_commit <= commit_interval) return 0;
  informC(".");
  std::int32_t code = client().RVX_Commit();
  // A new transaction begins only after a good commit, while the count starts again in either
  // case.
  if (code == server_code::ok) code = client().RVX_BeginTransaction();
  load.since_commit = 0;
  return code;
}

std::int32_t ServerLayer_LoadItems(TableHandle table, const ColumnRenames& renames) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  if (!s.load) return -3;
  LoadSession& load = *s.load;
  // Cleared before the early return, so that the map of a previous table cannot be applied to
  // records of this one.
  load.item_map.clear();
  if (!load.columns || load.columns->columns.empty() || DABINF(table, TableFact::item_count) <= 0)
    return 0;
  const auto& columns = load.columns->columns;
  // One entry for each column, in the same order; an empty entry means that no item feeds the
  // column.
  load.item_map.assign(columns.size(), std::nullopt);
  const std::vector<std::string> items = ITMALL2(table);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (const std::string& item : items) {
      // Items are compared under the name they have on the server, after the renames. The search
      // does not stop at a match, so when two items lead to the same column name, the later one
      // with a descriptor wins.
      if (!equal_ignoring_case(server_column_name(item, renames), columns[c].name)) continue;
      if (const auto descriptor = DABEXI(table, item)) load.item_map[c] = descriptor;
    }
  }
  return 0;
}

std::int32_t ServerLayer_LoadAttributes(TableHandle table, std::int32_t record) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  if (!s.load) return -3;
  LoadSession& load = *s.load;
  if (!load.columns) return 0;
  auto& columns = load.columns->columns;
  // The columns are reused from record to record, so without this a blank item would repeat the
  // value of the record before.
  clear_to_none(load);
  // Sized to the table's record length, a negative length counting as 0, because DABGET fills this
  // buffer and DABDEC picks the items out of it.
  std::string bytes(static_cast<std::size_t>(std::max(record_length(table), 0)), ' ');
  if (DABGET(table, record, bytes) != ReadStatus::ok) return -4;
  // The map is empty when ServerLayer_LoadItems found nothing to map or was not called, and all
  // columns then stay without value.
  for (std::size_t c = 0; c < columns.size() && c < load.item_map.size(); ++c) {
    if (!load.item_map[c]) continue;
    ItemValue value = DABDEC(bytes, *load.item_map[c]);
    // Skipping is enough, as clear_to_none has already set the indicator to -1.
    if (!gives_value(*load.item_map[c], value, columns[c].type)) continue;
    // A value the column cannot hold (out of its range, or no date) leaves it without value.
    if (!set_column_value(columns[c], value.number, value.text)) columns[c].indicator = -1;
  }
  return 0;
}

}  // namespace zor::layers
