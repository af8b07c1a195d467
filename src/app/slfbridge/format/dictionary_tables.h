// The data behind dictionary.cpp. A list of items is a text such as "HGT WID:74-76": an item
// without columns of its own lies in its usual ones.
#pragma once

#include <array>
#include <string_view>

#include "app/slfbridge/format/layout.h"

namespace zor::slf::dictionary {

// Gives an attribute its default position. The rows do three jobs in dictionary.cpp: ITLIST
// accepts a name because it has a row, find_in takes the columns for an entry that states none,
// and is_free goes through the rows to see what a code already occupies. A name that is used in a
// list but has no row here would therefore be unknown to ITLIST, have no place unless its entry
// states one, and go unnoticed when is_free looks for clashes.
struct UsualPlace {
  // Compared as a whole, so SSC and SSC2 are separate attributes. It must hold neither a blank nor
  // a colon, because find_in cuts the lists at blanks and the entries at colons.
  std::string_view item;
  // First and last column, both inclusive: ACC with 63 and 64 has two columns, EOC with 46 and 46
  // has one. Places are not exclusive. DMS, LEN and PER share 68 to 70, and BHR and BRN share 268
  // to 271, so two attributes can be combined in one feature just where its code's lists keep them
  // apart.
  Columns columns;
};

// One code with a list for each kind of feature, the row type of imported_items and special_items.
// An empty list means different things in the two. In imported_items the import finds nothing for
// that kind, though the export goes on to the other kinds' lists. In special_items it merely
// passes the question on to the later tables.
struct ItemsByKind {
  // row_of searches from the front and stops at the first match, so the rows need no order, but a
  // second row for the same code would not be reached. A code may have a row in several tables:
  // 1N050 is in special_items, general_items and imported_items, and the export asks them in that
  // order.
  std::string_view code;
  // Export and import must agree on the columns, or a value written by one is read from the wrong
  // place by the other. For points of 1U160, WID lies in 268 to 271 instead of the usual 71 to 73,
  // and both special_items and imported_items say so. A change to one of these entries needs the
  // same change in the other.
  std::string_view point;
  // In imported_items this is the list the export tries next when the feature's own kind lacks the
  // attribute. SGC for a point of 1P030 is not in the point list but is in this one, so the export
  // puts it in its usual columns 81 to 82. The import, which keeps to the point list, does not
  // find it.
  std::string_view line;
  // Also the last resort of the export in imported_items. DMT for a point of 5A040 is in neither
  // the point nor the line list, so the entry "DMT:95-97" here decides, and not the usual columns
  // 71 to 73. Columns 95 to 97 are the usual place of UBD, so UBD could not be added to such a
  // list without columns of its own.
  std::string_view area;
};

// One code with a single list for all kinds, the row type of general_items. The list is taken as
// complete: once a code has a row, the export does not go on to imported_items or to the usual
// places. VOL on 1Q040 is refused and reported by SLFITM, whereas a valid code that has no row in
// any of the tables would take VOL in columns 49 to 50.
struct ItemsOfCode {
  // Must also stand in feature_codes, since SLFITM turns unknown codes away before it looks at
  // these rows. The import does not consult them: 1R050 has a row here but none in imported_items,
  // so imported_columns finds nothing for it, whatever the item.
  std::string_view code;
  // An empty text says that the code has no attributes, not that they are unknown. Entries may
  // move an attribute, as "AOO:68-70" does for 1R050, where the usual place is 74 to 76.
  // Differences between kinds do not fit here and come from special_items, which is asked first:
  // WID on 1U160 goes to 268 to 271 for a point, while an area finds its special list empty, falls
  // through to this one and gets 71 to 73.
  std::string_view items;
};

// clang-format off

/// Every SLF attribute, in order.
inline constexpr auto usual_places = std::to_array<UsualPlace>({
    {"ACC", {63, 64}},     {"AOC", {68, 70}},     {"AOO", {74, 76}},     {"ARC1", {107, 113}},
    {"ARC2", {114, 120}},  {"ARC3", {161, 168}},  {"ARC4", {169, 176}},  {"ARC5", {177, 184}},
    {"ARC6", {185, 192}},  {"ARC7", {193, 200}},  {"ARC8", {201, 208}},  {"BCC", {53, 54}},
    {"BDC", {93, 94}},     {"BEA", {61, 62}},     {"BGL", {104, 106}},   {"BGR", {101, 103}},
    {"BHL", {272, 275}},   {"BHR", {268, 271}},   {"BRN", {268, 271}},   {"BSC", {49, 50}},
    {"CCC", {51, 52}},     {"CPA", {49, 50}},     {"CRA", {49, 50}},     {"DIR", {77, 78}},
    {"DLA", {49, 50}},     {"DMR", {74, 76}},     {"DMS", {68, 70}},     {"DMT", {71, 73}},
    {"EOC", {46, 46}},     {"EXS", {61, 62}},     {"GR1", {81, 82}},     {"GR2", {83, 84}},
    {"GR3", {85, 86}},     {"GR4", {87, 88}},     {"GR5", {89, 90}},     {"GSC", {46, 46}},
    {"GWD", {276, 280}},   {"HGT", {65, 67}},     {"HLC", {59, 60}},     {"HSA", {51, 52}},
    {"HYC", {57, 58}},     {"LC1", {243, 245}},   {"LC2", {246, 248}},   {"LC3", {249, 251}},
    {"LC4", {252, 254}},   {"LEN", {68, 70}},     {"LFA", {49, 50}},     {"LND", {276, 280}},
    {"LOC", {51, 52}},     {"LTC", {57, 58}},     {"LTN", {71, 73}},     {"MCC", {63, 64}},
    {"MOT", {49, 50}},     {"NOS", {55, 56}},     {"NST", {49, 50}},     {"OHD", {101, 103}},
    {"OVC", {79, 80}},     {"PER", {68, 70}},     {"PPC", {49, 50}},     {"PRO", {61, 62}},
    {"RIT", {49, 50}},     {"RKS", {55, 56}},     {"RRA", {53, 54}},     {"RRC", {55, 56}},
    {"RSC", {51, 52}},     {"RSF", {47, 48}},     {"RST", {55, 56}},     {"RTE", {49, 50}},
    {"SBV", {87, 88}},     {"SDC", {51, 52}},     {"SDS", {98, 100}},    {"SGC", {81, 82}},
    {"SRQ", {57, 58}},     {"SSC", {53, 54}},     {"SSC2", {55, 56}},    {"STC", {49, 50}},
    {"SWC", {53, 54}},     {"TCL", {91, 92}},     {"TSD", {101, 103}},   {"TUC", {51, 52}},
    {"TWC", {59, 60}},     {"TXT1", {121, 130}},  {"TXT2", {131, 140}},  {"UBD", {95, 97}},
    {"UGD", {93, 94}},     {"USE", {51, 52}},     {"VAL", {114, 120}},   {"VCA", {49, 50}},
    {"VEG", {59, 60}},     {"VOL", {49, 50}},     {"WBC", {107, 113}},   {"WDA", {83, 84}},
    {"WDD", {98, 100}},    {"WID", {71, 73}},     {"WRA", {49, 50}},     {"WSC", {53, 54}},
    {"WTC", {55, 56}},     {"WVA", {81, 82}},
});

/// Every feature code, in order.
inline constexpr auto feature_codes = std::to_array<std::string_view>({
    "1A000", "1A010", "1A020", "1A030", "1A040", "1A050", "1B000", "1B010", "1C000", "1C010",
    "1C020", "1C030", "1D010", "1D020", "1D030", "1D040", "1E010", "1F010", "1F020", "1F030",
    "1F040", "1F050", "1F060", "1F070", "1F080", "1F090", "1F100", "1G010", "1H000", "1H010",
    "1H020", "1H030", "1H040", "1H050", "1H060", "1H070", "1H080", "1H090", "1H100", "1H110",
    "1H120", "1H130", "1H140", "1H150", "1H160", "1I010", "1I020", "1I030", "1J010", "1J020",
    "1J030", "1J040", "1J050", "1K000", "1K010", "1K020", "1K030", "1K040", "1K060", "1K070",
    "1K080", "1K090", "1K100", "1K110", "1K120", "1K130", "1K140", "1K150", "1K160", "1K170",
    "1K180", "1L001", "1L002", "1L003", "1L004", "1L005", "1L010", "1L011", "1L015", "1L020",
    "1L025", "1L030", "1L035", "1L040", "1L050", "1L060", "1L070", "1L080", "1L090", "1L100",
    "1L110", "1L120", "1L130", "1L140", "1L150", "1L160", "1L170", "1L180", "1L190", "1L200",
    "1L210", "1L220", "1L230", "1L240", "1L250", "1L260", "1L270", "1L280", "1M000", "1M010",
    "1M020", "1M030", "1M040", "1M050", "1M060", "1M070", "1M080", "1N010", "1N020", "1N030",
    "1N040", "1N050", "1N070", "1N075", "1N080", "1N090", "1P010", "1P020", "1P030", "1P040",
    "1P050", "1Q010", "1Q020", "1Q030", "1Q040", "1Q045", "1Q050", "1Q055", "1Q058", "1Q060",
    "1Q065", "1Q067", "1Q068", "1Q070", "1Q080", "1Q090", "1Q100", "1Q110", "1Q115", "1Q118",
    "1Q120", "1Q130", "1Q140", "1R010", "1R020", "1R030", "1R040", "1R050", "1R060", "1T005",
    "1T010", "1T020", "1T030", "1T040", "1T050", "1T060", "1T070", "1T080", "1U010", "1U020",
    "1U030", "1U040", "1U050", "1U060", "1U070", "1U080", "1U090", "1U100", "1U110", "1U120",
    "1U130", "1U140", "1U150", "1U160", "1U170", "1U180", "1U190", "1U200", "1U220", "2A010",
    "2A020", "2A030", "2A040", "2B010", "2B020", "2B030", "2B040", "2B050", "2B060", "2B070",
    "2B080", "2B090", "2B100", "2B110", "2B120", "2B130", "2B140", "2B150", "2B160", "2B170",
    "2B180", "2B190", "2B200", "2B210", "2B220", "2B230", "2B240", "2B250", "2C010", "2C020",
    "2C030", "2C040", "2C050", "2C060", "2C070", "2D000", "2D010", "2D020", "2D030", "2D040",
    "2D050", "2D060", "2D070", "2D080", "2D090", "2D100", "2D110", "2D120", "2D130", "2D140",
    "2D150", "2D170", "2D180", "2E010", "2E020", "2E030", "2F010", "2F020", "2G010", "2G020",
    "2H010", "2H020", "2H030", "2H040", "2H050", "2H055", "2H060", "2H070", "2H080", "2H090",
    "2H100", "2H110", "2H120", "2H130", "2H140", "2H150", "2H160", "2H170", "2H180", "2I010",
    "2I020", "2I030", "2I040", "2I050", "2J010", "2J020", "2J030", "2J040", "2J050", "2J060",
    "2J070", "2J080", "2J090", "2J100", "2J110", "3A010", "3A020", "3A030", "3A040", "3A060",
    "4A010", "4B010", "4B020", "4B030", "4B040", "4B045", "4B050", "4B060", "4B070", "4B080",
    "4B090", "4B100", "4B110", "4B120", "4B130", "4B140", "4B150", "4B160", "4B170", "4B180",
    "5A010", "5A020", "5A030", "5A040", "5A050", "5B010", "5B020", "5C010", "5C020", "5C030",
    "5D010", "5D020", "5D030", "5D040", "6A000", "6A010", "6A020", "6A030", "6A040", "6A045",
    "6A050", "6A060", "6A070", "6A080", "6A090", "6A100", "6A110", "6A120", "6A140", "6A150",
    "6A160", "6A170", "6C010", "6C020", "6C030", "6C040", "6C050", "6C060", "6C070", "6C080",
    "6C090", "6C100", "6C110", "6C120", "6C130", "6C140", "6C150", "6C160", "6C170", "6C180",
    "6C190", "6C200", "6C210", "9A010", "9B010", "9B020", "9B030", "9B040", "9B050", "9B060",
    "9C010", "9C020", "9C030", "9C040", "9D010", "9D015", "9D020",
});

/// The codes whose attributes the import reads, with those that its code tables carry.
inline constexpr auto imported_items = std::to_array<ItemsByKind>({
    {"1L020", "", "", "HGT OVC"},
    {"1L060", "", "OVC", "OVC"},
    {"1L160", "HGT LEN WID", "LOC HGT WID OVC", "HGT"},
    {"1L260", "HGT LEN WID OVC", "HGT WID OVC", "HGT OVC"},
    {"1N010", "RSC RRA RRC EXS HGT LEN", "TUC:49-50 RSC RRA RRC LTC EXS HGT OVC",
     "RSC RRA RRC EXS HGT"},
    {"1N030", "RRA RRC LTC EXS OVC LEN:276-280", "RRA RRC LTC EXS OVC LEN:276-280", ""},
    {"1N050", "RRA RRC LTC EXS HGT WID OVC LEN:276-280",
     "RRA RRC LTC EXS HGT WID:74-76 OVC LEN:276-280", "HGT"},
    {"1N080", "RRA RRC EXS HGT WID OVC LEN:276-280", "RRA RRC EXS HGT WID:74-76 OVC LEN:276-280",
     "RRA RRC EXS HGT OVC LEN:276-280"},
    {"1P010", "HGT LEN WID", "HGT ACC WID:74-76 OVC", "HGT"},
    {"1P030", "RSC:49-50 LTC:51-52 RST:53-54 WTC LOC:57-58 EXS ACC HGT LEN",
     "RSC:49-50 LTC:51-52 RST:53-54 WTC LOC:57-58 TWC EXS ACC HGT WID:74-76 OVC SGC WDD",
     "RSC:49-50 LTC:51-52 RST:53-54 WTC LOC:57-58 EXS ACC HGT"},
    {"1Q040", "TUC BCC NOS EXS HGT LEN WID OVC UBD WDD OHD LC1 LC2 LC3 LC4 BRN LND",
     "TUC BCC NOS EXS HGT WID OVC UBD WDD OHD LC1 LC2 LC3 LC4 BRN LND", "HGT"},
    {"1Q045", "MCC:51-52 ACC OVC BRN LND", "MCC:51-52 ACC OVC BRN LND", ""},
    {"1Q058", "OVC WDD", "", ""},
    {"1Q068", "TUC OVC", "", ""},
    {"1Q070", "TUC ACC OVC", "TUC ACC OVC", ""},
    {"1Q118", "OVC", "", ""},
    {"1Q130", "TUC EXS ACC HGT WID OVC WDD OHD LEN:276-280",
     "TUC EXS ACC HGT WID OVC WDD OHD LEN:276-280", "HGT"},
    {"1U160", "DLA RST EXS MCC HGT OVC LEN:264-267 WID:268-271",
     "DLA RST EXS MCC HGT WID OVC LEN:264-267", "DLA RST EXS MCC HGT WID OVC LEN:264-267"},
    {"2A030", "HGT LEN WID", "HGT WID", "OVC"},
    {"2A040", "", "HGT WID", "HGT OVC GR1 GR2 GR3 GR4 GR5"},
    {"2B070", "", "MCC OVC", ""},
    {"2B220", "HLC OVC", "", ""},
    {"2H010", "HGT LEN WID", "LOC:53-54 ACC:55-56 HGT WID OVC LEN:276-280", "HGT"},
    {"2H020", "HGT LEN WID", "RRC HGT WID OVC WVA WDA MCC:85-86 SBV BGR BGL BHR BHL GWD",
     "RRC OVC WVA WDA MCC:85-86 SBV BGR BGL BHR BHL GWD"},
    {"2H055", "OVC", "OVC", ""},
    {"2H070", "HGT LEN WID OVC", "HGT WID OVC", "HGT"},
    {"2H090", "", "", "OVC GR1"},
    {"2H100", "", "OVC", ""},
    {"2H140", "HYC HGT LEN WID", "RRC HYC HGT WID OVC WVA WDA MCC:85-86 SBV BGR BGL BHR BHL GWD",
     "RRC HYC HGT OVC WVA WDA MCC:85-86 SBV BGR BGL BHR BHL GWD"},
    {"2I020", "MCC:49-50 LOC:59-60 EXS HGT WID OVC LEN:276-280",
     "MCC:49-50 LOC:59-60 EXS HGT WID OVC LEN:276-280", "LOC:59-60 HGT"},
    {"2I030", "EXS HGT WID OVC LEN:276-280", "EXS HGT WID OVC LEN:276-280",
     "EXS HGT WID OVC LEN:276-280"},
    {"2J100", "HGT LEN WID", "HGT WID", "SRQ HGT OVC GR1 GR2 GR3 GR4 GR5"},
    {"3A060", "", "", "GSC OVC"},
    {"4A010", "MCC HGT LEN WID", "MCC HGT WID", "STC SDC SWC SRQ MCC HGT OVC GR1 GR2 GR3 GR4 GR5"},
    {"4B010", "HGT LEN WID", "HGT WID OVC", "HGT"},
    {"4B070", "", "HGT WID OVC", ""},
    {"4B080", "", "OVC", "OVC"},
    {"4B090", "HGT LEN WID", "HGT WID OVC", "HGT"},
    {"4B120", "", "OVC", ""},
    {"4B160", "HGT LEN WID", "HGT WID", "SRQ HGT OVC GR1 GR2 GR3 GR4 GR5"},
    {"5A010", "VEG HGT LEN WID", "VEG HGT WID", "LOC VEG HGT OVC GR1"},
    {"5A020", "HGT LEN WID", "HGT WID OVC", "HGT"},
    {"5A040", "HGT LEN WID", "HGT WID", "VEG HGT OVC GR1 UGD DMT:95-97 SDS TSD"},
    {"5A050", "HGT LEN WID", "HGT WID", "HGT WID OVC GR1"},
    {"5B010", "HGT WID", "HGT LEN", "VEG HGT WID OVC GR1"},
    {"5B020", "HGT LEN WID", "HGT WID", "LOC VEG HGT OVC GR1 BDC"},
    {"5C010", "", "", "OVC GR1"},
    {"5C030", "VEG HGT LEN WID", "VEG HGT WID", "VEG HGT OVC GR1 UGD DMT:95-97 SDS TSD"},
    {"5D030", "HGT LEN WID", "HGT WID", "HGT OVC GR1"},
    {"5D040", "HGT LEN WID", "HGT WID", "VEG HGT OVC GR1 UGD DMT:95-97"},
    {"9D010", "HGT LEN WID OVC", "HGT WID OVC", "HGT OVC"},
    {"9D020", "", "", "OVC"},
});

/// Attributes that some of those codes have besides, but no code table carries.
inline constexpr std::string_view items_not_imported =
    "EOC RSF AOO DIR LTN VOL USE HSA WSC RKS VCA TCL WBC VAL BSC TXT1 TXT2";

/// The export looks here first: attributes whose place depends on the kind of the feature.
inline constexpr auto special_items = std::to_array<ItemsByKind>({
    {"1N050", "WID", "WID:74-76", ""},
    {"1N080", "WID", "WID:74-76", ""},
    {"1P010", "WID", "WID:74-76", ""},
    {"1Q130", "LEN", "LEN:276-280", ""},
    {"1U160", "WID:268-271", "WID", ""},
});

/// The codes whose attributes are known in full.
inline constexpr auto general_items = std::to_array<ItemsOfCode>({
    {"1A000", "EOC RSF HGT DMS DMT DMR WID DIR LEN AOO"},
    {"1A020", ""},
    {"1N050", "RSF VOL HGT RRA RRC LTC EXS LTN WID:74-76 DIR OVC LEN:276-280 AOO"},
    {"1Q040",
     "EOC RSF BSC HGT TUC BCC NOS EXS WID DIR OVC UBD WDD OHD LC1 LC2 LC3 LC4 BRN LND LEN AOO"},
    {"1Q130", "RSF HGT TUC EXS ACC WID DIR OVC WDD OHD LEN:276-280 AOO"},
    {"1R050", "RTE USE AOO:68-70 DIR TXT1 ARC1 ARC2 ARC3 ARC4 ARC5 ARC6 ARC7 ARC8"},
    {"1U160", "RSF DLA USE RST EXS MCC HGT WBC VAL TXT1 TXT2 WID DIR AOO OVC LEN:264-267"},
    {"9D010", "HGT OVC WID LEN AOO"},
    {"9D020", "VCA OVC"},
});

// clang-format on

}  // namespace zor::slf::dictionary
