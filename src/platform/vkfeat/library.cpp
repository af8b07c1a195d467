/*
 * Registers how the creation precision is saved as a word and restored from it, and flushes
 * feature files and tables at the end.
 */
#include "platform/vkfeat/library.h"

#include "platform/vkbase/environment.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_directory.h"

namespace zor {
namespace {

constexpr std::string_view single_word = "SINGLE";
constexpr std::string_view double_word = "DOUBLE";

std::string save_settings() {
  return std::string(creation_precision() == Precision::single ? single_word : double_word);
}

bool restore_settings(std::string_view saved) {
  // An unknown word is refused before anything is set, so the current precision stays.
  if (saved != single_word && saved != double_word) return false;
  set_creation_precision(saved == single_word ? Precision::single : Precision::double_);
  return true;
}

}  // namespace

void FEATINIT() {
  supply_block(StandardBlock::coverages, {save_settings, restore_settings});
  set_staged_list_settler(table_list_settler());
}

Status FEATEND() {
  // Kept in a variable so that a failure here does not stop the tables from being flushed too.
  const Status features = RecordStore::flush_all();
  return status_of(flush_open_tables() == Status::ok && features == Status::ok);
}

}  // namespace zor
