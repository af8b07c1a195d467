// The argument files that zorexec writes and the command programs read. Each program's header in
// this folder lists the fields of every action once, in a `transfer` function, which an
// `ArgumentWriter` walks to fill a file begun by `ARGSND` and an `ArgumentReader` walks to read one
// opened by `ARGRCV`. So the two sides cannot disagree on the order or the kind of a field.
//
//   ARGSND();  send_action(moss::ImportArguments{file, cover, moss::Features::lines});
//   ...
//   ARGRCV();  if (receive_action<moss::Action>() == moss::Action::from_moss) {
//                const auto arguments = receive_arguments<moss::ImportArguments>();
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "zorlib/arguments/intake.h"

namespace zor {

template <class T, class Message>
concept SameMessage = std::same_as<std::remove_const_t<T>, Message>;

template <class T>
concept Code = std::is_enum_v<T> && std::same_as<std::underlying_type_t<T>, std::int32_t>;

/// Writes fields into the argument file in hand. A text longer than its room is an ERROR, since
/// the program would read it cut short.
class ArgumentWriter {
 public:
  template <class... Fields>
  void operator()(const Fields&... fields) {
    (field(fields), ...);
  }

  /// A text that the reader cuts to `room` characters.
  void text(std::string_view text, std::size_t room);
  /// 1 or 0, as a whole number.
  void flag(bool set);
  /// 1 or 0, as a double.
  void real_flag(bool set);
  /// An empty text, kept in its place for a field that no action uses.
  void reserved_text();
  /// The relates, which come back at exit.
  void relates();

 private:
  void field(std::int32_t value);
  void field(double value);
  void field(const std::string& value) { text(value, argument_length); }
  void field(Code auto code) { field(static_cast<std::int32_t>(code)); }
};

/// Reads fields from the argument file in hand. A field that is missing or of another kind is
/// FATAL, as with the calls underneath.
class ArgumentReader {
 public:
  template <class... Fields>
  void operator()(Fields&... fields) {
    (field(fields), ...);
  }

  /// Cut to `room` characters, without trailing blanks.
  void text(std::string& text, std::size_t room);
  /// Set by any number other than 0.
  void flag(bool& set);
  void real_flag(bool& set);
  void reserved_text();
  void relates();

 private:
  void field(std::int32_t& value);
  void field(double& value);
  void field(std::string& value) { text(value, argument_length); }
  template <Code T>
  void field(T& code) {
    std::int32_t number = 0;
    field(number);
    code = T{number};
  }
};

/// Writes the fields of `message`.
template <class Message>
void send_arguments(const Message& message) {
  ArgumentWriter out;
  transfer(out, message);
}

/// Writes the action code of `message` and then its fields.
template <class Message>
void send_action(const Message& message) {
  ArgumentWriter out;
  out(Message::action);
  transfer(out, message);
}

/// Reads the fields of one `Message`.
template <class Message>
[[nodiscard]] Message receive_arguments() {
  Message message;
  ArgumentReader in;
  transfer(in, message);
  return message;
}

/// Reads an action code, which may name no action of `Action`.
template <Code Action>
[[nodiscard]] Action receive_action() {
  return Action{ARGRIN()};
}

}  // namespace zor
