// The process's tables of layer definitions and cursors, which definitions.cpp and cursors.cpp
// share. Internal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/layers/interface/definitions.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::layers {

/// A column named relate + "//" + item, read through the relate's key column.
struct RelateColumn {
  std::string spec;        ///< as the caller wrote it
  std::string key_column;  ///< the layer's column the relate joins on
  std::int32_t related_table = 0;
  ItemDescriptor item{};  ///< in the related table
  std::string value;      ///< the last text read
};

struct LayerCursor {
  LayerDef* layer = nullptr;  ///< none once the layer is dropped
  DatasourceKind kind = DatasourceKind::coverage;
  std::int32_t driver_cursor = 0;
  bool driver_open = false;  ///< whether the driver opened `driver_cursor`
  std::vector<RelateColumn> relates;
};

/// Tables that start with 5 empty entries and grow by 5; an entry is taken lowest first.
template <class Entry>
struct EntryTable {
  std::vector<std::unique_ptr<Entry>> entries;

  void reset() { entries.clear(), entries.resize(5); }
  std::size_t take(std::unique_ptr<Entry> entry) {
    for (std::size_t index = 0; index < entries.size(); ++index) {
      if (!entries[index]) {
        entries[index] = std::move(entry);
        return index;
      }
    }
    entries.resize(entries.size() + 5);
    return take(std::move(entry));
  }
};

struct LayerState {
  EntryTable<LayerDef> layers;
  EntryTable<LayerCursor> cursors;
  std::int32_t stamp = 0;
};

LayerState& layer_state();

/// Frees every cursor; their drivers have ended.
void drop_cursors();
/// Makes the cursors on `layer` answer -1 but to their close.
void orphan_cursors(const LayerDef& layer);

}  // namespace zor::layers
