#pragma once

// A cursor over a query that runs the query only when its rows are read. A
// host that hands a report a cursor the report will query again, wrapped in
// its grouping, sorting or expressions, need not read and keep the rows
// twice: the report reads this cursor's column names, which a query that
// returns no row describes, and takes the rows only from its own query. A
// report that reads the rows of this one takes the cursor the query made.
#include "LT/LExport.h"
#include "host/shared/hkrDataSource.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"

namespace hkr {
namespace zsql {

// The cursor of `query` on the source, made as `SqlSelect` makes it when
// its rows are first read. The query is described at once; one that cannot
// be is run at once, so that a query that fails throws here as SqlSelect
// would.
LT_EXPORT smart_ptr<I_DataSourceCursor> SelectWhenRead(smart_ptr<I_DataSource> source, String const& query,
                                                       ECursorLocation location, ELockType lockType,
                                                       ECursorDirection direction, smart_ptr<BindList> binds);

// The cursor the query made when `cursor` came from SelectWhenRead (running
// the query now if it has not run), else `cursor` itself.
smart_ptr<I_DataSourceCursor> ResolveWhenRead(smart_ptr<I_DataSourceCursor> cursor);

}  // namespace zsql
}  // namespace hkr
