/*
 * Wraps path texts as file objects and hands them out as locations. File_Mac keeps the path as
 * UTF-8 and asks the file system anew at each check, while Location forwards to the File_Mac it
 * holds. CreateDiskLocation builds a location from a path without touching the file; GetTempFile
 * creates an empty file first. Both factories return an empty pointer when they have no location
 * to give.
 */
#include "host/shared/hkrDiskLocation.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>


namespace hkr {

// ---------------------------------------------------------------- File_Mac

File_Mac::File_Mac(char const* path) : mPath(path ? path : "") {}

File_Mac::File_Mac(std::string path) : mPath(std::move(path)) {}

File_Mac::File_Mac(String const& path) : mPath(path.toUTF8()) {}

String File_Mac::get_Path() const { return String(mPath.c_str(), static_cast<long>(mPath.size())); }

String File_Mac::get_Name() const {
  // Trailing slashes go, but a lone "/" is kept: "/a/b//" is named "b", and the root has an empty
  // name.
  std::string p = mPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  return String(name.c_str(), static_cast<long>(name.size()));
}

// Works on the text alone: "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
File_Mac File_Mac::get_Parent() const {
  std::string p = mPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return File_Mac(".");
  if (slash == 0) return File_Mac("/");
  return File_Mac(p.substr(0, slash));
}

bool File_Mac::Exists() const {
  struct stat st;
  return !mPath.empty() && ::stat(mPath.c_str(), &st) == 0;
}

bool File_Mac::IsDirectory() const {
  struct stat st;
  return !mPath.empty() && ::stat(mPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// stat follows links, so a link to a directory is refused as well; for a link to a file, unlink
// removes the link and not its target.
bool File_Mac::Remove() const { return !mPath.empty() && !IsDirectory() && ::unlink(mPath.c_str()) == 0; }

// ---------------------------------------------------------------- Location

I_Disk_Location::~I_Disk_Location() = default;

Location::Location(File_Mac file) : mFile(std::move(file)) {}

Location::Location(String const& pathOrName) : mFile(pathOrName) {}

Location::Location(char const* pathOrName) : mFile(pathOrName) {}

Location::~Location() = default;

void* Location::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_DiskLocation, id); }

String Location::get_FullPath() const { return mFile.get_Path(); }

String Location::get_Name() const { return mFile.get_Name(); }

bool Location::get_Exists() const { return mFile.Exists(); }

// ---------------------------------------------------------------- factories

smart_ptr<I_Disk_Location> CreateDiskLocation(char const* path) {
  if (!path || !*path) return smart_ptr<I_Disk_Location>();
  std::string full(path);
  // The current directory is put in front as plain text; ".." parts stay as they are. If getcwd
  // fails, the path stays relative.
  if (full[0] != '/') {
    std::vector<char> cwd(PATH_MAX);
    if (::getcwd(cwd.data(), cwd.size())) {
      std::string base(cwd.data());
      if (base.empty() || base.back() != '/') base += '/';
      full = base + full;
    }
  }
  return new Location(File_Mac(std::move(full)));
}

smart_ptr<I_Disk_Location> CreateDiskLocation(String const& path) { return CreateDiskLocation(path.toUTF8().c_str()); }

smart_ptr<I_Disk_Location> I_Disk_Location::GetTempFile(String const& extension, String const& folder) {
  std::string dir = folder.isEmpty() ? std::string(P_tmpdir) : folder.toUTF8();
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::string ext = extension.toUTF8();
  if (!ext.empty() && ext[0] != '.') ext.insert(0, 1, '.');
  // A slash here would turn part of the file name into a folder.
  if (ext.find('/') != std::string::npos) return smart_ptr<I_Disk_Location>();
  // mkstemps replaces the six X, which must stand right before a suffix of the length it is told.
  std::string name = dir + "zr-XXXXXX" + ext;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  // mkstemps opens exclusively with mode 0600.
  int fd = ::mkstemps(buf.data(), static_cast<int>(ext.size()));
  if (fd < 0) return smart_ptr<I_Disk_Location>();
  ::close(fd);
  // The closed file stays on disk and keeps the name taken; nothing here deletes it later.
  return new Location(File_Mac(std::string(buf.data())));
}

}  // namespace hkr
