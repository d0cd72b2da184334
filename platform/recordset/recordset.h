#pragma once

#include "platform/recordset/rowstore.h"
#include "platform/values/variant.h"
#include "platform/values/error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace hv {

class UnitOfWork;
struct TableChanges;

// Open modes and states, with the numbers callers pass.
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
                adLockBatchOptimistic = 4 };
enum RecordStatus { adRecOK = 0, adRecNew = 1, adRecModified = 2, adRecDeleted = 4 };
enum FilterGroup { adFilterNone = 0, adFilterPendingRecords = 1 };
enum AffectEnum { adAffectCurrent = 1, adAffectAll = 3 };
enum SearchDirection { adSearchBackward = -1, adSearchForward = 1 };
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

// Error numbers of the recordset; those below 0 come from the database.
namespace rserr {
inline constexpr qint32 NoCurrentRecord = errnum::NoCurrentRecord;
inline constexpr qint32 NotAllowedInContext = 3219;
inline constexpr qint32 NotSupported = 3251;
inline constexpr qint32 ItemNotFound = errnum::ItemNotFound;
inline constexpr qint32 ArgumentsWrongType = 3001;
inline constexpr qint32 ObjectClosed = errnum::ObjectClosed;
inline constexpr qint32 ObjectOpen = 3705;
inline constexpr qint32 DatabaseError = -2147467259;   // the driver refused a statement
inline constexpr qint32 RowNotLocated = -2147217864;   // changed or gone since it was read
inline constexpr qint32 BatchErrors = -2147217887;     // a batch had refused rows
} // namespace rserr

// What the recordset knows about one column.
struct FieldInfo
{
    QString name;
    VarType type = VarType::String;
    short sqlType = 0;
    qint64 definedSize = 0;
    bool nullable = true;
    QString baseTable;
    QString baseColumn;
    bool key = false;
    bool operator==(const FieldInfo &) const = default;
};

// A recordset in place of the ADO one. It holds all its rows and its field
// descriptions, keeps the connection string rather than a connection, and
// writes as its open mode says: at once (optimistic) or when the batch is
// sent (batch optimistic). A failing operation changes nothing, records the
// thread's current error and raises it (RaisedError), so that a caller writes a
// step that may fail as tryStep(...).
class Recordset : public VariantObject
{
public:
    Recordset();
    ~Recordset() override;
    QString typeName() const override;

    // Before Open.
    CursorLocation cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(CursorLocation location);

    // Runs source with every value of parameters bound to its "?" marks.
    void open(const QString &source, const QString &connectionString, CursorType cursorType = adOpenForwardOnly,
              LockType lockType = adLockReadOnly, int options = -1, const QList<Variant> &parameters = {});
    void close();
    int state() const { return m_open ? adStateOpen : adStateClosed; }
    bool isOpen() const { return m_open; }
    CursorType cursorType() const { return m_cursorType; }
    LockType lockType() const { return m_lockType; }
    QString source() const { return m_source; }
    // The table that changes are written to; empty when none.
    QString table() const { return m_table; }

    QString activeConnection() const { return m_connectionString; }
    void setActiveConnection(const QString &connectionString);

    // Rows visible under the filter.
    qint32 recordCount() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // From 1 over the visible rows.
    qint32 absolutePosition() const;
    void setAbsolutePosition(qint32 position);

    int fieldCount() const;
    const FieldInfo &fieldInfo(int position) const;
    QString fieldName(int position) const;
    // -1 when no field has the name (letter case ignored).
    int indexOf(const QString &name) const;
    // The same rule over a list of fields: spelt alike first, else in any
    // letter case; -1 when none has the name.
    static int indexIn(const QList<FieldInfo> &fields, const QString &name);

    Variant value(int position) const;
    Variant value(const QString &name) const;
    // The value as it was read (before pending changes).
    Variant valueAsRead(int position) const;
    Variant valueAsRead(const QString &name) const;
    // Converts to the field's type; a value that does not convert leaves the field as it was.
    void setValue(int position, const Variant &value);
    void setValue(const QString &name, const Variant &value);

    void addNew();
    void update();
    void cancelUpdate();
    void deleteRecord(int affect = adAffectCurrent);
    void updateBatch(int affect = adAffectAll);
    void cancelBatch();
    int status() const;
    bool editing() const;

    int filter() const { return m_filter; }
    void setFilter(int filter);

    // One comparison, such as "EventID = 5" or "Name = 'Ann'", read here and
    // never sent to the database. Not found: EOF (forward) or BOF (backward).
    void find(const QString &criteria, qint32 skipRecords = 0, int direction = adSearchForward);

    // An independent copy of the rows; lockType adLockReadOnly makes it refuse changes.
    std::shared_ptr<Recordset> clone(LockType lockType = adLockUnspecified) const;

    // Rows, field descriptions and pending changes as bytes, for another process.
    // The connection string travels without its password.
    QByteArray toBytes() const;
    static std::shared_ptr<Recordset> fromBytes(const QByteArray &bytes);

private:
    friend class UnitOfWork;

    // A row's values live in m_store under the same index.
    struct Row
    {
        QList<Variant> asRead; // as read; empty while the row is as it was read
        int status = adRecOK;
        bool removed = false; // written away, or a new row deleted before it was sent
    };

    void requireOpen() const;
    void requireCurrent() const;
    void requireUpdatable() const;
    bool batchMode() const;
    QList<int> visibleRows() const;
    int currentRowIndex() const;
    bool rowVisible(int index) const;
    int fieldPosition(const QString &name) const;
    void finishEdit();
    void beginEdit(int row, bool isNew);
    void moveTo(int index);
    void writeRowNow(int index, int status);
    QList<Variant> valuesAsRead(int index) const;
    void storedAsNull(int index);
    // Keeps the values as read before a row's first change.
    void keepAsRead(int index);
    void findTable(const QString &connectionString);
    // The batch's rows to send (checking that there may be such rows), their
    // changes for the database, and the rows marked as stored once their
    // transaction was committed.
    QList<int> pendingRows(int affect);
    TableChanges changesOf(const QList<int> &rows) const;
    void markStored(const QList<int> &rows);

    QList<FieldInfo> m_fields;
    mutable QHash<QString, int> m_positions; // case-folded name to position, made on first use
    QList<Row> m_rows;
    RowStore m_store;
    QString m_table;         // the table that changes are written to; empty when none
    QList<Variant> m_editSnapshot;
    int m_editSnapshotStatus = adRecOK;
    bool m_editIsNew = false;
    int m_rowBeforeAdd = -1;
    CursorLocation m_cursorLocation = adUseServer;
    CursorType m_cursorType = adOpenForwardOnly;
    LockType m_lockType = adLockReadOnly;
    int m_filter = adFilterNone;
    bool m_open = false;
    QString m_source;
    QString m_connectionString;
    // Index into m_rows of the current row: -1 is BOF, m_rows.size() EOF. A row
    // deleted while current stays current until the recordset moves.
    int m_current = -1;
    int m_editRow = -1; // the row being edited or added, until Update or a move
};

} // namespace hv
