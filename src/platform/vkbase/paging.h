// Listings, a screenful at a time. Lines go to standard output; the listing waits for the user only
// when paging is on and there is a terminal.
//
//   const PagedListing listing;
//   for (const auto& line : lines) {
//     if (P23WRT(line) != Status::ok) break;
//   }
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor {

/// Whether a listing waits for the user after each screenful; by the traditional codes.
enum class PagingMode { off = 0, on = 1, popup = 2, no_paging = 3 };

/// The pop-up mode, which shows each listing as a page in a window of the screen manager, is
/// refused while no screen manager serves the pages.
Status P23MOD(PagingMode mode);
/// The mode last set.
[[nodiscard]] PagingMode paging_mode();

/// Keeps the place of the pop-up window (lines, width, top row, left column) for the next
/// listing; refused, as the mode is, while no screen manager serves the pages.
Status P23PPS(std::array<int, 4> positions);

/// Begin and end a listing. Listings nest; the outermost one counts the lines.
void P23INI();
/// Ends the innermost listing; the end of the outermost lets the next one be written again.
void P23END();

/// Writes a line without its trailing blanks. Fails, until the listing ends, once the user has
/// stopped it. Outside a listing nothing waits.
Status P23WRT(std::string_view line);
/// The same for a line that is to keep its trailing blanks.
Status p23wrtC(std::string_view line);

/// Ends every listing and switches paging off.
void P23QIT();

/// Write the mode to the argument stream and read it back; FATAL when it is damaged.
void P23SND();
/// As above, reading.
void P23RCV();

/// Lists, in columns of `column_width`, the `names` that start with `pattern` or match it as a
/// wildcard, ignoring case. Fails when the user stops the listing.
Status DSPLST(std::span<const std::string_view> names, std::string_view pattern,
              std::size_t column_width);

/// A listing for as long as it lives.
class PagedListing {
 public:
  /// Begins the listing; it ends when this goes.
  PagedListing() { P23INI(); }
  PagedListing(const PagedListing&) = delete;
  PagedListing& operator=(const PagedListing&) = delete;
  ~PagedListing() { P23END(); }
};

}  // namespace zor
