/*
 * Passes annotation records to LAYER_AnnoInsert; for other kinds, a lookup of the name picks
 * between -1 and -10.
 */
#include "display/layers/interface/layer_records.h"

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "support/text.h"

namespace zor::layers {

LayerStatus LAYPUT(std::string_view name, std::int32_t record,
                   std::span<const std::int32_t> words) {
  const std::string_view layer = trim_right(name);
  if (record != layer_record::annotation)
    return LAYER_Find(layer) == nullptr ? unknown_layer : not_supported;
  // The number of the inserted feature is dropped; callers get the status alone.
  std::int32_t feature = 0;
  return LAYER_AnnoInsert(layer, words, feature);
}

}  // namespace zor::layers
