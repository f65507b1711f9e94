#pragma once
// Qt's drawing routines use 256-bit vector instructions and can return with the upper halves of the
// vector registers still in use. On some processors every later instruction of the older 128-bit
// encoding (all of this program's own floating point, built for the x86-64 baseline) then pays for
// that state: the layout of a million section layers ran two and a half times slower right after Qt
// had painted a background. Hot loops that follow drawing call this first; it does nothing on
// processors without 256-bit vectors.
void ClearUpperVectorState();

// Whether the processor has 256-bit vectors (AVX), and AVX2 with the bit count, for the hot loops that
// keep a wider form beside the baseline one. Asked once.
bool HasAVX();
bool HasAVX2();
