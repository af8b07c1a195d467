// The element loop: it reads one element after another, hands each to the handler of its class,
// grades and reports the handler's status and steps to the next element, either through the
// metafile descriptor up to the first picture or through one picture. Also the positioning on a
// picture by number and the pause between pictures.
//
//   cgxtrn(context, LoopMode::descriptor);    // at open
//   if (cgx_seek_picture(context, 2) == Status::ok) cgxtrn(context, LoopMode::picture);
#pragma once

#include "cgm/core/context.h"

namespace zor::cgm {

enum class LoopMode { descriptor = 1, picture = 2 };

/// Interprets up to the next BEGIN PICTURE or END METAFILE (descriptor), or one picture up to its
/// END PICTURE (picture).
[[nodiscard]] Status cgxtrn(cgx_context& context, LoopMode mode);

/// Positions the metafile so that picture `number` (from 1) is next, its BEGIN PICTURE read.
[[nodiscard]] Status cgx_seek_picture(cgx_context& context, int number);

/// The pause between pictures: the workstation's slot 54, or for a workstation of kind 1 the
/// operator's Return or a wait.
[[nodiscard]] Status cgx_picture_pause(cgx_context& context);

/// Skips the rest of the current element; with `check` a binary element left more than one byte
/// unread gives the warning -37.
[[nodiscard]] Status cgx_next_element(cgx_context& context, bool check);

/// The class and id of the element that the loop started last is interpreting.
struct CurrentElement {
  int element_class = 0;
  int element_id = 0;
};
[[nodiscard]] CurrentElement cgx_current_element();

}  // namespace zor::cgm
