#include "data/ZDataSourceFactories.h"

#include "data/ZCON_DataSource_SQLite.h"

namespace hkr {
namespace zsql {

smart_ptr<I_DataSource> Create_DataSource_SQLite(String const& path) {
  return smart_ptr<I_DataSource>(new ZCON_DataSource_SQLite(path));
}

}  // namespace zsql
}  // namespace hkr
