/*
 * Holds one answer per wizard step and applies them, step by step, to a project record. The
 * constructor sizes the answer list so that index i belongs to step i, and answer and setAnswer
 * raise SubscriptOutOfRange outside 1 to stepCount. ProcessAnswers keeps count and sum outside its
 * loop, so they build up across SUM steps until a ZERO step resets them or a SAVEAVERAGE step
 * writes their mean.
 */
#include "app/reports/wizardanswers.h"

#include "app/session/result.h"
#include "app/reports/answertargets.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"

namespace hv::reports {

WizardAnswers::WizardAnswers(const RecordArray<WizardStepRecord> &steps)
    : m_steps(steps)
{
    // Slot 0 plus one slot per step, so a step number indexes m_answers directly: 3 steps give 4
    // slots.
    m_answers.resize(steps.upperBound() + 1);
}

const Variant &WizardAnswers::answer(qint32 step) const
{
    if (step < 1 || step > stepCount())
        raiseError(errnum::SubscriptOutOfRange);
    return m_answers.at(step);
}

void WizardAnswers::setAnswer(qint32 step, const Variant &value)
{
    if (step < 1 || step > stepCount())
        raiseError(errnum::SubscriptOutOfRange);
    m_answers[step] = value;
}

void WizardAnswers::ProcessAnswers(ProjectRecord &ThisProject) const
{
    qint32 count = 0;
    double sum = 0;
    for (qint32 i = 1; i <= stepCount(); ++i) {
        const WizardStepRecord &step = m_steps[i];
        const QString target = step.Field.trimmed();
        const QString action = step.Action.toUpper();
        const Variant &value = m_answers.at(i);
        // A step that fails is skipped; the others still apply.
        session::trapped([&] {
            if (action == u"SAVE") {
                AnswerTargets::SetProjectField(ThisProject, target, value);
            } else if (action == u"INCREMENT" || action == u"NEXT") {
                AnswerTargets::NextFieldValue(ThisProject, target, step.LimitHigh);
            } else if (action == u"ZERO") {
                count = 0;
                sum = 0;
            } else if (action == u"SUM") {
                ++count;
                // An answer that is no number adds nothing, so it counts as 0.
                sum = cdbl(value) + sum;
            } else if (action == u"SAVEAVERAGE") {
                // With no SUM since the last ZERO, count is 0 and 0 is saved instead of a division
                // by zero; after SUMs of 2 and 4 it saves 3.
                AnswerTargets::SetProjectField(ThisProject, target, count != 0 ? Variant(sum / count) : Variant(0));
            }
        });
    }
}

} // namespace hv::reports
