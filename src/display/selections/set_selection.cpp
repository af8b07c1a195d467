/*
 * Combines two recorded selections by working on private bitmaps and recording the result under a
 * third set number. SELJOIN checks its arguments, reads the operands through the shared selection
 * state, makes the target set current, swaps in the result and writes it. Reading an operand moves
 * the current set number, so SELJOIN saves that number first and puts it back on each return.
 */
#include "display/selections/set_selection.h"

#include <algorithm>
#include <utility>

#include "display/selections/feature_counts.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::drawing::selections {
namespace {

struct Operand {
  Owned<Bitmap> bits;  ///< None for an absent set.
  std::int32_t total = 0;
};

/// The set under a number as drawing would see it.
Operand operand(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                std::int32_t set_number) {
  // Leaves the set number changed; the caller restores it.
  SELSTA(set_number);
  Operand read{.total = SELMEM(name, selection_class, subclass).total};
  // A total of 0 marks the set as absent, and `bits` then stays empty.
  if (read.total != 0) {
    read.bits = BITCRE();
    // Copied because the next operand read makes another set current.
    static_cast<void>(BITCPY(SELBIT(), *read.bits));
  }
  return read;
}

/// The class's feature count, or the table's records.
std::optional<std::int32_t> class_count(std::string_view name, std::int32_t selection_class,
                                        std::string_view subclass) {
  if (selection_class == 0) {
    const auto table = DABOPN(DABPTH(name));
    return table ? std::optional(record_count(*table)) : std::nullopt;
  }
  const auto count = feature_count(name, selection_class, subclass);
  return count ? std::optional(*count) : std::nullopt;
}

Owned<Bitmap> copy_of(Bitmap bits) {
  auto copy = BITCRE();
  static_cast<void>(BITCPY(bits, *copy));
  return copy;
}

Owned<Bitmap> all_set() {
  auto all = BITCRE();
  static_cast<void>(BITNOT(*all));
  return all;
}

Owned<Bitmap> complement_of(Bitmap bits) {
  auto result = copy_of(bits);
  static_cast<void>(BITNOT(*result));
  return result;
}

/// Both operands present.
Owned<Bitmap> combined(SetOperation op, Bitmap a, Bitmap b) {
  auto result = copy_of(a);
  switch (op) {
    case SetOperation::intersection: static_cast<void>(BITAND(b, *result)); break;
    case SetOperation::union_of: static_cast<void>(BITOR(b, *result)); break;
    case SetOperation::symmetric_difference: {
      // For a = {1,2} and b = {2,3}: `both` is {2}, the union {1,2,3}, and masking with the
      // complement of `both` leaves {1,3}.
      const auto both = copy_of(a);
      static_cast<void>(BITAND(b, *both));
      static_cast<void>(BITOR(b, *result));
      static_cast<void>(BITNOT(*both));
      static_cast<void>(BITAND(*both, *result));
      break;
    }
    case SetOperation::difference: {
      const auto without = complement_of(b);
      static_cast<void>(BITAND(*without, *result));
      break;
    }
  }
  return result;
}

/// An absent operand stands for every feature, so the symmetric difference with it is the
/// other's complement.
Owned<Bitmap> result_of(SetOperation op, const Operand& a, const Operand& b) {
  if (a.bits && b.bits) return combined(op, *a.bits, *b.bits);
  if (op == SetOperation::union_of) return all_set();
  if (!a.bits && !b.bits) return op == SetOperation::intersection ? all_set() : BITCRE();
  const auto& present = a.bits ? a.bits : b.bits;
  switch (op) {
    case SetOperation::intersection: return copy_of(*present);
    case SetOperation::symmetric_difference: return complement_of(*present);
    // With only `a` present, `b` stands for everything and nothing is left; with only `b` present,
    // everything but `b` is left.
    case SetOperation::difference: return a.bits ? BITCRE() : complement_of(*present);
    case SetOperation::union_of: break;
  }
  return all_set();
}

}  // namespace

SelectStatus SELJOIN(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     SetOperation op, std::int32_t a, std::int32_t b, std::int32_t c) {
  // Accepts 0 to 4, 6 to 8 and 11, before any shared state is touched.
  if (selection_class < 0 || selection_class > 11 || selection_class == 5 || selection_class == 9 ||
      selection_class == 10) {
    MESRTN("SELJOIN");
    FATAL("%1% is not a recognized feature class code", selection_class);
  }
  const auto code = static_cast<std::int32_t>(op);
  if (code < 1 || code > 4) {
    MESRTN("SELJOIN");
    FATAL("%1% is not a recognized opcode", code);
  }
  auto& state = selcmn();
  const auto saved = state.set_number;
  // Both operands are copies by the time the target is overwritten, so `c` may equal `a` or `b`.
  const auto first = operand(name, selection_class, subclass, a);
  const auto second = operand(name, selection_class, subclass, b);
  // Read for its total, which can supply the feature count when both operands are absent.
  const auto target = operand(name, selection_class, subclass, c);
  // Absent sets give 0, so totals of 0, 120 and 0 yield 120; the class itself is counted only when
  // all three are absent.
  auto total = std::max({first.total, second.total, target.total});
  if (total == 0) {
    const auto count = class_count(name, selection_class, subclass);
    if (!count) {
      SELSTA(saved);
      return SelectStatus::failed;
    }
    total = *count;
  }
  SELSTA(c);
  if (SELRD2(name, selection_class, subclass, total) != SelectStatus::ok) {
    SELSTA(saved);
    return SelectStatus::failed;
  }
  state.bitmap = result_of(op, first, second);
  // Counted afresh from the result, and set before SELWRT records the set.
  state.current.counts = {BITCNT(*state.bitmap, total), total};
  SELWRT();
  SELSTA(saved);
  return SelectStatus::ok;
}

}  // namespace zor::drawing::selections
