/*
 * Opens a schedule saved as Project XML and exposes its project properties, tasks and resources.
 * open checks the class name, the file's existence, size and leading bytes, then ScheduleReader
 * streams the XML once. The reader collects the project's child elements, each task with its
 * baseline 0 and each resource as raw maps from element name to text. fill then converts these
 * into typed values in the ScheduleProject's m_properties, m_tasks and m_resources. property later
 * serves the stored values by lower-cased name, accepting only the names in kProperties.
 */
#include "platform/schedule/scheduleproject.h"

#include "platform/values/error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace hv {

namespace {

constexpr qint32 kCannotBind = 432; // "File name or class name not found during Automation operation"

// These are the 24 names property accepts, compared without regard to case. A listed name that the
// file did not supply raises a different error from an unlisted one.
const QStringList kProperties = {
    "Name",         "Title",          "Subject",         "Author",         "Company",       "KeyWords",
    "Comments",     "ProjectStart",   "ProjectFinish",   "CreationDate",   "LastSaveDate",  "BaselineStart",
    "BaselineFinish", "BaselineCost", "ActualCost",      "RemainingCost",  "BaselineDuration", "ActualDuration",
    "RemainingDuration", "BaselineWork", "ActualWork",   "RemainingWork",  "NumberOfResources", "NumberOfTasks"};

// "PT8H30M0S" or "P2DT4H0M0S" in minutes.
std::optional<double> minutesOf(const QString &text)
{
    // Every part after P is optional, so "P" or "PT" alone yields 0 minutes, while text without
    // the P yields nullopt. For example, "P2DT4H0M0S" is 2 × 1440 + 4 × 60 = 3,120 minutes,
    // "PT8H30M0S" is 510, and 30S adds 0.5.
    static const QRegularExpression iso(
        QStringLiteral(R"(^-?P(?:(\d+(?:\.\d+)?)D)?(?:T(?:(\d+(?:\.\d+)?)H)?(?:(\d+(?:\.\d+)?)M)?(?:(\d+(?:\.\d+)?)S)?)?$)"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const double days = m.captured(1).toDouble();
    const double hours = m.captured(2).toDouble();
    const double minutes = m.captured(3).toDouble();
    const double seconds = m.captured(4).toDouble();
    // Parts that were not captured convert to 0 and add nothing.
    const double total = days * 24 * 60 + hours * 60 + minutes + seconds / 60;
    // The pattern's optional leading minus negates the whole total.
    return text.trimmed().startsWith(u'-') ? -total : total;
}

// Text that is not an ISO date-time, including empty text, gives an empty Variant, which fill's
// set then does not store.
Variant dateOf(const QString &text)
{
    const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return {};
    return Variant(Date::fromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                   t.time().minute(), t.time().second()));
}

// Empty or non-numeric text gives an empty Variant rather than 0.
Variant numberOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? Variant(v) : Variant();
}

// MSPDI keeps amounts in hundredths of the currency.
Variant costOf(const QString &text)
{
    const Variant v = numberOf(text);
    // For example, "150000" becomes 1500.0, and an empty or non-numeric amount stays empty.
    return v.isEmpty() ? v : Variant(*v.valueIf<double>() / 100.0);
}

Variant durationOf(const QString &text)
{
    const auto m = minutesOf(text);
    return m ? Variant(*m) : Variant();
}

// Holds a task's child elements as raw text, keeping the baseline apart; conversion waits until
// fill.
struct RawTask
{
    QHash<QString, QString> fields;          // element name -> text
    // Only a Baseline whose Number is 0 is kept; other baselines are read through and dropped.
    QHash<QString, QString> baseline;        // of baseline number 0
};

struct RawResource
{
    QHash<QString, QString> fields;
};

} // namespace

// Reads the parts of an MSPDI document the refresh needs; refuses DTDs, so
// no entity of the file's choosing is ever resolved. What a file can make it
// hold is bounded as well as the file's size: millions of empty tasks fit
// under the size cap and took gigabytes.
class ScheduleReader
{
public:
    static constexpr int kMostTasks = 100000;
    static constexpr int kMostResources = 100000;
    static constexpr int kMostFields = 1000; // distinct child elements of a task, resource or the project
    static constexpr int kMostDepth = 64;    // elements inside one field


    // Nothing is written into project until fill runs after the whole document has been read. Any
    // earlier failure (a DTD, a root other than Project, too many tasks, resources or field kinds,
    // nesting too deep, or malformed XML) ends the read first.
    static void read(QIODevice &device, ScheduleProject &project)
    {
        QXmlStreamReader xml(&device);
        QHash<QString, QString> projectFields;
        QList<RawTask> tasks;
        QList<RawResource> resources;
        bool sawProject = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.tokenType() == QXmlStreamReader::DTD)
                fail(QStringLiteral("the file declares a document type, which schedule files do not"));
            if (!xml.isStartElement())
                continue;
            // The first start element is the root. It must be Project and is not stored itself.
            if (!sawProject) {
                if (xml.name() != u"Project")
                    fail(QStringLiteral("it is not a Project XML document"));
                sawProject = true;
                continue;
            }
            // Children of Tasks other than Task, and of Resources other than Resource, are read
            // through readText and discarded.
            if (xml.name() == u"Tasks") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"Task") {
                        // The count is checked before appending, so at most kMostTasks tasks are
                        // kept and one more ends the read.
                        if (tasks.size() >= kMostTasks)
                            fail(QStringLiteral("it has more than %1 tasks").arg(kMostTasks));
                        tasks.append(readTask(xml));
                    } else {
                        readText(xml);
                    }
                }
            } else if (xml.name() == u"Resources") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"Resource") {
                        if (resources.size() >= kMostResources)
                            fail(QStringLiteral("it has more than %1 resources").arg(kMostResources));
                        RawResource r;
                        while (xml.readNextStartElement())
                            insertField(r.fields, xml.name().toString(), readText(xml));
                        resources.append(r);
                    } else {
                        readText(xml);
                    }
                }
            } else {
                // Any other child of Project becomes a project field holding its own text, with
                // its children skipped; a repeated name keeps the last text.
                insertField(projectFields, xml.name().toString(), readText(xml));
            }
        }
        // Stream errors such as malformed or truncated XML make atEnd true and end the loop; they
        // are raised here with their line number.
        if (xml.hasError())
            fail(QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber()));
        if (!sawProject)
            fail(QStringLiteral("it is empty"));
        fill(project, projectFields, tasks, resources);
    }

private:
    // Declared noreturn, so each caller carries on after a check only when that check passed.
    [[noreturn]] static void fail(const QString &why)
    {
        raiseError(kCannotBind, QStringLiteral("The schedule file cannot be read: %1.").arg(why));
    }

    // The text of the current element without that of its children; the
    // children are passed over, no deeper than kMostDepth.
    static QString readText(QXmlStreamReader &xml)
    {
        QString text;
        // Depth starts at 1 for the element already opened. The loop ends when that element's end
        // tag brings depth to 0, or when input runs out.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth > kMostDepth)
                    fail(QStringLiteral("its elements are nested deeper than %1").arg(kMostDepth));
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                // Only text directly inside the element is kept: <Name>a<b>x</b>c</Name> gives
                // "ac".
                if (depth == 1)
                    text += xml.text();
                break;
            default:
                break;
            }
        }
        return text;
    }

    static void insertField(QHash<QString, QString> &fields, const QString &name, const QString &text)
    {
        // The cap counts distinct names only, so a repeated name overwrites its earlier text
        // without growing the hash.
        if (fields.size() >= kMostFields && !fields.contains(name))
            fail(QStringLiteral("an element has more than %1 kinds of child elements").arg(kMostFields));
        fields.insert(name, text);
    }

    static RawTask readTask(QXmlStreamReader &xml)
    {
        RawTask t;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Baseline") {
                QHash<QString, QString> b;
                while (xml.readNextStartElement())
                    insertField(b, xml.name().toString(), readText(xml));
                // A later Baseline numbered 0 replaces an earlier one.
                if (b.value(QStringLiteral("Number")).trimmed() == u"0")
                    t.baseline = b;
            } else {
                insertField(t.fields, xml.name().toString(), readText(xml));
            }
        }
        return t;
    }

    static void fill(ScheduleProject &p, const QHash<QString, QString> &f, const QList<RawTask> &tasks,
                     const QList<RawResource> &resources)
    {
        // Stores only non-empty values, under lower-cased keys. A missing or unreadable element
        // therefore leaves the property absent, and property then raises its no-value error.
        auto set = [&](const char *name, const Variant &value) {
            if (!value.isEmpty())
                p.m_properties.insert(QString::fromLatin1(name).toLower(), value);
        };
        auto text = [&](const char *element) {
            // Tells a present element, even one with no text, apart from an absent one, which
            // gives an empty Variant.
            return f.contains(QString::fromLatin1(element)) ? Variant(f.value(QString::fromLatin1(element))) : Variant();
        };
        set("Name", text("Name"));
        set("Title", text("Title"));
        set("Subject", text("Subject"));
        set("Author", text("Author"));
        set("Company", text("Company"));
        set("KeyWords", text("Keywords"));
        set("Comments", text("Comments"));
        set("ProjectStart", dateOf(f.value(QStringLiteral("StartDate"))));
        set("ProjectFinish", dateOf(f.value(QStringLiteral("FinishDate"))));
        set("CreationDate", dateOf(f.value(QStringLiteral("CreationDate"))));
        set("LastSaveDate", dateOf(f.value(QStringLiteral("LastSaved"))));

        // The project's own figures are those of its summary task (UID 0).
        for (const RawTask &t : tasks) {
            // If several tasks have UID 0, each overwrites the figures it supplies, and the last
            // one wins.
            if (t.fields.value(QStringLiteral("UID")).trimmed() != u"0")
                continue;
            set("BaselineStart", dateOf(t.baseline.value(QStringLiteral("Start"))));
            set("BaselineFinish", dateOf(t.baseline.value(QStringLiteral("Finish"))));
            set("BaselineCost", costOf(t.baseline.value(QStringLiteral("Cost"))));
            set("BaselineDuration", durationOf(t.baseline.value(QStringLiteral("Duration"))));
            set("BaselineWork", durationOf(t.baseline.value(QStringLiteral("Work"))));
            set("ActualCost", costOf(t.fields.value(QStringLiteral("ActualCost"))));
            set("ActualDuration", durationOf(t.fields.value(QStringLiteral("ActualDuration"))));
            set("ActualWork", durationOf(t.fields.value(QStringLiteral("ActualWork"))));
            set("RemainingCost", costOf(t.fields.value(QStringLiteral("RemainingCost"))));
            set("RemainingDuration", durationOf(t.fields.value(QStringLiteral("RemainingDuration"))));
            set("RemainingWork", durationOf(t.fields.value(QStringLiteral("RemainingWork"))));
        }

        // The summary task is left out of the task list and so out of numberoftasks.
        for (const RawTask &t : tasks) {
            if (t.fields.value(QStringLiteral("UID")).trimmed() == u"0")
                continue;
            ScheduleTask task;
            task.Duration = durationOf(t.fields.value(QStringLiteral("Duration")));
            bool ok = false;
            // A UID that is not an integer leaves UniqueID empty rather than 0.
            const int uid = t.fields.value(QStringLiteral("UID")).trimmed().toInt(&ok);
            task.UniqueID = ok ? Variant(qint32(uid)) : Variant();
            task.Name = t.fields.contains(QStringLiteral("Name")) ? Variant(t.fields.value(QStringLiteral("Name"))) : Variant();
            task.PercentComplete = numberOf(t.fields.value(QStringLiteral("PercentComplete")));
            task.BaselineStart = dateOf(t.baseline.value(QStringLiteral("Start")));
            task.Start = dateOf(t.fields.value(QStringLiteral("Start")));
            p.m_tasks.append(task);
        }
        for (const RawResource &r : resources) {
            if (r.fields.value(QStringLiteral("UID")).trimmed() == u"0")
                continue; // the file's placeholder for unassigned work
            ScheduleResource resource;
            // Name is always a text Variant, holding empty text when the element is missing.
            resource.Name = Variant(r.fields.value(QStringLiteral("Name")));
            const QString over = r.fields.value(QStringLiteral("OverAllocated")).trimmed();
            // "1" or "true" gives true, any other non-blank text gives false, and a missing or
            // blank element gives an empty Variant.
            resource.Overallocated = over.isEmpty() ? Variant() : Variant(over == u"1" || over == u"true");
            p.m_resources.append(resource);
        }
        // The counts bypass set, so they are stored even when 0, and they exclude the UID 0
        // entries skipped above.
        p.m_properties.insert(QStringLiteral("numberoftasks"), Variant(qint32(p.m_tasks.size())));
        p.m_properties.insert(QStringLiteral("numberofresources"), Variant(qint32(p.m_resources.size())));
    }
};

std::shared_ptr<ScheduleProject> ScheduleProject::open(const QString &path, const QString &className)
{
    // Any other class name fails before the file is touched.
    if (className.compare(u"MSProject.project", Qt::CaseInsensitive) != 0)
        raiseError(kCannotBind, QStringLiteral("No schedule reader serves the class \"%1\".").arg(className));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        raiseError(errnum::FileNotFound, QStringLiteral("File not found: %1").arg(path));
    // maximumFileSize is in bytes; shifting it right by 20 shows it in whole megabytes, rounded
    // down.
    if (info.size() > maximumFileSize)
        raiseError(kCannotBind, QStringLiteral("The schedule file is larger than %1 MB.").arg(maximumFileSize >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raiseError(errnum::FileNotFound, QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
    // A binary plan starts with the compound-document signature.
    if (file.peek(8) == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        raiseError(kCannotBind, QStringLiteral("The schedule is saved in Microsoft Project's own format; save it as "
                                               "Project XML (.xml) to refresh from it."));
    // The peek above does not consume the bytes, so the reader still starts at the file's first
    // byte.
    auto project = std::make_shared<ScheduleProject>();
    ScheduleReader::read(file, *project);
    return project;
}

QString ScheduleProject::typeName() const
{
    return QStringLiteral("Project");
}

Variant ScheduleProject::property(const QString &name) const
{
    // Lower-cased to match the keys fill stores.
    const QString key = name.toLower();
    bool known = false;
    // The name is checked against kProperties without regard to case. An unlisted name raises
    // MemberNotSupported; a listed one the file did not supply raises InvalidProcedureCall below.
    for (const QString &p : kProperties)
        known = known || p.compare(name, Qt::CaseInsensitive) == 0;
    if (!known)
        raiseError(errnum::MemberNotSupported);
    const auto it = m_properties.constFind(key);
    if (it == m_properties.cend())
        raiseError(errnum::InvalidProcedureCall,
                   QStringLiteral("The schedule file gives no %1.").arg(name));
    return it.value();
}

} // namespace hv
