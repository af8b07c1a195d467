// For checking: print the features of a coverage to standard output. No action uses these.
#pragma once

#include <string_view>

#include "platform/vkfeat/features/records.h"
#include "project/definition/definition.h"
#include "support/status.h"

namespace zor::sdts {

void trace_polygon(int number, const Polygon& polygon);
void trace_tic(int number, const Tic& tic);
void trace_arc(int number, const Arc& arc);
void trace_label(int number, const Label& label);
void trace_annotation(int number, const Annotation& annotation);
void trace_projection(const project::Definition& definition);

/// The records of a point coverage's PRF file.
Status trace_prf(std::string_view cover);

}  // namespace zor::sdts
