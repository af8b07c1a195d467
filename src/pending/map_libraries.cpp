#include "pending/map_libraries.h"

namespace zor {

std::int32_t libkindC(std::string_view /*name*/) { return 0; }

std::optional<std::string> LIBTPL(std::string_view /*name*/) { return std::nullopt; }

LibraryName LIBPRS(std::string_view /*name*/) { return {}; }

std::optional<std::string> LIBLOC(std::string_view /*library*/) { return std::nullopt; }

LibraryNameKind LIBSTA(std::string_view /*name*/) { return LibraryNameKind::coverage; }

LibraryNameKind LIBFUL(std::string_view name, std::string& full_name) {
  full_name = name;
  return LibraryNameKind::coverage;
}

std::int32_t libstaC(std::string_view /*name*/) { return 1; }
std::int32_t libnxt2C(std::int32_t /*outside_selection*/, std::int32_t /*not_present*/,
                      std::string& /*path*/) {
  return 1;
}
void libendC() {}
std::int32_t qlibslC() { return 0; }
std::int32_t libvalC(std::int32_t /*code*/) { return 0; }
std::int32_t libval2C(std::int32_t /*code*/, std::string_view /*name*/) { return 0; }
void libbxsC(double /*xmin*/, double /*ymin*/, double /*xmax*/, double /*ymax*/) {}
void libubmC(Bitmap /*tiles*/) {}
Owned<Bitmap> libt2iC(Bitmap /*tiles*/) { return {}; }
std::int32_t libeqsC(std::string_view /*expression*/, std::int32_t /*selection_class*/,
                     std::string_view /*subclass*/) {
  return -1;
}
std::int32_t libkysC(std::int32_t /*selection_class*/, std::string_view /*subclass*/,
                     std::string_view /*item*/, std::int32_t /*key_channel*/,
                     std::string_view /*key_item*/, Bitmap /*key_bitmap*/) {
  return -1;
}
void libmapeC() {}
void libiniC() {}
void libfinC() {}
std::int32_t lfcexiC(std::string_view /*name*/, std::int32_t /*selection_class*/,
                     std::string_view /*subclass*/) {
  return -1;
}

std::int32_t cticreC(std::string_view /*name*/, std::int32_t /*selection_class*/,
                     std::string_view /*subclass*/, std::string_view /*item*/) {
  return 0;
}
std::int32_t ctiopnC(std::string_view /*name*/, std::int32_t /*selection_class*/,
                     std::string_view /*subclass*/, std::string_view /*item*/,
                     std::int32_t /*access*/) {
  return -1;
}
void cticlsC(std::int32_t /*channel*/) {}
std::int32_t ctitopC(std::int32_t /*channel*/) { return -1; }
std::optional<IndexEntry> ctinextC(std::int32_t /*channel*/) { return std::nullopt; }
std::int32_t ctiseekC(std::int32_t /*channel*/, double /*key*/) { return -2; }
std::int32_t ctiforcemsC(std::int32_t /*channel*/, std::string_view /*tile*/) { return -1; }
std::int32_t ctitopmsC(std::int32_t /*channel*/) { return -1; }
std::optional<IndexEntry> ctinextmsC(std::int32_t /*channel*/) { return std::nullopt; }
std::int32_t ctiseekmsC(std::int32_t /*channel*/, double /*key*/) { return -2; }
std::int32_t ctinrecsmsC(std::int32_t /*channel*/) { return 0; }

void hidonC() {}
void hidoffC() {}

std::int32_t mtopenC(std::string_view /*item*/, std::string_view /*file*/, std::int32_t /*mode*/) {
  return -1;
}
void mtcloseC(std::int32_t /*handle*/) {}
std::int32_t mttopC(std::int32_t /*handle*/) { return -1; }
std::optional<IndexEntry> mtnextC(std::int32_t /*handle*/) { return std::nullopt; }
std::int32_t mtseekC(std::int32_t /*handle*/, double /*key*/) { return -2; }

std::optional<std::string> Tiling_TileLocation(std::int32_t /*tiling*/, std::int32_t /*tile*/) {
  return std::nullopt;
}
std::int32_t Tiling_Information(std::int32_t /*tiling*/, std::int32_t /*item*/) { return 0; }

}  // namespace zor
