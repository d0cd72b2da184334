/*
 * Turns wizard step records and their answers into what the window shows and which commands work,
 * and stores the answers the window hands back. start resets a run, preloads project-linked
 * answers and shows step 1; show sets the enable flags for a step, and previous, next and finish
 * act only when their flag allows. The window calls keep before each move. Answers are Variants:
 * flags 0 to 2, dates, text, and toolbar fractions from 0 to 1.
 */
#include "app/reports/wizardlogic.h"

#include "app/session/result.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <cmath>

namespace hv::reports {

namespace {

// The answer as a number, when it is one.
std::optional<double> numberOf(const Variant &answer)
{
    // A Null, a non-numeric value or one whose conversion fails gives nullopt rather than an
    // error.
    if (answer.isNull() || !isNumeric(answer))
        return std::nullopt;
    const auto value = session::trapped([&] { return cdbl(answer); });
    if (value.failed())
        return std::nullopt;
    return value.value;
}

} // namespace

WizardLogic::Kind WizardLogic::kindOf(const QString &type)
{
    // Case-insensitive, with PERSON and SMILEY as aliases; any other type is None.
    const QString t = type.toUpper();
    if (t == u"FLAG")
        return Kind::Flag;
    if (t == u"DATE")
        return Kind::Date;
    if (t == u"PEOPLE" || t == u"PERSON")
        return Kind::People;
    if (t == u"FOLDER")
        return Kind::Folder;
    if (t == u"TEXT")
        return Kind::Text;
    if (t == u"MEMO")
        return Kind::Memo;
    if (t == u"HAPPY" || t == u"SMILEY")
        return Kind::Happy;
    if (t == u"LOWMEDIUMHIGH")
        return Kind::LowMediumHigh;
    return Kind::None;
}

bool WizardLogic::isTextKind(Kind kind)
{
    return kind == Kind::Text || kind == Kind::People || kind == Kind::Folder || kind == Kind::Memo;
}

int WizardLogic::buttonCount(Kind kind)
{
    return kind == Kind::Happy ? 5 : kind == Kind::LowMediumHigh ? 3 : 0;
}

Variant WizardLogic::toolbarValue(Kind kind, int pressed)
{
    // Happy with button 3 pressed gives 3 / 4 = 0.75; kinds without a toolbar give an empty
    // Variant.
    const double steps = buttonCount(kind) - 1;
    if (steps <= 0)
        return {};
    return Variant(double(pressed) / steps); // -1 gives -0.25 or -0.5
}

void WizardLogic::start(const QString &group, qint32 projectID, const RecordArray<WizardStepRecord> &steps,
                        const std::shared_ptr<Recordset> &projectRow, const Date &today)
{
    m_result = Cancelled;
    m_group = group;
    m_projectID = projectID;
    m_today = today;
    m_answers = WizardAnswers(steps);
    m_current = 1;
    m_previousEnabled = false;
    if (!hasSteps()) {
        m_nextEnabled = false;
        m_finishEnabled = false;
        return;
    }
    if (projectID != 0) {
        // The row counts only when it exists, moveFirst does not fail and it is not at its end.
        const bool haveRow = projectRow && !session::trapped([&] { projectRow->moveFirst(); }).failed() && !projectRow->eof();
        for (qint32 i = 1; i <= stepCount(); ++i) {
            const WizardStepRecord &s = steps[i];
            // The table name is compared in lower case; steps on other tables keep empty answers.
            if (s.Table.toLower() != u"projects")
                continue;
            Variant value{QString()};
            if (haveRow) {
                session::trapped([&] {
                    // A missing column fails inside the trap and, like a Null, leaves the empty
                    // text.
                    const Variant column = projectRow->value(s.Field);
                    if (!column.isNull())
                        value = column;
                });
            }
            m_answers.setAnswer(i, value);
        }
    }
    show(1);
}

QString WizardLogic::windowCaption() const
{
    return QStringLiteral("Wizard - ") + m_group;
}

const WizardStepRecord &WizardLogic::step() const
{
    // With no steps element 0 stands in, so callers still get a record.
    return m_answers.steps()[hasSteps() ? m_current : 0];
}

WizardLogic::Kind WizardLogic::kind() const
{
    return hasSteps() ? kindOf(step().Type) : Kind::None;
}

QString WizardLogic::stepCaption() const
{
    if (!hasSteps())
        return QStringLiteral("The wizard is unable to find '") + m_group + QStringLiteral("' !");
    return QStringLiteral("Step %1 of %2: ").arg(m_current).arg(stepCount()) + step().Name;
}

QString WizardLogic::description() const
{
    if (!hasSteps())
        return QStringLiteral("A database error has occured, please contact your database administrator.");
    return step().Description;
}

QString WizardLogic::question() const
{
    return hasSteps() ? step().Question : QString();
}

QString WizardLogic::help() const
{
    if (!hasSteps() || step().Help.isEmpty())
        return QStringLiteral("No help available");
    return step().Help;
}

std::optional<int> WizardLogic::flagState() const
{
    const Variant &answer = m_answers.answer(m_current);
    // An empty answer shows a clear box; a number other than 0, 1 or 2, such as 1.5, leaves the
    // box as it was.
    if (answer.isEmpty())
        return 0;
    const auto n = numberOf(answer);
    if (!n || (*n != 0 && *n != 1 && *n != 2))
        return std::nullopt;
    return int(*n);
}

std::optional<Date> WizardLogic::dateShown() const
{
    const Variant &answer = m_answers.answer(m_current);
    // A date is shown as it is; other values are converted only when isDate accepts them.
    if (answer.isDate())
        return answer.toDate();
    if (!isDate(answer))
        return std::nullopt;
    const auto date = session::trapped([&] { return cdate(answer); });
    if (date.failed())
        return std::nullopt;
    return date.value;
}

QString WizardLogic::textShown() const
{
    // A failed conversion yields the value of the failed result, not an error.
    return session::trapped([&] { return cstr(m_answers.answer(m_current)); }).value;
}

std::optional<int> WizardLogic::buttonPressed() const
{
    const int buttons = buttonCount(kind());
    const Variant &answer = m_answers.answer(m_current);
    if (buttons == 0)
        return std::nullopt;
    if (answer.isEmpty())
        return 0;
    const auto n = numberOf(answer);
    if (!n || *n < 0 || *n > 1)
        return std::nullopt;
    // The fraction maps back to a position: 0.75 with 5 buttons gives 3, 0.5 with 3 gives 1; -0.25
    // from no button is out of range. Halves round to even, so 0.125 gives 0.
    return int(roundHalfEven(*n * (buttons - 1)));
}

void WizardLogic::keep(const Variant &value)
{
    // Steps of kind None have no control, so their answer stays.
    if (!hasSteps() || kind() == Kind::None)
        return;
    m_answers.setAnswer(m_current, value);
}

bool WizardLogic::mandatoryText() const
{
    return hasSteps() && step().Mandatory && isTextKind(kind());
}

void WizardLogic::textChanged(const QString &text)
{
    // Only before the last step, where Next is already disabled.
    if (m_current < stepCount() && mandatoryText())
        m_nextEnabled = !text.isEmpty();
}

void WizardLogic::show(qint32 stepNumber)
{
    m_current = stepNumber;
    // A run of one step is last at once: Finish on, Next off.
    const bool last = m_current >= stepCount();
    m_nextEnabled = !last;
    m_finishEnabled = last;
    m_previousEnabled = m_current != 1;
    if (kind() == Kind::Date) {
        // No date yet: a week from today, which becomes the answer.
        const Variant &answer = m_answers.answer(m_current);
        bool none = answer.isEmpty();
        if (!none) {
            // An answer that cannot be compared with zero counts as none.
            const auto zero = session::trapped([&] { return cdbl(answer) == 0; });
            none = zero.failed() || zero.value;
        }
        // The default is stored, so dateShown and a later keep see it.
        if (none)
            m_answers.setAnswer(m_current, Variant(m_today.addDays(7)));
    }
    // A mandatory text step with no text yet cannot move on until textChanged sees text.
    if (mandatoryText() && textShown().isEmpty())
        m_nextEnabled = false;
}

void WizardLogic::previous()
{
    if (m_previousEnabled && m_current > 1)
        show(m_current - 1);
}

void WizardLogic::next()
{
    if (m_nextEnabled && m_current < stepCount())
        show(m_current + 1);
}

void WizardLogic::finish()
{
    // A disabled Finish leaves the result as it was, Cancelled from start.
    if (m_finishEnabled)
        m_result = Finished;
}

void WizardLogic::cancel()
{
    m_result = Cancelled;
}

QString WizardLogic::helpCaption() const
{
    return m_helpOpen ? QStringLiteral("< No help") : QStringLiteral("Help >");
}

} // namespace hv::reports
