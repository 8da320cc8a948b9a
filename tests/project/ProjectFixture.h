#pragma once

// Projects on files in a fresh folder, and what the sqlite3 tool reads from
// those files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "data/SqliteFixture.h"
#include "data/project/ZProjectZDB.h"
#include "data/project/ZReportFactory.h"
#include "host/shared/hkrException.h"

namespace zrtest {

using hkr::String;
using hkr::smart_ptr;
using hkr::zsql::I_ZProjectEx;
using Rows = std::vector<std::vector<std::string>>;

inline hkr::zsql::ZProjectZDB& Impl(smart_ptr<I_ZProjectEx> const& project) {
  return static_cast<hkr::zsql::ZProjectZDB&>(*project);
}

// The code of what the call throws as an xException; 0 when it throws nothing.
template <class F>
unsigned int ErrorCodeOf(F&& call) {
  try {
    call();
  } catch (hkr::xException const& e) {
    return e.get_ErrorCode();
  }
  return 0;
}

class ProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    mDir = TempDir();
    ASSERT_FALSE(mDir.empty());
    mFile = mDir + "/demo.zsp";
  }

  // A new project file "demo.zsp", created and open.
  smart_ptr<I_ZProjectEx> NewProject() {
    smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject(hkr::CreateDiskLocation((mDir + "/demo").c_str()));
    project->Create();
    EXPECT_TRUE(project->get_IsOpen());
    return project;
  }

  smart_ptr<I_ZProjectEx> OpenProject(std::string const& file) {
    smart_ptr<I_ZProjectEx> project = hkr::zsql::CreateZProject(hkr::CreateDiskLocation(file.c_str()));
    project->Open();
    EXPECT_TRUE(project->get_IsOpen());
    return project;
  }

  // A project file made by the sqlite3 tool from the script.
  std::string ToolProject(std::string const& name, std::string const& script) {
    return MakeSqliteDb(mDir, name, script);
  }

  Rows Tool(std::string const& query) { return SqliteRows(mFile, query); }

  std::string mDir;
  std::string mFile;
};

// The project table as the store makes it, for files the tool writes.
inline std::string TableScript(char const* dataType = "TEXT", bool lockColumns = false) {
  return std::string("CREATE TABLE \"Project\"(\"Name\" VARCHAR(2044) NOT NULL DEFAULT '', "
                     "\"Type\" VARCHAR(1022) NOT NULL DEFAULT '', \"Path\" VARCHAR(2044) NOT NULL DEFAULT '', "
                     "\"Data\" ") +
         dataType +
         ", \"Restore\" BOOLEAN, \"Locked\" BOOLEAN, \"Comment\" VARCHAR(2044) NOT NULL DEFAULT '', "
         "\"ID\" VARCHAR(1022) NOT NULL DEFAULT ''" +
         (lockColumns ? ", \"LockInfo\" CHARACTER(80), \"LockTime\" DATETIME" : "") + ");\n";
}

}  // namespace zrtest
