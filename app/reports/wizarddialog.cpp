/*
 * Modal window that shows a WizardLogic run one step at a time and hands each user action back to
 * it. Every answer control is built once in the constructor at the same spot, and showAnswer shows
 * only the one for the current step's kind. Each command keeps the visible control's value through
 * keepAnswer before the logic moves, then showStep redraws from the logic's state. Step records
 * and the project row come from the context's business callback in begin, or straight from the
 * caller in beginWith.
 */
#include "app/reports/wizarddialog.h"

#include "app/session/result.h"
#include "app/reports/analysesicons.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"
#include "platform/recordset/recordset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace hv::reports {

namespace {

QRect twips(int left, int top, int width, int height)
{
    // Layout numbers in this file are twips, turned into pixels here.
    return gui::twipsToPixels(QRectF(left, top, width, height));
}

// A flag answer is 0 clear, 1 ticked, 2 grey.
Qt::CheckState checkStateOf(int flag)
{
    // Any value other than 1 or 2 shows as a clear box.
    return flag == 1 ? Qt::Checked : flag == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

qint16 flagValueOf(Qt::CheckState state)
{
    // The inverse of checkStateOf, so a kept flag is always 0, 1 or 2.
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

// Answer controls stand at 120, 1380 in the question frame.
const QPoint kAnswerAt = gui::twipsToPixels(QPointF(120, 1380));

} // namespace

WizardDialog::WizardDialog(AnalysesContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Wizard"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    m_stepFrame = new QGroupBox(this);
    m_stepFrame->setObjectName(QStringLiteral("fraStep"));
    m_stepFrame->setGeometry(twips(60, 60, 6855, 1455));
    m_labDescription = new QLabel(m_stepFrame);
    m_labDescription->setObjectName(QStringLiteral("labDescription"));
    m_labDescription->setGeometry(twips(120, 240, 6555, 1035));
    m_labDescription->setWordWrap(true);
    m_labDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_questionFrame = new QGroupBox(QStringLiteral("Question"), this);
    m_questionFrame->setObjectName(QStringLiteral("fraQuestion"));
    m_questionFrame->setGeometry(twips(60, 1560, 6855, 2715));
    m_labQuestion = new QLabel(m_questionFrame);
    m_labQuestion->setObjectName(QStringLiteral("labQuestion"));
    m_labQuestion->setGeometry(twips(120, 240, 6555, 975));
    m_labQuestion->setWordWrap(true);
    m_labQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_answer = new QLineEdit(m_questionFrame);
    m_answer->setObjectName(QStringLiteral("txtAnswer"));
    m_answer->setGeometry(twips(120, 1380, 6615, 315));
    m_memo = new QPlainTextEdit(m_questionFrame);
    m_memo->setObjectName(QStringLiteral("txtMemo"));
    m_memo->setGeometry(twips(120, 1380, 6615, 1215));
    m_memo->setTabChangesFocus(true);
    m_checkBox = new QCheckBox(QStringLiteral("Set flag"), m_questionFrame);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    // Tristate so the grey state (flag 2) can be shown and chosen.
    m_checkBox->setTristate(true);
    m_checkBox->adjustSize();
    m_dtPicker = new QDateEdit(m_questionFrame);
    m_dtPicker->setObjectName(QStringLiteral("DTPicker"));
    m_dtPicker->setCalendarPopup(true);
    m_dtPicker->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    m_dtPicker->setMinimumWidth(gui::twipsToPixels(2400));
    m_dtPicker->adjustSize();
    // Each toolbar's button ids are their positions, which is what buttonPressed and toolbarValue
    // count in.
    m_toolbarHappy = buildToolbar("ToolbarHappy", {"Happy1", "Happy2", "Happy3", "Happy4", "Happy5"},
                                  {"Very unhappy", "Unhappy", "Indifferent", "Happy", "Very happy"}, m_happy);
    m_toolbarLowMediumHigh =
        buildToolbar("ToolbarLowMediumHigh", {"Low", "Medium", "High"}, {"Low", "Medium", "High"}, m_lowMediumHigh);

    // Builds the small browse button that showAnswer places under the text box for People and
    // Folder steps.
    auto picker = [&](const char *name, const char *icon, const char *tip) {
        auto *button = new QToolButton(m_questionFrame);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(AnalysesIcons::icon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(QString::fromLatin1(tip));
        button->setAutoRaise(false);
        button->resize(28, 28);
        return button;
    };
    m_selectFolderButton = picker("cmdSelectFolder", "Folder", "Browse for the folder");
    m_selectPeopleButton = picker("cmdSelectPeople", "People", "Browse for the people");

    m_helpFrame = new QGroupBox(QStringLiteral("Help on the step"), this);
    m_helpFrame->setObjectName(QStringLiteral("fraHelp"));
    m_helpFrame->setGeometry(twips(6960, 60, 3435, 4695));
    m_helpText = new QPlainTextEdit(m_helpFrame);
    m_helpText->setObjectName(QStringLiteral("txtHelp"));
    m_helpText->setGeometry(twips(60, 240, 3315, 4395));
    m_helpText->setReadOnly(true);
    m_helpText->setToolTip(QStringLiteral("For full help on Corvena use F1"));

    const char *captions[5] = {"< Previous", "Next >", "Cancel", "Finish", "Help >"};
    const int lefts[5] = {60, 1320, 2880, 4140, 5700};
    for (int i = 0; i < 5; ++i) {
        m_commands[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_commands[i]->setObjectName(QStringLiteral("Commands%1").arg(i));
        m_commands[i]->setGeometry(twips(lefts[i], 4380, 1215, 375));
        // No command is a default button, so Enter never presses one; keyPressEvent also swallows
        // Enter.
        m_commands[i]->setAutoDefault(false);
        m_commands[i]->setDefault(false);
        // Every button goes through command with its index: 0 Previous, 1 Next, 2 Cancel, 3
        // Finish, 4 Help.
        connect(m_commands[i], &QPushButton::clicked, this, [this, i] { command(i); });
    }

    // textEdited fires only for typing, not for setText, so filling the box in showAnswer does not
    // reach the logic.
    connect(m_answer, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.textChanged(text);
        refreshButtons();
    });
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, which showAnswer calls while the memo is still
        // hidden; the visibility test keeps that fill from counting as typing.
        if (m_memo->isVisible()) {
            m_logic.textChanged(m_memo->toPlainText());
            refreshButtons();
        }
    });
    connect(m_selectFolderButton, &QToolButton::clicked, this, [this] {
        QString folder = m_answer->text();
        if (m_context.selectFolder) {
            m_context.selectFolder(folder);
        } else {
            const QStringList chosen = gui::Desktop::current().choose(
                this, {gui::FileRequest::Folder, QStringLiteral("Browse for the folder"), folder, {}});
            // Without a choice value(0) is empty, and the test below then keeps the old text.
            folder = chosen.value(0);
        }
        if (!folder.isEmpty())
            m_answer->setText(folder);
        // setText does not emit textEdited, so the logic is told here so that Next can follow the
        // new text.
        m_logic.textChanged(m_answer->text());
        refreshButtons();
    });
    connect(m_selectPeopleButton, &QToolButton::clicked, this, [this] {
        QString people = m_answer->text();
        if (m_context.selectPeople)
            m_context.selectPeople(people);
        // Unlike the folder browse, the people text is set even when it comes back empty.
        m_answer->setText(people);
        m_logic.textChanged(people);
        refreshButtons();
    });

    // A new window starts with the help panel closed.
    setFixedHeight(twips(0, 0, 0, 4380 + 375 + 135).height());
    applyHelpWidth();
}

QWidget *WizardDialog::buildToolbar(const char *name, const QStringList &keys, const QStringList &tips,
                                 QButtonGroup *&group)
{
    auto *bar = new QWidget(m_questionFrame);
    bar->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The group is handed back through the reference, so the caller's member points at it.
    group = new QButtonGroup(bar);
    group->setExclusive(true);
    for (int i = 0; i < keys.size(); ++i) {
        auto *button = new QToolButton(bar);
        button->setObjectName(keys.at(i));
        button->setIcon(AnalysesIcons::icon(keys.at(i)));
        button->setIconSize(QSize(32, 32));
        button->setToolTip(tips.at(i));
        button->setText(tips.at(i));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(gui::twipsToPixels(1215));
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // The first button starts pressed, so a fresh toolbar reports id 0 rather than -1.
    group->button(0)->setChecked(true);
    bar->adjustSize();
    return bar;
}

void WizardDialog::begin(const QString &Group, qint32 ThisProjectID)
{
    RecordArray<WizardStepRecord> steps;
    // Without a business callback the steps stay empty and the logic shows its "unable to find"
    // step.
    if (m_context.business) {
        const auto read = m_context.business([&](business::ProjectBusiness &b) {
            return RecordArray<WizardStepRecord>::fromVariant(b.GetWizard(Variant(m_context.database), Group));
        });
        // Without its steps there is no wizard to show: the caller hears why.
        if (read.failed())
            raiseError(read.error, read.description);
        steps = read.value;
    }
    std::shared_ptr<Recordset> row;
    if (ThisProjectID != 0 && m_context.business) {
        // Without the project's row the wizard starts from blank answers.
        row = m_context.business([&](business::ProjectBusiness &b) {
            qint32 id = ThisProjectID;
            return b.GetProjectRS(m_context.database, id).objectAs<Recordset>();
        }).value;
    }
    // Both entry points end here, so a run fetched in begin and one given to beginWith start
    // alike.
    beginWith(Group, ThisProjectID, steps, row);
}

void WizardDialog::beginWith(const QString &Group, qint32 ThisProjectID, const RecordArray<WizardStepRecord> &steps,
                          const std::shared_ptr<Recordset> &projectRow)
{
    // Today's date feeds the logic's default for empty date answers, today plus 7 days.
    m_logic.start(Group, ThisProjectID, steps, projectRow,
                  Date::fromDateTime(gui::Desktop::current().now()).datePart());
    setWindowTitle(m_logic.windowCaption());
    showStep();
}

int WizardDialog::Execute(const QString &Group, qint32 ThisProjectID)
{
    begin(Group, ThisProjectID);
    // Execute returns the logic's result, not exec's code, so a window closed without Finish still
    // reports Cancelled.
    exec();
    hide();
    return m_logic.result();
}

void WizardDialog::showStep()
{
    // Texts and buttons come first; showAnswer comes last so its focus wins.
    m_stepFrame->setTitle(m_logic.stepCaption());
    m_labDescription->setText(m_logic.description());
    m_questionFrame->setVisible(m_logic.questionVisible());
    m_labQuestion->setText(m_logic.question());
    m_helpText->setPlainText(m_logic.help());
    refreshButtons();
    // Finish takes the focus on the last step, unless an answer control takes it.
    if (m_logic.finishEnabled())
        m_commands[3]->setFocus();
    // Runs after the Finish focus, so an answer control, when the step has one, takes the focus
    // from Finish.
    showAnswer();
}

void WizardDialog::showAnswer()
{
    // Every answer control is hidden first, so none from the previous step stays on screen.
    for (QWidget *w : {static_cast<QWidget *>(m_answer), static_cast<QWidget *>(m_memo), m_toolbarHappy,
                       m_toolbarLowMediumHigh, static_cast<QWidget *>(m_selectFolderButton),
                       static_cast<QWidget *>(m_selectPeopleButton), static_cast<QWidget *>(m_dtPicker),
                       static_cast<QWidget *>(m_checkBox)})
        w->hide();
    // Without steps the question frame is hidden by showStep and no control is needed.
    if (!m_logic.hasSteps())
        return;
    using Kind = WizardLogic::Kind;
    const Kind kind = m_logic.kind();
    QWidget *focus = nullptr;
    switch (kind) {
    case Kind::Flag:
        m_checkBox->move(kAnswerAt);
        // A nullopt leaves the box in the state it already had.
        if (const auto state = m_logic.flagState())
            m_checkBox->setCheckState(checkStateOf(*state));
        m_checkBox->show();
        focus = m_checkBox;
        break;
    case Kind::Date:
        m_dtPicker->move(kAnswerAt);
        if (const auto date = m_logic.dateShown())
            m_dtPicker->setDate(date->date());
        m_dtPicker->show();
        focus = m_dtPicker;
        break;
    case Kind::People:
    case Kind::Folder:
    case Kind::Text: {
        m_answer->move(kAnswerAt);
        m_answer->setText(m_logic.textShown());
        // Puts the cursor at the end without selecting, so typing appends.
        m_answer->end(false);
        m_answer->show();
        QToolButton *button = kind == Kind::People ? m_selectPeopleButton : kind == Kind::Folder ? m_selectFolderButton : nullptr;
        if (button) {
            // The browse button sits 90 twips below the text box, left-aligned with it.
            button->move(m_answer->x(), m_answer->geometry().bottom() + 1 + gui::twipsToPixels(90));
            button->show();
        }
        focus = m_answer;
        break;
    }
    case Kind::Memo:
        m_memo->move(kAnswerAt);
        m_memo->setPlainText(m_logic.textShown());
        m_memo->moveCursor(QTextCursor::End);
        m_memo->show();
        focus = m_memo;
        break;
    case Kind::Happy:
    case Kind::LowMediumHigh: {
        QWidget *bar = kind == Kind::Happy ? m_toolbarHappy : m_toolbarLowMediumHigh;
        QButtonGroup *group = kind == Kind::Happy ? m_happy : m_lowMediumHigh;
        bar->move(kAnswerAt);
        if (const auto pressed = m_logic.buttonPressed())
            group->button(*pressed)->setChecked(true);
        bar->show();
        // The pressed answer takes the keyboard: arrows choose another, and a Space meant for the
        // answer never presses a command.
        focus = group->checkedButton();
        break;
    }
    case Kind::None:
        break;
    }
    if (focus)
        focus->setFocus();
}

void WizardDialog::keepAnswer()
{
    using Kind = WizardLogic::Kind;
    // Reads the control that showAnswer chose for this kind; steps of kind None keep their answer.
    switch (m_logic.kind()) {
    case Kind::Flag:
        m_logic.keep(Variant(flagValueOf(m_checkBox->checkState())));
        break;
    case Kind::Date:
        m_logic.keep(Variant(Date::fromDate(m_dtPicker->date())));
        break;
    case Kind::Text:
    case Kind::People:
    case Kind::Folder:
        m_logic.keep(Variant(m_answer->text()));
        break;
    case Kind::Memo:
        m_logic.keep(Variant(m_memo->toPlainText()));
        break;
    case Kind::Happy:
        // The checked id becomes a fraction, such as button 2 of 5 giving 0.5.
        m_logic.keep(WizardLogic::toolbarValue(Kind::Happy, m_happy->checkedId()));
        break;
    case Kind::LowMediumHigh:
        m_logic.keep(WizardLogic::toolbarValue(Kind::LowMediumHigh, m_lowMediumHigh->checkedId()));
        break;
    case Kind::None:
        break;
    }
}

void WizardDialog::refreshButtons()
{
    // Cancel, at index 2, is never disabled; the Help caption follows the panel state.
    m_commands[0]->setEnabled(m_logic.previousEnabled());
    m_commands[1]->setEnabled(m_logic.nextEnabled());
    m_commands[3]->setEnabled(m_logic.finishEnabled());
    m_commands[4]->setText(m_logic.helpCaption());
}

void WizardDialog::command(int index)
{
    switch (index) {
    case 0:
        // Previous and Next keep the shown answer first, so a step's answer is not lost when it is
        // left.
        keepAnswer();
        m_logic.previous();
        showStep();
        break;
    case 1:
        keepAnswer();
        m_logic.next();
        showStep();
        break;
    case 2:
        // Cancel keeps nothing; the answers of earlier steps stay as kept.
        m_logic.cancel();
        done(WizardLogic::Cancelled);
        break;
    case 3:
        // Execute reads the result from the logic, so the code given to done matters only to
        // exec's own return.
        keepAnswer();
        m_logic.finish();
        done(WizardLogic::Finished);
        break;
    case 4:
        m_logic.toggleHelp();
        applyHelpWidth();
        refreshButtons();
        break;
    }
}

void WizardDialog::applyHelpWidth()
{
    // Open, the right edge is the help frame's, 6960 + 3435 = 10395 twips; closed, the step
    // frame's, 60 + 6855 = 6915; 135 twips of margin follow.
    const int right = m_logic.helpOpen() ? 6960 + 3435 : 60 + 6855;
    setFixedWidth(gui::twipsToPixels(right + 135));
    m_helpFrame->setVisible(m_logic.helpOpen());
    m_commands[4]->setText(m_logic.helpCaption());
}

void WizardDialog::closeEvent(QCloseEvent *event)
{
    // A window closed from its title bar ends the run as Cancelled.
    m_logic.cancel();
    QDialog::closeEvent(event);
}

void WizardDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape takes the same path as the Cancel button.
        command(2);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // no button answers Enter
        return;
    case Qt::Key_F1:
        // F1 opens the full help rather than toggling the help panel.
        gui::Desktop::current().help(QStringLiteral("wizard.html"));
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace hv::reports
