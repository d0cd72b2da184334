#pragma once

#include <QString>
#include <QStringList>

namespace hv::dbsetup {

// What a desktop keeps to reach a shared database: the database user and its
// password in the "Database" section of both tiers' settings (HVCorvena,
// HVLogonDB; the password only in protected form), and the database's entry
// in the logon window's list.
class DesktopConnection
{
public:
    static QStringList applications();

    struct Credentials
    {
        QString uid;
        QString pwd;
    };
    // This user's stored credentials, as the project data component reads
    // them; throws std::runtime_error when the password cannot be opened.
    static Credentials stored();

    // Stores the credentials; the password is protected before it is
    // written, and nothing is written in clear when that fails
    // (std::runtime_error). Returns whether anything changed.
    static bool store(const Credentials &credentials);

    // Adds the entry (description, data source, this machine) at the top of
    // the logon window's list, unless an entry of that description is there.
    // Returns the line for the report; *ok is false when the list is full.
    static QString addLogonEntry(const QString &description, const QString &dataSource, bool *ok);
};

} // namespace hv::dbsetup
