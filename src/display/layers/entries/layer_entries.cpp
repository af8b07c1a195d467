/*
 * Serves callers that work with fixed widths and capacities: layers, columns and values are
 * fetched through the layer interface and reshaped into padded names, parallel arrays and plain
 * numbers. A nonzero status from a fetch goes back to the caller before anything is converted. The
 * two iterations keep their list and position in function statics, so the process has one walk
 * over layers and one over columns. A walk begins with `again` 0, and a second walk of the same
 * sort started inside it takes over its list.
 */
#include "display/layers/entries/layer_entries.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// Drops a single dash, so "-shape" gives "shape", while a lone "-" gives an empty word, which as a
// feature class selects every type.
std::string_view without_dash(std::string_view word) {
  return word.starts_with('-') ? word.substr(1) : word;
}

bool same_text(std::string_view a, std::string_view b) { return CHRFCS8(a) == CHRFCS8(b); }

/// What an iteration goes through, and where it stands. Layers go by name, so that one dropped
/// meanwhile is skipped.
template <class Entry>
struct Iteration {
  // A copy taken when the walk starts; a layer defined later shows up only after the next call
  // with `again` 0.
  std::vector<Entry> entries;
  std::size_t next = 0;
};
Iteration<std::string>& layer_iteration() {
  static Iteration<std::string> iteration;
  return iteration;
}
Iteration<LayerColumn>& column_iteration() {
  static Iteration<LayerColumn> iteration;
  return iteration;
}

/// What the words of `LAYER_NEXTLAYER_F` select.
struct LayerChoice {
  // Stays empty for a word other than the two known ones, and then no layer is turned away for its
  // kind.
  std::optional<DatasourceKind> kind;
  std::optional<ClassName> type;
  // Tells a missing class word from one that yields no class: `type` is empty in both cases, but
  // the first takes every type and the second takes no layer.
  bool all_types = true;
};

LayerChoice choice_of(std::string_view feature_class, std::string_view kind_word) {
  LayerChoice choice;
  const std::string kind = CHRFCS8(without_dash(kind_word));
  if (kind == "RVX") choice.kind = DatasourceKind::server;
  if (kind == "SHAPE") choice.kind = DatasourceKind::shapefile;
  const std::string_view type = without_dash(feature_class);
  if (!type.empty()) {
    choice.all_types = false;
    choice.type = FC2COD(type);
  }
  return choice;
}

bool chosen(const LayerDef& layer, const LayerChoice& choice) {
  if (choice.kind && layer.kind != *choice.kind) return false;
  if (choice.all_types) return true;
  if (!choice.type) return false;
  if (layer.feature_type != static_cast<std::int32_t>(choice.type->feature_class)) return false;
  // The subclass narrows the choice only when it is given and is not "*"; otherwise the feature
  // class alone decides.
  const std::string& subclass = choice.type->subclass;
  return subclass.empty() || subclass == "*" || same_text(subclass, layer.feature_subclass);
}

std::int32_t as_arrays(std::int32_t status, std::vector<LayerColumn>& found, std::int32_t capacity,
                       std::size_t width, ColumnArrays& columns) {
  columns = {};
  if (status != 0) return status;
  // The minimum keeps resize from adding blank columns, and a negative capacity counts as 0. With
  // 7 columns and a capacity of 5, `count` becomes 5: it is the number delivered, not the number
  // the layer has.
  found.resize(std::min(found.size(), static_cast<std::size_t>(std::max(capacity, 0))));
  for (const auto& column : found) {
    columns.types.push_back(static_cast<std::int32_t>(column.type));
    columns.widths.push_back(column.width);
    columns.names.push_back(padded(column.name, width));
  }
  columns.count = static_cast<std::int32_t>(found.size());
  return status;
}

std::int32_t column_type(std::int32_t status, const std::vector<LayerColumn>& columns,
                         std::string_view column, std::int32_t& type, std::int32_t& width) {
  type = 0;
  width = 0;
  if (status != 0) return status;
  const auto found = std::ranges::find_if(
      columns, [&](const LayerColumn& each) { return same_text(each.name, column); });
  // A column that exists but has an unknown type is reported like a missing one, with type and
  // width left at 0.
  if (found == columns.end() || found->type == ColumnType::unknown) return 1;
  type = static_cast<std::int32_t>(found->type);
  width = found->width;
  return 0;
}

}  // namespace

std::int32_t LAYER_NEXTLAYER_F(std::int32_t again, std::string_view feature_class,
                               std::string_view kind_word, std::size_t width, std::string& name) {
  auto& iteration = layer_iteration();
  if (again == 0) {
    iteration = {};
    for (const LayerDef* layer : LAYER_GetAll())
      iteration.entries.push_back(layer->name);
  }
  // The choice is worked out anew on each call and not stored, so the caller has to repeat the
  // same words; other words would filter the rest of the list differently.
  const LayerChoice choice = choice_of(feature_class, kind_word);
  while (iteration.next < iteration.entries.size()) {
    // The position moves on before the tests, so a rejected or dropped layer is not looked at
    // again by the next call.
    const std::string& candidate = iteration.entries[iteration.next++];
    const LayerDef* layer = LAYER_Find(candidate);
    if (layer == nullptr || !chosen(*layer, choice)) continue;
    name = padded(candidate, width);
    return 0;
  }
  // Emptying the list makes further calls with a nonzero `again` return 1 as well, until one with
  // 0 starts over. `name` keeps its last value.
  iteration = {};
  return 1;
}

std::int32_t LAYER_NEXTCOLUMN_F(std::string_view layer, std::int32_t again, std::size_t width,
                                std::string& name) {
  auto& iteration = column_iteration();
  // `layer` is read only here; later calls go on through the loaded columns whatever layer they
  // name.
  if (again == 0) {
    iteration = {};
    const auto status = LAYER_GetColumns(layer, iteration.entries);
    if (status != 0) {
      iteration = {};
      return status;
    }
  }
  if (iteration.next >= iteration.entries.size()) {
    iteration = {};
    return 1;
  }
  name = padded(iteration.entries[iteration.next++].name, width);
  return 0;
}

std::int32_t LAYER_GETCOLUMNS_F(std::string_view layer, std::int32_t capacity, std::size_t width,
                                ColumnArrays& columns) {
  std::vector<LayerColumn> found;
  const auto status = LAYER_GetColumns(layer, found);
  return as_arrays(status, found, capacity, width, columns);
}

std::int32_t LAYER_CURSORCOLUMNS_F(std::int32_t cursor, std::int32_t capacity, std::size_t width,
                                   ColumnArrays& columns) {
  std::vector<LayerColumn> found;
  const auto status = LAYER_CursorColumns(cursor, found);
  return as_arrays(status, found, capacity, width, columns);
}

std::int32_t LAYER_GETALL_F(std::int32_t capacity, std::size_t width, std::int32_t& count,
                            std::vector<std::string>& names) {
  const auto layers = LAYER_GetAll();
  // Unlike the column lists, `count` is the full number even when fewer names fit, so a caller can
  // see that its capacity was too small.
  count = static_cast<std::int32_t>(layers.size());
  names.clear();
  for (const LayerDef* layer : layers) {
    // The comparison respects the sign: a capacity of -1 stops before the first name, whereas a
    // plain comparison would turn it into a huge unsigned number.
    if (std::cmp_greater_equal(names.size(), capacity)) break;
    names.push_back(padded(layer->name, width));
  }
  return 0;
}

std::int32_t LAYER_COLUMNTYPE_F(std::string_view layer, std::string_view column, std::int32_t& type,
                                std::int32_t& width) {
  std::vector<LayerColumn> columns;
  const auto status = LAYER_GetColumns(layer, columns);
  return column_type(status, columns, column, type, width);
}

std::int32_t LAYER_CURSORCOLUMNTYPE_F(std::int32_t cursor, std::string_view column,
                                      std::int32_t& type, std::int32_t& width) {
  std::vector<LayerColumn> columns;
  const auto status = LAYER_CursorColumns(cursor, columns);
  return column_type(status, columns, column, type, width);
}

std::int32_t LAYER_CURSORGETVALUE_F(std::int32_t cursor, std::string_view column,
                                    ReferenceValue& value) {
  LayerValue read;
  const auto status = LAYER_CursorGetValue(cursor, column, read);
  if (status != 0) return status;
  value.type = static_cast<std::int32_t>(read.type);
  value.number = read.number;
  // The size before padding or cutting, so it can exceed the declared width: 20 bytes read into a
  // `text` of 8 give a length of 20 with 8 bytes copied.
  value.length = static_cast<std::int32_t>(read.text.size());
  switch (read.type) {
    case ColumnType::unknown:
    case ColumnType::text: value.text = padded(read.text, value.text.size()); break;
    // Bytes are not padded. If 3 arrive for a `text` of 8, the last 5 keep what the caller had
    // there, and `length` tells where the value ends.
    case ColumnType::binary:
      std::copy_n(read.text.begin(), std::min(read.text.size(), value.text.size()),
                  value.text.begin());
      break;
    case ColumnType::date: value.number = read.date.number(); break;
    default: break;
  }
  return status;
}

void LAYER_ITEMDEF_F(std::int32_t column_type, std::int32_t text_width, std::int32_t mode,
                     ItemDefinition& definition) {
  // valid, item width, type code, decimals, output width
  ItemDefinition made{};
  switch (static_cast<ColumnType>(column_type)) {
    case ColumnType::small_integer: made = {1, 2, 5, 0, 5}; break;
    case ColumnType::integer: made = {1, 4, 5, 0, 10}; break;
    case ColumnType::single: made = {1, 4, 6, 3, 10}; break;
    case ColumnType::double_: made = {1, 8, 6, 3, 12}; break;
    case ColumnType::text: made = {1, text_width, 2, 0, text_width}; break;
    case ColumnType::date: made = {1, 8, 1, 3, 10}; break;
    default: definition[0] = 0; return;
  }
  // Outside mode 5 the caller's own output width survives, so `definition` must hold one on entry.
  // For an integer column, mode 5 gives 1, 4, 5, 0, 10; another mode with 16 already in the last
  // place gives 1, 4, 5, 0, 16.
  if (mode != 5) made[4] = definition[4];
  definition = made;
}

}  // namespace zor::layers
