/*
 * Routes output operations to the table of function pointers registered for the open kind.
 * `register_driver` fills the slots, `UPDOPN` stores the kind in the shared block, and `driver()`
 * looks the table up afresh when an operation arrives. `UPDBEG` and `UPDEND` bracket a picture
 * through the `picture_open` flag, while the drawing calls go through `pass`, which drops those
 * that the driver leaves empty. `install_output_dispatch` hooks these routines into the kernel's
 * and the image rows' call tables, so it and the registrations must come before the first output.
 */
#include "display/plot/dispatch/dispatch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "display/images/entries/plot_rows.h"
#include "display/kernel/output_dispatch.h"
#include "display/kernel/text_bridge.h"
#include "display/maps/pages.h"
#include "display/plot/dispatch/image_resolution.h"
#include "platform/vkbase/files.h"
#include "support/text.h"
#include "zorlib/files/formatted_files.h"

namespace zor::drawing::plot {
namespace {

// A static inside the function exists from its first use, so a driver can register however early
// it starts. Slots begin null, which is how a kind without a driver is recognised.
std::array<const DriverOperations*, kind::highest + 1>& drivers() {
  static std::array<const DriverOperations*, kind::highest + 1> table{};
  return table;
}

/// The driver of the open kind; null when none is.
const DriverOperations* driver() {
  // The range test comes before the cast, since a negative kind would become a huge index. Kinds 0
  // and 1 are in range but `register_driver` never fills them, so a closed output (kind 0) also
  // yields null.
  const std::int32_t k = updcmn().kind;
  return k >= 0 && k <= kind::highest ? drivers()[static_cast<std::size_t>(k)] : nullptr;
}

/// Calls the driver's entry `member` with `arguments`; nothing when the driver has none.
template <class Member, class... Arguments>
void pass(Member member, Arguments&&... arguments) {
  // Both the table and its entry are tested before the call. Forwarding keeps references intact,
  // so the `width` of `UPDLWD` reaches the driver as the caller's own variable.
  if (const DriverOperations* d = driver(); d && d->*member)
    (d->*member)(std::forward<Arguments>(arguments)...);
}

bool metafile(std::int32_t k) {
  return k == kind::placeable_metafile || k == kind::enhanced_metafile;
}

/// The name known to be writable and no old file of it left; the creation's failure otherwise.
std::int32_t clear_the_name(std::string_view name) {
  // With an error code the query does not throw; a name that does not exist yet fails the `exists`
  // test below and goes on to the trial creation.
  std::error_code failure;
  const auto status = std::filesystem::status(std::string(name), failure);
  // A device or a pipe is written as it is, never removed.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_directory(status))
    return 0;
  // Creating and deleting the file proves that the name can be written and discards old contents
  // in one go. The close comes before the delete because Windows may refuse to delete an open
  // file.
  auto created = ACREAT(name, Creation::at_once);
  if (!created) return -1;
  if (ACLOSE(created) != Status::ok) return -1;
  return ADELET(name) == Status::ok ? 0 : -1;
}

}  // namespace

DispatchBlock& updcmn() {
  static DispatchBlock block;
  return block;
}

void register_driver(std::int32_t first, std::int32_t last, const DriverOperations& operations) {
  // The range is clamped to 2..8, so 0 to 99 would fill just those seven slots. The address is
  // stored, not a copy: the table must live as long as the dispatch, and a later registration of
  // the same kind replaces it.
  for (std::int32_t k = std::max(first, kind::postscript); k <= std::min(last, kind::highest); ++k)
    drivers()[static_cast<std::size_t>(k)] = &operations;
}

std::int32_t UPDOPN(std::int32_t kind, std::string_view name) {
  DispatchBlock& block = updcmn();
  // The kind is stored before the driver's `open` runs, because `driver()` reads it from the block
  // and the driver may ask for it too. Each failure below puts it back to 0, which turns later
  // operations into no-ops.
  block.kind = kind;
  block.picture_open = false;
  UPDKND(0);
  if (!trim(name).empty()) {
    if (const std::int32_t status = clear_the_name(name); status != 0) {
      block.kind = 0;
      return status;
    }
  }
  const DriverOperations* d = driver();
  // A kind without a driver, or a driver without an `open` entry, counts as opened with status 0.
  // Only a negative status closes the kind again.
  const std::int32_t status = d && d->open ? d->open(kind, name) : 0;
  if (status < 0) block.kind = 0;
  return status;
}

std::optional<DeviceDescription> UPDBEG() {
  const DriverOperations* d = driver();
  // The flag is set only after the driver has returned a description, so an `UPDEND` after a
  // failed begin does not reach the driver.
  if (!d || !d->begin) return std::nullopt;
  auto description = d->begin();
  if (!description) return std::nullopt;
  // The text engine gets the same whole number of dots for both axes.
  const auto dots = static_cast<std::int32_t>(description->resolution);
  TXRES(dots, dots);
  updcmn().picture_open = true;
  return description;
}

void UPDEND() {
  // A second end without a new begin stops here. The flag is cleared after the driver's `end`,
  // which therefore still sees the picture as open.
  if (!updcmn().picture_open) return;
  pass(&DriverOperations::end);
  updcmn().picture_open = false;
}

void UPDNPG() { pass(&DriverOperations::new_page); }
void UPDHCP() { pass(&DriverOperations::hard_copy); }
void UPDCLT(std::int32_t entry, const ColorRecord& colour) {
  pass(&DriverOperations::colour_table, entry, colour);
}
void UPDGRB() { pass(&DriverOperations::group_begin); }
void UPDGRE() { pass(&DriverOperations::group_end); }
void UPDLIN(std::span<const OutputPoint> points) { pass(&DriverOperations::line, points); }
void UPDLCL(const ColorRecord& colour) { pass(&DriverOperations::line_colour, colour); }
void UPDDSH(std::int32_t pattern) { pass(&DriverOperations::dash, pattern); }
// A width replaced by the driver comes back to a direct caller of this routine; the same holds for
// the cap and the join below.
void UPDLWD(std::int32_t& width) { pass(&DriverOperations::line_width, width); }
void UPDCAP(std::int32_t& cap) { pass(&DriverOperations::line_cap, cap); }
void UPDJON(std::int32_t& join) { pass(&DriverOperations::line_join, join); }
void UPDPGN(std::span<const OutputPoint> points) { pass(&DriverOperations::polygon, points); }
void UPDFLS(std::int32_t edges) { pass(&DriverOperations::fill_start, edges); }
void UPDFCL(const ColorRecord& colour) { pass(&DriverOperations::fill_colour, colour); }
void UPDSFP(std::int32_t index) { pass(&DriverOperations::solid_fill, index); }
void UPDLTL(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> bits) {
  pass(&DriverOperations::load_tile, tile, width, height, bits);
}
void UPDSTL(std::int32_t tile, std::int32_t width, std::int32_t height, const ColorRecord& ones,
            const ColorRecord& zeros) {
  pass(&DriverOperations::tile_fill, tile, width, height, ones, zeros);
}
void UPDTXT(const OutputText& text) { pass(&DriverOperations::text, text); }

std::int32_t UPDENC(std::int32_t font) {
  const DriverOperations* d = driver();
  // Without a driver or an `encode` entry the answer is -1, the same as for a font that the driver
  // cannot use.
  return d && d->encode ? d->encode(font) : -1;
}

void UPDMRK(OutputPoint at, std::int32_t marker, double first, double second) {
  pass(&DriverOperations::marker, at, marker, first, second);
}
void UPDMCL(const ColorRecord& colour) { pass(&DriverOperations::marker_colour, colour); }

std::int32_t UPDCLP(OutputBox box) {
  const DriverOperations* d = driver();
  if (!d) return 0;
  // For metafiles the clip rectangle doubles as the page size: while the flag is 1, its upper
  // right corner becomes the window extent, so a box from 0, 0 to 5500, 4250 sends 5500 and 4250.
  // At any other flag value the rectangle is dropped.
  if (metafile(updcmn().kind)) {
    if (page_size_flag() != 1) return 0;
    const std::int32_t result = d->window_extent ? d->window_extent(box.x2, box.y2) : 0;
    if (d->clip) (void)d->clip(box);
    return result;
  }
  return d->clip ? d->clip(box) : 0;
}

void UPDCLI(std::int32_t on) { pass(&DriverOperations::clipping, on); }
void UPDTBX(OutputBox box) { pass(&DriverOperations::text_box, box); }
void UPDLOC(std::int32_t& /*key*/, std::int32_t& /*x*/, std::int32_t& /*y*/) {}
void UPDIMG(const ImageHeader& header) { pass(&DriverOperations::image, header); }
void UPDCEL(const ImageCells& cells) { pass(&DriverOperations::cells, cells); }
void UPDDOT(OutputPoint at, std::int32_t size, const ColorRecord& colour) {
  pass(&DriverOperations::dot, at, size, colour);
}
void UPDEPB(OutputPoint at, double scale) { pass(&DriverOperations::eps_begin, at, scale); }
void UPDEPI(std::span<const std::int32_t> characters) {
  pass(&DriverOperations::eps_data, characters);
}
void UPDEPE() { pass(&DriverOperations::eps_end); }
void UPDFST(std::int32_t value, std::string_view style) {
  pass(&DriverOperations::fill_style, value, style);
}
void UPDPSM(std::int32_t flag) { pass(&DriverOperations::postscript_mode, flag); }

std::array<double, 4> UPDPAG() {
  const std::array page{static_cast<double>(maps::VALPGE(9)), static_cast<double>(maps::VALPGE(10)),
                        static_cast<double>(maps::VALPGE(11)),
                        static_cast<double>(maps::VALPGE(12))};
  // One bad maximum replaces the whole rectangle, minimums included: 1, 1, 0, 5 becomes 0, 0, 8.5,
  // 11.
  if (page[2] <= 0 || page[3] <= 0) return {0, 0, 8.5, 11};
  return page;
}

namespace {

void install_kernel_calls() {
  OutputCalls& out = output_calls();
  out.begin = UPDBEG;
  out.end = UPDEND;
  out.new_page = UPDNPG;
  out.hard_copy = UPDHCP;
  out.colour_table = UPDCLT;
  out.group_begin = UPDGRB;
  out.group_end = UPDGRE;
  out.line = UPDLIN;
  out.line_colour = UPDLCL;
  out.dash = UPDDSH;
  // The kernel passes these three by value, so each wrapper offers its own copy as the reference
  // and the driver's replacement ends with the call.
  out.line_width = [](std::int32_t width) { UPDLWD(width); };
  out.line_cap = [](std::int32_t cap) { UPDCAP(cap); };
  out.line_join = [](std::int32_t join) { UPDJON(join); };
  out.polygon = UPDPGN;
  out.fill_start = UPDFLS;
  out.fill_colour = UPDFCL;
  out.solid_fill = UPDSFP;
  out.load_tile = UPDLTL;
  out.tile_fill = UPDSTL;
  out.text = UPDTXT;
  out.encode = UPDENC;
  out.clip = [](OutputBox box) { (void)UPDCLP(box); };
  out.text_box = UPDTBX;
  out.locate = nullptr;
  out.dot = UPDDOT;
  // The kernel also sends a box, which the drivers' entry has no place for.
  out.eps_begin = [](OutputPoint at, double scale, OutputBox /*box*/) { UPDEPB(at, scale); };
  out.eps_data = UPDEPI;
  out.eps_end = UPDEPE;
}

void install_image_rows() {
  images::PlotOutput& rows = images::plot_output();
  rows.set_image_resolution = set_image_resolution;
  // The braces fill `ImageHeader` by position and all its fields have one type, so reordering the
  // struct would swap values without an error. The parameter `rows` hides the outer reference of
  // that name.
  rows.UPDIMG = [](std::int32_t mode, std::int32_t columns, std::int32_t rows, std::int32_t width,
                   std::int32_t height, std::int32_t x, std::int32_t y) {
    UPDIMG({mode, columns, rows, width, height, x, y});
  };
  // `count` lands in the `rows` field of `ImageCells`; here too the order of the fields matters.
  rows.UPDCEL = [](std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t columns, std::int32_t count, std::span<const std::int32_t> values) {
    UPDCEL({x, y, width, height, columns, count, values});
  };
}

}  // namespace

void install_output_dispatch() {
  install_kernel_calls();
  install_image_rows();
}

}  // namespace zor::drawing::plot
