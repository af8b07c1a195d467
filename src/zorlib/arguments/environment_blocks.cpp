#include "zorlib/arguments/environment_blocks.h"

#include <array>

#include "platform/vkbase/environment.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/paging.h"
#include "platform/vkfeat/tables/relates.h"
#include "zorlib/digitizer/digitizer_environment.h"
#include "zorlib/routes/event_sources.h"

namespace zor {
namespace {

constexpr std::array optional_blocks{OptionalBlock::macro, OptionalBlock::digitizer,
                                     OptionalBlock::relates, OptionalBlock::event_sources};

}  // namespace

void send_optional_block(OptionalBlock block) {
  switch (block) {
    case OptionalBlock::macro:
      KSLSND(false);
      P23SND();
      break;

    case OptionalBlock::digitizer: DVISND(); break;

    case OptionalBlock::relates: RELSND(); break;

    case OptionalBlock::event_sources: EVSSND(); break;
  }
}

void receive_optional_block(OptionalBlock block) {
  switch (block) {
    case OptionalBlock::macro:
      KSLRCV();
      P23RCV();
      break;

    case OptionalBlock::digitizer: DVIRCV(); break;

    case OptionalBlock::relates: RELRCV(); break;

    case OptionalBlock::event_sources: EVSRCV(); break;
  }
}

void send_environment(OptionalBlocks optional) {
  for (const OptionalBlock block : optional_blocks) {
    if (optional.has(block)) send_optional_block(block);
  }
  for (const auto send : {MESSND, WRKSND, CSND, PRJSND, ISPSND, LOGSND, CPGSND})
    send();
}

void receive_environment(OptionalBlocks optional) {
  for (const OptionalBlock block : optional_blocks) {
    if (optional.has(block)) receive_optional_block(block);
  }
  for (const auto receive : {MESRCV, WRKRCV, CRCV, PRJRCV, ISPRCV, LOGRCV, CPGRCV})
    receive();
}

}  // namespace zor
