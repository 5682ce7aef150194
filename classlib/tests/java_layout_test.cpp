// The C++ records that mirror Java classes, checked field by field against the layouts the class
// definer gives the compiled classes (java_layout.h, generated at build time by
// mivo-image-builder --layout-header): a Java field that moves, changes width or stops being a
// reference breaks this build. Also pinned here: the layouts and virtual slot orders that code
// compiled against the image bakes in (suites compiled on the device, their stored images).
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "java_layout.h"
#include "runtime/heap/collector.h"
#include "records/image_layout.h"
#include "records/object.h"
#include "runtime/threads/records.h"

namespace mivo {
namespace {

namespace jl = java_layout;
using threads::Monitor;
using threads::ThreadObject;
using threads::VmThread;

// Record.field is where the definer put Java.java_field, as wide, and a reference exactly when
// the collector follows it.
#define MIVO_SAME_FIELD(Record, field, Java, java_field, is_reference)                                  \
  static_assert(offsetof(Record, field) == jl::Java::java_field.offset, #Record "." #field " moved"); \
  static_assert(sizeof(Record::field) == jl::Java::java_field.width, #Record "." #field " width");     \
  static_assert(jl::Java::java_field.reference == is_reference, #Record "." #field " reference")
// A long kept by C++ as two words from lo.
#define MIVO_SAME_LONG(Record, lo, Java, java_field)                                                \
  static_assert(offsetof(Record, lo) == jl::Java::java_field.offset, #Record "." #lo " moved");  \
  static_assert(jl::Java::java_field.width == 8 && !jl::Java::java_field.reference, #Record "." #lo " kind")
// An offset the C++ side names as a constant.
#define MIVO_SAME_OFFSET(at, Java, java_field, is_reference)                              \
  static_assert((at) == jl::Java::java_field.offset, #at " moved");                \
  static_assert(jl::Java::java_field.reference == is_reference, #at " reference")

// Short names for the last argument of the macros above, which is compared with the reference flag
// of the Java field. Changing a Java field between an object type and a number of the same width
// leaves offset and width alone, and only this argument catches it.
constexpr bool R = true, V = false;  // reference, value

// --- java.lang.Class: ClassObject
MIVO_SAME_FIELD(ClassObject, flags, java_lang_Class, flags, V);
MIVO_SAME_FIELD(ClassObject, name, java_lang_Class, name, R);
// The macros take the C++ and the Java name separately because the two sides spell many fields
// differently, as here. Renaming either side means editing its line.
MIVO_SAME_FIELD(ClassObject, super_class, java_lang_Class, superClass, R);
MIVO_SAME_FIELD(ClassObject, interfaces, java_lang_Class, interfaces, R);
// From here to the end of the class record every field is a value; name, super_class and
// interfaces are its only references. Giving one of these fields an object type in Java fails the
// check, because the C++ side expects the collector to pass over it.
MIVO_SAME_FIELD(ClassObject, instance_size, java_lang_Class, instanceSize, V);
MIVO_SAME_FIELD(ClassObject, depth, java_lang_Class, depth, V);
MIVO_SAME_FIELD(ClassObject, slot_count, java_lang_Class, slotCount, V);
MIVO_SAME_FIELD(ClassObject, type_record, java_lang_Class, typeRecord, V);
MIVO_SAME_FIELD(ClassObject, default_ctor, java_lang_Class, defaultConstructor, V);
MIVO_SAME_FIELD(ClassObject, static_init, java_lang_Class, staticInitializer, V);
MIVO_SAME_FIELD(ClassObject, class_index, java_lang_Class, index, V);
MIVO_SAME_FIELD(ClassObject, availability, java_lang_Class, availability, V);
MIVO_SAME_FIELD(ClassObject, init_state, java_lang_Class, initState, V);
MIVO_SAME_FIELD(ClassObject, method_count, java_lang_Class, methodCount, V);
MIVO_SAME_FIELD(ClassObject, field_count, java_lang_Class, fieldCount, V);
// The size check covers what the field checks cannot: a Java field added after the last one moves
// nothing, but it makes the instance larger than the C++ record.
static_assert(sizeof(ClassObject) == jl::java_lang_Class::kInstanceSize);

// --- java.lang.String: StringObject
MIVO_SAME_FIELD(StringObject, value, java_lang_String, value, R);
MIVO_SAME_FIELD(StringObject, offset, java_lang_String, offset, V);
MIVO_SAME_FIELD(StringObject, count, java_lang_String, count, V);
// A reference between two values, so the collector follows this link as well as the character
// array in value.
MIVO_SAME_FIELD(StringObject, next_interned, java_lang_String, nextInterned, R);
MIVO_SAME_FIELD(StringObject, interned, java_lang_String, interned, V);
MIVO_SAME_FIELD(StringObject, image_mark, java_lang_String, imageMark, V);
// Compared through a constant rather than sizeof. The instance size is 30, as the test at the end
// confirms, which is not a multiple of four; sizeof a record with four-byte alignment is rounded
// up and would give 32.
static_assert(kStringInstanceSize == jl::java_lang_String::kInstanceSize);

// --- java.lang.Throwable, java.lang.Thread, java.lang.ref.Reference, com.mivo.vm.VmStartup
MIVO_SAME_FIELD(ThrowableObject, stack_trace, java_lang_Throwable, stackTrace, R);
// The Java field is detailMessage. Together with stack_trace it must stay a reference, or the
// collector would no longer follow the objects a throwable holds.
MIVO_SAME_FIELD(ThrowableObject, message, java_lang_Throwable, detailMessage, R);
static_assert(sizeof(ThrowableObject) == jl::java_lang_Throwable::kInstanceSize);
// Only the two fields that C++ names are compared for a thread object, and its size is not. A Java
// field added after them trips no check in this group, while one placed before them does.
MIVO_SAME_FIELD(ThreadObject, vm_thread, java_lang_Thread, vmThread, R);
MIVO_SAME_FIELD(ThreadObject, target, java_lang_Thread, target, R);
// The collector clears the referent itself: a reference field it must not follow as a root.
MIVO_SAME_OFFSET(runtime::kReferenceReferentOffset, java_lang_ref_Reference, referent, R);
// Unlike the referent, next is declared in Java with a non-reference type, and it has to stay so
// for this line to hold. The offset macro does not compare widths, so a changed width shows here
// only if it moves the field.
MIVO_SAME_OFFSET(runtime::kReferenceNextOffset, java_lang_ref_Reference, next, V);
MIVO_SAME_OFFSET(kVmStartupArgsOffset, com_mivo_vm_VmStartup, args, R);

// --- com.mivo.vm.Monitor
MIVO_SAME_FIELD(Monitor, flags, com_mivo_vm_Monitor, flags, V);
MIVO_SAME_FIELD(Monitor, waiting, com_mivo_vm_Monitor, waiting, V);
MIVO_SAME_FIELD(Monitor, count, com_mivo_vm_Monitor, count, V);
// From owner on, the monitor's fields are references: its owner, its queues and its link to
// another monitor are objects the collector follows. The flags and the two counters before them
// are plain values.
MIVO_SAME_FIELD(Monitor, owner, com_mivo_vm_Monitor, owner, R);
MIVO_SAME_FIELD(Monitor, wait_set, com_mivo_vm_Monitor, waitSet, R);
MIVO_SAME_FIELD(Monitor, entry_queue, com_mivo_vm_Monitor, entryQueue, R);
MIVO_SAME_FIELD(Monitor, next_owned, com_mivo_vm_Monitor, nextOwned, R);
// No field may be added to the Java monitor without a matching one in the C++ record, even at its
// end.
static_assert(sizeof(Monitor) == jl::com_mivo_vm_Monitor::kInstanceSize);

// --- com.mivo.vm.VmThread: every field, with the ones the collector follows
MIVO_SAME_FIELD(VmThread, stack_top, com_mivo_vm_VmThread, stackTop, V);
// Reserved fields are compared like the others. They hold their place in the layout, so dropping
// one in Java would shift what follows, and their reference flags matter to the collector too.
MIVO_SAME_FIELD(VmThread, reserved16, com_mivo_vm_VmThread, reserved16, V);
MIVO_SAME_FIELD(VmThread, saved_context, com_mivo_vm_VmThread, savedContext, V);
MIVO_SAME_FIELD(VmThread, reserved24, com_mivo_vm_VmThread, reserved24, V);
MIVO_SAME_FIELD(VmThread, reserved28, com_mivo_vm_VmThread, reserved28, V);
MIVO_SAME_FIELD(VmThread, reserved32, com_mivo_vm_VmThread, reserved32, V);
// The limit is a value while stack, next to it, is a reference. The collector follows the stack
// object but not the limit, which alone would not keep the stack alive.
MIVO_SAME_FIELD(VmThread, stack_limit, com_mivo_vm_VmThread, stackLimit, V);
MIVO_SAME_FIELD(VmThread, stack, com_mivo_vm_VmThread, stack, R);
MIVO_SAME_FIELD(VmThread, transition_frames, com_mivo_vm_VmThread, transitionFrames, R);
MIVO_SAME_FIELD(VmThread, thread, com_mivo_vm_VmThread, thread, R);
MIVO_SAME_FIELD(VmThread, target, com_mivo_vm_VmThread, target, R);
MIVO_SAME_FIELD(VmThread, reserved56, com_mivo_vm_VmThread, reserved56, R);
MIVO_SAME_FIELD(VmThread, join_monitor, com_mivo_vm_VmThread, joinMonitor, R);
MIVO_SAME_FIELD(VmThread, name, com_mivo_vm_VmThread, name, R);
// These fields are values, and the width comparison matters for them: narrowing one in Java can
// leave its neighbours in place through alignment, yet C++ would still read the old number of
// bytes.
MIVO_SAME_FIELD(VmThread, base_priority, com_mivo_vm_VmThread, basePriority, V);
MIVO_SAME_FIELD(VmThread, priority, com_mivo_vm_VmThread, priority, V);
MIVO_SAME_FIELD(VmThread, java_priority, com_mivo_vm_VmThread, javaPriority, V);
MIVO_SAME_FIELD(VmThread, number, com_mivo_vm_VmThread, number, V);
MIVO_SAME_FIELD(VmThread, state, com_mivo_vm_VmThread, state, V);
// The ordinary field macro cannot be used for a long, because the C++ member at this offset is
// only the low word and its size differs from the Java width of 8. This form compares the offset
// of the low word and requires the Java field to be a value eight bytes wide. The place of the
// high word is not compared.
MIVO_SAME_LONG(VmThread, wake_up_lo, com_mivo_vm_VmThread, wakeUp);
MIVO_SAME_LONG(VmThread, cpu_time_lo, com_mivo_vm_VmThread, cpuTime);
MIVO_SAME_FIELD(VmThread, reserved104, com_mivo_vm_VmThread, reserved104, V);
MIVO_SAME_FIELD(VmThread, in_ready, com_mivo_vm_VmThread, inReady, V);
MIVO_SAME_FIELD(VmThread, in_timeout, com_mivo_vm_VmThread, inTimeout, V);
// The Java name is interruptFlag; the C++ record calls the same field interrupted.
MIVO_SAME_FIELD(VmThread, interrupted, com_mivo_vm_VmThread, interruptFlag, V);
MIVO_SAME_FIELD(VmThread, interruptible, com_mivo_vm_VmThread, interruptible, V);
// These two go through the offset macro, so their place and kind are compared but not their width.
// The neighbours that use the field macro have all three compared.
MIVO_SAME_OFFSET(offsetof(VmThread, service), com_mivo_vm_VmThread, service, V);
MIVO_SAME_OFFSET(offsetof(VmThread, reserved113), com_mivo_vm_VmThread, reserved113, V);
MIVO_SAME_FIELD(VmThread, inherited_byte, com_mivo_vm_VmThread, inheritedByte, V);
MIVO_SAME_FIELD(VmThread, reserved115, com_mivo_vm_VmThread, reserved115, V);
MIVO_SAME_FIELD(VmThread, reserved116, com_mivo_vm_VmThread, reserved116, V);
MIVO_SAME_FIELD(VmThread, tick_count, com_mivo_vm_VmThread, tickCount, V);
MIVO_SAME_FIELD(VmThread, table_index, com_mivo_vm_VmThread, tableIndex, V);
MIVO_SAME_FIELD(VmThread, creator, com_mivo_vm_VmThread, creator, R);
// The timeout, ready, wait and entry links are references from one thread object to another. The
// collector therefore follows them, and replacing one by a raw address in Java would fail here.
MIVO_SAME_FIELD(VmThread, timeout_next, com_mivo_vm_VmThread, timeoutNext, R);
MIVO_SAME_FIELD(VmThread, timeout_prev, com_mivo_vm_VmThread, timeoutPrev, R);
MIVO_SAME_FIELD(VmThread, ready_next, com_mivo_vm_VmThread, readyNext, R);
MIVO_SAME_FIELD(VmThread, ready_prev, com_mivo_vm_VmThread, readyPrev, R);
MIVO_SAME_FIELD(VmThread, spare_monitor, com_mivo_vm_VmThread, spareMonitor, R);
MIVO_SAME_FIELD(VmThread, wait_next, com_mivo_vm_VmThread, waitNext, R);
MIVO_SAME_FIELD(VmThread, entry_next, com_mivo_vm_VmThread, entryNext, R);
MIVO_SAME_FIELD(VmThread, entering, com_mivo_vm_VmThread, entering, R);
MIVO_SAME_FIELD(VmThread, waiting_on, com_mivo_vm_VmThread, waitingOn, R);
MIVO_SAME_FIELD(VmThread, owned_monitors, com_mivo_vm_VmThread, ownedMonitors, R);
// The continuation and its argument are values, and continuation_ref is the reference. An object
// that must survive a collection belongs in continuation_ref; kept only in continuation_arg, it
// would not be followed.
MIVO_SAME_FIELD(VmThread, continuation, com_mivo_vm_VmThread, continuation, V);
MIVO_SAME_FIELD(VmThread, continuation_arg, com_mivo_vm_VmThread, continuationArg, V);
MIVO_SAME_FIELD(VmThread, continuation_ref, com_mivo_vm_VmThread, continuationRef, R);
MIVO_SAME_FIELD(VmThread, reserved184, com_mivo_vm_VmThread, reserved184, R);
// One C++ member covers four Java fields. The checks at +0, +4, +8 and +12 require resume0 to
// resume3 to lie in that order, four bytes apart, with none of them a reference.
MIVO_SAME_OFFSET(offsetof(VmThread, resume_regs), com_mivo_vm_VmThread, resume0, V);
MIVO_SAME_OFFSET(offsetof(VmThread, resume_regs) + 4, com_mivo_vm_VmThread, resume1, V);
MIVO_SAME_OFFSET(offsetof(VmThread, resume_regs) + 8, com_mivo_vm_VmThread, resume2, V);
MIVO_SAME_OFFSET(offsetof(VmThread, resume_regs) + 12, com_mivo_vm_VmThread, resume3, V);
MIVO_SAME_FIELD(VmThread, context, com_mivo_vm_VmThread, context, R);
MIVO_SAME_FIELD(VmThread, handover_count, com_mivo_vm_VmThread, handoverCount, V);
// A value between two references, context before it and async_call after it, with the handover
// count also a value.
MIVO_SAME_FIELD(VmThread, native_frame, com_mivo_vm_VmThread, nativeFrame, V);
MIVO_SAME_FIELD(VmThread, async_call, com_mivo_vm_VmThread, asyncCall, R);
// Both sides come to 220 bytes, the number the test at the end expects. A field added to either
// side alone breaks this line.
static_assert(sizeof(VmThread) == jl::com_mivo_vm_VmThread::kInstanceSize);

// --- Layouts of classes no C++ record mirrors, which compiled code bakes in: (field, offset),
// and the instance size.
#define MIVO_PINNED(Java, java_field, at) \
  static_assert(jl::Java::java_field.offset == (at), #Java "." #java_field " moved")
// These macros compare the generated header with literal numbers, as there is no C++ record to
// measure. A literal that stops matching means that code already compiled against the old number
// would read the wrong place, so the number cannot simply be updated along with the Java class.
#define MIVO_PINNED_SIZE(Java, size) static_assert(jl::Java::kInstanceSize == (size), #Java " changed size")
// Offsets count from the start of the object. The three fields take four bytes each at 12, 16 and
// 20, which gives the size of 24.
MIVO_PINNED(java_lang_StringBuffer, value, 12);
MIVO_PINNED(java_lang_StringBuffer, count, 16);
MIVO_PINNED(java_lang_StringBuffer, shared, 20);
MIVO_PINNED_SIZE(java_lang_StringBuffer, 24);
MIVO_PINNED(java_lang_Integer, value, 12);
MIVO_PINNED_SIZE(java_lang_Integer, 16);
MIVO_PINNED(java_lang_Short, value, 12);
// Instance sizes are not rounded up: a two-byte value at 12 ends at 14, and the one-byte value of
// Byte at 13.
MIVO_PINNED_SIZE(java_lang_Short, 14);
MIVO_PINNED(java_lang_Byte, value, 12);
MIVO_PINNED_SIZE(java_lang_Byte, 13);
MIVO_PINNED(java_lang_Character, value, 12);
MIVO_PINNED_SIZE(java_lang_Character, 14);
MIVO_PINNED(java_lang_Boolean, value, 12);
MIVO_PINNED_SIZE(java_lang_Boolean, 13);
MIVO_PINNED(java_lang_Float, value, 12);
MIVO_PINNED_SIZE(java_lang_Float, 16);
// An eight-byte value is aligned to 8, so it starts at 16 and leaves bytes 12 to 15 unused; 16 + 8
// gives 24. Double, Random and Date have the same shape.
MIVO_PINNED(java_lang_Long, value, 16);
MIVO_PINNED_SIZE(java_lang_Long, 24);
MIVO_PINNED(java_lang_Double, value, 16);
MIVO_PINNED_SIZE(java_lang_Double, 24);
MIVO_PINNED(java_util_Random, seed, 16);
MIVO_PINNED_SIZE(java_util_Random, 24);
MIVO_PINNED(java_util_Date, time, 16);
MIVO_PINNED_SIZE(java_util_Date, 24);
MIVO_PINNED(java_util_Calendar, time, 16);
MIVO_PINNED(java_util_Calendar, fields, 24);
MIVO_PINNED(java_util_Calendar, isSet, 28);
// The two flags take one byte each at 32 and 33. The reference zone needs four-byte alignment, so
// it starts at 36 rather than 34, and the instance ends at 40.
MIVO_PINNED(java_util_Calendar, isTimeSet, 32);
MIVO_PINNED(java_util_Calendar, areFieldsSet, 33);
MIVO_PINNED(java_util_Calendar, zone, 36);
MIVO_PINNED_SIZE(java_util_Calendar, 40);
MIVO_PINNED(java_util_Vector, elementData, 12);
MIVO_PINNED(java_util_Vector, elementCount, 16);
MIVO_PINNED(java_util_Vector, capacityIncrement, 20);
MIVO_PINNED_SIZE(java_util_Vector, 24);
// Four fields of four bytes fill 12 to 27. Adding one, even at the end, changes the size and fails
// the size check.
MIVO_PINNED(java_util_Hashtable, table, 12);
MIVO_PINNED(java_util_Hashtable, count, 16);
MIVO_PINNED(java_util_Hashtable, threshold, 20);
MIVO_PINNED(java_util_Hashtable, shift, 24);
MIVO_PINNED_SIZE(java_util_Hashtable, 28);
MIVO_PINNED(java_io_ByteArrayInputStream, buf, 12);
MIVO_PINNED(java_io_ByteArrayInputStream, pos, 16);
MIVO_PINNED(java_io_ByteArrayInputStream, mark, 20);
MIVO_PINNED(java_io_ByteArrayInputStream, count, 24);
MIVO_PINNED_SIZE(java_io_ByteArrayInputStream, 28);
MIVO_PINNED(java_io_ByteArrayOutputStream, buf, 12);
MIVO_PINNED(java_io_ByteArrayOutputStream, count, 16);
MIVO_PINNED_SIZE(java_io_ByteArrayOutputStream, 20);
// The zlib natives store each call's byte counts at these offsets and have the collector release
// the z_stream held at the handle's (classlib/natives/zlib_natives.cpp). Both classes are
// finalisable: the last word links them on the heap's finalizable list.
MIVO_PINNED(com_mivo_io_InflatingInputStream, inflater, 52);
MIVO_PINNED(com_mivo_io_InflatingInputStream, consumed, 56);
MIVO_PINNED(com_mivo_io_InflatingInputStream, produced, 60);
// The produced count ends at 64, and the link word takes 64 to 67, which gives 68.
MIVO_PINNED_SIZE(com_mivo_io_InflatingInputStream, 68);
MIVO_PINNED(com_mivo_io_DeflatingOutputStream, deflater, 32);
MIVO_PINNED(com_mivo_io_DeflatingOutputStream, consumed, 36);
// Again directly after consumed, for StoreCounts. This field ends at 44 and the link word starts
// at 48, so the four bytes between them are covered only by the size check.
MIVO_PINNED(com_mivo_io_DeflatingOutputStream, produced, 40);
MIVO_PINNED_SIZE(com_mivo_io_DeflatingOutputStream, 52);
// The args field of this class is compared further up, against the constant C++ uses for it. The
// fields here are four bytes apart, so 40 + 4 gives the size of 44.
MIVO_PINNED(com_mivo_vm_VmStartup, thread, 16);
MIVO_PINNED(com_mivo_vm_VmStartup, hostEvent, 20);
MIVO_PINNED(com_mivo_vm_VmStartup, allowedState, 24);
MIVO_PINNED(com_mivo_vm_VmStartup, hostStateWord, 28);
MIVO_PINNED(com_mivo_vm_VmStartup, currentState, 32);
MIVO_PINNED(com_mivo_vm_VmStartup, requestedState, 36);
MIVO_PINNED(com_mivo_vm_VmStartup, exitStatus, 40);
MIVO_PINNED_SIZE(com_mivo_vm_VmStartup, 44);

// --- Virtual slot orders: a class's methods from the first slot after its superclass's.
template <size_t N, size_t M>
constexpr bool SlotsAre(const char* const (&slots)[N], const char* const (&super_slots)[M],
                        std::initializer_list<std::string_view> own) {
  // Tested first because the loops depend on it: with N equal to M plus the class's own methods, k
  // below runs exactly to N and never past the array. Throwable has 3 inherited and 3 own slots,
  // so N is 6.
  if (N != M + own.size()) return false;
  for (size_t k = 0; k < M; ++k) {
    // An overriding method keeps its inherited slot and its signature, so a class that overrides
    // toString still matches here. The conversion to string_view compares the text and not the
    // pointers.
    if (std::string_view(slots[k]) != super_slots[k]) return false;
  }
  size_t k = M;
  for (std::string_view method : own) {
    // Order counts, not just presence: swapping two methods in the Java source keeps the number of
    // slots but fails at the first one that differs.
    if (method != slots[k++]) return false;
  }
  return true;
}
#define MIVO_SLOTS(Java, Super, ...) \
  static_assert(SlotsAre(jl::Java::kSlots, jl::Super::kSlots, {__VA_ARGS__}), #Java "'s virtual slots changed")

static_assert(std::size(jl::java_lang_Object::kSlots) == kObjectSlotCount);
// These constants are the slot numbers C++ uses for the three methods, so each is tied to the full
// signature found at that index.
static_assert(std::string_view(jl::java_lang_Object::kSlots[kSlotHashCode]) == "hashCode()I");
static_assert(std::string_view(jl::java_lang_Object::kSlots[kSlotEquals]) == "equals(Ljava/lang/Object;)Z");
static_assert(std::string_view(jl::java_lang_Object::kSlots[kSlotToString]) == "toString()Ljava/lang/String;");
// Object fills slots 0 to 2, so the methods listed for its direct subclasses start at 3. Here
// uncaught gets slot 5.
MIVO_SLOTS(java_lang_Throwable, java_lang_Object, "getMessage()Ljava/lang/String;", "printStackTrace()V",
           "uncaught()V");
MIVO_SLOTS(java_lang_Thread, java_lang_Object, "run()V", "start()V", "interrupt()V");
MIVO_SLOTS(java_lang_ref_Reference, java_lang_Object, "get()Ljava/lang/Object;", "clear()V");
// The signature carries the parameter and return types, which is what tells the two nextInt
// overloads apart in slots 5 and 7.
MIVO_SLOTS(java_util_Random, java_lang_Object, "setSeed(J)V", "next(I)I", "nextInt()I", "nextLong()J", "nextInt(I)I",
           "nextFloat()F", "nextDouble()D");
MIVO_SLOTS(java_util_Date, java_lang_Object, "getTime()J", "setTime(J)V");
MIVO_SLOTS(java_util_Calendar, java_lang_Object, "computeFields()V", "computeTime()V", "getTimeInMillis()J",
           "setTimeInMillis(J)V", "setTimeZone(Ljava/util/TimeZone;)V", "getTimeZone()Ljava/util/TimeZone;",
           "before(Ljava/lang/Object;)Z", "after(Ljava/lang/Object;)Z");
MIVO_SLOTS(java_util_TimeZone, java_lang_Object, "getOffset(IIIIII)I", "getRawOffset()I", "useDaylightTime()Z",
           "getID()Ljava/lang/String;");
// With 22 methods of its own after the 3 of Object, Vector fills slots 0 to 24. Overloads such as
// the two indexOf methods each take a slot.
MIVO_SLOTS(java_util_Vector, java_lang_Object, "elementAt(I)Ljava/lang/Object;", "copyInto([Ljava/lang/Object;)V",
           "trimToSize()V", "ensureCapacity(I)V", "setSize(I)V", "capacity()I", "size()I", "isEmpty()Z",
           "elements()Ljava/util/Enumeration;", "contains(Ljava/lang/Object;)Z", "indexOf(Ljava/lang/Object;)I",
           "indexOf(Ljava/lang/Object;I)I", "lastIndexOf(Ljava/lang/Object;)I", "lastIndexOf(Ljava/lang/Object;I)I",
           "firstElement()Ljava/lang/Object;", "lastElement()Ljava/lang/Object;", "setElementAt(Ljava/lang/Object;I)V",
           "removeElementAt(I)V", "insertElementAt(Ljava/lang/Object;I)V", "addElement(Ljava/lang/Object;)V",
           "removeElement(Ljava/lang/Object;)Z", "removeAllElements()V");
// The inherited part is compared with Vector's slots in the same header, so push is at 25 now. A
// method added to Vector would move it to 26 with this line still passing; the Vector check above
// is the one that fails.
MIVO_SLOTS(java_util_Stack, java_util_Vector, "push(Ljava/lang/Object;)Ljava/lang/Object;", "pop()Ljava/lang/Object;",
           "peek()Ljava/lang/Object;", "empty()Z", "search(Ljava/lang/Object;)I");
// rehash takes a slot among the others, at 10, so moving it would renumber put, remove and clear.
MIVO_SLOTS(java_util_Hashtable, java_lang_Object, "size()I", "isEmpty()Z", "keys()Ljava/util/Enumeration;",
           "elements()Ljava/util/Enumeration;", "contains(Ljava/lang/Object;)Z", "containsKey(Ljava/lang/Object;)Z",
           "get(Ljava/lang/Object;)Ljava/lang/Object;", "rehash()V",
           "put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;", "remove(Ljava/lang/Object;)Ljava/lang/Object;",
           "clear()V");
MIVO_SLOTS(java_io_InputStream, java_lang_Object, "read()I", "read([B)I", "read([BII)I", "skip(J)J", "available()I",
           "close()V", "mark(I)V", "reset()V", "markSupported()Z");
// The order is not that of InputStream: close is the last method here, at slot 11, but at slot 8
// there. One list cannot be copied to the other.
MIVO_SLOTS(java_io_Reader, java_lang_Object, "read()I", "read([C)I", "read([CII)I", "skip(J)J", "ready()Z",
           "markSupported()Z", "mark(I)V", "reset()V", "close()V");
MIVO_SLOTS(java_io_OutputStream, java_lang_Object, "write(I)V", "write([B)V", "write([BII)V", "flush()V", "close()V");
MIVO_SLOTS(java_io_Writer, java_lang_Object, "write(I)V", "write([C)V", "write([CII)V", "write(Ljava/lang/String;)V",
           "write(Ljava/lang/String;II)V", "flush()V", "close()V");
// The superclass is OutputStream, whose 8 slots come first, so ensureOpen is at 8 and the list
// ends at 29. Each print and println overload has its own slot, chosen at compile time by its
// parameter type.
MIVO_SLOTS(java_io_PrintStream, java_io_OutputStream, "ensureOpen()V", "checkError()Z", "setError()V", "print(Z)V",
           "print(C)V", "print(I)V", "print(J)V", "print(F)V", "print(D)V", "print([C)V", "print(Ljava/lang/String;)V",
           "print(Ljava/lang/Object;)V", "println()V", "println(Z)V", "println(C)V", "println(I)V", "println(J)V",
           "println(F)V", "println(D)V", "println([C)V", "println(Ljava/lang/String;)V",
           "println(Ljava/lang/Object;)V");
MIVO_SLOTS(com_mivo_io_CharConv, java_lang_Object, "read([CIILjava/io/InputStream;Ljava/io/DataInput;[B)I",
           "bytesToChars([BII)[C", "write([CIILjava/io/OutputStream;Ljava/io/DataOutput;[B)V", "charsToBytes([CIIZ)[B",
           "finish(Ljava/io/OutputStream;Ljava/io/DataOutput;I)V");

// --- Values the Java side declares again as constants
static_assert(uint32_t(jl::java_lang_Class::INTERFACE) == kClassInterface &&
              uint32_t(jl::java_lang_Class::ABSTRACT) == kClassAbstract);
// Java integers are signed, so the flag constants are cast to compare their bits as unsigned
// values. Both sides must change together, since each tests the same flags word of a class.
static_assert(uint32_t(jl::java_lang_Class::CTOR_PRIVATE) == kClassCtorPrivate &&
              uint32_t(jl::java_lang_Class::LINKED) == kClassLinked);
static_assert(uint32_t(jl::java_lang_Class::INITIALIZED) == kClassInitialized &&
              uint32_t(jl::java_lang_Class::RUNTIME_MADE) == kClassRuntimeMade);
static_assert(uint32_t(jl::java_lang_Class::PRIMITIVE) == kClassPrimitive &&
              uint32_t(jl::java_lang_Class::ARRAY) == kClassArray);
static_assert(uint32_t(jl::java_lang_Class::VISIBLE) == kClassVisible);
static_assert(jl::java_lang_Class::FIRST_TABLE_INDEX == kFirstTableClassIndex);
static_assert(jl::java_lang_Class::SKIPPED_DYNAMIC_INDEX == kSkippedDynamicIndex);
static_assert(jl::java_lang_Class::NOT_LOADED == kLoadStateNotLoaded);
// String and VmStartup each declare their own copy of this offset. If the array header changes
// size, both Java constants have to follow the C++ one.
static_assert(uint32_t(jl::java_lang_String::ARRAY_HEADER) == kArrayElementsOffset);
static_assert(uint32_t(jl::com_mivo_vm_VmStartup::ARRAY_ELEMENTS_OFFSET) == kArrayElementsOffset);
// The states share one assertion, so its failure does not tell which value differs. Java and C++
// both use the state field of the thread record compared above.
static_assert(jl::com_mivo_vm_VmThread::NEW == threads::kThreadNew &&
              jl::com_mivo_vm_VmThread::STARTED == threads::kThreadStarted &&
              jl::com_mivo_vm_VmThread::WAITING == threads::kThreadWaiting &&
              jl::com_mivo_vm_VmThread::RUNNING == threads::kThreadRunning &&
              jl::com_mivo_vm_VmThread::DEAD == threads::kThreadDead &&
              jl::com_mivo_vm_VmThread::READY == threads::kThreadReady);
// These are positions in the start-up block, and several names differ between the sides, such as
// CODE_IMAGE and kParamIdentity. The pairs are matched by value, so check the partner before
// renaming or renumbering one.
static_assert(uint32_t(jl::com_mivo_vm_VmStartupParams::ENTRY_ADDRESS) == kParamEntryAddress &&
              uint32_t(jl::com_mivo_vm_VmStartupParams::CODE_IMAGE) == kParamIdentity &&
              uint32_t(jl::com_mivo_vm_VmStartupParams::ROM_LOCK_COUNT) == kParamRomLockCount &&
              uint32_t(jl::com_mivo_vm_VmStartupParams::THREAD_TABLE_LENGTH) == kParamThreadTableLength &&
              uint32_t(jl::com_mivo_vm_VmStartupParams::TICK_PERIOD) == kParamTickMicros &&
              uint32_t(jl::com_mivo_vm_VmStartupParams::STATIC_AREA) == kParamStaticStart);

// The checks above run at compile time; this one reports what the header holds in a test run.
TEST(JavaLayout, HeaderCoversTheRecords) {
  EXPECT_EQ(jl::java_lang_String::kInstanceSize, 30u);
  EXPECT_EQ(jl::com_mivo_vm_VmThread::kInstanceSize, 220u);
  // Slot 5 is the third method after the 3 inherited from Object, counting from 0.
  EXPECT_STREQ(jl::java_lang_Throwable::kSlots[5], "uncaught()V");
}

}  // namespace
}  // namespace mivo
