#include "data/datarules.h"

#include "datatier/catalogue.h"
#include "datatier/connectiontemplate.h"
#include "datatier/counterrule.h"
#include "records/historypointrecord.h"
#include "records/wizardsteprecord.h"
#include "records/milestonerecord.h"
#include "records/listitemrecord.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "datatier/settingrules.h"
#include "data/searchcriteriasql.h"
#include "data/summarycriteria.h"
#include "component/componentregistry.h"
#include "odbc/connectionstring.h"
#include "odbc/connectionpool.h"
#include "odbc/dialect.h"
#include "odbc/odbcconnection.h"
#include "odbc/odbcerror.h"
#include "odbc/odbcstatement.h"
#include "odbc/odbcvalue.h"
#include "settings/protectedvalue.h"
#include "settings/settingsstore.h"
#include "values/conversion.h"
#include "values/error.h"
#include "hvversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cmath>

namespace hv::data {

namespace {

// The project summary over its view, with the criteria's condition. Ordered:
// projects without a programme first, as the empty name sorts; one
// programme's projects in the order of their keys.
QString summaryStatement(const QString &condition, bool ordered)
{
    QString sql = QStringLiteral("SELECT * FROM \"ReportProjects\"");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (ordered)
        sql += QStringLiteral(" ORDER BY COALESCE(\"ProgrammeName\", ''), \"ProjectID\"");
    return sql;
}

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(DataRules::progId),
                                                         [] { return std::make_shared<DataRules>(); });

const QString kApp = QString::fromLatin1(DataRules::settingsApplication);
const QString kDatabase = QStringLiteral("Database");


const QStringList kListTables = {"ListProgrammes",     "ListGroups",     "ListUnits",
                                 "ListStatus",         "ListPhases",     "ListDocumentStatus",
                                 "ListComplexity",     "ListDocumentTypes", "ListMinuteType",
                                 "Users"};

const QString kProjectStatement = QStringLiteral("SELECT * FROM \"Projects\" WHERE \"ProjectID\" = ?");

// The ProjectID a caller gives as text; Null (no row) unless it is a whole
// number within the 32-bit range.
Variant projectKey(const QString &text)
{
    const auto number = parseNumber(text.trimmed());
    if (!number || *number != std::floor(*number) || *number < -2147483648.0 || *number > 2147483647.0)
        return Variant::null();
    return Variant(qint32(*number));
}

// The Active value a lookup row must have, bound as a number when it reads as one.
Variant activeParameter(const Variant &flag)
{
    if (flag.isString()) {
        const auto number = parseNumber(*flag.valueIf<QString>());
        if (number && *number == std::floor(*number) && std::abs(*number) <= 2147483647.0)
            return Variant(qint32(*number));
    }
    return flag;
}

} // namespace

DataRules::DataRules()
    : DataComponentFrame({kApp, QStringLiteral("ServerForDatabase"), QStringLiteral("HVCorvenaData"),
                          defaultTraceFile(), true})
{
    Q_UNUSED(registered);
    m_activeFlagValue = QStringLiteral("1");
    LoadSettings();
}

DataRules::~DataRules() = default;

QString DataRules::typeName() const
{
    return QStringLiteral("DataRules");
}

QString DataRules::defaultTraceFile()
{
    return fileBeside(reinterpret_cast<const void *>(&DataRules::defaultTraceFile), QStringLiteral("HVCorvenaData.txt"));
}

void DataRules::loadOwnSettings()
{
    m_diagnosticFieldExit = setting(kDatabase, QStringLiteral("DiagnosticFieldExit"));
    m_diagnosticSubField = setting(kDatabase, QStringLiteral("DiagnosticSubField"));
    m_diagnosticSubValue = Variant(setting(kDatabase, QStringLiteral("DiagnosticSubValue")));
    m_diagnosticUpdateByField =
        booleanSetting(kDatabase, QStringLiteral("DiagnosticUpdateByField"), m_diagnosticUpdateByField);
    m_activeFlagValue = setting(kDatabase, QStringLiteral("ActiveFlagValue"), QStringLiteral("1"));
    m_diagnosticDelayOn = booleanSetting(kDatabase, QStringLiteral("DiagnosticDelayOn"), m_diagnosticDelayOn);
}

void DataRules::saveOwnSettings()
{
    saveSetting(kDatabase, QStringLiteral("DiagnosticFieldExit"), m_diagnosticFieldExit);
    saveSetting(kDatabase, QStringLiteral("DiagnosticSubField"), m_diagnosticSubField);
    saveSetting(kDatabase, QStringLiteral("DiagnosticSubValue"), cstr(m_diagnosticSubValue));
    saveBoolean(kDatabase, QStringLiteral("DiagnosticUpdateByField"), m_diagnosticUpdateByField);
    saveSetting(kDatabase, QStringLiteral("ActiveFlagValue"), m_activeFlagValue);
    saveBoolean(kDatabase, QStringLiteral("DiagnosticDelayOn"), m_diagnosticDelayOn);
}

void DataRules::DiagnosticDelay()
{
    if (!m_diagnosticDelayOn)
        return;
    QFile file(m_diagnosticFilename);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (opened)
        file.close();
}

qint32 DataRules::GetUniqueID(const QString &ThisDatabase, const QString &UniqueName)
{
    return GetUniqueIDs(ThisDatabase, UniqueName, 1);
}

qint32 DataRules::GetUniqueIDs(const QString &ThisDatabase, const QString &UniqueName, qint32 Count)
{
    const qint32 result = CounterRule::draw(
        UniqueName,
        [&](const std::shared_ptr<Recordset> &rs) {
            return openRecordset(rs, ThisDatabase, QStringLiteral("SELECT * FROM \"UniqueID\" WHERE \"UniqueName\" = ?"),
                                 adUseServer, adOpenStatic, adLockOptimistic, {Variant(UniqueName)});
        },
        [&](const QString &step) { TraceError(step); }, Count);
    if (m_diagnosticMode)
        TraceLine(QStringLiteral("  GetUniqueID: UniqueName = ") + QString::number(result));
    DiagnosticDelay();
    return result;
}

Variant DataRules::GetTable(const QString &ThisDatabase, const QString &TableName)
{
    auto rs = std::make_shared<Recordset>();
    QStringList columns;
    const QString name = catalogueName(ThisDatabase, TableName, true, &columns);
    // Password hashes are not handed out by the project tier.
    if (name.isEmpty() || name.compare(u"PasswordHistory", Qt::CaseInsensitive) == 0)
        return Variant(rs);
    QString list = QStringLiteral("*");
    if (name.compare(u"Users", Qt::CaseInsensitive) == 0) {
        QStringList kept;
        for (const QString &c : columns)
            if (c.compare(u"Password", Qt::CaseInsensitive) != 0)
                kept.append(odbc::Dialect::quoteIdentifier(c));
        list = kept.join(QStringLiteral(", "));
    }
    openRecordset(rs, ThisDatabase, QStringLiteral("SELECT %1 FROM %2").arg(list, odbc::Dialect::quoteIdentifier(name)),
                  adUseClient, adOpenStatic, adLockBatchOptimistic);
    return Variant(rs);
}

Variant DataRules::SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                              const QString &TableName)
{
    QString keyColumn;
    Variant keyValue;
    if (!ThisRS || !tryStep([&] {
            keyColumn = ThisRS->fieldName(0);
            keyValue = ThisRS->value(0);
        }))
        return {};
    QStringList columns;
    const QString table = catalogueName(ThisDatabase, TableName, false, &columns);
    if (table.isEmpty() || !columns.contains(keyColumn, Qt::CaseInsensitive))
        return {};
    if (isLogonTable(table)) {
        refuseLogonTable(table);
        return {};
    }
    for (const QString &c : columns)
        if (c.compare(keyColumn, Qt::CaseInsensitive) == 0)
            keyColumn = c;

    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase,
                       QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                           .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                       adUseServer, adOpenStatic, adLockOptimistic, {keyValue}))
        return {};

    // A new row, or a stored one whose key is 0, takes the next counter value;
    // a counter that cannot be drawn stores nothing rather than a key of 0.
    bool keyed = true;
    tryStep([&] {
        const bool isNew = rs->recordCount() == 0;
        if (isNew)
            rs->addNew();
        else
            rs->moveFirst();
        if (isNew || clng(rs->value(keyColumn)) == 0) {
            const qint32 next = GetUniqueID(ThisDatabase, keyColumn);
            keyed = next > 0;
            rs->setValue(keyColumn, Variant(next));
        }
    });
    if (!keyed)
        return {};
    for (int i = 1; i < rs->fieldCount(); ++i)
        tryStep([&] { rs->setValue(i, ThisRS->value(i)); });
    Variant stored;
    if (!tryStep([&] {
            rs->update();
            stored = rs->value(keyColumn);
        }))
        return {};
    return stored;
}

void DataRules::UpdateRS(Variant &ThisDatabase, std::shared_ptr<Recordset> &RS)
{
    // No statement of its own: a trace block shows the previous one.
    BuildConnectionString(cstr(ThisDatabase));
    clearError();
    if (!RS) {
        setError(errnum::ObjectNotSet);
        return;
    }
    // The logon tables are written by the logon tier alone: through this
    // member a project-tier client could otherwise raise a user's security level.
    QString logonTable;
    if (isLogonTable(RS->table()))
        logonTable = RS->table();
    for (int i = 0; logonTable.isEmpty() && i < RS->fieldCount(); ++i)
        if (isLogonTable(RS->fieldInfo(i).baseTable))
            logonTable = RS->fieldInfo(i).baseTable;
    if (!logonTable.isEmpty()) {
        refuseLogonTable(logonTable);
        return;
    }
    tryStep([&] {
        RS->setActiveConnection(m_connectionString);
        RS->updateBatch(adAffectAll);
    });
}

bool DataRules::isLogonTable(const QString &table)
{
    const QString name = table.trimmed().remove(u'"');
    return name.compare(u"Users", Qt::CaseInsensitive) == 0
           || name.compare(u"PasswordHistory", Qt::CaseInsensitive) == 0;
}

void DataRules::refuseLogonTable(const QString &table)
{
    setError(errnum::SetNotPermitted,
             QStringLiteral("The table %1 is written by the logon service only").arg(table.trimmed()),
             QStringLiteral("HVCorvenaData"));
    TraceError(QStringLiteral("Write"));
}

QList<int> DataRules::columnsOfFields(const Record &record, const Recordset &rs)
{
    QList<int> out;
    for (int i = 0; i < record.fieldCount(); ++i)
        out.append(rs.indexOf(record.fieldName(i)));
    return out;
}

void DataRules::fillRecord(Record &record, Recordset &rs, const QList<int> &columnOfField)
{
    for (int i = 0; i < record.fieldCount(); ++i) {
        const int column = columnOfField.value(i, -1);
        if (column < 0) {
            setError(rserr::ItemNotFound);
            continue;
        }
        Variant value;
        if (!tryStep([&] { value = rs.value(column); }))
            continue;
        // Null is the common case of a value that does not convert: recorded
        // as the conversion would, without the cost of raising it.
        if (value.isNull()) {
            setError(errnum::InvalidUseOfNull);
            continue;
        }
        tryStep([&] { record.setField(i, value); });
    }
}

template<class R>
Variant DataRules::readRecords(const QString &ThisDatabase, const QString &statement,
                               const QList<Variant> &parameters, bool traceOpen)
{
    RecordArray<R> records;
    auto rs = std::make_shared<Recordset>();
    const bool opened =
        openRecordset(rs, ThisDatabase, statement, adUseClient, adOpenStatic, adLockReadOnly, parameters);
    if (traceOpen)
        TraceError(QStringLiteral("Open"));
    if (!opened)
        return records.toVariant();
    tryStep([&] {
        const qint32 n = rs->recordCount();
        records = RecordArray<R>(n);
        const QList<int> columns = columnsOfFields(records[0], *rs);
        for (qint32 i = 1; i <= n; ++i) {
            fillRecord(records[i], *rs, columns);
            tryStep([&] { rs->moveNext(); });
        }
    });
    tryStep([&] { rs->close(); });
    return records.toVariant();
}

QString DataRules::listStatement(const QString &ThisDatabase, const QString &TableName, bool filtered)
{
    QString name;
    for (const QString &known : kListTables)
        if (known.compare(TableName, Qt::CaseInsensitive) == 0)
            name = known;
    if (name.isEmpty())
        return {};
    QString columns = QStringLiteral("*");
    if (name == u"Users") {
        // Every column but the password hash.
        QStringList all;
        catalogueName(ThisDatabase, name, false, &all);
        QStringList kept;
        for (const QString &c : all)
            if (c.compare(u"Password", Qt::CaseInsensitive) != 0)
                kept.append(odbc::Dialect::quoteIdentifier(c));
        if (kept.isEmpty())
            return {};
        columns = kept.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, odbc::Dialect::quoteIdentifier(name));
    if (filtered)
        sql += QStringLiteral(" WHERE \"Active\" = ?");
    return sql;
}

Variant DataRules::GetListForRead(const QString &ThisDatabase, const QString &TableName)
{
    auto rs = std::make_shared<Recordset>();
    const QString sql = listStatement(ThisDatabase, TableName, true);
    if (!sql.isEmpty())
        openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockReadOnly,
                      {activeParameter(Variant(m_activeFlagValue))});
    return Variant(rs);
}

Variant DataRules::GetListRS(const QString &ThisDatabase, const QString &TableName, const Variant &ActiveFlag)
{
    auto rs = std::make_shared<Recordset>();
    const bool filtered = !ActiveFlag.isMissing();
    const QString sql = listStatement(ThisDatabase, TableName, filtered);
    if (!sql.isEmpty())
        openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic,
                      filtered ? QList<Variant>{activeParameter(ActiveFlag)} : QList<Variant>{});
    return Variant(rs);
}

Variant DataRules::GetList(const QString &ThisDatabase, const QString &TableName)
{
    RecordArray<ListItemRecord> items;
    const QString sql = listStatement(ThisDatabase, TableName, true);
    if (sql.isEmpty())
        return items.toVariant();
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockReadOnly,
                       {activeParameter(Variant(m_activeFlagValue))}))
        return items.toVariant();
    tryStep([&] {
        const qint32 n = rs->recordCount();
        items = RecordArray<ListItemRecord>(n);
        const int name = rs->indexOf(QStringLiteral("Name"));
        const int active = rs->indexOf(QStringLiteral("Active"));
        for (qint32 i = 1; i <= n; ++i) {
            ListItemRecord &item = items[i];
            tryStep([&] { item.setField(QStringLiteral("ID"), rs->value(0)); });
            tryStep([&] { item.setField(QStringLiteral("Active"), rs->value(active)); });
            tryStep([&] { item.setField(QStringLiteral("Name"), rs->value(name)); });
            tryStep([&] { rs->moveNext(); });
        }
    });
    tryStep([&] { rs->close(); });
    return items.toVariant();
}

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria)
{
    auto rs = std::make_shared<Recordset>();
    const auto condition = SummaryCriteria::parse(SQLcriteria);
    if (!condition)
        return Variant(rs); // refused: nothing reaches the database
    const QString sql = summaryStatement(condition->sql, false);
    openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic, condition->parameters);
    return Variant(rs);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria)
{
    const auto condition = SummaryCriteria::parse(SQLcriteria);
    if (!condition)
        return RecordArray<ProjectSummaryRecord>().toVariant();
    const QString sql = summaryStatement(condition->sql, true);
    return readRecords<ProjectSummaryRecord>(ThisDatabase, sql, condition->parameters, true);
}

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    auto rs = std::make_shared<Recordset>();
    const auto condition = SearchCriteriaSql::build(SQLcriteria);
    if (!condition)
        return Variant(rs); // refused: nothing reaches the database
    const QString sql = summaryStatement(condition->sql, true);
    openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic, condition->parameters);
    return Variant(rs);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    const auto condition = SearchCriteriaSql::build(SQLcriteria);
    if (!condition)
        return RecordArray<ProjectSummaryRecord>().toVariant();
    const QString sql = summaryStatement(condition->sql, true);
    return readRecords<ProjectSummaryRecord>(ThisDatabase, sql, condition->parameters, true);
}

Variant DataRules::GetProjectRS(const QString &ThisDatabase, const QString &ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockBatchOptimistic,
                  {projectKey(ProjectID)});
    return Variant(rs);
}

Variant DataRules::GetProject(const QString &ThisDatabase, const QString &ProjectID)
{
    ProjectRecord project;
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockReadOnly,
                  {projectKey(ProjectID)});
    bool found = false;
    tryStep([&] { found = rs->recordCount() > 0; });
    if (found && tryStep([&] { rs->moveFirst(); }))
        ReadProjectRecord(*rs, project);
    tryStep([&] { rs->close(); });
    return Variant(project);
}

void DataRules::ReadProjectRecord(Recordset &rs, ProjectRecord &record)
{
    static const QStringList names = ProjectRecord::fieldNames();
    for (const int i : ProjectRecord::visitingOrder()) {
        Variant value;
        if (!tryStep([&] { value = rs.value(names[i]); }))
            continue;
        if (value.isNull()) {
            setError(errnum::InvalidUseOfNull); // the field keeps its value, as a failed conversion would
            continue;
        }
        tryStep([&] { record.setField(i, value); });
    }
}

void DataRules::WriteProjectRecord(Recordset &rs, const ProjectRecord &record)
{
    m_fieldExitReached = false;
    static const QStringList names = ProjectRecord::fieldNames();
    for (const int i : ProjectRecord::visitingOrder())
        tryStep([&] { WriteProjectField(rs, names[i], record.field(i)); });
}

void DataRules::WriteProjectField(Recordset &rs, const QString &column, const Variant &value)
{
    if (m_fieldExitReached)
        return;
    tryStep([&] { rs.setValue(column, value); });
    if (m_diagnosticUpdateByField)
        tryStep([&] { rs.update(); });
    if (!m_diagnosticMode)
        return;
    if (column.compare(m_diagnosticSubField, Qt::CaseInsensitive) == 0) {
        tryStep([&] { rs.setValue(column, m_diagnosticSubValue); });
        TraceLine(QStringLiteral("  Substituted ") + column + QStringLiteral("='") + cstr(m_diagnosticSubValue)
                  + QStringLiteral("'"));
    }
    if (column.compare(m_diagnosticFieldExit, Qt::CaseInsensitive) == 0) {
        TraceLine(QStringLiteral("  <--- Exiting after field ") + column);
        m_fieldExitReached = true;
    }
}

qint32 DataRules::CreateNewProject(const QString &ThisDatabase, const std::shared_ptr<Recordset> &rs)
{
    // The connection string of the calling PutProject is used as it is, without a trace block.
    m_sqlString = QStringLiteral("SELECT * FROM \"Projects\" WHERE \"ProjectID\" = 0");
    clearError();
    tryStep([&] {
        rs->setCursorLocation(adUseServer);
        rs->open(m_sqlString, m_connectionString, adOpenKeyset, adLockOptimistic);
    });
    TraceError(QStringLiteral("Open"));
    if (!tryStep([&] { rs->addNew(); }))
        return 0;
    const QString connectionString = m_connectionString;
    const qint32 id = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
    m_connectionString = connectionString;
    if (id == 0)
        return 0; // no number: nothing is stored
    tryStep([&] { rs->setValue(QStringLiteral("ProjectID"), Variant(id)); });
    if (m_diagnosticMode)
        TraceLine(QStringLiteral("CreateNewProject - ProjectID=") + QString::number(id));
    DiagnosticDelay();
    return id;
}

Variant DataRules::PutProject(const QString &ThisDatabase, const ProjectRecord &ThisProject)
{
    ProjectRecord copy = ThisProject;
    // Built before the statement, so a trace block shows the previous one.
    BuildConnectionString(ThisDatabase);
    qint32 id = copy.ProjectID;
    auto rs = std::make_shared<Recordset>();
    bool haveRow = false;
    if (id == 0) {
        // A new project is stored in one update, fields and all: a failure
        // leaves no empty row behind.
        id = CreateNewProject(ThisDatabase, rs);
        copy.ProjectID = id;
        haveRow = id != 0;
    } else {
        m_sqlString = kProjectStatement;
        clearError();
        tryStep([&] {
            rs->setCursorLocation(adUseServer);
            rs->open(m_sqlString, m_connectionString, adOpenKeyset, adLockOptimistic, -1, {Variant(id)});
        });
        TraceError(QStringLiteral("Open"));
        qint32 count = -1;
        tryStep([&] { count = rs->recordCount(); });
        haveRow = count == 1 && tryStep([&] { rs->moveFirst(); });
    }
    qint32 result = 0;
    if (haveRow) {
        WriteProjectRecord(*rs, copy);
        const bool stored = tryStep([&] { rs->update(); });
        TraceError(QStringLiteral("Update"));
        if (stored)
            result = id;
    }
    if (result == 0) {
        // Written whether tracing or not: a save that stored nothing must not pass unnoticed.
        m_trace.line(QStringLiteral("PutProject - ERROR did not retrieve record ") + QString::number(id));
    }
    DiagnosticDelay();
    tryStep([&] { rs->close(); });
    return Variant(result);
}

Variant DataRules::PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS)
{
    if (!ProjectRS) {
        setError(errnum::ObjectNotSet);
        return Variant(qint32(0));
    }
    qint32 id = 0;
    tryStep([&] { id = clng(ProjectRS->value(QStringLiteral("ProjectID"))); });
    auto rs = std::make_shared<Recordset>();
    const bool opened = openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset,
                                      adLockOptimistic, {Variant(id)});
    if (!opened)
        return Variant(qint32(0));
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    if (count != 0 && id != 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        tryStep([&] { rs->addNew(); });
        id = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
        if (id == 0)
            return Variant(qint32(0));
    }
    qint32 columns = 0;
    tryStep([&] { columns = rs->fieldCount(); });
    for (int i = 0; i < columns; ++i)
        tryStep([&] { rs->setValue(i, ProjectRS->value(i)); });
    tryStep([&] { rs->setValue(QStringLiteral("ProjectID"), Variant(id)); });
    const bool stored = tryStep([&] { rs->update(); });
    if (!stored)
        m_trace.line(QStringLiteral("PutProjectRS - ERROR did not store record ") + QString::number(id));
    tryStep([&] { rs->close(); });
    return Variant(stored ? id : qint32(0));
}

Variant DataRules::EditProject(const QString &ThisDatabase, qint32 &ProjectID, const bool &CanEdit)
{
    auto rs = std::make_shared<Recordset>();
    if (CanEdit)
        openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset, adLockOptimistic,
                      {Variant(ProjectID)});
    else
        openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockReadOnly,
                      {Variant(ProjectID)});
    if (ProjectID == 0) {
        tryStep([&] { rs->addNew(); });
        ProjectID = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
        const qint32 id = ProjectID;
        if (id == 0) {
            // No number could be drawn: no row is stored under the key 0.
            tryStep([&] { rs->cancelUpdate(); });
            return Variant(rs);
        }
        const auto set = [&](const char *column, const Variant &value) {
            tryStep([&] { rs->setValue(QString::fromLatin1(column), value); });
        };
        set("ProjectID", Variant(id));
        set("BaselineStart", Variant(Date::now()));
        set("BaselineFinish", Variant(Date::now().addDays(1)));
        set("ActualStart", Variant(Date::now()));
        set("ActualFinish", Variant(Date::now().addDays(1)));
        for (const char *zero : {"PercentDurationComplete", "BaselineWork", "ActualWork", "PercentWorkComplete",
                                 "BaselineCost", "ActualCost", "PercentCostComplete", "StatusID", "PhaseID",
                                 "ComplexityID"})
            set(zero, Variant(0));
        tryStep([&] { rs->update(); });
    }
    return Variant(rs);
}

void DataRules::DeleteProject(const QString &ThisDatabase, qint32 ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset, adLockOptimistic,
                       {Variant(ProjectID)}))
        return;
    if (tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { rs->deleteRecord(); });
    tryStep([&] { rs->close(); });
}

Variant DataRules::readRecordset(const QString &ThisDatabase, const QString &statement,
                                 const QList<Variant> &parameters)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, statement, adUseClient, adOpenStatic, adLockBatchOptimistic, parameters);
    return Variant(rs);
}

// The record's first field is the table's key, with a counter of its own name.
template<class R>
Variant DataRules::putRecord(const QString &ThisDatabase, const QString &table, const R &record, bool traceSteps)
{
    R copy = record;
    const QString keyColumn = copy.fieldName(0);
    qint32 id = clng(copy.field(0));
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase,
                  QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                      .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                  adUseServer, adOpenKeyset, adLockOptimistic, {Variant(id)});
    if (traceSteps)
        TraceError(QStringLiteral("Open"));
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    bool ready = false;
    if (count != 0 && id != 0) {
        ready = tryStep([&] { rs->moveFirst(); });
    } else {
        // A record whose key names no row is stored under a new key; no key, no row.
        ready = tryStep([&] { rs->addNew(); });
        id = GetUniqueID(ThisDatabase, keyColumn);
        ready = ready && id != 0;
        copy.setField(0, Variant(id));
    }
    bool stored = false;
    if (ready) {
        for (int i = 0; i < copy.fieldCount(); ++i)
            tryStep([&] { rs->setValue(copy.fieldName(i), copy.field(i)); });
        stored = tryStep([&] { rs->update(); });
    }
    if (traceSteps)
        TraceError(QStringLiteral("Update"));
    tryStep([&] { rs->close(); });
    // A row that was not written is reported as 0, not under the key it would have had.
    return Variant(stored ? id : qint32(0));
}

Variant DataRules::editRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 &id)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase,
                  QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                      .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                  adUseServer, adOpenKeyset, adLockOptimistic, {Variant(id)});
    if (id == 0) {
        const bool added = tryStep([&] { rs->addNew(); });
        id = GetUniqueID(ThisDatabase, keyColumn);
        if (added && id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no number: no row under the key 0
        } else if (added) {
            tryStep([&] { rs->setValue(keyColumn, Variant(id)); });
            tryStep([&] { rs->update(); });
        }
    }
    return Variant(rs);
}

void DataRules::deleteRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 id,
                          CursorType cursorType)
{
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase,
                       QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                           .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                       adUseServer, cursorType, adLockOptimistic, {Variant(id)}))
        return;
    if (tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { rs->deleteRecord(); });
    tryStep([&] { rs->close(); });
}

namespace {

// Rows of one project, or of every project when the ID is 0.
QString ofProject(const QString &from, qint32 projectId, QList<Variant> &parameters)
{
    if (projectId == 0)
        return QStringLiteral("SELECT * FROM %1").arg(odbc::Dialect::quoteIdentifier(from));
    parameters = {Variant(projectId)};
    return QStringLiteral("SELECT * FROM %1 WHERE \"ProjectID\" = ?").arg(odbc::Dialect::quoteIdentifier(from));
}

const QString kHistoryGraph = QStringLiteral(
    "SELECT \"RefreshedDate\", \"PercentDurationComplete\", \"PercentCostComplete\", \"PercentWorkComplete\" "
    "FROM \"History\" WHERE \"ProjectID\" = ? ORDER BY \"HistoryID\" DESC");

} // namespace

Variant DataRules::GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportMinutes"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportMinutes"), ProjectID, parameters);
    return readRecords<MinuteRecord>(ThisDatabase, sql, parameters);
}

Variant DataRules::PutMinute(const QString &ThisDatabase, const MinuteRecord &ThisMinute)
{
    return putRecord(ThisDatabase, QStringLiteral("Minutes"), ThisMinute, true);
}

Variant DataRules::EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID)
{
    return editRow(ThisDatabase, QStringLiteral("Minutes"), QStringLiteral("MinuteID"), MinuteID);
}

void DataRules::DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID)
{
    deleteRow(ThisDatabase, QStringLiteral("Minutes"), QStringLiteral("MinuteID"), MinuteID, adOpenStatic);
}

Variant DataRules::GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportDocuments"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportDocuments"), ProjectID, parameters);
    return readRecords<DocumentRecord>(ThisDatabase, sql, parameters);
}

Variant DataRules::EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID)
{
    return editRow(ThisDatabase, QStringLiteral("Documents"), QStringLiteral("DocumentID"), DocumentID);
}

Variant DataRules::PutDocument(const QString &ThisDatabase, const DocumentRecord &ThisDocument)
{
    return putRecord(ThisDatabase, QStringLiteral("Documents"), ThisDocument, true);
}

Variant DataRules::GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID)
{
    auto rs = std::make_shared<Recordset>();
    Variant result(QString{});
    if (!openRecordset(rs, ThisDatabase, QStringLiteral("SELECT * FROM \"Documents\" WHERE \"DocumentID\" = ?"),
                       adUseClient, adOpenForwardOnly, adLockReadOnly, {Variant(DocumentID)}))
        return result; // the connection's error stays for the caller
    if (tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { result = rs->value(QStringLiteral("FileName")); });
    tryStep([&] { rs->close(); });
    return result;
}

void DataRules::DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID)
{
    deleteRow(ThisDatabase, QStringLiteral("Documents"), QStringLiteral("DocumentID"), DocumentID, adOpenStatic);
}

Variant DataRules::GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecordset(ThisDatabase,
                         QStringLiteral("SELECT * FROM \"History\" WHERE \"ProjectID\" = ? ORDER BY \"HistoryID\" DESC"),
                         {Variant(ProjectID)});
}

Variant DataRules::GetHistoryGraphDataRS(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecordset(ThisDatabase, kHistoryGraph, {Variant(ProjectID)});
}

Variant DataRules::GetHistoryGraphData(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecords<HistoryPointRecord>(ThisDatabase, kHistoryGraph, {Variant(ProjectID)});
}

Variant DataRules::EditProjectHistory(const QString &ThisDatabase, qint32 &HistoryID)
{
    return editRow(ThisDatabase, QStringLiteral("History"), QStringLiteral("HistoryID"), HistoryID);
}

void DataRules::DeleteProjectHistory(const QString &ThisDatabase, qint32 HistoryID)
{
    deleteRow(ThisDatabase, QStringLiteral("History"), QStringLiteral("HistoryID"), HistoryID, adOpenKeyset);
}

Variant DataRules::GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("Milestones"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("Milestones"), ProjectID, parameters);
    return readRecords<MilestoneRecord>(ThisDatabase, sql, parameters);
}

Variant DataRules::EditProjectMilestones(const QString &ThisDatabase, qint32 ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, QStringLiteral("SELECT * FROM \"Milestones\" WHERE \"ProjectID\" = ?"),
                  adUseServer, adOpenKeyset, adLockOptimistic, {Variant(ProjectID)});
    return Variant(rs);
}

namespace {

// The tables whose rows belong to a project, and their archive tables.
const QStringList kAssociatedTables = {"History", "Milestones", "Documents", "Minutes"};
const QList<QPair<QString, QString>> kArchivePairs = {{"Projects", "ArchiveProjects"},
                                                      {"History", "ArchiveHistory"},
                                                      {"Documents", "ArchiveDocuments"},
                                                      {"Minutes", "ArchiveMinutes"},
                                                      {"Milestones", "ArchiveMilestones"}};

QString knownName(const QStringList &names, const QString &name)
{
    for (const QString &known : names)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

QStringList columnsOf(odbc::OdbcConnection &connection, const QString &table)
{
    odbc::OdbcStatement statement(connection);
    statement.executeDirect(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(odbc::Dialect::quoteIdentifier(table)));
    QStringList names;
    for (SQLUSMALLINT c = 1; c <= statement.columnCount(); ++c)
        names.append(statement.describe(c).name);
    return names;
}

const QString kWizardSteps =
    QStringLiteral("SELECT * FROM \"Wizard\" WHERE \"GroupName\" = ? ORDER BY \"Step\", \"WizardID\"");
const QString kReports =
    QStringLiteral("SELECT * FROM \"Documents\" WHERE \"UserID\" = ? AND \"DocTypeID\" = 1");
const QString kTemplates = QStringLiteral("SELECT * FROM \"Documents\" WHERE \"DocTypeID\" = 2");

} // namespace

// All of a project's rows go at once, in one transaction, or none do.
void DataRules::DeleteProjectAssociations(const QString &ThisDatabase, qint32 ProjectID, const QString &TableName)
{
    const QString table = knownName(kAssociatedTables, TableName);
    if (table.isEmpty())
        return;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"ProjectID\" = ?").arg(odbc::Dialect::quoteIdentifier(table));
    inTransaction(ThisDatabase, sql, [&](odbc::OdbcConnection &connection) {
        odbc::OdbcStatement statement(connection);
        statement.execute(sql, {odbc::OdbcValue::parameter(Variant(ProjectID))});
    });
}

// The project's rows are copied into the archive table and removed from the
// source in one transaction: a failure anywhere leaves both tables as they were.
void DataRules::ArchiveTable(const QString &ThisDatabase, const QString &TableName, const QString &ArchiveName,
                             qint32 ProjectID)
{
    QString source;
    QString archive;
    for (const auto &pair : kArchivePairs)
        if (pair.first.compare(TableName, Qt::CaseInsensitive) == 0
            && pair.second.compare(ArchiveName, Qt::CaseInsensitive) == 0) {
            source = pair.first;
            archive = pair.second;
        }
    if (source.isEmpty())
        return;
    inTransaction(ThisDatabase,
                  QStringLiteral("SELECT * FROM %1 WHERE \"ProjectID\" = ?").arg(odbc::Dialect::quoteIdentifier(source)),
                  [&](odbc::OdbcConnection &connection) { archiveRows(connection, source, archive, ProjectID); });
}

void DataRules::archiveRows(odbc::OdbcConnection &connection, const QString &source, const QString &archive,
                            qint32 ProjectID)
{
    const QString quotedSource = odbc::Dialect::quoteIdentifier(source);
    const Variant project(ProjectID);
    odbc::OdbcStatement counting(connection);
    counting.execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"ProjectID\" = ?").arg(quotedSource),
                     {odbc::OdbcValue::parameter(project)});
    if (!counting.fetch() || counting.integer(1).value_or(0) < 1)
        return; // nothing to archive: the archive table is not touched
    counting.closeCursor();

    // Every column of the source must have its namesake in the archive.
    const QStringList sourceColumns = columnsOf(connection, source);
    const QStringList archiveColumns = columnsOf(connection, archive);
    QStringList quoted;
    for (const QString &column : sourceColumns) {
        if (!archiveColumns.contains(column, Qt::CaseInsensitive))
            raiseError(rserr::ItemNotFound, QStringLiteral("The archive table has no column %1").arg(column));
        quoted.append(odbc::Dialect::quoteIdentifier(column));
    }
    const QString list = quoted.join(QStringLiteral(", "));
    m_sqlString = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE \"ProjectID\" = ?")
                      .arg(odbc::Dialect::quoteIdentifier(archive), list, quotedSource);
    if (m_diagnosticMode)
        TraceConnection();
    odbc::OdbcStatement copy(connection);
    copy.execute(m_sqlString, {odbc::OdbcValue::parameter(project)});
    odbc::OdbcStatement remove(connection);
    remove.execute(QStringLiteral("DELETE FROM %1 WHERE \"ProjectID\" = ?").arg(quotedSource),
                   {odbc::OdbcValue::parameter(project)});
}

// A project with its rows in the other tables, removed or archived as one
// unit: when any table fails, every table keeps what it had.
void DataRules::DeleteProjectWithAssociations(const QString &ThisDatabase, qint32 ProjectID)
{
    inTransaction(ThisDatabase, kProjectStatement, [&](odbc::OdbcConnection &connection) {
        for (const QString &table : QStringList{QStringLiteral("Projects")} + kAssociatedTables) {
            odbc::OdbcStatement remove(connection);
            remove.execute(QStringLiteral("DELETE FROM %1 WHERE \"ProjectID\" = ?").arg(odbc::Dialect::quoteIdentifier(table)),
                           {odbc::OdbcValue::parameter(Variant(ProjectID))});
        }
    });
}

void DataRules::ArchiveProject(const QString &ThisDatabase, qint32 ProjectID)
{
    inTransaction(ThisDatabase, kProjectStatement, [&](odbc::OdbcConnection &connection) {
        for (const auto &[source, archive] : kArchivePairs)
            archiveRows(connection, source, archive, ProjectID);
    });
}

Variant DataRules::GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                               const Variant &OptionDefault)
{
    clearError();
    auto rs = std::make_shared<Recordset>();
    // Without a connection the default is answered and the connection's error stays.
    if (!openRecordset(rs, cstr(ThisDatabase),
                       QStringLiteral("SELECT * FROM \"Options\" WHERE \"Category\" = ? AND \"Item\" = ?"),
                       adUseClient, adOpenForwardOnly, adLockReadOnly,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return OptionDefault;
    Variant result;
    if (!tryStep([&] { rs->moveFirst(); })) {
        result = OptionDefault;
        SetDBoption(ThisDatabase, OptionCategory, OptionItem, OptionDefault);
    } else {
        clearError();
        const Variant stored = rs->value(QStringLiteral("Value"));
        // A Null value reads as an empty text; the row is left as it is.
        result = stored.isNull() ? Variant(QString()) : Variant(cstr(stored));
        clearError();
    }
    tryStep([&] { rs->close(); });
    return result;
}

void DataRules::SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                            const Variant &OptionValue)
{
    const QString database = cstr(ThisDatabase);
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, database,
                       QStringLiteral("SELECT * FROM \"Options\" WHERE \"Category\" = ? AND \"Item\" = ?"),
                       adUseServer, adOpenKeyset, adLockOptimistic,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return;
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    // An existing option keeps its OptionID: the administration program finds
    // option rows by it. Only a new row draws one.
    if (count > 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        tryStep([&] { rs->addNew(); });
        const qint32 id = GetUniqueID(database, QStringLiteral("OptionID"));
        if (id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no row under the key 0
            return;
        }
        tryStep([&] { rs->setValue(QStringLiteral("OptionID"), Variant(id)); });
    }
    tryStep([&] { rs->setValue(QStringLiteral("Category"), Variant(cstr(OptionCategory))); });
    tryStep([&] { rs->setValue(QStringLiteral("Item"), Variant(cstr(OptionItem))); });
    tryStep([&] {
        rs->setValue(QStringLiteral("Value"), OptionValue.isNull() ? OptionValue : Variant(cstr(OptionValue)));
    });
    tryStep([&] { rs->update(); });
    tryStep([&] { rs->close(); });
}

Variant DataRules::GetWizardRS(const QString &ThisDatabase, const QString &GroupName)
{
    return readRecordset(ThisDatabase, kWizardSteps, {Variant(GroupName)});
}

Variant DataRules::GetWizard(const QString &ThisDatabase, const QString &GroupName)
{
    return readRecords<WizardStepRecord>(ThisDatabase, kWizardSteps, {Variant(GroupName)});
}

Variant DataRules::EditWizard(const QString &ThisDatabase, const QString &GroupName)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, kWizardSteps, adUseClient, adOpenKeyset, adLockOptimistic, {Variant(GroupName)});
    return Variant(rs);
}

Variant DataRules::GetReportsRS(const QString &ThisDatabase, qint32 UserID)
{
    return readRecordset(ThisDatabase, kReports, {Variant(UserID)});
}

Variant DataRules::GetReports(const QString &ThisDatabase, qint32 UserID)
{
    return readRecords<DocumentRecord>(ThisDatabase, kReports, {Variant(UserID)});
}

Variant DataRules::GetTemplatesRS(const QString &ThisDatabase)
{
    return readRecordset(ThisDatabase, kTemplates, {});
}

Variant DataRules::GetTemplates(const QString &ThisDatabase)
{
    return readRecords<DocumentRecord>(ThisDatabase, kTemplates, {});
}

Variant DataRules::GetTemplatesFor(const QString &ThisDatabase, const qint32 &PhaseID, const qint32 &ComplexityID)
{
    return readRecords<DocumentRecord>(ThisDatabase,
                                       kTemplates + QStringLiteral(" AND \"PhaseID\" = ? AND \"ComplexityID\" <= ?"),
                                       {Variant(PhaseID), Variant(ComplexityID)});
}

} // namespace hv::data
