// Block copies between pictures. The caller passes the address of the block's first
// row in memory (its bottom-left pixel) in each picture and the pictures' strides; the
// two blocks must not overlap.
#pragma once

#include <cstdint>

// Copies width x height bytes.
void COPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch, int32_t srcPitch);

// Copies every byte except those equal to the low byte of trans, which leave the
// destination as it was.
void TRANSCOPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch, int32_t srcPitch,
                      int trans);
