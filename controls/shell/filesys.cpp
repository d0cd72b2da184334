#include "controls/shell/filesys.h"

#include "platform/gui/desktop.h"
#include "platform/shellfs/fileoperations.h"

#include <QFileInfo>

namespace hv::controls::shell {

namespace {

QString &trashRoot()
{
    static QString root;
    return root;
}

QString confirmationText(const QStringList &paths, bool permanent)
{
    if (paths.size() == 1) {
        const QString name = QFileInfo(paths.first()).fileName();
        return permanent ? QStringLiteral("Are you sure you want to permanently delete '%1'?").arg(name)
                         : QStringLiteral("Are you sure you want to move '%1' to the Trash?").arg(name);
    }
    return permanent ? QStringLiteral("Are you sure you want to permanently delete these %1 items?").arg(paths.size())
                     : QStringLiteral("Are you sure you want to move these %1 items to the Trash?").arg(paths.size());
}

} // namespace

QStringList fileListOf(const QVariant &list)
{
    if (list.typeId() == QMetaType::QStringList)
        return list.toStringList();
    if (list.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &v : list.toList())
            out << v.toString();
        return out;
    }
    const QString text = list.toString();
    return text.isEmpty() ? QStringList() : text.split(u',');
}

void setTrashRoot(const QString &root)
{
    trashRoot() = root;
}

QString copyFiles(QWidget *, const QStringList &sources, const QString &destination)
{
    return shellfs::copyFiles(sources, destination);
}

QString moveFiles(QWidget *, const QStringList &sources, const QString &destination)
{
    return shellfs::moveFiles(sources, destination);
}

QString deleteFiles(QWidget *owner, const QStringList &paths, bool permanent)
{
    QStringList list;
    for (const QString &p : paths)
        if (!p.isEmpty())
            list << p;
    if (list.isEmpty())
        return {};
    gui::Message m;
    m.text = confirmationText(list, permanent);
    m.buttons = gui::Buttons::YesNo;
    m.icon = permanent ? gui::Icon::Exclamation : gui::Icon::Question;
    m.title = list.size() == 1 ? QStringLiteral("Confirm File Delete") : QStringLiteral("Confirm Multiple File Delete");
    if (gui::Desktop::current().ask(owner, m) != gui::Answer::Yes)
        return OperationCancelled;
    return shellfs::deleteFiles(list, permanent, trashRoot());
}

namespace {

QString shellRun(const QString &fileName, bool print)
{
    if (fileName.isEmpty())
        return QStringLiteral("No file specified.");
    if (!QFileInfo::exists(fileName))
        return QStringLiteral("Unable to find file");
    auto &desktop = gui::Desktop::current();
    const bool ok = print ? desktop.print(fileName) : desktop.open(fileName);
    return ok ? QString() : QStringLiteral("No application associated with file");
}

} // namespace

QString openFile(QWidget *, const QString &fileName)
{
    return shellRun(fileName, false);
}

QString printFile(QWidget *, const QString &fileName)
{
    return shellRun(fileName, true);
}

} // namespace hv::controls::shell
