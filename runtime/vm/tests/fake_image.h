// A small run-time image built in memory for the VM's tests: the header with its start-up block,
// class objects with kept names and type records, image Strings for the names, the class table
// and a static area. Code addresses are C functions that behave like compiled code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mivo::vm::testing {

class FakeImage {
 public:
  // A fresh image with java.lang.Object, Class, String, Thread (implementing Runnable), the
  // run-time's classes and the exceptions and arrays the VM looks up.
  FakeImage();

  // A class of the class table; `slots` are its virtual slots after Object's three.
  uint32_t AddClass(const char* name, uint32_t super_class, int32_t instance_size,
                    std::initializer_list<uint32_t> slots = {}, uint32_t flags = 0);
  // The offsets of the class's reference fields, inherited ones included (subclasses added
  // later inherit them).
  void SetReferenceFields(uint32_t cls, std::initializer_list<int16_t> offsets);
  uint32_t AddArrayClass(const char* name, uint32_t descriptor, uint32_t component);
  // Adds an InterfaceTable for `iface` with its slots to the class's type record.
  void Implement(uint32_t cls, uint32_t iface, std::initializer_list<uint32_t> slots);
  // A method of the class (up to four per class), its code at [code, code + length).
  void AddMethod(uint32_t cls, const char* name, uint32_t code, uint16_t length);
  // Sets virtual slot k of every Throwable class (the thread entry calls uncaught, slot 5).
  void SetThrowableSlot(uint32_t k, uint32_t code);
  uint32_t Class(const char* name) const;
  uint32_t TypeRecord(const char* name) const;

  // Writes the start-up block and the class table; installs the image for the next VM start.
  // The first `reference_static_bytes` of the static area are reference statics (roots).
  void Install(uint32_t startup_class, uint32_t static_bytes = 256, uint32_t reference_static_bytes = 0);
  uint32_t static_area() const { return static_area_; }

 private:
  uint32_t Allocate(uint32_t bytes);
  uint32_t NewImageString(const char* text);
  static void CopyReferenceMap(uint32_t from_tr, uint32_t to_tr);

  uint32_t start_ = 0;
  uint32_t next_ = 0;
  uint32_t static_area_ = 0;
  uint32_t classes_[64] = {};
  int32_t class_count_ = 0;
  struct Method {
    uint32_t cls;
    std::string name;
    uint32_t code;
    uint16_t length;
  };
  std::vector<Method> methods_;
};

}  // namespace mivo::vm::testing
