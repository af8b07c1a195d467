#include "display/selections/set_listing.h"

#include <bit>
#include <optional>
#include <string>

#include "display/selections/layer_files.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paging.h"
#include "support/text.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {

namespace {

/// The file codes that say what a selection file holds.
constexpr std::int32_t obsolete_code = 0;
constexpr std::int32_t layer_sets_code = 70001;

/// Lists from record 1 and says so when nothing was listed.
void list_sets(std::optional<VFile> file, HeaderOrder order) {
  const PagedListing listing;
  if (!SELLST2(file, 1, order)) INFORM("There are no subsets defined.");
}

}  // namespace

bool SELLST2(std::optional<VFile> file, std::int32_t first, HeaderOrder order) {
  if (!file) {
    if (!selcmn().scratch) return false;
    file = *selcmn().scratch;
  }
  if (first <= 0) {
    MESRTN("SELLST2");
    NONFTL("Invalid file record number: %1%.", first);
    return false;
  }
  const auto byte_order = order == HeaderOrder::file ? std::endian::big : std::endian::native;
  const std::int32_t set_number = VALSEL(SelectionItem::set_number);
  const std::int32_t last = VNREC(*file);
  bool found = false;
  std::string record;
  // Holes in the scratch file read as records not there: the listing ends at the file's last
  // record, not at the first hole. It passes over a run of holes at once, to the first header
  // place at or after the next record held, so that a damaged file's highest number costs nothing.
  for (std::int64_t at = first; at <= last; at += 3) {
    const std::int64_t held = next_held_record(*file, static_cast<std::int32_t>(at));
    if (held == 0) break;
    at = held + ((first - held) % 3 + 3) % 3;
    if (at > last) break;
    const RecordStatus status = VREADR(*file, static_cast<std::int32_t>(at), record);
    if (status == RecordStatus::deleted) continue;
    if (status != RecordStatus::ok) {
      NONFTL("Record %1% of the selection file cannot be read.", at);
      break;
    }
    const auto header = unpack_selection_header(record, byte_order);
    if (!header) {
      // Damage of one set's header; the sets after it are still listed.
      NONFTL("Record %1% of the selection file holds no selected set.", at);
      continue;
    }
    if (header->set_number != set_number) continue;
    found = true;
    const auto line = SELMTX(trim(header->key), static_cast<std::int32_t>(header->feature_class),
                             trim(header->subclass), header->counts);
    if (P23WRT(line) != Status::ok) break;
  }
  return found;
}

void SELLST(std::string_view file) {
  if (is_blank(file)) {
    if (!selcmn().scratch) {
      INFORM("There are no selection sets defined.");
      return;
    }
    list_sets(std::nullopt, HeaderOrder::native);
    return;
  }
  const auto path = ANAME(file, PathCode::file);
  auto opened = VOPEN(path, FileAccess::read);
  if (!opened) {
    NONFTL("Cannot open %1%.", file);
    return;
  }
  const auto code = file_code(*opened);
  if (code == obsolete_code) {
    NONFTL("Selection file %1% is in an obsolete format.", file);
    return;
  }
  if (code == layer_sets_code) {
    static_cast<void>(opened.close());
    static_cast<void>(lsllstC(path));
    return;
  }
  list_sets(*opened, HeaderOrder::file);
}

}  // namespace zor::drawing::selections
