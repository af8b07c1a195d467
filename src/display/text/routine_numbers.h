// The routine numbers of the kernel's text primitives and text settings, which are also the codes
// of their graphics-file records. The numbers the kernel's own primitives share with these (the
// angle units among them) stand in display/kernel/entry.h.
#pragma once

namespace zor::drawing::text::number {

inline constexpr int text = 20;
inline constexpr int margin = 129;
inline constexpr int quality = 130;
inline constexpr int slant = 132;
inline constexpr int angle = 133;
inline constexpr int cursor = 135;
inline constexpr int colour = 136;
inline constexpr int font = 137;
inline constexpr int size = 141;
inline constexpr int world = 142;
inline constexpr int screen = 143;
inline constexpr int gap = 144;
inline constexpr int escape_character = 145;
inline constexpr int pen = 147;
inline constexpr int save_transformation = 163;
inline constexpr int text_output = 561;
inline constexpr int escape = 562;
inline constexpr int extent = 628;
inline constexpr int tile = 917;
inline constexpr int mask = 929;
inline constexpr int direction = 947;
inline constexpr int relative = 96;
inline constexpr int absolute = 95;
inline constexpr int radian = 75;
inline constexpr int pirad = 76;
inline constexpr int grads = 87;

}  // namespace zor::drawing::text::number
