#include "ksl/state/section.h"

#include <cmath>
#include <optional>

#include "ksl/report/messages.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

constexpr std::size_t word_size = sizeof(std::int32_t);
constexpr std::size_t longest_record = 10000;
constexpr std::int32_t end_of_bits = -1;

constexpr std::size_t counted_size(std::size_t length) {
  return (length / word_size + 1) * word_size;
}

}  // namespace

void SectionWriter::words(std::span<const std::int32_t> values) {
  for (const std::int32_t value : values)
    word(value);
}

void SectionWriter::text(std::string_view text, std::size_t width) {
  ByteWriter(bytes_, std::endian::native).text(text, width);
}

void SectionWriter::counted_text(std::string_view text) {
  word(text.size());
  ByteWriter(bytes_, std::endian::native).text(text, counted_size(text.size()), '\0');
}

void SectionWriter::send() {
  stream_write_bytes(bytes_);
  bytes_.clear();
}

void SectionReader::require(bool condition) const {
  if (!condition) FATAL(failure_);
}

std::int32_t SectionReader::word() const {
  const auto value = SREAD<std::int32_t>();
  require(value.has_value());
  return *value;
}

void SectionReader::words(std::span<std::int32_t> values) const {
  require(SREAD(values) == Status::ok);
}

double SectionReader::real() const {
  const auto value = SREAD<double>();
  require(value && std::isfinite(*value));
  return *value;
}

std::string SectionReader::text(std::size_t width) const {
  const auto bytes = stream_read_bytes(width);
  require(bytes.has_value());
  return std::string(*bytes);
}

std::string SectionReader::counted_text() const {
  const auto length = static_cast<std::size_t>(count());
  std::string characters = text(counted_size(length));
  characters.resize(length);
  return characters;
}

void MEMSND(std::span<const std::int32_t> records, std::size_t record_length) {
  if (record_length > longest_record) FATAL("record too long (MEMSND)");
  SWRITE(static_cast<std::int32_t>(records.size() / record_length));
  SWRITE(static_cast<std::int32_t>(record_length));
  SWRITE(records);
}

void MEMRCV(std::vector<std::int32_t>& records, std::size_t record_length) {
  const SectionReader in("End of SFILE (MEMRCV)");
  const auto count = static_cast<std::size_t>(in.count());
  if (in.word() != static_cast<std::int32_t>(record_length)) {
    FATAL("Inconsistent record length (MEMRCV)");
  }
  in.require(count * record_length <= stream_words_left());
  // Within the storage it has, the vector is written over with nothing filled first.
  records.resize(count * record_length);
  in.words(records);
}

void open_section(SectionWriter& out, std::string_view name, bool follows) {
  trace(follows ? "Writing %1% environment" : "NOT writing %1% environment", name);
  out.word(follows);
}

bool section_follows(const SectionReader& in, std::string_view name) {
  const bool follows = in.word(0, 1) != 0;
  trace(follows ? "Reading %1% environment" : "Unmodified %1% environment received", name);
  return follows;
}

void BITSND(std::span<const std::int32_t> set_bits) {
  SWRITE(set_bits);
  SWRITE(end_of_bits);
}

std::vector<std::int32_t> BITRCV(std::int32_t greatest) {
  const SectionReader in("End of SFILE (BITRCV)");
  std::vector<std::int32_t> set_bits;
  for (std::int32_t bit = in.word(); bit != end_of_bits; bit = in.word()) {
    set_bits.push_back(in.within(bit, set_bits.empty() ? 1 : set_bits.back() + 1, greatest));
  }
  return set_bits;
}

}  // namespace zor::ksl
