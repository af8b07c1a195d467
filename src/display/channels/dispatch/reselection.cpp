#include "display/channels/dispatch/reselection.h"

#include <algorithm>
#include <optional>
#include <string>

#include "display/channels/dispatch/dispatch.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/selection_modes.h"
#include "pending/feature_channels.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression.h"

namespace zor::channels {
namespace {

using enum FeatureClassCode;

constexpr std::int32_t bad_equation = -2;
/// What the attribute buffer holds when the class has no table to say.
constexpr std::int32_t attribute_buffer_length = 4096;

[[nodiscard]] bool has_own_reselection(FeatureClassCode code) {
  switch (code) {
    case arc:
    case node:
    case point:
    case annotation:
    case section:
    case route:
    case polygon:
    case group:
    case region: return true;
    default: return false;
  }
}

[[nodiscard]] bool is_table_side(std::string_view expression) {
  return expression.size() > 1 && expression[0] == '^' && expression[1] != ' ';
}

}  // namespace

Reselection FCTRES(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                   std::string_view expression, Bitmap selection) {
  const auto count = std::max(VALFCT(code, channel, 9), VALFCT(code, channel, 3));
  const auto arcs_flag = draw_flag(DrawClass::arcs);
  FCTGRF(0);
  Reselection outcome;
  if (code == point) {
    const auto labels = LCTRES(channel, mode, expression, count, selection);
    outcome = {count, labels.selected, labels.status};
  } else if (has_own_reselection(code)) {
    outcome.feature_count = count;
    outcome.status = reselect_feature_channel(static_cast<std::int32_t>(code), channel,
                                              static_cast<std::int32_t>(mode), expression, count,
                                              selection, outcome.selected);
  } else {
    outcome = FCTRES2(code, channel, mode, expression, count, selection);
  }
  FCTGRF(arcs_flag);
  return outcome;
}

Reselection FCTRES2(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                    std::string_view expression, std::int32_t feature_count, Bitmap selection) {
  Reselection outcome{.feature_count = feature_count};
  const TableHandle table{VALFCT(code, channel, 6)};
  const auto length = table ? VALFCT(code, channel, 8) : attribute_buffer_length;
  if (is_table_side(expression)) {
    const auto chosen = BITCRE();
    const auto selected = DABRES(table, expression, feature_count, *chosen);
    if (!selected) {
      outcome.status = static_cast<std::int32_t>(selected.error());
      return outcome;
    }
    outcome.selected = apply_mode(mode, feature_count, selection,
                                  [&](std::int32_t n) { return BITGET(*chosen, n); });
    return outcome;
  }
  const auto translated = DABTRN(table, expression);
  if (!translated) {
    outcome.status = static_cast<std::int32_t>(translated.error());
    return outcome;
  }
  if (translated->type() != ValueType::logical) {
    NONFTL("Bad Selection Equation.");
    outcome.status = bad_equation;
    return outcome;
  }
  std::string record(static_cast<std::size_t>(std::max(length, attribute_buffer_length)), ' ');
  const auto holds = [&](std::int32_t n) {
    if (FCTAGE(code, channel, n, record).status != 0) return false;
    const auto value = DABEVL(*translated, std::string_view(record).substr(0, length));
    if (!value) return false;
    const auto truth = static_cast<std::int32_t>(*value);
    if (truth != 0 && truth != 1) FATAL("EXPRESSION NOT OF TYPE LOGICAL (FCTRES2)");
    return truth == 1;
  };
  outcome.selected = apply_mode(mode, feature_count, selection, holds);
  return outcome;
}

}  // namespace zor::channels
