#include "host/shared/hkrDataSource.h"

namespace hkr {
namespace zsql {

// Out of line, so the interfaces' type information lives in this library
// and a cursor made by one library is the same type in every other.
I_DataSource::~I_DataSource() = default;
I_DataSourceCursor::~I_DataSourceCursor() = default;

}  // namespace zsql
}  // namespace hkr
