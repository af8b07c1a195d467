/*
 * Directs each generic call to the routine of the feature class that the code names, and brings
 * the answers into one common form. Nodes and COGO points share the arc channel, so opening,
 * creating and closing send them to the arc routines, while reading and item questions treat nodes
 * on their own. The routines written as a chain of tests first refuse codes without a class and
 * let annotation, the last one left, fall through to the end. Those written as a switch name their
 * classes and leave the rest to the default. No state is kept here; the channel number that
 * opening or creating gives has to come back with the same kind of code.
 */
#include "display/channels/dispatch/dispatch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "display/channels/annotation/annotation_channels.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/group_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/links/link_channels.h"
#include "display/channels/manager/channel_class.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/tics/tic_channels.h"
#include "display/channels/tics/tic_symbols.h"

namespace zor::channels {
namespace {

using enum FeatureClassCode;

[[nodiscard]] std::int32_t code_number(FeatureClassCode code) {
  return static_cast<std::int32_t>(code);
}

// Relies on the codes from arc to COGO point being numbered without a gap. The vertex code, 14,
// fails the test, and so does 0. The chains below depend on this check: their last line takes
// whatever is left to be annotation.
[[nodiscard]] bool has_class(FeatureClassCode code) { return code >= arc && code <= cogo_point; }

/// How a creation routine takes the caller's option word.
enum class OptionForm {
  unchanged,
  at_most_one,      ///< values above 1 become 1
  forced_when_ten,  ///< 1 when the option is 10, else 0
  none,
};

/// By feature-class code, from 1.
constexpr std::array<OptionForm, 13> creation_forms{{
    OptionForm::unchanged,        // arc
    OptionForm::unchanged,        // node
    OptionForm::at_most_one,      // point
    OptionForm::none,             // tic
    OptionForm::unchanged,        // annotation
    OptionForm::none,             // link
    OptionForm::at_most_one,      // section
    OptionForm::unchanged,        // route
    OptionForm::forced_when_ten,  // polygon
    OptionForm::none,             // table
    OptionForm::none,             // group
    OptionForm::at_most_one,      // region
    OptionForm::unchanged,        // COGO point
}};

// With option 3, the unchanged form gives 3, the at-most-one form 1 and the other two 0; option 10
// gives 1 in the forced form. The at-most-one form has no lower bound, so 0 and negative options
// pass as they are.
[[nodiscard]] std::int32_t creation_option(OptionForm form, std::int32_t option) {
  switch (form) {
    case OptionForm::unchanged: return option;
    case OptionForm::at_most_one: return std::min(option, 1);
    case OptionForm::forced_when_ten: return option == 10 ? 1 : 0;
    case OptionForm::none: return 0;
  }
  // Reached only by a value that is none of the enumerators.
  return option;
}

/// The class whose channel holds features of the code: nodes and COGO points are the arcs'.
[[nodiscard]] FeatureClassCode channel_class(FeatureClassCode code) {
  return code == node || code == cogo_point ? arc : code;
}

// Knows nothing of nodes and COGO points and gives 0 for them, so a caller has to turn the code
// into that of its channel first.
[[nodiscard]] std::int32_t class_item(FeatureClassCode code, std::int32_t channel,
                                      std::int32_t item) {
  if (code == table) return VALICT(channel, item);
  if (code == tic) return VALTCT(channel, item);
  if (code == point) return VALLCT(channel, item);
  if (code == arc) return VALACT(channel, item);
  if (code == polygon) return VALPFT(channel, item);
  if (code == link) return VALLNT(channel, item);
  if (code == group) return VALGCT(channel, item);
  if (code == region) return VALRGT(channel, item);
  if (code == section) return VALSCT(channel, item);
  if (code == route) return VALRCT(channel, item);
  if (code == annotation) return VALXCT(channel, item);
  return 0;
}

/// Node questions put to the arc channel when it holds a node attribute table: (node item, arc
/// channel item); a negative arc item is an answer of its own.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 11> node_items{{
    {1, 22},
    {2, 24},
    {3, 23},
    {4, 4},
    {6, 20},
    {8, 21},
    {9, 23},
    {10, 26},
    {11, -2},
    {12, -3},
    {30, 20},
}};

// These three are item numbers of the arc channel, not of the node class.
constexpr std::int32_t node_attribute_table = 20;
constexpr std::int32_t extra_node_attribute_table = 27;
constexpr std::int32_t highest_node = 4;

// Takes the item twice: with its sign, because 6 and -6 differ, and as the absolute value k, by
// which everything else is looked up.
[[nodiscard]] std::int32_t node_item(std::int32_t channel, std::int32_t item, std::int32_t k) {
  const auto arcs = [channel](std::int32_t arc_item) { return class_item(arc, channel, arc_item); };
  std::int32_t answer = 0;
  // Items 70 and 60 are not in the node table above, so what is set here lasts to either of the
  // later returns of the prepared answer.
  if (k == 70) answer = arcs(70);
  if (k == 60) answer = arcs(61);
  const auto extra = arcs(extra_node_attribute_table);
  // Without any node attribute table the arc channel can still tell its highest node, which then
  // serves as the answer to items 1, 3 and 4. Other items keep the prepared answer, which is 0
  // unless k is 60 or 70.
  if (arcs(node_attribute_table) == 0 && extra == 0) {
    return k == 1 || k == 3 || k == 4 ? arcs(highest_node) : answer;
  }
  // Compares the signed item: 6 gives the extra table when there is one, while -6 passes on to the
  // list and gets arc item 20, the node attribute table itself.
  if (item == 6 && extra > 0) return extra;
  if (k == 31) return extra;
  for (const auto& [node, arc_item] : node_items) {
    // A negative entry is answered without asking the channel: item 11 gives 2 and item 12 gives
    // 3.
    if (node == k) return arc_item < 0 ? -arc_item : arcs(arc_item);
  }
  return answer;
}

}  // namespace

std::optional<ChannelAnswer> FCTOPN(FeatureClassCode code, std::string_view cover,
                                    std::string_view subclass) {
  if (!has_class(code)) return std::nullopt;
  if (code == table) return ICTOPN(cover);
  if (code == tic) return TCTOPN(cover);
  if (code == point) return LCTOPD(cover);
  if (code == arc || code == node || code == cogo_point) return ACTOPN(cover);
  if (code == polygon) return PFTOPD(cover);
  if (code == link) return LNTOPN(cover);
  if (code == group) return GCTOPN(cover, subclass);
  if (code == region) return RGTOPN(cover, subclass);
  if (code == section) return SCTOPD(cover, subclass);
  if (code == route) return RCTOPD(cover, subclass);
  // Only annotation is left here, since every other code that passes the class check has returned.
  return XCTOPN(cover, subclass);
}

std::optional<ChannelAnswer> FCTCRE(FeatureClassCode code, std::string_view cover,
                                    std::string_view subclass, std::int32_t option,
                                    std::int32_t symbol) {
  if (!has_class(code)) return std::nullopt;
  if (code == table) return ICTCRE(cover);
  if (code == tic) return TCTCRE(cover, symbol);
  if (code == point) return LCTCRE(cover, std::min(option, 1), symbol);
  if (code == arc || code == node || code == cogo_point) return ACTCRE(cover, option, symbol);
  // The class check above keeps the code within 1 to 13, so the index runs from 0 to 12 and stays
  // inside the table.
  const OptionForm form = creation_forms[static_cast<std::size_t>(code_number(code) - 1)];
  if (code == link) return LNTCRE(cover, symbol, {});
  // The polygon routine takes a yes or no, which is yes for option 10 alone.
  if (code == polygon) return PFTCRE(cover, creation_option(form, option) == 1, symbol);
  if (code == group) return GCTCRE(cover, subclass, symbol);
  if (code == section) {
    return SCTCRD(cover, subclass, creation_option(form, option), symbol, 1);
  }
  if (code == route) return RCTCRD(cover, subclass, option, symbol, 1);
  if (code == region) return RGTCRE(cover, subclass, creation_option(form, option), symbol, 1);
  return XCTCRE(cover, subclass, creation_option(form, option));
}

void FCTCLS(FeatureClassCode code, std::int32_t channel) {
  if (!has_class(code)) return;
  if (code == table) return ICTCLS(channel);
  if (code == tic) return TCTCLS(channel);
  if (code == point) return LCTCLS(channel);
  if (code == arc || code == node || code == cogo_point) return ACTCLS(channel);
  if (code == polygon) return PFTCLD(channel);
  if (code == link) return LNTCLS(channel);
  if (code == group) return GCTCLS(channel);
  if (code == region) return RGTCLS(channel);
  if (code == section) return SCTCLD(channel);
  if (code == route) return RCTCLD(channel);
  XCTCLS(channel);
}

AttributeRead FCTAGE(FeatureClassCode code, std::int32_t channel, std::int32_t feature,
                     std::span<char> record) {
  // The empty answer carries the default status 55555, so a caller can tell a code without a
  // reader from a read that failed.
  if (!has_class(code)) return {};
  if (code == table) {
    const auto read = ICTAGE(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == tic) return {0, TCTAGE(channel, feature, record).status};
  if (code == point) {
    const auto read = LCTAGE(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == arc || code == cogo_point) {
    const auto read = ACTAGE(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == node) {
    const auto read = ACTNGE(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == polygon) {
    const auto read = PFTAGE(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == group) {
    const auto read = GCTGTR(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == region) {
    const auto read = RGTGTR(channel, feature, record);
    return {read.length, read.status};
  }
  if (code == section || code == route) {
    const auto read =
        code == section ? SCTGTR(channel, feature, record) : RCTGTR(channel, feature, record);
    return {read.length, read.status};
  }
  // The link routine is not handed the buffer, so `record` stays as the caller left it and only
  // the status tells anything.
  if (code == link) return {0, LNTGTR(channel, feature).status};
  const auto read = XCTAGE(channel, feature, record);
  return {read.length, read.status};
}

std::int32_t FCTSSL(FeatureClassCode code, std::int32_t channel, std::string_view subclass,
                    std::string_view symbol, std::string_view text) {
  switch (code) {
    case arc: return ACTSSL(channel, symbol, text);
    case node: return ACTNSL(channel, symbol, text);
    case point: return LCTSSL(channel, symbol, text);
    case polygon: return PFTSSL(channel, symbol, text);
    case region: return RGTSSL(channel, subclass, symbol, text);
    case section: return SCTSSL(channel, subclass, symbol, text);
    case route: return RCTSSL(channel, subclass, symbol, text);
    case tic: return TCTSSL(channel, symbol, text);
    case annotation: return XCTSSL(channel, subclass, symbol, text);
    // COGO points end here too, although their channel is the arc channel; a caller that wants the
    // arc choice has to pass the arc code.
    default: return no_reader;
  }
}

std::optional<FeatureHistory> FCTHIS(FeatureClassCode code, std::int32_t channel,
                                     std::int32_t feature) {
  switch (code) {
    case arc: return ACTHIS(channel, feature);
    case node: {
      const NodeHistory read = ACTNHS(channel, feature);
      // The fields are put over one by one because the node routine answers with a type of its
      // own; tics and table records below are treated alike.
      return FeatureHistory{read.symbol, read.state, read.mark, read.status};
    }
    case point: return LCTHIS(channel, feature);
    case polygon: return PFTHIS(channel, feature);
    case link: return LNTHIS(channel, feature).history;
    case tic: {
      const auto read = TCTGTR(channel, feature);
      return FeatureHistory{read.symbol, read.state, read.mark, read.status};
    }
    case table: {
      const auto read = ICTGTR(channel, feature);
      // A table record has no symbol of its own, so 1 stands in the symbol's place.
      return FeatureHistory{1, read.state, read.mark, read.status};
    }
    case group: return GCTHIS(channel, feature);
    case region: return RGTHIS(channel, feature);
    case section: return SCTHIS(channel, feature);
    case route: return RCTHIS(channel, feature);
    case annotation: return XCTHIS(channel, feature);
    default: return std::nullopt;
  }
}

std::int32_t VALFCT(FeatureClassCode code, std::int32_t channel, std::int32_t item) {
  const auto k = std::abs(item);
  if (channel < 0) return 0;
  // Comes before any test of the code, so the channel base can be asked for with every code, even
  // one without a class.
  if (channel == 0 && k == 100) return channel_base;
  if (code == node) return node_item(channel, item, k);
  if (!has_class(code)) return 0;
  // The class routine gets the absolute value, so the sign matters only to the test for item 6
  // below.
  const auto answer = class_item(channel_class(code), channel, k);
  // For item 6 on an arc channel, items 6 and 16 are both asked and the second wins when it is
  // above 0. With -6 this step is passed over and the first answer stands. Groups are left out and
  // always give their own table.
  if (item == 6 && code != group) {
    const auto extra = class_item(channel_class(code), channel, 16);
    if (extra > 0) return extra;
  }
  return answer;
}

}  // namespace zor::channels
