// How a metafile's fonts become fonts the interpreter can draw: the configuration file
// "fonts.cfg" maps FONT LIST names to the names the workstation knows, with height and width
// factors; stroke fonts are named by a table whose position gives the file "mdlNN.fnt".
//
//   cgm_read_fonts_cfg(context, std::nullopt);        // at open
//   const auto font = cgx_resolve_font(context, 2);   // name and factors of FONT LIST entry 2
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

/// Reads the font configuration: `name`, else "fonts.cfg", in the interpreter's directory of the
/// installation. A named file that cannot be opened is -59; a missing default is no entry. A
/// syntax error prints its line on standard output and gives -44.
[[nodiscard]] Status cgm_read_fonts_cfg(cgx_context& context,
                                        const std::optional<std::string>& name);

/// The name and factors to use for FONT LIST entry `font_index`, cached.
[[nodiscard]] ResolvedFont cgx_resolve_font(cgx_context& context, int font_index);

/// The stroke-font file of a font name: "mdlNN.fnt" by the name's place in the table, else
/// "mdl03.fnt"; the path in the font directory, or nothing when neither file is there.
[[nodiscard]] std::optional<std::string> cgx_find_font_file(const cgx_context& context,
                                                            std::string_view font_name);

/// The file name of a stroke-font name without the directory, "mdl03.fnt" for unknown names.
[[nodiscard]] std::string cgx_stroke_font_file_name(std::string_view font_name);

/// Frees the FONT LIST names and the resolved-font cache.
void cgx_release_font_names(cgx_context& context);

}  // namespace zor::cgm
