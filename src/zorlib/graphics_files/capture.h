// Turns the calls of the graphics kernel into the bytes of records, keeping the drawing's box.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "zorlib/graphics_files/graphics_format.h"

namespace zor {

/// The point of `clip` nearest to `point`.
[[nodiscard]] PagePoint CPCLIP(PagePoint point, const PageBox& clip);

class DrawingCapture {
 public:
  /// The bytes that the call adds to the file. A pen lift and a move before the first mark are held
  /// back, so that a drawing of nothing else stays empty. No value when the record cannot be
  /// stored.
  [[nodiscard]] std::optional<std::string> add(GraphicsRecord record,
                                               std::span<const GraphicsWord> data,
                                               const PageBox& clip);

  [[nodiscard]] bool has_drawing() const { return started_; }

  PageBox box;

 private:
  void widen(PagePoint lower, PagePoint upper, const PageBox& clip);
  void widen_by_points(GraphicsRecord record, std::span<const GraphicsWord> data,
                       const PageBox& clip);

  bool started_ = false;
  bool pen_lifted_ = false;
  std::optional<PagePoint> held_move_;
};

}  // namespace zor
