// Lookup by name when the image and the classes made at run time share a name: the visible image
// class wins, also once the dynamic class was found by that name before (the table remembers a
// search of the image in vain, and must forget it when an image class of the name appears).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "loader/definer/class_table.h"

namespace mivo::loader {
namespace {

// An image of named positions, read on demand; find_by_name false stands for a malformed image
// whose name index does not find a class its records name.
class FakeReader : public ImageClassReader {
 public:
  FakeReader(std::map<int32_t, std::string> names, bool find_by_name)
      : names_(std::move(names)), find_by_name_(find_by_name) {}
  int32_t FindImageClass(std::string_view name) override {
    for (const auto& [position, n] : names_) {
      if (find_by_name_ && n == name) return position;
    }
    return -1;
  }
  // Every class it reads is visible (ReadImageClass): no package hides one.
  bool HidesInPackage(std::string_view) override { return false; }
  Status ReadImageClass(ClassTable*, RuntimeClass* cls) override {
    cls->name = names_.at(cls->index - kFirstTableClassIndex);
    cls->flags = kClassVisible;
    return Status::Ok();
  }

 private:
  std::map<int32_t, std::string> names_;
  bool find_by_name_;
};

RuntimeClass* Dynamic(ClassTable* table, const std::string& name) {
  RuntimeClass* cls = nullptr;
  EXPECT_TRUE(table->RegisterDynamic(name, &cls).ok());
  return cls;
}

TEST(ClassTable, AnImageClassAddedAfterADynamicLookupWinsWhenVisible) {
  ClassTable table;
  RuntimeClass* dynamic = Dynamic(&table, "a.B");
  EXPECT_EQ(table.Lookup("a.B", false), dynamic);
  EXPECT_EQ(table.Lookup("a.B", true), dynamic);  // answered from what the first lookup learnt
  RuntimeClass* hidden = table.AddImageClass("a.B");
  EXPECT_EQ(table.Lookup("a.B", false), dynamic);
  EXPECT_EQ(table.Lookup("a.B", true), hidden);
  hidden->flags = kClassVisible;
  EXPECT_EQ(table.Lookup("a.B", false), hidden);
  EXPECT_EQ(table.Lookup("a.C", false), nullptr);
}

TEST(ClassTable, AReaderAttachedOrAClassReadLaterOverridesAnEarlierSearchInVain) {
  for (bool find_by_name : {true, false}) {
    SCOPED_TRACE(find_by_name);
    FakeReader reader({{0, "x.Y"}}, find_by_name);
    ClassTable table;
    RuntimeClass* dynamic = Dynamic(&table, "x.Y");
    EXPECT_EQ(table.Lookup("x.Y", false), dynamic);
    table.AttachImageReader(&reader, 1);
    if (find_by_name) {
      // The new reader's index is searched: it reads the class and answers it.
      EXPECT_EQ(table.Lookup("x.Y", false), table.image_at(0));
    } else {
      // The index cannot find it; once the class is read its name is the table's own.
      EXPECT_EQ(table.Lookup("x.Y", false), dynamic);
      RuntimeClass* read = table.image_at(0);
      EXPECT_EQ(read->name, "x.Y");
      EXPECT_EQ(table.Lookup("x.Y", false), read);
    }
  }
}

TEST(ClassTable, ArraysAreVisibleAsTheirInnermostElement) {
  ClassTable table;
  RuntimeClass* hidden = table.AddImageClass("h.Hidden");
  RuntimeClass* visible = table.AddImageClass("v.Visible");
  visible->flags = kClassVisible;
  struct Case {
    const char* name;
    ClassId component;
    bool visible;
  } cases[] = {{"[Lh.Hidden;", hidden->index, false},
               {"[Lv.Visible;", visible->index, true},
               {"[I", kTypeInt, true},
               {"[Lmissing;", -7, true}};
  for (const Case& c : cases) {
    RuntimeClass* array = table.AddImageClass(c.name);
    array->flags = kClassArray;
    array->component = c.component;
    RuntimeClass* nested = table.AddImageClass(std::string("[") + c.name);
    nested->flags = kClassArray;
    nested->component = array->index;
    EXPECT_EQ(table.IsVisible(*array), c.visible) << c.name;
    EXPECT_EQ(table.IsVisible(*nested), c.visible) << c.name;
    EXPECT_EQ(table.Lookup(nested->name, false) != nullptr, c.visible) << c.name;
  }
}

}  // namespace
}  // namespace mivo::loader
