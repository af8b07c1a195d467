/*
 * Looks for a subfield from the cursor onward and, failing that, once more from the record's
 * start. Each pass is a call of read_to, which backs up at the record's end and so puts the second
 * pass at the start. To go on to the next record, end_cur_rec reads field by field until the
 * current one ends.
 */
#include "app/sdtsbridge/modules/search.h"

#include <string>

#include "platform/iso8211/description.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

bool ends_record(iso8211::ReadStatus status) {
  return status == iso8211::ReadStatus::end_of_record || status == iso8211::ReadStatus::end_of_file;
}

/// Reads on to the wanted subfield or to the record's end, from where it backs up.
iso8211::Step read_to(iso8211::Cursor& cursor, std::string_view tag, std::string_view label) {
  while (const iso8211::Step step = cursor.read123sfld()) {
    const bool at_end = ends_record(step.status);
    // Backs up before the match is tested, so that a hit on the last subfield also keeps the
    // cursor in this record. The step is still used after that.
    if (at_end) cursor.back123rec();
    if (step.field->tag() == tag && (label.empty() || step.subfield->label == label)) return step;
    if (at_end) break;
  }
  return {};
}

}  // namespace

SearchHit f123_find_sfld(iso8211::Cursor& cursor, std::string_view tag, std::string_view label) {
  if (cursor.record() == nullptr) return {};
  label = iso8211::bare_label(label);
  if (const iso8211::Step step = read_to(cursor, tag, label)) return {step};
  // `wrapped` is set even when this pass finds nothing, so it has a meaning only in a hit.
  return {read_to(cursor, tag, label), true};
}

SearchHit f123_find_sfld_rec(iso8211::Cursor& cursor, std::string_view tag,
                             std::string_view label) {
  const SearchHit hit = f123_find_sfld(cursor, tag, label);
  if (hit) cursor.back123rec();
  return hit;
}

iso8211::ReadStatus end_cur_rec(iso8211::Cursor& cursor) {
  iso8211::Step step;
  do {
    step = cursor.read123fld();
  } while (step && !ends_record(step.status));
  if (step.status == iso8211::ReadStatus::failed) {
    INFORM(" end_cur_rec: Error reading data record field.");
  }
  return step.status;
}

}  // namespace zor::sdts
