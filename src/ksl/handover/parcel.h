// The macro environment travels as fixed records, whose texts of any length are handles into the
// string pool and whose lists are value stacks. A `Packer` makes those handles and stacks for a
// sending, and an `Unpacker` checks and dissolves them on receipt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ksl/handover/value_stacks.h"
#include "ksl/state/section.h"
#include "ksl/state/string_pool.h"

namespace zor::ksl {

struct RecordLayout {
  std::size_t words;
  std::span<const std::size_t> field_widths;
};

/// Words, numbered from 1, and then text fields, numbered from 0.
class Record {
 public:
  explicit Record(const RecordLayout& layout);
  [[nodiscard]] static Record receive(const RecordLayout& layout, const SectionReader& in);
  void append_to(SectionWriter& out) const;

  [[nodiscard]] std::int32_t operator[](std::size_t word) const { return words_.at(word - 1); }
  template <class T>
  void set(std::size_t word, T value) {
    words_.at(word - 1) = static_cast<std::int32_t>(value);
  }

  /// Two words.
  [[nodiscard]] double real(std::size_t word) const;
  void set_real(std::size_t word, double value);

  /// Without trailing blanks.
  [[nodiscard]] std::string text(std::size_t field) const;
  void set_text(std::size_t field, std::string_view text);

  /// A text whose length is in a word of its own.
  [[nodiscard]] std::string text(std::size_t field, std::size_t length_word,
                                 const SectionReader& in) const;
  void set_text(std::size_t field, std::size_t length_word, std::string_view text);

 private:
  std::vector<std::int32_t> words_;
  std::vector<std::string> fields_;  ///< Each at its full width.
};

class Packer {
 public:
  Packer() = default;
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;
  ~Packer();

  /// Good for as long as the packer lives.
  [[nodiscard]] std::int32_t handle(std::string_view text);

  /// What stands for `path` in a field of 128 characters: itself, or "$$$" and a handle when it
  /// is longer. A path is never cut.
  [[nodiscard]] std::string path_field(std::string_view path);

  /// Integers, flags and enumerators, in this order.
  template <class... Values>
  void push(Stack& stack, Values... values) {
    (cells_.STKPSH(stack, static_cast<std::int32_t>(values)), ...);
  }
  /// The low word first.
  void STKPSD(Stack& stack, double value);

  [[nodiscard]] const ValueStacks& cells() const { return cells_; }

 private:
  ValueStacks cells_ = ValueStacks::STKINI();
  std::vector<StringHandle> lent_;
};

class Unpacker {
 public:
  /// The variables and the pool must have been received.
  explicit Unpacker(ValueStacks cells);

  /// Names the section that is being unpacked, whose FATAL text every fault is reported with.
  void blame(std::string_view failure) { in_ = SectionReader(failure); }
  [[nodiscard]] const SectionReader& check() const { return in_; }

  /// Takes a text out of the pool.
  [[nodiscard]] std::string text(std::int32_t handle);
  [[nodiscard]] std::string path(std::string field);

  [[nodiscard]] std::int32_t pop(Stack& stack);
  [[nodiscard]] std::int32_t pop(Stack& stack, std::int32_t least, std::int32_t greatest) {
    return in_.within(pop(stack), least, greatest);
  }
  [[nodiscard]] double pop_real(Stack& stack);
  /// The bottom value first.
  [[nodiscard]] std::vector<std::int32_t> pop_all(Stack stack);

 private:
  ValueStacks cells_;
  SectionReader in_{"Cannot read from symbol environment file"};
  std::unordered_set<StringHandle> of_variables_;
};

}  // namespace zor::ksl
