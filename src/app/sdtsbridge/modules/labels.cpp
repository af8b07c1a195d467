/*
 * Names the parts of a transfer from three constant tables: fields by tag, subfields by tag and
 * label, and kinds of object by module type and two-letter code. Fields and subfields are looked
 * up through `get_label_desc`, on which `get_label_name` and in turn `obj_type_desc` build, while
 * `get_mod_type` searches the field table itself and then falls back on the first letter of the
 * module's name. An empty view means "no name here" between these functions, and it is what sends
 * a caller on to its next source. The tables are constant and hold views of literals, so a name
 * taken from them stays valid for the whole run.
 */
#include "app/sdtsbridge/modules/labels.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "support/text.h"

namespace zor::sdts {
namespace {

/// Which of the subfields that many fields share a field has: all but `none` have MODN and RCID.
enum class General { none, identity, commented, with_usage, object };

struct FieldName {
  std::string_view tag;
  std::string_view controls;
  std::string_view name;
  // Spares the subfield table a row for MODN, RCID, COMT, USAG and OBRP under each field;
  // `general_name` turns it into names.
  General general;
};

/// The name of something that is known by `code` within `group`.
struct Term {
  // A field's tag in `subfield_names`, a module's type in `object_names`.
  std::string_view group;
  // A subfield's label, or the two letters with which a module's name begins, such as "LE" of
  // LE01.
  std::string_view code;
  std::string_view name;
};

// The order matters to `get_mod_type`, which takes the first row that fits by tag or by name, so a
// new row placed early can change the type of modules that a later row used to settle. A lookup by
// tag does not depend on it as long as each tag has one row.
constexpr auto field_names = std::to_array<FieldName>({
    {"ATID", "2600", "Attribute ID", General::identity},
    {"FRID", "2600", "Foreign ID", General::with_usage},
    {"IDEN", "1600", "Identification", General::commented},
    {"CONF", "1600", "Conformance", General::none},
    {"CATD", "1600", "Catalog/Directory", General::commented},
    {"CATX", "1600", "Catalog/Cross-Reference", General::commented},
    {"CATS", "1600", "Catalog/Spatial Domain", General::commented},
    {"IREF", "1600", "Internal Spatial Reference", General::commented},
    {"XREF", "1600", "External Spatial Reference", General::commented},
    {"RGIS", "1600", "Registration", General::commented},
    {"EADS", "2600", "External Reference Spatial Address", General::none},
    {"IADS", "2600", "Internal Reference Spatial Address", General::none},
    {"SPDM", "1600", "Spatial Domain", General::commented},
    {"DMSA", "2600", "Domain Spatial Address", General::none},
    {"DDDF", "1600", "Data Dictionary/Definition", General::identity},
    {"DDOM", "1600", "Data Dictionary/Domain", General::identity},
    {"DDSH", "1600", "Data Dictionary/Schema", General::identity},
    {"SCUR", "1600", "Security", General::commented},
    {"STAT", "1600", "Transfer Statistics", General::identity},
    {"DQHL", "1600", "Lineage", General::commented},
    {"DQPA", "1600", "Positional Accuracy", General::commented},
    {"DQAA", "1600", "Attribute Accuracy", General::commented},
    {"DQLC", "1600", "Logical Consistency", General::commented},
    {"DQCG", "1600", "Completeness", General::commented},
    {"ATPR", "1600", "Attribute Primary", General::identity},
    {"OBID", "1600", "Spatial Object", General::identity},
    {"ATTP", "1600", "Primary Attributes", General::none},
    {"ATSC", "1600", "Attribute Secondary", General::identity},
    {"ATTS", "1600", "Secondary Attributes", General::none},
    {"COMP", "1600", "Composite", General::object},
    {"CPID", "2600", "Composite ID", General::identity},
    {"PNTS", "1600", "Point-Node", General::object},
    {"SADR", "1600", "Spatial Address", General::none},
    {"LNID", "2600", "Line ID", General::with_usage},
    {"ARID", "2600", "Area ID ", General::identity},
    {"RPID", "2600", "Representation Module ID", General::identity},
    {"OSAD", "2600", "Orientation Spatial Address", General::none},
    {"PAID", "2600", "Primary Attribute Foreign ID", General::identity},
    {"SSAD", "1600", "Symbol Orientation Spatial Address", General::none},
    {"LINE", "1600", "Line", General::object},
    {"PIDL", "1600", "Polygon ID Left", General::with_usage},
    {"PIDR", "1600", "Polygon ID Right", General::with_usage},
    {"SNID", "1600", "Startnode ID", General::with_usage},
    {"ENID", "1600", "Endnode ID", General::with_usage},
    {"CCID", "2600", "Chain Component ID", General::with_usage},
    {"ARC", "1600", "Arc", General::object},
    {"ARAD", "2600", "Arc Address", General::none},
    {"ELAD", "2600", "Ellipse Address", General::none},
    {"CADR", "2600", "Curve Address", General::none},
    {"RING", "1600", "Ring", General::object},
    {"LAID", "2600", "Line or Arc Foreign ID", General::with_usage},
    {"PLID", "2600", "Polygon ID", General::identity},
    {"POLY", "2600", "Polygon", General::object},
    {"RFID", "2600", "Ring ID", General::with_usage},
    {"CHID", "2600", "Chain ID", General::with_usage},
});

// Holds just the labels that `general_name` does not supply. A label such as NAME, TYPE or AUTH
// occurs under several tags, so a search here needs its group. A tag used here must also have a
// row in `field_names`, because `get_label_desc` gives up on an unknown tag before it looks here.
constexpr auto subfield_names = std::to_array<Term>({
    {"IDEN", "STID", "Standard Identification"},
    {"IDEN", "STVS", "Standard Version"},
    {"IDEN", "DOCU", "Standard Documentation Reference"},
    {"IDEN", "PRID", "Profile Identification"},
    {"IDEN", "PRVS", "Profile version"},
    {"IDEN", "PDOC", "Profile Documentation Reference"},
    {"IDEN", "TITL", "Title"},
    {"IDEN", "DAID", "Data ID"},
    {"IDEN", "DAST", "Data Structure"},
    {"IDEN", "MPDT", "Map Date"},
    {"IDEN", "DCDT", "Data Set Creation Date"},
    {"IDEN", "SCAL", "Scale"},
    {"CONF", "FFYN", "Composites"},
    {"CONF", "VGYN", "Vector Geometry"},
    {"CONF", "GTYN", "Vector Topology"},
    {"CONF", "RCYN", "Raster"},
    {"CONF", "EXSP", "External Spatial Reference"},
    {"CONF", "FTLV", "Feature Level"},
    {"CATD", "NAME", "Name"},
    {"CATD", "TYPE", "Type"},
    {"CATD", "VOLM", "Volume"},
    {"CATD", "FILE", "File"},
    {"CATD", "RECD", "Record"},
    {"CATD", "EXTR", "External"},
    {"CATD", "MVER", "Module Version"},
    {"CATX", "NAM1", "Name 1"},
    {"CATX", "TYP1", "Type 1"},
    {"CATX", "NAM2", "Name 2"},
    {"CATX", "TYP2", "Type 2"},
    {"CATS", "NAME", "Name"},
    {"CATS", "TYPE", "Type"},
    {"CATS", "DOMN", "Domain"},
    {"CATS", "MAP", "Map"},
    {"CATS", "THEM", "Theme"},
    {"CATS", "AGOB", "Aggregate Object"},
    {"CATS", "AGTP", "Aggregate Object Type"},
    {"IREF", "SATP", "Spatial Address Type\t"},
    {"IREF", "XLBL", "Spatial Address X Component Label"},
    {"IREF", "YLBL", "Spatial Address Y Component Label"},
    {"IREF", "HFMT", "Horizontal Component Format"},
    {"IREF", "VFMT", "Vertical Component Format"},
    {"IREF", "SFAX", "Scale Factor X"},
    {"IREF", "SFAY", "Scale Factor Y"},
    {"IREF", "SFAZ", "Scale Factor Z"},
    {"IREF", "XORG", "X Origin"},
    {"IREF", "YORG", "Y Origin"},
    {"IREF", "ZORG", "Z Origin"},
    {"IREF", "XHRS", "X Component of Horizontal Resolution\t"},
    {"IREF", "YHRS", "Y Component of Horizontal Resolution\t"},
    {"IREF", "VRES", "Vertical Resolution Component"},
    {"XREF", "RDOC", "Reference Documentation"},
    {"XREF", "RSNM", "Reference System Name"},
    {"XREF", "VDAT", "Vertical Datum"},
    {"XREF", "SDAT", "Sounding Datum"},
    {"XREF", "HDAT", "Horizontal Datum"},
    {"XREF", "ZONE", "Zone Number"},
    {"XREF", "PROJ", "Projection"},
    {"RGIS", "PROJ", "Projection"},
    {"SPDM", "DTYP", "Spatial Domain Type"},
    {"SPDM", "DSTP", "Domain Spatial Address Type"},
    {"DDDF", "EORA", "Entity or Attribute"},
    {"DDDF", "EALB", "Entity/Attribute Label"},
    {"DDDF", "SRCE", "Source"},
    {"DDDF", "DFIN", "Definition"},
    {"DDDF", "AUTH", "Attribute Authority"},
    {"DDDF", "ADSC", "Attribute Authority Description"},
    {"DDOM", "ATLB", "Attribute Label"},
    {"DDOM", "AUTH", "Attribute Authority"},
    {"DDOM", "ATYP", "Attribute Domain Type"},
    {"DDOM", "ADVF", "Attribute Domain Value Format"},
    {"DDOM", "ADMU", "Attribute Domain Measurement Unit"},
    {"DDOM", "RAVA", "Range or Value"},
    {"DDOM", "DVAL", "Domain Value"},
    {"DDOM", "DVDF", "Domain Value Definition"},
    {"DDSH", "NAME", "Name"},
    {"DDSH", "TYPE", "Type"},
    {"DDSH", "ETLB", "Entity Label"},
    {"DDSH", "EUTH", "Entity Authority"},
    {"DDSH", "ATLB", "Attribute Label"},
    {"DDSH", "AUTH", "Attribute Authority"},
    {"DDSH", "FMT", "Format"},
    {"DDSH", "UNIT", "Unit"},
    {"DDSH", "MXLN", "Maximum Subfield Length"},
    {"DDSH", "KEY", "Key"},
    {"SCUR", "CLAS", "Security Class"},
    {"SCUR", "CTRL", "Control"},
    {"SCUR", "RLIS", "Release Instructions"},
    {"SCUR", "RVDT", "Review Date"},
    {"SCUR", "RVIS", "Review Instructions"},
    {"STAT", "MNTF", "Module Type Referred\t"},
    {"STAT", "MNRF", "Module Name Referred\t"},
    {"STAT", "NREC", "Module Record Count"},
    {"STAT", "NSAD", "Spatial Address Count"},
    {"PAID", "ATLB", "Attribute Label"},
    {"ARC", "SRFC", "Surface"},
    {"ARC", "ORDR", "Order"},
    {"ARAD", "STAD", "Start Address"},
    {"ARAD", "CTAD", "Center Address"},
    {"ARAD", "ENAD", "End Address"},
    {"ELAD", "MJRA", "Conjugate Diameter Point-Major Axis"},
    {"ELAD", "MNRA", "Conjugate Diameter Point-Minor Axis"},
});

// No code occurs in two groups, which lets `obj_type_desc` search without a type and still get one
// answer. The codes under ARC also decide in `type_by_initial` whether a module beginning with A
// is an arc or an attribute module, so a code added there changes that answer too.
constexpr auto object_names = std::to_array<Term>({
    {"PNTS", "NP", "Point"},
    {"PNTS", "NE", "Entity point"},
    {"PNTS", "NA", "Area point"},
    {"PNTS", "NO", "Node, planar graph"},
    {"PNTS", "NL", "Label point"},
    {"PNTS", "NN", "Node, network"},
    {"LINE", "LE", "Complete chain"},
    {"LINE", "LS", "String"},
    {"LINE", "LQ", "Link"},
    {"LINE", "LL", "Area Chain"},
    {"LINE", "LW", "Network chain, planar graph"},
    {"LINE", "LY", "Network chain, nonplanar graph"},
    {"POLY", "PC", "GT-polygon composed of chains"},
    {"POLY", "PW", "Universe polygon (chains)"},
    {"POLY", "PX", "Void polygon (chains)"},
    {"POLY", "PG", "G-polygon"},
    {"POLY", "PR", "GT-polygon composed of rings"},
    {"POLY", "PU", "Universe polygon (rings)"},
    {"POLY", "PV", "Void polygon (rings)"},
    {"ARC", "AC", "Circular arc, 3-point center"},
    {"ARC", "AE", "Elliptical arc"},
    {"ARC", "AU", "Uniform B-spline"},
    {"ARC", "AB", "Piecewise Bezier"},
    {"RING", "RM", "Ring with mixed composition"},
    {"RING", "RS", "Ring composed of strings"},
    {"RING", "RU", "Ring composed of chains"},
    {"RING", "RA", "Ring composed of arcs"},
});

// Empty for a label that the field's class does not share, which sends `get_label_desc` on to the
// subfield table. USAG is named for FRID, which is `with_usage`, but not for ATID, which is
// `identity`.
std::string_view general_name(General general, std::string_view label) {
  if (general == General::none) return {};
  if (label == "MODN") return "Module Name";
  if (label == "RCID") return "Record ID";
  if (label == "COMT" && general == General::commented) return "Comment";
  if (label == "USAG" && general == General::with_usage) return "Usage Modifier";
  if (label == "OBRP" && general == General::object) return "Object Representation Code";
  return {};
}

/// An empty `group` stands for any.
std::string_view name_among(std::span<const Term> terms, std::string_view group,
                            std::string_view code) {
  // Case counts here, and the first match wins. An empty code finds nothing, since no term has
  // one.
  const auto found = std::ranges::find_if(terms, [&](const Term& term) {
    return term.code == code && (group.empty() || term.group == group);
  });
  return found == terms.end() ? std::string_view{} : found->name;
}

// The last resort of `get_mod_type`. The name must not be empty, because its first character is
// read unchecked; the caller sees to that.
std::optional<std::string_view> type_by_initial(std::string_view module) {
  switch (upper(module.front())) {
    // Two kinds of module share this initial, so the first two letters are looked up among the arc
    // codes: AC01 gives "AC", a circular arc, and so ARC, while AP01 gives "AP", which is no arc
    // code, and so ATPR.
    case 'A': return name_among(object_names, "ARC", module.substr(0, 2)).empty() ? "ATPR" : "ARC";
    case 'B': return "ATSC";
    case 'F': return "COMP";
    case 'L': return "LINE";
    // A module whose name begins with MDOM holds domains; other names with this initial count as
    // definitions, so MDEF gives DDDF. A name such as MQHL gets here only when its description
    // matched no field name.
    case 'M': return module.starts_with("MDOM") ? "DDOM" : "DDDF";
    case 'N': return "PNTS";
    case 'P': return "POLY";
    case 'R': return "RING";
    default: return std::nullopt;
  }
}

}  // namespace

// The tag must match exactly, in case too. With a label, the result joins the name of the subfield
// to the controls of its field: CATD and FILE give "1600" and "File".
std::optional<LabelDescription> get_label_desc(std::string_view tag, std::string_view label) {
  const auto* field = std::ranges::find(field_names, tag, &FieldName::tag);
  if (field == std::end(field_names)) return std::nullopt;

  // An empty label asks for the field itself. Otherwise the shared subfields come first, and the
  // table of particular ones is searched only when they yield nothing.
  std::string_view name = label.empty() ? field->name : general_name(field->general, label);
  if (name.empty()) name = name_among(subfield_names, tag, label);
  // A known field with an unknown label is no match either: ATTP with SPHEROID ends here, since
  // items of attribute tables are not listed.
  if (name.empty()) return std::nullopt;
  return LabelDescription{field->controls, name};
}

std::string_view get_label_name(std::string_view tag, std::string_view label) {
  const std::optional<LabelDescription> description = get_label_desc(tag, label);
  // The fallback is a view of the caller's own text, so it lives no longer than that text. With no
  // label given, an unknown tag yields an empty view, which `obj_type_desc` relies on.
  return description ? description->name : label;
}

std::optional<std::string_view> get_mod_type(std::string_view module,
                                             std::string_view description) {
  // This is an empty type, not an absent one, so callers can tell missing input from input that
  // matches nothing. It also keeps an empty name away from `type_by_initial`.
  if (module.empty() || description.empty()) return "";
  for (const FieldName& field : field_names) {
    // Both tests are made on one row before the next is tried, so neither the name nor the
    // description has general precedence: a module LINE described as "Composite" gives COMP, whose
    // row comes first. The description is what identifies a module whose name is no tag, as MQHL
    // described as "Lineage" gives DQHL.
    if (equal_ignoring_case(module.substr(0, 4), field.tag) ||
        equal_ignoring_case(description, field.name)) {
      return field.tag;
    }
  }
  return type_by_initial(module);
}

std::string_view obj_type_desc(std::string_view module, std::string_view type) {
  if (module.empty()) return {};
  // Composite modules have no codes in `object_names`, so they are named here by their prefix,
  // whatever type is given.
  if (module.starts_with("FF")) return get_label_name("COMP");
  // From the most particular name to the most general: the code in the module's name, the name
  // taken as a tag, then the type. LE01 of type LINE gives "Complete chain"; CATD has no code "CA"
  // and gives "Catalog/Directory"; a module XX01 of type LINE gives just "Line". An empty type
  // leaves the first search open to all groups.
  for (const std::string_view name : {name_among(object_names, type, module.substr(0, 2)),
                                      get_label_name(module), get_label_name(type)}) {
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace zor::sdts
