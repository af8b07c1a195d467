// Annotation put: while it is switched on, every string drawn with a text symbol is also written
// as an annotation of the current map, to the annotation file, its attribute table and, when
// asked, a layer; and the annotation record as a layer stores it.
//
//   annotation_put() = {.level = 1, .symbol = 3, .annotations = channel};
//   ANNPUT("Main Street", {{x, y}});   // one point: the text's anchor
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::drawing::labels {

/// Set by the command layer; all zero keeps annotation put off.
struct AnnotationPut {
  std::string layer;  ///< Of at most 128 characters.
  std::int32_t suppress = 0;
  std::int32_t layer_output = 0;
  AnnotationChannel annotations{};
  TableHandle attributes{};
  std::int32_t level = 0;  ///< 0: off.
  std::int32_t symbol = 0;
};

[[nodiscard]] AnnotationPut& annotation_put();

/// What annotation put asks of the layer interface, which ranks above it: adding a record of a
/// kind to a named layer, with the interface's answer (`LAYPUT`). The layer library installs it at
/// the display's start; unset, no layer of any name is there and the answer is -1.
struct AnnotationLayerCalls {
  std::function<std::int32_t(std::string_view, std::int32_t, std::span<const std::int32_t>)>
      put_record;
};

[[nodiscard]] AnnotationLayerCalls& annotation_layer_calls();

/// Sets the suppress switch.
void ANNZZZ(std::int32_t suppress);

/// The most points and characters an annotation of a string takes.
inline constexpr std::size_t most_put_points = 519;
inline constexpr std::size_t most_put_characters = 400;

/// Writes the annotation of `text` at the points (x, y interleaved, map units): one point is the
/// text's anchor, from which its baseline is worked out with the current symbol and the kernel's
/// text angle and position; more are its line, the first repeated. Nothing past the limits (a
/// warning), for a blank text, or unless the map is in map coordinates. Position and text angle
/// are restored; the drawing units stay the map's.
void ANNPUT(std::string_view text, std::span<const double> xy);

/// The annotation as a layer stores it: 136 + 4 k little-endian words.
[[nodiscard]] std::vector<std::int32_t> pack_annotation(const Annotation& note);

}  // namespace zor::drawing::labels
