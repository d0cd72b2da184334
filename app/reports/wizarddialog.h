#pragma once

#include "app/reports/analysescontext.h"
#include "app/reports/wizardlogic.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace hv::reports {

// The question-and-answer wizard (frmWizard): a modal dialog over the rows of table
// Wizard of one group, one step at a time. It writes nothing itself; after
// Execute the caller applies the answers with ProcessAnswers.
class WizardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WizardDialog(AnalysesContext context, QWidget *parent = nullptr);

    // Runs the wizard modally; 1 when the person pressed Finish, 2 otherwise.
    // An error of the business object while the steps are fetched reaches
    // the caller.
    int Execute(const QString &Group, qint32 ThisProjectID = 0);
    // Applies the answers of the last run to the project.
    void ProcessAnswers(ProjectRecord &ThisProject) const { m_logic.ProcessAnswers(ThisProject); }

    // Execute without the modal loop: fetches the steps and shows the first.
    void begin(const QString &Group, qint32 ThisProjectID = 0);
    // A run over steps already read (and the project's row, or none).
    void beginWith(const QString &Group, qint32 ThisProjectID, const RecordArray<WizardStepRecord> &steps,
                   const std::shared_ptr<Recordset> &projectRow);
    const WizardLogic &logic() const { return m_logic; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showStep();
    void showAnswer();
    void keepAnswer();
    void refreshButtons();
    void command(int index);
    void applyHelpWidth();
    QWidget *buildToolbar(const char *name, const QStringList &keys, const QStringList &tips, QButtonGroup *&group);

    AnalysesContext m_context;
    WizardLogic m_logic;

    QGroupBox *m_stepFrame = nullptr;
    QLabel *m_labDescription = nullptr;
    QGroupBox *m_questionFrame = nullptr;
    QLabel *m_labQuestion = nullptr;
    QLineEdit *m_answer = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QDateEdit *m_dtPicker = nullptr;
    QWidget *m_toolbarHappy = nullptr;
    QWidget *m_toolbarLowMediumHigh = nullptr;
    QButtonGroup *m_happy = nullptr;
    QButtonGroup *m_lowMediumHigh = nullptr;
    QToolButton *m_selectFolderButton = nullptr;
    QToolButton *m_selectPeopleButton = nullptr;
    QGroupBox *m_helpFrame = nullptr;
    QPlainTextEdit *m_helpText = nullptr;
    QPushButton *m_commands[5] = {};
};

} // namespace hv::reports
