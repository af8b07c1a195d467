// The process's selections: which features of a class, or records of a table, are selected.
//
// One selection is current. All that were made are recorded in a scratch V file, slot k in records
// 3k - 2 (a header of 40 words: key, class, selected and total count, subclass, set number) and
// 3k - 1 (the bitmap). The selection commands fill both; the routines here answer questions.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/selection_slots.h"

namespace zor {

struct SelectionCounts {
  std::int32_t selected = 0;
  std::int32_t total = 0;  ///< 0 when unknown.
};

/// What is known of one selection, apart from its bitmap.
struct SelectionHeader {
  std::string key;  ///< See `selection_key`.
  FeatureClass feature_class = FeatureClass::table;
  SelectionCounts counts;
  std::string subclass;
  std::int32_t set_number = 0;
};

/// It starts with no selection, in which everything counts as selected.
struct SelectionState {
  SelectionState();

  SelectionHeader current;
  Owned<Bitmap> bitmap;
  bool active = false;  ///< Whether `current` is a recorded selection.
  bool sorted = false;
  std::optional<Box> window;       ///< The map window that it was narrowed to.
  std::int32_t scan_position = 1;  ///< The next feature to be examined.

  Owned<VFile> scratch;
  std::string scratch_name;
  std::int32_t slot_count = 0;  ///< Deleted slots included.
  std::int32_t current_slot = 0;

  std::int32_t set_number = 0;  ///< Under which selections are now recorded and sought.
  std::int32_t last_operator = 0;
  bool messages_on = true;
};

[[nodiscard]] SelectionState& selcmn();

/// The records of slot k of the scratch file: its header, and its bitmap.
[[nodiscard]] constexpr std::int32_t header_record(std::int32_t slot) { return 3 * slot - 2; }
[[nodiscard]] constexpr std::int32_t bitmap_record(std::int32_t slot) { return 3 * slot - 1; }

/// A slot's header as 40 words, in this machine's byte order in the scratch file and big-endian
/// in selection files; the subclass cut to 16 characters.
[[nodiscard]] std::string pack_selection_header(const SelectionHeader& header,
                                                std::endian order = std::endian::native);
/// The reverse; a header without its last word has set number 0. Empty for any other length.
[[nodiscard]] std::optional<SelectionHeader> unpack_selection_header(
    std::string_view record, std::endian order = std::endian::native);
/// What the header record of a slot holds.
enum class SlotState { recorded, deleted, unreadable };
struct RecordedSlot {
  SlotState state = SlotState::deleted;
  SelectionHeader header;  ///< When recorded.
};
/// Slot k's header as the scratch file holds it; a slot never written counts as deleted.
[[nodiscard]] RecordedSlot read_recorded_slot(std::int32_t slot);
/// Empty for a deleted slot; an unreadable header is FATAL, with `routine` as its value.
[[nodiscard]] std::optional<SelectionHeader> recorded_header(std::int32_t slot,
                                                             std::string_view routine);
/// Deletes the three records of a slot of the scratch file.
void delete_slot(std::int32_t slot);

/// The current bitmap.
[[nodiscard]] Bitmap SELBIT();

/// Sets the set number, and returns it.
std::int32_t SELSTA(std::int32_t set_number);

/// One number of the state. A text or an unknown item is FATAL.
[[nodiscard]] std::int32_t VALSEL(SelectionItem item);

struct SelectionValue {
  std::int32_t number = 0;
  std::string text;
};

[[nodiscard]] SelectionValue VALSEL2(SelectionItem item);

/// The name under which a selection is recorded, in upper case: the coverage's path, or
/// "directory!user!table".
[[nodiscard]] std::string selection_key(std::string_view name, FeatureClass feature_class);
/// As much of a key as a slot's header has room for, which is what every slot is matched on.
[[nodiscard]] std::string_view recorded_key(std::string_view key);

/// Finds a recorded selection and makes its slot the current one. The subclass counts only for
/// classes that have subclasses. A scratch file that cannot be read is FATAL.
[[nodiscard]] std::optional<SelectionCounts> SELSEK(std::string_view name,
                                                    FeatureClass feature_class,
                                                    std::string_view subclass,
                                                    std::int32_t set_number);

/// The same in the present set, leaving the current slot alone.
[[nodiscard]] std::optional<SelectionCounts> SELDSC(std::string_view name,
                                                    FeatureClass feature_class,
                                                    std::string_view subclass);

/// A copy of the bitmap of the selection on a table, or on the feature class whose attribute table
/// it is. Empty when there is none.
Owned<Bitmap> SELIXP(const TableName& table);
inline Owned<Bitmap> SELGIB(const TableName& table) { return SELIXP(table); }

}  // namespace zor
