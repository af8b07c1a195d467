/*
 * Passes the LSL calls on to the library functions whose names end in C, after fitting text
 * arguments to what they are given there: trailing blanks go first, then whatever exceeds a length
 * limit. Numbers, channels and bitmaps go through as they come. Results come back unchanged too,
 * except where one signed number is split into a value and a status, or where a status is dropped.
 * No state is kept here between calls.
 */
#include "display/selections/layer_bindings.h"

#include "display/selections/layer_files.h"
#include "display/selections/layer_scans.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

// Lengths are in characters, and the subclass limit depends on the call. A subclass of 60
// characters reaches lslkysC whole but lslsta_readC as its first 35, so through the shorter limit
// two subclasses that differ only after character 35 become the same one.
constexpr std::size_t name_limit = 255;
constexpr std::size_t subclass_limit = 35;
constexpr std::size_t tile_subclass_limit = 131;
constexpr std::size_t selection_subclass_limit = 127;
constexpr std::size_t expression_limit = 1023;

/// A caller's text without trailing blanks, cut to the binding's limit.
std::string_view text(std::string_view value, std::size_t limit = name_limit) {
  // Trimming comes before the cut, so padding does not use up the limit: 30 letters and 10 blanks
  // fit a limit of 35 whole. A value cut just behind an inner blank keeps that blank. The result
  // is a view, not a copy, so the caller's text has to outlive the call.
  return trim_right(value).substr(0, limit);
}

// The short limit, for the calls that do not name a longer one.
std::string_view sub(std::string_view value) { return text(value, subclass_limit); }

// Takes a signed result apart: 7 gives value 7 and status 0, -3 gives value 0 and status -3. A
// result of 0 gives 0 in both, so a status of 0 alone does not promise a usable value.
SplitResult split(std::int32_t result) {
  return {.value = result > 0 ? result : 0, .status = result < 0 ? result : 0};
}

}  // namespace

void LSLLIBINI() { libiniC(); }

void LSLCLRALL() { lslclrallC(); }

std::int32_t LSLSELSTA(std::int32_t set_number) { return lslselstaC(set_number); }

void LSLBXS(const std::array<double, 4>& box, std::int32_t op) { lslbxsC(box, op); }

void LIBMAPE_F() { libmapeC(); }

// Takes the same arguments as LSLSTA_ADD and prepares them alike; the two differ only in the
// library function they reach.
std::int32_t LSLSTA(std::string_view name, std::int32_t selection_class,
                    std::string_view subclass) {
  return lslsta_readC(text(name), selection_class, sub(subclass));
}

std::int32_t LSLSTA_ADD(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass) {
  return lslsta_addC(text(name), selection_class, sub(subclass));
}

// The plain form of LSLNXT2, with its three options at 0.
std::int32_t LSLNXT(std::string& name) { return LSLNXT2(0, 0, 0, name); }

std::int32_t LSLNXT2(std::int32_t outside_selection, std::int32_t not_present, std::int32_t force,
                     std::string& name) {
  // The library works on a copy, so the caller's string is assigned only when the name really
  // differs. Unlike the names in the other calls, this one is neither trimmed nor cut, since it
  // also carries the result back.
  std::string next = name;
  const auto status = lslnxt2C(outside_selection, not_present, force, next);
  // Without a scan the caller's name stays as it was. The name is a path, kept in its own case
  // on a file system that tells cases apart.
  if (next != name) name = std::move(next);
  return status;
}

void LSLEND() { lslendC(); }

std::int32_t LSLCPY(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b) {
  return lslcpyC(text(name), selection_class, sub(subclass), b);
}

std::int32_t LSLMEM(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b) {
  return lslmemC(text(name), selection_class, sub(subclass), b);
}

// The option goes first and c last, as in lslclrC. Both are plain integers, as is the class, so
// the compiler would not notice two of them swapped.
std::int32_t LSLCLR(std::int32_t option, std::string_view name, std::int32_t selection_class,
                    std::string_view subclass, std::int32_t c) {
  return lslclrC(option, text(name), selection_class, sub(subclass), c);
}

std::int32_t LSLUNI(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b, std::int32_t c) {
  return lsluniC(text(name), selection_class, sub(subclass), b, c);
}

std::int32_t LSLINT(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b, std::int32_t c) {
  return lslintC(text(name), selection_class, sub(subclass), b, c);
}

// The order of b and c is kept on the way to lsldifC; a difference, unlike a union, depends on
// which operand comes first.
std::int32_t LSLDIF(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b, std::int32_t c) {
  return lsldifC(text(name), selection_class, sub(subclass), b, c);
}

std::int32_t LSLXOR(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t b, std::int32_t c) {
  return lslxorC(text(name), selection_class, sub(subclass), b, c);
}

LayerCount LSLCNT(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  auto count = LSLCNTR(name, selection_class, subclass);
  // The counts are those of LSLCNTR, but a failure can no longer be told from the result. Callers
  // that need the status use LSLCNTR.
  count.status = 0;
  return count;
}

LayerCount LSLCNTR(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  return lslcntC(text(name), selection_class, sub(subclass));
}

LayerCount LSLCNT2(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  return lslcnt2C(text(name), selection_class, sub(subclass));
}

// The path falls under the same limit of 255 characters as the name, and a longer one is shortened
// without a message from here.
std::int32_t LSLWTS(std::string_view path, std::int32_t option, std::string_view name,
                    std::int32_t selection_class, std::string_view subclass, std::int32_t c) {
  return lslwtsC(text(path), option, text(name), selection_class, sub(subclass), c);
}

std::int32_t LSLRDF(std::string_view path, std::int32_t option) {
  return lslrdfC(text(path), option);
}

std::int32_t LSLRDFMRG(std::string_view path, std::int32_t option, std::int32_t from,
                       std::int32_t to) {
  return lslrdfmrgC(text(path), option, from, to);
}

// The path is given only here; LSLWTL_WRITE and LSLWTL_CLOSE take neither a path nor a handle.
std::int32_t LSLWTL_OPEN(std::string_view path) { return lslwtl_openC(text(path)); }

std::int32_t LSLWTL_WRITE(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass, std::int32_t set_number) {
  return lslwtl_writeC(text(name), selection_class, sub(subclass), set_number);
}

std::int32_t LSLWTL_CLOSE() { return lslwtl_closeC(); }

// Subclass, item and key item share the limit of 127, so an item name is cut alike whether it
// names the class's item or the key table's.
std::int32_t LSLKYS(std::int32_t selection_class, std::string_view subclass, std::string_view item,
                    std::int32_t key_channel, std::string_view key_item, Bitmap key_bitmap,
                    std::int32_t op) {
  return lslkysC(selection_class, text(subclass, selection_subclass_limit),
                 text(item, selection_subclass_limit), key_channel,
                 text(key_item, selection_subclass_limit), key_bitmap, op);
}

// Expressions get the longest limit, 1023 characters. One beyond it is cut, not refused here, and
// the library sees only its beginning.
std::int32_t LSLEQS(std::string_view expression, std::int32_t selection_class,
                    std::string_view subclass, std::int32_t op) {
  return lsleqsC(text(expression, expression_limit), selection_class,
                 text(subclass, selection_subclass_limit), op);
}

void LSLSETOP(std::int32_t value) { lslsetopC(value); }

std::int32_t LSLQSL() { return lslqslC(); }

SplitResult LSLGETTILES(std::int32_t option, std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, std::int32_t b) {
  auto tiles =
      lslgettilesC(option, text(name), selection_class, text(subclass, tile_subclass_limit), b);
  // Tested before the bitmap is released, so that a nonzero status hands no bitmap to the caller.
  if (tiles.status != 0) return split(tiles.status);
  // The caller owns the bitmap from here on.
  return split(tiles.tiles.release().number);
}

// The text has the default limit of 255, whatever the option.
void LSLCTL(std::int32_t option, std::int32_t flag, std::string_view text_value) {
  lslctlC(option, flag, text(text_value));
}

// LSLSNAP, LSLSNAPDEL and LSLSNAPCNT prepare name and subclass alike, so the same arguments reach
// all three library functions as the same text. A changed limit has to change in all three to keep
// that.
std::int32_t LSLSNAP(std::string_view name, std::int32_t selection_class,
                     std::string_view subclass) {
  return lslsnapC(text(name), selection_class, sub(subclass));
}

std::int32_t LSLSNAPDEL(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass) {
  return lslsnapdelC(text(name), selection_class, sub(subclass));
}

LayerCount LSLSNAPCNT(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass) {
  return lslsnapcntC(text(name), selection_class, sub(subclass));
}

// The library's single result is split, so callers test the status before they use the value. The
// subclass may have 131 characters here, as in LSLGETTILES and LSLFIDSTA.
SplitResult LSLKEYOPN(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass, std::int32_t b) {
  return split(lslkeyopnC(text(name), selection_class, text(subclass, tile_subclass_limit), b));
}

// The key is passed by reference straight through, without the copy that LSLNXT2 makes.
std::int32_t LSLKEYNXT(std::int32_t channel, std::int32_t& key) { return lslkeynxtC(channel, key); }

std::int32_t LSLKEYADD(std::int32_t channel, std::int32_t key) { return lslkeyaddC(channel, key); }

std::int32_t LSLKEYDEL(std::int32_t channel, std::int32_t key) { return lslkeydelC(channel, key); }

std::int32_t LSLKEYEXI(std::int32_t channel, std::int32_t key) { return lslkeyexiC(channel, key); }

std::int32_t LSLKEYCLS(std::int32_t channel) { return lslkeyclsC(channel); }

SplitResult LSLFIDSTA(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass, std::int32_t set_number, std::int32_t option) {
  return split(lslfidstaC(text(name), selection_class, text(subclass, tile_subclass_limit),
                          set_number, option));
}

// Returned as the library gives it, not split as the result of LSLFIDSTA is.
FidNext LSLFIDNXT(std::int32_t channel) { return lslfidnxtC(channel); }

void LSLFIDEND(std::int32_t channel) { lslfidendC(channel); }

std::int32_t LSLLST(std::string_view path) { return lsllstC(text(path)); }

// The name is ignored and the result is 0 for any input; the message is the only sign that nothing
// was done.
std::int32_t LSLREADLOCKS(std::string_view /*name*/) {
  INFORM("QLREADLOCKS are not supported on the NT");
  return 0;
}

void LSLCTIMODE() { lslctimodeC(); }

}  // namespace zor::drawing::selections
