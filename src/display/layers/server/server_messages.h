// What the spatial database server's codes say to the user, and the byte order of the annotation
// values that server layers keep in their binary annotation column.
//
//   report_server_error(code, code == -51 ? client.database_error() : 0);
//   std::string value = annotation_value(record);     // tag 71 and the record, big-endian
//   annotation_to_native(value);                      // after reading it back
//
// An annotation value is the 32-bit tag 71, then the coverage annotation record as the feature
// library packs it (544 bytes and 16 a placement point): five groups of integers, reals and
// doubles around 320 bytes of text, stored most significant byte first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zor::layers {

/// The server code whose message carries the database product's own code as a second value.
inline constexpr std::int32_t database_failure = -51;

/// The message form of a server code: "RVX Error(%1%) ..." for the codes the server defines,
/// "RVX Error(%1%)" for every other (0, positive codes, -2, -61, below -106).
[[nodiscard]] std::string_view server_error_form(std::int32_t code);

/// Issues the NONFTL message of `code`; `database_code` is shown with -51 only.
void report_server_error(std::int32_t code, std::int32_t database_code);

inline constexpr std::int32_t annotation_tag = 71;
/// The bytes of an annotation value before its placement points, the tag included.
inline constexpr std::size_t annotation_header = 548;

enum class ByteOrderDirection : std::int32_t { to_big_endian = 0, to_native = 1 };

/// Converts an annotation value in place, field by field; the text is left as it is. A value
/// shorter than `annotation_header` is not touched, and only the placement points that the
/// value's length holds are converted.
void ServerLayer_AnnoByteOrder(ByteOrderDirection direction, std::span<char> value);

/// The annotation value of a record in the machine's order: the tag, then the record, big-endian.
[[nodiscard]] std::string annotation_value(std::string_view record);

/// Whether a stored value begins with the big-endian tag; false for one shorter than the tag.
[[nodiscard]] bool is_stored_annotation(std::string_view value);

}  // namespace zor::layers
