#pragma once
// Some library routines leave the upper halves of the processor's wide vector registers in use. Until
// they are cleared, every call into code built for the older instruction set (the maths library's
// logarithm among them) pays a change of state: a logarithm then costs ten times what it should.

inline void ClearUpperVectorHalves()
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
    // Only the upper halves change, which code built without wide vectors never holds.
    if (wide)
        asm volatile("vzeroupper");
#endif
}
