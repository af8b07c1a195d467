// The drawing interface through which the graphics kernel draws on the current canvas:
// transformations, lines, polygons, tiles, dots, colours, pen attributes, clipping, clearing and
// batching. While the map layer records a display list, geometry is recorded instead of drawn and
// attributes are recorded as well as applied. Pixel arguments count from the bottom-left corner;
// point arrays hold x, y pairs in kernel units unless said otherwise.
//
//   SETLINECOLOR(red);
//   DRAWLINE(10, 90, 50, 90);
//   MAKECURRENT();  // on the screen now
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "window/canvases/canvas_record.h"
#include "window/map_layer/map_layer.h"

namespace zor::window {

void VGKTRANS(const KernelMatrix& forward, const KernelMatrix& inverse);
/// The first six the forward map transformation, the last six its inverse.
void MAPTRANS(const std::array<double, 12>& matrices);
void DRAWLINE(int x1, int y1, int x2, int y2);
/// `count` points of the array (what the array holds at most); above 510 the assertion line, and
/// all are drawn.
void DRAWLINES(int count, std::span<const float> points);
/// Pixels; above 5010 points the assertion line, and all are filled.
void FILLPOLYGON(int count, std::span<const float> points);
void TILEPOLYGON(int count, std::span<const float> points);
void DRAWBOX(int x1, int y1, int x2, int y2);
/// The dot's colour becomes the line colour of every canvas.
void DRAWDOT(int x, int y, int size, const ColorRecord& colour);
void SETLINECOLOR(const ColorRecord& colour);
void SETFILLCOLOR(const ColorRecord& colour);
void SETFILLPIXEL(std::uint32_t pixel);
void RESETFILLPIXEL();
void SETFILLPAT(int colour_index);
/// 0 draws 1 wide and is recorded as 0.
void SETLINEWIDTH(int width);
/// 1 round, 2 square, any other flat.
void SETVKLINECAP(int cap_code);
/// 1 round, 2 bevel, any other mitre.
void SETVKLINEJOIN(int join_code);
void CLEARVIEW();
void DRAGMODE(int flag);
[[nodiscard]] int GETDRAGMODE();
void PANMODE(int ignored);
void DRAWBATCHING(int flag);
/// Runs what the queue holds and draws the buffered polylines.
void MAKECURRENT();
[[nodiscard]] int GETBWID(double width);
void SETBRUSHCOLOR(const ColorRecord& colour);
[[nodiscard]] int GETDYNPAN();
void GRACONTEXTRESET();
/// The tile brush of every canvas from pattern slot |pattern| (less 10000 above 10000), `rows` x
/// `columns` (at most 256 each); negative patterns fill transparently.
void SETTILEPAT(int pattern, int rows, int columns);
/// The second colour becomes the first tile colour and the first the second.
void SETTILEFILLLCOLOR(const ColorRecord& first, const ColorRecord& second);
void RESETCMAP(int index, const ColorRecord& colour);
void SETCLIPEDGE(int left, int right, int top, int bottom);
[[nodiscard]] int RASINI();

// Called from value-form code only.
void WINDOWWAIT(int flag);
void setxorline(int mode, int width);
/// The last key of the canvases as the character '0' + its code; nothing when there is none.
[[nodiscard]] std::optional<char> GetXKeyStroke();
/// The set bits of the one-bit image (`width` words a row) at (x, y) in the record's colour, the
/// record read as it comes.
int rasdsp(std::span<const std::uint16_t> words, int width, int height, const ColorRecord& colour,
           int x, int y);
int vgk_save_rect(double x1, double y1, double x2, double y2, int& width, int& height);
int vgk_restore_at(double x, double y);
int vgk_space_after(double x, double y, int& px, int& py, int& right, int& down);
[[nodiscard]] std::uint32_t vgk_background_rgb();
/// The tile state that `SETTILEPAT` leaves and `TILEPOLYGON` reads: 1 fills transparently.
[[nodiscard]] int GetTileState();
void SetTileState(int state);

}  // namespace zor::window
