/*
 * Serves glyphs, escapements and kerning from one shared Manager that joins the glyph cache, the
 * font files, the transform and the rasterizer. A session runs from fm_enter to fm_exit, with
 * fm_config before it to name the directories. fm_set_font stores the specification that later
 * calls work from. fm_get_char answers from the cache or calls fm_render, which binds the
 * specification, looks the character up, sets the transform and rasterizes, and then caches the
 * result.
 */
#include "fonts/manager/font_manager.h"

#include "fonts/index/font_index.h"
#include "fonts/manager/font_files.h"
#include "fonts/manager/transform.h"
#include "fonts/raster/rasterizer.h"

namespace zor::fonts {

namespace {

// Needed on a cache hit: an empty glyph with one of these codes is reported as no_contours, with
// any other code as ok.
constexpr bool is_space_code(std::uint32_t code) {
  return code == 812 || code == 813 || code == 814 || code == 1751 || code == 1752 || code == 1753;
}

struct Manager {
  Manager() {
    // The transform may still be set for a font whose context is dropped, so each drop tells it
    // the serial to forget.
    files.on_drop([this](std::uint64_t serial) { transform.forget_target(serial); });
  }

  // Members are built in this order and destroyed in reverse. The cache, the files and the
  // rasterizer are built from members above them, so those must stay first.
  Pool cache_pool, file_pool;
  FileSettings settings;
  std::int32_t row_alignment = 16;
  std::uint16_t large_threshold = 0;
  CharacterCache cache{cache_pool};
  FontFiles files{file_pool, settings};
  TransformSetUp transform;
  Rasterizer raster{cache.allocator()};
  FontSpec spec;
};

Manager& manager() {
  static Manager state;
  return state;
}

/// A character without an image: its escapement and units only.
Glyph space_glyph(int form, std::int32_t escapement, std::int16_t x_unit, std::int16_t y_unit) {
  Glyph glyph;
  if (form == 0) {
    glyph.bitmap.emplace();
    glyph.bitmap->metrics.escapement = escapement;
    glyph.bitmap->metrics.x_escapement_unit = x_unit;
    glyph.bitmap->metrics.y_escapement_unit = y_unit;
  } else {
    glyph.outline.emplace();
    glyph.outline->escapement = escapement;
    glyph.outline->x_escapement_unit = x_unit;
    glyph.outline->y_escapement_unit = y_unit;
  }
  return glyph;
}

/// Space metrics of a record the builder made without an image.
void fm_space_metrics(Glyph& glyph, const GlyphMetrics& metrics) {
  if (glyph.bitmap) {
    GlyphMetrics& head = glyph.bitmap->metrics;
    // fm_get_char later takes zero rows, together with zero image bytes, as the sign of an empty
    // bitmap.
    head.row_bytes = head.rows = 0;
    head.x_origin = head.y_origin = 0;
    head.escapement = metrics.escapement;
    head.x_escapement_unit = metrics.x_escapement_unit;
    head.y_escapement_unit = metrics.y_escapement_unit;
  } else if (glyph.outline) {
    OutlineRecord& record = *glyph.outline;
    record.left = record.top = record.right = record.bottom = 0;
    record.escapement = metrics.escapement;
    record.x_escapement_unit = metrics.x_escapement_unit;
    record.y_escapement_unit = metrics.y_escapement_unit;
  }
}

/// Makes character `code` of the current specification.
MadeChar fm_render(std::uint16_t code, std::int16_t escapement) {
  Manager& m = manager();
  const int form = m.spec.output_form();
  // The binding is renewed for each character because fm_close_font may have bound another font
  // since; for an unchanged font it returns early.
  if (const auto status = m.files.fm_bind_spec(m.spec); status != FontStatus::ok) return {status};
  const Lookup found = m.files.fm_char_lookup(code);
  if (found.status == FontStatus::no_contours) {
    return {FontStatus::no_contours,
            space_glyph(form, found.escapement, found.x_unit, found.y_unit)};
  }
  if (found.status != FontStatus::ok) return {found.status};
  // The reference holds through the rest of the function: the context is in use, so eviction
  // passes over it, and fm_chain_font pins it while opening fonts for parts of a compound
  // character.
  fm_file_context& context = *found.context;
  FontSpec selected = m.spec;
  selected.flags = static_cast<std::uint16_t>((selected.flags & ~spec_technology_mask) |
                                              static_cast<std::uint16_t>(context.technology));
  TransformTarget target{context.serial, context.technology, context.back_end.get(), {}};
  // back_end is not null here, because fm_char_lookup answers ok only through a back end.
  library::LibraryFont* library_font = context.back_end->library_font();
  if (library_font) {
    const auto face = library_font->ifx_font_setup();
    if (!face) return {FontStatus::font_data_unusable};
    // A compound character turns or mirrors its parts through the matrix.
    target.scale = fm_design_scale(*face, library_font->orientation());
  }
  if (const auto status = m.transform.fm_set_transform(selected, target);
      status != FontStatus::ok) {
    return {status};
  }
  // Forms with 4 or 8 in them are refused this late, so a space found by the lookup, a missing
  // character or a failed transform reports its own status first.
  if ((form & 0xc) != 0) return {FontStatus::form_refused};
  const CharTransform& t = m.transform.current();
  if (library_font) {
    library_font->set_transform(fm_device_transform(t));
  }
  RasterSettings settings;
  settings.technology = context.technology;
  settings.output_form = static_cast<OutputForm>(form);
  settings.small_size = t.small_size;
  settings.winding_fill = t.winding_fill;
  settings.mirrored = t.mirrored;
  settings.rotation_class = t.rotation_class;
  settings.row_alignment = m.row_alignment;
  settings.requested_escapement = escapement;
  GlyphMetrics metrics;
  const FontStatus setup = m.raster.ras_char_setup(*context.back_end, settings, metrics);
  // Lack of contours can show at two points. Here no record exists yet, so one is built from the
  // metrics; after ras_make_bitmap or ras_make_outline the record exists and fm_space_metrics
  // resets it.
  if (setup == FontStatus::no_contours) {
    return {FontStatus::no_contours,
            space_glyph(form, metrics.escapement, metrics.x_escapement_unit,
                        metrics.y_escapement_unit)};
  }
  if (setup != FontStatus::ok) return {setup};
  Glyph glyph;
  FontStatus status = FontStatus::ok;
  if (form == 0) {
    auto made = m.raster.ras_make_bitmap();
    status = made.status;
    glyph.bitmap = std::move(made.record);
  } else {
    auto made = m.raster.ras_make_outline();
    status = made.status;
    glyph.outline = std::move(made.record);
  }
  if (status == FontStatus::no_contours) {
    fm_space_metrics(glyph, metrics);
    return {FontStatus::no_contours, std::move(glyph)};
  }
  if (status != FontStatus::ok) return {status};
  return {FontStatus::ok, std::move(glyph)};
}

}  // namespace

FontStatus fm_init() {
  Manager& m = manager();
  fm_set_pools(m.cache_pool, m.file_pool);
  return FontStatus::ok;
}

void fm_set_pool_limits(std::size_t cache, std::size_t files) {
  manager().cache_pool.set_limit(cache);
  manager().file_pool.set_limit(files);
}

PoolUse fm_pool_use() {
  const Manager& m = manager();
  return {m.cache_pool.used(), m.file_pool.used(), m.cache.size(), m.files.open_contexts()};
}

FontStatus fm_config(const FontConfig& config) { return fm_config_impl(config); }

FontStatus fm_config_impl(const FontConfig& config) {
  Manager& m = manager();
  m.settings.max_open_files = config.max_open_files;
  if (config.row_alignment_kind == 0) return FontStatus::alignment_zero;
  if (config.row_alignment_kind > 4) return FontStatus::alignment_above_four;
  // Kinds 1 to 4 give 8, 16, 24 and 32; the starting value of 16 equals kind 2.
  const std::int32_t row_alignment = 8 * config.row_alignment_kind;
  // Every cached bitmap has its rows padded to the alignment it was made with.
  if (row_alignment != m.row_alignment) m.cache.fm_cache_flush();
  m.row_alignment = row_alignment;
  // The library directory is taken while the one held is shorter than two characters, so the first
  // real one stays until fm_exit clears it. The font directory is replaced on each call.
  if (m.settings.library_directory.size() < 2)
    m.settings.library_directory = config.library_directory;
  m.settings.font_directory = config.font_directory;
  m.large_threshold = config.large_threshold;
  return FontStatus::ok;
}

// The font files open before the cache, and are closed again if the cache fails, so a failed start
// leaves no half-open session and can be tried again.
FontStatus fm_enter() {
  Manager& m = manager();
  if (const auto status = m.files.fm_library_open(fontidx_file_list()); status != FontStatus::ok) {
    return status;
  }
  if (const auto status = m.cache.fm_cache_open(); status != FontStatus::ok) {
    m.files.fm_library_close();
    return status;
  }
  return FontStatus::ok;
}

FontStatus fm_exit() {
  Manager& m = manager();
  m.cache.fm_cache_close();
  m.files.fm_library_close();
  m.transform.forget();
  // The library directory holds for one session: a program that opens the manager again, after
  // a library it could not use, names its library afresh.
  m.settings.library_directory.clear();
  return FontStatus::ok;
}

FontStatus fm_set_font(FontSpec& spec) { return fm_set_font_impl(spec); }

FontStatus fm_set_font_impl(FontSpec& spec) {
  Manager& m = manager();
  const Technology technology = spec.technology();
  if (technology == Technology::library && !m.files.library_loaded()) return FontStatus::no_library;
  const bool symbol_set_wanted = spec.symbol_set >= 0;
  if (technology != Technology::library && (spec.flags & spec_kept_as_given) == 0) {
    // This changes the caller's specification too. With number 0, fm_bind_spec takes the font by
    // name unless it is marked foreign.
    spec.font_number = 0;
  }
  if (spec.by_name() && spec.name.size() > font_name_limit) return FontStatus::name_too_long;
  m.spec = spec;
  if (const auto status = m.cache.fm_select_font(m.spec); status != FontStatus::ok) return status;
  if (!symbol_set_wanted) return FontStatus::ok;
  // The font is already selected at this point, so symbol_set_missing does not undo the selection.
  return m.files.fm_symset_select(spec.symbol_set) == 1 ? FontStatus::ok
                                                        : FontStatus::symbol_set_missing;
}

CharResult fm_get_char(std::uint16_t code, std::int16_t escapement) {
  Manager& m = manager();
  if (!m.cache.current()) return {FontStatus::no_font_context, nullptr};
  if (const Glyph* glyph = m.cache.find(code, escapement)) {
    // A bitmap must also have zero rows to count as empty; for an outline, zero image bytes are
    // enough.
    const bool empty =
        glyph->image_bytes() == 0 && (!glyph->bitmap || glyph->bitmap->metrics.rows == 0);
    return {empty && is_space_code(code) ? FontStatus::no_contours : FontStatus::ok, glyph};
  }
  MadeChar made = fm_render(code, escapement);
  if (made.status != FontStatus::ok && made.status != FontStatus::no_contours) return {made.status};
  // Making may have dropped the current context only when it failed; it is current still.
  if (!m.cache.current()) return {FontStatus::no_font_context, nullptr};
  // The dereference relies on fm_render handing over a glyph with no_contours as well as with ok,
  // so spaces are cached like other characters.
  return {made.status,
          m.cache.fm_cache_char(std::move(*made.glyph), code, escapement, m.large_threshold)};
}

MadeChar fm_make_char(std::uint16_t code, std::int16_t escapement) {
  return fm_make_char_impl(code, escapement);
}

// The glyph is made anew and goes to the caller without being cached, yet a font must be current
// in the cache.
MadeChar fm_make_char_impl(std::uint16_t code, std::int16_t escapement) {
  if (!manager().cache.current()) return {FontStatus::no_font_context};
  return fm_render(code, escapement);
}

FontStatus fm_char_escapements(std::uint16_t first, std::uint16_t area_bytes,
                               std::span<EscapementRecord> records) {
  Manager& m = manager();
  if (const auto status = m.files.fm_bind_spec(m.spec); status != FontStatus::ok) return status;
  // Each record counts as 4 bytes, so 256 records need an area of 1024. The check comes before the
  // first record is written.
  if (records.size() * 4 > area_bytes) return FontStatus::escapement_area_small;
  const auto [low, high] = m.files.symset_range(m.spec.technology());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The sum is formed in 32 bits, so a run that starts at 65535 goes on to 65536 and does not
    // wrap to 0.
    const std::uint32_t code = first + static_cast<std::uint32_t>(i);
    if (code < low || code > high) {
      records[i] = {};
      continue;
    }
    // fm_char_escapement leaves the unit alone when it finds no character, so it must start at 0
    // for each code.
    std::int16_t unit = 0;
    records[i].escapement = m.files.fm_char_escapement(code, unit);
    records[i].x_unit = unit;
  }
  return FontStatus::ok;
}

FontStatus fm_pair_kerning(int kind, std::span<KerningPair> pairs) {
  return fm_pair_kerning_impl(kind, pairs);
}

FontStatus fm_pair_kerning_impl(int kind, std::span<KerningPair> pairs) {
  Manager& m = manager();
  if (m.spec.technology() != Technology::library) return FontStatus::kerning_refused;
  if (kind != 0 && kind != 1) return FontStatus::kerning_kind_refused;
  if (const auto status = m.files.fm_bind_spec(m.spec); status != FontStatus::ok) return status;
  fm_file_context* context = nullptr;
  if (const auto status = m.files.fm_open_font_file(0, false, context); status != FontStatus::ok) {
    return status;
  }
  // Kerning comes from the bound font alone, place 0 of its chain, not from its plug-in fonts.
  // Without a library font behind the context each pair gets 0.
  library::LibraryFont* font = context->back_end ? context->back_end->library_font() : nullptr;
  for (KerningPair& pair : pairs)
    pair.kerning = font ? font->ifx_pair_kern(kind, pair.left, pair.right) : std::int16_t{0};
  return FontStatus::ok;
}

// The cached glyphs go first, while the specification still names the font. Closing leaves the
// files bound to this font, and fm_render, fm_char_escapements and fm_pair_kerning_impl each bind
// the current specification again.
FontStatus fm_close_font(FontSpec& spec) {
  Manager& m = manager();
  m.cache.drop_font_of(spec);
  FontStatus status = m.files.fm_bind_spec(spec);
  if (status == FontStatus::ok) {
    fm_file_context* context = nullptr;
    status = m.files.fm_open_font_file(0, true, context);
  }
  // The caller's specification is cleared of its number and name whatever the status, so it no
  // longer names the closed font.
  spec.font_number = 0xffffffff;
  m.transform.forget();
  spec.name.clear();
  return status;
}

}  // namespace zor::fonts
