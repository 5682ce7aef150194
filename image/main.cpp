// mivo-image-builder: the run-time image of a set of class directories, as ARM assembly.
//
//   mivo-image-builder [--entry CLASS] [--strict] [--weak-externals] [--library DIR]...
//                      [--natives BINDING]... [--properties TABLE]... [--list-initialisers FILE] [--list-retranslations FILE]
//                      [--layout-classes LIST --layout-header OUT.h] -o OUT.S DIR...
//
// Every class under each DIR joins the image; a class of a --library directory joins only when
// an image class refers to it (directly or through another class taken in). Every native method
// needs its row in one of the BINDING files (scripts/natives.py makes them from the natives
// tables). The image's property table holds the properties of every TABLE (the components'
// properties.def), in the order given. --layout-header also writes the layouts of the classes named in LIST (one dotted name
// a line; # comments) as the definer laid them out (image/layout_header.h). --list-initialisers
// writes the order the image's class initialisers run in to FILE, --list-retranslations how often
// the translator translated a method again, by the step of its ladder (one line each).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/assembly_writer.h"
#include "image/class_sources.h"
#include "image/image_builder.h"
#include "image/layout_header.h"

namespace {

// One listing entry a line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Written whole or not at all: a failed build must not leave a stale file behind.
bool WriteWhole(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.good()) {
      std::fprintf(stderr, "mivo-image-builder: cannot write %s\n", temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "mivo-image-builder: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: mivo-image-builder [--entry CLASS] [--strict] [--weak-externals] [--library DIR]...\n"
               "                          [--natives BINDING]... [--properties TABLE]... [--list-initialisers FILE] [--list-retranslations FILE]\n"
               "                          [--layout-classes LIST --layout-header OUT.h] -o OUT.S DIR...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mivo::image;
  BuilderOptions options;
  AssemblyOptions assembly;
  std::string output, layout_list, layout_output;
  std::string initialisers_output, retranslations_output;
  std::vector<std::string> dirs, libraries;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--entry" && i + 1 < argc) {
      options.entry_class = argv[++i];
    } else if (a == "--strict") {
      options.strict = true;
    } else if (a == "--list-initialisers" && i + 1 < argc) {
      initialisers_output = argv[++i];
    } else if (a == "--list-retranslations" && i + 1 < argc) {
      retranslations_output = argv[++i];
    } else if (a == "--weak-externals") {
      assembly.weak_externals = true;
    } else if (a == "--library" && i + 1 < argc) {
      libraries.push_back(argv[++i]);
    } else if (a == "--natives" && i + 1 < argc) {
      mivo::loader::Status read = ReadNativeBindings(argv[++i], &options.natives);
      if (!read.ok()) {
        std::fprintf(stderr, "mivo-image-builder: %s\n", read.message().c_str());
        return 1;
      }
    } else if (a == "--properties" && i + 1 < argc) {
      mivo::loader::Status read = ReadImageProperties(argv[++i], &options.properties);
      if (!read.ok()) {
        std::fprintf(stderr, "mivo-image-builder: %s\n", read.message().c_str());
        return 1;
      }
    } else if (a == "--layout-classes" && i + 1 < argc) {
      layout_list = argv[++i];
    } else if (a == "--layout-header" && i + 1 < argc) {
      layout_output = argv[++i];
    } else if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      dirs.push_back(a);
    }
  }
  if (output.empty() || dirs.empty() || layout_list.empty() != layout_output.empty()) return Usage();
  std::vector<std::string> layout_classes;
  if (!layout_list.empty()) {
    std::ifstream list(layout_list);
    if (!list) {
      std::fprintf(stderr, "mivo-image-builder: cannot read %s\n", layout_list.c_str());
      return 1;
    }
    for (std::string line; std::getline(list, line);) {
      line = line.substr(0, line.find('#'));
      line.erase(line.find_last_not_of(" \t\r") + 1);
      line.erase(0, line.find_first_not_of(" \t"));
      if (!line.empty()) layout_classes.push_back(line);
    }
  }
  // The definer of the last pass is the one of the image returned.
  std::string layout_header;
  mivo::loader::Status layout = mivo::loader::Status::Ok();
  if (!layout_output.empty()) {
    options.inspect = [&](mivo::loader::ClassDefiner& definer) {
      layout = WriteLayoutHeader(definer, layout_classes, &layout_header);
    };
  }
  for (const std::string& dir : dirs) {
    mivo::loader::Status read = ReadClassDirectory(dir, &options.classes);
    if (!read.ok()) {
      std::fprintf(stderr, "mivo-image-builder: %s\n", read.message().c_str());
      return 1;
    }
  }
  mivo::loader::Status added = AddReferencedLibraryClasses(libraries, &options.classes);
  if (!added.ok()) {
    std::fprintf(stderr, "mivo-image-builder: %s\n", added.message().c_str());
    return 1;
  }
  BuiltImage image;
  mivo::loader::Status built = BuildImage(options, &image);
  for (const std::string& line : image.warnings) std::fprintf(stderr, "mivo-image-builder: %s\n", line.c_str());
  if (!built.ok()) {
    std::fprintf(stderr, "mivo-image-builder: error: %s\n", built.message().c_str());
    return 1;
  }
  // The listings asked for go to their files: the build's console keeps warnings and errors only.
  if (!initialisers_output.empty() && !WriteWhole(initialisers_output, Lines(image.initialiser_order))) return 1;
  if (!retranslations_output.empty() && !WriteWhole(retranslations_output, Lines(image.retranslations))) return 1;
  if (!layout.ok()) {
    std::fprintf(stderr, "mivo-image-builder: error: %s\n", layout.message().c_str());
    return 1;
  }
  if (!layout_output.empty() && !WriteWhole(layout_output, layout_header)) return 1;
  std::ostringstream text;
  WriteAssembly(image, assembly, text);
  return WriteWhole(output, text.str()) ? 0 : 1;
}
