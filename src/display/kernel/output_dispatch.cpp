/*
 * Holds the page-size flag and the tables of output and glyph calls as function-local statics;
 * callers share the tables by reference, so changes reach later calls.
 */
#include "display/kernel/output_dispatch.h"

#include "display/kernel/output_calls.h"

namespace zor::drawing {
namespace {

std::int32_t& flag_word() {
  static std::int32_t flag = 0;
  return flag;
}

}  // namespace

void UPDKND(std::int32_t flag) { flag_word() = flag; }

std::int32_t page_size_flag() { return flag_word(); }

OutputCalls& output_calls() {
  static OutputCalls calls;
  return calls;
}

GlyphCalls& glyph_calls() {
  static GlyphCalls calls;
  return calls;
}

}  // namespace zor::drawing
