#include "platform/vkbase/message_text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/text.h"

namespace zor {
namespace {

constexpr int most_values = 10;
constexpr int most_places = 20;
constexpr int widest_field = 1024;

int default_places = initial_message_decimals;
std::vector<MessageValue> pushed;

struct Placeholder {
  std::size_t index;
  int width;
  std::size_t length;  ///< In the template, both percent signs included.
};

/// `text` starts with a percent sign.
std::optional<Placeholder> placeholder_at(std::string_view text) {
  const std::size_t close = text.find('%', 1);
  if (close == std::string_view::npos || !is_digit(text[1])) return std::nullopt;
  const std::string_view inside = text.substr(1, close - 1);
  const std::size_t comma = inside.find(',');
  const auto number = parse_int(inside.substr(0, comma));
  const auto width = comma == std::string_view::npos ? 0 : parse_int(inside.substr(comma + 1));
  if (!number || *number < 1 || *number > most_values || !width || inside.back() == ' ') {
    return std::nullopt;
  }
  return Placeholder{static_cast<std::size_t>(*number - 1),
                     std::clamp(*width, -widest_field, widest_field), close + 1};
}

void append_justified(std::string& out, std::string_view value, int width) {
  const std::size_t fill = std::max<std::size_t>(std::abs(width), value.size()) - value.size();
  out.append(width < 0 ? fill : 0, ' ').append(value).append(width > 0 ? fill : 0, ' ');
}

}  // namespace

MessageValue::MessageValue(double number) : MessageValue(Decimals{number, default_places}) {}

MessageValue::MessageValue(Decimals number)
    : text_(fmt::format("{:.{}f}", number.value, std::clamp(number.places, 0, most_places))) {}

void MESNDC(int places) { default_places = std::clamp(places, 0, most_places); }
int message_decimals() { return default_places; }

void push_message_value(MessageValue value) { pushed.push_back(std::move(value)); }
void drop_message_values() { pushed.clear(); }

std::string fill_template(std::string_view form, std::span<const MessageValue> values) {
  const std::vector<MessageValue> earlier = std::exchange(pushed, {});
  const auto value = [&](std::size_t index) -> std::string_view {
    if (index < earlier.size()) return earlier[index].text();
    index -= earlier.size();
    return index < values.size() ? values[index].text() : std::string_view();
  };

  std::string out;
  while (!form.empty()) {
    if (const auto field = form.front() == '%' ? placeholder_at(form) : std::nullopt) {
      append_justified(out, value(field->index), field->width);
      form.remove_prefix(field->length);
    } else if (form.starts_with("/&")) {
      out += '\n';
      form.remove_prefix(2);
    } else {
      out += form.front();
      form.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace zor
