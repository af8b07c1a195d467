/*
 * Plays a CGM file by wiring the page workstation into an interpreter context, and converts
 * workstation colours into the kernel's colour records. A play runs in fixed steps: create the
 * context, make and open the block, register the callback table, detect the encoding, open the
 * file, play it and release the font names. The first failing step decides the result. What was
 * acquired on the way sits in one holder whose destructor gives it back on each return path.
 */
#include "display/cgm_player/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cgm/control.h"
#include "cgm/core/input.h"
#include "display/cgm_player/page_workstation.h"

namespace zor::drawing {
namespace {

using namespace zor::cgm;

constexpr float full_scale = 32000;

std::int32_t word_of(std::int32_t high, std::int32_t low) {
  // The shift is done unsigned because `high` may be -1, and the mask keeps a negative `low` from
  // overwriting the high half. word_of(-1, 16000) gives 0xFFFF3E80.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                   (static_cast<std::uint32_t>(low) & 0xFFFFU));
}

// What a play holds until it ends, whatever its result: the stream, the workstation block with
// its end notice and close, and the context.
struct PlayResources {
  std::unique_ptr<cgx_context> context;
  std::unique_ptr<WorkstationBlock> block;
  bool begun = false;
  std::FILE* stream = nullptr;

  PlayResources() = default;
  PlayResources(const PlayResources&) = delete;
  PlayResources& operator=(const PlayResources&) = delete;
  ~PlayResources() {
    if (stream) std::fclose(stream);
    if (block) {
      // The end notice answers a begin notice, so it is sent only when cgm_ws_begin succeeded.
      if (begun) (void)cgm_ws_end(*block, 1);
      (void)cgm_ws_close(*block);
      (void)cgm_ws_free(std::move(block));
    }
    cgmtrn_release(std::move(context));
  }
};

// Whether an operation's status, or the worst grade it met, fails the step: grade 4, or grade 3
// after drawing what could be drawn. The end of the file while seeking and the measuring stop
// are no failures.
bool failed(cgx_context& context, Status status) {
  if (status == Status::end_while_seeking || status == measuring_stop) status = Status::ok;
  // The context's worst grade counts too, so a step that ends with an ok status still fails if a
  // grade 3 was met earlier.
  const int grade = std::max(cgx_status_grade(context, status), context.worst_grade);
  return grade >= 3;
}

}  // namespace

ColorRecord cgm_color_to_cmy(const std::array<float, 3>& rgb, int index,
                             const std::array<std::array<float, 3>, 256>& table,
                             const std::array<bool, 256>& recorded) {
  std::array<std::int32_t, 6> h{};
  const std::array<float, 3>* colour = nullptr;
  // A negative red marks a colour that was not given; the recorded table is tried next.
  if (rgb[0] >= 0 && index <= 1)
    colour = &rgb;
  else if (index >= 0 && index < 256 && recorded[static_cast<std::size_t>(index)])
    colour = &table[static_cast<std::size_t>(index)];
  if (colour) {
    // -1 in the first half-word marks a component record; otherwise that place holds the colour
    // index.
    h[0] = -1;
    for (std::size_t c = 0; c < 3; ++c)
      h[c + 1] = static_cast<std::int32_t>(std::trunc((1 - (*colour)[c]) * full_scale));
    // The part common to cyan, magenta and yellow moves into black. For rgb (0.5, 0.25, 0) the
    // components are 16000, 24000 and 32000, m is 16000, and the record holds 0, 8000, 16000 and
    // black 16000.
    const std::int32_t m = std::min({h[1], h[2], h[3]});
    for (std::size_t c = 1; c <= 3; ++c)
      h[c] -= m;
    if (h[4] + m <= static_cast<std::int32_t>(full_scale)) h[4] += m;
  } else {
    h[0] = index;
  }
  return {word_of(h[0], h[1]), word_of(h[2], h[3]), word_of(h[4], h[5])};
}

int cgm_play(std::string_view file, double scale, double x_offset, double y_offset,
             std::array<double, 4>& extent, bool measure) {
  // Declared before `held` so that it is destroyed after it: the context receives callbacks that
  // refer to this page.
  PageState page;
  page.measure = measure;
  page.caller_scale = page.scale = static_cast<float>(scale);
  page.caller_x = page.x = static_cast<float>(x_offset);
  page.caller_y = page.y = static_cast<float>(y_offset);
  extent = {};
  PlayResources held;
  auto created = cgmtrn(CreateArguments{stderr});
  // Taken over before the status is tested, so a context that came with an error is released as
  // well.
  held.context = std::move(created.context);
  if (!held.context || created.status != Status::ok) return context_failed;
  auto& context = *held.context;
  const std::string version = cgm_ws_version();
  auto status = Status::ok;
  held.block = cgm_ws_alloc(status);
  if (!held.block) return block_failed;
  if (cgm_ws_open(*held.block) != Status::ok) return block_open_failed;
  auto table = cgm_ws_table(page);
  if (cgm_ws_begin(*held.block, 1, "Default", "") != Status::ok) return begin_failed;
  held.begun = true;
  const auto options =
      cgmtrn(context, WorkstationArguments{version, std::move(table), held.block.get(), {1}});
  if (options != Status::ok && cgx_status_grade(context, options) != 0) return options_failed;
  const auto detected = cgm_detect_encoding(context, file, nullptr);
  if (detected.status != Status::ok) return file_failed;
  held.stream = detected.stream;
  int result = played;
  const auto opened =
      cgmtrn(context, OpenArguments{held.stream, static_cast<int>(detected.encoding), 80});
  if (failed(context, opened)) {
    result = opening_failed;
  } else if (failed(context, cgmtrn(context, PlayArguments{{0}}))) {
    result = playing_failed;
  }
  // Runs after a failed opening or playing too, but its own failure does not replace the earlier
  // result.
  if (cgmtrn(context, ReleaseFontNames{}) != Status::ok && result == played)
    result = release_failed;
  if (result == played && page.extent_received && page.metric) extent = inches_of(page);
  return result;
}

}  // namespace zor::drawing
