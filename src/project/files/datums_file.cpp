#include "project/files/datums_file.h"

#include <algorithm>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "project/definition/spheroids.h"
#include "support/text.h"
#include "zorlib/commands/text_tokenizer.h"
#include "zorlib/files/formatted_files.h"

namespace zor::project {
namespace {

constexpr std::size_t name_width = 16;
constexpr int most_records = 9999;
constexpr std::size_t numbers_in_record = 9;

/// The fields of the next record, which begins a line and may run on over several; nothing at the
/// end of the list, and no fields for a record that the end of the file or a failed read cuts short.
std::optional<std::vector<std::string>> read_fields(Unit file) {
  std::vector<std::string> fields;
  while (fields.size() <= numbers_in_record) {
    std::string_view record;
    const File::Read read = read_record(file, record);
    if (read == File::Read::end && fields.empty()) return std::nullopt;
    if (read != File::Read::ok) return std::vector<std::string>{};
    std::string line(record);
    std::ranges::replace(line, '\t', ' ');
    DINSET(line);
    for (Token field = DINTRP(); field.code != token::end_of_line; field = DINTRP()) {
      fields.push_back(std::move(field.text));
    }
  }
  return fields;
}

/// Nothing for a record whose values are not all numbers.
std::optional<NamedDatum> read_datum(const std::vector<std::string>& fields) {
  if (fields.size() <= numbers_in_record) return std::nullopt;
  std::array<double, numbers_in_record> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto number = DECSTR(fields[i + 1]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  const std::string name = fields.front().substr(0, name_width);
  const double semi_major = numbers[0];
  const double flattening = numbers[1] == 0 ? 0 : 1 / numbers[1];
  NamedDatum datum{name,
                   {semi_major, (1 - flattening) * semi_major},
                   recognise_spheroid(upper(name), semi_major, flattening)};
  std::copy(numbers.begin() + 2, numbers.end(), datum.parameters.shift.begin());
  return datum;
}

}  // namespace

Result<NamedDatum, DatumLookup> find_datum(std::string_view name) {
  const std::string path = EEXTND(ANAME("datums", PathCode::data), "par");
  const auto file = AOPEN(path);
  if (!file) {
    INFORM("Cannot open file %1%.", path);
    return DatumLookup::no_file;
  }
  for (int record = 1; record <= most_records; ++record) {
    const auto fields = read_fields(*file);
    if (!fields) break;
    auto datum = read_datum(*fields);
    if (!datum) {
      INFORM("Record %1% of the datums list %2% cannot be read.", record, path);
      return DatumLookup::damaged;
    }
    if (equal_ignoring_case(datum->name, name.substr(0, name_width))) return *std::move(datum);
  }
  return DatumLookup::not_listed;
}

}  // namespace zor::project
