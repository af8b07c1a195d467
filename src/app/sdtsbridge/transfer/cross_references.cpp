/*
 * Keeps a table of rows that each pair two modules by name, and searches it from the front. Adding
 * a pair and looking one up share a predicate that accepts the two names in either order, so rows
 * that come in through add_xref_pair stay unique for a pair, while append makes no such check. The
 * scan for a single module can be resumed from a position that the caller holds, and from() is a
 * loop over that scan.
 */
#include "app/sdtsbridge/transfer/cross_references.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

auto between(std::string_view one, std::string_view other) {
  return [=](const CrossReference& row) {
    const auto leads = [&](std::string_view from, std::string_view to) {
      return equal_ignoring_case(row.first_name, from) && equal_ignoring_case(row.second_name, to);
    };
    return leads(one, other) || leads(other, one);
  };
}

}  // namespace

bool CrossReferences::add_xref_pair(CrossReference row) {
  constexpr std::size_t tag_length = 4;
  if (row.first_name.empty() || row.first_type.empty() || row.second_name.empty() ||
      row.second_type.empty()) {
    return false;
  }
  for (std::string* type : {&row.first_type, &row.second_type}) {
    if (type->size() == tag_length) *type = get_label_name(*type);
  }
  // The predicate holds views into `row`, so the search must be over before `row` is moved from. A
  // row that is replaced keeps its place but takes the new order of names: A/B at place 2 becomes
  // B/A at place 2.
  const auto earlier = std::ranges::find_if(rows_, between(row.first_name, row.second_name));
  (earlier != rows_.end() ? *earlier : rows_.emplace_back()) = std::move(row);
  return true;
}

FoundPair CrossReferences::find_catx_pair(std::string_view one, std::string_view other) const {
  if (one.empty() || other.empty()) return {.empty_name = true};
  const auto found = std::ranges::find_if(rows_, between(one, other));
  return {.row = found == rows_.end() ? nullptr : &*found};
}

std::optional<SideFound> CrossReferences::find_fc_attr(std::string_view module,
                                                       std::size_t& position) const {
  for (std::size_t at = position; at < rows_.size(); ++at) {
    const CrossReference& row = rows_[at];
    const bool first = equal_ignoring_case(row.first_name, module);
    if (first || equal_ignoring_case(row.second_name, module)) {
      position = at + 1;
      return SideFound{&row, first ? Side::first : Side::second};
    }
  }
  return std::nullopt;
}

// The pointers lead into `rows_`, so adding a row afterwards can leave them dangling. A row that
// names `module` second is passed over, but the scan still moves on behind it.
std::vector<const CrossReference*> CrossReferences::from(std::string_view module) const {
  std::vector<const CrossReference*> found;
  std::size_t position = 0;
  while (const std::optional<SideFound> next = find_fc_attr(module, position)) {
    if (next->side == Side::first) found.push_back(next->row);
  }
  return found;
}

void print_catx_row(const CrossReference& row) {
  MESLIN(fmt::format(" <{:>4}> <{}> <{:>4}> <{}>", row.first_name, row.first_type, row.second_name,
                     row.second_type));
  if (!row.comment.empty()) MESLIN(fmt::format("\t <{}> ", row.comment));
}

void print_catx(const CrossReferences& table) {
  int position = 0;
  for (const CrossReference& row : table.rows()) {
    MESLIN(fmt::format(" ({:2}) ", position++));
    print_catx_row(row);
  }
}

}  // namespace zor::sdts
