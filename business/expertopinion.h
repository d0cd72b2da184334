#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv {
class Recordset;
}

namespace hv::business {

class BusinessRules;
struct WorkingState;

// The expert opinion on one project: progress and confidence figures, checks
// of resources, milestones and actions, reminders, and the administration
// checks, written into the project row of the working state it is given;
// options come through the business object. Each step keeps
// its own rule for failures: the figure steps skip a failing statement (a
// failing if-test counts as passed), the resource check and the reminders
// raise to the caller.
class ExpertOpinion
{
public:
    ExpertOpinion(BusinessRules &business, WorkingState &state) : m_business(business), m_state(state) {}

    void BuildExpertOpinion();

    void CalcSlipsAndPercentComplete();
    void CalcScheduleConfidence();
    void CalcConfidenceProject();
    void CheckResources(QString &Text);
    void CheckMilestones(QString &Text);
    void CheckLateActions(QString &Text);
    void AddReminders(QString &Text);
    void AdminOpinion(QString &Opinion);
    void UpdateAdminKPI();

private:
    Recordset &row() const;
    Variant column(const char *name) const;
    void setColumn(const char *name, const Variant &value);
    Variant option(const char *category, const char *item, const Variant &fallback);
    Variant adminOption(const char *item, const Variant &fallback);

    void StartCheckGroup(const QString &Title, float InitialConfidence);
    void AddAdminComment(const QString &Item, const QString &DefaultText, float Factor);
    void CheckDefinition();
    void CheckDocuments();
    void CheckReportsSent();
    void CheckMinutesSent();
    void checkSent(const char *lastSent, const char *period, const char *neverItem, const char *neverText,
                   const QString &overdueText);
    void CheckProjectDates();

    BusinessRules &m_business;
    WorkingState &m_state;
    QString m_groupComments;
    float m_groupConfidence = 1;
    float m_defaultCommentFactor = 0.95f;
};

} // namespace hv::business
