// The layouts of the modules in the transfers that we write. `cc_bld_labmap` makes a convmap of
// one, from which the DDR and the records are written. Other producers order and format the same
// fields differently, so readers take only tags and labels from here, and the rest from the
// module's DDR.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/iso8211/record.h"

namespace zor::sdts {

/// One subfield. The label that opens a repeating field begins with "*".
struct LayoutRow {
  std::string_view tag;
  std::string_view label;
  char format = 'A';
  int width = 0;  ///< Characters, or bits for B; 0 for a delimited value.
};

/// How the record identifier and every RCID without a width of its own are written.
enum class RecordNumbers { padded /* to six characters */, plain };

struct RecordStyle {
  iso8211::LeaderId leader = iso8211::LeaderId::own;
  RecordNumbers numbers = RecordNumbers::padded;
};

struct ModuleLayout {
  /// The tag of the first field, which is also the module's type in the module lists.
  [[nodiscard]] constexpr std::string_view type() const { return rows.front().tag; }

  std::span<const LayoutRow> rows;
  RecordStyle style = {};
};

namespace layouts {

/// Every record has a leader of its own.
inline constexpr RecordStyle varying = {};
/// The same, with record numbers as short as they come.
inline constexpr RecordStyle compact = {.numbers = RecordNumbers::plain};
/// One leader serves all records, whose fields must therefore keep their lengths.
inline constexpr RecordStyle uniform = {.leader = iso8211::LeaderId::reused};

// clang-format off
namespace rows {

inline constexpr auto iden = std::to_array<LayoutRow>({
    {"IDEN", "MODN"}, {"IDEN", "RCID", 'I'}, {"IDEN", "STID"}, {"IDEN", "STVS"}, {"IDEN", "DOCU"},
    {"IDEN", "PRID"}, {"IDEN", "PRVS"}, {"IDEN", "PDOC"}, {"IDEN", "TITL"}, {"IDEN", "DAID"},
    {"IDEN", "DAST"}, {"IDEN", "MPDT"}, {"IDEN", "DCDT"}, {"IDEN", "SCAL", 'I'}, {"IDEN", "COMT"},
    {"CONF", "FFYN"}, {"CONF", "VGYN"}, {"CONF", "GTYN"}, {"CONF", "RCYN"}, {"CONF", "EXSP", 'I'},
    {"CONF", "FTLV", 'I'},
    {"ATID", "MODN"}, {"ATID", "RCID", 'I'}});

inline constexpr auto catd = std::to_array<LayoutRow>({
    {"CATD", "MODN"}, {"CATD", "RCID", 'I'}, {"CATD", "NAME"}, {"CATD", "TYPE"}, {"CATD", "FILE"},
    {"CATD", "RECD", 'I'}, {"CATD", "EXTR"}, {"CATD", "MVER"}, {"CATD", "COMT"}});

inline constexpr auto catx = std::to_array<LayoutRow>({
    {"CATX", "MODN"}, {"CATX", "RCID", 'I'}, {"CATX", "NAM1"}, {"CATX", "TYP1"}, {"CATX", "NAM2"},
    {"CATX", "TYP2"}, {"CATX", "COMT"}});

inline constexpr auto cats = std::to_array<LayoutRow>({
    {"CATS", "MODN"}, {"CATS", "RCID", 'I'}, {"CATS", "NAME"}, {"CATS", "TYPE"}, {"CATS", "MAP"},
    {"CATS", "THEM"}, {"CATS", "AGOB"}, {"CATS", "AGTP"}, {"CATS", "COMT"}});

inline constexpr auto stat = std::to_array<LayoutRow>({
    {"STAT", "MODN"}, {"STAT", "RCID", 'I'}, {"STAT", "MNTF"}, {"STAT", "MNRF"},
    {"STAT", "NREC", 'I'}, {"STAT", "NSAD", 'I'}});

inline constexpr auto iref = std::to_array<LayoutRow>({
    {"IREF", "MODN"}, {"IREF", "RCID", 'I'}, {"IREF", "COMT"}, {"IREF", "SATP"}, {"IREF", "XLBL"},
    {"IREF", "YLBL"}, {"IREF", "HFMT"}, {"IREF", "SFAX", 'R'}, {"IREF", "SFAY", 'R'},
    {"IREF", "XORG", 'R'}, {"IREF", "YORG", 'R'}, {"IREF", "XHRS", 'R'}, {"IREF", "YHRS", 'R'}});

inline constexpr auto xref = std::to_array<LayoutRow>({
    {"XREF", "MODN"}, {"XREF", "RCID", 'I'}, {"XREF", "COMT"}, {"XREF", "RSNM"}, {"XREF", "HDAT"},
    {"XREF", "ZONE"},
    {"ATID", "MODN"}, {"ATID", "RCID", 'I'}});

inline constexpr auto spdm = std::to_array<LayoutRow>({
    {"SPDM", "MODN"}, {"SPDM", "RCID", 'I'}, {"SPDM", "DTYP"}, {"SPDM", "DSTP"}, {"SPDM", "COMT"},
    {"DMSA", "*X", 'B', 32}, {"DMSA", "Y", 'B', 32}});

inline constexpr auto dddf = std::to_array<LayoutRow>({
    {"DDDF", "MODN"}, {"DDDF", "RCID", 'I'}, {"DDDF", "EORA"}, {"DDDF", "EALB"}, {"DDDF", "SRCE"},
    {"DDDF", "DFIN"}, {"DDDF", "AUTH"}, {"DDDF", "ADSC"}});

inline constexpr auto ddsh = std::to_array<LayoutRow>({
    {"DDSH", "MODN", 'A', 4}, {"DDSH", "RCID", 'I', 6}, {"DDSH", "NAME", 'A', 4},
    {"DDSH", "TYPE", 'A', 4}, {"DDSH", "ETLB", 'A', 18}, {"DDSH", "EUTH", 'A', 8},
    {"DDSH", "ATLB", 'A', 18}, {"DDSH", "AUTH", 'A', 8}, {"DDSH", "FMT", 'A', 5},
    {"DDSH", "UNIT", 'A', 8}, {"DDSH", "MXLN", 'I', 5}, {"DDSH", "KEY", 'A', 5}});

inline constexpr auto ddom = std::to_array<LayoutRow>({
    {"DDOM", "MODN"}, {"DDOM", "RCID", 'I'}, {"DDOM", "ATLB"}, {"DDOM", "AUTH"}, {"DDOM", "ATYP"},
    {"DDOM", "ADVF"}, {"DDOM", "ADMU"}, {"DDOM", "RAVA"}, {"DDOM", "DVAL"}, {"DDOM", "DVDF"}});

inline constexpr auto dqhl = std::to_array<LayoutRow>({{"DQHL", "MODN"}, {"DQHL", "RCID", 'I'}, {"DQHL", "COMT"}});
inline constexpr auto dqpa = std::to_array<LayoutRow>({{"DQPA", "MODN"}, {"DQPA", "RCID", 'I'}, {"DQPA", "COMT"}});
inline constexpr auto dqaa = std::to_array<LayoutRow>({{"DQAA", "MODN"}, {"DQAA", "RCID", 'I'}, {"DQAA", "COMT"}});
inline constexpr auto dqlc = std::to_array<LayoutRow>({{"DQLC", "MODN"}, {"DQLC", "RCID", 'I'}, {"DQLC", "COMT"}});
inline constexpr auto dqcg = std::to_array<LayoutRow>({{"DQCG", "MODN"}, {"DQCG", "RCID", 'I'}, {"DQCG", "COMT"}});

inline constexpr auto atpr = std::to_array<LayoutRow>({{"ATPR", "MODN", 'A', 4}, {"ATPR", "RCID", 'I', 6}});
inline constexpr auto atsc = std::to_array<LayoutRow>({{"ATSC", "MODN", 'A', 4}, {"ATSC", "RCID", 'I', 6}});

inline constexpr auto axrf = std::to_array<LayoutRow>({atpr[0], atpr[1], {"ATTP", "SPHEROID", 'A', 20}});
inline constexpr auto apnp = std::to_array<LayoutRow>({atpr[0], atpr[1], {"ATTP", "IDTIC", 'I', 6}});

inline constexpr auto apid = std::to_array<LayoutRow>({
    {"ATPR", "MODN"}, {"ATPR", "RCID", 'I'},
    {"ATTP", "ARCCOVERAGE"}, {"ATTP", "ARCPRECISION"}, {"ATTP", "PNTCOVERAGE"},
    {"ATTP", "PNTPRECISION"}, {"ATTP", "FUZZY", 'R'}, {"ATTP", "GENERALIZE", 'R'},
    {"ATTP", "NODEMATCH", 'R'}, {"ATTP", "DANGLE", 'R'}, {"ATTP", "TICMATCH", 'R'},
    {"ATTP", "EDIT", 'R'}, {"ATTP", "NODESNAP", 'R'}, {"ATTP", "WEED", 'R'}, {"ATTP", "GRAIN", 'R'},
    {"ATTP", "SNAP", 'R'}, {"ATTP", "DATABASE", 'I'}, {"ATTP", "LOCKID", 'I'}});

inline constexpr auto aidf = std::to_array<LayoutRow>({
    atpr[0], atpr[1],
    {"ATTP", "DABL_NAME"}, {"ATTP", "MODN_NAME"}, {"ATTP", "EXTERNAL"}, {"ATTP", "ITM_IGNORE"},
    {"ATTP", "ITM_INDEX"}, {"ATTP", "SUBFLD_NAME"}, {"ATTP", "ITM_NAME"}, {"ATTP", "WIDTH", 'I'},
    {"ATTP", "KEY_TYPE", 'I'}, {"ATTP", "POSITION", 'I'}, {"ATTP", "PROTECT_LVL", 'I'},
    {"ATTP", "OUT_WIDTH", 'I'}, {"ATTP", "DECIMAL_PL", 'I'}, {"ATTP", "ITM_TYPE", 'I'},
    {"ATTP", "RO_ACCESS", 'I'}, {"ATTP", "KEY_LEVEL", 'I'}, {"ATTP", "INDEX_NUM", 'I'},
    {"ATTP", "OCCUR_CNT", 'I'}, {"ATTP", "ALT_NAME"}, {"ATTP", "LOGI_ITM_NAM", 'I'}});

inline constexpr auto atxt = std::to_array<LayoutRow>({
    atpr[0], atpr[1],
    {"ATTP", "TEXT"}, {"ATTP", "SUBCLASS"}, {"ATTP", "OFFSETX", 'R'}, {"ATTP", "OFFSETY", 'R'},
    {"ATTP", "HEIGHT", 'R'}, {"ATTP", "GAP", 'R'}, {"ATTP", "SYMBOL", 'I'}, {"ATTP", "LEVEL", 'I'},
    {"ATTP", "ALIGNMENT"}, {"ATTP", "JUSTIFY"}, {"ATTP", "SKIP_PTR"}, {"ATTP", "ARROW"}});

inline constexpr auto pnts = std::to_array<LayoutRow>({
    {"PNTS", "MODN", 'A', 4}, {"PNTS", "RCID", 'I', 6}, {"PNTS", "OBRP", 'A', 2},
    {"SADR", "X", 'B', 32}, {"SADR", "Y", 'B', 32}});
inline constexpr auto atid = std::to_array<LayoutRow>({{"ATID", "MODN", 'A', 4}, {"ATID", "RCID", 'I', 6}});
inline constexpr auto arid = std::to_array<LayoutRow>({{"ARID", "MODN", 'A', 4}, {"ARID", "RCID", 'I', 6}});

inline constexpr auto point = std::to_array<LayoutRow>({
    pnts[0], pnts[1], pnts[2], pnts[3], pnts[4], atid[0], atid[1]});
inline constexpr auto area_point = std::to_array<LayoutRow>({
    pnts[0], pnts[1], pnts[2], pnts[3], pnts[4], arid[0], arid[1]});
inline constexpr auto entity_point = std::to_array<LayoutRow>({
    pnts[0], pnts[1], pnts[2], pnts[3], pnts[4], atid[0], atid[1], arid[0], arid[1]});
inline constexpr auto label_point = std::to_array<LayoutRow>({
    pnts[0], pnts[1], pnts[2], pnts[3], pnts[4], atid[0], atid[1],
    {"CPID", "MODN", 'A', 4}, {"CPID", "RCID", 'I', 6},
    {"OSAD", "*X", 'B', 32}, {"OSAD", "Y", 'B', 32},
    {"PAID", "MODN", 'A', 4}, {"PAID", "RCID", 'I', 6}, {"PAID", "ATLB", 'A', 8}});

inline constexpr auto line = std::to_array<LayoutRow>({
    {"LINE", "MODN", 'A', 4}, {"LINE", "RCID", 'I', 6}, {"LINE", "OBRP", 'A', 2},
    atid[0], atid[1],
    {"PIDL", "MODN", 'A', 4}, {"PIDL", "RCID", 'I', 6},
    {"PIDR", "MODN", 'A', 4}, {"PIDR", "RCID", 'I', 6},
    {"SNID", "MODN", 'A', 4}, {"SNID", "RCID", 'I', 6},
    {"ENID", "MODN", 'A', 4}, {"ENID", "RCID", 'I', 6},
    {"SADR", "*X", 'B', 32}, {"SADR", "Y", 'B', 32}});

inline constexpr auto polygon = std::to_array<LayoutRow>({
    {"POLY", "MODN"}, {"POLY", "RCID", 'I'}, {"POLY", "OBRP"},
    {"ATID", "MODN"}, {"ATID", "RCID", 'I'}});

inline constexpr auto composite = std::to_array<LayoutRow>({
    {"COMP", "MODN"}, {"COMP", "RCID", 'I'}, {"COMP", "OBRP"},
    {"ATID", "MODN"}, {"ATID", "RCID", 'I'},
    {"FRID", "*MODN"}, {"FRID", "RCID", 'I'},
    {"CPID", "MODN"}, {"CPID", "RCID", 'I'}});

}  // namespace rows
// clang-format on

inline constexpr ModuleLayout iden{rows::iden, varying};  ///< Also MIDE.
inline constexpr ModuleLayout catd{rows::catd, varying};  ///< Also MDIR.
inline constexpr ModuleLayout catx{rows::catx, compact};
inline constexpr ModuleLayout cats{rows::cats, varying};
/// Uniform only while its writer pads the values alike; a count of seven digits needs `varying`.
inline constexpr ModuleLayout stat{rows::stat, uniform};
inline constexpr ModuleLayout iref{rows::iref, varying};
inline constexpr ModuleLayout xref{rows::xref, varying};
inline constexpr ModuleLayout spdm{rows::spdm, varying};

inline constexpr ModuleLayout dddf{rows::dddf, compact};  ///< Also MDEF.
inline constexpr ModuleLayout ddsh{rows::ddsh, uniform};
inline constexpr ModuleLayout ddom{rows::ddom, compact};  ///< Also MDOM.

inline constexpr ModuleLayout dqhl{rows::dqhl, compact};  ///< Also MQHL.
inline constexpr ModuleLayout dqpa{rows::dqpa, compact};
inline constexpr ModuleLayout dqaa{rows::dqaa, compact};
inline constexpr ModuleLayout dqlc{rows::dqlc, compact};
inline constexpr ModuleLayout dqcg{rows::dqcg, compact};  ///< Also MQCG.

/// The first field of an attribute module; the items of a table follow it.
inline constexpr ModuleLayout attribute_primary{rows::atpr, uniform};
inline constexpr ModuleLayout attribute_secondary{rows::atsc, uniform};

inline constexpr ModuleLayout axrf{rows::axrf, varying};
inline constexpr ModuleLayout apnp{rows::apnp, uniform};
inline constexpr ModuleLayout apid{rows::apid, varying};
inline constexpr ModuleLayout aidf{rows::aidf, varying};
inline constexpr ModuleLayout atxt{rows::atxt, varying};

inline constexpr ModuleLayout point{rows::point, uniform};                ///< NO01 and NP01
inline constexpr ModuleLayout area_point{rows::area_point, uniform};      ///< NA01
inline constexpr ModuleLayout entity_point{rows::entity_point, uniform};  ///< NE01
inline constexpr ModuleLayout label_point{rows::label_point, varying};    ///< NL01
inline constexpr ModuleLayout line{rows::line, varying};                  ///< LE01
inline constexpr ModuleLayout polygon{rows::polygon, uniform};            ///< PC01
inline constexpr ModuleLayout composite{rows::composite, varying};        ///< FFnn

/// The subfields of APID that hold the tolerances 1 to 12.
inline constexpr std::span<const LayoutRow> tolerances = std::span(rows::apid).last(12);

/// The values of ALIGNMENT in ATXT, by an annotation's code, and of JUSTIFY, by its flag.
inline constexpr auto alignment_words =
    std::to_array<std::string_view>({"NotSet", "Left", "Right", "Auto"});
inline constexpr auto justification_words = std::to_array<std::string_view>(
    {"LU", "CU", "UU", "UL", "UC", "UR", "CL", "CC", "CR", "LL", "LC", "LR"});

}  // namespace layouts
}  // namespace zor::sdts
