// The subheaders of NITF 2.0 image and data extension segments, and the mask table that precedes
// the data of a masked image. The image subheader gives the size, pixel layout, bands with their
// lookup tables, blocking and compression of an image, and carries the user-defined data in which
// CIB and CADRG frames keep their sections.
//
//   NitfImageSubheader image;
//   if (nitfReadImageSubheader(0, nitf, image) != Status::ok) return Status::failed;
//   const std::uint64_t data = *nitf_image_data_offset(nitf, 0);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/nitf/file_header.h"

namespace zor::raster {

inline constexpr std::size_t nitf_band_limit = 9;

struct NitfBand {
  std::string irepband, isubcat, ifc, imflt;
  std::int64_t nluts = 0;
  std::int64_t nelut = 0;
  /// NLUTS tables of NELUT entries, one after another.
  std::string lutd;
};

struct NitfImageSubheader {
  std::string im, iid, idatim, tgtid, ititle, isclas, iscode, isctlh, isrel, iscaut, isctln, isdwng,
      isdevt, encryp, isorce;
  std::int64_t nrows = 0, ncols = 0;
  std::string pvtype, irep, icat;
  std::int64_t abpp = 0;
  std::string pjust, icords, igeolo;
  std::int64_t nicom = 0;
  std::vector<std::string> icom;
  std::string ic, comrat;
  std::int64_t nbands = 0;
  std::vector<NitfBand> bands;
  std::int64_t isync = 0;
  std::string imode;
  std::int64_t nbpr = 0, nbpc = 0, nppbh = 0, nppbv = 0, nbpp = 0, idlvl = 0, ialvl = 0;
  std::string iloc, imag;
  std::int64_t udidl = 0, udofl = 0;
  std::string udid;
  std::int64_t ixshdl = 0, ixsofl = 0;
  std::string ixshd;
};

/// Every text blanks at its width, every band's filter condition "N", every number 0.
[[nodiscard]] NitfImageSubheader nitf_reset_image_subheader();

/// Reads the subheader of image segment `index`. Fails for an index beyond the images, a short
/// read, or a count or length out of its range (NICOM and NBANDS 0 to 9, NBANDS at least 1, NLUTS
/// 0 to 4, NELUT 1 to 65,536, UDIDL and IXSHDL 0 or 3 to 99,999).
[[nodiscard]] Status nitfReadImageSubheader(std::int64_t index, NitfFile& nitf,
                                            NitfImageSubheader& image);
/// Writes it at the place of image segment `index`; fails when a value does not fit its field.
/// IGEOLO and COMRAT are written where the reader reads them: for the ICORDS and IC codes that
/// have them.
[[nodiscard]] Status nitfWriteImageSubheader(std::int64_t index, NitfFile& nitf,
                                             const NitfImageSubheader& image);
[[nodiscard]] std::optional<std::string> nitf_image_subheader_bytes(
    const NitfImageSubheader& image);

/// The first byte of the data of image segment `index`.
[[nodiscard]] std::optional<std::uint64_t> nitf_image_data_offset(const NitfFile& nitf,
                                                                  std::int64_t index);

/// Whether the compression code is one of the masked ones: "NM", "M0", "M3", "M4".
[[nodiscard]] bool nitfHasMaskTable(const NitfImageSubheader& image);

struct NitfDesSubheader {
  std::string de, destag;
  std::int64_t desver = 0;
  std::string desclas, descode, desctlh, desrel, descaut, desctln, desdwng, desdevt, desoflw;
  std::int64_t desitem = 0, desshl = 0;
  std::string user_subheader;
  std::string data;
};

/// Reads data extension `index`; its user subheader and data only when DESSHL is above 0.
[[nodiscard]] Status nitfReadDesSubheader(std::int64_t index, NitfFile& nitf,
                                          NitfDesSubheader& extension);

struct NitfMaskTable {
  std::uint32_t imdatoff = 0;
  std::uint16_t bmrlnth = 0;
  std::uint16_t tmrlnth = 0;
  std::uint16_t tpxcdlnth = 0;
  std::string tpxcd;
  /// Per band, NBPR x NBPC offsets from the start of the image data; empty when not recorded.
  std::vector<std::uint32_t> block_mask;
  std::vector<std::uint32_t> pad_mask;
};

/// Reads the mask table at the start of image `index`'s data; an image without one gives an empty
/// table.
[[nodiscard]] Status nitfReadMaskTable(std::int64_t index, NitfFile& nitf,
                                       const NitfImageSubheader& image, NitfMaskTable& mask);

}  // namespace zor::raster
