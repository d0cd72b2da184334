#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One step of a question-and-answer wizard.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class WizardStepRecord : public FieldRecord<WizardStepRecord>
{
public:
    static constexpr const char *kTypeName = "WizardStepRecord";
    static std::span<const FieldDef<WizardStepRecord>> fields();

    qint32 WizardID = 0;
    QString GroupName;
    qint32 Step = 0;
    bool Mandatory = false;
    QString Name;
    QString Description;
    QString Type;
    QString Question;
    QString Action;
    QString Help;
    QString Table;
    QString Field;
    double LimitLow = 0;
    double LimitHigh = 0;
    qint32 PhaseID = 0;
    qint32 ComplexityID = 0;
};

} // namespace hv
