/* The host's side of the binary interface, written out instruction by instruction so nothing
   a compiler decides can hide a mismatch. It loads the module given as its only argument with
   dlopen, finds the four exports by name, and calls them in the host's order: arguments in
   EAX, EDX, ECX, the company code as an 8-byte double on the stack for the callee to remove,
   and the stack only 4-byte aligned, as the host leaves it. After each call it checks that ESP
   is back where it was before the arguments were pushed and that EBX, ESI, EDI and EBP kept
   their values. What the module received is for the module to print.
   Exit status: 0 when every call came back as it should, 1 on a mismatch, 2 on a loading
   error. Build: gcc -m32 -no-pie (absolute addresses keep the code plain). */

#define RTLD_NOW 2

        .section .rodata
block:  .ascii "SERVER NAME=standin:probe.db\r\nUSER NAME=PROBE\nDEFAULT COMPANY=12\rNOTE=caf\351"
        .byte 0
name_DBSyncXE:                  .asciz "DBSyncXE"
name_SetEmpresa:                .asciz "SetEmpresa"
name_Ex_F_RMapaRegistroPHV12:   .asciz "Ex_F_RMapaRegistroPHV12"
name_LibExit:                   .asciz "LibExit"
usage_text:     .asciz "usage: host_caller MODULE.so\n"
load_text:      .asciz "host caller: cannot load the module: %s\n"
symbol_text:    .asciz "host caller: the module has no export %s\n"
stack_text:     .asciz "host caller: %s: ESP is 0x%08x after the call, expected 0x%08x (the callee must remove exactly its stack arguments)\n"
register_text:  .asciz "host caller: %s: a callee-saved register (EBX, ESI, EDI or EBP) changed\n"

        .bss
        .align 4
handle:                 .long 0
fn_DBSyncXE:            .long 0
fn_SetEmpresa:          .long 0
fn_Ex_F_RMapaRegistroPHV12: .long 0
fn_LibExit:             .long 0
frame_esp:              .long 0
expected_esp:           .long 0
actual_esp:             .long 0
saved_ebx:              .long 0
saved_esi:              .long 0
saved_edi:              .long 0
saved_ebp:              .long 0
current_call:           .long 0

/* Finds export \name in the loaded module and keeps its address in fn_\name. */
.macro FIND_EXPORT name
        movl $name_\name, current_call
        subl $16, %esp
        movl handle, %eax
        movl %eax, (%esp)
        movl $name_\name, 4(%esp)
        call dlsym
        addl $16, %esp
        testl %eax, %eax
        jz symbol_missing
        movl %eax, fn_\name
.endm

/* Calls export \name as the host does. \pad (4, 8 or 12) keeps ESP off the 16-byte alignment
   compilers assume; \hi:\lo, when given, is pushed as an 8-byte double (low half at the lower
   address). The sentinels 0x5A5A000n must survive the call in EBX, ESI, EDI and EBP. */
.macro HOST_CALL name, pad, eaxv, edxv, ecxv, hi=none, lo=none
        movl %esp, frame_esp
        movl %ebx, saved_ebx
        movl %esi, saved_esi
        movl %edi, saved_edi
        movl %ebp, saved_ebp
        movl $name_\name, current_call
        andl $-16, %esp
        subl $\pad, %esp
        movl %esp, expected_esp
        .ifnc \hi,none
        pushl $\hi
        pushl $\lo
        .endif
        movl $0x5A5A0001, %ebx
        movl $0x5A5A0002, %esi
        movl $0x5A5A0003, %edi
        movl $0x5A5A0004, %ebp
        movl $\eaxv, %eax
        movl $\edxv, %edx
        movl $\ecxv, %ecx
        call *fn_\name
        movl %esp, actual_esp
        cmpl expected_esp, %esp
        jne stack_mismatch
        cmpl $0x5A5A0001, %ebx
        jne register_mismatch
        cmpl $0x5A5A0002, %esi
        jne register_mismatch
        cmpl $0x5A5A0003, %edi
        jne register_mismatch
        cmpl $0x5A5A0004, %ebp
        jne register_mismatch
        movl saved_ebx, %ebx
        movl saved_esi, %esi
        movl saved_edi, %edi
        movl saved_ebp, %ebp
        movl frame_esp, %esp
.endm

        .text
        .globl main
        .type main, @function
main:
        pushl %ebp
        movl %esp, %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        andl $-16, %esp                 /* libc calls below get the alignment they expect */
        cmpl $2, 8(%ebp)
        jne usage

        movl 12(%ebp), %eax
        movl 4(%eax), %eax              /* argv[1] */
        subl $16, %esp
        movl %eax, (%esp)
        movl $RTLD_NOW, 4(%esp)
        call dlopen
        addl $16, %esp
        testl %eax, %eax
        jz load_failed
        movl %eax, handle

        FIND_EXPORT DBSyncXE
        FIND_EXPORT SetEmpresa
        FIND_EXPORT Ex_F_RMapaRegistroPHV12
        FIND_EXPORT LibExit

        /* Connect: two values the module ignores, then the block's address. */
        HOST_CALL DBSyncXE, 4, 0x01020304, -2, block
        /* Company 12, then 123456.78125 (both halves of the double nonzero); the registers
           hold rubbish, as nothing of SetEmpresa travels in them. */
        HOST_CALL SetEmpresa, 4, 0xBAD0BAD0, 0xBAD1BAD1, 0xBAD2BAD2, 0x40280000, 0x00000000
        HOST_CALL SetEmpresa, 12, 0xBAD0BAD0, 0xBAD1BAD1, 0xBAD2BAD2, 0x40FE240C, 0x80000000
        /* The Boolean is DL only: the upper 24 bits of EDX are rubbish. */
        HOST_CALL Ex_F_RMapaRegistroPHV12, 8, 7, 0xABCDEF00, 0xBAD2BAD2
        HOST_CALL Ex_F_RMapaRegistroPHV12, 12, -7, 0x00000001, 0xBAD2BAD2
        HOST_CALL Ex_F_RMapaRegistroPHV12, 4, 0, 0x123456FE, 0xBAD2BAD2
        HOST_CALL LibExit, 8, 0xBAD0BAD0, 0xBAD1BAD1, 0xBAD2BAD2

        subl $16, %esp
        movl handle, %eax
        movl %eax, (%esp)
        call dlclose
        addl $16, %esp
        xorl %eax, %eax
        jmp done

usage:
        subl $16, %esp
        movl $2, (%esp)
        movl $usage_text, 4(%esp)
        call dprintf
        movl $2, %eax
        jmp done

load_failed:
        call dlerror
        subl $16, %esp
        movl $2, (%esp)
        movl $load_text, 4(%esp)
        movl %eax, 8(%esp)
        call dprintf
        movl $2, %eax
        jmp done

symbol_missing:
        subl $16, %esp
        movl $2, (%esp)
        movl $symbol_text, 4(%esp)
        movl current_call, %eax
        movl %eax, 8(%esp)
        call dprintf
        movl $2, %eax
        jmp done

stack_mismatch:
        movl saved_ebp, %ebp
        movl frame_esp, %esp
        subl $32, %esp
        movl $2, (%esp)
        movl $stack_text, 4(%esp)
        movl current_call, %eax
        movl %eax, 8(%esp)
        movl actual_esp, %eax
        movl %eax, 12(%esp)
        movl expected_esp, %eax
        movl %eax, 16(%esp)
        call dprintf
        movl $1, %eax
        jmp done

register_mismatch:
        movl saved_ebp, %ebp
        movl frame_esp, %esp
        subl $16, %esp
        movl $2, (%esp)
        movl $register_text, 4(%esp)
        movl current_call, %eax
        movl %eax, 8(%esp)
        call dprintf
        movl $1, %eax

done:
        leal -12(%ebp), %esp
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        ret
        .size main, .-main

        .section .note.GNU-stack,"",@progbits
