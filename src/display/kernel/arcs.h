// Arcs and spirals drawn as chains of vectors, and the polar pen about the pivot point. Angles
// are radians for `EMARC` and angle units (`DEGREE`, `RADIAN` ...) for the recorded primitives.
//
//   DEGREE();  MOVE(2, 2);
//   ARC(1, 0, 90);             // a quarter circle about (2, 2); the pen ends back at (2, 2)
//   DPOLAR(1, 45);             // from the pivot's polar position to radius 1 at 45 degrees
#pragma once

namespace zor::drawing {

/// From the pen position along the curve whose angle (radians) and radius change linearly from
/// (a0, r0) to (a1, r1) about (cx, cy); the pen ends exactly at the end point. Arguments that are
/// not finite draw nothing; at most 100,000 vectors are drawn.
void EMARC(double a0, double r0, double a1, double r1, double cx, double cy);

/// The arc of `radius` (above 0) about the pen position from angle `start` to `end`; the pen ends
/// at the centre.
void ARC(float radius, float start, float end);

/// To the polar position (`radius`, `angle`) about the pivot, or by that much in relative mode,
/// along a spiral (or straight there with the pen lifted).
void DPOLAR(float radius, float angle);

/// Back to process start, for the kernel's reset.
void reset_polar_position();

}  // namespace zor::drawing
