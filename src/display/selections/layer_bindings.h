// The layer selection module as the drawing, listing and selection routines call it: each binding
// takes its texts without trailing blanks (cut to the binding's limit: 255 characters for names
// and paths, 35 for sub-names, 131 for those of the tile, key-cursor and feature-ID calls, 127 for
// those of the selection calls, 1023 for an expression), calls one operation of the module, and
// answers its status. Names handed back keep their own case: a tile's name is a path, and the
// file system keeps case.
//
//   if (LSLSTA(layer, 2, "") != 0) return;
//   for (std::string tile; LSLNXT(tile) == 0;) draw(tile);
//   LSLEND();
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/selections/fid_scans.h"
#include "display/selections/layer_sets.h"
#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::selections {

/// A value and a status from one result: a positive result is the value, a negative one the
/// status.
struct SplitResult {
  std::int32_t value = 0;
  std::int32_t status = 0;
};

void LSLLIBINI();
void LSLCLRALL();
std::int32_t LSLSELSTA(std::int32_t set_number);
void LSLBXS(const std::array<double, 4>& box, std::int32_t op);
void LIBMAPE_F();
[[nodiscard]] std::int32_t LSLSTA(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass);
[[nodiscard]] std::int32_t LSLSTA_ADD(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass);
[[nodiscard]] std::int32_t LSLNXT(std::string& name);
[[nodiscard]] std::int32_t LSLNXT2(std::int32_t outside_selection, std::int32_t not_present,
                                   std::int32_t force, std::string& name);
void LSLEND();
[[nodiscard]] std::int32_t LSLCPY(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b);
[[nodiscard]] std::int32_t LSLMEM(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b);
std::int32_t LSLCLR(std::int32_t option, std::string_view name, std::int32_t selection_class,
                    std::string_view subclass, std::int32_t c);
[[nodiscard]] std::int32_t LSLUNI(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t LSLINT(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t LSLDIF(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b, std::int32_t c);
[[nodiscard]] std::int32_t LSLXOR(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t b, std::int32_t c);
/// The counts of `lslcntC`; `LSLCNT` always reports status 0, `LSLCNTR` the count's.
[[nodiscard]] LayerCount LSLCNT(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass);
[[nodiscard]] LayerCount LSLCNTR(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass);
[[nodiscard]] LayerCount LSLCNT2(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass);
[[nodiscard]] std::int32_t LSLWTS(std::string_view path, std::int32_t option, std::string_view name,
                                  std::int32_t selection_class, std::string_view subclass,
                                  std::int32_t c);
[[nodiscard]] std::int32_t LSLRDF(std::string_view path, std::int32_t option);
[[nodiscard]] std::int32_t LSLRDFMRG(std::string_view path, std::int32_t option, std::int32_t from,
                                     std::int32_t to);
[[nodiscard]] std::int32_t LSLWTL_OPEN(std::string_view path);
[[nodiscard]] std::int32_t LSLWTL_WRITE(std::string_view name, std::int32_t selection_class,
                                        std::string_view subclass, std::int32_t set_number);
[[nodiscard]] std::int32_t LSLWTL_CLOSE();
[[nodiscard]] std::int32_t LSLKYS(std::int32_t selection_class, std::string_view subclass,
                                  std::string_view item, std::int32_t key_channel,
                                  std::string_view key_item, Bitmap key_bitmap, std::int32_t op);
[[nodiscard]] std::int32_t LSLEQS(std::string_view expression, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t op);
void LSLSETOP(std::int32_t value);
[[nodiscard]] std::int32_t LSLQSL();
/// The tile bitmap's handle as the value.
[[nodiscard]] SplitResult LSLGETTILES(std::int32_t option, std::string_view name,
                                      std::int32_t selection_class, std::string_view subclass,
                                      std::int32_t b);
void LSLCTL(std::int32_t option, std::int32_t flag, std::string_view text_value);
[[nodiscard]] std::int32_t LSLSNAP(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass);
[[nodiscard]] std::int32_t LSLSNAPDEL(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass);
[[nodiscard]] LayerCount LSLSNAPCNT(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass);
[[nodiscard]] SplitResult LSLKEYOPN(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass, std::int32_t b);
[[nodiscard]] std::int32_t LSLKEYNXT(std::int32_t channel, std::int32_t& key);
[[nodiscard]] std::int32_t LSLKEYADD(std::int32_t channel, std::int32_t key);
[[nodiscard]] std::int32_t LSLKEYDEL(std::int32_t channel, std::int32_t key);
[[nodiscard]] std::int32_t LSLKEYEXI(std::int32_t channel, std::int32_t key);
std::int32_t LSLKEYCLS(std::int32_t channel);
[[nodiscard]] SplitResult LSLFIDSTA(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass, std::int32_t set_number,
                                    std::int32_t option);
[[nodiscard]] FidNext LSLFIDNXT(std::int32_t channel);
void LSLFIDEND(std::int32_t channel);
[[nodiscard]] std::int32_t LSLLST(std::string_view path);
/// Read locks are not kept by this system: it says so, and answers 0.
[[nodiscard]] std::int32_t LSLREADLOCKS(std::string_view name);
void LSLCTIMODE();

}  // namespace zor::drawing::selections
