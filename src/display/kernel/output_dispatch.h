// The state of the output dispatch that the kernel and the pages share: the page-size flag, which
// is 1 only while a new page size is set up, so that the clip rectangle the kernel sends meanwhile
// reaches a metafile output as its window extent.
//
//   UPDKND(1);  MAPSET();  UPDKND(0);
#pragma once

#include <cstdint>

namespace zor::drawing {

/// Stores the page-size flag.
void UPDKND(std::int32_t flag);
/// The page-size flag as last stored; 0 at start.
[[nodiscard]] std::int32_t page_size_flag();

/// Holds the page-size flag at 1 for its lifetime and lowers it at the end, however that comes.
class PageSizeSetUp {
 public:
  PageSizeSetUp() { UPDKND(1); }
  ~PageSizeSetUp() { UPDKND(0); }
  PageSizeSetUp(const PageSizeSetUp&) = delete;
  PageSizeSetUp& operator=(const PageSizeSetUp&) = delete;
};

}  // namespace zor::drawing
