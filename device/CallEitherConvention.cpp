// CallEitherConvention (device/LinkFunction.h) for 32-bit Windows: pushes the
// arguments right to left, calls, and takes the stack pointer back from %ebp,
// which both conventions preserve, so that a __stdcall callee that removed
// its arguments and a __cdecl one that left them both return to the same
// stack. The result is the low byte of %eax in both.
#include "device/LinkFunction.h"

#ifdef EMAT_LINK_EITHER_CONVENTION
// uint8_t CallEitherConvention(void* function, const uint32_t* arguments, uint32_t count)
asm(R"(
    .text
    .globl _CallEitherConvention
    .def _CallEitherConvention; .scl 2; .type 32; .endef
_CallEitherConvention:
    pushl %ebp
    movl %esp, %ebp
    movl 12(%ebp), %edx
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%edx,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *8(%ebp)
    movl %ebp, %esp
    popl %ebp
    ret
)");
#endif
