/*
 * Reads and writes two JSON files: a manifest beside each component library listing its
 * progId/classId pairs, and one catalogue file under a root folder holding packages and their
 * components. Both are read through a size-bounded regular-file read and refused unless their
 * "format" member matches the expected tag; the catalogue must also pass a shape check before it
 * becomes Package values. addPackage and installComponents hold a lock file in the root while they
 * load the whole catalogue, change the list in memory and save it whole through QSaveFile. A load
 * that fails aborts the change instead of being written over as an empty list. Lookups load the
 * file afresh on each call.
 */
#include "utility/datasources/componentcatalogue.h"

#include "platform/binaryfile/binaryfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace hv::utility {

namespace {

// A file larger than its limit comes back truncated, and readJson refuses it rather than parsing a
// part.
constexpr qint64 kMaxManifestBytes = 64 * 1024;
constexpr qint64 kMaxCatalogueBytes = 16 * 1024 * 1024;
// Compared exactly against the file's "format" member, so a file of the other kind or another tag
// is refused.
const QString kManifestFormat = QStringLiteral("halvenor-component-manifest/1");
const QString kCatalogueFormat = QStringLiteral("halvenor-component-host/1");

bool isProgId(const QString &text)
{
    // Two identifiers joined by one dot, each starting with a letter: "Foo.Bar" matches, while
    // "Foo.Bar.1", "Foo" and "1Foo.Bar" do not.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*\\.[A-Za-z][A-Za-z0-9_]*$"));
    return form.match(text).hasMatch();
}

bool isClassId(const QString &text)
{
    // The brace is required here; text QUuid cannot parse gives a null QUuid and is refused.
    return text.startsWith(u'{') && !QUuid::fromString(text).isNull();
}

// Only a regular file is read, and only up to the limit; a FIFO or a device
// in its place is refused at once rather than waited on.
std::optional<QJsonObject> readJson(const binaryfile::BoundedRead &file, const QString &format)
{
    // A failed read or one cut off at the limit yields nullopt; the other tests below are checked
    // only on complete bytes.
    if (!file.ok() || file.truncated)
        return std::nullopt;
    QJsonParseError error{};
    // A parse error, a top level that is not an object, or a wrong or absent format tag each yield
    // nullopt.
    const QJsonDocument document = QJsonDocument::fromJson(file.data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || document.object().value(QStringLiteral("format")).toString() != format)
        return std::nullopt;
    return document.object();
}

// Every member of the shape the catalogue writes; anything else is damage,
// which is never read as an empty list and then written over.
// A member the catalogue writes as a text is a text or absent: a number or a
// list in its place would read as "" and be written back so.
bool textsOnly(const QJsonObject &object, std::initializer_list<QLatin1StringView> members)
{
    for (const QLatin1StringView member : members) {
        const QJsonValue value = object.value(member);
        // An absent member passes; a present one must be a string, so {"key": 5} fails the whole
        // catalogue.
        if (!value.isUndefined() && !value.isString())
            return false;
    }
    return true;
}

bool hasCatalogueShape(const QJsonObject &object)
{
    // Members not named here are ignored; "components": {} or a package given as a string fails
    // the check.
    const QJsonValue packages = object.value(QStringLiteral("packages"));
    if (!packages.isArray())
        return false;
    for (const QJsonValue &p : packages.toArray()) {
        if (!p.isObject() || !p.toObject().value(QStringLiteral("components")).isArray())
            return false;
        if (!textsOnly(p.toObject(), {QLatin1StringView("key"), QLatin1StringView("name"),
                                      QLatin1StringView("description"), QLatin1StringView("identity")}))
            return false;
        for (const QJsonValue &c : p.toObject().value(QStringLiteral("components")).toArray())
            if (!c.isObject()
                || !textsOnly(c.toObject(), {QLatin1StringView("library"), QLatin1StringView("classId"),
                                             QLatin1StringView("progId")}))
                return false;
    }
    return true;
}

} // namespace

QString ComponentManifest::manifestPathOf(const QString &libraryPath)
{
    // For example "/opt/lib/libx.so" gives "/opt/lib/libx.so.manifest".
    return libraryPath + QStringLiteral(".manifest");
}

std::optional<QList<ComponentClass>> ComponentManifest::read(const QString &libraryPath)
{
    const auto object =
        readJson(binaryfile::readRegularFile(manifestPathOf(libraryPath), kMaxManifestBytes), kManifestFormat);
    if (!object)
        return std::nullopt;
    QList<ComponentClass> classes;
    // A missing or non-array "classes" reads as an empty array and ends in nullopt below; a
    // non-object entry reads as empty texts and fails the checks.
    for (const QJsonValue &value : object->value(QStringLiteral("classes")).toArray()) {
        const QJsonObject entry = value.toObject();
        ComponentClass c{entry.value(QStringLiteral("progId")).toString(),
                         entry.value(QStringLiteral("classId")).toString()};
        // One bad entry rejects the whole manifest rather than installing the rest.
        if (!isProgId(c.progId) || !isClassId(c.classId))
            return std::nullopt;
        classes.append(c);
    }
    if (classes.isEmpty())
        return std::nullopt;
    return classes;
}

// Produces the shape read accepts but checks nothing, so a class with an invalid progId is written
// yet reads back as nullopt.
QByteArray ComponentManifest::write(const QList<ComponentClass> &classes)
{
    QJsonArray list;
    for (const ComponentClass &c : classes)
        list.append(QJsonObject{{QStringLiteral("progId"), c.progId}, {QStringLiteral("classId"), c.classId}});
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), kManifestFormat}, {QStringLiteral("classes"), list}})
        .toJson();
}

ComponentCatalogue::ComponentCatalogue(const QString &root) : m_root(root) {}

QString ComponentCatalogue::defaultRoot()
{
    const QString configured = qEnvironmentVariable("HV_SYSCONF_DIR");
    // An unset variable and one set to an empty value both fall back to the default.
    return configured.isEmpty() ? QStringLiteral("/etc/halvenor") : configured;
}

QString ComponentCatalogue::fileName() const
{
    // The lock file taken by CatalogueLock lies beside it in the same root.
    return QDir(m_root).filePath(QStringLiteral("component-host.json"));
}

std::optional<QList<ComponentCatalogue::Package>> ComponentCatalogue::load() const
{
    // No file yet is an empty catalogue; a file that cannot be read is not.
    const binaryfile::BoundedRead file = binaryfile::readRegularFile(fileName(), kMaxCatalogueBytes);
    // Only Missing means empty; a read error, a file over the limit, bad JSON or a wrong shape all
    // give nullopt below.
    if (file.status == binaryfile::BoundedRead::Status::Missing)
        return QList<Package>{};
    const auto object = readJson(file, kCatalogueFormat);
    if (!object || !hasCatalogueShape(*object))
        return std::nullopt;
    QList<Package> packages;
    for (const QJsonValue &p : object->value(QStringLiteral("packages")).toArray()) {
        const QJsonObject po = p.toObject();
        // A text member absent from the file becomes ""; hasCatalogueShape has already ruled out
        // non-text values here.
        Package package{po.value(QStringLiteral("key")).toString(), po.value(QStringLiteral("name")).toString(),
                        po.value(QStringLiteral("description")).toString(),
                        po.value(QStringLiteral("identity")).toString(), {}};
        for (const QJsonValue &c : po.value(QStringLiteral("components")).toArray()) {
            const QJsonObject co = c.toObject();
            package.components.append({co.value(QStringLiteral("library")).toString(),
                                       co.value(QStringLiteral("classId")).toString(),
                                       co.value(QStringLiteral("progId")).toString()});
        }
        packages.append(package);
    }
    return packages;
}

// Takes no lock itself; the changing methods hold CatalogueLock across their load and this save.
// QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the old
// catalogue in place and returns false.
bool ComponentCatalogue::save(const QList<Package> &packages) const
{
    QJsonArray list;
    for (const Package &p : packages) {
        QJsonArray components;
        for (const Component &c : p.components)
            components.append(QJsonObject{{QStringLiteral("library"), c.library},
                                          {QStringLiteral("classId"), c.classId},
                                          {QStringLiteral("progId"), c.progId}});
        list.append(QJsonObject{{QStringLiteral("key"), p.key},
                                {QStringLiteral("name"), p.name},
                                {QStringLiteral("description"), p.description},
                                {QStringLiteral("identity"), p.identity},
                                {QStringLiteral("components"), components}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("format"), kCatalogueFormat}, {QStringLiteral("packages"), list}})
            .toJson();
    QSaveFile file(fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

std::optional<QList<ComponentCatalogue::Package>> ComponentCatalogue::packages() const
{
    return load();
}

// addPackage does not refuse duplicate names, so several packages may match; an empty key means no
// match or an unreadable catalogue.
QString ComponentCatalogue::findPackage(const QString &name) const
{
    QString key;
    if (const auto packages = load())
        for (const Package &p : *packages)
            if (p.name == name)
                key = p.key; // the last of that name
    return key;
}

namespace {

// Holds the catalogue's lock for one read-modify-write.
class CatalogueLock
{
public:
    explicit CatalogueLock(const QString &root) : m_lock(QDir(root).filePath(QStringLiteral("component-host.lock")))
    {
        // The root is created first, since the lock file is placed inside it; tryLock waits up to
        // 30000 ms (30 s) and gives up with m_locked false. QLockFile releases the lock when this
        // object is destroyed at the end of the caller.
        m_locked = QDir().mkpath(root) && m_lock.tryLock(30000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

} // namespace

QString ComponentCatalogue::addPackage(const QString &name, const QString &identity, const QString &description)
{
    // Held across load and save so two writers cannot each load the same catalogue and lose the
    // other's package.
    CatalogueLock lock(m_root);
    if (!lock.locked())
        return {};
    auto packages = load();
    if (!packages)
        return {};
    // The key is a fresh braced UUID in upper case; the name is not checked against existing
    // packages.
    Package package{QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), name, description, identity, {}};
    packages->append(package);
    // A package that could not be stored has no key to give.
    return save(*packages) ? package.key : QString();
}

// Library paths compare exactly and case-sensitively; the result is empty when the package or
// library is absent or the catalogue unreadable.
QString ComponentCatalogue::findComponent(const QString &packageKey, const QString &library) const
{
    QString classId;
    if (const auto packages = load())
        for (const Package &p : *packages)
            if (p.key == packageKey)
                for (const Component &c : p.components)
                    if (c.library == library)
                        classId = c.classId; // the last class of that library
    return classId;
}

bool ComponentCatalogue::installComponents(const QString &packageKey, const QString &library)
{
    // The manifest is read and validated before the lock is taken, so a bad library never holds
    // the catalogue locked.
    if (!QFileInfo(library).isFile())
        return false;
    const auto classes = ComponentManifest::read(library);
    if (!classes)
        return false;
    CatalogueLock lock(m_root);
    if (!lock.locked())
        return false;
    auto packages = load();
    if (!packages)
        return false;
    Package *target = nullptr;
    // Every package is scanned, the target included, so installing the same library twice fails on
    // its own classes.
    for (Package &p : *packages) {
        if (p.key == packageKey)
            target = &p;
        // A class lives in one package only.
        for (const Component &c : p.components)
            for (const ComponentClass &k : *classes)
                if (c.classId.compare(k.classId, Qt::CaseInsensitive) == 0)
                    return false;
    }
    // An unknown key is reported only after the conflict scan; either way nothing is saved.
    if (!target)
        return false;
    for (const ComponentClass &k : *classes)
        target->components.append({library, k.classId, k.progId});
    return save(*packages);
}

} // namespace hv::utility
