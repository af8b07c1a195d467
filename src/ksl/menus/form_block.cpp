#include "ksl/menus/form_block.h"

#include <algorithm>
#include <cstring>

#include "ksl/state/string_pool.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

namespace fm = form_block;

constexpr std::size_t name_width = fm::name_words * 4;

std::size_t index(int k) { return static_cast<std::size_t>(k) - 1; }

std::size_t name_start(FieldName which, int field) {
  return fm::names +
         (static_cast<std::size_t>(which) * fm::most_fields + index(field)) * fm::name_words;
}

}  // namespace

std::string FormBlock::name(FieldName which, int field) const {
  std::string text(name_width, ' ');
  std::memcpy(text.data(), words_.subspan(name_start(which, field), fm::name_words).data(),
              name_width);
  return std::string(trim_right(text));
}

void FormBlock::set_name(FieldName which, int field, std::string_view name) {
  const std::string text = padded(name.substr(0, std::min(name.size(), name_width)), name_width);
  std::memcpy(words_.subspan(name_start(which, field), fm::name_words).data(), text.data(),
              name_width);
}

bool FormBlock::share_name(FieldName which, int a, int b) const {
  // Both are padded to the full width, so names alike but for trailing blanks have equal words.
  constexpr std::int32_t four_blanks = 0x20202020;
  const auto one = words_.subspan(name_start(which, a), fm::name_words);
  return std::ranges::equal(one, words_.subspan(name_start(which, b), fm::name_words)) &&
         !std::ranges::all_of(one, [](std::int32_t word) { return word == four_blanks; });
}

std::string FormBlock::message_variable() const {
  std::string text(name_width, ' ');
  std::memcpy(text.data(), words_.subspan(fm::message_variable, fm::name_words).data(), name_width);
  return std::string(trim_right(text));
}

void FormBlock::set_message_variable(std::string_view name) {
  const std::string text = padded(name.substr(0, std::min(name.size(), name_width)), name_width);
  std::memcpy(words_.subspan(fm::message_variable, fm::name_words).data(), text.data(), name_width);
}

double FormBlock::real(FieldReal which, int field) const {
  double value = 0;
  const auto first =
      fm::reals + (static_cast<std::size_t>(which) * fm::most_fields + index(field)) * 2;
  std::memcpy(&value, words_.subspan(first, 2).data(), sizeof value);
  return value;
}

void FormBlock::set_real(FieldReal which, int field, double value) {
  const auto first =
      fm::reals + (static_cast<std::size_t>(which) * fm::most_fields + index(field)) * 2;
  std::memcpy(words_.subspan(first, 2).data(), &value, sizeof value);
}

std::int32_t& FormBlock::at(FieldWord which, int field) {
  return words_[fm::handles + static_cast<std::size_t>(which) * fm::most_fields + index(field)];
}

std::int32_t& FormBlock::choice(ChoiceWord which, int entry) {
  return words_[fm::choices + static_cast<std::size_t>(which) * fm::most_fields + index(entry)];
}

std::int32_t& FormBlock::form(FormWord which) {
  return words_[fm::form_words + static_cast<std::size_t>(which)];
}

std::span<std::int32_t> FormBlock::menu_bar() {
  return words_.subspan(fm::menu_bar, fm::menu_bar_words);
}

std::string FormBlock::text(std::int32_t handle) {
  const auto pooled = static_cast<StringHandle>(handle);
  return handle > 0 && is_allocated(pooled) ? std::string(strget(pooled)) : std::string();
}

}  // namespace zor::ksl
