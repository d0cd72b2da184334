/*
 * Three readers for the steps of one wizard group share one query, ordered by Step and then by
 * WizardID. They return a read-only recordset, typed records, or a client-side keyset recordset
 * opened for optimistic editing.
 */
#include "data/datarules.h"

#include "data/datarules_p.h"
#include "records/wizardsteprecord.h"
#include "platform/odbc/dialect.h"

namespace hv::data {

namespace {

const QString kWizardSteps =
    odbc::sql("SELECT * FROM {Wizard} WHERE {GroupName} = ? ORDER BY {Step}, {WizardID}");

} // namespace

Variant DataRules::GetWizardRS(const QString &ThisDatabase, const QString &GroupName)
{
    return readRecordset(ThisDatabase, kWizardSteps, {Variant(GroupName)});
}

Variant DataRules::GetWizard(const QString &ThisDatabase, const QString &GroupName)
{
    return readRecords<WizardStepRecord>(ThisDatabase, kWizardSteps, {Variant(GroupName)});
}

Variant DataRules::EditWizard(const QString &ThisDatabase, const QString &GroupName)
{
    auto rs = std::make_shared<Recordset>();
    // A client cursor with a keyset and optimistic locking lets the caller change the returned
    // steps and write them back through the recordset.
    openRecordset(rs, ThisDatabase, kWizardSteps, adUseClient, adOpenKeyset, adLockOptimistic, {Variant(GroupName)});
    return Variant(rs);
}

} // namespace hv::data
