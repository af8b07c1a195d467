// The few things that the runtime asks of the display library above it. The answers here are those
// of a program that draws nothing; a display overrides them and installs itself.
#pragma once

#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "support/status.h"
#include "zorlib/display/number_text.h"

namespace zor {

/// The items of the page that a graphics file records.
enum class PageItem { units_factor = 4, units_kind = 6 };

/// The items of the text symbol that attribute channels follow.
enum class TextItem { number_precision = 15 };

class DisplayServices {
 public:
  virtual ~DisplayServices() = default;

  /// Whether drawing output is being held back.
  [[nodiscard]] virtual bool PLTHLQ() const { return false; }
  [[nodiscard]] virtual float VALPGE(PageItem /*item*/) const { return 1.0F; }
  [[nodiscard]] virtual float VALCTX(TextItem /*item*/) const {
    return static_cast<float>(text_number_precision());
  }
  /// Map item `item` of the current map; a program without maps has none and answers 0.
  [[nodiscard]] virtual double VALMAP(int /*item*/) const { return 0.0; }
  /// Makes `units` the coordinate units of the next drawing; without maps it fails.
  [[nodiscard]] virtual Status CUNITS(int /*units*/) const { return Status::failed; }
  /// (x, y) in the units `kind` taken to page units; without maps they are page units already.
  [[nodiscard]] virtual Point TRNPGE(Point point, int /*kind*/) const { return point; }
  /// Thins a line before it is drawn.
  virtual void WEDPTS(std::vector<Point>& /*points*/) const {}
};

[[nodiscard]] const DisplayServices& display();

/// `services` must outlive its use. Null brings back the answers above.
void install_display(const DisplayServices* services);

}  // namespace zor
