/*
 * Copies history files and the turn and address tables from one coverage to another. For histories
 * it lists the source directory, splits each name into prefix and kind, and spells it again in the
 * style of the target workspace. The two tables share one routine, which defines the new table
 * from the old one before it copies the contents.
 */
#include "zorlib/topology/carried_data.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "support/text.h"

namespace zor {
namespace {

/// A file name as the kind of its contents and the subclass they belong to.
struct FileName {
  std::string prefix;
  std::string kind;

  // Long names end in a kind of three letters: "landtxh" gives "land" and "txh". Short names keep
  // the kind in the extension, as in "land.txh", or in the stem when the extension is adf, as in
  // "arh.adf". Both parts come out in lower case.
  static FileName read(std::string_view name, bool short_names) {
    constexpr std::size_t kind_length = 3;
    if (!short_names) {
      const std::size_t split = name.size() - std::min(name.size(), kind_length);
      return {lower(name.substr(0, split)), lower(name.substr(split))};
    }
    const std::string stem = lower(ENAME(name));
    const std::string extension = lower(EEXTSN(name));
    if (extension == ".adf") return {"", stem};
    return {stem, extension.empty() ? "" : extension.substr(1)};
  }

  // The reverse of `read`: "land" and "txh" give "landtxh" or "land.txh", and "arh" without a
  // prefix gives "arh" or "arh.adf".
  [[nodiscard]] std::string spelled(bool short_names) const {
    if (!short_names) return prefix + kind;
    return prefix.empty() ? EEXTND(kind, "adf") : EEXTND(prefix, kind);
  }
};

constexpr std::array<std::string_view, 3> plain_histories{"arh", "lah", "cnh"};
constexpr std::array<std::string_view, 3> subclass_histories{"txh", "rxh", "pah"};

TableCopyStatus copy_table(std::string_view from, std::string_view to, TableKind kind) {
  const TableName name = DABNAM(DABZOR(from), kind);
  const Table source = DABOPN(name);
  // A failed opening alone does not tell a missing table from an unreadable one, and callers
  // forgive only the missing one.
  if (!source) return table_exists(name) ? TableCopyStatus::copy_failed : TableCopyStatus::no_table;
  Table copy = DABDEF(DABNAM(DABZOR(to), kind), *source);
  const bool addresses = kind == TableKind::address;
  if (!copy || (addresses && DABXTN(*copy, ANAME(to, PathCode::addresses)) != Status::ok)) {
    return TableCopyStatus::cannot_create;
  }
  // The steps run in this order and stop at the first failure. Closing counts as one of them, so a
  // copy that cannot be closed is not taken for a good one.
  const bool copied =
      DABCPY(*source, *copy) == Status::ok && DABXCP(*source, *copy) == Status::ok &&
      (!addresses || CNITEM(*copy, from, to) == Status::ok) && copy.close() == Status::ok;
  return copied ? TableCopyStatus::ok : TableCopyStatus::copy_failed;
}

}  // namespace

HistoryStatus ASCOPY_HIST(std::string_view from, std::string_view to) {
  const auto entries = DOPEN(from);
  if (!entries) {
    MESRTN("ASCOPY_HIST");
    NONFTL("Error accessing coverage %1%.", from);
    return HistoryStatus::no_coverage;
  }
  const bool from_short_names = IS83WORKSPACE(from);
  const bool to_short_names = IS83WORKSPACE(to);
  for (const auto& entry : *entries) {
    FileName name = FileName::read(entry.name, from_short_names);
    if (std::ranges::count(plain_histories, name.kind) > 0) {
      // These belong to no subclass, so the target is named by the kind alone.
      name.prefix.clear();
    } else if (std::ranges::count(subclass_histories, name.kind) == 0) {
      continue;
    }
    const std::string target = EJOIN(to, name.spelled(to_short_names));
    // The source is opened under its name as listed, not under the lower-cased parts, which might
    // miss it where letter case matters.
    if (VCOPY(EJOIN(from, entry.name), target) != Status::ok) {
      MESRTN("ASCOPY_HIST");
      NONFTL("Error creating history file %1%.", target);
      return HistoryStatus::cannot_create;
    }
  }
  return HistoryStatus::ok;
}

TableCopyStatus CPYTRN(std::string_view from, std::string_view to) {
  return copy_table(from, to, TableKind::turn);
}

TableCopyStatus CPYADD(std::string_view from, std::string_view to) {
  return copy_table(from, to, TableKind::address);
}

}  // namespace zor
