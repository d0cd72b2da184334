#pragma once

#include <QString>

namespace hv {

// Secrets kept in the settings store (a database password): encrypted with a
// random per-user key held in a file of mode 0600 beside the settings, and
// marked so that a value typed in clear can be told apart and is used as is.
class ProtectedValue
{
public:
    static QString protect(const QString &clear);
    // A value without the marker is returned unchanged; a marked value that
    // does not open (another user's key, damaged text) throws std::runtime_error.
    static QString unprotect(const QString &stored);
    static bool isProtected(const QString &stored);
    static QString keyFile();
};

} // namespace hv
