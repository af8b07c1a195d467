// Texts behind small numbers. A handle means the same text in a parent and in its child.
//
//   const StringHandle title = strnew("Roads");
//   use(strget(title));
//   strrel(title);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor::ksl {

enum class StringHandle : std::int32_t { none = 0 };

/// Starts an empty pool, whose handles are given out in ascending order from 1.
void strini();
inline void strqit() { strini(); }

/// A handle with an empty text. The one released last is used first.
[[nodiscard]] StringHandle stralc();
[[nodiscard]] StringHandle strnew(std::string_view text);
void strrel(StringHandle handle);
[[nodiscard]] bool is_allocated(StringHandle handle);

/// Does nothing for a handle that is not allocated.
void strset(StringHandle handle, std::string_view text);

/// Valid until the pool next changes. Empty for a handle that is not allocated.
[[nodiscard]] std::string_view strget(StringHandle handle);

[[nodiscard]] inline std::size_t strqln(StringHandle handle) { return strget(handle).size(); }
inline void strblk(StringHandle handle) { strset(handle, " "); }
inline void strcph(StringHandle source, StringHandle target) { strset(target, strget(source)); }

/// Whether the text is empty or its first character is a blank.
[[nodiscard]] bool strqbl(StringHandle handle);

/// Appends the text of `source` to that of `target`, whose new length it returns.
std::size_t strapp(StringHandle source, StringHandle target);

/// Writes the pool to the argument file, and replaces it by the one found there.
void strsnd();
void strrcv();

/// Lists the pool as trace lines.
void strdbg();

}  // namespace zor::ksl
