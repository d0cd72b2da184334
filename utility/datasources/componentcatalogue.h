#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace hv::utility {

// The classes a component library offers, read from the small manifest
// installed beside it (<library>.manifest), so that installing a library into
// a package runs none of its code.
struct ComponentClass
{
    QString progId;
    QString classId;
};

class ComponentManifest
{
public:
    static QString manifestPathOf(const QString &libraryPath);
    // Empty when the manifest is missing, malformed or lists no class.
    static std::optional<QList<ComponentClass>> read(const QString &libraryPath);
    static QByteArray write(const QList<ComponentClass> &classes);
};

// The component-host registry: packages (name, key, description, run-as
// identity) holding component libraries (library file, class id, ProgID), in
// one catalogue file under a root folder. Every change is one locked
// read-modify-write, written to a temporary file and renamed. No password is
// ever kept.
class ComponentCatalogue
{
public:
    struct Component
    {
        QString library;
        QString classId;
        QString progId;
    };
    struct Package
    {
        QString key;
        QString name;
        QString description;
        QString identity;
        QList<Component> components;
    };

    explicit ComponentCatalogue(const QString &root = defaultRoot());

    // $HV_SYSCONF_DIR, else /etc/halvenor.
    static QString defaultRoot();
    QString fileName() const;

    // Empty result: none, or the catalogue cannot be read.
    QString findPackage(const QString &name) const;
    QString addPackage(const QString &name, const QString &identity, const QString &description);
    QString findComponent(const QString &packageKey, const QString &library) const;
    // Installs every class of the library's manifest; false when the package
    // is unknown, the manifest unusable, or a class already belongs to a package.
    bool installComponents(const QString &packageKey, const QString &library);

    // Everything, for inspection; nullopt when the file cannot be read.
    std::optional<QList<Package>> packages() const;

private:
    std::optional<QList<Package>> load() const;
    bool save(const QList<Package> &packages) const;

    QString m_root;
};

} // namespace hv::utility
