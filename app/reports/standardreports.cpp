/*
 * Keeps a fixed list of the five shipped report definitions and makes them usable by a database.
 * folder() picks where the definitions come from: an environment variable, then an install's share
 * folder beside the program, then the source tree's folder known at build time.
 * installDefinitions() copies them into the user's data folder unless the source already is the
 * install folder. registerSystemReports() adds each missing one as a document record, and
 * fillReportOptions() writes their names into the Reports menu options. fileOf() adds ".rpt" to
 * the entry name, so each file on disk must carry its entry's name.
 */
#include "app/reports/standardreports.h"
#include "buildpaths.h"

#include "app/session/result.h"
#include "business/interface/projectbusiness.h"
#include "records/documentrecord.h"
#include "records/recordarray.h"
#include "app/reports/documentstatus.h"
#include "platform/values/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace hv::reports {

const QList<StandardReports::Entry> &StandardReports::all()
{
    // Built once, on the first call. The order here is the order fillReportOptions fills the
    // option slots, so moving an entry changes which menu item names which report.
    static const QList<Entry> entries = {
        {QStringLiteral("Status report"), QStringLiteral("Each project's state, reports and milestones, one project a page")},
        {QStringLiteral("Minutes"), QStringLiteral("Minute items of each project by type, with their state")},
        {QStringLiteral("Project list"), QStringLiteral("Projects by programme with their costs and totals")},
        {QStringLiteral("Milestones"), QStringLiteral("Milestones of each project with their slip")},
        {QStringLiteral("Documents"), QStringLiteral("Documents of each project with their status")},
    };
    return entries;
}

namespace {

// share/corvena/reports of an install, beside the program's bin folder.
QString installedFolder()
{
    // Without an application object there is no program folder to ask, so this gives an empty
    // result and folder() falls through to the source tree.
    if (!QCoreApplication::instance())
        return {};
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/corvena/reports"));
    // cleanPath removes the "../", so the path handed on is plain.
    return QFileInfo(installed).isDir() ? QDir::cleanPath(installed) : QString();
}

} // namespace

QString StandardReports::folder()
{
    const QString fromEnvironment = qEnvironmentVariable("HV_REPORTS_DIR");
    // A variable that is set but empty counts as unset.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString installed = installedFolder();
    if (!installed.isEmpty())
        return installed;
    return QString::fromUtf8(hv::build::sourceReportsFolder());
}

QString StandardReports::userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Halvenor/reports"));
}

QString StandardReports::installDefinitions(QString *problem)
{
    const QString source = folder();
    // When the source is the install folder, its files are named as they stand and nothing is
    // copied. The emptiness check keeps an empty source from matching an empty install path.
    if (!source.isEmpty() && QFileInfo(source) == QFileInfo(installedFolder()))
        return QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString target = userFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target)) {
        if (problem)
            *problem = QStringLiteral("The folder \"%1\" could not be made.").arg(target);
        return {};
    }
    for (const Entry &entry : all()) {
        const QString to = fileOf(target, entry.name);
        // A file already in the user folder is kept, so edits survive. Running this again copies
        // only what is missing.
        if (QFileInfo::exists(to))
            continue;
        const QString from = fileOf(source, entry.name);
        // The first failed copy stops the loop. Files copied before it stay in place.
        if (!QFile::copy(from, to)) {
            if (problem)
                *problem = QStringLiteral("\"%1\" could not be copied to \"%2\".").arg(from, target);
            return {};
        }
        // A copy of a read-only install stays writable for its user.
        QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
    }
    return target;
}

QString StandardReports::fileOf(const QString &folder, const QString &name)
{
    return QDir(folder).absoluteFilePath(name + QStringLiteral(".rpt"));
}

StandardReports::Outcome StandardReports::registerSystemReports(business::ProjectBusiness &business,
                                                                const QString &ThisDatabase,
                                                                const QString &definitionsFolder)
{
    Outcome outcome;
    // If the lookup fails, nothing can be checked, so every entry is reported as failed.
    const auto registered = session::trapped(
        [&] { return RecordArray<DocumentRecord>::fromVariant(business.GetReports(ThisDatabase, 0)); });
    if (registered.failed()) {
        for (const Entry &e : all())
            outcome.failed.append(e.name);
        return outcome;
    }
    RecordArray<DocumentRecord> existing = registered.value;
    for (const Entry &entry : all()) {
        const QString file = fileOf(definitionsFolder, entry.name);
        bool present = false;
        // RecordArray indices run from 1 to upperBound. A record counts as this entry when its
        // name matches without regard to case, or when it points at the same file.
        for (qint32 i = 1; i <= existing.upperBound(); ++i) {
            if (existing[i].Name.compare(entry.name, Qt::CaseInsensitive) == 0
                || QFileInfo(existing[i].FileName) == QFileInfo(file))
                present = true;
        }
        if (present) {
            ++outcome.present;
            continue;
        }
        // A definition missing from the folder is reported as failed rather than registered.
        if (!QFileInfo(file).isFile()) {
            outcome.failed.append(entry.name);
            continue;
        }
        DocumentRecord record;
        // DocTypeID 1 with UserID 0 marks a system report. ProjectID 0 ties it to no project.
        record.DocTypeID = 1;
        record.UserID = 0;
        record.ProjectID = 0;
        record.DocumentStatusID = documentFileStatus(file);
        record.Name = entry.name;
        record.FileName = file;
        record.Description = entry.description;
        const QFileInfo info(file);
        // Created and modified both take the file's last-modified time.
        record.DateCreated = Date::fromDateTime(info.lastModified());
        record.DateLastModified = record.DateCreated;
        record.DateLastAccessed = Date::fromDateTime(info.lastRead());
        const auto id = session::trapped([&] { return business.PutDocument(ThisDatabase, record); });
        // The id counts only when the call did not fail and it is a positive number. Appending the
        // record lets later entries in this same run see it as present.
        if (!id.failed() && id.value.isNumber() && id.value.toLong() > 0) {
            record.DocumentID = id.value.toLong();
            existing.append(record);
            ++outcome.added;
        } else {
            outcome.failed.append(entry.name);
        }
    }
    return outcome;
}

int StandardReports::fillReportOptions(business::ProjectBusiness &business, const QString &ThisDatabase)
{
    const QString category = QStringLiteral("Reports");
    const auto item = [](int n) { return QStringLiteral("StandardReportName%1").arg(n); };
    // If any of the nine slots already holds a name, an administrator has set the menu. Nothing is
    // written, and 0 is returned.
    for (int n = 1; n <= 9; ++n) {
        if (!business.GetDBoption(Variant(ThisDatabase), Variant(category), Variant(item(n)), Variant(QString()))
                 .toString()
                 .isEmpty())
            return 0;
    }
    int written = 0;
    for (const Entry &entry : all()) {
        // There are at most nine slots. With the five entries, written ends at 5 and slots 6 to 9
        // stay empty.
        if (written == 9)
            break;
        // The pre-increment puts the first entry in StandardReportName1.
        business.SetDBoption(Variant(ThisDatabase), Variant(category), Variant(item(++written)), Variant(entry.name));
    }
    return written;
}

} // namespace hv::reports
