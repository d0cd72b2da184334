/*
 * Builds a FileView for each test, sized 600 by 400, and records each signal it raises as a line
 * of text in `events`, in order. The `cancelAdd`, `myFolders` and `cancelDelete` fields are read
 * inside the handlers, so a test sets them before the action that raises the signal. `names`,
 * `indexOf` and `select` work with the model's one-based item numbers.
 */
#pragma once

#include "controls/shell/fileview.h"
#include "controls/shell/tests/shellfixture.h"

#include <memory>

namespace hv::controls::shell::test {

// A shown FileView on the shell test tree, whose events are recorded in order.
class FileViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        view = std::make_unique<FileView>();
        view->resize(600, 400);
        // Connected before any listing, so the first `showAt` is recorded too.
        record();
    }

    void TearDown() override
    {
        // The view goes before the base fixture tears down, the reverse of the order in SetUp.
        view.reset();
        ShellTest::TearDown();
    }

    // Shows the control and lists `folder` as its root.
    void showAt(const QString &folder)
    {
        view->show();
        // Cleared after show and before the root is set, so `events` holds only what listing the
        // folder raised.
        events.clear();
        view->setPathRoot(folder);
    }

    QStringList names() const
    {
        QStringList out;
        // Model items run from 1 to count, not from 0.
        for (int i = 1; i <= view->model().count(); ++i)
            out << view->model().item(i).text[FileItem::Name];
        return out;
    }

    // A missing name gives -1 + 1 = 0; the second name gives 2.
    int indexOf(const QString &name) const { return names().indexOf(name) + 1; }

    void select(const QStringList &shown)
    {
        // Each name in turn becomes ItemIndex and is then marked selected, with multi-select
        // already on.
        view->setMultiSelect(true);
        for (const QString &name : shown) {
            view->setItemIndex(indexOf(name));
            view->setItemSelected(true);
        }
    }

    void record()
    {
        auto *v = view.get();
        QObject::connect(v, &FileView::changedFolder, [this](bool &) { events << "ChangedFolder"; });
        QObject::connect(v, &FileView::beforePaint, [this](bool &) { events << "BeforePaint"; });
        QObject::connect(v, &FileView::afterPaint, [this] { events << "AfterPaint"; });
        QObject::connect(v, &FileView::beforeAddItem, [this](bool &cancel, QString &f) {
            events << "BeforeAddItem " + QFileInfo(f).fileName();
            // Cancels by exact file name, without the folder part.
            if (cancelAdd.contains(QFileInfo(f).fileName()))
                cancel = true;
        });
        QObject::connect(v, &FileView::afterAddItem, [this](qint32 &i) { events << QString("AfterAddItem %1").arg(i); });
        QObject::connect(v, &FileView::refreshFoundChanges, [this] { events << "RefreshFoundChanges"; });
        QObject::connect(v, &FileView::needMyFolders, [this](QStringList &list) {
            events << "NeedMyFolders";
            // Replaces the requested list wholesale with `myFolders`.
            list = myFolders;
        });
        QObject::connect(v, &FileView::beforeDelete, [this](bool &cancel, QVariant &) {
            events << "BeforeDelete";
            // Read on every call, so changing `cancelDelete` between deletes takes effect.
            cancel = cancelDelete;
        });
        QObject::connect(v, &FileView::afterDelete, [this](QVariant &) { events << "AfterDelete"; });
        QObject::connect(v, &FileView::beforeOpenItem, [this](bool &, QString &f) { events << "BeforeOpenItem " + QFileInfo(f).fileName(); });
        QObject::connect(v, &FileView::afterOpenItem, [this](QString &f) { events << "AfterOpenItem " + QFileInfo(f).fileName(); });
        QObject::connect(v, &FileView::beforeLabelEdit, [this](bool &) { events << "BeforeLabelEdit"; });
        QObject::connect(v, &FileView::afterLabelEdit, [this](bool &, QString &s) { events << "AfterLabelEdit " + s; });
        QObject::connect(v, &FileView::beforePopup, [this](bool &, QString &f) { events << "BeforePopup " + QFileInfo(f).fileName(); });
    }

    // Only the events whose text starts with one of the prefixes.
    QStringList eventsLike(const QStringList &prefixes) const
    {
        QStringList out;
        for (const QString &e : events)
            for (const QString &p : prefixes)
                if (e.startsWith(p)) {
                    out << e;
                    // Stops at the first matching prefix, so each event is listed at most once and
                    // keeps its order.
                    break;
                }
        return out;
    }

    std::unique_ptr<FileView> view;
    QStringList events;
    QStringList cancelAdd;
    QStringList myFolders;
    bool cancelDelete = false;
};

} // namespace hv::controls::shell::test
