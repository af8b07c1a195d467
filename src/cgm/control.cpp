/*
 * Carries out the operations of the CGM interpreter on one context, which holds all state between
 * calls. Opening a metafile resets that state, rewinds the stream and interprets the descriptor;
 * playing and listing then seek pictures by number from there. Work that may run out of memory
 * goes through one wrapper that turns the exception into a status. A failure is meant to be
 * reported once, so each step settles whether the wrapper or its caller reports it.
 */
#include "cgm/control.h"

#include <algorithm>
#include <new>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/core/values.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/defaults.h"
#include "cgm/elements/loop.h"
#include "cgm/fonts/font_names.h"
#include "cgm/fonts/stroke_fonts.h"
#include "platform/vkbase/names.h"

namespace zor::cgm {
namespace {

constexpr int directory_answer_cells = 3;
// The most cells one listed picture can need. The listing demands this much room before it seeks,
// because the name's length is known only afterwards, when the position has already moved on.
constexpr int largest_entry_cells = 2 + static_cast<int>(longest_name) + 1;

// Brings the context back to the state before any element is read. The stream, encoding and chunk
// length are not touched, and `chunk_length` must already be set, as the buffer size is worked out
// from it.
void cgx_reset_metafile_state(cgx_context& context) {
  context.element_state = state_closed;
  context.metafile_version = 0;
  context.element_offset = 0;
  context.element_count = 0;
  context.picture_number = 0;
  context.max_colour_index = 63;
  context.colour_table_changed = false;
  context.in_defaults = false;
  context.clear_at_begin = true;
  context.background_set = false;
  context.background_pending = false;
  context.vdc_real = false;
  context.colour_value_extent = {{{0, 255}, {0, 255}, {0, 255}}};
  for (std::size_t i = 0; i < context.colours.size(); ++i) {
    context.colours[i].colour = {-1, -1, -1};
    context.colour_changed[i] = false;
  }
  context.view_pending = true;
  context.mapping = {};
  context.device_window = {0, 0, 1, 1};
  context.segment_depth = 0;
  context.segment_saved_mapping.reset();
  cgx_reset_ws_records(context);
  // The decoder first: the defaults are read in its precisions.
  cgx_decoder_setup(context);
  cgx_set_defaults(context);
  cgx_init_colour_mode(context);
  // Bytes to 32-bit words, rounded down: a chunk of 80 bytes gives 20 words.
  context.buffer_words = context.chunk_length * 8 / 32;
}

// The table, handle and version go into the context first, since the setup call is given only the
// context and the values.
Status cgx_workstation_options(cgx_context& context, const WorkstationArguments& arguments) {
  context.workstation_version = arguments.version;
  context.handle = arguments.handle;
  context.workstation = arguments.table;
  return cgx_set_up_workstations(context, arguments.values);
}

// Says who reports memory running short. With `by_caller` the wrapper stays silent, because the
// caller reports every failing status of that step and would otherwise report this one twice.
enum class Reports { by_caller, here };

// Runs a step of interpretation; memory running short inside it ends the step with -28 rather
// than the process. The element loop reports its own statuses, so its -28 is reported here.
template <typename Step>
Status within_memory(cgx_context& context, Reports reports, Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    if (reports == Reports::here) cgx_report_status(context, Status::out_of_memory);
    return Status::out_of_memory;
  }
}

// The input buffer holds at most 180 words of the chunk length.
Status cgx_check_buffer(const cgx_context& context) {
  // Relies on `buffer_words` from the reset. A chunk of 720 bytes gives 180 words and passes; one
  // below 4 bytes would give 0 words.
  if (context.buffer_words > largest_buffer_words || context.chunk_length < 4)
    return Status::records_too_large;
  return Status::ok;
}

// Operation 5: the pictures from the next one on, with their names, as long as the largest entry
// still fits the cells left.
Directory cgx_picture_directory(cgx_context& context, const DirectoryArguments& arguments) {
  Directory directory;
  // Stays set after the call; opening, playing, setting the workstation or releasing font names
  // clears it.
  context.inquiry_mode = true;
  // Without `from_first` the listing goes on after the current picture, so repeated calls page
  // through the metafile.
  if (arguments.from_first) {
    if (const auto s = cgx_rewind(context); s != Status::ok) {
      cgx_report_status(context, s);
      directory.status = s;
      return directory;
    }
  }
  // With too few cells the loop does not run: the answer is ok, has no entries and leaves `more`
  // at 1.
  int room = arguments.cells - directory_answer_cells;
  while (room >= largest_entry_cells) {
    const auto status = within_memory(context, Reports::by_caller, [&] {
      return cgx_seek_picture(context, context.picture_number + 1);
    });
    // Reaching the end is the normal finish, so the status stays ok and nothing is reported.
    if (status == Status::end_while_seeking) {
      directory.more = 2;
      break;
    }
    if (status != Status::ok) {
      cgx_report_status(context, status);
      directory.status = status;
      break;
    }
    directory.entries.push_back({context.picture_number, context.picture_name});
    // A name of five characters costs 7 cells.
    room -= 2 + static_cast<int>(context.picture_name.size());
  }
  return directory;
}

}  // namespace

// On failure the context is null, so check the status before using it.
Created cgmtrn(const CreateArguments& arguments) {
  Created created;
  created.context = cgx_new_context(arguments.message_stream);
  if (!created.context) {
    created.status = Status::out_of_memory;
    return created;
  }
  cgx_init_fonts(*created.context);
  cgx_init_options(*created.context);
  return created;
}

Status cgmtrn(cgx_context& context, const OpenArguments& arguments) {
  context.inquiry_mode = false;
  context.worst_grade = 0;
  context.stream = arguments.stream;
  context.chunk_length = arguments.chunk_length;
  // Any other value leaves `context.encoding` as it was.
  if (arguments.encoding >= 1 && arguments.encoding <= 3)
    context.encoding = static_cast<Encoding>(arguments.encoding);
  cgx_reset_metafile_state(context);
  cgx_reset_picture_state(context);
  // Each step runs only if those before it succeeded, so the chunk length is checked before the
  // stream is rewound, and the first failure is the one reported.
  auto status = cgx_check_buffer(context);
  if (status == Status::ok) status = cgm_read_fonts_cfg(context, context.font_config_name);
  if (status == Status::ok) status = cgx_rewind(context);
  if (status != Status::ok) {
    cgx_report_status(context, status);
    return status;
  }
  return within_memory(context, Reports::here,
                       [&] { return cgxtrn(context, LoopMode::descriptor); });
}

Status cgmtrn(cgx_context& context, const WorkstationArguments& arguments) {
  context.inquiry_mode = false;
  const auto status = cgx_workstation_options(context, arguments);
  if (status != Status::ok) cgx_report_status(context, status);
  return status;
}

Status cgmtrn(cgx_context& context, const PlayArguments& arguments) {
  context.inquiry_mode = false;
  context.worst_grade = 0;
  context.play_following = false;
  int picture = 0;
  auto status = Status::ok;
  // The index moves on only after a numbered picture or at the end of the metafile. For {3, 0}
  // picture 3 is played, then the entry 0 is kept while `picture` counts 4, 5 and so on. For {0}
  // the count starts at picture 1.
  for (std::size_t i = 0; i < arguments.pictures.size();) {
    const bool following = arguments.pictures[i] == 0 || context.play_following;
    if (following) {
      context.play_following = true;
      ++picture;
    } else {
      picture = arguments.pictures[i];
    }
    status = within_memory(context, Reports::by_caller,
                           [&] { return cgx_seek_picture(context, picture); });
    if (status != Status::ok) {
      // Running off the end is how a run of following pictures finishes. For a picture asked for
      // by number the same status is an error.
      if (following && status == Status::end_while_seeking) {
        status = Status::ok;
        ++i;
        continue;
      }
      cgx_report_status(context, status);
      return status;
    }
    status =
        within_memory(context, Reports::here, [&] { return cgxtrn(context, LoopMode::picture); });
    // A status graded below 2 does not stop the playing, and the next picture's status replaces it
    // in the answer.
    if (cgx_status_grade(context, status) >= 2) return status;
    if (!following) ++i;
  }
  return status;
}

Status cgmtrn(cgx_context& context, const ReleaseFontNames&) {
  context.inquiry_mode = false;
  cgx_release_font_names(context);
  return Status::ok;
}

Directory cgmtrn(cgx_context& context, const DirectoryArguments& arguments) {
  return cgx_picture_directory(context, arguments);
}

void cgmtrn_release(std::unique_ptr<cgx_context> context) {
  if (!context) return;
  // The fonts are reached through the context, so they must go before it does.
  cgx_release_fonts(*context);
  context.reset();
}

}  // namespace zor::cgm
