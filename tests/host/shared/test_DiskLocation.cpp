/*
 * Exercises file locations against the real file system, then the file extensions and the registry
 * of projects. Paths are compared as UTF-8 and mostly built below a new temporary folder, which
 * the test removes at its end. Extensions and registered projects are state shared by the whole
 * process, so those tests put it back before they finish; otherwise later tests would start from
 * different values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/TestSupport.h"
#include "host/shared/hkrDiskLocation.h"
#include "host/shared/hkrExtensions.h"
#include "host/shared/hkrProjectManager.h"

using hkr::String;

TEST(HostDiskLocation, PathsNamesAndExistence) {
  std::string dir = zrtest::TempDir();
  ASSERT_FALSE(dir.empty());
  // The two bytes are a UTF-8 e with an acute accent, so the path must survive the conversion to
  // String and back.
  std::string path = dir + "/r\xC3\xA9port.xml";
  auto loc = hkr::CreateDiskLocation(path.c_str());
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->get_FullPath().toUTF8(), path);
  EXPECT_EQ(loc->get_Name().toUTF8(), "r\xC3\xA9port.xml");
  // A location may name a file that is not there. The same object answers false, then true after
  // the write, then false after Remove, so existence has to be looked up at each call.
  EXPECT_FALSE(loc->get_Exists());
  zrtest::WriteFile(path, "<x/>");
  EXPECT_TRUE(loc->get_Exists());
  EXPECT_EQ(loc->get_File().get_Parent().get_PathUTF8(), dir);
  EXPECT_TRUE(loc->get_File().Remove());
  EXPECT_FALSE(loc->get_Exists());

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative path is completed with the working directory; the file itself need not exist.
  EXPECT_EQ(hkr::CreateDiskLocation("sub/file.zsp")->get_FullPath().toUTF8(), std::string(cwd) + "/sub/file.zsp");
  EXPECT_FALSE(hkr::CreateDiskLocation(static_cast<char const*>(nullptr)));
  EXPECT_FALSE(hkr::CreateDiskLocation(""));

  // A location by name (a server database) is kept as given.
  hkr::smart_ptr<hkr::I_Disk_Location> byName(new hkr::Location(String("sales")));
  EXPECT_EQ(byName->get_FullPath().toUTF8(), "sales");
  // The edge cases of splitting a path: the root has an empty name, a bare name lies in ".", and
  // the parent of "/top" is "/" and not an empty text.
  EXPECT_EQ(hkr::File_Mac("/").get_Name().toUTF8(), "");
  EXPECT_EQ(hkr::File_Mac("name").get_Parent().get_PathUTF8(), ".");
  EXPECT_EQ(hkr::File_Mac("/top").get_Parent().get_PathUTF8(), "/");
  std::filesystem::remove_all(dir);
}

TEST(HostDiskLocation, TemporaryFilesAreNewPrivateAndDistinct) {
  std::string dir = zrtest::TempDir();
  // The extension may come with or without its dot. The call also creates the file, which is why
  // stat below finds it, empty and open to its owner alone.
  auto a = hkr::I_Disk_Location::GetTempFile(String("dat"), String(dir.c_str()));
  auto b = hkr::I_Disk_Location::GetTempFile(String(".dat"), String(dir.c_str()));
  ASSERT_TRUE(a && b);
  std::string pa = a->get_FullPath().toUTF8(), pb = b->get_FullPath().toUTF8();
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa.rfind(dir + "/zr-", 0), 0u) << pa;
  EXPECT_EQ(pa.substr(pa.size() - 4), ".dat");
  struct stat st;
  ASSERT_EQ(stat(pa.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(a->get_File().Remove());
  EXPECT_TRUE(b->get_File().Remove());
  // A slash in the extension would lead into another folder, so it gives an empty pointer, as does
  // a folder that does not exist.
  EXPECT_FALSE(hkr::I_Disk_Location::GetTempFile(String("x/y"), String(dir.c_str())));
  EXPECT_FALSE(hkr::I_Disk_Location::GetTempFile(String(), String("/no/such/folder")));
  std::filesystem::remove_all(dir);
  auto sys = hkr::I_Disk_Location::GetTempFile();
  ASSERT_TRUE(sys);
  EXPECT_TRUE(sys->get_File().Remove());
}

TEST(HostDiskLocation, ExtensionsAreSetAndRestored) {
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zdb");
  // An empty argument sets an empty extension; it does not mean "keep the current one".
  hkr::SetExtensions(String("zsp"), String(), String(), String());
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zsp");
  EXPECT_TRUE(hkr::GetExtension(hkr::kExtIndex).isEmpty());
  hkr::SetDefaultExtentions();
  EXPECT_EQ(hkr::GetExtension(hkr::kExtDatabase).toUTF8(), "zdb");
}

TEST(HostDiskLocation, ProjectManagerRegistry) {
  int a = 0, b = 0;
  // The addresses of two ints serve as distinct project pointers. This works as long as the
  // registry just compares pointers and does not call through them.
  auto* pa = reinterpret_cast<hkr::zsql::I_ZProject const*>(&a);
  auto* pb = reinterpret_cast<hkr::zsql::I_ZProject const*>(&b);
  unsigned long before = hkr::zsql::ProjectManager::get_Count();
  hkr::zsql::ProjectManager::Register(pa);
  // Registering the same project twice counts once: three calls raise the count by 2, and a single
  // Unregister removes pa completely.
  hkr::zsql::ProjectManager::Register(pa);
  hkr::zsql::ProjectManager::Register(pb);
  EXPECT_EQ(hkr::zsql::ProjectManager::get_Count(), before + 2);
  hkr::zsql::ProjectManager::Unregister(pa);
  EXPECT_FALSE(hkr::zsql::ProjectManager::IsRegistered(pa));
  EXPECT_TRUE(hkr::zsql::ProjectManager::IsRegistered(pb));
  hkr::zsql::ProjectManager::Unregister(pb);
  // Removing a project that is already gone must change nothing, or the count would end below
  // where it began.
  hkr::zsql::ProjectManager::Unregister(pb);
  EXPECT_EQ(hkr::zsql::ProjectManager::get_Count(), before);
}
