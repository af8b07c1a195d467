/*
 * Puts each point into the coverage under its header's id and adds its attribute row, with
 * `read_features` supplying the headers and ending the import at the first failure.
 */
#include "app/mossbridge/readers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/construction.h"

namespace zor::moss {
namespace {

// Serves unreadable headers and unreadable points alike, and takes an id only because
// `read_features` passes one.
void report_bad_record(std::int32_t /*id*/) {
  WARN("Error reading MOSS file record.");
  WARN("The MOSS file does not have a valid point format");
}

}  // namespace

ImportStatus mospnt(MossReader& in, AttributeTable& table, Extent& extent,
                    std::string_view /*cover*/) {
  const auto read_point = [&](const Header& header) {
    const auto point = in.read_point(header.form);
    if (!point) {
      report_bad_record(header.id);
      return ImportStatus::bad_record;
    }
    const auto number = PUTPNT(header.id, *point);
    if (number) extent.add_label(*point);
    // The row needs the number that `PUTPNT` gives, so a failed put skips the table.
    const bool stored = number && table.put(*number, {header.id, header.name}) == Status::ok;
    return stored ? ImportStatus::ok : ImportStatus::write_failed;
  };
  return read_features(in, read_point, report_bad_record);
}

}  // namespace zor::moss
