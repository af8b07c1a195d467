// The node directory of an arc channel: one record per node of the coverage's NAT, with the
// node-number map (what a node number stands for) and the node equivalences that joining nodes
// makes, so that every node number can be resolved to the node it now is.
//
//   auto nodes = NodeDirectory::read(cover, node_aliases);
//   if (nodes) resolved = nodes->resolve(node);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/channels/manager/table_unit.h"

namespace zor::channels {

/// A node's record: its state (1 present), replacement mark, symbol, NAT record, a word that
/// callers keep and the mark it had before the last undelete.
struct NodeRecord {
  std::int32_t state = 1;
  std::int32_t mark = 0;
  std::int32_t symbol = 1;
  std::int32_t nat_record = 0;
  std::int32_t word5 = 0;
  std::int32_t earlier_mark = 0;
};

class NodeDirectory {
 public:
  /// A record for every row of the coverage's NAT, its symbol from the alias table
  /// `node_aliases` (0: none; an entry below 1 gives 1). None when the coverage has no NAT;
  /// FATAL "Error reading NAT" for a row that cannot be read.
  [[nodiscard]] static std::optional<NodeDirectory> read(std::string_view cover,
                                                         std::int32_t node_aliases);

  /// The node that `node` is now: its entry in the node-number map, then the equivalences until
  /// one is missing, names itself or comes back to a node met before (the last new one).
  [[nodiscard]] std::int32_t resolve(std::int32_t node) const;
  /// Makes node `a` stand for node `b`, when they do not resolve to one node already.
  void join(std::int32_t a, std::int32_t b);
  /// Records that `from` is now `to` (the node-equivalence file's record of `from`).
  void set_equivalent(std::int32_t from, std::int32_t to) { equivalents_[from] = to; }

  /// The record of node `node`, none beyond the directory.
  [[nodiscard]] const NodeRecord* record(std::int32_t node) const;

  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(records_.size()); }
  [[nodiscard]] std::int32_t highest_id() const { return highest_id_; }
  [[nodiscard]] std::int32_t record_length() const { return record_length_; }
  TableUnit& table() { return table_; }
  [[nodiscard]] const TableUnit& table() const { return table_; }

 private:
  std::vector<NodeRecord> records_;  ///< of node n at n - 1
  std::vector<std::int32_t> map_;    ///< the node-number map: of node n at n - 1
  std::unordered_map<std::int32_t, std::int32_t> equivalents_;
  TableUnit table_;
  std::int32_t record_length_ = 0;
  std::int32_t highest_id_ = 0;
};

}  // namespace zor::channels
