/*
 * Runs the minute editor for one item of a project. NewItem starts from ClearMinute's blank fields
 * and EditItem from ShowMinute's copy of the record. Each then runs the dialog modally, and once
 * Save or MarkAsDone closes it, reads the fields back with ReadMinute and writes m_item through
 * ProjectBusiness. m_loading is set while code fills the widgets, so only the user's edits set
 * m_changed, which decides whether Quit asks first. m_saved is set only by the Save and MarkAsDone
 * commands and is cleared before each run and on closing.
 */
#include "app/details/minutedialog.h"

#include "app/details/detailscontext.h"
#include "app/details/guardedsave.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "app/shell/programstate.h"
#include "platform/values/conversion.h"
#include "platform/values/format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv::details {

namespace {
// One runner shared by every MinuteDialog; while it is empty, runModal falls back to exec.
std::function<void(MinuteDialog &)> &modalRunner()
{
    static std::function<void(MinuteDialog &)> runner;
    return runner;
}

// The user's date format in the picker's terms.
QString pickerFormat(const QString &dateFormat)
{
    // The stored format writes months in lower case, while the picker reads "mm" as minutes and
    // "MM" as months. Longer tokens go first: replacing "mm" first would turn "mmm" into "MMm".
    // Example: "dd-mmm-yyyy" becomes "dd-MMM-yyyy".
    QString f = dateFormat;
    f.replace(QStringLiteral("mmmm"), QStringLiteral("MMMM"));
    f.replace(QStringLiteral("mmm"), QStringLiteral("MMM"));
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return f;
}
} // namespace

// Passing an empty function makes later dialogs use exec again.
void MinuteDialog::setModalRunner(std::function<void(MinuteDialog &)> runner)
{
    modalRunner() = std::move(runner);
}

MinuteDialog::MinuteDialog(DetailsContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMinute"));
    setWindowTitle(QStringLiteral("Minute item details"));
    setModal(true);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setIconSize(QSize(24, 24));
    // Holds the three checkable kind buttons; a QButtonGroup is exclusive by default, so checking
    // one unchecks the others.
    auto *kinds = new QButtonGroup(this);
    // Each button is stored in m_buttons under its key, and its click calls command with that same
    // key, so the toolbar and command share one set of names. The key is a string literal, so
    // capturing the pointer outlives the dialog.
    auto add = [&](const char *key, const char *tip, bool checkable = false) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(key));
        b->setIcon(gui::Icons::icon(QString::fromLatin1(key)));
        b->setToolTip(QString::fromLatin1(tip));
        b->setCheckable(checkable);
        toolbar->addWidget(b);
        m_buttons.insert(QString::fromLatin1(key), b);
        if (checkable)
            kinds->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, key] { command(QString::fromLatin1(key)); });
    };
    add("Save", "Save minute item");
    add("Quit", "Quit without saving minute item");
    add("MarkAsDone", "Mark as complete, save and exit");
    toolbar->addSeparator();
    add("Action", "Minute item is an action", true);
    add("Comment", "Minute item is a comment", true);
    add("Decision", "Minute item is a decision", true);
    toolbar->addSeparator();
    add("Person", "Browse for person");
    // Action is the kind a new item starts with. Person stays disabled until the Who box takes or
    // loses focus in an editable dialog.
    m_buttons["Action"]->setChecked(true);
    m_buttons["Person"]->setEnabled(false);

    auto *details = new QGroupBox(QStringLiteral("Minute item details"), this);
    auto *form = new QFormLayout(details);
    m_name = new QLineEdit(details);
    m_name->setObjectName(QStringLiteral("xName"));
    m_description = new QPlainTextEdit(details);
    m_description->setObjectName(QStringLiteral("xDescription"));
    m_description->setTabChangesFocus(true);
    m_who = new QLineEdit(details);
    m_who->setObjectName(QStringLiteral("xWho"));
    // Lets eventFilter enable Person when the Who box takes or loses focus.
    m_who->installEventFilter(this);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("Who"), m_who);

    auto *status = new QGroupBox(QStringLiteral("Status of item"), this);
    auto *statusLayout = new QVBoxLayout(status);
    m_done = new QCheckBox(QStringLiteral("Completed item"), status);
    m_done->setObjectName(QStringLiteral("xDone"));
    m_pending = new QCheckBox(QStringLiteral("Item pending from last minutes"), status);
    m_pending->setObjectName(QStringLiteral("xPending"));
    m_flag = new QCheckBox(QStringLiteral("Flag minute item"), status);
    m_flag->setObjectName(QStringLiteral("xFlag"));
    m_flag->setToolTip(QStringLiteral("Raise the visibility of this item"));
    statusLayout->addWidget(m_done);
    statusLayout->addWidget(m_pending);
    statusLayout->addWidget(m_flag);

    auto *timing = new QGroupBox(QStringLiteral("Timing of minute item"), this);
    auto *timingForm = new QFormLayout(timing);
    m_dueBy = new QDateTimeEdit(timing);
    m_dueBy->setObjectName(QStringLiteral("dtpDueBy"));
    m_dueBy->setCalendarPopup(true);
    m_started = new QLabel(timing);
    m_started->setObjectName(QStringLiteral("xStarted"));
    m_started->setFrameShape(QFrame::StyledPanel);
    m_doneDate = new QLabel(timing);
    m_doneDate->setObjectName(QStringLiteral("xDoneDate"));
    m_doneDate->setFrameShape(QFrame::StyledPanel);
    timingForm->addRow(QStringLiteral("Due by"), m_dueBy);
    timingForm->addRow(QStringLiteral("Started"), m_started);
    timingForm->addRow(QStringLiteral("Completed"), m_doneDate);

    auto *lower = new QHBoxLayout;
    lower->addWidget(status);
    lower->addWidget(timing);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(details);
    layout->addLayout(lower);
    resize(520, 420);

    // ClearMinute and ShowMinute set m_loading while they fill the widgets, so signals raised by
    // that filling leave m_changed alone. The check boxes use clicked, which setChecked never
    // emits.
    auto mark = [this] {
        if (!m_loading)
            m_changed = true;
    };
    connect(m_name, &QLineEdit::textChanged, this, mark);
    connect(m_who, &QLineEdit::textChanged, this, mark);
    connect(m_description, &QPlainTextEdit::textChanged, this, mark);
    connect(m_done, &QCheckBox::clicked, this, mark);
    connect(m_pending, &QCheckBox::clicked, this, mark);
    connect(m_flag, &QCheckBox::clicked, this, mark);
    // The kind and the due date are part of the item too: changing them must not be lost unasked.
    connect(kinds, &QButtonGroup::buttonClicked, this, mark);
    // dateTimeChanged also fires for setDateTime from ClearMinute and ShowMinute, which is why
    // mark checks m_loading.
    connect(m_dueBy, &QDateTimeEdit::dateTimeChanged, this, mark);

    // Save on the key KDE programs give it, wherever the focus is in the editor; a disabled Save (a read-only
    // item) stays unreachable by key too.
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] {
        if (m_buttons["Save"]->isEnabled())
            command(QStringLiteral("Save"));
    });
}

bool MinuteDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Person is enabled here but never disabled; only SetUpSecurity(false) disables it. The event
    // always goes on to the base filter.
    if (watched == m_who && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_canEdit)
        m_buttons["Person"]->setEnabled(true);
    return QDialog::eventFilter(watched, event);
}

void MinuteDialog::setType(qint16 type)
{
    // 1 is a comment, 2 a decision, and any other value, unknown ones included, shows as an
    // action.
    m_buttons[type == 1 ? "Comment" : type == 2 ? "Decision" : "Action"]->setChecked(true);
}

qint16 MinuteDialog::shownType() const
{
    // The inverse of setType, so an unknown stored type is read back as 0, an action.
    if (m_buttons["Comment"]->isChecked())
        return 1;
    if (m_buttons["Decision"]->isChecked())
        return 2;
    return 0;
}

void MinuteDialog::runModal()
{
    // Typing starts in the name: a first key never presses a toolbar button.
    m_name->setFocus();
    // With a runner, the dialog is shown and handed to it instead of entering a modal loop. The
    // result comes from m_saved in both branches, and exec's return value is not used.
    if (modalRunner()) {
        show();
        modalRunner()(*this);
        hide();
    } else {
        exec();
    }
}

// A new item is written with an empty record as the one loaded. Each failed attempt shows the
// editor again, keeping the typed text because ClearMinute does not run again. Only a cancel
// returns the empty record.
MinuteRecord MinuteDialog::NewItem(qint32 ProjectID)
{
    SetUpSecurity(true);
    ClearMinute();
    const QString db = m_context.database();
    for (;;) {
        // Reset on every pass, so a cancel after a failed save ends the loop.
        m_saved = false;
        runModal();
        if (!m_saved)
            return MinuteRecord{};
        ReadMinute();
        m_item.ProjectID = ProjectID;
        m_item.MinuteID = 0;
        // Added through the guarded write too: the record handed back is the row
        // as stored (dates to the whole second), so that a later edit of the item
        // is checked against exactly what the database holds.
        MinuteRecord stored;
        auto put = m_context.state.session().call(
            [&](business::ProjectBusiness &b) { return b.PutMinuteIfUnchanged(db, m_item, MinuteRecord(), stored); });
        if (!put.failed() && put.value == WriteOutcome::Stored) {
            m_item = stored;
            return m_item;
        }
        // A refused save is no cancel: say so and show the editor again with what was typed.
        gui::Desktop::message(QStringLiteral("The minute item could not be saved.")
                                  + (put.failed() ? QStringLiteral("\r\n") + put.errorText() : QString()),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"), this);
    }
}

// ThisMinute serves both as the record to show and as the row expected in the database. A
// read-only editor answers false even when the dialog closes.
bool MinuteDialog::EditItem(MinuteRecord &ThisMinute, bool CanEdit)
{
    m_item = ThisMinute;
    SetUpSecurity(CanEdit);
    ShowMinute();
    m_saved = false;
    runModal();
    if (!m_saved || !CanEdit)
        return false;
    ReadMinute();
    MinuteRecord stored;
    // saveGuarded sets m_item to the stored row when it answers Saved.
    const auto saved = saveChecked(m_context, m_item, ThisMinute, stored);
    if (saved == GuardedSave::NotSaved)
        return false;
    // Declined to overwrite: the caller shows the item as the other user stored it.
    ThisMinute = saved == GuardedSave::Saved ? m_item : stored;
    return true;
}

// Static, so the same checked write and questions serve any change of a stored minute item.
// clearKey sets MinuteID to 0, so after "store it as new" saveGuarded repeats the write as an
// insert with an empty record as the one loaded.
GuardedSave MinuteDialog::saveChecked(DetailsContext &context, MinuteRecord &record, const MinuteRecord &asLoaded,
                                      MinuteRecord &stored)
{
    const QString db = context.database();
    const GuardedSaveTexts texts{
        QStringLiteral("The minute item could not be saved."),
        QStringLiteral("This minute item no longer exists in the database: another user has removed it.\r\n"
                       "Do you want to store it as a new item?"),
        QStringLiteral("Warning: This minute item has just been modified by another user.\r\n"
                       "Do you want to overwrite those changes?")};
    return saveGuarded(
        record, asLoaded, stored, texts,
        [&](const MinuteRecord &mine, const MinuteRecord &loaded, MinuteRecord &result) {
            return context.state.session().call(
                [&](business::ProjectBusiness &b) { return b.PutMinuteIfUnchanged(db, mine, loaded, result); });
        },
        [](MinuteRecord &item) { item.MinuteID = 0; });
}

// Quit is left enabled in every case. Person is only ever disabled here, because eventFilter
// enables it when the Who box takes focus.
void MinuteDialog::SetUpSecurity(bool CanEdit)
{
    m_canEdit = CanEdit;
    for (const char *key : {"Save", "MarkAsDone", "Comment", "Decision", "Action"})
        m_buttons[key]->setEnabled(CanEdit);
    m_name->setReadOnly(!CanEdit);
    m_description->setReadOnly(!CanEdit);
    m_who->setReadOnly(!CanEdit);
    m_dueBy->setEnabled(CanEdit);
    m_done->setEnabled(CanEdit);
    m_pending->setEnabled(CanEdit);
    m_flag->setEnabled(CanEdit);
    if (!CanEdit)
        m_buttons["Person"]->setEnabled(false);
}

void MinuteDialog::ClearMinute()
{
    m_loading = true;
    // The same instant gives both the start date (date part only) and the base for the default due
    // time.
    const QDateTime now = gui::Desktop::current().now();
    m_item = MinuteRecord{};
    m_item.StartDate = Date::fromDateTime(now).datePart();
    setType(0);
    m_name->clear();
    m_description->clear();
    m_who->clear();
    m_dueBy->setDisplayFormat(pickerFormat(dateFormat()));
    // A new item's start reads in full ("14-December-2026"); a stored item's in the user's format.
    m_started->setText(format(Variant(m_item.StartDate), QStringLiteral("dd-mmmm-yyyy")));
    const QString db = m_context.database();
    // The option DueByTimeDefault in the Minutes section gives the days until an item is due, with
    // 7 as the default. A value that does not parse as a number also gives 7. Example: "3" sets
    // the picker to now plus 259200 seconds, three days ahead at the same time of day; "0.5" gives
    // twelve hours.
    auto option = m_context.state.session().call([&](business::ProjectBusiness &b) {
        return b.GetDBoption(Variant(db), Variant(QStringLiteral("Minutes")), Variant(QStringLiteral("DueByTimeDefault")),
                             Variant(qint32(7)));
    });
    const auto days = parseNumber(cstr(option.value));
    const double d = days ? *days : 7.0;
    m_dueBy->setDateTime(now.addSecs(qint64(d * 86400.0)));
    m_done->setChecked(false);
    m_pending->setChecked(false);
    // A new item's flag starts from the user's DefaultMinuteFlag option.
    m_flag->setChecked(m_context.state.UserOptions.DefaultMinuteFlag != 0);
    m_doneDate->clear();
    // m_changed is cleared after the filling, so a freshly cleared editor counts as unchanged even
    // though the picker signalled.
    m_loading = false;
    m_changed = false;
}

// The editor's dates in the user's format (a medium date when none is set), but for a new item's start.
QString MinuteDialog::dateFormat() const
{
    // Surrounding blanks are ignored, so a format of only spaces counts as none set.
    const QString myFormat = m_context.state.UserOptions.MyDateFormat.trimmed();
    return myFormat.isEmpty() ? QStringLiteral("dd-mmm-yyyy") : myFormat;
}

QString MinuteDialog::dateText(const Date &date) const
{
    // A zero date shows as an empty label rather than a formatted zero date.
    return date.isZero() ? QString() : format(Variant(date), dateFormat());
}

void MinuteDialog::ShowMinute()
{
    m_loading = true;
    m_dueBy->setDisplayFormat(pickerFormat(dateFormat()));
    setType(m_item.Type);
    m_name->setText(m_item.Name);
    m_description->setPlainText(m_item.Description);
    m_who->setText(m_item.Who);
    m_started->setText(dateText(m_item.StartDate));
    if (m_item.DueBy.toDateTime().isValid())
        m_dueBy->setDateTime(m_item.DueBy.toDateTime());
    m_done->setChecked(m_item.Done != 0);
    m_pending->setChecked(m_item.Pending != 0);
    m_flag->setChecked(m_item.Flag != 0);
    m_doneDate->setText(dateText(m_item.DoneDate));
    m_loading = false;
    m_changed = false;
}

// The start date is not in a widget and keeps its value in m_item. A done item with no completion
// date gets today's date. A date already set is kept, whether the item is still done or has been
// unchecked.
void MinuteDialog::ReadMinute()
{
    m_item.Type = shownType();
    m_item.Name = m_name->text();
    m_item.Description = m_description->toPlainText();
    m_item.Who = m_who->text();
    m_item.DueBy = Date::fromDateTime(m_dueBy->dateTime());
    m_item.Done = m_done->isChecked() ? 1 : 0;
    m_item.Pending = m_pending->isChecked() ? 1 : 0;
    m_item.Flag = m_flag->isChecked() ? 1 : 0;
    if (m_item.Done != 0 && m_item.DoneDate.isZero())
        m_item.DoneDate = Date::fromDateTime(gui::Desktop::current().now()).datePart();
}

// The pickPeople hook may change the text in place. Without a hook the text stays as it is, but
// the editor still counts as changed. The caret ends at the end of the text with nothing selected.
void MinuteDialog::PickPerson()
{
    QString who = m_who->text();
    if (m_context.hooks.pickPeople)
        m_context.hooks.pickPeople(who);
    m_who->setText(who);
    m_changed = true;
    m_who->setFocus();
    m_who->end(false);
}

// An item with neither a name nor a description is a blank line in every list.
bool MinuteDialog::hasContent()
{
    // Text made only of blanks counts as empty.
    if (!m_name->text().trimmed().isEmpty() || !m_description->toPlainText().trimmed().isEmpty())
        return true;
    gui::Desktop::message(QStringLiteral("Enter the minute item's name or its description before saving."),
                          gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"), this);
    m_name->setFocus();
    return false;
}

void MinuteDialog::command(const QString &key)
{
    // Keys are compared without regard to case, so "markasdone" and "MarkAsDone" run the same
    // command.
    const QString k = key.toUpper();
    if (k == u"SAVE") {
        if (!m_canEdit || !hasContent())
            return;
        // m_saved is set before the dialog ends, so runModal's caller finds the save request
        // whether exec or a runner ran the dialog.
        m_saved = true;
        hide();
        done(QDialog::Accepted);
    } else if (k == u"QUIT") {
        // The question is asked only for a changed, editable item; an unchanged or read-only one
        // closes at once.
        if (m_changed && m_canEdit
            && gui::Desktop::message(QStringLiteral("Are you sure you want to quit"), gui::Buttons::YesNo,
                                     gui::Icon::Question, QStringLiteral("Corvena"), this)
                   != gui::Answer::Yes)
            return;
        hide();
        done(QDialog::Rejected);
    } else if (k == u"MARKASDONE") {
        if (!m_canEdit || !hasContent())
            return;
        m_done->setChecked(true);
        // DoneDate is set here, so ReadMinute, which only fills a zero DoneDate, keeps today's
        // date even for an item that was already marked done.
        m_item.DoneDate = Date::fromDateTime(gui::Desktop::current().now()).datePart();
        m_doneDate->setText(dateText(m_item.DoneDate));
        m_saved = true;
        hide();
        done(QDialog::Accepted);
    } else if (k == u"PERSON") {
        if (m_canEdit)
            PickPerson();
    } else if (k == u"ACTION" || k == u"COMMENT" || k == u"DECISION") {
        // The kind buttons are already checked by their group when clicked; this also serves
        // callers that run command directly.
        if (m_canEdit)
            setType(k == u"COMMENT" ? 1 : k == u"DECISION" ? 2 : 0);
    }
}

void MinuteDialog::closeEvent(QCloseEvent *event)
{
    // Closing by the window's close box counts as no save, even after a Save request.
    m_saved = false;
    QDialog::closeEvent(event);
}

} // namespace hv::details
