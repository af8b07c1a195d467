// Appending rows to a table, and rewriting them in place.
#include <algorithm>
#include <span>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/rows.h"
#include "app/vpfsplit/tables/table.h"
#include "platform/vkbase/messages.h"
#include "support/interrupt.h"

namespace zor::vpf {
namespace {

constexpr std::int64_t chunk_size = std::int64_t{1} << 20;

}  // namespace

bool Table::check_room(std::int64_t growth) const {
  if (growth <= largest_table_size - size_) return true;
  diagnose("Error: <{}> would be larger than a VPF table can be", path_);
  return false;
}

std::optional<std::int32_t> Table::write_next_row(const TableRow& row) {
  if (mode_ == OpenMode::read) {
    vpf_diagnostic("Error: write_next_row: vpf table is open for read");
    return std::nullopt;
  }
  if (encode_row(row, header_, buffer_) != Status::ok || !check_room(std::ssize(buffer_))) {
    return std::nullopt;
  }
  contents_ = {};
  // Without an index, the remains of a cut row must not shift the rows that follow.
  const std::int64_t position =
      header_.has_index()
          ? size_
          : header_.first_row_position() + std::int64_t{row_count_} * header_.record_length;
  if (data_->write_at(static_cast<std::uint64_t>(position), buffer_) != Status::ok) {
    diagnose("write_next_row: error writing <{}>", path_);
    return std::nullopt;
  }
  const IndexEntry entry{static_cast<std::int32_t>(position),
                         static_cast<std::int32_t>(buffer_.size())};
  if (header_.has_index()) index_.push_back(entry);
  size_ = entry.end();
  ++row_count_;
  changed_ = true;
  return entry.length;
}

std::optional<std::int32_t> Table::write_row(std::int32_t number, const TableRow& row) {
  if (mode_ != OpenMode::update) {
    vpf_diagnostic("Error: write_row must have a table mode of Update");
    return std::nullopt;
  }
  number = std::max(number, 1);
  if (number > row_count_) {
    diagnose("Error: write_row can't write row {}.", number);
    diagnose("       Table has only {} rows.\n", row_count_);
    return std::nullopt;
  }
  const IndexEntry old = entry_of(number);
  if (!lies_in_file(old)) {
    diagnose("write_row: {} -- Row {} is damaged", path_, number);
    return std::nullopt;
  }
  std::string bytes;
  if (encode_row(row, header_, bytes) != Status::ok) return std::nullopt;
  const std::int64_t difference = std::ssize(bytes) - old.length;
  if (!check_room(difference)) return std::nullopt;

  const InterruptShield shield;
  changed_ = true;
  contents_ = {};
  if (difference != 0) resize_row_space(number, static_cast<std::int32_t>(difference));
  if (data_->write_at(static_cast<std::uint64_t>(old.position), bytes) != Status::ok) {
    diagnose("write_row: error writing <{}>", path_);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(bytes.size());
}

void Table::resize_row_space(std::int32_t number, std::int32_t difference) {
  if (difference > 0) {
    increase_table_size(number, difference);
  } else {
    decrease_table_size(number, difference);
  }
  adjust_index(number, difference);
  size_ += difference;
}

// The tail overlaps its new place, so it is moved starting from the end it moves towards.
void Table::increase_table_size(std::int32_t number, std::int32_t difference) {
  const std::int64_t start = entry_of(number).end();
  for (std::int64_t end = size_; end > start; end -= chunk_size) {
    const std::int64_t length = std::min(chunk_size, end - start);
    move_bytes(end - length, length, difference, "increase_table_size");
  }
}

void Table::decrease_table_size(std::int32_t number, std::int32_t difference) {
  for (std::int64_t start = entry_of(number).end(); start < size_; start += chunk_size) {
    move_bytes(start, std::min(chunk_size, size_ - start), difference, "decrease_table_size");
  }
}

void Table::move_bytes(std::int64_t position, std::int64_t length, std::int32_t distance,
                       std::string_view routine) {
  const auto bytes = read_bytes(position, length);
  if (!bytes) imgFatal(fmt::format("Read error in {}", routine));
  if (data_->write_at(static_cast<std::uint64_t>(position + distance), *bytes) != Status::ok) {
    imgFatal(fmt::format("Write error in {}", routine));
  }
}

void Table::adjust_index(std::int32_t number, std::int32_t difference) {
  if (!header_.has_index()) imgFatal("Error: index not found in adjust_index");
  IndexEntry& resized = index_[static_cast<std::size_t>(number) - 1];
  const std::int64_t tail = resized.end();
  for (IndexEntry& entry : index_) {
    if (&entry != &resized && entry.position >= tail && entry.position <= size_) {
      entry.position += difference;
    }
  }
  resized.length += difference;
}

}  // namespace zor::vpf
