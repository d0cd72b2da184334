#pragma once

#include "app/reports/wizardanswers.h"

#include "records/recordarray.h"
#include "records/wizardsteprecord.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>
#include <optional>

namespace hv {
class Recordset;
}

namespace hv::reports {

// The decisions of the question-and-answer wizard, without widgets: which
// step shows, which buttons work, what each answer control shows and what
// each step's answer is. The window shows it and hands back what the person
// did; ProcessAnswers applies the last run to a project.
class WizardLogic
{
public:
    enum class Kind { None, Flag, Date, Text, People, Folder, Memo, Happy, LowMediumHigh };
    static Kind kindOf(const QString &type);
    static bool isTextKind(Kind kind);
    // Buttons of the two toolbars.
    static int buttonCount(Kind kind);
    // The value of the pressed button (0-based), or of none pressed (-1):
    // (k - 1) / 4 and (k - 1) / 2 for button k; -0.25 and -0.5 for none.
    static Variant toolbarValue(Kind kind, int pressed);

    enum Result { Finished = 1, Cancelled = 2 };

    // A new run: the result is Cancelled until Finish, the answers empty, and
    // for a project the steps whose Table is "projects" start from the
    // project's column (a Null or missing column as the empty text).
    void start(const QString &group, qint32 projectID, const RecordArray<WizardStepRecord> &steps,
               const std::shared_ptr<Recordset> &projectRow, const Date &today);

    QString windowCaption() const; // "Wizard - " + group
    QString group() const { return m_group; }
    qint32 projectID() const { return m_projectID; }
    bool hasSteps() const { return stepCount() > 0; }
    qint32 stepCount() const { return m_answers.stepCount(); }
    qint32 currentStep() const { return m_current; }
    const WizardStepRecord &step() const; // the current one
    Kind kind() const;

    QString stepCaption() const;
    QString description() const;
    bool questionVisible() const { return hasSteps(); }
    QString question() const;
    QString help() const;
    bool previousEnabled() const { return m_previousEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }
    bool finishEnabled() const { return m_finishEnabled; }

    // What the current step's control shows; nullopt leaves the control as
    // it was.
    std::optional<int> flagState() const;       // 0 clear, 1 ticked, 2 grey
    std::optional<Date> dateShown() const;      // an empty or zero answer shows today + 7
    QString textShown() const;                  // the answer as text
    std::optional<int> buttonPressed() const;   // 0-based button of a toolbar

    // The answer the control holds when the step is left (Previous, Next,
    // Finish); kinds without a control keep theirs.
    void keep(const Variant &value);
    // The text box changed: a mandatory text step enables Next only with text.
    void textChanged(const QString &text);

    void previous();
    void next();
    void finish();
    void cancel();
    Result result() const { return m_result; }

    // The help panel: closed at first, and kept from run to run.
    bool helpOpen() const { return m_helpOpen; }
    void toggleHelp() { m_helpOpen = !m_helpOpen; }
    QString helpCaption() const;

    const WizardAnswers &answers() const { return m_answers; }
    void ProcessAnswers(ProjectRecord &ThisProject) const { m_answers.ProcessAnswers(ThisProject); }

private:
    void show(qint32 step);
    bool mandatoryText() const;

    QString m_group;
    qint32 m_projectID = 0;
    WizardAnswers m_answers;
    qint32 m_current = 1;
    Result m_result = Cancelled;
    bool m_helpOpen = false;
    bool m_previousEnabled = false;
    bool m_nextEnabled = false;
    bool m_finishEnabled = false;
    Date m_today;
};

} // namespace hv::reports
