/*
 * Keeps one block per dataset kind for the whole process and answers the coded getters from it.
 * The accessors return the block itself, so a describe fills it in place and the getters read what
 * was put there last. The coded getters do not look at the set flag: a caller asks the matching
 * set function first, or may get zeros, empty texts or the values of an earlier describe.
 */
#include "general/describe/dataset_blocks.h"

#include <string_view>

#include "platform/vkbase/messages.h"

namespace zor::describe {
namespace {

GridDescription grid;
StackDescription stack;
TinDescription tin;
ImageDescription image;

/// Element `code` (from 1) of `values`; any other code is fatal.
template <class Array>
auto at(const Array& values, int code, std::string_view getter) {
  // Code 0 needs the first test: it would pass the size test and wrap round in the subtraction
  // below.
  if (code < 1 || static_cast<std::size_t>(code) > values.size()) {
    FATAL("Invalid CODE (%1%)", getter);
  }
  return values[static_cast<std::size_t>(code) - 1];
}

}  // namespace

GridDescription& grid_description() { return grid; }
StackDescription& stack_description() { return stack; }
TinDescription& tin_description() { return tin; }
ImageDescription& image_description() { return image; }

std::int32_t RPGINT(int code) { return at(grid.counts, code, "RPGINT"); }
double RPGDBL(int code) { return at(grid.reals, code, "RPGDBL"); }
std::string RPGCHR(int code) { return at(grid.texts, code, "RPGCHR"); }
bool RPGSET() { return grid.is_set; }

std::int32_t RPKINT(int code) { return at(stack.counts, code, "RPKINT"); }
double RPKDBL(int code) { return at(stack.reals, code, "RPKDBL"); }
std::string RPKCHR(int code) { return at(stack.texts, code, "RPKCHR"); }
bool RPKSET() { return stack.is_set; }

std::int32_t RTIINT(int code) { return at(tin.counts, code, "RTIINT"); }
float RTIRL(int code) { return at(tin.heights, code, "RTIRL"); }
double RTIDBL(int code) { return at(tin.extent, code, "RTIDBL"); }
std::string RTICHR(int code) { return at(tin.texts, code, "RTICHR"); }
bool RTISET() { return tin.is_set; }

std::int32_t RPIINT(int code) { return at(image.counts, code, "RPIINT"); }
double RPIDBL(int code) { return at(image.reals, code, "RPIDBL"); }
std::string RPICHR(int code) { return at(image.texts, code, "RPICHR"); }
bool RPISET() { return image.is_set; }

}  // namespace zor::describe
