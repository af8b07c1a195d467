// Undoes a step on every way out of a scope, unless the step has been committed.
//
//   Rollback remove_output([&] { delete_output(name); });
//   ...
//   remove_output.commit();
#pragma once

#include <functional>
#include <utility>

#include "support/interrupt.h"

namespace zor {

/// Runs its undo step when destroyed, unless committed. An empty one does nothing.
class [[nodiscard]] Rollback {
 public:
  Rollback() = default;
  /// `undo` must not throw. Interrupts are held back while it runs.
  explicit Rollback(std::function<void()> undo) : undo_(std::move(undo)) {}
  /// Takes the undo step over; `other` will do nothing.
  Rollback(Rollback&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
  /// Runs the step held so far, unless committed, and holds that of `other`.
  Rollback& operator=(Rollback other) noexcept {
    undo_.swap(other.undo_);
    return *this;
  }
  ~Rollback() {
    if (!undo_) return;
    const InterruptShield shield;
    undo_();
  }

  /// Keeps the step: nothing is undone from now on.
  void commit() { undo_ = nullptr; }

 private:
  std::function<void()> undo_;
};

}  // namespace zor
