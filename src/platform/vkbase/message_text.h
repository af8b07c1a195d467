// Message templates and the values that fill them.
//
//   MESSUB("%1,8%|%2,-6%|%3%", "left", 42, Decimals{2.5, 2})   // "left    |    42|2.50"
//
// "%1%" to "%10%" stand for the values in order; a missing one is empty. A width after a comma is
// the least the value takes: left-justified, or right-justified when negative. "/&" breaks the
// line, and any other percent sign is itself. Values are never scanned for any of this.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace zor {

/// A real number to be shown with a fixed number of decimal places.
struct Decimals {
  double value;
  int places;
};

/// One value of a message, already as text.
class MessageValue {
 public:
  /// A text, as it stands.
  MessageValue(std::string_view text) : text_(text) {}
  /// As above.
  MessageValue(const char* text) : text_(text) {}
  /// As above.
  MessageValue(std::string text) : text_(std::move(text)) {}
  /// One character.
  MessageValue(char character) : text_(1, character) {}
  /// A whole number in decimal.
  template <std::integral Integer>
  MessageValue(Integer number) : text_(std::to_string(number)) {}
  /// With the number of places that `MESNDC` set.
  MessageValue(double number);
  /// With the places asked for, at most 20.
  MessageValue(Decimals number);

  /// The value as it goes into the message.
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// The places of a plain real until `MESNDC` sets others.
inline constexpr int initial_message_decimals = 3;

/// The decimal places of a plain real in a message, at most 20.
void MESNDC(int places);
/// The places that `MESNDC` set last.
[[nodiscard]] int message_decimals();

/// Pushes a value ahead of the call that uses it, for a list that is only known at run time.
/// Pushed values come before the call's own.
void push_message_value(MessageValue value);
/// Forgets the values pushed and not yet used.
void drop_message_values();
/// Pushes a text.
inline void MESCHR(std::string_view text) { push_message_value(text); }
/// Pushes a text.
inline void MESSTR(std::string_view text) { push_message_value(text); }
/// Pushes a whole number.
inline void MESINT(long long number) { push_message_value(number); }
/// A logical value as messages and the macro language spell it.
[[nodiscard]] constexpr std::string_view logical_text(bool value) {
  return value ? ".TRUE." : ".FALSE.";
}
/// Pushes a logical, as ".TRUE." or ".FALSE.".
inline void MESLOG(bool value) { push_message_value(logical_text(value)); }
/// Pushes a real with `places` decimals.
inline void MESDBL(double number, int places) { push_message_value(Decimals{number, places}); }
/// As `MESDBL`, for a single-precision value.
inline void MESRL(float number, int places) { MESDBL(number, places); }

/// Fills `form`, using up whatever was pushed.
[[nodiscard]] std::string fill_template(std::string_view form,
                                        std::span<const MessageValue> values);

/// `form` filled with the values pushed and then `values`.
template <class... Values>
[[nodiscard]] std::string MESSUB(std::string_view form, const Values&... values) {
  return fill_template(form, std::array<MessageValue, sizeof...(Values)>{MessageValue(values)...});
}

/// As `MESSUB`.
template <class... Values>
[[nodiscard]] std::string MESFUL(std::string_view form, const Values&... values) {
  return MESSUB(form, values...);
}

}  // namespace zor
