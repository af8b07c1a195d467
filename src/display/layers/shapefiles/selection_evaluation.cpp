/*
 * Decides whether a cursor's current record satisfies a selection expression given in postfix
 * order. Operands are pushed on the shared TRN stack; each operator pops its operands, and its
 * value is kept in the caller's results vector while an element holding its index goes back on the
 * stack. The type of the topmost operand decides whether an operation works on texts or on
 * numbers. An empty optional anywhere ends the evaluation, and the record is then not selected.
 * Evaluation uses the shared stack, so one must finish before another begins.
 */
#include "display/layers/shapefiles/selection_evaluation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "display/layers/shapefiles/reference_entries.h"
#include "platform/vkbase/numbers.h"

namespace zor::layers::selection {
namespace {

/// The value of an operand on the character path.
struct TextValue {
  std::string text;
  // Only the first `length` characters count; fetched texts are blank-padded beyond that.
  std::size_t length = 0;
  // The list's signed number when the operand is a list, else 0.
  std::int32_t list = 0;
};

/// One record's evaluation over a driver cursor.
class Evaluation {
 public:
  Evaluation(std::int32_t cursor, std::vector<double>& results)
      : cursor_(cursor), results_(results) {}

  /// DABEVL: the value of `postfix` for the current record, or none.
  std::optional<double> run(const ElementList& postfix) {
    TRNSIN();
    // This element lies beneath all operands, so an empty expression still has something to pop at
    // the end.
    static_cast<void>(TRNPSH({}));
    results_.clear();
    for (const auto& e : postfix) {
      if (e.kind == end_mark) break;
      // Kinds from number_constant upward are operands; those below it are operators and go to
      // apply.
      if (e.kind >= number_constant) {
        static_cast<void>(TRNPSH(e));
        continue;
      }
      const auto value = apply(e);
      if (!value) return std::nullopt;
      results_.push_back(*value);
      // The element carries an index, not the number itself. For 7 2 and a subtraction,
      // results_[0] becomes 5 and the pushed element has value 0.
      static_cast<void>(TRNPSH({result, static_cast<std::int32_t>(results_.size() - 1)}));
    }
    return number(TRNPOP());
  }

 private:
  bool character_path() {
    // Looks at the right operand without popping it, since apply pops it afterwards. A negative
    // list number marks a list of texts.
    const Element top = TRNTOP();
    return top.kind == string_constant || (top.kind == list_constant && top.value < 0) ||
           (top.kind == item && item_slot(top.value).type == text_column);
  }

  std::optional<FixedValue> fetch(Element e) {
    FixedValue value;
    const auto& name = string_slot(item_slot(e.value).name);
    const auto status =
        SHAPELAYER_GETVALUE_F(cursor_, name.text.substr(0, name.length), token_width, value);
    if (status == 0) return value;
    // These two statuses give the record no value, which ends its evaluation quietly; any other
    // failure stops with a message.
    if (status == -2 || status == -3) return std::nullopt;
    MESRTN("DABEVL");
    FATAL("Illegal item type.");
  }

  std::optional<double> number(Element e) {
    switch (e.kind) {
      case number_constant: return number_slot(e.value).value;
      case item: {
        const auto value = fetch(e);
        if (!value) return std::nullopt;
        return value->number;
      }
      case result: return results_.at(static_cast<std::size_t>(e.value));
      // For a list this is its number, which apply ignores because it takes the list from the
      // element itself.
      default: return static_cast<double>(e.value);
    }
  }

  std::optional<TextValue> text(Element e) {
    if (e.kind == list_constant) return TextValue{{}, 0, e.value};
    if (e.kind == item) {
      const auto value = fetch(e);
      if (!value) return std::nullopt;
      return TextValue{value->text, static_cast<std::size_t>(value->length), 0};
    }
    if (e.kind == string_constant) {
      const auto& slot = string_slot(e.value);
      return TextValue{slot.text, slot.length, 0};
    }
    // A number or an earlier result has no text form here and counts as an empty text.
    return TextValue{};
  }

  std::optional<double> apply(Element op) {
    const bool one = operand_count(op) == 1;
    if (character_path()) {
      // The right operand was pushed last, so it must be popped first.
      const auto right = text(TRNPOP());
      // With one operand nothing more may be popped, as the next element belongs to an enclosing
      // operation.
      const auto left = one ? std::optional<TextValue>{TextValue{}} : text(TRNPOP());
      if (!right || !left) return std::nullopt;
      if (op.kind == relational && op.value == op_in) return SHPINL(right->list, nullptr, &*left);
      return TRNSTR(op, std::string_view(right->text).substr(0, right->length),
                    std::string_view(left->text).substr(0, left->length));
    }
    // The element is kept beside its number because a membership test needs the list number in
    // r.value.
    const Element r = TRNPOP();
    const auto right = number(r);
    const auto left = one ? std::optional<double>{0.0} : number(TRNPOP());
    if (!right || !left) return std::nullopt;
    // SHPARI takes the left operand first, while TRNLOG, TRNRLO and TRNSTR take the right one
    // first. Swapping them would reverse subtractions and comparisons.
    if (op.kind == arithmetic) return SHPARI(op.value, *left, *right);
    if (op.kind == logical) return TRNLOG(op.value, *right, *left);
    if (op.value == op_in) return SHPINL(r.value, &*left, nullptr);
    return TRNRLO(op.value, *right, *left);
  }

  /// SHPARI: an arithmetic operation, or none after its refusal's message.
  static std::optional<double> SHPARI(std::int32_t code, double left, double right) {
    switch (code) {
      case 1: return left + right;
      case 2: return left - right;
      case 3:
        if (right == 0) return refused("** ATTEMPTED DIVIDE BY ZERO **");
        return left / right;
      case 4: return left * right;
      case 5:
        // -2 to the power 3 goes through, but -8 to the power 0.5 has no real value and is
        // refused.
        if (left < 0 && right != std::trunc(right))
          return refused(
              "** ATTEMPTED EXPONENTIATION OF A NEGATIVE NUMBER TO A FRACTIONAL POWER **");
        return CPOW(left, right);
      default:
        // The logarithm has one operand, which arrives as `right`; `left` is then the 0.0 filled
        // in by apply.
        if (right <= 0) return refused("** ATTEMPTED LOG OF A NON-POSITIVE NUMBER **");
        return std::log(right);
    }
  }

  static std::optional<double> refused(std::string_view text) {
    parse_message("%1%", text);
    return std::nullopt;
  }

  /// SHPINL: whether a number or a text lies in list `n`: 1.0 or 0.0.
  static double SHPINL(std::int32_t n, const double* number, const TextValue* text) {
    // The sign only tells text lists from number lists; both are stored under the positive number.
    const auto& list = list_slot(n < 0 ? -n : n);
    for (std::size_t i = 0; i < list.count; ++i) {
      const auto& bound = list.bounds.at(i);
      if (number != nullptr ? in_bound(bound, *number) : in_bound(bound, *text)) return 1.0;
    }
    return 0.0;
  }

  static bool in_bound(const ListBound& bound, double value) {
    // Bounds are slot numbers, not values. A high of -1 marks a single value; otherwise both ends
    // belong to the range, so 10 to 20 holds 10 and 20 but not 20.5.
    const double low = number_slot(bound.low).value;
    if (bound.high == -1) return low == value;
    return low <= value && number_slot(bound.high).value >= value;
  }

  /// Compares blank-padded texts.
  static int collate(std::string_view a, std::string_view b) {
    const std::size_t width = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < width; ++i) {
      // Bytes are compared unsigned, so those above 127 sort after the ASCII characters. The
      // shorter text is read as if followed by blanks, which makes "AB" equal to "AB  ".
      const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
      const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }

  static bool in_bound(const ListBound& bound, const TextValue& value) {
    const std::string_view v = std::string_view(value.text).substr(0, value.length);
    const auto& low = string_slot(bound.low);
    const std::string_view l = std::string_view(low.text).substr(0, low.length);
    if (bound.high == -1) return collate(l, v) == 0;
    const auto& high = string_slot(bound.high);
    // Both ends count here too: the range "B" to "D" holds "D" but not "DA", because the blank
    // after "D" sorts before "A".
    return collate(l, v) <= 0 &&
           collate(std::string_view(high.text).substr(0, high.length), v) >= 0;
  }

  std::int32_t cursor_;
  std::vector<double>& results_;
};

}  // namespace

bool DABSEL(const ElementList& postfix, std::int32_t driver, std::int32_t cursor,
            std::vector<double>& results) {
  // `driver` is the cursor that values are read through; `cursor` matters only for the search test
  // at the end.
  const auto value = Evaluation(driver, results).run(postfix);
  if (!value) return false;
  // The fraction is dropped before the test: 0.5 counts as false and 1.9 as true, while 2 is
  // refused as not logical.
  const double whole = std::trunc(*value);
  if (whole != 0 && whole != 1) {
    MESRTN("DABSEL");
    FATAL("EXPRESSION NOT OF TYPE LOGICAL");
  }
  if (whole == 0) return false;
  // A negative `cursor` means there is no search to test, so the expression alone decides.
  return cursor < 0 || SHAPELAYER_SEARCHTEST_F(driver, cursor) == 1;
}

}  // namespace zor::layers::selection
