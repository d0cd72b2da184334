#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace hv::controls::shell {

// The shell-level file work of the browsing controls. Every routine reports
// failure as a text and never raises.
//
// A file list travels as a QStringList end to end; a comma-joined text is
// turned into one only where a host hands one to a public member
// (fileListOf), since a path may hold a comma.
QStringList fileListOf(const QVariant &list);

// Copy, move and delete run on a thread of their own while the window keeps
// painting; when they take longer than ProgressDelay a progress box shows
// with a Cancel, which stops between entries ("Operation cancelled").
inline constexpr int ProgressDelay = 500; // ms

// Copy or move into one folder: an empty text, or the failure's text. A
// taken name gives the copy a new name; the destination must be a real
// folder.
QString copyFiles(QWidget *owner, const QStringList &sources, const QString &destination);
QString moveFiles(QWidget *owner, const QStringList &sources, const QString &destination);
// Asks first through the desktop (the item's name, or the count; a
// permanent deletion is worded apart); "No" gives "Operation cancelled".
// Otherwise to the trash, or for good when `permanent`.
QString deleteFiles(QWidget *owner, const QStringList &paths, bool permanent);
// Opens or prints with the desktop's program: "No file specified.",
// "Unable to find file", "No application associated with file", or empty.
QString openFile(QWidget *owner, const QString &fileName);
QString printFile(QWidget *owner, const QString &fileName);

inline const QString OperationCancelled = QStringLiteral("Operation cancelled");

// Where the trash lies (a test's own folder); empty is the user's trash.
void setTrashRoot(const QString &root);

} // namespace hv::controls::shell
