#pragma once

#include <QList>
#include <QString>

namespace hv::business {
class ProjectBusiness;
}

namespace hv::reports {

// The report definitions that ship with the program and their registration
// as system reports (DocTypeID 1, UserID 0) of a database.
class StandardReports
{
public:
    struct Entry
    {
        QString name;        // the report's name, as the options and callers use it
        QString description;
    };
    static const QList<Entry> &all();

    // $HV_REPORTS_DIR, else share/corvena/reports beside the program, else the
    // source tree's definitions.
    static QString folder();
    static QString fileOf(const QString &folder, const QString &name);

    // The user's copy of the definitions: $XDG_DATA_HOME/Halvenor/reports.
    static QString userFolder();
    // The folder whose files a database's system reports should name, so that
    // they outlive the checkout or build tree the set-up ran from: an
    // install's share/corvena/reports as it is, any other source copied into
    // userFolder() (a file there already is kept, it may have been edited).
    // Empty, with the reason in *problem, when a definition cannot be put there.
    static QString installDefinitions(QString *problem = nullptr);

    struct Outcome
    {
        int added = 0;
        int present = 0;   // already registered (same name or file), left as they are
        QStringList failed; // names that could not be registered
        bool ok() const { return failed.isEmpty(); }
    };
    // Registers every standard report not yet registered as a system report.
    // Running it again adds nothing.
    static Outcome registerSystemReports(business::ProjectBusiness &business, const QString &ThisDatabase,
                                         const QString &definitionsFolder = folder());
    // The Report and Mail menus list the options "Reports"/"StandardReportName1"
    // to 9. When none of them holds a name, they get the standard reports in
    // order; options an administrator has set are left alone. Returns the number
    // written; a failed read or write raises to the caller.
    static int fillReportOptions(business::ProjectBusiness &business, const QString &ThisDatabase);
};

} // namespace hv::reports
