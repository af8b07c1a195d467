#include "app/slfbridge/export/membership.h"

#include <algorithm>

#include "app/slfbridge/export/source_table.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::slf {
namespace {

/// A code table that lacks an item is named as the feature attribute table it is.
ItemDescriptor require_in_code_table(const SourceTable& codes, std::string_view item) {
  const auto found = DABEXI(codes.handle(), item);
  if (!found) fail("FAT must have item %1%", item);
  return *found;
}

/// The features of a code table that have a feature code: the only ones written.
IdMap<char> coded_features(const TableName& name, std::string_view routine) {
  SourceTable codes(name, routine);
  const auto feature = require_in_code_table(codes, feature_id_item);
  const auto code = require_in_code_table(codes, feature_code_item);
  IdMap<char> coded;
  coded.reserve(codes.size());
  while (codes.next()) {
    const std::optional<Id> id = codes.id_in_reach(feature);
    if (id && *id > 0 && !codes.feature_code(code).empty()) coded[*id] = 1;
  }
  return coded;
}

/// Which rows name a feature that is written, one that has a feature code: a segment names no
/// other. The rows that do not are counted, and told of once.
class WrittenFeatures {
 public:
  /// `rows` are those of the join table, if there is one, else of the code table `codes`.
  WrittenFeatures(const SourceTable& rows, const TableName& codes, bool is_joined,
                  std::string_view routine)
      : rows_(rows), codes_(codes) {
    if (is_joined) {
      coded_ = coded_features(codes, routine);
    } else {
      code_ = require_in_code_table(rows, feature_code_item);
    }
  }

  /// Of the current row.
  [[nodiscard]] bool named_by_row(Id feature) {
    const bool written = code_ ? !rows_.feature_code(*code_).empty() : coded_.contains(feature);
    if (!written) ++left_out_;
    return written;
  }

  void tell_left_out() const {
    if (left_out_ == 0) return;
    if (code_)
      return WARN("Rows of %1% without a feature code are left out: %2%.", codes_.name, left_out_);
    WARN("Rows of %1% that name no feature of %2% with a feature code are left out: %3%.",
         rows_.name(), codes_.name, left_out_);
  }

 private:
  const SourceTable& rows_;
  const TableName& codes_;
  IdMap<char> coded_;
  std::optional<ItemDescriptor> code_;
  std::size_t left_out_ = 0;
};

Membership read_rows(std::string_view cover, FeatureKind kind, std::string_view routine,
                     const auto& existing) {
  const TableName place = DABZOR(cover);
  const TableName joins = place.with_extension(tables_of(kind).joins);
  const TableName codes = place.with_extension(tables_of(kind).codes);
  const bool is_joined = table_exists(joins);
  // The arcs' join table is named as it stands when a row of it cannot be read.
  const bool names_itself = is_joined && kind == FeatureKind::line;
  SourceTable table(is_joined ? joins : codes, routine,
                    names_itself ? "Unable to read %1%." : "Unable to read DABL file %1%.");
  const auto user_id = table.require(is_joined ? FATITM(place.name, IdentifierItem::user_id)
                                               : std::string(feature_id_item));
  const auto feature = table.require(feature_id_item);
  const auto sequence = is_joined ? DABEXI(table.handle(), "SEQ#") : std::nullopt;
  const auto direction = is_joined ? DABEXI(table.handle(), "SEGDIR") : std::nullopt;
  WrittenFeatures written(table, codes, is_joined, routine);

  Membership membership{is_joined, direction.has_value(), {}};
  membership.members.reserve(table.size());
  if (!is_joined) membership.row_features.assign(table.size(), 0);
  while (table.next()) {
    // Without a join table, the feature is the member's own id.
    const std::optional<Id> member_id = table.id_in_reach(user_id);
    if (!is_joined) {
      membership.row_features[static_cast<std::size_t>(table.row_number()) - 1] =
          member_id.value_or(0);
    }
    if (!member_id || !existing.contains(*member_id)) continue;
    const std::optional<Id> feature_id = is_joined ? table.id_in_reach(feature) : member_id;
    if (!feature_id && (kind == FeatureKind::point || table.number(feature) > 0)) {
      fail_in(routine, "The FEAT-ID %1% in %2% is too large for SLF.", trim(table.text(feature)),
              table.name());
    }
    Member member{*member_id, feature_id.value_or(0)};
    if (!written.named_by_row(member.feature)) continue;
    if (sequence) member.sequence = table.number(*sequence);
    if (direction) member.direction = padded(trim(table.text(*direction)), 1).front();
    membership.members.push_back(member);
  }
  written.tell_left_out();
  return membership;
}

}  // namespace

Membership read_membership(std::string_view cover, const RecordsById& existing, FeatureKind kind) {
  return read_rows(cover, kind, kind == FeatureKind::point ? "S2FPNT" : "S2FPOL", existing);
}

Membership read_membership(const ArcIds& arcs) {
  return read_rows(arcs.cover, FeatureKind::line, "S2FLIN", arcs.arc_of_unique_id);
}

std::vector<std::span<const Member>> runs_of(std::span<const Member> members, Id Member::*key) {
  std::vector<std::span<const Member>> runs;
  for (auto first = members.begin(); first != members.end();) {
    const auto last = std::find_if(
        first, members.end(), [&](const Member& other) { return other.*key != (*first).*key; });
    runs.emplace_back(first, last);
    first = last;
  }
  return runs;
}

Outlines::Outlines(std::string_view cover, std::string_view routine)
    : cover_(cover), routine_(routine), file_(PALOPN(cover)) {
  if (!file_) fail_in(routine_, "Unable to open PAL file for %1%.", cover_);
  places_.reserve(static_cast<std::size_t>(std::max(PALREC(*file_), 0)));
}

std::span<const std::int32_t> Outlines::of(std::int32_t polygon) {
  const auto [place, is_new] =
      places_.try_emplace(polygon, Place{static_cast<std::uint32_t>(arcs_.size()), 0});
  if (is_new) {
    if (PALRDR(*file_, polygon, outline_) != FeatureRead::ok) {
      fail_in(routine_, "Unable to read PAL file for %1%.", cover_);
    }
    place->size = static_cast<std::uint32_t>(outline_.arcs.size());
    for (const PolygonArc& step : outline_.arcs)
      arcs_.push_back(step.arc);
  }
  return std::span(arcs_).subspan(place->first, place->size);
}

}  // namespace zor::slf
