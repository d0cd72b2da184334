/*
 * A modal Qt editor for one user account that mirrors a UserLogic object. Its five tabbed pages
 * write each edit straight into the logic's fields and flags, and refresh() copies the logic's
 * whole state back into every widget. While refresh runs, m_refreshing is true, so the signals its
 * own setters raise are not sent back into the logic. The constructor registers the dialog as the
 * logic's view and the destructor clears it again. The dialog closes only from refresh, once the
 * logic reports hidden, with Accepted or Rejected taken from Saved.
 */
#include "admin/userdialog.h"

#include "controls/lookup/datalist.h"

#include "admin/adminlogic.h"

#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace hv::admin {

namespace {

// Caption and tooltip of one tab.
struct PageInfo
{
    const char *caption;
    const char *tip;
};

// The order must match the addWidget calls in the constructor, because a tab's index is also its
// page's index in the stacked widget; the logic counts tabs from 1, so logic tab 1 is "Account".
const PageInfo kPages[] = {
    {"Account", "Account information for the user"},
    {"Password", "Password information for the user"},
    {"History", "History of the account"},
    {"Details", "Details of user"},
    {"Additional", "Additional user details"},
};

// An empty style sheet is returned rather than nothing, so refresh can turn a red caption back to
// normal.
QString redWhen(bool red)
{
    return red ? QStringLiteral("color: red;") : QString();
}

} // namespace

UserDialog::UserDialog(UserLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmUser"));
    // CustomizeWindowHint limits the frame to the hints listed, so there is a title and a close
    // button but no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_logic.setView(this);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    for (const PageInfo &p : kPages) {
        const int i = m_tabs->addTab(QString::fromLatin1(p.caption));
        m_tabs->setTabToolTip(i, QString::fromLatin1(p.tip));
    }
    m_pages = new QStackedWidget;
    m_pages->addWidget(accountPage());
    m_pages->addWidget(passwordPage());
    m_pages->addWidget(historyPage());
    m_pages->addWidget(detailsPage());
    m_pages->addWidget(new QWidget); // "Additional": an empty area
    // Qt counts tabs from 0 and the logic from 1, so clicking "Password" (index 1) selects logic
    // tab 2. The guard matters because refresh itself calls setCurrentIndex; without it, every
    // refresh would call selectTab and then refresh again.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_refreshing)
            return;
        m_logic.selectTab(index + 1);
        refresh();
    });

    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("Commands0"));
    // Save is the default button, so Enter in a field clicks Save; Cancel is not auto-default, so
    // having the focus on it does not take Enter away from Save.
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Commands1"));
    cancel->setAutoDefault(false);
    // Neither button closes the dialog directly; it closes in refresh once the logic has set
    // hidden.
    connect(save, &QPushButton::clicked, this, [this] { m_logic.save(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_logic.cancel(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *frame = new QGroupBox;
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_pages);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(frame);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; the stacked widget's hint
    // covers its largest page, so changing tabs does not change the size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [] { gui::Desktop::current().help(QString::fromLatin1(AdminLogic::HelpPage)); });
    // Fills the widgets from the logic as it stands, so the logic's tab must already be at least 1
    // here; the dialog is not yet visible, so this call cannot close it.
    refresh();
}

UserDialog::~UserDialog()
{
    m_logic.setView(nullptr);
}

// textEdited fires only for typing, not for setText, so refresh's updates never come back here and
// no m_refreshing check is needed. Typing "X" after "System" in txtFirstname stores "SystemX" in
// fields["Firstname"].
QLineEdit *UserDialog::textBox(const QString &field)
{
    auto *box = new QLineEdit;
    box->setObjectName(QStringLiteral("txt") + field);
    box->setMinimumWidth(150);
    connect(box, &QLineEdit::textEdited, this, [this, field](const QString &t) { m_logic.fields[field] = t; });
    m_texts[field] = box;
    return box;
}

// Labels only show values; refresh fills them and nothing flows back to the logic.
QLabel *UserDialog::readOnly(const QString &field)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("lab") + field);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(150);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labels[field] = label;
    return label;
}

// The upper bound comes from the logic for each field. valueChanged also fires on the setValue
// calls in refresh, hence the guard.
QSpinBox *UserDialog::spinner(const QString &field)
{
    auto *box = new QSpinBox;
    box->setObjectName(QStringLiteral("spin") + field);
    box->setRange(0, UserLogic::numberMaximum(field));
    connect(box, &QSpinBox::valueChanged, this, [this, field](int v) {
        if (!m_refreshing)
            m_logic.setNumber(field, v);
    });
    m_spinners[field] = box;
    return box;
}

QWidget *UserDialog::accountPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frames1"));
    auto *grid = new QGridLayout(page);
    // Each item shows its text and carries its numeric level as its value; refresh selects the
    // item by the logic's security value.
    m_security = new controls::DataList;
    m_security->setObjectName(QStringLiteral("DataList1"));
    for (const auto &level : UserLogic::securityLevels())
        m_security->addItem(Variant(QString::fromLatin1(level.text)), Variant(level.value));
    connect(m_security, &controls::DataList::propertyChanged, this, [this](const QString &name) {
        // Only a change of the "Value" property is a new level; other property changes are
        // ignored.
        if (!m_refreshing && name == u"Value")
            m_logic.security = m_security->value();
    });
    m_active = new QCheckBox(QStringLiteral("Active"));
    m_active->setObjectName(QStringLiteral("Checks0"));
    // A toggle can change other state in the logic, such as the red colours, the expiry caption or
    // whether the picker is visible, so the whole dialog is refreshed after each change.
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        m_logic.setActive(on);
        refresh();
    });
    m_expires = new QCheckBox(QStringLiteral("Expires"));
    m_expires->setObjectName(QStringLiteral("Checks1"));
    connect(m_expires, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        m_logic.setExpires(on);
        refresh();
    });
    m_expiryCaption = new QLabel(QStringLiteral("Expires on"));
    m_expiryCaption->setObjectName(QStringLiteral("labExpiry"));
    m_picker = new QDateEdit;
    m_picker->setObjectName(QStringLiteral("DTPicker1"));
    m_picker->setCalendarPopup(true);
    connect(m_picker, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_refreshing)
            return;
        m_logic.setExpiryDate(Date::fromDate(d));
        refresh();
    });
    m_neverExpires = new QLabel(QStringLiteral("Never expires"));
    m_neverExpires->setObjectName(QStringLiteral("labNeverExpires"));
    // StackAll keeps both children shown in the same place, so when refresh hides the picker, the
    // "Never expires" label is what remains visible.
    auto *expiry = new QStackedLayout;
    expiry->setStackingMode(QStackedLayout::StackAll);
    expiry->addWidget(m_neverExpires);
    expiry->addWidget(m_picker);
    auto *expiryHolder = new QWidget;
    expiryHolder->setLayout(expiry);

    const auto label = [](const char *text) { return new QLabel(QString::fromLatin1(text)); };
    grid->addWidget(label("Name"), 0, 0);
    grid->addWidget(textBox(QStringLiteral("Name")), 0, 1);
    grid->addWidget(label("UserID"), 0, 2);
    grid->addWidget(readOnly(QStringLiteral("UserID")), 0, 3);
    grid->addWidget(label("Firstname"), 1, 0);
    grid->addWidget(textBox(QStringLiteral("Firstname")), 1, 1);
    grid->addWidget(label("Lastname"), 1, 2);
    grid->addWidget(textBox(QStringLiteral("Lastname")), 1, 3);
    grid->addWidget(label("Security"), 2, 0);
    grid->addWidget(m_security, 2, 1);
    grid->addWidget(m_expires, 2, 3);
    grid->addWidget(m_active, 3, 1);
    grid->addWidget(m_expiryCaption, 3, 2);
    grid->addWidget(expiryHolder, 3, 3);
    // The empty stretch row keeps the fields at the top of a page that is taller than they need.
    grid->setRowStretch(4, 1);
    return page;
}

QWidget *UserDialog::passwordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frames2"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Password change date"), readOnly(QStringLiteral("PasswordChangeDate")));
    form->addRow(QStringLiteral("Password lifetime (days)"), spinner(QStringLiteral("PasswordLifetime")));
    form->addRow(QStringLiteral("Minimum password length"), spinner(QStringLiteral("PasswordMinLength")));
    form->addRow(QStringLiteral("Remember passwords for (days)"), spinner(QStringLiteral("PasswordRemember")));

    auto *choices = new QVBoxLayout;
    // Button ids 0 to 2 are cast straight to PasswordChoice, and refresh uses passwordChoice as an
    // index into m_choices, so the two must stay in the same order.
    auto *group = new QButtonGroup(this);
    const char *texts[] = {"Do nothing to password", "Reset password to blank", "Change password to ..."};
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(texts[i]));
        m_choices[i]->setObjectName(QStringLiteral("optPassword%1").arg(i));
        group->addButton(m_choices[i], i);
        choices->addWidget(m_choices[i]);
    }
    // idClicked fires only on clicks, not on the setChecked in refresh, so no guard is needed.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        m_logic.choosePassword(UserLogic::PasswordChoice(id));
        refresh();
    });
    const auto masked = [&](const char *name) {
        auto *box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setEchoMode(QLineEdit::Password);
        box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        return box;
    };
    m_newPassword = masked("txtNewPassword");
    m_verify = masked("txtVerify");
    // Both boxes store every keystroke; refresh enables them only when the logic sets
    // passwordBoxesEnabled.
    connect(m_newPassword, &QLineEdit::textEdited, this, [this](const QString &t) { m_logic.newPassword = t; });
    connect(m_verify, &QLineEdit::textEdited, this, [this](const QString &t) { m_logic.verifyPassword = t; });
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("New password"), m_newPassword);
    boxes->addRow(QStringLiteral("Verify"), m_verify);
    choices->addLayout(boxes);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(choices);
    return page;
}

QWidget *UserDialog::historyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frames3"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Last logon date"), readOnly(QStringLiteral("LogonLastDate")));
    form->addRow(QStringLiteral("Last logon failure date"), readOnly(QStringLiteral("LogonFailDate")));
    auto *reset = new QPushButton(QStringLiteral("Reset logon failure count"));
    reset->setObjectName(QStringLiteral("Commands2"));
    reset->setAutoDefault(false);
    // The count label changes in the logic, so refresh is needed to show the new value.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_logic.resetFailureCount();
        refresh();
    });
    auto *failures = new QHBoxLayout;
    failures->addWidget(readOnly(QStringLiteral("LogonFailCount")));
    failures->addWidget(reset);
    form->addRow(QStringLiteral("Logon failure count"), failures);
    form->addRow(QStringLiteral("Created by"), readOnly(QStringLiteral("CreatedBy")));
    form->addRow(QStringLiteral("Created date"), readOnly(QStringLiteral("CreatedDate")));
    form->addRow(QStringLiteral("Updated by"), readOnly(QStringLiteral("UpdatedBy")));
    form->addRow(QStringLiteral("Updated date"), readOnly(QStringLiteral("UpdatedDate")));
    return page;
}

QWidget *UserDialog::detailsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Frames4"));
    auto *form = new QFormLayout(page);
    m_address = new QPlainTextEdit;
    m_address->setObjectName(QStringLiteral("txtAddress"));
    m_address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this set, Tab moves on to the next field instead of typing a tab into the address.
    m_address->setTabChangesFocus(true);
    m_address->setFixedHeight(70);
    // Unlike textEdited, textChanged also fires on setPlainText, hence the guard. Pasting 300
    // characters keeps the first 255; the setPlainText call re-enters this handler with 255
    // characters, which stores them without cutting again.
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        QString text = m_address->toPlainText();
        if (text.size() > 255) {
            text = text.left(255);
            m_address->setPlainText(text);
        }
        m_logic.fields[QStringLiteral("Address")] = text;
    });
    form->addRow(QStringLiteral("Address"), m_address);
    form->addRow(QStringLiteral("Description"), textBox(QStringLiteral("Description")));
    form->addRow(QStringLiteral("Company"), textBox(QStringLiteral("Company")));
    form->addRow(QStringLiteral("E-mail"), textBox(QStringLiteral("Email")));
    form->addRow(QStringLiteral("Phone"), textBox(QStringLiteral("Phone")));
    form->addRow(QStringLiteral("Fax"), textBox(QStringLiteral("Fax")));
    return page;
}

void UserDialog::refresh()
{
    m_refreshing = true;
    setWindowTitle(m_logic.caption);
    // The same 1-based to 0-based step as the tab handler, applied to both the tab bar and the
    // pages.
    m_tabs->setCurrentIndex(m_logic.tab - 1);
    m_pages->setCurrentIndex(m_logic.tab - 1);
    // Text is set only when it differs, because setText moves the cursor; an unchanged box keeps
    // the place the person is typing at.
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it)
        if (it.value()->text() != m_logic.fields.value(it.key()))
            it.value()->setText(m_logic.fields.value(it.key()));
    if (m_address->toPlainText() != m_logic.fields.value(QStringLiteral("Address")))
        m_address->setPlainText(m_logic.fields.value(QStringLiteral("Address")));
    for (auto it = m_labels.begin(); it != m_labels.end(); ++it)
        it.value()->setText(m_logic.fields.value(it.key()));
    // A field that does not parse as a number shows as 0.
    for (auto it = m_spinners.begin(); it != m_spinners.end(); ++it)
        it.value()->setValue(m_logic.fields.value(it.key()).toInt());
    m_security->setValue(m_logic.security);
    m_active->setChecked(m_logic.active);
    m_active->setStyleSheet(redWhen(m_logic.activeRed));
    m_expires->setChecked(m_logic.expires);
    m_expiryCaption->setText(m_logic.expiryCaption);
    m_expiryCaption->setStyleSheet(redWhen(m_logic.expiryRed));
    // A date whose double value is 0 leaves the picker on whatever date it held before.
    if (m_logic.expiryDate.toDouble() != 0)
        m_picker->setDate(m_logic.expiryDate.date());
    m_picker->setVisible(m_logic.pickerVisible);
    m_choices[m_logic.passwordChoice]->setChecked(true);
    if (m_newPassword->text() != m_logic.newPassword)
        m_newPassword->setText(m_logic.newPassword);
    if (m_verify->text() != m_logic.verifyPassword)
        m_verify->setText(m_logic.verifyPassword);
    m_newPassword->setEnabled(m_logic.passwordBoxesEnabled);
    m_verify->setEnabled(m_logic.passwordBoxesEnabled);
    m_refreshing = false;
    // Checked after the flag is cleared, and only while visible, so the first refresh in the
    // constructor can never end the dialog.
    if (m_logic.hidden && isVisible())
        done(m_logic.Saved ? QDialog::Accepted : QDialog::Rejected);
}

void UserDialog::runModal()
{
    // What the person types first goes into the name, never to a button.
    m_texts.value(QStringLiteral("Name"))->setFocus();
    // Blocks until refresh calls done or the dialog is rejected.
    exec();
}

// If the logic is already hidden it has finished saving or cancelling, so it is not cancelled a
// second time.
void UserDialog::reject()
{
    // Escape is not "Cancel" here; only the close button closes as Cancel.
    if (!m_logic.hidden)
        m_logic.cancel();
    QDialog::reject();
}

void UserDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key keeps QDialog's own handling, which would reject the dialog, from ever
        // seeing Escape.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace hv::admin
