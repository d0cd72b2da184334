#pragma once

#include "app/details/guardedsave.h"
#include "records/minuterecord.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace hv::details {

class DetailsContext;

// The minute editor "Minute item details" (frmMinute): one comment, decision
// or action of a project, created with NewItem or changed with EditItem; it
// stores the item through PutMinute once the dialog is closed with Save.
class MinuteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MinuteDialog(DetailsContext &context, QWidget *parent = nullptr);

    // The stored record, or one with MinuteID 0 when nothing was saved.
    MinuteRecord NewItem(qint32 ProjectID);
    // True when saved; the record is then the stored one. The item is written
    // only over the record as handed in: when another user saved it since,
    // the person is asked whether to overwrite; declining also answers true,
    // with the record as the other user stored it.
    bool EditItem(MinuteRecord &ThisMinute, bool CanEdit);
    // The checked write of an item loaded as asLoaded, with the editor's
    // questions: every change of a stored minute item goes through it.
    static GuardedSave saveChecked(DetailsContext &context, MinuteRecord &record, const MinuteRecord &asLoaded,
                                   MinuteRecord &stored);
    void SetUpSecurity(bool CanEdit);

    // The toolbar by key: "Save", "Quit", "MarkAsDone", "Action", "Comment", "Decision", "Person".
    void command(const QString &key);
    bool changed() const { return m_changed; }
    const MinuteRecord &item() const { return m_item; }

    // Instead of the modal loop, tests and the gallery drive the shown dialog here.
    static void setModalRunner(std::function<void(MinuteDialog &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClearMinute();
    void ShowMinute();
    void ReadMinute();
    void PickPerson();
    // True when there is something to store; otherwise the person is told.
    bool hasContent();
    void runModal();
    void setType(qint16 type);
    qint16 shownType() const;
    QString dateFormat() const;
    QString dateText(const Date &date) const;

    DetailsContext &m_context;
    MinuteRecord m_item;
    bool m_saved = false;
    bool m_changed = false;
    bool m_canEdit = true;
    bool m_loading = false;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    QLineEdit *m_who;
    QLabel *m_started;
    QDateTimeEdit *m_dueBy;
    QLabel *m_doneDate;
    QCheckBox *m_pending;
    QCheckBox *m_done;
    QCheckBox *m_flag;
    QHash<QString, QToolButton *> m_buttons;
};

} // namespace hv::details
