/*
 * Walks the metafile element by element: a header read sets the class and id in the context, a
 * table picks the handler of that class, and the handler's status is graded to decide whether to
 * go on. What a handler leaves unread is skipped before the next header read, so handlers need not
 * consume their whole element. Seeking walks the same headers but interprets just the BEGIN
 * PICTURE it is after. Loop and seek meet in the context: `picture_number`, `element_state` and
 * `at_picture_start` tell a seek whether the picture wanted is already at hand, ahead or behind.
 */
#include "cgm/elements/loop.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/elements/handlers.h"
#include "platform/vkbase/terminal.h"

namespace zor::cgm {
namespace {

// The context of the loop that started last, for `cgx_current_element`.
const cgx_context* current_context = nullptr;

constexpr int delimiter_class = 0;
constexpr int begin_picture_id = 3;
constexpr int end_metafile_id = 2;
constexpr int end_picture_id = 5;
constexpr int element_list_class = 1;
constexpr int element_list_id = 11;

bool is_end_mark(const cgx_context& context, LoopMode mode) {
  if (context.cdopcl != delimiter_class) return false;
  if (mode == LoopMode::picture) return context.cdopid == end_picture_id;
  return context.cdopid == begin_picture_id || context.cdopid == end_metafile_id;
}

void trace_element(const cgx_context& context) {
  if (context.trace_level <= 0 || !context.trace_stream) return;
  if (context.encoding == Encoding::binary) {
    fmt::print(context.trace_stream, "cgxtrn: class,opcode,offset,length {} {} {} {}\n",
               context.cdopcl, context.cdopid, context.element_offset, context.partition_bits / 8);
  } else {
    fmt::print(context.trace_stream, "cgxtrn: class,opcode,offset {} {} {}\n", context.cdopcl,
               context.cdopid, context.element_offset);
  }
  // Flushed per element, so that the trace names the current element even if its handler never
  // returns.
  std::fflush(context.trace_stream);
}

// A stop leaves the read position inside the element that stopped the loop: the next picture is
// sought from the element after it. A skip that fails shows again at the next header read.
void step_past_stopped_element(cgx_context& context) {
  static_cast<void>(cgx_skip_element(context));
}

}  // namespace

Status cgx_unhandled_element(cgx_context&) { return Status::invalid_opcode; }

Status cgx_unsupported_element(cgx_context&) { return Status::not_supported; }

ElementHandler class_handler(int element_class) {
  // Indexed by the class number, so the order is fixed: 0 is the delimiter handler, 4 the
  // primitives, 8 the segments.
  static constexpr std::array<ElementHandler, 9> handlers{
      cgx_delimiter_element, cgx_metafile_descriptor, cgx_picture_descriptor,
      cgx_control_element,   cgx_primitive_element,   cgx_attribute_element,
      cgx_escape_element,    cgx_external_element,    cgx_segment_element,
  };
  // The sign is tested before the cast, as a negative class would become a huge index. Class 9 is
  // the first one past the table.
  if (element_class < 0 || element_class >= static_cast<int>(handlers.size()))
    return cgx_unhandled_element;
  return handlers[static_cast<std::size_t>(element_class)];
}

Status read_exact(cgx_context& context, ParameterType type, std::span<float> values) {
  const int got = cgx_read_values(context, type, values);
  if (got < 0) return static_cast<Status>(got);
  // A count of 0 would read as ok, so an empty element answers -35 instead. With three values
  // wanted and two present the answer is 2, which `cgxtrn` turns into `insufficient_data`.
  if (got < static_cast<int>(values.size())) return static_cast<Status>(got == 0 ? -35 : got);
  return Status::ok;
}

Status read_real_precision(cgx_context& context, RealPrecision& precision) {
  std::array<float, 3> numbers{};
  std::array<float, 2> extra{};
  auto status = Status::ok;
  switch (context.encoding) {
    case Encoding::binary:
      status = read_exact(context, ParameterType::enumerated, std::span(extra).first(1));
      if (status == Status::ok)
        status = read_exact(context, ParameterType::integer, std::span(numbers).first(2));
      precision.form = cgx_to_integer(extra[0]);
      break;
    case Encoding::character:
      status = read_exact(context, ParameterType::integer, numbers);
      if (status == Status::ok)
        status = read_exact(context, ParameterType::enumerated, std::span(extra).first(1));
      precision.exponents = cgx_to_integer(extra[0]);
      break;
    default:
      // The two reals are dropped, but they must be read for the integer behind them to come next.
      status = read_exact(context, ParameterType::real, extra);
      if (status == Status::ok)
        status = read_exact(context, ParameterType::integer, std::span(numbers).first(1));
      break;
  }
  // Runs after a failed read too, so `precision` is written in either case and means something
  // only when the status is ok.
  for (std::size_t i = 0; i < numbers.size(); ++i)
    precision.numbers[i] = cgx_to_integer(numbers[i]);
  return status;
}

Status cgx_next_element(cgx_context& context, bool check) {
  const int before = cgx_file_position(context);
  const auto skipped = cgx_skip_element(context);
  const int after = cgx_file_position(context);
  auto warning = Status::ok;
  // The distance skipped is what the handler left unread. From 100 to 101 passes, from 100 to 102
  // warns.
  if (check && context.encoding == Encoding::binary && after - before > 1)
    warning = Status::extra_data;
  if (warning != Status::ok) cgx_report_status(context, warning);
  if (skipped != Status::ok) cgx_report_status(context, skipped);
  if (warning == Status::ok && skipped == Status::ok) return Status::ok;
  // Both statuses have been reported, but one can be returned: the graver, or the warning when
  // they grade alike.
  return cgx_status_grade(context, warning) >= cgx_status_grade(context, skipped) ? warning
                                                                                  : skipped;
}

Status cgxtrn(cgx_context& context, LoopMode mode) {
  current_context = &context;
  context.play_mode = mode == LoopMode::picture;
  if (mode == LoopMode::picture) cgx_reset_picture_state(context);
  auto status = Status::ok;
  while (true) {
    status = cgx_read_header(context);
    if (status != Status::ok) {
      step_past_stopped_element(context);
      break;
    }
    trace_element(context);
    status = class_handler(context.cdopcl)(context);
    // An element that is not interpreted, or refused, leaves data unread, which is no extra data.
    const bool interpreted = status == Status::ok;
    if (status != Status::ok) {
      // Handlers may answer a positive count, which is no status to grade or report, so it is
      // mapped first.
      if (static_cast<int>(status) > 0) status = Status::insufficient_data;
      // Grade 1 and below is reported and the element skipped like any other; above that the loop
      // ends.
      if (cgx_status_grade(context, status) > 1) {
        step_past_stopped_element(context);
        break;
      }
      cgx_report_status(context, status);
    }
    // The element at class 1, id 11 is left out of the unread data check even when its handler
    // succeeds.
    const bool check =
        interpreted && !(context.cdopcl == element_list_class && context.cdopid == element_list_id);
    const bool end = is_end_mark(context, mode);
    // Overwrites the handler's status, so a mild one that was reported above does not leave the
    // loop.
    status = cgx_next_element(context, check);
    // The id alone is enough here, since `end` already implies the delimiter class. The flag lets
    // `cgx_seek_picture` accept this picture without moving.
    if (end && status == Status::ok && context.cdopid == begin_picture_id)
      context.at_picture_start = true;
    if (cgx_status_grade(context, status) >= 2 || end) break;
  }
  if (status != Status::ok) {
    cgx_report_status(context, status);
    if (!context.view_pending) status = cgx_picture_pause(context);
  }
  return status;
}

namespace {

// What a delimiter met while seeking does: END METAFILE ends the seek at the end of the
// metafile, the BEGIN PICTURE of the picture sought is interpreted, others are counted.
Status seek_past(cgx_context& context, int number, bool& found) {
  if (context.cdopcl != delimiter_class) return Status::ok;
  switch (context.cdopid) {
    case end_metafile_id: {
      // Rewound so that a later seek starts from the front; a failed rewind is answered in place
      // of `end_while_seeking`.
      const auto status = cgx_rewind(context);
      return status == Status::ok ? Status::end_while_seeking : status;
    }
    case begin_picture_id:
      // With `picture_number` 1 and picture 3 sought, the next BEGIN PICTURE raises the number to
      // 2, and the one after it matches as 2 + 1.
      if (number != context.picture_number + 1) {
        ++context.picture_number;
        return Status::ok;
      }
      // Seeking can start in the middle of a picture, so the state is closed before the picture is
      // begun.
      context.element_state = state_picture_closed;
      found = true;
      return cgx_begin_picture(context);
    case end_picture_id: context.element_state = state_picture_closed; return Status::ok;
    default: return Status::ok;
  }
}

}  // namespace

Status cgx_seek_picture(cgx_context& context, int number) {
  // The BEGIN PICTURE of this picture has been read and nothing after it, so the position is right
  // as it is.
  if (number == context.picture_number && context.at_picture_start &&
      context.element_state == state_picture_description)
    return Status::ok;
  // Headers are read forward only. After picture 3, a seek for 4 goes on from here, while one for
  // 3 or 2 starts over.
  if (context.picture_number >= number) {
    if (const auto status = cgx_rewind(context); status != Status::ok) return status;
    context.element_state = state_picture_closed;
  }
  if (context.element_state == state_closed && context.picture_number == 0)
    return Status::no_pictures;
  while (true) {
    if (const auto status = cgx_read_header(context); status != Status::ok) return status;
    bool found = false;
    // A mild status from beginning the picture found does not end the seek here: its element must
    // still be skipped.
    if (const auto status = seek_past(context, number, found);
        status != Status::ok && (!found || cgx_status_grade(context, status) >= 2))
      return status;
    cgx_set_local_precision(context, 8);
    const auto status = cgx_skip_element(context);
    if (status != Status::ok || found) {
      context.at_picture_start = found && status == Status::ok;
      return status;
    }
  }
}

Status cgx_picture_pause(cgx_context& context) {
  if (context.workstation.pause)
    return context.workstation.pause(context.handle, 1, context.pause_wait);
  if (context.descriptions.empty() || context.descriptions.front().kind != 1) return Status::ok;
  // A negative wait asks for Return; zero or more is a number of seconds.
  if (context.pause_wait < 0) {
    std::fputs("Hit Return for next picture\n", stdout);
    std::fflush(stdout);
    // Holds 80 characters and the terminator. The result of the read is ignored, so end of input
    // ends the pause as Return does.
    std::array<char, 81> line{};
    hand_terminal_over();
    (void)std::fgets(line.data(), static_cast<int>(line.size()), stdin);
  } else if (!context.view_pending) {
    std::this_thread::sleep_for(std::chrono::seconds(context.pause_wait));
  }
  return Status::ok;
}

// The pointer stays set after the loop returns, so that context has to outlive any call made here.
// Before the first loop both numbers are 0.
CurrentElement cgx_current_element() {
  if (!current_context) return {};
  return {current_context->cdopcl, current_context->cdopid};
}

}  // namespace zor::cgm
