// The picture transformation: the affine mapping from VDC to the device that the first primitive
// of a picture body sets up, the viewports of the workstations, the flattening tolerances and the
// device ranges of widths and sizes, the clip rectangle.
//
//   if (context.view_pending) status = cgx_set_view(context);
//   cgx_transform_points(context, points, points);       // VDC pairs to device pairs, in place
#pragma once

#include <array>
#include <span>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The whole set-up of a picture's view: window, viewports, mapping, tolerance, widths, colour
/// table, clearing and clip. The first failing workstation status ends it.
[[nodiscard]] Status cgx_set_view(cgx_context& context);

/// Tells the workstation the device window of the picture (slot 13).
[[nodiscard]] Status cgx_notify_window(cgx_context& context);

/// Maps pairs (x, y) from VDC to the device; `out` may be `in`.
void cgx_transform_points(const cgx_context& context, std::span<const float> in,
                          std::span<float> out);

/// Maps a displacement: the image of `v` less the image of the origin.
void cgx_transform_vector(const cgx_context& context, std::array<float, 2>& v);

/// The device length of the VDC displacement (length, 0), with the sign of `length`.
[[nodiscard]] float cgx_device_length(const cgx_context& context, float length);

/// Hands the clip rectangle, in ordered device coordinates, to the workstation.
[[nodiscard]] Status cgx_set_clip(cgx_context& context);

/// Solves a·X = B by Gauss-Jordan elimination with full pivoting; `a` (row-major) becomes its
/// inverse and each vector of `b` its solution.
void cgxs3b3(std::array<float, 9>& a, std::span<std::array<float, 3>> b);

/// The inputs of one workstation's viewport.
struct ViewportFit {
  std::array<float, 4> view_fraction{0, 0, 1, 1};
  bool centre = false;
  std::array<float, 4> vdc_extent{};
  std::array<float, 2> unit{};
  std::array<float, 2> size{};
  bool metric = false;
  float scale = 0;
  int rotation = 0;
};

/// The viewport, in workstation units, of a picture on one workstation.
[[nodiscard]] std::array<float, 4> cgx_fit_viewport(const ViewportFit& fit);

}  // namespace zor::cgm
