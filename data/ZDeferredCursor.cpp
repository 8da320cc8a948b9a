/*
 * Puts off running a query until something needs its rows, while column names and types are
 * available from the start. SelectWhenRead builds the wrapper and has it described through a
 * variant of the query that yields no row. Calls about columns go to that description, calls about
 * records or values to the real cursor, which the first of them creates. Once the real cursor
 * exists it serves both kinds of call, and ResolveWhenRead can hand it out without the wrapper.
 */
#include "data/ZDeferredCursor.h"

#include "host/shared/hkrRefCounted.h"

namespace hkr {
namespace zsql {

namespace {

class DeferredCursor final : public RefCounted<I_DataSourceCursor> {
 public:
  DeferredCursor(smart_ptr<I_DataSource> source, String const& query, ECursorLocation location, ELockType lockType,
                 ECursorDirection direction, smart_ptr<BindList> binds)
      : mSource(std::move(source)),
        mQuery(query),
        mLocation(location),
        mLockType(lockType),
        mDirection(direction),
        mBinds(std::move(binds)) {}
  DeferredCursor(DeferredCursor const&) = delete;
  DeferredCursor& operator=(DeferredCursor const&) = delete;

  void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(kIID_DataSourceCursor, id); }

  // The cursor of the query itself, run at the first call.
  I_DataSourceCursor* Rows() const {
    // mRows is set only when SqlSelect returns, so after an exception the next call runs the query
    // again. A null result becomes an EmptyCursor, which lets the forwarding methods use the
    // pointer unchecked. Pointing mShape at the same cursor drops the wrapper's hold on the
    // description, so a raw pointer taken from Shape() earlier must not be kept across this call.
    if (!mRows) {
      mRows = mSource->SqlSelect(mQuery, mLocation, mLockType, mDirection, mBinds);
      if (!mRows) mRows = smart_ptr<I_DataSourceCursor>(new EmptyCursor(mSource, mQuery));
      mShape = mRows;
    }
    return mRows.get();
  }
  smart_ptr<I_DataSourceCursor> Resolved() const {
    // The caller gets the same cursor this object keeps, not a second one, so moving its position
    // also moves what this object reads.
    Rows();
    return mRows;
  }

  // Names and types: from the same query around which nothing is read, or
  // from the rows when that cannot be run.
  I_DataSourceCursor* Shape() const {
    if (!mShape) {
      try {
        // The alias is there because several SQL servers demand a name for a subquery. Some valid
        // queries fail once wrapped: "SELECT 1 -- x" turns the closing parenthesis into comment
        // text. Such an error is swallowed, mShape stays null and Rows() runs the query as
        // written, whose own exception does reach the caller.
        mShape = mSource->SqlSelect(String(L"SELECT * FROM ( " + mQuery.toWString() + L") as foo WHERE 1=0"),
                                    mLocation, mLockType, mDirection, mBinds);
      } catch (...) {
      }
      if (!mShape) Rows();
    }
    return mShape.get();
  }

  unsigned int get_ColumnCount() const override { return Shape()->get_ColumnCount(); }
  int get_ColumnIndex(String const& name) const override { return Shape()->get_ColumnIndex(name); }
  String get_ColumnName(unsigned int column) const override { return Shape()->get_ColumnName(column); }
  unsigned int get_ColumnType(unsigned int column) const override { return Shape()->get_ColumnType(column); }
  // This and the next two ask the cursor actually made, so the answer can differ from the setting
  // that was requested.
  ECursorDirection get_CursorDirection() const override { return Shape()->get_CursorDirection(); }
  ECursorLocation get_CursorLocation() const override { return Shape()->get_CursorLocation(); }
  ELockType get_CursorLockType() const override { return Shape()->get_CursorLockType(); }
  smart_ptr<I_DataSource> get_DataSource() const override { return mSource; }
  // The text as handed in, never the wrapped one used for the description.
  String get_Query() const override { return mQuery; }

  // From here on each call needs the real rows, so even asking for the position or the record
  // count runs the query if it has not run yet.
  unsigned int get_ColumnDataSize(unsigned int column) const override { return Rows()->get_ColumnDataSize(column); }
  smart_ptr<I_Value> get_ColumnValue(unsigned int column) const override { return Rows()->get_ColumnValue(column); }
  unsigned int get_Position() const override { return Rows()->get_Position(); }
  void put_Position(unsigned int position) override { Rows()->put_Position(position); }
  unsigned int get_RecordCount() const override { return Rows()->get_RecordCount(); }
  bool FirstRecord() override { return Rows()->FirstRecord(); }
  bool NextRecord() override { return Rows()->NextRecord(); }
  unsigned int ReadColumnData(unsigned int column, char* buffer, unsigned int size) override {
    return Rows()->ReadColumnData(column, buffer, size);
  }

 private:
  ~DeferredCursor() override = default;

  // What a source that returns no cursor leaves: no column and no row.
  class EmptyCursor final : public RefCounted<I_DataSourceCursor> {
   public:
    // Source and query are kept only so that get_DataSource and get_Query still answer as the
    // wrapper would.
    EmptyCursor(smart_ptr<I_DataSource> source, String const& query) : mSource(std::move(source)), mQuery(query) {}
    void* QueryInterface(unsigned int id) const override { return QuerySingleInterface(kIID_DataSourceCursor, id); }
    unsigned int get_ColumnCount() const override { return 0; }
    unsigned int get_ColumnDataSize(unsigned int) const override { return 0; }
    int get_ColumnIndex(String const&) const override { return -1; }
    String get_ColumnName(unsigned int) const override { return String(); }
    unsigned int get_ColumnType(unsigned int) const override { return 0; }
    smart_ptr<I_Value> get_ColumnValue(unsigned int) const override { return smart_ptr<I_Value>(); }
    ECursorDirection get_CursorDirection() const override { return kRandom; }
    ECursorLocation get_CursorLocation() const override { return kClientSide; }
    ELockType get_CursorLockType() const override { return kReadOnly; }
    smart_ptr<I_DataSource> get_DataSource() const override { return mSource; }
    unsigned int get_Position() const override { return 0; }
    void put_Position(unsigned int) override {}
    String get_Query() const override { return mQuery; }
    unsigned int get_RecordCount() const override { return 0; }
    bool FirstRecord() override { return false; }
    bool NextRecord() override { return false; }
    unsigned int ReadColumnData(unsigned int, char*, unsigned int) override { return 0; }

   private:
    ~EmptyCursor() override = default;
    smart_ptr<I_DataSource> mSource;
    String mQuery;
  };

  smart_ptr<I_DataSource> mSource;
  String mQuery;
  ECursorLocation mLocation;
  ELockType mLockType;
  ECursorDirection mDirection;
  smart_ptr<BindList> mBinds;
  // Both are mutable because const getters fill them on demand. When mRows is set, mShape is the
  // same cursor.
  mutable smart_ptr<I_DataSourceCursor> mRows;
  mutable smart_ptr<I_DataSourceCursor> mShape;
};

}  // namespace

smart_ptr<I_DataSourceCursor> SelectWhenRead(smart_ptr<I_DataSource> source, String const& query,
                                             ECursorLocation location, ELockType lockType,
                                             ECursorDirection direction, smart_ptr<BindList> binds) {
  if (!source) return smart_ptr<I_DataSourceCursor>();
  auto* deferred = new DeferredCursor(std::move(source), query, location, lockType, direction, std::move(binds));
  // Owned before Shape() is called, so the object is released if that call throws. The raw pointer
  // stays in use because Shape() is not part of the interface.
  smart_ptr<I_DataSourceCursor> cursor(deferred);
  // Described now: a query that cannot be runs now, and fails as it would.
  deferred->Shape();
  return cursor;
}

smart_ptr<I_DataSourceCursor> ResolveWhenRead(smart_ptr<I_DataSourceCursor> cursor) {
  // A null cursor fails the cast as well and is returned as it came.
  if (auto const* deferred = dynamic_cast<DeferredCursor const*>(cursor.get())) return deferred->Resolved();
  return cursor;
}

}  // namespace zsql
}  // namespace hkr
