#include "app/sdtsbridge/dictionary/readers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// One record of a dictionary table or module: its values by their labels, empty for a missing one.
using Row = std::function<std::string(std::string_view label)>;
using UseRow = std::function<void(const Row&)>;

// ---- What a row means ----

void take_definition(DataDictionary& dictionary, const Row& row) {
  dictionary.append(
      {row("EORA"), row("EALB"), row("DFIN"), row("SRCE"), {row("AUTH"), row("ADSC")}});
}

KeyKind key_of(std::string_view text) {
  if (text.starts_with("PF")) return KeyKind::both;
  if (text.starts_with('P')) return KeyKind::primary;
  return text.starts_with('F') ? KeyKind::foreign : KeyKind::none;
}

/// A length given as a real counts its whole characters; one that no int holds is none.
int max_length_of(std::string_view text) {
  const std::optional<double> length = parse_double(text);
  constexpr double reach = std::numeric_limits<int>::max();
  if (!length || std::abs(*length) > reach) return 0;
  return static_cast<int>(std::trunc(*length));
}

AttributeModule module_type_of(std::string_view text) {
  if (equal_ignoring_case(text, "ATPR")) return AttributeModule::primary;
  return equal_ignoring_case(text, "ATSC") ? AttributeModule::secondary : AttributeModule::unknown;
}

void take_schema(DataDictionary& dictionary, const Row& row) {
  const std::string label = row("ATLB");
  Definition* definition = dictionary.find_dd_rec("ATT", label);
  // The standard defines these labels itself, so a dictionary need not.
  if (definition == nullptr && label.starts_with("ENTITY_LABEL")) {
    definition = &dictionary.append({"ATT", label, " ", " ", {row("AUTH"), row("AUTH")}});
  }
  if (definition == nullptr) {
    INFORM(" Can not find attribute label %1% in DDDF.", label);
    return;
  }
  definition->schema.push_back({.module = row("NAME"),
                                .type = module_type_of(row("TYPE")),
                                .entity_label = row("ETLB"),
                                .entity_authority = row("EUTH"),
                                .format = row("FMT"),
                                .unit = row("UNIT"),
                                .max_length = max_length_of(row("MXLN")),
                                .key = key_of(row("KEY"))});
}

/// `unknown_label` is the message for a label without a definition; it may be empty.
void take_domain(DataDictionary& dictionary, const Row& row, std::string_view unknown_label) {
  if (Definition* definition = dictionary.find_dd_rec("ATT", row("ATLB"))) {
    definition->domain.push_back(
        {row("ATYP"), row("ADVF"), row("ADMU"), row("RAVA"), row("DVAL"), row("DVDF"), true});
  } else if (!unknown_label.empty()) {
    INFORM(unknown_label, row("ATLB"));
  }
}

// ---- Where rows come from ----

Status for_each_row(const TableName& name, const std::function<void(const TableRows&)>& use) {
  const Table table = DABOPN(name);
  if (!table) {
    INFORM(" Error opening DABL file <%1%> ", name.name);
    return Status::failed;
  }
  TableRows rows(*table);
  while (rows.next()) {
    use(rows);
  }
  return status_of(!rows.failed());
}

/// The text of `long_label` is in lines in the table of the same name with a 2 behind it, if there
/// is one. Its lines carry the RCID of their row, which is the row's number where it has none.
Status read_table(std::string_view cover, std::string_view extension, std::string_view long_label,
                  const UseRow& use) {
  const TableName name = coverage_table(cover, extension);
  if (!table_exists(name)) return Status::ok;

  const TableName lines = name.sibling(name.name + '2');
  const bool has_lines = !long_label.empty() && table_exists(lines);
  std::map<double, std::string> long_texts;
  const auto join = [&](const TableRows& line) {
    long_texts[line.value("RCID")] += line.text(long_label) + ' ';
  };
  if (has_lines && for_each_row(lines, join) != Status::ok) return Status::failed;

  return for_each_row(name, [&](const TableRows& rows) {
    use([&](std::string_view label) {
      if (!has_lines || label != long_label) return rows.text(label);
      const double id = rows.value("RCID");
      return long_texts[id != 0 ? id : rows.number()];
    });
  });
}

/// A record that lacks `required` is damage, as is one that cannot be read: the reading ends there.
Status read_module(const Transfer& transfer, const ModuleLayout& layout, std::string_view routine,
                   const UseRow& use, std::string_view required = {}) {
  const LocatedModule located = find_catd_file(transfer, layout.type());
  // One the catalogue does not list is not part of the transfer; one that it lists must be there.
  if (located.entry == nullptr) return Status::ok;
  auto module = open_module(located, {routine});
  if (!module) return Status::failed;

  bool whole = true;
  while (const iso8211::Record* record = module->next()) {
    whole = required.empty() || record->find(layout.type(), required).has_value();
    if (!whole) break;
    use([&](std::string_view label) { return text_of(*record, layout.type(), label); });
  }
  if (whole && !module->failed()) return Status::ok;
  NONFTL(" %1%: Invalid %2% module record (cnt %3%).", routine, EFILE(located.path),
         module->records_read());
  return Status::failed;
}

Status both(Status first, Status second) { return first == Status::ok ? second : first; }

}  // namespace

Status rd_dabl_dddf(DataDictionary& dictionary, std::string_view cover, bool verbose) {
  if (!dabl_tbl_exists(cover, "DDDF")) return Status::ok;
  const auto take = [&](const Row& row) { take_definition(dictionary, row); };
  if (read_table(cover, "DDDF", "DFIN", take) != Status::ok) return Status::failed;
  const Status schema = rd_dabl_ddsh(dictionary, cover);
  return both(schema, rd_dabl_ddom(dictionary, cover, verbose));
}

Status rd_dabl_ddsh(DataDictionary& dictionary, std::string_view cover) {
  return read_table(cover, "DDSH", {}, [&](const Row& row) { take_schema(dictionary, row); });
}

Status rd_dabl_ddom(DataDictionary& dictionary, std::string_view cover, bool verbose) {
  return read_table(cover, "DDOM", "DVDF", [&](const Row& row) {
    take_domain(dictionary, row,
                verbose ? " rd_dabl_ddom: Can not find attribute label <%1%> in DDDF." : "");
  });
}

Status rd_dddf(DataDictionary& dictionary, const Transfer& transfer) {
  dictionary = {};
  if (!find_catd_file(transfer, "DDDF")) return Status::ok;
  const auto take = [&](const Row& row) { take_definition(dictionary, row); };
  if (read_module(transfer, layouts::dddf, "rd_dddf", take) != Status::ok) return Status::failed;
  const Status schema = rd_ddsh(dictionary, transfer);
  return both(schema, rd_ddom(dictionary, transfer));
}

Status rd_ddsh(DataDictionary& dictionary, const Transfer& transfer) {
  return read_module(transfer, layouts::ddsh, "rd_ddsh",
                     [&](const Row& row) { take_schema(dictionary, row); });
}

Status rd_ddom(DataDictionary& dictionary, const Transfer& transfer) {
  const auto take = [&](const Row& row) {
    take_domain(
        dictionary, row,
        transfer.verbose ? " rd_ddom: Can not find attribute label <%1%> in DDDF module." : "");
  };
  return read_module(transfer, layouts::ddom, "rd_ddom", take, "ATLB");
}

}  // namespace zor::sdts
