// The input is a list of patches to the files of a small, sound workspace: a byte that picks the
// file, two for the offset and one for the new value. An offset past the end cuts the file short.
#include <array>
#include <vector>

#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/relates.h"
#include "sandbox.h"

namespace zor {
namespace {

constexpr std::array files = {
    "dabl/zor.dir", "dabl/zor0000.nit", "dabl/zor0000.dat", "dabl/zor0000r.002", "rows", "rows.del",
    "t.rel"};

void make_workspace() {
  const std::vector<ItemDefinition> items = {{"ID", ItemType::integer, 4},
                                             {"NAME", ItemType::character, 12},
                                             {"SIZE", ItemType::floating, 8},
                                             {"PART", ItemType::binary, 2, 5, -1, true, 3}};
  const Table table = DABDEF(DABPTH("t"), items);
  if (DABPUT(*table, 5, DABIBF(*table)) != Status::ok || DABXTN(*table, "rows") != Status::ok ||
      inxitmC(*table, "NAME") != Status::ok || DABDEL(*table, 2) != Status::ok ||
      relputC({"SELF", "t", "DABL", "NAME", "NAME"}) != Status::ok ||
      relsavC("t.rel") != Status::ok) {
    std::abort();
  }
}

void use_workspace() {
  reliniC();
  static_cast<void>(relsetC("t.rel"));
  const Table table = DABOPN(DABPTH("t"));
  Record record = DABIBF(*table);
  for (const ItemDefinition& item : items_of(*table)) {
    const ItemLookup related = DABEX2(*table, "SELF//" + item.name);
    for (int number = 1; number <= record_count(*table); ++number) {
      if (DABGET(*table, number, record) != ReadStatus::ok) continue;
      static_cast<void>(DABBIN(*table, item.descriptor(), DABDEC(record, related.item)));
    }
  }
  static_cast<void>(CPYDAB(DABPTH("t"), DABPTH("copy")));
  static_cast<void>(dabsrtC(DABPTH("t"), std::vector<SortKey>{{"NAME"}, {"ID"}}));
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] {
    zor::make_workspace();
    zor::fuzz::apply_patches(zor::files, zor::fuzz::as_text(data, size));
    zor::use_workspace();
  });
  return 0;
}
