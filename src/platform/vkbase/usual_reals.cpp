/*
 * Picks, for a width and decimals known only at run time, the template instance compiled for them.
 * Two constant tables hold a function pointer for each layout, null where it is not usual.
 * Callers' layouts are checked before the tables are indexed.
 */
#include "platform/vkbase/usual_reals.h"

#include <utility>

namespace zor::usual_reals {
namespace {

/// One more than the widest usual field, and than its most decimals.
constexpr std::size_t widths = 2 * usual_digits + 2;
constexpr std::size_t decimal_counts = usual_digits + 1;

using Reader = bool (*)(const char*, double&);
using Writer = bool (*)(char*, double);

template <std::size_t width, std::size_t decimals>
constexpr Reader reader_of() {
  // The discarded branch keeps `read_usual_real` from being instantiated, and its static assertion
  // from failing, for other layouts.
  if constexpr (is_readable_layout(width, decimals)) {
    return [](const char* field, double& value) {
      return read_usual_real<width, decimals>(field, value);
    };
  } else {
    return nullptr;
  }
}

template <std::size_t width, std::size_t decimals>
constexpr Writer writer_of() {
  if constexpr (is_writable_layout(width, decimals)) {
    return [](char* field, double value) { return put_usual_real<width, decimals>(field, value); };
  } else {
    return nullptr;
  }
}

/// The instance of every layout, by width and decimals.
template <std::size_t... layout>
constexpr auto readers_of(std::index_sequence<layout...> /*layouts*/) {
  // Entry 101 is width 11 with 2 decimals, since 101 / 9 is 11 and 101 % 9 is 2.
  return std::array<Reader, sizeof...(layout)>{
      reader_of<layout / decimal_counts, layout % decimal_counts>()...};
}

template <std::size_t... layout>
constexpr auto writers_of(std::index_sequence<layout...> /*layouts*/) {
  return std::array<Writer, sizeof...(layout)>{
      writer_of<layout / decimal_counts, layout % decimal_counts>()...};
}

constexpr auto readers = readers_of(std::make_index_sequence<widths * decimal_counts>());
constexpr auto writers = writers_of(std::make_index_sequence<widths * decimal_counts>());

// At width 18 even the most decimals leave 9 places before the point for reading and 10 for
// writing, over the limit of 8, so the tables miss no usual layout.
static_assert(!is_readable_layout(widths, usual_digits) &&
              !is_writable_layout(widths, usual_digits - 1));

}  // namespace

bool read_usual_real(std::string_view field, std::size_t decimals, double& value) {
  // This keeps the index in range and the pointer non-null; 9 decimals would land on the next
  // width's entry.
  if (!is_readable_layout(field.size(), decimals)) return false;
  return readers[field.size() * decimal_counts + decimals](field.data(), value);
}

bool put_usual_real(std::span<char> field, double value, std::size_t decimals) {
  if (!is_writable_layout(field.size(), decimals)) return false;
  return writers[field.size() * decimal_counts + decimals](field.data(), value);
}

}  // namespace zor::usual_reals
