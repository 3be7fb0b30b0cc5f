/*
 * Exercises the in-memory file store through put, find, kind_of, entries and remove, with a store
 * built afresh in each test so that no state passes between them. Folders are never made by hand
 * here: they appear as soon as a stored path runs through them and are gone with the last such
 * file.
 */
#include "lib/platform/web/memory_files.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lib::page {
namespace {

using platform::FileKind;

TEST(MemoryFiles, AFileIsFoundByAnySpellingOfItsPath) {
  MemoryFiles files;
  files.put("/zvezdolov/settings.json", "{}");
  // The last spelling climbs out of a folder x that no put has made, so ".." has to be resolved on
  // the text of the path alone.
  for (const char* path : {"/zvezdolov/settings.json", "/zvezdolov/./settings.json",
                           "/zvezdolov//settings.json", "/zvezdolov/x/../settings.json"}) {
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(files.find(path), nullptr) << path;
    EXPECT_EQ(*files.find(path), "{}") << path;
  }
  files.put("/zvezdolov/./settings.json", "{\"a\": 1}");
  EXPECT_EQ(*files.find("/zvezdolov/settings.json"), "{\"a\": 1}") << "a save replaces the file";
}

TEST(MemoryFiles, FoldersAreThePathsOfWhatTheyHold) {
  MemoryFiles files;
  files.put("/zvezdolov/settings.json", "{}");
  files.put("/zvezdolov/more/readme.txt", "");
  // Begins with the same characters as /zvezdolov but is another folder; matching by bare string
  // prefix would mix the two up.
  files.put("/zvezdolovx/other.json", "");
  struct Case {
    const char* path;
    FileKind kind;
  };
  for (const Case& c : std::vector<Case>{{"/zvezdolov/settings.json", FileKind::file},
                                         {"/zvezdolov", FileKind::folder},
                                         {"/zvezdolov/", FileKind::folder},
                                         {"/zvezdolov/more", FileKind::folder},
                                         {"/", FileKind::folder},
                                         {"/zvezdolov/settings", FileKind::none},
                                         {"/zvezdolov/settings.json.tmp-1", FileKind::none},
                                         {"/zvezdo", FileKind::none}}) {
    EXPECT_EQ(files.kind_of(c.path), c.kind) << c.path;
  }
  EXPECT_EQ(files.entries("/zvezdolov"),
            (std::vector<std::filesystem::path>{"/zvezdolov/more", "/zvezdolov/settings.json"}))
      << "a folder's own folders are listed once, and a longer name beside it not at all";
  EXPECT_EQ(files.entries("/"), (std::vector<std::filesystem::path>{"/zvezdolov", "/zvezdolovx"}));
  EXPECT_TRUE(files.entries("/nowhere").empty());
}

TEST(MemoryFiles, ARemovedFileIsGoneAndItsEmptiedFolderWithIt) {
  MemoryFiles files;
  files.put("/zvezdolov/settings.json.tmp-abc", "{");
  files.remove("/zvezdolov/settings.json.tmp-abc");
  EXPECT_EQ(files.find("/zvezdolov/settings.json.tmp-abc"), nullptr);
  EXPECT_EQ(files.kind_of("/zvezdolov"), FileKind::none);
  // Removing what was never stored has to pass quietly.
  files.remove("/zvezdolov/never-there");
}

}  // namespace
}  // namespace lib::page
