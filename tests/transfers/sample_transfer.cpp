/*
 * Writes the global modules of a transfer, each through `foreign_module` into a file of its own.
 * The four that describe the transfer come first, with one record each. They are then added to the
 * caller's list, and a single pass over that list collects the records of the three catalogue
 * modules, which do not list themselves.
 */
#include "transfers/sample_transfer.h"

#include <fmt/format.h>

#include "harness/workspace.h"
#include "support/text.h"
#include "transfers/plain_modules.h"

namespace zor::test {

void write_global_modules(const std::string& directory, std::vector<ListedModule> others,
                          const std::string& structure) {
  const auto file_of = [](std::string_view name) { return lower(fmt::format("tr01{}.ddf", name)); };
  const auto write = [&](std::string_view name, const PlainFields& descriptions,
                         const std::vector<PlainFields>& records) {
    write_file(directory + '/' + file_of(name), foreign_module(descriptions, records));
  };

  write("IDEN",
        {{"IDEN", "1600;&IDENTIFICATION|MODN!RCID!TITL!DAST!SCAL!COMT|(A,I,2A,I,A)"},
         {"CONF", "1600;&CONFORMANCE|FFYN!EXSP!FTLV|(A,2I)"}},
        {{{"IDEN", "IDEN|1|ROADS,WELLS: Sample|" + structure +
                       "|24000|A comment that is too long for one line, so that it is broken."},
          {"CONF", "N|1|2"}}});
  write("IREF", {{"IREF", "1600;&IREF|MODN!RCID!HFMT!SFAX!SFAY!XORG!YORG|(A,I,A,4R)"}},
        {{{"IREF", "IREF|1|BI32|0.01|1.0E-2|500000.0|0"}}});
  write("XREF", {{"XREF", "1600;&XREF|MODN!RCID!RSNM!HDAT!ZONE|(A,I,3A)"}},
        {{{"XREF", "XREF|1|UTM|NAS|17"}}});
  // With the scale and origin of IREF, x runs from 0 * 0.01 + 500000 = 500000 to 20000 * 0.01 +
  // 500000 = 500200, and y from 4000000 to 4000100. The format contains "B(", so `foreign_module`
  // leaves these bytes as they are.
  write("SPDM",
        {{"SPDM", "1600;&SPATIAL DOMAIN|MODN!RCID!DTYP!DSTP|(A,I,2A)"},
         {"DMSA", "2600;&ADDRESS|*X!Y|((2B(32)))"}},
        {{{"SPDM", "SPDM|1|MINMAX|INTERNAL"},
          {"DMSA", big_endian({0, 400000000, 20000, 400010000})}}});

  // The caller's modules stay in front. A name that is already in the list is listed twice.
  others.insert(others.end(), {{"IDEN", "Identification"},
                               {"IREF", "Internal Spatial Reference"},
                               {"XREF", "External Spatial Reference"},
                               {"SPDM", "Spatial Domain"}});
  std::vector<PlainFields> stat, catd, cats;
  for (const ListedModule& module : others) {
    const auto& [name, description, records, layer, comment, file, external, domain_comment,
                 counted] = module;
    // A module that is not counted still gets its CATD and CATS records, so the catalogues can
    // disagree about it.
    if (counted) {
      stat.push_back({{"STAT", fmt::format("STAT|{}|{}|{}", description, name, records)}});
    }
    catd.push_back({{"CATD", fmt::format("CATD|{}|{}|{}|{}|{}", name, description,
                                         file.empty() ? file_of(name) : file, comment,
                                         external ? 'Y' : 'N')}});
    cats.push_back({{"CATS", fmt::format("CATS|{}|{}|MAP|THEME|{}|{}", name, description, layer,
                                         domain_comment)}});
  }
  write("STAT", {{"STAT", "1600;&STAT|MODN!MNTF!MNRF!NREC|(3A,I)"}}, stat);
  write("CATD", {{"CATD", "1600;&CATD|MODN!NAME!TYPE!FILE!COMT!EXTR|(A)"}}, catd);
  write("CATS", {{"CATS", "1600;&CATS|MODN!NAME!TYPE!MAP!THEM!AGOB!COMT|(7A)"}}, cats);
}

}  // namespace zor::test
