#pragma once

// Layout loading and expression gathering. A layout is property-tree XML:
//   /PMX, /PMY                      pixels per millimetre (4.0 when absent)
//   /Controls/<item>/Type           the item's type name
//   /Controls/<item>/Properties/*   one text value per property
// Loading makes one control per item, gives every SQL expression of every
// control a column alias of the report cursor, reads grouping and sorting,
// re-runs the query when there is something to add to it, and builds the
// bands. The ZReport members themselves are declared in ZReport.h.
#include "LT/LString.h"

// The head of every expression alias: "InternalReportField" followed by the
// report's alias counter in decimal.
extern LT::LString const gStrExprPrefix;

// The band type codes: a control of one of these starts a new band.
bool IsAreaControlType(unsigned long type);
