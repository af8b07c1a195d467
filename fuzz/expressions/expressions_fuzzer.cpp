/*
 * Evaluates the input text as one expression, with error reporting turned off.
 */
#include "platform/vkfeat/expressions/expression.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(zor::evaluate(zor::fuzz::as_text(data, size), zor::ReportErrors::none));
  return 0;
}
