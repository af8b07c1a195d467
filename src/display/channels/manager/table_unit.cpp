/*
 * Lets a channel treat its main table and the extra table of added records as one run of record
 * numbers, and settles the names that channels are known by. make_extra_of creates the second
 * table; read_attribute_record picks between the two.
 */
#include "display/channels/manager/table_unit.h"

#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/work_directory.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::channels {
namespace {

/// Names longer than this are refused: the channel records keep 128 characters.
constexpr std::size_t max_name_length = 128;

}  // namespace

ReadStatus read_attribute_record(const TableUnit& main, const TableUnit& extra,
                                 std::int32_t main_records, std::int32_t number,
                                 std::span<char> into) {
  // With 200 main records, number 200 is read from `main` and 203 is record 3 of `extra`.
  if (number > main_records) {
    if (!extra.open()) return ReadStatus::no_record;
    return DABGET(*extra.table, number - main_records, into);
  }
  if (!main.open()) return ReadStatus::no_record;
  return DABGET(*main.table, number, into);
}

bool TableUnit::make_extra_of(const TableUnit& model) {
  if (!model.open()) return false;
  const ProgressText waiting;
  auto made_name = temporary_table_name();
  auto made = DABDEF(made_name, *model.table);
  if (!made) return false;
  // The name is set only once the table exists, so a failure leaves this unit unchanged.
  name = std::move(made_name);
  hold(std::move(made));
  return true;
}

void TableUnit::add_to_index(std::string_view record, std::int32_t number,
                             std::string_view routine) {
  if (!index || MIXADD(*index, record, number) == Status::ok) return;
  // An index lacking a record would no longer match the table, so it is released; later calls
  // return at once without repeating the message.
  index = {};
  MESRTN(routine);
  NONFTL("Removing item indexes");
}

std::optional<std::string> channel_path(std::string_view table) {
  const auto given = trim(table);
  std::string name = given.find_first_of("!:") != std::string_view::npos
                         ? std::string(given)
                         : ANAME(given, PathCode::file);
  // The length is tested after expansion, so a short relative name can still be refused; 128
  // characters pass, 129 do not.
  if (name.size() > max_name_length) return std::nullopt;
  return name;
}

}  // namespace zor::channels
