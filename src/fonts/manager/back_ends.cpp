/*
 * Opens a font file with the code for its technology and wraps the font in an adapter that passes
 * the manager's calls on to that font class. open_back_end picks an open function from a constant
 * table; the function opens the font and, if that succeeds, moves it into a new adapter, its sole
 * owner. The adapters keep no state besides the font, so a matrix or character set by one call is
 * held by the font for the calls after it.
 */
#include "fonts/manager/back_ends.h"

#include "fonts/type1/font.h"

namespace zor::fonts {

namespace {

// The em on both axes for TrueType and Type 1, equal to the defaults in Escapement: a value of
// 4391 is half an em. Library fonts report their own units instead.
constexpr std::int16_t em_units = 8782;

class TrueTypeBackEnd final : public fm_backend_ops {
 public:
  explicit TrueTypeBackEnd(std::unique_ptr<TrueTypeFont> font) : font_(std::move(font)) {}

  FontStatus make_character(fm_char_desc& desc) override { return font_->make_character(desc); }
  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override {
    return font_->make_outline(desc, sink, dx, dy);
  }
  FontStatus set_transform(const std::array<std::int32_t, 4>& m) override {
    // The font's own status is passed back, so a matrix it refuses is reported to the caller.
    return font_->tt_set_matrix(m[0], m[1], m[2], m[3]);
  }
  void set_x_weight(std::int32_t weight) override { font_->set_x_weight(weight); }
  FontStatus char_lookup(std::uint32_t code) override { return font_->tt_new_char(code); }
  Escapement escapement() override {
    return {static_cast<std::int16_t>(font_->tt_scale()), em_units, em_units};
  }
  std::uint16_t library_flags() const override { return font_->style_flags(); }

 private:
  std::unique_ptr<TrueTypeFont> font_;
};

OpenedBackEnd open_truetype(const OpenRequest& request) {
  auto [status, font] = TrueTypeFont::tt_open(request.path, request.context);
  // A failed open gives a null back end, so callers must look at the status before using the
  // pointer.
  if (status != FontStatus::ok) return {status, nullptr};
  return {FontStatus::ok, std::make_unique<TrueTypeBackEnd>(std::move(font))};
}

class LibraryBackEnd final : public fm_backend_ops {
 public:
  explicit LibraryBackEnd(std::unique_ptr<library::LibraryFont> font) : font_(std::move(font)) {}

  FontStatus make_character(fm_char_desc& desc) override { return font_->ifx_make_bitmap(desc); }
  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override {
    return font_->ifx_make_outline(desc, sink, dx, dy);
  }
  [[nodiscard]] std::pair<std::int32_t, std::int32_t> reference_shift(
      std::int32_t dx) const override {
    return font_->reference_shift(dx);
  }
  [[nodiscard]] std::size_t part_count() const override { return font_->part_count(); }
  FontStatus make_part_outline(std::size_t part, fm_outline_sink& sink, std::int32_t dx,
                               std::int32_t dy) override {
    return font_->make_part_outline(part, sink, dx, dy);
  }
  // The matrix is ignored and the call still succeeds, so a caller can treat the technologies
  // alike; a library font's transform is reached through library_font().
  FontStatus set_transform(const std::array<std::int32_t, 4>&) override { return FontStatus::ok; }
  FontStatus char_lookup(std::uint32_t code) override { return font_->ifx_lookup(code); }
  Escapement escapement() override {
    const auto e = font_->ifx_scale();
    return {e.value, e.x_unit, e.y_unit};
  }
  // Lent, not handed over: the pointer is good only while this back end lives.
  library::LibraryFont* library_font() override { return font_.get(); }
  std::uint16_t library_flags() const override { return 0; }

 private:
  std::unique_ptr<library::LibraryFont> font_;
};

OpenedBackEnd open_library(const OpenRequest& request) {
  // The pool is dereferenced here, so the request's context must carry one, though nothing else in
  // the context is used for a library font.
  auto [status, font] = library::LibraryFont::ifx_open(request.path, request.library_entry,
                                                       *request.context.pool, request.file_gate);
  if (status != FontStatus::ok) return {status, nullptr};
  return {FontStatus::ok, std::make_unique<LibraryBackEnd>(std::move(font))};
}

class Type1BackEnd final : public fm_backend_ops {
 public:
  explicit Type1BackEnd(std::unique_ptr<type1::t1_font_state> font) : font_(std::move(font)) {}

  FontStatus make_character(fm_char_desc& desc) override { return font_->t1_make_bitmap(desc); }
  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override {
    return font_->outline().t1_make_outline(desc, sink, dx, dy);
  }
  FontStatus set_transform(const std::array<std::int32_t, 4>& m) override {
    font_->t1_set_matrix(m[0], m[1], m[2], m[3]);
    return FontStatus::ok;
  }
  FontStatus char_lookup(std::uint32_t code) override { return font_->t1_new_char(code); }
  Escapement escapement() override {
    return {static_cast<std::int16_t>(font_->t1_scale()), em_units, em_units};
  }
  // Leaves out the translation, the last two of the six FontMatrix values: 0.001 0 0 0.001 0 0
  // gives 0.001, 0, 0, 0.001. These are the terms that set_transform expects to be multiplied into
  // its matrix already.
  std::optional<std::array<double, 4>> font_matrix() const override {
    const auto& f = font_->font_matrix();
    return std::array<double, 4>{f[0], f[1], f[2], f[3]};
  }
  std::uint16_t library_flags() const override { return font_->style_flags(); }

 private:
  std::unique_ptr<type1::t1_font_state> font_;
};

OpenedBackEnd open_type1(const OpenRequest& request) {
  auto [status, font] = type1::t1_font_state::t1_open(request.path, *request.context.pool);
  if (status != FontStatus::ok) return {status, nullptr};
  return {FontStatus::ok, std::make_unique<Type1BackEnd>(std::move(font))};
}

struct BackEndEntry {
  Technology technology;
  OpenedBackEnd (*open)(const OpenRequest&);
};

// Each technology has one row, so the order of the rows does not affect the search; one without a
// row is unknown to open_back_end.
constexpr std::array<BackEndEntry, 3> back_ends{{
    {Technology::library, open_library},
    {Technology::type1, open_type1},
    {Technology::truetype, open_truetype},
}};

}  // namespace

OpenedBackEnd open_back_end(Technology technology, const OpenRequest& request) {
  for (const auto& entry : back_ends)
    if (entry.technology == technology) return entry.open(request);
  // No row matched, so no open function has run.
  return {FontStatus::unknown_technology, nullptr};
}

}  // namespace zor::fonts
