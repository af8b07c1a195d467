// Walks the records of a reader by field or by subfield, and can step back within a record.
//
//   Cursor cursor(*reader);
//   for (Step step; (step = cursor.read123sfld()); ) use(*step.subfield, step.status);
#pragma once

#include <cstddef>
#include <string>

#include "platform/iso8211/reader.h"

namespace zor::iso8211 {

/// The field or subfield just read, and where it stands. An end outranks a start, so the only
/// subfield of a record's last field reports `end_of_record`; the one exception is the first
/// subfield of a record that has more, which always reports `start_of_record`.
struct Step {
  explicit operator bool() const { return field != nullptr; }

  const Field* field = nullptr;  ///< null when nothing could be read
  /// Null for a whole field. Good until the cursor reads again.
  const Subfield* subfield = nullptr;
  std::size_t subfield_index = 0;  ///< Within its field, from 0.
  /// `end_of_file` comes with the last value of the last record. With nothing read, it is
  /// `end_of_file` behind that value and `failed` for a damaged record.
  ReadStatus status = ReadStatus::failed;
};

/// Label and format of a subfield as they are shown: "!X" in a repeating field, and "B(32)".
struct SubfieldTexts {
  std::string label;
  std::string format;
};

class Cursor {
 public:
  /// Starts before the reader's next record. Nothing else may move the reader meanwhile.
  explicit Cursor(Reader& reader) : reader_(reader) {}

  /// The next field; when part of one has been read, that one.
  [[nodiscard]] Step read123fld();
  [[nodiscard]] Step read123sfld();

  /// Describes the subfield of `step`.
  [[nodiscard]] static SubfieldTexts check123sfld(const Step& step);

  /// Back to the start of the field being read or, from the start of a field, to the one before.
  /// `start_of_record` when that is the record's first.
  ReadStatus back123fld();
  /// Back to the start of the record last read from, also after its last value.
  ReadStatus back123rec();

  /// The record that the next read will take from, which is loaded if need be; null at the end.
  [[nodiscard]] const Record* record();

 private:
  [[nodiscard]] Step nothing_read() const;
  /// Passes to the next field; `otherwise` unless that ends the record.
  ReadStatus leave_field(ReadStatus otherwise);

  Reader& reader_;
  const Record* record_ = nullptr;
  std::size_t field_ = 0;
  std::size_t subfield_ = 0;
  Subfield current_;  // the one read last
};

}  // namespace zor::iso8211
