// ProjectWindowLogic: the lists' lookups and the minutes.
#include "app/details/projectwindowlogic.h"
#include "app/details/projectwindowlogic_p.h"

#include "app/details/minutedialog.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>
#include <QStandardItemModel>


namespace hv::details {

using namespace pwl;

QStandardItem *ProjectWindowLogic::findItem(QStandardItemModel *model, const QString &key) const
{
    // Scans column 0 from the top for the exact KeyRole text, such as "K17". It returns the first
    // match or nullptr.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, 0)->data(KeyRole).toString() == key)
            return model->item(r, 0);
    return nullptr;
}

qint32 ProjectWindowLogic::findMinuteIndex(qint32 id) const
{
    qint32 found = 0;
    // Returns the 1-based index in m_minutes, or 0 when no minute has the ID. The loop does not
    // stop early, so with a repeated ID the last one wins.
    for (qint32 i = 1; i <= m_minutes.upperBound(); ++i)
        if (m_minutes[i].MinuteID == id)
            found = i;
    return found;
}

qint32 ProjectWindowLogic::findDocumentIndex(qint32 id) const
{
    // Same search over m_documents by DocumentID: a 1-based index, or 0 when not found, with the
    // last match winning.
    qint32 found = 0;
    for (qint32 i = 1; i <= m_documents.upperBound(); ++i)
        if (m_documents[i].DocumentID == id)
            found = i;
    return found;
}

QString ProjectWindowLogic::minuteIconKey(const MinuteRecord &m, const Date &today)
{
    // Types 1 and 2 keep their own icon whether done or not. Any other type is done, upcoming, or
    // late, and a DueBy of today or earlier counts as late.
    if (m.Type == 1)
        return QStringLiteral("Comment");
    if (m.Type == 2)
        return QStringLiteral("Decision");
    if (m.Done != 0)
        return QStringLiteral("ToDoDone");
    return m.DueBy > today ? QStringLiteral("ToDo") : QStringLiteral("ToDoLate");
}

void ProjectWindowLogic::FillMinuteList()
{
    KeyedRows list;
    if (m_projectID != 0) {
        const Date t = today();
        // Each minute is built inside step, so a record whose cells fail is skipped rather than
        // ending the fill. Minutes with ID 0 or below are left out, and KeyedRows keeps a repeated
        // ID in its first row.
        for (qint32 i = 1; i <= m_minutes.upperBound(); ++i)
            step([&] {
                const MinuteRecord &m = m_minutes[i];
                if (m.MinuteID > 0)
                    list.put(m.MinuteID, minuteCells(m, t));
            });
    }
    replaceRows(m_minuteModel, list.rows);
}

QList<QStandardItem *> ProjectWindowLogic::minuteCells(const MinuteRecord &m, const Date &today) const
{
    QStandardItem *item = cell(m.Name);
    // The "K<id>" key is what findItem matches and what SelectMinute and RecordListView::idAt read
    // back by dropping the first character.
    item->setData(QStringLiteral("K%1").arg(m.MinuteID), KeyRole);
    setIcon(item, minuteIconKey(m, today));
    const QString type = m.Type == 1 ? QStringLiteral("Comment") : m.Type == 2 ? QStringLiteral("Decision") : QStringLiteral("Action");
    const QString startSort = sortDate(m.StartDate), dueSort = sortDate(m.DueBy);
    return {item,
            cell(m.Who),
            cell(type),
            cell(yes(m.Done)),
            cell(shortDate(m.StartDate), startSort),
            cell(shortDate(m.DueBy), dueSort),
            cell(yes(m.Pending)),
            cell(yes(m.Flag)),
            cell(startSort),
            cell(dueSort)};
}

void ProjectWindowLogic::ShowThisMinute(const MinuteRecord &m)
{
    if (m.MinuteID <= 0)
        return;
    // New cells are built in full, then either appended as a row or used to refresh the existing
    // row.
    QList<QStandardItem *> cells = minuteCells(m, today());
    QStandardItem *item = findItem(m_minuteModel, cells[0]->data(KeyRole).toString());
    if (!item) {
        m_minuteModel->appendRow(cells);
        return;
    }
    // The row's column-0 item stays in place and only its text, sort value and icon change.
    // Columns 1 and up are replaced by setItem, which takes the new cells. The unused new column-0
    // cell is then deleted.
    const int row = item->row();
    item->setText(m.Name);
    item->setData(m.Name, SortRole);
    for (int c = 1; c < cells.size(); ++c)
        m_minuteModel->setItem(row, c, cells[c]);
    setIcon(item, cells[0]->data(IconKeyRole).toString());
    delete cells[0];
}

void ProjectWindowLogic::SelectMinute(qint32 MinuteID)
{
    // An empty list means nothing is selected.
    if (m_minuteModel->rowCount() == 0) {
        m_selectedMinuteID = 0;
        return;
    }
    // IDs below 1, and IDs not in the list, fall back to the first row. The ID is parsed from the
    // key, so "K42" gives 42.
    QStandardItem *item = MinuteID >= 1 ? findItem(m_minuteModel, QStringLiteral("K%1").arg(MinuteID)) : nullptr;
    if (!item)
        item = m_minuteModel->item(0, 0);
    m_selectedMinuteID = item->data(KeyRole).toString().mid(1).toInt();
}

void ProjectWindowLogic::NewMinute()
{
    if (!m_access.canEdit)
        return;
    MinuteRecord added = m_context.minutes().NewItem(m_projectID);
    // An ID below 1 is taken to mean nothing was stored, so neither the array nor the list
    // changes.
    if (added.MinuteID < 1)
        return;
    // Appended first, so findMinuteIndex finds the new minute once it is selected.
    m_minutes.append(added);
    ShowThisMinute(added);
    SelectMinute(added.MinuteID);
}

void ProjectWindowLogic::EditMinute()
{
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    // EditItem may change the record's ID, so the old ID is kept for comparison.
    const qint32 before = m_minutes[i].MinuteID;
    // EditItem edits m_minutes[i] in place. A false result leaves the list as shown.
    if (!m_context.minutes().EditItem(m_minutes[i], m_access.canEdit))
        return;
    if (m_minutes[i].MinuteID == before) {
        ShowThisMinute(m_minutes[i]);
        return;
    }
    // Removed by another user and stored anew: its line takes the new key.
    FillMinuteList();
    SelectMinute(m_minutes[i].MinuteID);
}

void ProjectWindowLogic::RemoveMinute()
{
    if (m_selectedMinuteID == 0 || !m_access.canEdit)
        return;
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    if (gui::Desktop::message(QStringLiteral("Confirm removal of minute item '") + m_minutes[i].Name + u'\'',
                              gui::Buttons::OkCancel, gui::Icon::None, QStringLiteral("Corvena - confirm"))
        != gui::Answer::Ok)
        return;
    const QString db = m_context.database();
    const qint32 id = m_selectedMinuteID;
    // The delete runs through the session, and a failure comes back in the result rather than
    // escaping.
    auto removed = m_context.state.session().call([&](business::ProjectBusiness &b) { b.DeleteProjectMinute(db, id); });
    if (!removed.ok()) {
        // Still stored, so still listed.
        gui::Desktop::message(QStringLiteral("The minute item could not be removed.\r\n") + removed.errorText(),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"));
        return;
    }
    // The row is found by key, because its position in the sorted model need not match i.
    if (QStandardItem *item = findItem(m_minuteModel, QStringLiteral("K%1").arg(id)))
        m_minuteModel->removeRow(item->row());
    // Dropped from the array, so no later command writes it again.
    RecordArray<MinuteRecord> kept;
    // The array is rebuilt without entry i, which keeps the indices 1-based and contiguous.
    for (qint32 k = 1; k <= m_minutes.upperBound(); ++k)
        if (k != i)
            kept.append(m_minutes[k]);
    m_minutes = kept;
    m_selectedMinuteID = 0;
}

void ProjectWindowLogic::SetMinuteDone()
{
    if (m_selectedMinuteID == 0 || !m_access.canEdit)
        return;
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    // A copy is changed, so m_minutes[i] stays as loaded until saveMinute decides what was stored.
    MinuteRecord done = m_minutes[i];
    done.Done = 1;
    done.DoneDate = today();
    saveMinute(i, done);
}

void ProjectWindowLogic::MarkMinutesPending()
{
    if (!m_access.canEdit)
        return;
    // By key, not by position: a minute stored anew is found again under its new one.
    QList<qint32> ids;
    // Only open minutes that are not yet pending are collected. The IDs are gathered first because
    // each save may refill the list.
    for (qint32 i = 1; i <= m_minutes.upperBound(); ++i)
        if (m_minutes[i].Done == 0 && m_minutes[i].Pending != 1)
            ids.append(m_minutes[i].MinuteID);
    for (const qint32 id : ids) {
        // A minute no longer in the array is skipped.
        const qint32 i = findMinuteIndex(id);
        if (i == 0)
            continue;
        MinuteRecord pending = m_minutes[i];
        pending.Pending = 1;
        saveMinute(i, pending);
    }
}

void ProjectWindowLogic::saveMinute(qint32 i, MinuteRecord changed)
{
    // Written over the item as this window loaded it, so that another user's
    // save meanwhile is asked about rather than overwritten, and a refusal
    // (said by the editor's message) leaves the item as it is stored.
    MinuteRecord stored;
    const qint32 before = m_minutes[i].MinuteID;
    // saveChecked gets both the changed record and the one this window loaded, and may fill stored
    // with another version.
    const GuardedSave saved = MinuteDialog::saveChecked(m_context, changed, m_minutes[i], stored);
    if (saved == GuardedSave::NotSaved)
        return;
    // On Saved the changed record is kept. On any other outcome except NotSaved, the version in
    // stored is taken.
    m_minutes[i] = saved == GuardedSave::Saved ? changed : stored;
    if (m_minutes[i].MinuteID == before) {
        ShowThisMinute(m_minutes[i]);
        return;
    }
    // Removed by another user and stored anew: its line takes the new key.
    FillMinuteList();
    SelectMinute(m_minutes[i].MinuteID);
}

} // namespace hv::details
