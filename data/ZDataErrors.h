#pragma once

// Error codes thrown by more than one part of the data layer; their texts
// are in the host's error table.
namespace hkr {
namespace zsql {

// "Data source error: ..." — a connector or connection string that failed.
inline constexpr unsigned int kErrConnector = 0x95514;
// "The database name is empty." — a server connector given no database.
inline constexpr unsigned int kErrNoDatabaseName = 0x82504;
// "... is not open or not known." — a project or session database.
inline constexpr unsigned int kErrNotOpen = 0x59505;

}  // namespace zsql
}  // namespace hkr
