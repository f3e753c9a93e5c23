// Where a language table is looked for: the folders in order from the environment, and a name found in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/table_folders.h"
#include "support/process.h"

namespace wordswap {
namespace {

using Folders = std::vector<std::string>;

TEST(TableFolders, TheCurrentFolderThenTheEnvironmentsThenTheInstalledTables) {
  SearchEnvironment environment;
  environment.home = "/home/u";
  environment.executable = "/opt/ws/bin/wordswap";
  EXPECT_EQ(tableFolders(environment),
            (Folders{".", "/home/u/.local/share/wordswap/tables", "/usr/local/share/wordswap/tables",
                     "/usr/share/wordswap/tables", "/opt/ws/share/wordswap/tables"}));

  environment.wordswapTables = "/t1::relative:/t2/";
  environment.dataHome = "/data";
  environment.dataDirs = "/d1:rel:/d2/";
  EXPECT_EQ(tableFolders(environment), (Folders{".", "/t1", "/t2", "/data/wordswap/tables", "/d1/wordswap/tables",
                                                "/d2/wordswap/tables", "/opt/ws/share/wordswap/tables"}));

  // A relative or empty XDG_DATA_HOME is no folder: the default stands in.
  environment.dataHome = "data";
  environment.dataDirs = "";
  environment.wordswapTables = "/usr/share/wordswap/tables";
  EXPECT_EQ(tableFolders(environment),
            (Folders{".", "/usr/share/wordswap/tables", "/home/u/.local/share/wordswap/tables",
                     "/usr/local/share/wordswap/tables", "/opt/ws/share/wordswap/tables"}));

  // The slashes a folder ends with are not doubled, so a folder named twice
  // is looked in once.
  environment.dataHome = "/data/";
  environment.dataDirs = "/:/data//";
  environment.wordswapTables = "/data/wordswap/tables/";
  EXPECT_EQ(tableFolders(environment),
            (Folders{".", "/data/wordswap/tables", "/wordswap/tables", "/opt/ws/share/wordswap/tables"}));

  SearchEnvironment bare;
  EXPECT_EQ(tableFolders(bare), (Folders{".", "/usr/local/share/wordswap/tables", "/usr/share/wordswap/tables"}));
  EXPECT_EQ(searchEnvironmentOfThisRun().executable.empty(), false);
}

TEST(TableFolders, ANameFoundAsGivenFirstThenWithoutRegardToCase) {
  const testing::ScratchDir folder;
  folder.write("FRENCH.bin", "a");
  folder.write("french.BIN", "b");
  folder.write("Port.bin", "c");
  const std::string path = folder.path().string();
  EXPECT_EQ(findInFolder(path, "FRENCH.bin"), path + "/FRENCH.bin");
  EXPECT_EQ(findInFolder(path, "french.BIN"), path + "/french.BIN");
  EXPECT_EQ(findInFolder(path, "French.Bin"), path + "/FRENCH.bin");  // the first in byte order
  EXPECT_EQ(findInFolder(path, "PORT.BIN"), path + "/Port.bin");
  EXPECT_EQ(findInFolder(path, "GERMAN.bin"), std::nullopt);
  EXPECT_EQ(findInFolder(path + "/missing", "FRENCH.bin"), std::nullopt);
  EXPECT_EQ(findInFolder(path, ""), std::nullopt);
  EXPECT_EQ(findInFolder(path, "../FRENCH.bin"), std::nullopt);
}

}  // namespace
}  // namespace wordswap
