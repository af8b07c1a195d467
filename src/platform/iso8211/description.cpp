#include "platform/iso8211/description.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text.h"

namespace zor::iso8211 {
namespace {

constexpr std::size_t most_labels = 20'000;
constexpr std::size_t most_label_bytes = 1 << 20;
constexpr std::size_t most_in_ddr = 100'000;
constexpr char vector_structure = '1';
constexpr char array_structure = '2';
constexpr char concatenated = '3';

/// Takes the text before the next `separator` off `rest`, and the separator with it.
std::string_view take_until(std::string_view& rest, char separator) {
  const std::string_view head = rest.substr(0, rest.find(separator));
  rest.remove_prefix(std::min(head.size() + 1, rest.size()));
  return head;
}

std::vector<std::string> split_vector(std::string_view text) {
  std::vector<std::string> labels;
  while (!text.empty()) {
    labels.emplace_back(trim_right(take_until(text, '!')));
  }
  return labels;
}

/// The labels of a descriptor "A!B*C!D" are those of its cells, row by row: A!C, A!D, B!C, B!D.
std::optional<std::vector<std::string>> cell_labels(std::string_view descriptor) {
  std::vector<std::string> cells = split_vector(take_until(descriptor, '*'));
  std::size_t bytes = 0;
  while (!descriptor.empty()) {
    const std::vector<std::string> columns = split_vector(take_until(descriptor, '*'));
    if (columns.empty()) continue;
    if (cells.size() * columns.size() > most_labels) return std::nullopt;

    std::vector<std::string> product;
    for (const std::string& row : cells) {
      for (const std::string& column : columns) {
        bytes += product.emplace_back(fmt::format("{}!{}", row, column)).size();
        if (bytes > most_label_bytes) return std::nullopt;
      }
    }
    cells = std::move(product);
  }
  return cells;
}

/// A descriptor such as "2,3,4" gives the dimensions of an array in place of labels.
bool lists_dimensions(std::string_view descriptor) {
  return descriptor.find_first_not_of("0123456789,") == std::string_view::npos;
}

/// See `FieldDescription::round_places`; empty unless every label has a fixed width of its own.
std::vector<RoundPlace> round_places_of(const FieldDescription& field) {
  const FormatControls& formats = field.formats;
  if (field.self_sized || field.labels.empty() || formats.size() != field.labels.size() ||
      formats.repeat_from() != 0) {
    return {};
  }
  std::vector<RoundPlace> places;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const Format format = formats.at(i);
    if (format.size() == 0) return {};
    places.push_back({offset, format.size(), format});
    offset += format.size();
  }
  return places;
}

}  // namespace

std::optional<FieldDescription> FieldDescription::parse(std::string_view tag, std::string_view text,
                                                        std::size_t control_length) {
  FieldDescription field;
  field.tag = tag;
  if (control_length > 0 && !text.empty()) field.structure = text.front();
  const bool is_array = field.structure == array_structure;
  text.remove_prefix(std::min(control_length, text.size()));
  field.name = take_until(text, unit_terminator);
  // What follows the title in the file control field is a list of tag pairs.
  if (is_file_control(tag)) return field;

  std::string_view descriptor = take_until(text, unit_terminator);
  std::string_view formats = take_until(text, unit_terminator);
  // An elementary field has no descriptor, and some writers leave out its terminator too.
  if (formats.empty() && descriptor.starts_with('(')) std::swap(descriptor, formats);

  field.self_sized = is_array && descriptor.empty();
  field.repeating = descriptor.starts_with('*');
  if (field.repeating) descriptor.remove_prefix(1);
  if (is_array && lists_dimensions(descriptor)) descriptor = {};

  auto labels = cell_labels(descriptor);
  auto controls = FormatControls::parse(formats);
  if (!labels || !controls) return std::nullopt;
  field.labels = std::move(*labels);
  field.formats = std::move(*controls);
  std::size_t binary = 0;
  for (std::size_t i = 0; i < field.formats.size(); ++i)
    binary += field.formats.at(i).type == 'B' ? 1 : 0;
  field.binary = binary == 0                      ? FieldDescription::Binary::none
                 : binary == field.formats.size() ? FieldDescription::Binary::all
                                                  : FieldDescription::Binary::some;
  field.round_places = round_places_of(field);
  if (!field.round_places.empty()) {
    const RoundPlace& last = field.round_places.back();
    field.round_size = last.offset + last.size;
    for (const RoundPlace& place : field.round_places)
      field.round_kinds.insert(field.round_kinds.end(), place.size, kind_of(place.format));
  }
  return field;
}

std::optional<std::string> description_fault(const FieldDescription& field) {
  // Tags and labels are names of the basic character set: its graphic characters and the blank.
  const auto is_foreign = [](char byte) { return byte < ' ' || byte > '~'; };
  const auto is_control = [](char byte) {
    return static_cast<unsigned char>(byte) < 0x20 || byte == '\x7f';
  };
  if (std::ranges::any_of(field.tag, is_foreign)) {
    return std::string("a field tag of its description holds bytes that no tag has");
  }
  if (std::ranges::any_of(field.name, is_control)) {
    return fmt::format("the name of its field {} holds a control character", field.tag);
  }
  for (std::size_t i = 0; i < field.labels.size(); ++i) {
    if (std::ranges::any_of(field.labels[i], is_foreign)) {
      return fmt::format("subfield label {} of its field {} holds bytes that no label has", i + 1,
                         field.tag);
    }
  }
  const std::size_t labels = field.labels.size();
  if (labels == 0 && (field.structure == vector_structure || field.structure == concatenated)) {
    return fmt::format("its field {} is described as a vector of subfields without labels",
                       field.tag);
  }
  const std::size_t formats = field.formats.size();
  if (labels == 0 || formats == 0 || formats == labels) return std::nullopt;
  // Formats that are used up start again, so fewer of them may serve whole rounds of the labels;
  // more of them serve further rounds of a repeating field, and nothing in another.
  const std::size_t again = field.formats.repeat_from();
  const bool pairs = formats < labels ? (labels - again) % (formats - again) == 0
                                      : field.repeating && formats % labels == 0;
  if (pairs) return std::nullopt;
  return fmt::format("its field {} has {} subfield labels for {} formats", field.tag,
                     field.labels.size(), field.formats.size());
}

bool Ddr::add(FieldDescription field) {
  tag_size = field.tag.size();
  if (is_file_control(field.tag)) title = field.name;
  subfield_count += field.labels.size() + field.formats.size();
  fields.push_back(std::move(field));
  return subfield_count <= most_in_ddr;
}

const FieldDescription* Ddr::find(std::string_view tag) const {
  const auto found = std::ranges::find_if(
      fields, [&](const FieldDescription& field) { return same_short_text(field.tag, tag); });
  return found == fields.end() ? nullptr : &*found;
}

}  // namespace zor::iso8211
