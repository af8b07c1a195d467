// The sample extractors of TIFF rows: after a row reader (tiff_strips.h) has decoded the row's
// strip, the extractor takes the row's samples out of it, one per window column into the sample
// row, or, when the drawing resamples as it reads, one per output column straight into the index
// row through the column map. White-is-zero images come out the right way round: a 1-bit value
// of 1 always marks the dark sample.
//
//   record.unpack = imgTiffBits4;   // by bits per sample, installed by the TIFF driver
#pragma once

#include "display/images/record/image_record.h"

namespace zor::images {

void imgTiffBits1(ImageRecord& record);
void imgTiffBits2(ImageRecord& record);
void imgTiffBits4(ImageRecord& record);
/// Depths 3, 5, 6 and 7: fields that may span two bytes.
void imgTiffBitsN(ImageRecord& record);
void imgTiffBits8(ImageRecord& record);
/// The low byte of each 16-bit sample, in the file's byte order.
void imgTiffBits16(ImageRecord& record);
/// The third byte of each 24-bit sample.
void imgTiffBits24(ImageRecord& record);
/// The low byte of each 32-bit sample, in the file's byte order.
void imgTiffBits32(ImageRecord& record);
/// One band of an image of several 8-bit samples a pixel.
void imgTiffSamples(ImageRecord& record);
/// Red, green and blue of a three-band open, into the planes or the band index rows.
void imgTiffRgb(ImageRecord& record);

}  // namespace zor::images
