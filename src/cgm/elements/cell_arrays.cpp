#include "cgm/elements/cell_arrays.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cgm/core/input.h"
#include "cgm/core/values.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/defaults.h"
#include "cgm/elements/records.h"
#include "cgm/elements/view.h"

namespace zor::cgm {
namespace {

constexpr std::size_t one_batch_floats = 1200;

using Corner = std::array<float, 2>;

Corner plus(const Corner& a, const Corner& b) { return {a[0] + b[0], a[1] + b[1]}; }
Corner minus(const Corner& a, const Corner& b) { return {a[0] - b[0], a[1] - b[1]}; }
Corner times(const Corner& a, float k) { return {a[0] * k, a[1] * k}; }

// A run of equal cells in one row: its first cell, its length and its colour.
struct Run {
  int row = 0;
  int first = 0;
  int count = 0;
  float index = 0;
  Rgb colour;
  int device = 1;  ///< the colour index the workstation receives
  bool operator==(const Run& other) const { return index == other.index && colour == other.colour; }
};

// Reads the rows of one batch into runs; answers false when the colours ended.
bool read_rows(cgx_context& context, int nx, int rows, bool direct, std::vector<Run>& runs,
               Status& status) {
  status = Status::ok;
  const std::size_t per_cell = direct ? 3 : 1;
  for (int row = 0; row < rows; ++row) {
    if (context.encoding == Encoding::binary) {
      if (status = cgx_align_data(context); status != Status::ok) return false;
    }
    int cell = 0;
    while (cell < nx) {
      std::array<float, 4> entry{};
      const int got = cgx_read_values(context, ParameterType::colour_list,
                                      std::span(entry).first(per_cell + 1));
      if (got < 0) status = static_cast<Status>(got);
      if (got < static_cast<int>(per_cell + 1)) return false;
      Run run{row, cell, std::max(1, cgx_to_integer(entry[0])), entry[1], {}};
      if (direct) {
        run.colour = cgx_normalise_colour(context, {entry[1], entry[2], entry[3]});
        run.index = 0;
      }
      // A run ends at the end of its row.
      run.count = std::min(run.count, nx - cell);
      cell += run.count;
      if (!runs.empty() && runs.back().row == row && runs.back() == run)
        runs.back().count += run.count;
      else
        runs.push_back(run);
    }
  }
  return true;
}

// The colour the workstation receives for a run: a device index, or 1 and the colour.
Status map_run(cgx_context& context, Run& run, bool direct, int& device) {
  auto status = Status::ok;
  const bool takes_indices = context.colour_capabilities.keeps_colours;
  if (direct) {
    device = takes_indices ? cgx_map_rgb(context, run.colour, status) : 1;
    return status;
  }
  int index = static_cast<int>(std::lround(run.index));
  const bool known = index >= 0 && index <= context.max_colour_index;
  if (takes_indices) {
    device = cgx_map_index(context, known ? index : 0, status);
    (void)cgx_colour_of_index(context, known ? index : 0, run.colour);
    return status;
  }
  (void)cgx_colour_of_index(context, known ? index : 1, run.colour);
  device = 1;
  return Status::ok;
}

// Each run with the colour the workstation receives; runs of colour indices that come to one
// device index are merged again, never across the end of a row.
Status convert_runs(cgx_context& context, bool direct, std::vector<Run>& runs) {
  for (auto& run : runs) {
    if (const auto s = map_run(context, run, direct, run.device); s != Status::ok) return s;
  }
  if (direct || !context.colour_capabilities.keeps_colours) return Status::ok;
  std::vector<Run> merged;
  merged.reserve(runs.size());
  for (const auto& run : runs) {
    if (!merged.empty() && merged.back().row == run.row && merged.back().device == run.device)
      merged.back().count += run.count;
    else
      merged.push_back(run);
  }
  runs = std::move(merged);
  return Status::ok;
}

// The runs as the cell-array operation takes them: (count, device index) pairs for a workstation
// that keeps colour indices, else (count, red, green, blue) groups.
std::vector<float> run_values(const std::vector<Run>& runs, bool indices) {
  std::vector<float> values;
  values.reserve(runs.size() * (indices ? 2 : 4));
  for (const auto& run : runs) {
    values.push_back(static_cast<float>(run.count));
    if (indices)
      values.push_back(static_cast<float>(run.device));
    else
      values.insert(values.end(), {run.colour.red, run.colour.green, run.colour.blue});
  }
  return values;
}

struct Batch {
  Corner p, q, r;
  int rows = 0;
};

// Paints the runs of a batch, each as one filled rectangle or parallelogram; the fill record is
// first made solid in the background colour when `first`.
Status paint_runs(cgx_context& context, const Batch& batch, const CellArrayBatch& shape, bool first,
                  const std::vector<Run>& runs) {
  if (first) {
    if (const auto s = cgx_solid_fill(context, 0, context.current.background); s != Status::ok)
      return s;
  }
  const Corner c = times(minus(batch.r, batch.p), 1.0F / static_cast<float>(shape.nx));
  const Corner r = times(minus(batch.q, batch.r), 1.0F / static_cast<float>(batch.rows));
  auto& record = context.fill_record;
  for (const auto& run : runs) {
    record.colour_index = run.device;
    record.colour = run.colour;
    record.mask |= 0x01;
    if (context.workstation.fill_attributes) {
      if (const auto s = context.workstation.fill_attributes(context.handle, record);
          s != Status::ok)
        return s;
    }
    const Corner o = plus(plus(batch.p, times(r, static_cast<float>(run.row))),
                          times(c, static_cast<float>(run.first)));
    const Corner along = times(c, static_cast<float>(run.count));
    auto status = Status::ok;
    if (shape.axis_aligned) {
      const Corner far = plus(plus(o, along), r);
      (void)cgx_fill_rectangle(context, {o[0], o[1], far[0], far[1]}, status);
    } else if (context.workstation.fill) {
      const Corner a = plus(o, along);
      const Corner b = plus(a, r);
      const Corner d = plus(o, r);
      const std::array<Point, 5> corners{
          {{o[0], o[1]}, {a[0], a[1]}, {b[0], b[1]}, {d[0], d[1]}, {o[0], o[1]}}};
      (void)context.workstation.fill(context.handle, context.edge_record, record, corners, status);
    }
    if (status != Status::ok) return status;
  }
  return Status::ok;
}

// One batch: offered to the workstation's cell-array operation, and painted here when it has
// none or leaves the painting to the interpreter (answer 1). `painted` tells whether a batch was
// painted before, whose fill set-up the later ones keep.
Status draw_batch(cgx_context& context, CellArrayBatch shape, const Batch& batch, bool direct,
                  std::vector<Run>& runs, bool& painted) {
  if (const auto s = convert_runs(context, direct, runs); s != Status::ok) return s;
  if (context.workstation.cell_array) {
    const auto values = run_values(runs, context.colour_capabilities.keeps_colours);
    shape.corners = {batch.p[0], batch.p[1], batch.q[0], batch.q[1], batch.r[0], batch.r[1]};
    shape.rows = batch.rows;
    shape.runs = values;
    auto status = Status::ok;
    const int answer = context.workstation.cell_array(context.handle, shape, status);
    if (status != Status::ok) return status;
    if (answer != 1) return Status::ok;
  }
  const bool first = !painted;
  painted = true;
  return paint_runs(context, batch, shape, first, runs);
}

}  // namespace

Status cgx_draw_cell_array(cgx_context& context, const CellArray& cells) {
  const bool direct = context.current.colour_selection_mode != 0;
  const auto per_cell = static_cast<std::size_t>(direct ? 4 : 2);
  std::array<float, 6> device{cells.p[0], cells.p[1], cells.q[0],
                              cells.q[1], cells.r[0], cells.r[1]};
  cgx_transform_points(context, device, device);
  const Corner p{device[0], device[1]};
  const Corner q{device[2], device[3]};
  const Corner r{device[4], device[5]};
  const bool whole =
      static_cast<std::size_t>(cells.nx) * static_cast<std::size_t>(cells.ny) * per_cell <=
      one_batch_floats;
  const int batches = whole ? 1 : cells.ny;
  const Corner row_step = times(minus(q, r), 1.0F / static_cast<float>(cells.ny));
  Batch batch{p, whole ? q : plus(r, row_step), r, whole ? cells.ny : 1};
  // Axis-parallel sides in VDC, within the VDC tolerance.
  const Corner side = minus(cells.r, cells.p);
  const Corner up = minus(cells.r, cells.q);
  const float t = context.vdc_tolerance;
  CellArrayBatch shape{.array_corners = device,
                       .nx = cells.nx,
                       .ny = cells.ny,
                       .colour_precision = cells.colour_precision,
                       .axis_aligned = std::fabs(side[0] * up[0] + side[1] * up[1]) <= t &&
                                       (std::fabs(side[0]) <= t || std::fabs(up[0]) <= t)};
  std::vector<Run> runs;
  bool painted = false;
  for (int b = 0; b < batches; ++b) {
    runs.clear();
    auto status = Status::ok;
    const bool complete = read_rows(context, cells.nx, batch.rows, direct, runs, status);
    if (status != Status::ok) return status;
    shape.first = b == 0;
    if (const auto s = draw_batch(context, shape, batch, direct, runs, painted); s != Status::ok)
      return s;
    if (!complete) return Status::ok;
    batch.p = plus(batch.p, row_step);
    batch.q = plus(batch.q, row_step);
    batch.r = plus(batch.r, row_step);
  }
  return Status::ok;
}

}  // namespace zor::cgm
