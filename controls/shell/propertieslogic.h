#pragma once

#include <QString>

namespace hv::controls::shell {

// What the properties dialog shows of one file or folder, and the attribute
// change it applies. Knows no widget.
class PropertiesLogic
{
public:
    // Reads the item; false when the path names neither file nor folder.
    bool load(const QString &path, const QString &displayName);

    bool isFile() const { return m_isFile; }
    QString path() const { return m_path; }
    QString caption() const { return m_name + QStringLiteral(" Properties"); }
    QString name() const { return m_name; }
    QString typeText() const { return m_type; }
    QString location() const { return m_location; }
    QString sizeText() const { return m_size; }
    QString created() const { return m_created; }
    QString modified() const { return m_modified; }
    QString accessed() const { return m_accessed; }
    bool readOnly() const { return m_readOnly; }
    bool hidden() const { return m_hidden; }

    // Sets or clears read-only and hidden, leaving the other bits as read.
    // An empty text, or why the file system refused.
    QString apply(bool readOnly, bool hidden);

    static QString folderContentsText(int files, int folders);
    static QString notFoundText(const QString &path) { return QStringLiteral("Can not find '%1'").arg(path); }

private:
    QString m_path, m_name, m_type, m_location, m_size, m_created, m_modified, m_accessed;
    bool m_isFile = false;
    bool m_readOnly = false;
    bool m_hidden = false;
};

} // namespace hv::controls::shell
