// The page player's workstation: the block it hands the interpreter as its handle, the routines
// that make, open and close it, and the slots that turn the interpreter's polylines and filled
// polygons into kernel lines and shade fills on the current page. One play at a time reads the
// page state through the slots.
//
//   PageState page{...};
//   auto block = cgm_ws_alloc(status);  cgm_ws_open(*block);
//   cgmtrn(context, WorkstationArguments{cgm_ws_version(), cgm_ws_table(page), block.get(), {1}});
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "cgm/core/workstation.h"
#include "display/kernel/state.h"

namespace zor::drawing {

/// The workstation block: flag bits 0 to 3 and a stream. No slot that draws reads it.
struct WorkstationBlock {
  std::uint32_t flags = 0;
  std::FILE* stream = nullptr;
};

/// The state of one play, which the slots read: the caller's scale and offsets, those of the
/// current picture, the extent last reported and the colours the interpreter told.
struct PageState {
  bool measure = false;
  float caller_scale = 1;
  float caller_x = 0;
  float caller_y = 0;
  float scale = 1;
  float x = 0;
  float y = 0;
  bool extent_received = false;
  bool metric = false;
  double factor = 0;
  std::array<float, 4> vdc{};
  std::array<std::array<float, 3>, 256> colours{};
  std::array<bool, 256> recorded{};
};

/// The status that ends a picture in measure mode before anything is drawn.
inline constexpr cgm::Status measuring_stop = static_cast<cgm::Status>(-1001);

/// The version text the page player gives the interpreter.
[[nodiscard]] std::string cgm_ws_version();

/// A zeroed block; nothing, with `status` -28, when memory is short.
[[nodiscard]] std::unique_ptr<WorkstationBlock> cgm_ws_alloc(cgm::Status& status);

/// Slot 0: clears flag bits 0 to 3 and sets the stream to standard output.
[[nodiscard]] cgm::Status cgm_ws_open(WorkstationBlock& block);

/// Slot 1.
[[nodiscard]] cgm::Status cgm_ws_close(WorkstationBlock& block);

/// Slot 3.
[[nodiscard]] cgm::Status cgm_ws_free(std::unique_ptr<WorkstationBlock> block);

/// Slot 8: flag bits 0, 2, 3 and 1 from option bits 0 to 3; `stream` becomes the block's stream.
[[nodiscard]] cgm::Status cgm_ws_set_flags(WorkstationBlock& block, std::uint32_t options,
                                           std::FILE* stream);

/// The start and end notices of a workstation.
[[nodiscard]] cgm::Status cgm_ws_begin(WorkstationBlock& block, int workstation,
                                       std::string_view type, std::string_view text);
[[nodiscard]] cgm::Status cgm_ws_end(WorkstationBlock& block, int workstation);

/// The page player's table: slots 14, 19, 23, 25, 40 and 72, reading and adjusting `page`.
[[nodiscard]] cgm::WorkstationTable cgm_ws_table(PageState& page);

/// Slot 14: records the colour of entries 0 to 255; other indexes are ignored.
[[nodiscard]] cgm::Status cgm_cb_colour(PageState& page, int index, int mode,
                                        const cgm::Rgb& colour);

/// Slot 19: answers 0, so the interpreter paints no background.
[[nodiscard]] int cgm_cb_clear(cgm::Status& status);

/// Slot 23: fills the polygon solid in the fill record's colour, whatever its interior style;
/// answers 0.
[[nodiscard]] int cgm_cb_fill(const PageState& page, const cgm::FillRecord& fill,
                              std::span<const cgm::Point> points, cgm::Status& status);

/// Slot 25: the polyline in runs of at most 256 points that join, at the record's width.
[[nodiscard]] cgm::Status cgm_cb_polyline(const PageState& page, const cgm::LineRecord& line,
                                          std::span<const cgm::Point> points);

/// Slot 40: the unit square.
[[nodiscard]] cgm::Status cgm_cb_device_extent(std::array<float, 4>& extent);

/// Slot 72: records the picture's extent and places it from the caller's scale and offsets;
/// answers 1, with `status` the measuring stop in measure mode.
[[nodiscard]] int cgm_cb_extent(PageState& page, int scaling_mode, double factor,
                                const std::array<float, 4>& vdc, cgm::Status& status);

/// The extent in inches of the last metric picture; abstract pictures take eight inches.
[[nodiscard]] std::array<double, 4> inches_of(const PageState& page);

}  // namespace zor::drawing
