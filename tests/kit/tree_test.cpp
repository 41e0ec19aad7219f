/*
 * Writes trees of files, folders and symlinks with kit::writeTree into a kit::TempDir and reads
 * them back through std::filesystem. writeTree reports failure by returning false, and the tests
 * provoke that by putting the root or an entry beneath a regular file. The last test checks that a
 * TempDir deletes its directory and everything in it when it goes out of scope, without following
 * a symlink into another directory.
 */
#include "kit/tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "kit/bytes.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as written, so the zero inside "z\0z" takes part in the comparison.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Tree, WritesFilesLinksAndEmptyFoldersUnderNewParents) {
  kit::TempDir tmp;
  const fs::path root = fs::path(tmp.path()) / "core";
  // None of the parents GUI, GUI/Back or links is listed, so writeTree must create them. mgt.cfg
  // is listed twice, and the later entry is what lands on disk. links/nowhere points at a path
  // that does not exist.
  ASSERT_TRUE(kit::writeTree(root.string(), {
      {.path = "mgt.cfg", .data = kit::bytesOf("a\n")},
      {.path = "GUI/Back/Menu.ZAR", .data = kit::bytesOf(std::string("z\0z", 3))},
      {.path = "GUI/empty", .folder = true},
      {.path = "links/menu", .symlinkTarget = "../GUI/Back/Menu.ZAR"},
      {.path = "links/nowhere", .symlinkTarget = "missing"},
      {.path = "mgt.cfg", .data = kit::bytesOf("replaced\n")},
  }));
  EXPECT_EQ(readFile(root / "mgt.cfg"), "replaced\n");
  EXPECT_EQ(readFile(root / "GUI/Back/Menu.ZAR"), std::string("z\0z", 3));
  EXPECT_TRUE(fs::is_directory(root / "GUI/empty"));
  EXPECT_TRUE(fs::is_empty(root / "GUI/empty"));
  // The link keeps the relative text it was given. Reading through it resolves that text from
  // links/, which reaches the file under GUI/Back.
  EXPECT_EQ(fs::read_symlink(root / "links/menu"), "../GUI/Back/Menu.ZAR");
  EXPECT_EQ(readFile(root / "links/menu"), std::string("z\0z", 3));
  // The link target does not exist, so only the link itself is checked; anything that follows
  // links would report it missing.
  EXPECT_TRUE(fs::is_symlink(root / "links/nowhere"));
}

TEST(Tree, ReportsFailureUnderARegularFile) {
  kit::TempDir tmp;
  const std::string file = tmp.path() + "/plain";
  ASSERT_TRUE(kit::writeTree(tmp.path(), {{.path = "plain", .data = {1}}}));
  // Even an empty entry list fails when the root lies below a regular file.
  EXPECT_FALSE(kit::writeTree(file + "/core", {}));
  // Both a file entry and a folder entry under the regular file plain must fail.
  EXPECT_FALSE(kit::writeTree(tmp.path(), {{.path = "plain/x", .data = {1}}}));
  EXPECT_FALSE(kit::writeTree(tmp.path(), {{.path = "plain/x", .folder = true}}));
}

TEST(Tree, TempDirIsRemovedWithItsContentsButNotLinkTargets) {
  kit::TempDir outside;
  ASSERT_TRUE(kit::writeTree(outside.path(), {{.path = "keep/file", .data = {1}}}));
  std::string path;
  {
    kit::TempDir tmp;
    path = tmp.path();
    ASSERT_TRUE(fs::is_directory(path));
    // l points at a directory outside tmp, so removing tmp must delete the link without following
    // it.
    ASSERT_TRUE(kit::writeTree(path, {{.path = "a/b/c", .data = {1}},
                                      {.path = "l", .symlinkTarget = outside.path() + "/keep"}}));
  }
  // symlink_status does not follow links, so this passes only when the path itself is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(fs::exists(outside.path() + "/keep/file"));
}

}  // namespace
