#include "ksl/handover/parcel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::string_view handle_mark = "$$$";

using WordPair = std::array<std::int32_t, 2>;

}  // namespace

Record::Record(const RecordLayout& layout) : words_(layout.words) {
  for (const std::size_t width : layout.field_widths)
    fields_.emplace_back(width, ' ');
}

Record Record::receive(const RecordLayout& layout, const SectionReader& in) {
  Record record(layout);
  in.words(record.words_);
  for (std::string& field : record.fields_)
    field = in.text(field.size());
  return record;
}

void Record::append_to(SectionWriter& out) const {
  out.words(words_);
  for (const std::string& field : fields_)
    out.text(field, field.size());
}

double Record::real(std::size_t word) const {
  return std::bit_cast<double>(WordPair{(*this)[word], (*this)[word + 1]});
}

void Record::set_real(std::size_t word, double value) {
  const auto halves = std::bit_cast<WordPair>(value);
  set(word, halves[0]);
  set(word + 1, halves[1]);
}

std::string Record::text(std::size_t field) const {
  return std::string(trim_right(fields_.at(field)));
}

void Record::set_text(std::size_t field, std::string_view text) {
  fields_.at(field) = padded(text, fields_.at(field).size());
}

std::string Record::text(std::size_t field, std::size_t length_word,
                         const SectionReader& in) const {
  const std::string& whole = fields_.at(field);
  return whole.substr(0,
                      in.within((*this)[length_word], 0, static_cast<std::int32_t>(whole.size())));
}

void Record::set_text(std::size_t field, std::size_t length_word, std::string_view text) {
  set_text(field, text);
  set(length_word, std::min(text.size(), fields_.at(field).size()));
}

Packer::~Packer() { std::for_each(lent_.rbegin(), lent_.rend(), strrel); }

std::int32_t Packer::handle(std::string_view text) {
  return static_cast<std::int32_t>(lent_.emplace_back(strnew(text)));
}

std::string Packer::path_field(std::string_view path) {
  if (path.size() <= stored_path_length && !path.starts_with(handle_mark)) return std::string(path);
  return std::string(handle_mark) + std::to_string(handle(path));
}

void Packer::STKPSD(Stack& stack, double value) {
  const auto halves = std::bit_cast<WordPair>(value);
  push(stack, halves[0], halves[1]);
}

Unpacker::Unpacker(ValueStacks cells) : cells_(std::move(cells)) {
  for (const StringHandle handle : variable_handles()) {
    in_.require(is_allocated(handle) && of_variables_.insert(handle).second);
  }
}

std::string Unpacker::text(std::int32_t handle) {
  const StringHandle pooled{handle};
  in_.require(is_allocated(pooled) && !of_variables_.contains(pooled));
  std::string taken(strget(pooled));
  strrel(pooled);
  return taken;
}

std::string Unpacker::path(std::string field) {
  if (!field.starts_with(handle_mark)) return field;
  return text(parse_int(field.substr(handle_mark.size())).value_or(0));
}

std::int32_t Unpacker::pop(Stack& stack) {
  in_.require(stack != 0);
  return cells_.STKPOP(stack);
}

double Unpacker::pop_real(Stack& stack) {
  const std::int32_t high = pop(stack);
  return std::bit_cast<double>(WordPair{pop(stack), high});
}

std::vector<std::int32_t> Unpacker::pop_all(Stack stack) {
  if (tracing(Module::stacks)) cells_.STKDMP(std::to_string(stack), stack);
  std::vector<std::int32_t> values = cells_.STKSCN(stack, ValueStacks::Scan::from_bottom);
  cells_.STKREL(stack);
  return values;
}

}  // namespace zor::ksl
