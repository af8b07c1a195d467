/*
 * Answers for the nodes of an arc channel: what number a node goes by, its attributes and symbol,
 * its history, and which arcs end near a point. Each entry point selects the channel's record and
 * works on its optional parts: the node directory for numbers, marks and NAT rows, the node table
 * for arc ends, and the node alias list. These parts are tested separately, as a channel may have
 * nodes but no directory. Reselection builds on ACTNHS and ACTNGE, and ACTNGE feeds the symbol
 * cache through ACTPNL.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/arcs/arc_record.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/reselection_engine.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {
namespace {

using namespace channel_status;

/// The node search of the channel's node table at (x, y) within its tolerance: arcs under their
/// last merge, those deleted or replaced left out.
template <class Search>
auto search_nodes(std::int32_t channel, double x, double y, std::int32_t most, Search&& search) {
  auto& record = arc_class().select(channel);
  using Found =
      decltype(search(std::declval<const NodeTable&>(), NodeSearch{}, ArcAlias{}, ArcExcluded{}));
  // Found is whatever the given search returns, so one template serves both NCTNOD and NCTALT, and
  // a channel without a node table gives an empty result of the right type.
  if (!record.nodes) return Found{};
  const auto alias = [&record](std::int32_t arc) { return merged_arc(record, arc); };
  const auto removed = [&record](std::int32_t arc) {
    // An arc without a state record counts as present; one with a mark above 0 is left out.
    const auto* state = record.state_of(arc);
    return state != nullptr && state->mark > 0;
  };
  return search(*record.nodes, NodeSearch{{x, y}, record.tolerance, most}, alias, removed);
}

}  // namespace

ResolvedNode ACTNAL(std::int32_t channel, std::int32_t node) {
  const auto& record = arc_class().select(channel);
  // This test comes first, so without a directory even -3 comes back as -3 with not_open; with one
  // it gives 0 and below_one.
  if (!record.node_directory) return {node, not_open};
  if (node < 1) return {0, below_one};
  return {record.node_directory->resolve(node), ok};
}

NodeRead ACTNGE(std::int32_t channel, std::int32_t node, std::span<char> into) {
  auto& record = arc_class().select(channel);
  if (!record.node_directory) return {.status = not_open};
  if (node < 1) return {.status = below_one};
  auto& nodes = *record.node_directory;
  const auto* found = nodes.record(nodes.resolve(node));
  if (found == nullptr) return {.status = failed};
  // The directory's words are filled in before the NAT is touched, so they survive a failed read.
  // A positive mark hides the state: mark 7 with state 2 is reported as -7, mark 0 with state 2 as
  // 2.
  NodeRead read{.length = nodes.record_length(),
                .symbol = found->symbol,
                .state = found->mark > 0 ? -found->mark : found->state,
                .nat_record = found->nat_record,
                .word5 = found->word5};
  if (!nodes.table().open()) {
    read.status = not_open;
  } else if (const auto got = DABGET(*nodes.table().table, found->nat_record, into);
             got != ReadStatus::ok) {
    read.status = static_cast<std::int32_t>(got);
  } else {
    // The symbol goes in under the number asked for, not the resolved one, which matches the key
    // node_symbol looks up. The row is cut to the shorter of the buffer and the NAT record.
    ACTPNL(channel, node,
           std::string_view(into.data(), std::min<std::size_t>(into.size(), read.length)));
  }
  return read;
}

NodeHistory ACTNHS(std::int32_t channel, std::int32_t node) {
  const auto& record = arc_class().select(channel);
  if (!record.node_directory) FATAL("%1% channel %2% not open", "NCT", channel);
  // The node's own record is read without resolving, so a replaced node shows its own mark and not
  // that of its replacement.
  const auto* found = record.node_directory->record(node < 0 ? -node : node);
  if (found == nullptr) return {.status = failed};
  // For node -5 with state 2, mark 9 and earlier mark 4 the answer is 4; with state 9 and mark 9
  // it is 9.
  const bool earlier = node < 0 && found->state != found->mark;
  return {found->symbol,     found->state, earlier ? found->earlier_mark : found->mark,
          found->nat_record, found->word5, ok};
}

std::int32_t ACTNA2(std::int32_t channel, std::int32_t node) {
  const auto& record = arc_class().select(channel);
  if (!record.node_directory || node < 1) return node;
  return record.node_directory->resolve(node);
}

ArcAndNode ACTGAN(std::int32_t channel, std::int32_t arc, std::int32_t node) {
  return {ACTGAL(channel, arc), ACTNA2(channel, node)};
}

std::int32_t ACTNGF(std::int32_t channel, std::int32_t node) {
  const auto& record = arc_class().select(channel);
  if (record.node_alias_list == 0 || node < 1) return node;
  // Aliases are looked up by resolved number. If node 12 resolves to 8 and the list holds 3 for 8,
  // the answer is 3; if it holds 0, the answer is 8.
  const auto resolved = record.node_directory ? record.node_directory->resolve(node) : node;
  const auto aliased = AKAGET(record.node_alias_list, resolved);
  return aliased == 0 ? resolved : aliased;
}

void ACTNJN(std::int32_t channel, std::int32_t a, std::int32_t b) {
  auto& record = arc_class().select(channel);
  if (record.node_directory) record.node_directory->join(a, b);
}

void set_node_equivalent(std::int32_t channel, std::int32_t from, std::int32_t to) {
  auto& record = arc_class().select(channel);
  if (record.node_directory) record.node_directory->set_equivalent(from, to);
}

std::int32_t ACTNSL(std::int32_t channel, std::string_view symbol, std::string_view text) {
  auto& record = arc_class().select(channel);
  // With no open NAT the choice is made against an empty table handle.
  const auto table = record.node_directory && record.node_directory->table().open()
                         ? *record.node_directory->table().table
                         : TableHandle{};
  return select_symbols(record.node_symbols, table, symbol, text);
}

void ACTPNL(std::int32_t channel, std::int32_t node, std::string_view row) {
  // The arc class's suppression flag governs node symbols too; while it is set, nothing is
  // computed or stored.
  if (suppression_flag(DrawClass::arcs) != 0) return;
  put_symbols(arc_class().select(channel).node_symbols, node, row);
}

FeatureSymbol node_symbol(std::int32_t channel, std::int32_t node, std::int32_t default_symbol) {
  auto& record = arc_class().select(channel);
  const auto length = record.node_directory ? record.node_directory->record_length() : 0;
  // The row is read through ACTNGE, which also passes it to ACTPNL on success.
  return get_symbols(record.node_symbols, node, default_symbol, length,
                     [&](std::span<char> row) { return ACTNGE(channel, node, row).status; });
}

ReselectionOutcome ACTNRS(std::int32_t channel, SelectionMode mode, std::string_view expression,
                          std::int32_t count, Bitmap selection) {
  auto& record = arc_class().select(channel);
  // The directory is dereferenced from here on, so this check has to stay ahead of it.
  if (!record.node_directory) FATAL("%1% channel %2% not open", "NCT", channel);
  auto& directory = *record.node_directory;
  // One buffer serves all the records, so a view handed out by the record callback holds only
  // until the next read. It is at least one character long, even for a record length of 0.
  std::string row(static_cast<std::size_t>(std::max(directory.record_length(), 1)), ' ');
  // Tests the node's own mark through ACTNHS. ACTNGE alone would follow a replaced node to the one
  // it resolves to, and that row could then be judged under two numbers.
  const auto present = [channel](std::int32_t n) {
    const auto node = ACTNHS(channel, n);
    return node.status == ok && node.mark < 1;
  };
  const ReselectionClass nodes{
      .table = directory.table().open() ? *directory.table().table : TableHandle{},
      .table_records = directory.count(),
      .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (ACTRES)",
      .chosen = [&](std::int32_t n, Bitmap chosen) { return present(n) && BITGET(chosen, n); },
      .record = [&](std::int32_t n) -> std::optional<std::string_view> {
        if (!present(n)) return std::nullopt;
        const auto read = ACTNGE(channel, n, row);
        if (read.status != ok) return std::nullopt;
        return std::string_view(row).substr(0, static_cast<std::size_t>(read.length));
      },
  };
  return reselect(nodes, mode, expression, count, selection);
}

std::vector<ArcEnd> ACTNGN(std::int32_t channel, double x, double y, std::int32_t most) {
  return search_nodes(channel, x, y, most, NCTNOD);
}

std::vector<std::int32_t> ACTALS(std::int32_t channel, double x, double y, std::int32_t most) {
  return search_nodes(channel, x, y, most, NCTALT);
}

// The increment is stored in the channel record, so each call uses up a number: from 41 the first
// call gives 42 and the next 43.
std::int32_t ACTNNW(std::int32_t channel) { return ++arc_class().select(channel).highest_node; }

const NodeTable* node_table(std::int32_t channel) {
  const auto& record = arc_class().select(channel);
  // The pointer leads into the channel's own record, which keeps ownership; callers must not free
  // it.
  return record.nodes ? &*record.nodes : nullptr;
}

}  // namespace zor::channels
