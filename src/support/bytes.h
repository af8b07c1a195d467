// Packing and unpacking of binary records, field by field and in a stated byte order.
// Bytes are `char`s throughout: `std::string_view` going in, `std::string` or a span coming out.
//
//   ByteReader in(record, std::endian::big);
//   const auto count = in.read<std::int32_t>();
//   if (!in.holds(count, sizeof(double))) return Status::failed;
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace zor {

/// What a field of a record can be: a number or an enumeration, never a `bool`, whose width the
/// language leaves open.
template <class T>
concept Scalar = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

namespace detail {

template <std::size_t size>
using Bits = std::conditional_t<
    size == 1, std::uint8_t,
    std::conditional_t<size == 2, std::uint16_t,
                       std::conditional_t<size == 4, std::uint32_t, std::uint64_t>>>;

/// `bits` with its bytes in the other order.
constexpr std::uint8_t reversed(std::uint8_t bits) { return bits; }
/// As above, for two bytes.
constexpr std::uint16_t reversed(std::uint16_t bits) { return __builtin_bswap16(bits); }
/// As above, for four bytes.
constexpr std::uint32_t reversed(std::uint32_t bits) { return __builtin_bswap32(bits); }
/// As above, for eight bytes.
constexpr std::uint64_t reversed(std::uint64_t bits) { return __builtin_bswap64(bits); }

}  // namespace detail

/// The value in the `sizeof(T)` bytes at `from`, which the caller knows to be there.
template <Scalar T>
[[nodiscard]] T load(const char* from, std::endian order) {
  detail::Bits<sizeof(T)> bits;
  std::memcpy(&bits, from, sizeof bits);
  return std::bit_cast<T>(order == std::endian::native ? bits : detail::reversed(bits));
}

/// Puts `value` into the `sizeof(T)` bytes at `to`, which the caller has made room for.
template <Scalar T>
void store(char* to, T value, std::endian order) {
  auto bits = std::bit_cast<detail::Bits<sizeof(T)>>(value);
  if (order != std::endian::native) bits = detail::reversed(bits);
  std::memcpy(to, &bits, sizeof bits);
}

/// Copies `size` bytes to `to`, as `std::memcpy` does: up to eight without a call, in two moves
/// that overlap, for the many short values of a record.
inline void copy_few(const char* from, std::size_t size, char* to) {
  const auto overlapping = [&]<class Half>(Half) {
    Half first;
    Half last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + size - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + size - sizeof last, &last, sizeof last);
  };
  if (size > 8) {
    std::memcpy(to, from, size);
  } else if (size >= 4) {
    overlapping(std::uint32_t{});
  } else if (size >= 2) {
    overlapping(std::uint16_t{});
  } else if (size == 1) {
    *to = *from;
  }
}

/// Reads bytes that came from outside. A read past the end gives zero or nothing and makes `ok()`
/// false for good, so a record is unpacked whole and checked once.
class ByteReader {
 public:
  /// Reads `bytes`, which must outlive the reader, with numbers in `order`.
  ByteReader(std::string_view bytes, std::endian order) : bytes_(bytes), order_(order) {}

  /// The next field; zero past the end.
  template <Scalar T>
  [[nodiscard]] T read() {
    const std::string_view field = bytes(sizeof(T));
    return field.empty() ? T{} : load<T>(field.data(), order_);
  }

  /// The next `count` bytes, as a view into the input; empty past the end.
  [[nodiscard]] std::string_view bytes(std::size_t count) {
    if (count > remaining()) {
      fail();
      return {};
    }
    position_ += count;
    return {bytes_.data() + position_ - count, count};
  }

  /// Bytes that follow their 32-bit count.
  [[nodiscard]] std::string_view counted() { return bytes(read<std::uint32_t>()); }

  /// Passes over `count` bytes, failing as `bytes` does.
  void skip(std::size_t count) { static_cast<void>(bytes(count)); }

  /// Moves to a byte offset from the start; fails past the end, where the end itself is allowed.
  void seek(std::size_t position) {
    if (position > bytes_.size()) return fail();
    position_ = position;
  }

  /// Whether `count` elements of `size` bytes are left: the test before a count sizes anything.
  [[nodiscard]] bool holds(std::int64_t count, std::size_t size) const {
    return ok_ && count >= 0 && static_cast<std::uint64_t>(count) <= remaining() / size;
  }

  /// Marks the input as bad, for a fault that only the caller can see.
  void fail() {
    ok_ = false;
    position_ = bytes_.size();
  }

  /// False once any read has gone past the end or `fail` has been called.
  [[nodiscard]] bool ok() const { return ok_; }
  /// The offset of the next byte; the end once the reader has failed.
  [[nodiscard]] std::size_t position() const { return position_; }
  /// The bytes not yet read; none once the reader has failed.
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - position_; }
  [[nodiscard]] std::endian order() const { return order_; }

 private:
  std::string_view bytes_;
  std::endian order_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

/// Appends fields to a record.
class ByteWriter {
 public:
  /// Appends to `record`, which must outlive the writer, with numbers in `order`.
  ByteWriter(std::string& record, std::endian order) : record_(record), order_(order) {}

  /// Appends `value` in `sizeof(T)` bytes.
  template <Scalar T>
  void write(T value) {
    std::array<char, sizeof(T)> field;
    store(field.data(), value, order_);
    record_.append(field.data(), field.size());
  }

  /// Appends `bytes` as they are.
  void bytes(std::string_view bytes) { record_.append(bytes); }

  [[nodiscard]] std::endian order() const { return order_; }

  /// The bytes after their 32-bit count.
  void counted(std::string_view bytes) {
    write(static_cast<std::uint32_t>(bytes.size()));
    record_.append(bytes);
  }

  /// `text` cut or filled to exactly `width` bytes.
  void text(std::string_view text, std::size_t width, char fill = ' ') {
    text = text.substr(0, width);
    record_.append(text).append(width - text.size(), fill);
  }

 private:
  std::string& record_;
  std::endian order_;
};

}  // namespace zor
