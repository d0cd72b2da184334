/*
 * Binds each wizard-step field name to its member in the record's field order. The Layouts test
 * fixes this order and its types, with Mandatory a Boolean and both limits Doubles.
 */
#include "records/wizardsteprecord.h"

namespace hv {

std::span<const FieldDef<WizardStepRecord>> WizardStepRecord::fields()
{
    // Static, so the span handed back stays valid after the call; one entry for each of the 16
    // members.
    static const FieldDef<WizardStepRecord> kFields[] = {
        {"WizardID", &WizardStepRecord::WizardID},
        {"GroupName", &WizardStepRecord::GroupName},
        {"Step", &WizardStepRecord::Step},
        {"Mandatory", &WizardStepRecord::Mandatory},
        {"Name", &WizardStepRecord::Name},
        {"Description", &WizardStepRecord::Description},
        {"Type", &WizardStepRecord::Type},
        {"Question", &WizardStepRecord::Question},
        {"Action", &WizardStepRecord::Action},
        {"Help", &WizardStepRecord::Help},
        {"Table", &WizardStepRecord::Table},
        {"Field", &WizardStepRecord::Field},
        {"LimitLow", &WizardStepRecord::LimitLow},
        {"LimitHigh", &WizardStepRecord::LimitHigh},
        {"PhaseID", &WizardStepRecord::PhaseID},
        {"ComplexityID", &WizardStepRecord::ComplexityID},
    };
    return kFields;
}

} // namespace hv
