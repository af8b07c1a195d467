// The data descriptive record (DDR): the first record of an ISO 8211 file, which names the fields
// of the data records, labels their subfields and says how those are stored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iso8211/format.h"

namespace zor::iso8211 {

/// The field of the DDR that describes the file itself.
inline constexpr std::string_view file_control_tag = "0000";
/// The first field of every data record.
inline constexpr std::string_view record_identifier_tag = "0001";

/// The file control field's tag is all zeros, whatever the tag size.
[[nodiscard]] constexpr bool is_file_control(std::string_view tag) {
  return tag.find_first_not_of('0') == std::string_view::npos;
}

/// `one == other`, without a call of memcmp, which costs more than comparing the few characters of
/// a tag or label: for the loops that look them up.
[[nodiscard]] constexpr bool same_short_text(std::string_view one, std::string_view other) {
  if (one.size() != other.size()) return false;
  for (std::size_t i = 0; i < one.size(); ++i) {
    if (one[i] != other[i]) return false;
  }
  return true;
}

/// `label` without the "!" that marks the labels of a repeating field.
[[nodiscard]] constexpr std::string_view bare_label(std::string_view label) {
  return label.starts_with('!') ? label.substr(1) : label;
}

/// Where the value of one label lies in a round of fixed widths, and how it is stored.
struct RoundPlace {
  std::size_t offset = 0;  ///< from the start of the round
  std::size_t size = 0;
  Format format;
};

/// What the bytes of a value may be: any (binary), those of a number, or text.
enum class ValueKind : unsigned char { binary, number, text };

/// The kind of the values of `format`.
[[nodiscard]] constexpr ValueKind kind_of(const Format& format) {
  switch (format.type) {
    case 'B': return ValueKind::binary;
    case 'I':
    case 'R':
    case 'S': return ValueKind::number;
    default: return ValueKind::text;
  }
}

/// What the DDR says about one field.
struct FieldDescription {
  /// Reads "1600;&NAME<UT>LABEL!LABEL<UT>(A,I)", of which any tail may be missing. `control_length`
  /// is the number of characters before the name. Nothing when the description is malformed.
  [[nodiscard]] static std::optional<FieldDescription> parse(std::string_view tag,
                                                             std::string_view text,
                                                             std::size_t control_length);

  std::string tag;
  /// The data structure code of the field controls: '0' elementary, '1' a vector of subfields,
  /// '2' an array, '3' concatenated; NUL where the file has no field controls.
  char structure = '\0';
  std::string name;
  std::vector<std::string> labels;  ///< bare, without trailing blanks
  FormatControls formats;
  /// Which formats are binary: values of any bytes, where the others hold text.
  enum class Binary { none, some, all } binary = Binary::none;
  bool repeating = false;   ///< the descriptor begins with "*": the labels cycle over the data
  bool self_sized = false;  ///< an array whose data begins with its own dimensions
  /// The bytes of one round of the labels when every label has a format of fixed width of its
  /// own and the formats start again with the labels; 0 otherwise.
  std::size_t round_size = 0;
  std::vector<RoundPlace> round_places;  ///< one for each label where `round_size` is not 0
  /// The kind of value that each byte of such a round belongs to, for a check of every byte.
  std::vector<ValueKind> round_kinds;
};

/// What the leader of the DDR says about the whole file.
struct FileTraits {
  int interchange_level = 2;
  char inline_code_extension = ' ';
  std::string character_set = "   ";  ///< three characters
};

/// What makes a description that parsed unfit to read data by: a tag or a subfield label holding
/// a byte that no tag or label has (one outside the printable characters of ASCII), a name (the
/// file's title among them) holding a control character, a vector of subfields
/// without labels (where the terminator behind the field's name is lost, its labels run into the
/// name), or labels that the formats do not pair with, which
/// would put values under the wrong labels. The formats pair with the labels one to one, or, as
/// they start again once used up, cover whole rounds of them: "X!Y" with "(B(32))", or a
/// repeating "*X" with "(2I)". Nothing for a sound description; a field without labels or without
/// formats pairs with anything.
[[nodiscard]] std::optional<std::string> description_fault(const FieldDescription& field);

struct Ddr {
  /// Appends a description. False when the DDR has grown beyond anything a real file holds.
  [[nodiscard]] bool add(FieldDescription field);
  /// The description of field `tag`, or null.
  [[nodiscard]] const FieldDescription* find(std::string_view tag) const;

  FileTraits traits;
  std::size_t tag_size = 4;
  std::string title;                     ///< the name in the file control field
  std::vector<FieldDescription> fields;  ///< in file order, the control fields included
  std::size_t subfield_count = 0;        ///< the labels and formats of all fields
};

}  // namespace zor::iso8211
