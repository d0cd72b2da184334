/*
 * Turns a project summary record into the text of each of the 23 list columns, and gives the
 * alignment, sort column and image key the list model asks for. Columns 0 to 15 are the shown
 * ones. Columns 16 to 22 repeat ID, priority, the two confidences and the three dates in
 * fixed-width forms. sortColumnFor sends a click on a shown column to its twin, so that a plain
 * text comparison puts these values in number or time order.
 */
#include "app/models/projectlistcolumns.h"

#include "platform/values/format.h"

#include <QDateTime>

namespace hv::models {

const std::array<const char *, ProjectListColumns::Count> ProjectListColumns::captions = {
    "Name",      "ID",           "Programme",       "Group",      "Unit",         "Manager",
    "Owner",     "Sponsor",      "Status",          "Phase",      "Priority",     "%Confidence",
    "%Admin",    "Modified",     "Refreshed",       "Created",    "SortID",       "SortPriority",
    "Sort%Confidence", "Sort%Admin", "SortModified", "SortRefreshed", "SortCreated"};

namespace {

QString percent(float value, int digits)
{
    // digits picks the pattern: 1 gives the short form of the shown columns 11 and 12, and any
    // other value gives the three-place form used by sort columns 18 and 19.
    return format(Variant(value), digits == 1 ? QStringLiteral("0%") : QStringLiteral("000%"));
}

QString mediumDate(const Date &date)
{
    return formatShownDate(date, QStringLiteral("Medium Date"));
}

QString sortDate(const Date &date)
{
    // "yyyy/mm/dd hh:mm", written directly from the stored day and time: the
    // list makes a hundred thousand of them on a click, and a local date and
    // time would look up the time zone for each.
    const QDate d = date.date();
    // An invalid day has no year, month and day fields to print, so it goes through the general
    // formatter with the same pattern instead.
    if (!d.isValid())
        return format(Variant(date), QStringLiteral("yyyy/mm/dd hh:mm"));
    const QTime h = date.time();
    // Every field is zero-padded to a fixed width, so comparing two of these strings character by
    // character gives the same answer as comparing the times.
    return QString::asprintf("%04d/%02d/%02d %02d:%02d", d.year(), d.month(), d.day(), h.hour(), h.minute());
}

} // namespace

QString ProjectListColumns::text(const ProjectSummaryRecord &p, int column)
{
    switch (column) {
    case 0:
        return p.Name;
    case 1:
        return QString::number(p.ProjectID);
    case 2:
        return p.ProgrammeName;
    case 3:
        return p.GroupName;
    case 4:
        return p.UnitName;
    case 5:
        return p.Manager;
    case 6:
        return p.Owner;
    case 7:
        return p.Sponsor;
    case 8:
        return p.StatusName;
    case 9:
        return p.PhaseName;
    case 10:
        return QString::number(p.Priority);
    case 11:
        return percent(p.ConfidenceProject, 1);
    case 12:
        return percent(p.ConfidenceAdmin, 1);
    case 13:
        return mediumDate(p.ModifiedDate);
    case 14:
        return mediumDate(p.RefreshedDate);
    case 15:
        return mediumDate(p.CreatedDate);
    case 16:
        // The fixed-width pattern keeps text order equal to number order for the sort. As plain
        // text, ID 42 would come before 7.
        return format(Variant(p.ProjectID), QStringLiteral("00000000"));
    case 17:
        return format(Variant(p.Priority), QStringLiteral("0000"));
    case 18:
        return percent(p.ConfidenceProject, 3);
    case 19:
        return percent(p.ConfidenceAdmin, 3);
    case 20:
        return sortDate(p.ModifiedDate);
    case 21:
        return sortDate(p.RefreshedDate);
    case 22:
        return sortDate(p.CreatedDate);
    // A column number outside 0 to 22 gives an empty string.
    default:
        return {};
    }
}

bool ProjectListColumns::rightAligned(int column)
{
    return column == 1 || column == 10 || column == 11 || column == 12;
}

// Only the seven columns with a hidden twin change: 1 to 16, 10 to 17, 11 to 18, 12 to 19, 13 to
// 20, 14 to 21 and 15 to 22. Every other column, the twins included, sorts by its own text.
int ProjectListColumns::sortColumnFor(int k)
{
    switch (k) {
    case 1:
        return 16;
    case 10:
        return 17;
    case 11:
        return 18;
    case 12:
        return 19;
    case 13:
        return 20;
    case 14:
        return 21;
    case 15:
        return 22;
    default:
        return k;
    }
}

QString ProjectListColumns::iconKey(const ProjectSummaryRecord &project)
{
    // Any status other than "Current" is its own key. A current project is split by
    // ConfidenceProject: 0.2 gives "Risky", 0.3 gives "Suspect", and 0.5 or more stays "Current".
    if (project.StatusName != u"Current")
        return project.StatusName;
    if (project.ConfidenceProject < 0.25f)
        return QStringLiteral("Risky");
    if (project.ConfidenceProject < 0.5f)
        return QStringLiteral("Suspect");
    return QStringLiteral("Current");
}

} // namespace hv::models
