/*
 * Turns a set of class files into the bytes of a bootable image at fixed addresses, by repeating
 * the whole build until the addresses fit. BuildImage guesses where code, data and statics start
 * and runs an ImagePass, which defines the classes, lays out native stubs, orders the
 * initialisers, translates the methods, builds type records and writes the tables, strings and
 * headers. Each pass reports how much room it took and which symbol names it met. BuildImage turns
 * that into the plan and name lists of the next pass, and keeps a later pass whose contents stayed
 * inside its plan. Between passes only the plan, the names and the translator's recorded choices
 * carry over; classes, compiler and writer are made afresh.
 */
#include "image/image_builder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

#include "compiler/arm/arm_encoding.h"
#include "compiler/driver/class_compiler.h"
#include "compiler/support/little_endian.h"
#include "image/image_format.h"
#include "image/initialiser_order.h"
#include "image/native_names.h"
#include "image/runtime_image_writer.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/bytecode/bytecodes.h"
#include "loader/verifier/verifier.h"
#include "records/codemap/code_map.h"
#include "records/object.h"

namespace mivo::image {

using loader::ClassBytes;
using loader::RuntimeClass;
using loader::Status;

namespace {

// The first pass is never accepted, so a build has three passes in which it can succeed.
constexpr uint32_t kMaxPasses = 4;
constexpr uint32_t kMaxMethodCodeLength = 0xFFFF;  // MethodEntry keeps 16 bits
// First-pass guesses: far enough apart for any image this builder accepts.
constexpr uint32_t kGuessDataOffset = 0x01000000;
constexpr uint32_t kGuessStaticOffset = 0x03000000;
// Room left for reference statics, in bytes, before the other statics begin; later passes use the
// measured size instead.
constexpr uint32_t kGuessReferenceStatics = 0x00400000;

// Rounds up by division, so the step may be any non-zero value, not just a power of two:
// RoundUp(13, 4) is 16 / 4 * 4 = 16, and RoundUp(16, 4) stays 16.
constexpr uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

std::string Hex(const char* text, uint32_t value) {
  // The text needs 11 characters at most: "0x", eight digits and the terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "0x%08x", value);
  return text + std::string(digits);
}

// Decodes the one-, two- and three-byte forms into UTF-16 units. Surrogates are stored as two
// separate three-byte sequences in modified UTF-8, so they come out as the two units Java expects
// without special handling.
std::u16string FromModifiedUtf8(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9. The pair C0 80, which stands for a zero
      // character, gives unit 0 and does not end the text.
      out += char16_t((c & 0x1Fu) << 6 | (uint8_t(s[i + 1]) & 0x3Fu));
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      out += char16_t((c & 0x0Fu) << 12 | (uint8_t(s[i + 1]) & 0x3Fu) << 6 | (uint8_t(s[i + 2]) & 0x3Fu));
      i += 3;
    } else {
      // Plain ASCII ends up here, and so does a lead byte whose sequence is cut short by the end
      // of the text: it becomes one unit of its own value, so the loop moves forward on any input.
      out += char16_t(c);
      i += 1;
    }
  }
  return out;
}

// The value of Java's String.hashCode, which run-time code must reproduce to find the right
// bucket. The sum is kept unsigned because it has to wrap at 32 bits; "ab" gives 31 * 97 + 98 =
// 3105.
int32_t StringHash(std::u16string_view text) {
  uint32_t h = 0;
  for (char16_t u : text) h = 31 * h + u;
  return int32_t(h);
}

std::string Internal(std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

// The packages of the image's public interface: the Java ME APIs and the Nokia UI classes.
bool IsSystemPackage(const std::string& name) {
  // rfind with position 0 can match only at the start, which makes it a prefix test. The final dot
  // in each prefix keeps a name such as "javafoo.X" out.
  return name.rfind("java.", 0) == 0 || name.rfind("javax.", 0) == 0 || name.rfind("com.nokia.mid.", 0) == 0;
}

// The stored names of a symbol bucket run (length digits, bytes; a zero byte ends it).
void CollectRun(const std::vector<uint8_t>& run, std::set<std::string>* names) {
  // Run uses this to pick up the names that a pass added beyond its image tables, so that the next
  // pass can put them into those tables.
  size_t p = 0;
  while (p < run.size() && run[p] != 0) {
    uint32_t length = 0;
    while (p < run.size()) {
      uint8_t digit = run[p++];
      // Digits hold seven bits, highest first, and the last one has its top bit set. The byte 0x85
      // alone means length 5; 0x01 0x80 means 1 << 7 | 0 = 128.
      length = length << 7 | (digit & 0x7F);
      if (digit & 0x80) break;
    }
    // A length that runs past the buffer ends the walk; the names read before it are kept.
    if (p + length > run.size()) return;
    names->emplace(reinterpret_cast<const char*>(&run[p]), length);
    p += length;
  }
}

// An object that still needs its header. A type_record of 0 means that the record was not known
// when the object was placed; WriteObjectHeaders then works it out from the address.
struct ImageObject {
  uint32_t address;
  uint32_t type_record;
};

// The names from which the image's symbol tables are built. A symbol's id depends on its bucket
// and position, so these lists must stay unchanged during a pass: they are used once for lookups
// and again when the tables are written out.
struct SymbolNames {
  std::vector<std::string> method_names, field_names, signatures;
};

// What a pass used, from which BuildImage computes the next plan. It is meaningful even if the
// pass overflowed, since that is how the sizes for the retry are found.
struct Measure {
  uint32_t code_end = 0;   // end of the second CodeMap
  uint32_t data_end = 0;   // end of the ImageRoot
  uint32_t reference_statics = 0;  // bytes
  bool overflowed = false;
  std::string overflow;  // what did not fit the plan, for the message when no pass fits
};

// One pass over the classes with a fixed plan.
class ImagePass : public loader::ImageClassHost {
 public:
  // choices: what each method's translation ended with in the pass before (a pass records them
  // for the next one, whose methods then start with them and need no try taken back).
  ImagePass(const BuilderOptions& options, const ImagePlan& plan, const SymbolNames& names,
            compiler::ClassCompiler::ChoicesByMethod* choices)
      : options_(options), plan_(plan), names_(names), choices_(choices), writer_(plan) {}

  // An Ok result does not mean that the image is usable: the caller must also look at
  // measure->overflowed. Errors are for input that another pass cannot mend.
  Status Run(BuiltImage* out, Measure* measure, SymbolNames* next_names);

  // --- ImageClassHost
  uint32_t PlaceClass(const RuntimeClass& cls) override;
  Status StringConstant(std::u16string_view text, uint32_t* address) override;

 private:
  // Where PlaceClass put the parts of a class that lie outside its class object. WriteClassObject
  // fills them in at the end of the pass.
  struct PlacedClass {
    uint32_t name_string = 0;
    uint32_t interfaces = 0;   // the Class[] of direct interfaces, or 0
  };

  Status MakeSymbolTables();
  Status DefineClasses();
  Status EnsureArrayClass(const char* descriptor, RuntimeClass** out);
  Status LayOutNatives();
  void DirectCalls(BuiltImage* out) const;
  void ComputeInitialiserOrder();
  void CollectClinitDependencies(RuntimeClass* cls);
  void CollectCodeNeeds(RuntimeClass* cls, size_t k, std::set<std::pair<int32_t, size_t>>* seen,
                        std::vector<int32_t>* needs, bool follow = true);
  Status Translate();
  Status BuildTypeRecords();
  Status CollectWarnings(BuiltImage* out);
  Status Finish(BuiltImage* out, Measure* measure);

  // Finish's writers.
  struct CodeMaps {
    uint32_t code_end = 0;          // end of code part 1
    uint32_t first = 0, second = 0;  // the CodeMaps of code parts 1 and 2
  };
  struct DataTables {  // what the start-up parameters point at
    uint32_t property_table = 0, symbol_area_list = 0, primitive_list = 0, class_table = 0;
    uint32_t constant_table = 0, root = 0;
    uint32_t leaf_table = 0;
  };
  CodeMaps WriteCodeMaps(Measure* measure);
  std::map<uint32_t, uint32_t> MethodCodeLengths(uint32_t code_end);
  Status WritePropertyTable(uint32_t* table);
  Status WriteSymbolAreas(uint32_t* area_list);
  uint32_t WritePrimitiveClassList();
  uint32_t WriteClassTable();
  void WriteInitialiserTable(BuiltImage* out);
  uint32_t WriteStrings(std::set<uint32_t>* string_objects);
  uint32_t WriteLeafTable(uint32_t code_end);
  uint32_t WriteImageRoot(const CodeMaps& maps, uint32_t leaf_table);
  void WriteClassObjects(const std::map<uint32_t, uint32_t>& code_lengths);
  uint32_t WriteObjectHeaders(const std::set<uint32_t>& string_objects);
  Status FindEntryMain(uint32_t* entry_main);
  void WriteStartupParameters(const DataTables& tables, uint32_t static_end, uint32_t entry_main,
                              uint32_t lock_count);
  void WriteOutput(BuiltImage* out, Measure* measure, uint32_t static_end);

  uint32_t NewArrayObject(uint32_t type_record, uint32_t length, uint32_t element_size);
  std::string Descriptor(uint16_t signature);
  std::string MethodName(uint16_t id);
  std::string ClassNameAt(uint32_t address) const;
  bool HasStaticInitialiser(const RuntimeClass& cls, size_t* method) const;
  uint32_t ClassFlags(const RuntimeClass& cls) const;
  bool Visible(const RuntimeClass& cls) const;
  void WriteClassObject(RuntimeClass& cls, const std::map<uint32_t, uint32_t>& code_lengths);
  uint32_t WriteCodeMap(uint32_t at, const compiler::WorkTable* table);
  uint32_t TypeRecordOf(const char* name) const;
  RuntimeClass* Find(std::string_view name) { return definer_->classes().Lookup(name, true); }

  const BuilderOptions& options_;
  // A copy, since BuildImage changes its own plan for the next pass.
  ImagePlan plan_;
  const SymbolNames& names_;
  compiler::ClassCompiler::ChoicesByMethod* choices_;
  RuntimeImageWriter writer_;
  // The symbol tables are handed raw pointers into these buffers, so they must not be resized
  // while symbols_ is in use.
  std::vector<std::vector<uint8_t>> host_areas_;
  std::unique_ptr<loader::SymbolTables> symbols_;
  // Built on symbols_, and in turn used by the verifier and the compiler below. The members are
  // declared in that order so that they are destroyed in the reverse one.
  std::unique_ptr<loader::ClassDefiner> definer_;
  std::unique_ptr<loader::Verifier> verifier_;
  std::unique_ptr<compiler::ClassCompiler> compiler_;
  // Lines the definer logged; CollectWarnings turns them into warnings.
  std::vector<std::string> console_;
  uint32_t link_table_ = kImageBase + kFirstCodeOffset;
  // The first address after the link table and the native stubs. Code addresses below it do not
  // belong to compiled methods, and MethodCodeLengths and WriteLeafTable filter by that.
  uint32_t methods_start_ = 0;
  compiler::TranslatorRoutines routines_;

  // By class index.
  std::map<int32_t, PlacedClass> placed_;
  // One String object for each distinct text, which is what makes equal literals the same object.
  std::map<std::u16string, uint32_t> strings_;
  // Every object placed in the data, in the order of placement; WriteObjectHeaders sorts the list
  // by address before it numbers them.
  std::vector<ImageObject> objects_;
  // Native stubs: (stub address, native symbol).
  std::vector<std::pair<uint32_t, std::string>> stubs_;
  // What each class's initialiser needs first, by class index.
  std::map<int32_t, InitialiserNeeds> initialiser_needs_;
  std::vector<int32_t> init_order_;
  std::vector<std::string> warnings_;
};

// --- placement

uint32_t ImagePass::PlaceClass(const RuntimeClass& cls) {
  // The reference stays good while later classes are added, because a std::map does not move its
  // elements.
  PlacedClass& p = placed_[cls.index];
  if (!StringConstant(FromModifiedUtf8(cls.name), &p.name_string).ok()) return 0;
  // The array is sized from the interface names in the class file but filled later from the
  // resolved interfaces, so the two counts must agree. Without a body there are no interfaces.
  size_t interfaces = cls.body ? cls.body->interface_names.size() : 0;
  if (interfaces != 0) {
    p.interfaces = writer_.AllocateData(kArrayElementsOffset + 4 * uint32_t(interfaces));
    objects_.push_back({p.interfaces, 0});
  }
  // Only the space is taken here. Code and other records can then refer to the class by address
  // long before WriteClassObject knows its contents.
  uint32_t address = writer_.AllocateData(loader::ImageClassObjectSize(cls));
  objects_.push_back({address, 0});
  return address;
}

// Gives the address of the String for a text and reserves the object on first request. The
// contents are written by WriteStrings, so no new text may be asked for after that has run.
Status ImagePass::StringConstant(std::u16string_view text, uint32_t* address) {
  auto it = strings_.find(std::u16string(text));
  if (it != strings_.end()) {
    *address = it->second;
    return Status::Ok();
  }
  *address = writer_.AllocateData(RoundUp(kStringInstanceSize, 4));
  // Recording the address before returning makes the next request for the same text find this
  // object.
  strings_.emplace(std::u16string(text), *address);
  objects_.push_back({*address, 0});
  return Status::Ok();
}

uint32_t ImagePass::NewArrayObject(uint32_t type_record, uint32_t length, uint32_t element_size) {
  // The last argument is true just for arrays of 8-byte elements. The elements themselves are left
  // to the caller, and the header to WriteObjectHeaders.
  uint32_t address = writer_.AllocateData(kArrayElementsOffset + length * element_size, element_size == 8);
  objects_.push_back({address, type_record});
  writer_.WriteWord(address + kArrayLengthOffset, length);
  return address;
}

// --- the pass

Status ImagePass::MakeSymbolTables() {
  // The host's copies of the image areas: ids depend on bucket and position only, so any
  // address serves for lookups; the image's own copies are laid out at their place in Finish.
  const std::vector<std::string>* lists[] = {&names_.method_names, &names_.field_names, &names_.signatures};
  // The three lists and shapes run in parallel: methods, fields, signatures. WriteSymbolAreas uses
  // the same order, and both must build from the same names, or the ids in the class entries would
  // not match the tables in the image.
  const loader::SymbolTableShape shapes[] = {loader::kMethodNameShape, loader::kFieldNameShape, loader::kSignatureShape};
  // Sized once, before any pointer to an area's bytes is taken.
  host_areas_.resize(3);
  for (int k = 0; k < 3; ++k) {
    Status built = loader::BuildImageSymbolArea(shapes[k], *lists[k], kImageBase, &host_areas_[k]);
    if (!built.ok()) return Status::Error("symbol table: " + built.message());
  }
  auto area = [&](int k) {
    return loader::ImageSymbolArea{host_areas_[k].data(), uint32_t(host_areas_[k].size()), kImageBase};
  };
  symbols_ = std::make_unique<loader::SymbolTables>(loader::SymbolTables{
      loader::SymbolTable(shapes[0], area(0)), loader::SymbolTable(shapes[1], area(1)),
      loader::SymbolTable(shapes[2], area(2))});
  return Status::Ok();
}

Status ImagePass::DefineClasses() {
  std::vector<ClassBytes> set;
  for (const ClassBytes& c : options_.classes) {
    // java.lang.Object has to be defined first, since the other classes descend from it.
    if (c.name == "java.lang.Object") set.insert(set.begin(), c);
    else set.push_back(c);
  }
  if (set.empty() || set.front().name != "java.lang.Object") return Status::Error("class not found: java.lang.Object");
  // Sorting the rest by name makes the order of definition independent of the order in which the
  // caller listed the classes. It also brings equal names together for the comparison of
  // neighbours below. The front element is left out of the sort so that Object stays there.
  std::stable_sort(set.begin() + 1, set.end(), [](const ClassBytes& a, const ClassBytes& b) { return a.name < b.name; });
  for (size_t k = 1; k < set.size(); ++k) {
    if (set[k].name == set[k - 1].name) return Status::Error("class given twice: " + set[k].name);
  }
  // The routine addresses must be known before the definer is configured, since its configuration
  // takes two of the throw entries.
  routines_ = RoutinesAt(link_table_, writer_.ExternalDataAddress(kRescheduleFlagSymbol));
  loader::DefinerConfig config{symbols_.get(), writer_.ForDefiner(),
                               {routines_.emitter.throw_no_class_def, routines_.emitter.throw_error},
                               [this](const std::string& line) { console_.push_back(line); }};
  definer_ = std::make_unique<loader::ClassDefiner>(config);
  // This pass is also the host: through it the definer asks for the places of class objects and
  // constant Strings.
  Status defined = definer_->DefineImageClasses(set, this);
  if (!defined.ok()) return Status::Error("cannot define the image classes: " + defined.message());
  for (const char* required : {"java.lang.Class", "java.lang.String"}) {
    if (Find(required) == nullptr) return Status::Error(std::string("class not found: ") + required);
  }
  // Arrays the image itself holds: class tables and interface lists, the property table.
  RuntimeClass* ignored = nullptr;
  // TypeRecordOf only looks classes up and yields 0 for one that is absent, so the array classes
  // the image uses for its own tables must be created here, before type records are built.
  LOADER_TRY(EnsureArrayClass("[Ljava.lang.Class;", &ignored));
  LOADER_TRY(EnsureArrayClass("[[Ljava.lang.String;", &ignored));
  // Class objects and Strings are instances of the image even where no code creates them.
  Find("java.lang.Class")->flags |= kClassInstantiable;
  Find("java.lang.String")->flags |= kClassInstantiable;
  return Status::Ok();
}

// Finds or makes an array class with the linker in image mode, so that the class belongs to the
// image. The earlier mode is put back whether or not the lookup succeeds.
Status ImagePass::EnsureArrayClass(const char* descriptor, RuntimeClass** out) {
  loader::Linker& linker = definer_->linker();
  bool was = linker.image_mode();
  linker.set_image_mode(true);
  Status status = linker.FindClass(descriptor, true, true, out);
  linker.set_image_mode(was);
  // A lookup can succeed without finding anything; callers are spared that case by turning it into
  // an error.
  if (status.ok() && *out == nullptr) status = Status::Error(std::string("class not found: ") + descriptor);
  return status;
}

std::string ImagePass::Descriptor(uint16_t signature) {
  std::string d;
  // The decoded text is given slashes here, because natives rows and the comparison in
  // FindEntryMain use the internal form, as in "([Ljava/lang/String;)V".
  definer_->codec().Decode(signature, &d);
  return Internal(d);
}

std::string ImagePass::MethodName(uint16_t id) { return definer_->linker().MethodName(id); }

// Used for messages only, so a linear search will do. An address that is not a class object's is
// shown in hex.
std::string ImagePass::ClassNameAt(uint32_t address) const {
  loader::ClassTable& classes = definer_->classes();
  for (size_t c = 0; c < classes.image_count(); ++c) {
    if (classes.image_at(c)->address == address) return classes.image_at(c)->name;
  }
  return Hex("", address);
}

// Lays out the start of the code region: link table, native stubs, then compiled methods. The
// natives are counted in a first walk because the start of the methods depends on their number;
// the second walk fills the stubs. It must run after the classes are defined and before
// translation, which calls natives by the addresses set here.
Status ImagePass::LayOutNatives() {
  uint32_t natives = 0;
  for (size_t c = 0; c < definer_->classes().image_count(); ++c) {
    const RuntimeClass* cls = definer_->classes().image_at(c);
    for (size_t k = 0; k < cls->method_count(); ++k) natives += (cls->body->methods[k].flags & kMethodNative) != 0;
  }
  uint32_t stubs = link_table_ + kLinkEntrySize * uint32_t(LinkTableRoutines().size());
  methods_start_ = stubs + kNativeStubSize * natives;
  for (size_t r = 0; r < LinkTableRoutines().size(); ++r) {
    uint32_t entry = link_table_ + kLinkEntrySize * uint32_t(r);
    // On ARM the pc reads as the instruction's address plus 8, so a load from pc - 4 takes the
    // word at entry + 4. The linker puts the routine's address there, and the entry thus jumps to
    // it from a place that is fixed within the image.
    writer_.WriteWord(entry, kLdrPcMinus4);
    writer_.AddRelocation(entry + 4, LinkTableRoutines()[r]);
  }
  std::map<std::string, const NativeBinding*> rows;
  // The key is the internal class name, a dot, the method name and its descriptor. If two rows
  // have the same key, the later one counts. The map holds pointers into the options, which
  // outlive the pass.
  for (const NativeBinding& b : options_.natives) rows[b.class_name + "." + b.method + b.descriptor] = &b;
  uint32_t stub = stubs;
  for (size_t c = 0; c < definer_->classes().image_count(); ++c) {
    RuntimeClass* cls = definer_->classes().image_at(c);
    for (size_t k = 0; k < cls->method_count(); ++k) {
      const loader::MethodInfo& m = cls->body->methods[k];
      if (!(m.flags & kMethodNative)) continue;
      std::string internal = Internal(cls->name), name = MethodName(m.name), descriptor = Descriptor(m.signature);
      std::string method = internal + "." + name + descriptor;
      auto row = rows.find(method);
      // A native without a row fails the build at once instead of leaving a method with no code
      // behind it. A row that matches no method is simply not used.
      if (row == rows.end()) return Status::Error("native method " + method + " has no row in a natives table");
      const NativeBinding& b = *row->second;
      bool is_static = (m.flags & kMethodStatic) != 0;
      // The two must agree because the stub's entry symbol is chosen by the number of argument
      // words, and a receiver is one of them.
      if (b.is_static != is_static) {
        return Status::Error("native method " + method + " is " + (is_static ? "static" : "an instance method") +
                             ", its natives row says otherwise");
      }
      // Every native gets its stub (the count above is exact); a direct native's code is its
      // routine's link-table entry instead.
      uint32_t here = stub;
      stub += kNativeStubSize;
      // Again pc reads 8 ahead: the load at here takes the word at here + 8, the native routine,
      // into ip. The load at here + 4 takes the word at here + 12 into pc and so jumps to the
      // common entry code, which finds the routine in ip.
      writer_.WriteWord(here, kLdrIpPc0);
      writer_.WriteWord(here + 4, kLdrPcPc0);
      writer_.AddRelocation(here + 8, b.symbol);
      if (b.kind == NativeKind::kDirect) {
        int index = LinkTableIndex(b.symbol);
        if (index < 0) return Status::Error("direct native " + method + ": " + b.symbol + " is not in the link table");
        // Callers branch to the link-table entry and reach the routine without the stub's entry
        // code. This requires the symbol to be one of the link-table routines.
        cls->method_code[k] = link_table_ + kLinkEntrySize * uint32_t(index);
        writer_.AddRelocation(here + 12, kCallNativeSymbol);
        continue;
      }
      // An instance method passes its receiver as one more word than its descriptor shows.
      writer_.AddRelocation(here + 12, NativeEntrySymbol(b.kind, ArgumentWords(descriptor) + (is_static ? 0 : 1)));
      // Only stubs that serve as a method's code are listed; MethodCodeLengths gives them their
      // fixed size.
      stubs_.push_back({here, b.symbol});
      cls->method_code[k] = here;
    }
  }
  // Compiled code starts right behind the last stub. Without this step the translator would write
  // over the link table.
  writer_.set_code_cursor(methods_start_);
  return Status::Ok();
}

// Tells whether a class has an initialiser that does something, and which method it is. Callers
// that need just the yes or no may pass null for method.
bool ImagePass::HasStaticInitialiser(const RuntimeClass& cls, size_t* method) const {
  if (!cls.body) return false;
  for (size_t k = 0; k < cls.method_count(); ++k) {
    const loader::MethodInfo& m = cls.body->methods[k];
    if (!(m.flags & kMethodStaticInitialiser)) continue;
    // The parser's stand-in initialiser of a class without one: a bare return, no values.
    bool trivial = m.code.size() == 1 && m.slot == 0;
    if (trivial) return false;
    if (method) *method = k;
    return true;
  }
  return false;
}

void ImagePass::CollectClinitDependencies(RuntimeClass* cls) {
  // The entry is made even for a class without an initialiser, so that its superclass is still
  // known when the order is worked out.
  InitialiserNeeds& own = initialiser_needs_[cls->index];
  std::vector<int32_t>& needs = own.certain;
  if (cls->super_class != loader::kNoClass) needs.push_back(cls->super_class);
  size_t k = 0;
  if (!HasStaticInitialiser(*cls, &k)) return;
  own.has_initialiser = true;
  std::set<std::pair<int32_t, size_t>> seen;
  std::vector<int32_t> all;
  // This walk collects what the initialiser and everything it calls may touch. The second walk
  // below repeats it for the initialiser alone, and the difference between the two becomes the
  // likely needs.
  CollectCodeNeeds(cls, k, &seen, &all);
  // The initialiser's own instructions are certain needs; those of its callees are likely ones.
  std::set<std::pair<int32_t, size_t>> visited{{cls->index, k}};
  // With follow off, the walk goes ahead although the method is already in the visited set, and it
  // does not enter callees.
  CollectCodeNeeds(cls, k, &visited, &needs, false);
  for (int32_t c : all) {
    // Needs that are already certain, the superclass among them, are not listed as likely too. The
    // list can name a class more than once.
    if (std::find(needs.begin(), needs.end(), c) == needs.end()) own.likely.push_back(c);
  }
}

// The classes whose statics a method's code touches (getstatic, putstatic, invokestatic, new),
// following every method it calls as declared: an initialiser needs what its callees need.
void ImagePass::CollectCodeNeeds(RuntimeClass* cls, size_t k, std::set<std::pair<int32_t, size_t>>* seen,
                                 std::vector<int32_t>* needs, bool follow) {
  // A method is walked once for each collection, which also ends the recursion for methods that
  // call each other. When follow is off the check does not stop the walk.
  if (!seen->insert({cls->index, k}).second && follow) return;
  const loader::MethodInfo& method = cls->body->methods[k];
  // Abstract and native methods have nothing to walk.
  if (!method.has_code) return;
  const loader::ConstantPool& pool = cls->body->pool;
  loader::BytecodeDecoder decoder(method.code);
  loader::BytecodeInstruction in;
  // The code is not verified yet: the walk ends at the first instruction that does not decode.
  while (!decoder.done() && decoder.Next(&in) == loader::DecodeError::kNone) {
    uint8_t op = in.opcode;
    bool member = op == loader::kOp_getstatic || op == loader::kOp_putstatic || op == loader::kOp_invokestatic ||
                  op == loader::kOp_invokespecial || op == loader::kOp_invokevirtual ||
                  op == loader::kOp_invokeinterface;
    if (member || op == loader::kOp_new) {
      // For example, a member word of 0x00070012 names class entry 7 and NameAndType entry 0x12.
      // The operand of new is the class entry itself.
      uint32_t index = in.index;
      // A member reference names its class entry in its high half, its NameAndType in the low.
      uint32_t class_entry = member ? pool.word(index) >> 16 : index;
      // Since the code is unverified, the tag is checked before the entry is read as a class. A
      // class that the image does not have is passed over.
      RuntimeClass* used = pool.tag(class_entry) == loader::kConstantClass ? Find(pool.ClassName(class_entry)) : nullptr;
      if (used != nullptr && !used->is_array()) {
        // These are the instructions that make the JVM initialise a class. A virtual or special
        // call needs an object that exists already, so it adds no need itself, but its target is
        // followed.
        bool statics = op == loader::kOp_getstatic || op == loader::kOp_putstatic || op == loader::kOp_invokestatic ||
                       op == loader::kOp_new;
        // The comparison is with the class whose method is being walked, not with the one the
        // collection began from. A callee in another class that touches the first class's statics
        // therefore records that class as well.
        if (statics && used != cls) needs->push_back(used->index);
        if (follow && member && op != loader::kOp_getstatic && op != loader::kOp_putstatic) {
          // The word holds the ids of the name and the signature. Ids from the same symbol tables
          // are equal exactly when the texts are, so no strings need comparing.
          uint32_t name_and_type = pool.word(pool.word(index) & 0xFFFF);
          uint16_t name = uint16_t(name_and_type >> 16), signature = uint16_t(name_and_type);
          // Searches from the named class up through its superclasses and stops at the first
          // match, as method resolution does. Overrides in subclasses are not considered.
          for (RuntimeClass* c = used; c != nullptr && c->body; c = definer_->classes().Get(c->super_class)) {
            bool found = false;
            for (size_t j = 0; j < c->method_count() && !found; ++j) {
              const loader::MethodInfo& m = c->body->methods[j];
              if (m.name == name && m.signature == signature) {
                CollectCodeNeeds(c, j, seen, needs);
                found = true;
              }
            }
            // Ends at the top of the chain, before the loop would look up a superclass that does
            // not exist.
            if (found || c->super_class == loader::kNoClass) break;
          }
        }
      }
    }
  }
}

void ImagePass::ComputeInitialiserOrder() {
  loader::ClassTable& classes = definer_->classes();
  std::vector<int32_t> table_order;
  for (size_t c = 0; c < classes.image_count(); ++c) {
    RuntimeClass* cls = classes.image_at(c);
    // Array classes take part in the order but have no initialiser, so no needs are collected for
    // them.
    table_order.push_back(cls->index);
    if (!cls->is_array()) CollectClinitDependencies(cls);
  }
  init_order_ = OrderInitialisers(table_order, initialiser_needs_);
}

Status ImagePass::Translate() {
  uint16_t init_name = 0;
  LOADER_TRY(symbols_->method_names.Intern("<init>", true, &init_name));
  verifier_ = std::make_unique<loader::Verifier>(&definer_->codec(), init_name);
  compiler_ = std::make_unique<compiler::ClassCompiler>(definer_.get(), &writer_, routines_);
  // The choices are both read and updated: methods start with what the pass before ended with, and
  // leave their result for the pass after. They must be set before translation begins.
  compiler_->set_ladder_choices(choices_);
  Status processed = compiler::TranslateImageClasses(definer_.get(), verifier_.get(), compiler_.get());
  if (!processed.ok()) return Status::Error(processed.message());
  return Status::Ok();
}

Status ImagePass::BuildTypeRecords() {
  // Array classes made while the type records are built join the table: walk by position.
  loader::ClassTable& classes = definer_->classes();
  for (size_t c = 0; c < classes.image_count(); ++c) {
    RuntimeClass* cls = classes.image_at(c);
    Status built = definer_->layout().BuildTypeRecord(cls);
    if (!built.ok()) return Status::Error("layout " + cls->name + ": " + built.message());
  }
  return Status::Ok();
}

Status ImagePass::CollectWarnings(BuiltImage* out) {
  for (const std::string& line : console_) warnings_.push_back(line);
  // The warnings are handed out before the strict check, so that the caller can show all of them
  // even when the first one fails the build.
  out->warnings = warnings_;
  if (options_.strict && !warnings_.empty()) return Status::Error(warnings_.front() + " (--strict)");
  return Status::Ok();
}

// The order of the steps matters. The definer needs the symbol tables, the native stubs need the
// defined classes, and translation needs the stub addresses and the code cursor. Finish comes last
// because it needs every method's code address and every type record.
Status ImagePass::Run(BuiltImage* out, Measure* measure, SymbolNames* next_names) {
  LOADER_TRY(MakeSymbolTables());
  LOADER_TRY(DefineClasses());
  LOADER_TRY(LayOutNatives());
  ComputeInitialiserOrder();
  LOADER_TRY(Translate());
  LOADER_TRY(BuildTypeRecords());
  LOADER_TRY(Finish(out, measure));
  out->retranslations.clear();
  for (size_t k = 0; k < compiler_->retranslations().size(); ++k) {
    out->retranslations.push_back(std::string(compiler::RetranslationName(static_cast<compiler::Retranslation>(k))) +
                                  " " + std::to_string(compiler_->retranslations()[k]));
  }
  // Called in each pass that gets this far, including passes whose image is then thrown away.
  if (options_.inspect) options_.inspect(*definer_);
  // Every name of this pass, for the next one's image tables.
  std::set<std::string> sets[3];
  // Starting from the names this pass was given means that the lists can only grow from one pass
  // to the next, which lets them settle.
  sets[0].insert(names_.method_names.begin(), names_.method_names.end());
  sets[1].insert(names_.field_names.begin(), names_.field_names.end());
  sets[2].insert(names_.signatures.begin(), names_.signatures.end());
  loader::SymbolTable* tables[] = {&symbols_->method_names, &symbols_->field_names, &symbols_->signatures};
  bool runtime_names = false;
  for (int t = 0; t < 3; ++t) {
    for (uint32_t b = 0; b < loader::kRuntimeSymbolBuckets; ++b) {
      const std::vector<uint8_t>& run = tables[t]->RuntimeBucket(b);
      // A run is empty if it has no bytes or starts with the zero byte that ends it.
      runtime_names |= !run.empty() && run[0] != 0;
      CollectRun(run, &sets[t]);
    }
  }
  // The sets hand the names over sorted and without duplicates, so the same names give the same
  // tables, and with them the same ids, in the next pass.
  next_names->method_names.assign(sets[0].begin(), sets[0].end());
  next_names->field_names.assign(sets[1].begin(), sets[1].end());
  next_names->signatures.assign(sets[2].begin(), sets[2].end());
  // A name outside the image tables would get a run-time id that no later life knows.
  if (runtime_names && !measure->overflowed) measure->overflow = "names outside the image's symbol tables";
  // The first pass starts with empty lists, so the names it interns all count as outside the
  // tables and mark it as overflowed. The next pass finds them in its image tables.
  measure->overflowed |= runtime_names;
  return CollectWarnings(out);
}

// --- the image's records

uint32_t ImagePass::TypeRecordOf(const char* name) const {
  // Returns 0 for a class that does not exist or has no type record yet, so it is of use only
  // after BuildTypeRecords.
  const RuntimeClass* cls = definer_->classes().Lookup(name, true);
  return cls != nullptr ? cls->type_record : 0;
}

bool ImagePass::Visible(const RuntimeClass& cls) const {
  if (cls.is_primitive()) return true;
  if (cls.is_array()) return false;  // an array is visible through its element (Class.isVisible)
  // A public class in some other package of the image stays hidden; both conditions must hold.
  return (cls.body->flags & kClassPublic) && IsSystemPackage(cls.name);
}

uint32_t ImagePass::ClassFlags(const RuntimeClass& cls) const {
  if (cls.is_primitive()) return kPrimitiveClassFlags;
  if (cls.is_array()) {
    // An array's access is that of its innermost element: int[][] is public, and an array of a
    // package-private class is not.
    const RuntimeClass* element = definer_->classes().Innermost(&cls);
    bool element_public = element->is_primitive() || (element->flags & kClassPublic);
    return kImageArrayClassFlags | (element_public ? static_cast<uint32_t>(kClassPublic) : 0u);
  }
  uint32_t kept = kClassThrowable | kClassFinalizable | kClassInstantiable;
  // The access bits come from the class file, the kept bits from the run-time class, where loading
  // and DefineClasses have set them.
  uint32_t flags = (cls.body->flags & kClassAccessMask) | (cls.flags & kept) | kClassImageStateBits;
  if (Visible(cls)) flags |= kClassVisible;
  return flags;
}

void ImagePass::WriteClassObject(RuntimeClass& cls, const std::map<uint32_t, uint32_t>& code_lengths) {
  loader::ClassTable& classes = definer_->classes();
  // An index that leads to no class gives address 0, which is how the missing superclass of Object
  // is written.
  auto address_of = [&](int32_t index) -> uint32_t {
    const RuntimeClass* c = classes.Get(index);
    return c != nullptr ? c->address : 0;
  };
  const PlacedClass& placed = placed_[cls.index];
  uint32_t a = cls.address;
  uint32_t flags = ClassFlags(cls);
  writer_.WriteWord(a + offsetof(ClassObject, flags), flags);
  writer_.WriteWord(a + offsetof(ClassObject, name), placed.name_string);
  // For an array class this word holds its component class, not java.lang.Object. Readers must
  // check for an array before they take it for a superclass.
  uint32_t super = cls.is_array() ? address_of(cls.component) : address_of(cls.super_class);
  writer_.WriteWord(a + offsetof(ClassObject, super_class), super);
  if (placed.interfaces != 0) {
    writer_.WriteWord(placed.interfaces, TypeRecordOf("[Ljava.lang.Class;"));
    writer_.WriteWord(placed.interfaces + kArrayLengthOffset, uint32_t(cls.interfaces.size()));
    for (size_t k = 0; k < cls.interfaces.size(); ++k) {
      writer_.WriteWord(placed.interfaces + kArrayElementsOffset + 4 * uint32_t(k), address_of(cls.interfaces[k]));
    }
  }
  writer_.WriteWord(a + offsetof(ClassObject, interfaces), cls.interfaces.empty() ? 0 : placed.interfaces);
  writer_.WriteWord(a + offsetof(ClassObject, instance_size), uint32_t(cls.size_or_state));
  // Interfaces of the image count depth 1, like array classes.
  writer_.WriteHalf(a + offsetof(ClassObject, depth), cls.is_interface() ? 1 : cls.depth);
  // An array inherits only the methods of Object, so it has just their slots.
  uint16_t slots = cls.is_array() ? uint16_t(kObjectSlotCount) : cls.slot_count;
  writer_.WriteHalf(a + offsetof(ClassObject, slot_count), cls.is_primitive() ? 0 : slots);
  writer_.WriteWord(a + offsetof(ClassObject, type_record), cls.is_primitive() ? 0 : cls.type_record);
  writer_.WriteHalf(a + offsetof(ClassObject, class_index), uint16_t(cls.index));
  writer_.WriteHalf(a + offsetof(ClassObject, availability), 0);
  writer_.WriteWord(a + offsetof(ClassObject, init_state), 0);
  if (!cls.body) {
    // Arrays and primitive classes have no members and end here. The word write clears the method
    // count and the two bytes after it.
    writer_.WriteWord(a + offsetof(ClassObject, method_count), 0);
    return;
  }
  bool visible = Visible(cls);
  uint16_t init_name = 0;
  (void)symbols_->method_names.Intern("<init>", false, &init_name);
  // Methods: sorted by name, then descriptor, <init> first; the stand-in <clinit> stays out.
  struct Sorted {
    size_t k;
    std::string name, descriptor;
  };
  std::vector<Sorted> methods;
  size_t clinit = 0;
  bool has_clinit = HasStaticInitialiser(cls, &clinit);
  for (size_t k = 0; k < cls.method_count(); ++k) {
    const loader::MethodInfo& m = cls.body->methods[k];
    if ((m.flags & kMethodStaticInitialiser) && !(has_clinit && k == clinit)) continue;
    methods.push_back({k, MethodName(m.name), Descriptor(m.signature)});
  }
  // The order is by bytes and so does not depend on the class file. Constructors come first; among
  // them "()V" precedes "(I)V", because ')' sorts before 'I'.
  std::sort(methods.begin(), methods.end(), [](const Sorted& x, const Sorted& y) {
    bool xi = x.name == "<init>", yi = y.name == "<init>";
    if (xi != yi) return xi;
    return x.name != y.name ? x.name < y.name : x.descriptor < y.descriptor;
  });
  uint32_t default_ctor = 0, ctor_flags = 0;
  uint32_t e = a + kImageClassMembersOffset;
  for (const Sorted& s : methods) {
    const loader::MethodInfo& m = cls.body->methods[s.k];
    uint32_t code = cls.method_code[s.k];
    bool ctor = m.name == init_name;
    uint32_t flags = (m.flags & kClassAccessMask) | (m.flags & kMethodHasExceptionTable);
    if (ctor) flags |= kMethodConstructor;
    if (m.flags & kMethodNative) flags |= kMethodImplementedNatively;
    if (visible && (m.flags & (kMethodPublic | kMethodProtected))) flags |= kMethodVisible;
    // Static methods, constructors and initialisers are never called through the dispatch table,
    // so their entries carry kNoVirtualSlot whatever the parsed slot says.
    bool dispatched = !(m.flags & (kMethodStatic)) && !ctor && m.slot >= 0 && uint16_t(m.slot) != kNoVirtualSlot &&
                      !(m.flags & kMethodStaticInitialiser);
    // Looked up by address. A direct native, whose code is a link-table entry, is not in the map
    // and gets length 0.
    auto length = code_lengths.find(code);
    writer_.WriteWord(e + offsetof(MethodEntry, flags), flags);
    writer_.WriteHalf(e + offsetof(MethodEntry, name), m.name);
    writer_.WriteHalf(e + offsetof(MethodEntry, signature), m.signature);
    writer_.WriteWord(e + offsetof(MethodEntry, code), code);
    writer_.WriteHalf(e + offsetof(MethodEntry, slot), dispatched ? uint16_t(m.slot) : kNoVirtualSlot);
    // A length over the limit is cut to it instead of losing its upper bits: 0x12345 is stored as
    // 0xFFFF, not as 0x2345.
    writer_.WriteHalf(e + offsetof(MethodEntry, code_length),
                      uint16_t(length == code_lengths.end() ? 0 : std::min(length->second, kMaxMethodCodeLength)));
    if (ctor && s.descriptor == "()V") {
      // The constructor without arguments is kept aside, since the class object holds its address
      // and its access for creating instances.
      default_ctor = code;
      ctor_flags = m.flags;
    }
    e += sizeof(MethodEntry);
  }
  for (size_t k = 0; k < cls.field_count(); ++k, e += sizeof(FieldEntry)) {
    const loader::FieldInfo& f = cls.body->fields[k];
    bool field_visible = visible && (f.flags & (kFieldPublic | kFieldProtected));
    bool constant = (f.flags & kFieldConstant) != 0;
    bool wide = f.type == kTypeLong || f.type == kTypeDouble;
    uint32_t flags = (f.flags & kClassAccessMask) | (constant ? static_cast<uint32_t>(kFieldConstant) : 0u) |
                     (field_visible ? static_cast<uint32_t>(kFieldVisible) : 0u);
    writer_.WriteWord(e + offsetof(FieldEntry, flags), flags);
    // A hidden field has its name left out, unlike a hidden method, which keeps its name and only
    // lacks the visible flag.
    writer_.WriteHalf(e + offsetof(FieldEntry, name), field_visible ? f.name : 0);
    writer_.WriteHalf(e + offsetof(FieldEntry, type), uint16_t(f.type));
    // A constant's value lies in the entry itself: a long of 0x0000000100000002 has value 2 and
    // high 1. The upper half is in f.value, where a narrow constant has its whole value. Any other
    // field records its storage instead.
    uint32_t value = constant ? (wide ? f.value_low : f.value) : cls.field_storage[k];
    writer_.WriteWord(e + offsetof(FieldEntry, value), value);
    writer_.WriteWord(e + offsetof(FieldEntry, high), constant && wide ? f.value : 0);
  }
  writer_.WriteHalf(a + offsetof(ClassObject, method_count), uint16_t(methods.size()));
  writer_.WriteHalf(a + offsetof(ClassObject, field_count), uint16_t(cls.field_count()));
  writer_.WriteWord(a + offsetof(ClassObject, default_ctor), default_ctor);
  writer_.WriteWord(a + offsetof(ClassObject, static_init), has_clinit ? cls.static_init : 0);
  if (default_ctor != 0) {
    // This is the class's own flags word from the top of the method, as the loops above have their
    // own variables of that name. It is written a second time because the constructor's access is
    // known only after the methods have been walked.
    flags |= (ctor_flags & kMethodPublic) ? static_cast<uint32_t>(kClassCtorPublic) : 0u;
    flags |= (ctor_flags & kMethodPrivate) ? static_cast<uint32_t>(kClassCtorPrivate) : 0u;
    writer_.WriteWord(a + offsetof(ClassObject, flags), flags);
  }
}

// Writes the map at the given address and returns the first address after it, so that the next one
// can follow. Without a table, or with no entries, the code part is empty: its start is the map's
// own address and its size 0.
uint32_t ImagePass::WriteCodeMap(uint32_t at, const compiler::WorkTable* table) {
  uint32_t entries = table ? table->entry_count() : 0;
  uint32_t pool = table ? table->pool_count() : 0;
  uint32_t base = entries != 0 ? table->base_position() : at;
  using runtime::CodeMapHeader;
  writer_.WriteWord(at + offsetof(CodeMapHeader, code_start), base);
  writer_.WriteWord(at + offsetof(CodeMapHeader, next_distance), 0);
  // For code from 0x2000 with its map at 0x2400 this gives a size of 0x400.
  writer_.WriteWord(at + offsetof(CodeMapHeader, code_size), at - base);  // the code part ends where its map begins
  writer_.WriteWord(at + offsetof(CodeMapHeader, entry_count), entries);
  writer_.WriteWord(at + offsetof(CodeMapHeader, decode_words), table ? table->longest_extension() : 1);
  uint32_t p = at + sizeof(CodeMapHeader);
  for (uint32_t i = 0; i < entries; ++i, p += 4) writer_.WriteWord(p, table->entry(i));
  for (uint32_t i = 0; i < pool; ++i, p += 4) writer_.WriteWord(p, table->pool_word(i));
  return p;
}

// Finish lays out the data that follows the classes and their code, in this order (the order is
// the image's layout: every writer allocates its part as it goes): the code maps, the property
// table, the symbol bucket areas, the primitive-class list, the class table, the
// static-initialiser table, the Strings, the library's leaves, the ImageRoot; then it fills in the class objects, the
// object headers and the start-up parameters, and hands the bytes out.
Status ImagePass::Finish(BuiltImage* out, Measure* measure) {
  // Must come first: writing the maps fixes where the code ends, and the method lengths and the
  // leaf table depend on that.
  CodeMaps maps = WriteCodeMaps(measure);
  std::map<uint32_t, uint32_t> lengths = MethodCodeLengths(maps.code_end);
  DataTables tables;
  LOADER_TRY(WritePropertyTable(&tables.property_table));
  LOADER_TRY(WriteSymbolAreas(&tables.symbol_area_list));
  tables.primitive_list = WritePrimitiveClassList();
  tables.class_table = WriteClassTable();
  WriteInitialiserTable(out);
  std::set<uint32_t> strings;
  // All users of constant Strings have to be done by now, the property table being the last. A
  // text first requested later would get an address but no contents.
  tables.constant_table = WriteStrings(&strings);
  tables.leaf_table = WriteLeafTable(maps.code_end);
  tables.root = WriteImageRoot(maps, tables.leaf_table);
  // WriteOutput cuts the image here, so none of the steps below may allocate data; they only fill
  // in what has its place already.
  measure->data_end = writer_.data_end();
  WriteClassObjects(lengths);
  uint32_t lock_count = WriteObjectHeaders(strings);
  uint32_t static_end = RoundUp(writer_.static_end(), 4);
  // The reference statics lie at the start of the static area, so their size is the distance from
  // there. The next plan puts the remaining statics right after them.
  measure->reference_statics = writer_.reference_statics_end() - plan_.static_start;
  uint32_t entry_main = 0;
  LOADER_TRY(FindEntryMain(&entry_main));
  WriteStartupParameters(tables, static_end, entry_main, lock_count);
  WriteOutput(out, measure, static_end);
  return Status::Ok();
}

// Code part 1 ends with the last compiled method; its CodeMap follows, then that of the empty
// code part 2.
ImagePass::CodeMaps ImagePass::WriteCodeMaps(Measure* measure) {
  CodeMaps maps;
  maps.code_end = writer_.code_end();
  maps.first = maps.code_end;
  maps.second = WriteCodeMap(maps.first, &writer_.maps());
  measure->code_end = WriteCodeMap(maps.second, nullptr);
  // The maps are written at given addresses and not through an allocation, so their end has to be
  // compared with the limit by hand. The build goes on after an overflow, because the next plan
  // needs the remaining measures.
  if (measure->code_end > plan_.code_limit) {
    measure->overflowed = true;
    measure->overflow = Hex("the code and its maps end at ", measure->code_end) + Hex(", past ", plan_.code_limit);
  }
  return maps;
}

// Code lengths by start address: from a method's start to the next start (its pool, stubs and
// handler list included); a native stub's is the stub.
std::map<uint32_t, uint32_t> ImagePass::MethodCodeLengths(uint32_t code_end) {
  loader::ClassTable& classes = definer_->classes();
  std::set<uint32_t> starts;
  for (size_t c = 0; c < classes.image_count(); ++c) {
    const RuntimeClass* cls = classes.image_at(c);
    for (uint32_t code : cls->method_code) {
      // Stubs and link-table entries lie below methods_start_, and other addresses that are not
      // compiled code fall outside the range too. A set both sorts the starts and merges methods
      // that share code.
      if (code >= methods_start_ && code < code_end) starts.insert(code);
    }
  }
  std::map<uint32_t, uint32_t> lengths;
  for (auto it = starts.begin(); it != starts.end(); ++it) {
    auto next = std::next(it);
    // With starts at 0x1000 and 0x1040 and code ending at 0x10A0, the lengths are 0x40 and 0x60.
    lengths[*it] = (next == starts.end() ? code_end : *next) - *it;
  }
  for (const auto& stub : stubs_) lengths[stub.first] = kNativeStubSize;
  return lengths;
}

// The property table: 16 buckets of alternating keys and values.
Status ImagePass::WritePropertyTable(uint32_t* table) {
  uint32_t string_array_tr = TypeRecordOf("[Ljava.lang.String;");
  std::vector<std::vector<uint32_t>> buckets(kPropertyBuckets);
  for (const auto& property : options_.properties) {
    std::u16string key = FromModifiedUtf8(property.first), value = FromModifiedUtf8(property.second);
    uint32_t k = 0, v = 0;
    LOADER_TRY(StringConstant(key, &k));
    LOADER_TRY(StringConstant(value, &v));
    // The mask works as a remainder because the number of buckets is a power of two, and on an
    // unsigned value it serves negative hashes too. The key "ab" has hash 3105 and goes to 3105 &
    // 15 = 1.
    std::vector<uint32_t>& bucket = buckets[uint32_t(StringHash(key)) & (kPropertyBuckets - 1)];
    bucket.push_back(k);
    bucket.push_back(v);
  }
  std::vector<uint32_t> bucket_arrays(kPropertyBuckets, 0);
  for (uint32_t b = 0; b < kPropertyBuckets; ++b) {
    // An empty bucket has no array; its element in the table stays 0, which is null.
    if (buckets[b].empty()) continue;
    // Keys and values count separately, so two properties in a bucket make an array of length 4.
    bucket_arrays[b] = NewArrayObject(string_array_tr, uint32_t(buckets[b].size()), 4);
    for (size_t i = 0; i < buckets[b].size(); ++i) writer_.WriteWord(bucket_arrays[b] + kArrayElementsOffset + 4 * uint32_t(i), buckets[b][i]);
  }
  uint32_t property_table = NewArrayObject(TypeRecordOf("[[Ljava.lang.String;"), kPropertyBuckets, 4);
  for (uint32_t b = 0; b < kPropertyBuckets; ++b) writer_.WriteWord(property_table + kArrayElementsOffset + 4 * b, bucket_arrays[b]);
  *table = property_table;
  return Status::Ok();
}

// The three symbol-table bucket areas, laid out at their place, then the list of their addresses.
Status ImagePass::WriteSymbolAreas(uint32_t* area_list) {
  const std::vector<std::string>* lists[] = {&names_.method_names, &names_.field_names, &names_.signatures};
  const loader::SymbolTableShape shapes[] = {loader::kMethodNameShape, loader::kFieldNameShape, loader::kSignatureShape};
  uint32_t symbol_areas[3] = {};
  for (int t = 0; t < 3; ++t) {
    std::vector<uint8_t> probe;
    // The first build is only for the size, which is needed to allocate the area; the second is
    // made for the address that was allocated. This relies on the size being the same at any
    // address.
    LOADER_TRY(loader::BuildImageSymbolArea(shapes[t], *lists[t], 0, &probe));
    uint32_t at = writer_.AllocateData(uint32_t(probe.size()));
    symbol_areas[t] = at;
    std::vector<uint8_t> area;
    LOADER_TRY(loader::BuildImageSymbolArea(shapes[t], *lists[t], at, &area));
    for (size_t i = 0; i < area.size(); ++i) writer_.WriteByte(at + uint32_t(i), area[i]);
  }
  uint32_t symbol_area_list = writer_.AllocateData(12);
  for (int t = 0; t < 3; ++t) writer_.WriteWord(symbol_area_list + 4 * uint32_t(t), symbol_areas[t]);
  *area_list = symbol_area_list;
  return Status::Ok();
}

// The primitive classes lie outside the class table; a compilation against the running image
// finds them here.
uint32_t ImagePass::WritePrimitiveClassList() {
  loader::ClassTable& classes = definer_->classes();
  uint32_t primitive_list = writer_.AllocateData(4 * uint32_t(kTypeLong - kTypeBoolean + 1));
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) {
    // The list is indexed by type code, counted from the code of boolean.
    writer_.WriteWord(primitive_list + 4 * uint32_t(code - kTypeBoolean), classes.Primitive(code)->address);
  }
  return primitive_list;
}

// The class table: every class but the primitive ones.
uint32_t ImagePass::WriteClassTable() {
  loader::ClassTable& classes = definer_->classes();
  uint32_t class_table = NewArrayObject(TypeRecordOf("[Ljava.lang.Class;"), uint32_t(classes.image_count()), 4);
  for (size_t c = 0; c < classes.image_count(); ++c) {
    writer_.WriteWord(class_table + kArrayElementsOffset + 4 * uint32_t(c), classes.image_at(c)->address);
  }
  return class_table;
}

// The static-initialiser table, right after the class table: the initialisers' entries in the
// order OrderInitialisers gave, ended by a zero word.
void ImagePass::WriteInitialiserTable(BuiltImage* out) {
  loader::ClassTable& classes = definer_->classes();
  // Room for every class in the order plus the closing zero. Entries skipped below leave unused
  // words behind that zero.
  uint32_t init_table = writer_.AllocateData(4 * uint32_t(init_order_.size() + 1));
  uint32_t init_at = init_table;
  for (int32_t index : init_order_) {
    const RuntimeClass* cls = classes.Get(index);
    // The report names every class in the order, including those that get no entry in the table.
    out->initialiser_order.push_back(cls->name);
    // A zero word ends the table: an initialiser without code cannot be listed.
    if (cls->static_init == 0) continue;
    writer_.WriteWord(init_at, cls->static_init);
    init_at += 4;
  }
  writer_.WriteWord(init_at, 0);
}

// The UTF-16 pool, then every String (pointing into it) and the constant-string table, whose
// address is returned; *string_objects gets the addresses of the Strings. Each String's units
// start on a word, as a char[]'s elements do: the compare of a literal with a String made at
// run time (a Hashtable key) then takes two units a load.
uint32_t ImagePass::WriteStrings(std::set<uint32_t>* string_objects) {
  // The Strings are visited by address instead of by text. The pointers refer to the keys of
  // strings_, which must not change meanwhile.
  std::map<uint32_t, const std::u16string*> by_address;
  // Rounds up to an even number of units, that is to whole words: 3 units become 4, and 4 stay 4.
  auto word_units = [](const std::u16string& text) { return (uint32_t(text.size()) + 1) & ~1u; };
  uint32_t pool_units = 0;
  for (const auto& [text, address] : strings_) {
    by_address[address] = &text;
    pool_units += word_units(text);
  }
  uint32_t pool = writer_.AllocateData(2 * pool_units);
  uint32_t unit_at = pool;
  uint32_t constant_table = NewArrayObject(TypeRecordOf("[Ljava.lang.String;"), kStringTableLength, 4);
  std::vector<uint32_t> heads(kStringTableLength, 0);
  for (const auto& [address, text] : by_address) {
    const uint32_t first = unit_at;
    for (char16_t u : *text) {
      writer_.WriteHalf(unit_at, u);
      unit_at += 2;
    }
    // Steps over the padding unit after a text of odd length. Stepping by the same rounded count
    // that sized the pool keeps the last text inside it.
    unit_at = first + 2 * word_units(*text);
    uint32_t bucket = uint32_t(StringHash(*text)) & (kStringTableLength - 1);
    // These Strings have no char[]: the value is null, and the offset holds the absolute address
    // of the first unit instead of an index.
    writer_.WriteWord(address + offsetof(StringObject, value), 0);
    writer_.WriteWord(address + offsetof(StringObject, offset), first);
    writer_.WriteWord(address + offsetof(StringObject, count), uint32_t(text->size()));
    // Each String is put at the head of its bucket's chain, so a chain runs from higher to lower
    // addresses and ends with 0.
    writer_.WriteWord(address + offsetof(StringObject, next_interned), heads[bucket]);
    writer_.WriteByte(address + offsetof(StringObject, interned), 1);
    writer_.WriteByte(address + offsetof(StringObject, image_mark), 1);
    heads[bucket] = address;
    string_objects->insert(address);
  }
  for (uint32_t b = 0; b < kStringTableLength; ++b) writer_.WriteWord(constant_table + kArrayElementsOffset + 4 * b, heads[b]);
  return constant_table;
}

// The leaves a suite compiled outside the image inlines as the image's own code does: methods of
// the public interface (public or protected members of visible classes) whose code was compiled.
// The table lies before the ImageRoot, inside the bytes the identity covers.
uint32_t ImagePass::WriteLeafTable(uint32_t code_end) {
  std::vector<compiler::LibraryLeaf> leaves =
      compiler_->OfferedLeaves([this](const RuntimeClass& cls, const loader::MethodInfo& m) {
        return Visible(cls) && (m.flags & (kMethodPublic | kMethodProtected));
      });
  leaves.erase(std::remove_if(leaves.begin(), leaves.end(),
                              [&](const compiler::LibraryLeaf& leaf) {
                                // Bound to an error entry, the call must stay one and throw.
                                return leaf.code < methods_start_ || leaf.code >= code_end;
                              }),
               leaves.end());
  std::vector<uint8_t> bytes = compiler::EncodeLeafTable(std::move(leaves));
  // The table's bytes are copied as they are; the encoder has settled their layout.
  uint32_t table = writer_.AllocateData(uint32_t(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) writer_.WriteByte(table + uint32_t(i), bytes[i]);
  return table;
}

uint32_t ImagePass::WriteImageRoot(const CodeMaps& maps, uint32_t leaf_table) {
  uint32_t root = writer_.AllocateData(sizeof(ImageRoot));
  writer_.WriteWord(root + offsetof(ImageRoot, region_count), kCodeRegionCount);
  writer_.WriteWord(root + offsetof(ImageRoot, code_maps), maps.first);
  writer_.WriteWord(root + offsetof(ImageRoot, code_maps) + 4, maps.second);
  writer_.WriteWord(root + offsetof(ImageRoot, image_start), kImageBase);
  writer_.WriteWord(root + offsetof(ImageRoot, leaf_table), leaf_table);
  return root;
}

void ImagePass::WriteClassObjects(const std::map<uint32_t, uint32_t>& code_lengths) {
  loader::ClassTable& classes = definer_->classes();
  // The primitive classes are not in the class table and so need a loop of their own.
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) WriteClassObject(*classes.Primitive(code), code_lengths);
  for (size_t c = 0; c < classes.image_count(); ++c) WriteClassObject(*classes.image_at(c), code_lengths);
}

// Object headers: type record, status (image bits and identity hash), lock slot. Slots are
// numbered from 1 in address order. Returns the ROM lock count the start-up reserves.
uint32_t ImagePass::WriteObjectHeaders(const std::set<uint32_t>& string_objects) {
  loader::ClassTable& classes = definer_->classes();
  uint32_t class_tr = TypeRecordOf("java.lang.Class"), string_tr = TypeRecordOf("java.lang.String");
  // Slot numbers and hashes follow from the position in this order, so they depend only on the
  // layout and not on the order in which the objects were made.
  std::sort(objects_.begin(), objects_.end(), [](const ImageObject& x, const ImageObject& y) { return x.address < y.address; });
  std::set<uint32_t> class_objects;
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) class_objects.insert(classes.Primitive(code)->address);
  for (size_t c = 0; c < classes.image_count(); ++c) class_objects.insert(classes.image_at(c)->address);
  uint32_t slot = 1;
  for (ImageObject& o : objects_) {
    uint32_t tr = o.type_record;
    // A record given at placement counts. Otherwise the object is a class or a String if its
    // address is in the matching set.
    if (tr == 0) tr = class_objects.count(o.address) ? class_tr : string_objects.count(o.address) ? string_tr : 0;
    if (tr == 0) tr = TypeRecordOf("[Ljava.lang.Class;");  // the interfaces lists
    // Shifting out the low 8 bits leaves a 24-bit hash; slot 1 gives 0x9E3779. A result of 0 is
    // replaced by 1, so no object is stored with a zero hash.
    uint32_t hash = (slot * 0x9E3779B1u) >> 8;
    if (hash == 0) hash = 1;
    writer_.WriteWord(o.address + offsetof(ObjectHeader, type_record), tr);
    writer_.WriteWord(o.address + offsetof(ObjectHeader, status), hash << kStatusHashShift | kStatusImageBits);
    writer_.WriteWord(o.address + offsetof(ObjectHeader, lock), ImageLockWord(slot));
    ++slot;
  }
  // The slot counter is one past the last number used, so the count covers the unused slot 0 as
  // well as the spare ones.
  return std::max(slot + kRomLockSpare, kMinRomLockCount);
}

// The code of the entry class's public static void main(String[]); 0 without an entry class.
Status ImagePass::FindEntryMain(uint32_t* entry_main) {
  *entry_main = 0;
  if (options_.entry_class.empty()) return Status::Ok();
  std::string dotted = options_.entry_class;
  // Class names are looked up with dots, but the option may be written with slashes.
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  RuntimeClass* entry = Find(dotted);
  if (entry == nullptr || entry->is_array()) return Status::Error("entry class not found: " + dotted);
  bool found = false;
  for (size_t k = 0; k < entry->method_count(); ++k) {
    const loader::MethodInfo& m = entry->body->methods[k];
    // Only methods declared in the entry class itself are considered; an inherited main does not
    // count.
    if (MethodName(m.name) == "main" && Descriptor(m.signature) == "([Ljava/lang/String;)V" &&
        (m.flags & kMethodStatic) && (m.flags & kMethodPublic)) {
      *entry_main = entry->method_code[k];
      found = true;
    }
  }
  if (!found) return Status::Error("entry class has no public static void main(String[]): " + dotted);
  return Status::Ok();
}

// The start-up parameters after the header.
void ImagePass::WriteStartupParameters(const DataTables& tables, uint32_t static_end, uint32_t entry_main,
                                       uint32_t lock_count) {
  const RuntimeClass* startup = Find("com.mivo.vm.VmStartup");
  uint32_t p = kImageBase + kParamsOffset;
  writer_.WriteWord(p + kParamStaticStart, plan_.static_start);
  writer_.WriteWord(p + kParamStaticEnd, static_end);
  writer_.WriteWord(p + kParamImageStart, kImageBase);
  // The start-up class is optional here: an image without it gets 0 and is still built.
  writer_.WriteWord(p + kParamStartupClass, startup != nullptr ? startup->address : 0);
  writer_.WriteWord(p + kParamEntryAddress, entry_main);
  writer_.WriteWord(p + kParamStringTable, tables.constant_table);
  writer_.WriteWord(p + kParamClassTable, tables.class_table);
  writer_.WriteWord(p + kParamSymbolAreas, tables.symbol_area_list);
  writer_.WriteWord(p + kParamReferenceStaticsEnd, writer_.reference_statics_end());
  writer_.WriteWord(p + kParamStackBudget, kThreadBudget);
  writer_.WriteWord(p + kParamStackMax, kStackMax);
  writer_.WriteWord(p + kParamOptions, kOptionWord);
  // The same address as the start of the statics, since the reference statics come first there.
  writer_.WriteWord(p + kParamReferenceStatics, plan_.static_start);
  writer_.WriteWord(p + kParamRomLockCount, lock_count);
  writer_.WriteWord(p + kParamPrimitiveClasses, tables.primitive_list);
  writer_.WriteWord(p + kParamStackExtra, kStackExtra);
  writer_.WriteWord(p + kParamPropertyTable, tables.property_table);
  writer_.WriteWord(p + kParamThreadTableLength, kThreadTableLength);
  writer_.WriteWord(p + kParamTickMicros, kTickMicros);
  writer_.WriteWord(p + kParamImageRoot, tables.root);
  writer_.WriteWord(p + kParamFreeListNext, 0);
  writer_.WriteWord(kImageBase + kFreeListSizeOffset, kFreeListSentinelSize);
  // The header and the gaps before code and data are zero: make the buffer reach the root's end.
  writer_.WriteWord(tables.root + offsetof(ImageRoot, leaf_table), tables.leaf_table);
}

// The arithmetic calls the linker may aim at their routines: each still the BL to its routine's
// link-table entry that the translator reported (anything else there is left alone).
void ImagePass::DirectCalls(BuiltImage* out) const {
  const std::vector<std::string>& routines = LinkTableRoutines();
  for (const auto& [at, entry] : writer_.direct_calls()) {
    const uint32_t index = (entry - link_table_) / kLinkEntrySize;
    // An entry below the table makes the subtraction wrap, so the index is used only after all
    // three tests: not below the table, exactly on an entry, and within the list.
    if (entry < link_table_ || (entry - link_table_) % kLinkEntrySize != 0 || index >= routines.size()) continue;
    // The word in the image must be exactly the branch with link from this address to that entry.
    // The bytes therefore have to be in place before this method runs.
    if (out->Word(at) != compiler::arm::Branch(compiler::arm::kAl, true, at, entry)) continue;
    out->direct_calls[at] = routines[index];
  }
}

// The bytes up to the ImageRoot's end, their relocations and bounds, and the identity.
void ImagePass::WriteOutput(BuiltImage* out, Measure* measure, uint32_t static_end) {
  out->bytes = writer_.bytes();
  // Drops anything past the ImageRoot, or fills up with zeros if the buffer is shorter.
  out->bytes.resize(measure->data_end - kImageBase);
  out->relocations = writer_.relocations();
  DirectCalls(out);
  out->static_start = plan_.static_start;
  out->static_end = static_end;
  // The message of an earlier overflow is kept, so the reported cause is the first one found; the
  // flag itself is set in any case below.
  if (writer_.overflowed() && measure->overflow.empty()) {
    measure->overflow = std::string("the ") + writer_.overflow_region() + " overflows its plan";
    if (writer_.overflow_owner() != 0) measure->overflow += " at class " + ClassNameAt(writer_.overflow_owner());
  }
  if (measure->data_end > plan_.data_limit && measure->overflow.empty()) {
    measure->overflow = Hex("the data ends at ", measure->data_end) + Hex(", past ", plan_.data_limit);
  }
  if (measure->data_end > plan_.data_limit || writer_.overflowed()) measure->overflowed = true;
  // Identity last: it covers every other byte (its own word still 0).
  out->identity = ImageIdentity(out->bytes);
  // Stored after it was computed; ImageIdentity skips this word, so computing it again over the
  // finished image gives the same value.
  compiler::PutLe(&out->bytes[kParamsOffset + kParamIdentity], out->identity, 4);
}

}  // namespace

uint32_t BuiltImage::Word(uint32_t address) const {
  // An address outside the image reads as 0, which the caller cannot tell from a stored zero.
  if (address < kImageBase || address - kImageBase + 4 > bytes.size()) return 0;
  return compiler::GetLe32(&bytes[address - kImageBase]);
}

uint32_t ImageIdentity(const std::vector<uint8_t>& bytes) {
  // The 32-bit FNV-1a hash: each byte is mixed in by exclusive or, then multiplied, with
  // wrap-around at 32 bits. No bytes at all give the starting value.
  uint32_t h = 0x811C9DC5;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The identity word itself counts as zero, so the identity can be checked against a copy.
    bool identity = i >= kParamsOffset + kParamIdentity && i < kParamsOffset + kParamIdentity + 4;
    h = (h ^ (identity ? 0 : bytes[i])) * 0x01000193;
  }
  return h;
}


// Reads one property a line: a name, blanks or tabs, then the value. Empty lines and lines that
// start with # are skipped. Entries are added to *out, and a name already in it counts as a
// duplicate.
Status ReadImageProperties(const std::string& path, std::vector<std::pair<std::string, std::string>>* out) {
  std::ifstream in(path);
  if (!in) return Status::Error("cannot read the properties table " + path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Lets a file with CRLF line ends read the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t name_end = line.find_first_of(" \t", start);
    size_t value_start = name_end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", name_end);
    std::string where = path + ":" + std::to_string(number);
    // This also catches a name followed only by blanks. An empty value cannot be written in the
    // table.
    if (value_start == std::string::npos) return Status::Error(where + ": a property needs a name and a value");
    std::string name = line.substr(start, name_end - start);
    for (const auto& known : *out) {
      if (known.first == name) return Status::Error(where + ": property " + name + " given twice");
    }
    // The value is the rest of the line, so it may contain blanks, and a # in it is part of the
    // value.
    out->emplace_back(name, line.substr(value_start));
  }
  return Status::Ok();
}

Status BuildImage(const BuilderOptions& options, BuiltImage* out) {
  ImagePlan plan;
  plan.code_start = kImageBase + kFirstCodeOffset;
  plan.data_start = kImageBase + kGuessDataOffset;
  // Each region ends where the next one begins, here and in the later plans. An overflow is
  // therefore noticed before one region can run into another.
  plan.code_limit = plan.data_start;
  plan.static_start = kImageBase + kGuessStaticOffset;
  plan.static_bytes_start = plan.static_start + kGuessReferenceStatics;
  plan.data_limit = plan.static_start;
  SymbolNames names;
  std::string last_overflow;
  // The passes translate the same methods: the first one's ladder tells the next where to start.
  compiler::ClassCompiler::ChoicesByMethod choices;
  std::vector<std::string> retranslations;
  for (uint32_t pass = 1; pass <= kMaxPasses; ++pass) {
    BuiltImage image;
    Measure measure;
    SymbolNames next;
    ImagePass one(options, plan, names, &choices);
    Status run = one.Run(&image, &measure, &next);
    if (!run.ok()) {
      // A failed pass ends the build, since more room would not help. Its warnings are passed on;
      // they are filled in only if the pass got as far as collecting them.
      out->warnings = image.warnings;
      return run;
    }
    image.passes = int(pass);
    for (const std::string& line : image.retranslations) retranslations.push_back("pass " + std::to_string(pass) + " " + line);
    last_overflow = measure.overflow;
    // The first pass works with guessed addresses far apart and serves only to measure. A later
    // one is accepted as soon as all it produced fits the plan made from the pass before.
    if (!measure.overflowed && pass > 1) {
      *out = std::move(image);
      out->retranslations = std::move(retranslations);
      return Status::Ok();
    }
    // Plan again from what this pass measured: data right after the code maps, statics after
    // the data; both page-aligned so that code does not change with the addresses.
    uint32_t data_size = measure.data_end - plan.data_start;
    plan.data_start = RoundUp(std::max(measure.code_end, plan.code_start), kPageSize);
    plan.code_limit = plan.data_start;
    plan.static_start = RoundUp(plan.data_start + data_size, kPageSize);
    // The alignment suits 8-byte statics: with 20 bytes of references the others start 24 bytes
    // into the area.
    plan.static_bytes_start = RoundUp(plan.static_start + measure.reference_statics, 8);
    plan.data_limit = plan.static_start;
    // The pass above refers to this list and no longer needs it. From here on the ids that the
    // next pass assigns come from the new names.
    names = std::move(next);
  }
  // Reached when no pass up to the limit stayed within its plan; the message gives the last
  // overflow seen.
  return Status::Error("the image layout does not settle: " + last_overflow);
}

}  // namespace mivo::image
