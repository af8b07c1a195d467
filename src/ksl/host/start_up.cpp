#include "ksl/host/start_up.h"

#include <string>
#include <string_view>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/evaluator.h"
#include "ksl/functions/prompts.h"
#include "ksl/functions/reserved_variables.h"
#include "ksl/host/callbacks.h"
#include "ksl/host/environment.h"
#include "ksl/host/menu_services.h"
#include "ksl/host/read_execute.h"
#include "ksl/input/data_block.h"
#include "ksl/input/history.h"
#include "ksl/input/macro_file.h"
#include "ksl/input/prompt.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/input/watch_file.h"
#include "ksl/inter_application/server.h"
#include "ksl/loop/loop_state.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/settings.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/timer.h"
#include "ksl/state/user_files.h"
#include "ksl/state/variables.h"
#include "ksl/text/syntax.h"
#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/scratch.h"
#include "support/status.h"
#include "zorlib/arguments/environment_blocks.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::ksl {
namespace {

bool is_started = false;

Status push_macro(std::string_view file, std::string_view arguments) {
  ensure_started();
  return status_of(SRCFIL(file, arguments) == Opening::ok);
}

void register_ksl_callbacks() {
  CALL_SetCall(read_line_slot, RDLINE);
  CALL_SetCall(second_read_line_slot, RDLIN2);
  CALL_SetCall(set_prompt_slot, KSLPRM);
  CALL_SetCall(startup_macro_slot, KSLSTU);
  CALL_SetCall(cache_line_slot, KSLLIN);
  CALL_SetCall(run_tool_slot, KSLATL);
  CALL_SetCall(check_menu_slot, KSLCHK);
  CALL_SetCall(push_terminal_slot, KSLTTD);
  CALL_SetCall(pop_terminal_slot, KSLTTX);
  CALL_SetCall(no_terminal_slot, KSLNTT);
  CALL_SetCall(quit_interpreter_slot, KSLQIT);
  CALL_SetCall(start_interpreter_slot, KSLINI);
  CALL_SetCall(display_prompt_slot, KSLDPR);
  CALL_SetCall(set_program_name_slot, KSLPRG);
  CALL_SetCall(program_name_slot, KSLGPR);
  CALL_SetCall(list_tools_slot, KSLLAT);
  CALL_SetCall(save_prompt_slot, KSLSPR);
  CALL_SetCall(restore_prompt_slot, KSLRPR);
  CALL_SetCall(end_of_input_text_slot, KSLEOF);
  CALL_SetCall(find_source_slot, SRCFNB);
  CALL_SetCall(thread_menu_slot, THRGID);
  CALL_SetCall(push_macro_slot, push_macro);
  CALL_SetCall(text_setting_slot, KSLCHR);
  CALL_SetCall(send_macro_environment_slot, KSLSND);
  CALL_SetCall(receive_macro_environment_slot, KSLRCV);
  CALL_SetCall(reset_input_slot, KSLRST);
  CALL_SetCall(messages_on_slot, KSLMSR);
  CALL_SetCall(messages_off_slot, KSLMOO);
  CALL_SetCall(leave_source_slot, SRCRTN);
  CALL_SetCall(read_terminal_slot, SRCTTY);
  CALL_SetCall(integer_setting_slot, KSLINT);
  CALL_SetCall(switch_setting_slot, KSLLOG);
  CALL_SetCall(query_slot, FUNQRY);
  CALL_SetCall(choice_entry_slot, chlgetC);
  CALL_SetCall(clear_choices_slot, CHLCLR);
  CALL_SetCall(pause_slot, KSLPAU);
  CALL_SetCall(server_is_registered_slot, iac_is_reg);
  CALL_SetCall(disconnect_server_slot, [] { static_cast<void>(vksrvr_disconnect()); });
  CALL_SetCall(echo_coordinates_slot, KSLECH);
  CALL_SetCall(read_projection_slot, KSLRPP);
  CALL_SetCall(no_screen_slot, SMGRST);
  CALL_SetCall(show_file_slot, SMGFIL);
  CALL_SetCall(page_line_slot, SMGTXT);
  CALL_SetCall(end_page_slot, SMGTXE);
  CALL_SetCall(set_page_lines_slot, SMGWEE);
  CALL_SetCall(page_length_slot, SMGBIG);
  CALL_SetCall(open_page_slot, SMGTXI);
  CALL_SetCall(screen_value_slot, valsmgC);
  CALL_SetCall(check_window_slot, SMGCHK);
  CALL_SetCall(paging_off_slot, SMGHIH);
  CALL_SetCall(paging_on_slot, SMGLOW);
}

/// The interpreter's lower layers reach its higher ones through these.
void connect_layers() {
  install_reading_place(reading_place);
  install_reserved_variables(KSLGCM);
  install_function_evaluator(kslsvr_evaluate_line);
  install_menu_services();
}

}  // namespace

void REGKSL() {
  connect_layers();
  register_ksl_callbacks();
}

void initialise_blocks() {
  is_started = false;
  host_settings() = {};
  clear_history();
  KFILBD();
  PGTBD();
  UFLBD();
}

void KSLINI() {
  is_started = true;
  trace_switches = {};
  start_timer();
  strini();
  KSLVIN();
  change_settings() = {};
  loop_state() = {};
  data_block() = {};
  host_settings().terminal_is_requested = false;
  host_settings().requested_terminal_depth = 0;
  SRCINI();
  SMGINI();
  KSLENV(SyntaxCode::standard);
  changes = {};
}

void ensure_started() {
  if (is_started) return;
  REGKSL();
  KSLINI();
}

void KSLREL(Release release) {
  if (!is_started) return;
  data_block() = {};
  SRCSTP();
  SRCQIT();
  SYMQIT();
  strqit();
  KSLUCA();
  if (release == Release::final_quit) static_cast<void>(MESWAT(WatchAction::close));
  SMGEND();
  is_started = false;
}

void KSLQIT() {
  KSLREL(Release::final_quit);
  MESQIT();
  P23QIT();
}

void start_macro_arguments() {
  ensure_started();
  ARGSND();
  KSLSND(true);
  P23SND();
  expect_back(OptionalBlock::macro);
}

}  // namespace zor::ksl
