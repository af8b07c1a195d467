// How each kind of record is packed into the bytes of a `RecordStore`; see docs/storage.md.
#pragma once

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
  /// Fails for a record that exceeds the limits of its kind.
  static Status pack(const Record& record, Precision precision, std::string& bytes);
  /// Fails for bytes that are not exactly one such record.
  static Status unpack(std::string_view bytes, Precision precision, Record& record);
};

/// The head and end points of the arc whose bytes these are, without a look at the points between.
/// Fails for exactly the bytes that `RecordPacking<Arc>::unpack` refuses.
Status unpack_ends(std::string_view bytes, ArcEnds& ends);

}  // namespace zor
