/*
 * Marks the records of a shapefile that satisfy an expression. SHPSEL opens a driver cursor,
 * parses the expression once against its columns, then tests record after record with DABSEL.
 * SelectionScope returns the pool references and closes the cursor on each way out after the
 * opening.
 */
#include "display/layers/shapefiles/shape_selection.h"

#include <cstddef>
#include <utility>

#include "display/layers/shapefiles/reference_entries.h"
#include "display/layers/shapefiles/selection_evaluation.h"
#include "display/layers/shapefiles/selection_parser.h"
#include "display/layers/shapefiles/selection_pools.h"
#include "platform/vkbase/messages.h"

namespace zor::layers {
namespace {

using namespace selection;

/// Closes a driver cursor and returns a parse's references however the selection ends.
class SelectionScope {
 public:
  explicit SelectionScope(std::int32_t driver) : driver_(driver) {}
  SelectionScope(const SelectionScope&) = delete;
  SelectionScope& operator=(const SelectionScope&) = delete;
  ~SelectionScope() {
    SHPREL(postfix_);
    pools().parsing = false;
    static_cast<void>(SHAPELAYER_CLOSE_F(driver_));
  }
  /// Keeps the elements of a parse until the selection ends.
  const ElementList& hold(ElementList postfix) {
    // Holds one list only; a second call would drop the first without returning its references.
    postfix_ = std::move(postfix);
    return postfix_;
  }

 private:
  std::int32_t driver_;
  ElementList postfix_;
};

}  // namespace

std::int32_t SHPSEL(std::string_view path, std::int32_t cursor, std::string_view expression,
                    std::vector<bool>& selected) {
  std::int32_t driver = -1;
  if (const auto status = SHAPELAYER_OPEN_F(path, driver); status != 0) {
    INFORM("Cannot open shape file %1%", path);
    return status;
  }
  // Made only after the opening succeeded, so a failed one closes nothing.
  SelectionScope scope(driver);
  pools().parsing = true;
  auto parsed = SHPPAR(driver, expression);
  pools().parsing = false;
  if (!parsed) return -1;
  const ElementList& postfix = scope.hold(std::move(parsed->first));
  if (parsed->second != truth) return -2;
  std::vector<double> results;
  std::int32_t record = 0;
  auto status = SHAPELAYER_FIRST_F(driver, record);
  while (status == 0) {
    // Record 1 is entry 0 of `selected`. Entries are only ever set to true, so earlier marks stay.
    if (DABSEL(postfix, driver, cursor, results) && record >= 1 &&
        static_cast<std::size_t>(record) <= selected.size())
      selected[static_cast<std::size_t>(record - 1)] = true;
    status = SHAPELAYER_NEXT_F(driver, record);
  }
  // A positive status is the normal end and becomes 0; a negative one is returned, with the marks
  // made so far kept.
  return status < 0 ? status : 0;
}

}  // namespace zor::layers
