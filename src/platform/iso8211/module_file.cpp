/*
 * Keeps one process-wide list of open ModuleFile objects, which the constructor joins and the
 * destructor or end123file leaves.
 */
#include "platform/iso8211/module_file.h"

#include <utility>

namespace zor::iso8211 {
namespace {

std::vector<ModuleFile*>& in_order_of_opening() {
  static std::vector<ModuleFile*> modules;
  return modules;
}

}  // namespace

ModuleFile::ModuleFile(std::string file_name, int level)
    : file_name_(std::move(file_name)), level_(level) {
  in_order_of_opening().push_back(this);
}

ModuleFile::~ModuleFile() { std::erase(in_order_of_opening(), this); }

Status ModuleFile::end123file() {
  // The level doubles as the open flag: it drops to 0 before close runs, so a second call returns
  // ok without closing again.
  if (std::exchange(level_, 0) == 0) return Status::ok;
  std::erase(in_order_of_opening(), this);
  return close();
}

std::vector<ModuleFile*> open_modules() {
  return {in_order_of_opening().rbegin(), in_order_of_opening().rend()};
}

}  // namespace zor::iso8211
