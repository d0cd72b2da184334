/*
 * Keeps the lookup list editor's state: the items of one table, whose first column is the ID and
 * whose Name and Active columns give each item's text and tick. Edits, new items, deletions and
 * the one-step undo change only the items list. save compares that list with the recordset: it
 * deletes rows whose key is gone, adds rows for "N" keys with IDs drawn from the session, rewrites
 * changed rows, then sends everything in one BatchUpdate. Each recordset call runs inside
 * session::trapped, so a failure inside one record skips only that record.
 */
#include "admin/listlogic.h"

#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QRegularExpression>

namespace hv::admin {

namespace {

bool missing(const Variant &v)
{
    // A null or empty Active value reads as unticked.
    return v.isNull() || v.isEmpty();
}

bool hasColumn(Recordset &rs, const char *name)
{
    bool found = false;
    // A lookup that fails inside trapped leaves found false, which refuses the table.
    session::trapped([&] { found = rs.indexOf(QString::fromLatin1(name)) >= 0; });
    return found;
}

} // namespace

ListLogic::ListLogic(AdminState &state) : m_state(state)
{
}

void ListLogic::refresh()
{
    if (m_view)
        m_view->refresh();
}

QString ListLogic::refusal(const QString &listName)
{
    // A name such as "ListStatus; DROP TABLE x" fails this pattern, so only a plain identifier
    // ever reaches getTable.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(listName).hasMatch() || AdminState::isLogonTable(listName))
        return QStringLiteral("The list '%1' is not a lookup table of this database, so it can not be edited here.")
            .arg(listName);
    return {};
}

bool ListLogic::ShowList(const QString &listName, bool canAddNew, bool canChange, bool canDelete)
{
    if (!prepareList(listName, canAddNew, canChange, canDelete))
        return false;
    if (m_view)
        m_view->runModal();
    // Set once the modal loop returns, however the dialog was closed.
    hidden = true;
    return true;
}

bool ListLogic::prepareList(const QString &listName, bool canAddNew, bool canChange, bool canDelete)
{
    // Only a lookup table of the catalogue: never a logon table, never text that is no table name.
    QString refused = refusal(listName);
    std::shared_ptr<Recordset> rs;
    if (refused.isEmpty()) {
        rs = m_state.getTable(listName);
        // A table that opens but lacks a Name or Active column gets the same refusal as a bad
        // name.
        if (!rs->isOpen() || rs->fieldCount() < 1 || !hasColumn(*rs, "Name") || !hasColumn(*rs, "Active"))
            refused = QStringLiteral("The list '%1' is not a lookup table of this database, so it can not be "
                                     "edited here.")
                          .arg(listName);
    }
    if (!refused.isEmpty()) {
        gui::Desktop::message(refused, gui::Buttons::Ok, gui::Icon::Exclamation, AdminState::productName());
        return false;
    }
    tableName = listName;
    m_state.listTable = rs;
    caption = QStringLiteral("List: ") + listName;
    fill();
    // Reset after fill, so a list opened again starts "N" numbering at 1 and carries no edit state
    // or undo over from the previous list.
    changed = false;
    newItemCount = 0;
    lastIndex = -1;
    inLabelEdit = false;
    mayAdd = canAddNew;
    mayChange = canChange;
    mayDelete = canDelete;
    // Save follows the change right, since save() returns at once without it.
    saveEnabled = mayChange;
    addEnabled = mayAdd;
    deleteEnabled = mayDelete;
    undoEnabled = false;
    hidden = false;
    refresh();
    return true;
}

void ListLogic::fill()
{
    items.clear();
    selected = -1;
    Recordset &rs = *m_state.listTable;
    // Record after record: a position looked up per record costs a pass over the records.
    bool more = !session::trapped([&] { rs.moveFirst(); }).failed();
    // A failing moveFirst or moveNext ends the loop.
    for (; more && !rs.eof(); more = !session::trapped([&] { rs.moveNext(); }).failed())
        session::trapped([&] {
            if (rs.status() == adRecDeleted)
                return;
            Item item;
            // The key is "K" plus the first column, e.g. ID 7 gives "K7"; save finds the row again
            // from this key.
            item.key = QStringLiteral("K") + cstr(rs.value(0));
            item.text = fieldText(rs.value(QStringLiteral("Name")));
            const Variant active = rs.value(QStringLiteral("Active"));
            item.ticked = !missing(active) && cbool(active);
            items << item;
        });
}

int ListLogic::indexOfKey(const QString &key) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].key == key)
            return i;
    return -1;
}

void ListLogic::snapshot(bool forDeletion)
{
    if (selected < 0 || selected >= items.size())
        return; // nothing selected: nothing to keep
    undoItem = items[selected];
    undoWasDelete = forDeletion;
    undoEnabled = true;
}

void ListLogic::select(int index)
{
    // Any index out of range, such as -1 from a cleared current row, clears the selection.
    selected = index >= 0 && index < items.size() ? index : -1;
}

void ListLogic::addNew()
{
    if (!mayAdd)
        return;
    ++newItemCount;
    // New keys run "N1", "N2", and so on, so they never match a "K" key; each new item starts
    // ticked.
    items << Item{QStringLiteral("N%1").arg(newItemCount), QStringLiteral("New list item"), true};
    selected = int(items.size()) - 1;
    lastIndex = selected;
    changed = true;
    // The first refresh rebuilds the view with the new row while inLabelEdit is still false. The
    // second one leaves the list alone while the editor opens.
    refresh(); // shows the new item before its name is opened for editing
    inLabelEdit = true;
    // Taken before the edit, so Undo brings back the old name.
    snapshot(false);
    refresh();
    if (m_view)
        m_view->startEdit(selected);
}

void ListLogic::click(int hitIndex)
{
    if (hitIndex >= 0)
        select(hitIndex);
    if (!mayChange || hitIndex < 0)
        return;
    // Only a second click on the row the previous click selected opens its name. Clicks on row 2
    // then row 2 again edit it; clicks on row 2 then row 3 only move lastIndex to 3.
    if (selected == lastIndex && selected == hitIndex) {
        inLabelEdit = true;
        snapshot(false);
        refresh();
        if (m_view)
            m_view->startEdit(selected);
    } else {
        lastIndex = selected;
    }
}

void ListLogic::endEdit(const QString &text, bool completed)
{
    inLabelEdit = false;
    if (completed && selected >= 0 && selected < items.size()) {
        items[selected].text = text;
        changed = true;
    }
    refresh();
}

bool ListLogic::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= items.size())
        return false;
    if (!mayChange) {
        // The view rebuilds from items, whose tick is unchanged, so the mark goes back.
        refresh(); // the view puts the mark back
        return false;
    }
    items[index].ticked = ticked;
    changed = true;
    return true;
}

void ListLogic::deleteSelected()
{
    if (!mayDelete || selected < 0 || selected >= items.size())
        return;
    // Every deletion asks first, even one that Undo could bring back.
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete list item '%1'").arg(items[selected].text),
                              gui::Buttons::YesNo, gui::Icon::Question, caption)
        != gui::Answer::Yes)
        return;
    // Taken before removal, so undo can append the item again, at the end of the list and with its
    // original key.
    snapshot(true);
    items.removeAt(selected);
    selected = -1;
    lastIndex = -1;
    changed = true;
    refresh();
}

void ListLogic::undo()
{
    if (!undoEnabled)
        return;
    // An undone edit finds its item by key, since its row may have moved. If the item has been
    // deleted since, nothing is restored.
    if (!undoWasDelete) {
        const int index = indexOfKey(undoItem.key);
        if (index >= 0) {
            selected = index;
            items[index].text = undoItem.text;
            items[index].ticked = undoItem.ticked;
        }
    } else {
        items << undoItem;
        selected = int(items.size()) - 1;
    }
    undoEnabled = false;
    refresh();
}

void ListLogic::keyTyped(int characterCode)
{
    if (characterCode == 8)
        deleteSelected();
    else if (characterCode == 26 && undoEnabled)
        undo();
}

void ListLogic::save()
{
    if (!mayChange)
        return;
    // An open edit is committed first, so endEdit stores its text before the items are compared.
    if (inLabelEdit && m_view)
        m_view->commitEdit();
    inLabelEdit = false;
    Recordset &rs = *m_state.listTable;
    QString idColumn;
    // The first column's name serves both as the find criterion and as the counter name for new
    // IDs.
    session::trapped([&] { idColumn = rs.fieldName(0); });

    // Rows whose item is gone are deleted.
    QList<qint64> gone;
    bool more = !session::trapped([&] { rs.moveFirst(); }).failed();
    for (; more && !rs.eof(); more = !session::trapped([&] { rs.moveNext(); }).failed())
        session::trapped([&] {
            if (rs.status() == adRecDeleted)
                return;
            const Variant id = rs.value(0);
            if (indexOfKey(QStringLiteral("K") + cstr(id)) < 0)
                gone << qint64(clng(id));
        });
    for (const qint64 id : gone)
        session::trapped([&] {
            rs.moveFirst();
            rs.find(idColumn + QStringLiteral(" = ") + QString::number(id));
            if (!rs.eof())
                rs.deleteRecord();
        });

    int notSaved = 0;
    for (const Item &item : items)
        session::trapped([&] {
            bool write = false;
            // An "N" item whose ID draw fails or gives a non-positive value is skipped and counted
            // for the message below.
            if (item.key.startsWith(u'N')) {
                const auto id = m_state.session().getUniqueID(m_state.ThisDatabase, idColumn);
                if (id.failed() || id.value <= 0) {
                    ++notSaved;
                    return;
                }
                rs.addNew();
                rs.setValue(0, Variant(id.value));
                write = true;
            } else {
                rs.moveFirst();
                rs.find(idColumn + QStringLiteral(" = ") + QString::number(item.key.mid(1).toLongLong()));
                if (rs.eof())
                    return;
                const Variant name = rs.value(QStringLiteral("Name"));
                const Variant active = rs.value(QStringLiteral("Active"));
                const bool wasTicked = !missing(active) && cbool(active);
                // An existing row is written only when its name differs other than in case, or its
                // tick differs.
                write = fieldText(name).compare(item.text, Qt::CaseInsensitive) != 0 || wasTicked != item.ticked;
            }
            if (write) {
                rs.setValue(QStringLiteral("Name"), Variant(item.text));
                rs.setValue(QStringLiteral("Active"), Variant(qint16(item.ticked ? 1 : 0)));
                rs.update();
            }
        });
    // All changes, deletions included, reach the database in this one write-back.
    m_state.BatchUpdate(m_state.listTable, tableName);
    if (notSaved > 0)
        gui::Desktop::message(QStringLiteral("%1 new items of the list could not be saved: no ID could be drawn for "
                                             "them.")
                                  .arg(notSaved),
                              gui::Buttons::Ok, gui::Icon::Exclamation, AdminState::productName());
    // hidden makes the view's refresh close the dialog.
    hidden = true;
    refresh();
}

bool ListLogic::closeRequested()
{
    // Without changes the dialog closes without asking.
    if (changed
        && gui::Desktop::message(QStringLiteral("Exit without saving changes"), gui::Buttons::YesNo,
                                 gui::Icon::Question, caption)
               != gui::Answer::Yes)
        return false;
    hidden = true;
    return true;
}

} // namespace hv::admin
