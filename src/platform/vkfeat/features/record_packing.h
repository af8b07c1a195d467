// How each kind of record is packed into the bytes of a `RecordStore`; see docs/storage.md.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/precision.h"

namespace zor {

/// Defined for every record type of records.h. The precision matters only to the files without a
/// header that hold reals: the tics and the two PRFs.
template <class Record>
struct RecordPacking {
  [[nodiscard]] static StoreLayout layout(Precision precision);
  /// The length of the packed record; nothing for a record that exceeds the limits of its kind.
  [[nodiscard]] static std::optional<std::size_t> packed_size(const Record& record,
                                                              Precision precision);
  /// Fails for a record that exceeds the limits of its kind.
  static Status pack(const Record& record, Precision precision, std::string& bytes);
  /// Packs into `bytes`, which are as long as `packed_size` says. Never fails for a record that
  /// has a `packed_size`.
  static Status pack_into(const Record& record, Precision precision, std::span<char> bytes);
  /// Fails for bytes that are not exactly one such record.
  static Status unpack(std::string_view bytes, Precision precision, Record& record);
};

/// The head and end points of the arc whose bytes these are, without a look at the points between.
/// Fails for exactly the bytes that `RecordPacking<Arc>::unpack` refuses.
Status unpack_ends(std::string_view bytes, ArcEnds& ends);

}  // namespace zor
