/* Record offsets the hand-written assembly uses (switch.S, class_init.S, pending_arm.S).
   Assembly includes this file, so it holds #defines only; each value is checked by a
   static_assert against its C++ record where the record is declared (runtime/object.h,
   runtime/threads/records.h): a field that moves breaks the build, not the glue. */
#pragma once

/* ClassObject */
#define CLASS_FLAGS 12
#define CLASS_SUPER_CLASS 20
#define CLASS_INSTANCE_SIZE 28
#define CLASS_STATIC_INIT 44

/* VmThread */
#define VT_STACK_TOP 12
#define VT_SAVED_CONTEXT 20
#define VT_STACK 40
#define VT_CONTINUATION 172
#define VT_RESUME_REGS 188

/* SavedContext: the block a switch leaves on the thread's stack */
#define CTX_FP 28
#define CTX_RESUME 36
#define CTX_BYTES 40

/* TransitionRecord */
#define REC_FP 24
#define REC_SP 28
#define REC_LR 32
#define REC_BYTES 36
