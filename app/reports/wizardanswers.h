#pragma once

#include "records/projectrecord.h"
#include "records/recordarray.h"
#include "records/wizardsteprecord.h"
#include "platform/values/variant.h"

#include <QList>

namespace hv::reports {

// What a wizard run leaves behind: its steps (elements 1 to n) and one
// answer per step (element 0 holds none). The wizard window fills it; the
// caller then applies it to its project record.
class WizardAnswers
{
public:
    WizardAnswers() = default;
    // Answers all empty.
    explicit WizardAnswers(const RecordArray<WizardStepRecord> &steps);

    const RecordArray<WizardStepRecord> &steps() const { return m_steps; }
    qint32 stepCount() const { return m_steps.upperBound(); }

    // 1 .. stepCount(); raise 9 outside.
    const Variant &answer(qint32 step) const;
    void setAnswer(qint32 step, const Variant &value);

    // Applies every step's action, in step order, to the project: SAVE,
    // INCREMENT/NEXT, ZERO, SUM and SAVEAVERAGE. A step whose value the
    // target refuses leaves the target as it was and the next step runs.
    void ProcessAnswers(ProjectRecord &ThisProject) const;

private:
    RecordArray<WizardStepRecord> m_steps;
    QList<Variant> m_answers{Variant()};
};

} // namespace hv::reports
