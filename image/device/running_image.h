// The running run-time image as a compilation on the device sees it. The device has no class
// files of the image: a suite is compiled against the image's own records (class table, class
// objects with their method and field entries, the symbol bucket areas, the link table), which
// this reads in place and hands to the class definer in the shape the definer knows from image
// classes defined from class files.
//
// Every read is bounded by ImageMemory: a malformed image is an error, never a read outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/driver/class_compiler.h"
#include "compiler/driver/library_leaves.h"
#include "compiler/storedimage/stored_image_format.h"
#include "compiler/support/status.h"
#include "compiler/translator/translator.h"
#include "compiler/unitwriter/unit_model.h"
#include "loader/definer/class_definer.h"
#include "loader/definer/linker.h"
#include "loader/symbols/symbol_table.h"
#include "loader/verifier/verifier.h"

namespace mivo::image::device {

// Bytes of a run-time image as it lies in memory: [base, base + size). On the target, bytes is
// (const uint8_t*)base and size reaches the end of the image (mivo_image_end); on the host, the
// image builder's BuiltImage::bytes with base kImageBase.
struct ImageMemory {
  const uint8_t* bytes = nullptr;
  uint32_t base = 0;
  uint32_t size = 0;
};

// What a compilation needs of the running image besides its classes.
struct RunningImage {
  compiler::unit::RuntimeImageFacts facts;  // String/Class/Class[] type records, static area, rom
                                            // lock count; intern_buckets left 0 (the VM's business)
  loader::RuntimeEntries entries;           // throw_no_class_def, throw_error (link-table entries)
  compiler::stored::RuntimeImageIdentity identity;  // identity word, parameter block address, static area
  uint32_t link_table = 0;                  // address of the link table (image start + 256)
  uint32_t leaf_table = 0;                  // the library's leaves (ImageRoot), 0 none
};

// Reads the header, the start-up words and the ImageRoot; a malformed image is an error.
compiler::Status ReadRunningImage(const ImageMemory& image, RunningImage* out);

// The identity stored images of this executable carry: the image's identity word mixed with the
// address of the VM's reschedule word, which stored code reads through a plain literal. Another
// build of the executable may place that word elsewhere over the same image, so its stored
// images are refused (and the suite compiled again) instead of reading a stale address.
compiler::stored::RuntimeImageIdentity ExecutableIdentity(const compiler::stored::RuntimeImageIdentity& image,
                                                          uint32_t reschedule_flag);

// The three symbol tables whose image parts are the image's bucket areas (start-up word 40),
// read in place; their run-time parts start empty. Null when the areas lie outside the image.
// The tables borrow image.bytes.
std::unique_ptr<loader::SymbolTables> ImageSymbolTables(const ImageMemory& image);

// Fills a fresh definer (made over ImageSymbolTables of the same image) with the image's
// classes, primitive classes and array classes: class-table order and indices, addresses,
// flags with the image's visible bits, supers, interfaces, depth, slot counts, instance sizes,
// type records, and a body per class with its methods (flags, name, signature, slot; code words
// in method_code) and fields (flags, name, type, constant value; instance offset or static
// address in field_storage). Afterwards the definer compiles suite classes against the image
// as it does against image classes defined from class files; a hidden member stays unlinkable.
loader::Status DefineRunningImageClasses(const ImageMemory& image, loader::ClassDefiner* definer);

// The same classes read on demand: a fresh definer's class table gets the image's class count
// and a reader (kept in *reader, which must outlive the definer) that reads a class's record the
// first time the compilation reaches it by name or index, with the checks the eager reading
// makes. Up front only the class table, the primitive classes and a hash index of the class
// names are read (and the classes the definer adopts: java.lang.Object, the well-known ones).
// A class found malformed later becomes a failed class and the table's image_error() says why.
// Each class read this way equals DefineRunningImageClasses's record of it.
loader::Status AttachRunningImageClasses(const ImageMemory& image, loader::ClassDefiner* definer,
                                         std::unique_ptr<loader::ImageClassReader>* reader);

// The class library's leaves a suite's direct calls inline (compiler/driver/library_leaves.h),
// read in place from image.leaf_table up to the image's end; a table outside the image, or none,
// offers no leaves. Borrows memory.bytes.
std::unique_ptr<compiler::LeafTable> RunningImageLeaves(const ImageMemory& memory, const RunningImage& image);

// The translator's run-time routine addresses for this image; reschedule_flag is the address
// of the VM's reschedule word (mivo_reschedule_flag on the target).
compiler::TranslatorRoutines RunningImageRoutines(const RunningImage& image, uint32_t reschedule_flag);
// {entry, routine} of each arithmetic routine whose link-table entry is the builder's
// "LDR pc, [pc, #-4]; .word routine", sorted by entry (anything else, or an entry outside the
// image, is left out: its calls keep going through the entry).
std::vector<std::pair<uint32_t, uint32_t>> DirectRoutines(const ImageMemory& image,
                                                          const compiler::TranslatorRoutines& routines);

// What every compilation against the running image starts from: its facts, its symbol tables,
// a definer holding its classes with the verifier plugged in, and the translator's routines.
// The writer, the translator and the String constants are set per pass.
struct ImageCompilerParts {
  RunningImage image;
  std::unique_ptr<loader::SymbolTables> symbols;
  std::unique_ptr<loader::ImageClassReader> class_reader;  // reads the definer's image classes
  std::unique_ptr<loader::ClassDefiner> definer;
  std::unique_ptr<loader::Verifier> verifier;
  std::unique_ptr<compiler::LeafTable> leaves;  // for every pass's ClassCompiler (set_library_leaves)
  compiler::TranslatorRoutines routines;
  // {link-table entry, the routine its jump reaches} of the arithmetic routines, by entry: the
  // in-memory writer aims their calls at the routines where it can (as the image builder does).
  std::vector<std::pair<uint32_t, uint32_t>> direct_routines;
};
// A pass's class compiler over the parts' definer, routines and library leaves, writing through
// writer (which it borrows, as the parts).
std::unique_ptr<compiler::ClassCompiler> NewClassCompiler(const ImageCompilerParts& parts, compiler::ImageWriter* writer,
                                                          int callee_saved = 6);
// Makes them (console: the definer's warning lines). A damaged image is an error, never a part
// left null.
loader::Status MakeImageCompilerParts(const ImageMemory& image, uint32_t reschedule_flag,
                                      std::function<void(const std::string&)> console, ImageCompilerParts* out);

}  // namespace mivo::image::device
