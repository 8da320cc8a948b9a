#pragma once

// Files by POSIX path. File_Mac is the plain path value; a disk location
// is the reference-counted object the host hands around for a file (or,
// for a server database, a name that is no file).

#include <string>

#include "host/shared/hkrExport.h"
#include "host/shared/hkrInterface.h"
#include "host/shared/hkrRefCounted.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace hkr {

class HKR_EXPORT File_Mac {
 public:
  File_Mac() = default;
  // The path as UTF-8 bytes, kept exactly as given.
  explicit File_Mac(char const* path);
  explicit File_Mac(std::string path);
  explicit File_Mac(String const& path);

  std::string const& get_PathUTF8() const { return mPath; }
  String get_Path() const;
  // The last path component ("" for "/" or the empty path).
  String get_Name() const;
  // The folder holding the file ("/" for a file in the root, "." for a
  // relative name without a folder).
  File_Mac get_Parent() const;
  bool isEmpty() const { return mPath.empty(); }

  bool Exists() const;
  bool IsDirectory() const;
  // Removes the file (not a folder); true when it was removed.
  bool Remove() const;

 private:
  std::string mPath;
};

class HKR_EXPORT I_Disk_Location : public I_Unknown {
 public:
  ~I_Disk_Location() override;
  virtual String get_FullPath() const = 0;
  virtual String get_Name() const = 0;
  // True when a file or folder is at the path.
  virtual bool get_Exists() const = 0;
  virtual File_Mac const& get_File() const = 0;

  // A new, empty file made exclusively in the folder (the system's
  // temporary folder when empty), readable and writable by the owner only,
  // named "zr-", six random characters and the extension (given with or
  // without its dot). The caller removes it.
  // Null when no file could be made.
  static smart_ptr<I_Disk_Location> GetTempFile(String const& extension = String(),
                                                String const& folder = String());
};

// A location over a path or a name, as given.
class HKR_EXPORT Location final : public RefCounted<I_Disk_Location> {
 public:
  explicit Location(File_Mac file);
  explicit Location(String const& pathOrName);
  explicit Location(char const* pathOrName);

  void* QueryInterface(unsigned int id) const override;
  String get_FullPath() const override;
  String get_Name() const override;
  bool get_Exists() const override;
  File_Mac const& get_File() const override { return mFile; }

 private:
  ~Location() override;
  File_Mac mFile;
};

// A location for a file path; a relative path is taken from the current
// folder at the time of the call. Null for a null or empty path.
HKR_EXPORT smart_ptr<I_Disk_Location> CreateDiskLocation(char const* path);
HKR_EXPORT smart_ptr<I_Disk_Location> CreateDiskLocation(String const& path);

}  // namespace hkr
