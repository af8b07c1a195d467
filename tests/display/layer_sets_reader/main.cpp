// Reads a selection file of layer sets as a new session would, with the library DB.TOWNS open,
// and prints what it restored, for the tests that wrote the file in another process:
//   read STATUS
//   list NAME CLASS SET COUNT [inverted] KEY ...      each list, by name; the keys as stored
//   coverage NAME SELECTED TOTAL                      the arc selection of each coverage named
//
//   layer_sets_reader saved.sel tile_1
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/layers/libraries/library_table.h"
#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_bindings.h"
#include "display/selections/layer_lists.h"
#include "display/selections/selection_state.h"
#include "display/startup.h"
#include "zorlib/selection/selection.h"

namespace {

using namespace zor::drawing::selections;

std::string describe(const LayerSelectionList& list) {
  std::string line =
      fmt::format("list {} {} {} {}", list.name, list.selection_class, list.set_number, list.count);
  const bool inverted = KEYLIST_IsInverse(list.key_list) != 0;
  if (inverted) line += " inverted";
  if (KEYLIST_IsUniverse(list.key_list) == 0 && KEYLIST_Open(list.key_list) == 0) {
    for (std::int32_t key = 0; KEYLIST_Next(list.key_list, key) == 0 && key != 0;)
      line += fmt::format(" {}", inverted ? -key : key);
    KEYLIST_Close(list.key_list);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: layer_sets_reader FILE [COVERAGE...]\n");
    return 2;
  }
  try {
    zor::drawing::start_display();
    SELINI();
    zor::layers::LIBINI();
    if (zor::layers::LIBOPN(std::vector<std::string>{"DB.TOWNS"}) != zor::layers::OpenStatus::ok) {
      return 1;
    }
    std::printf("read %d\n", LSLRDF(argv[1], 0));
    std::vector<std::string> lines;
    for (const auto& slot : layer_lists().slots) {
      if (slot) lines.push_back(describe(*slot));
    }
    std::ranges::sort(lines);
    for (const auto& line : lines)
      std::printf("%s\n", line.c_str());
    for (int at = 2; at < argc; ++at) {
      const auto counts = zor::SELDSC(argv[at], zor::FeatureClass::arc, "");
      std::printf("coverage %s %d %d\n", argv[at], counts ? counts->selected : -1,
                  counts ? counts->total : -1);
    }
    zor::layers::LIBFIN();
    SELEND();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
