/* Record offsets the hand-written assembly uses (switch.S, class_init.S, pending_arm.S,
   text_units.S). Assembly includes this file, so it holds #defines only; each value is checked by a
   static_assert against its C++ record where the record is declared (records/object.h,
   runtime/threads/records.h): a field that moves breaks the build, not the glue. */
#pragma once

/* ClassObject */
#define CLASS_FLAGS 12
#define CLASS_SUPER_CLASS 20
#define CLASS_INSTANCE_SIZE 28
#define CLASS_TYPE_RECORD 36
#define CLASS_STATIC_INIT 44
/* Class flags that send new to the full entry: interface and abstract (Error), throwable (stack
   trace) and finalisable (the finalization list). */
#define CLASS_NEW_FULL_ACCESS_FLAGS 0x600
#define CLASS_NEW_FULL_IMAGE_FLAGS 0x18000000

/* StringObject */
#define STRING_VALUE 12
#define STRING_OFFSET 16
#define STRING_COUNT 20
/* A String's instance size (30) rounded up to the heap's 32-byte granule: what a carve takes */
#define STRING_CARVED_BYTES 32

/* ArrayHeader: the length word, then the elements */
#define ARRAY_LENGTH 12
#define ARRAY_ELEMENTS 16

/* FreeBlock and the allocation window compiled code carves through (runtime/heap/heap.h) */
#define FREE_BLOCK_NEXT 8
#define FREE_BLOCK_SIZE 12
#define WINDOW_LINK 0
#define WINDOW_BYTES_USED 4

/* VmThread */
#define VT_STACK_TOP 12
#define VT_SAVED_CONTEXT 20
#define VT_STACK 40
#define VT_PRIORITY 72
#define VT_READY_NEXT 140
#define VT_SPARE_MONITOR 148
#define VT_OWNED_MONITORS 168
#define VT_CONTINUATION 172
#define VT_RESUME_REGS 188

/* Monitor (an inflated lock) and its flags */
#define MONITOR_FLAGS 12
#define MONITOR_COUNT 14
#define MONITOR_OWNER 16
#define MONITOR_ENTRY_QUEUE 24
#define MONITOR_NEXT_OWNED 28
#define MONITOR_RAISED 0x1
#define MONITOR_OWNED 0x8

/* SchedulerState (runtime/threads/scheduler.h, the symbol mivo_scheduler_state) */
#define SCHED_QUEUE_HEAD 4
#define SCHED_SIGNALS_PENDING 41

/* SavedContext: the block a switch leaves on the thread's stack */
#define CTX_FP 28
#define CTX_RESUME 36
#define CTX_BYTES 40

/* TransitionRecord */
#define REC_FP 24
#define REC_SP 28
#define REC_LR 32
#define REC_BYTES 36
