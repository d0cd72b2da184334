/*
 * Builds the expert opinion text and the confidence figures for the current project row of the
 * working state. BuildExpertOpinion runs the steps in order, and all of them read and write the
 * same project row, so later steps use columns that earlier steps wrote: percent complete feeds
 * schedule confidence, and the resource and milestone figures feed ConfidenceProject. Most steps
 * run under tryStep or trappedTest, so a step that raises leaves its column or local value as it
 * was and the build goes on. The administration checks collect each group's comments and
 * confidence in member fields, and AdminOpinion reads those fields after each group.
 */
#include "business/expertopinion.h"

#include "business/businessrules.h"
#include "business/workingstate.h"
#include "data/datarules.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/format.h"
#include "platform/values/operators.h"
#include "platform/values/strings.h"

namespace hv::business {

namespace {

// Every opinion and comment line ends with CR LF, so the stored text keeps that line break
// throughout.
const QString kCrLf = QStringLiteral("\r\n");

// Date with time of day, for comparisons against due dates and start dates; today() below drops
// the time and is used for counting whole days.
Variant now()
{
    return Variant(Date::now());
}

Variant today()
{
    return Variant(Date::today());
}

bool empty(const Variant &v)
{
    // Only an empty text is empty: a Null column is not, and never causes a comment.
    return isTrue(eq(v, Variant(QString())));
}

} // namespace

// The row is the working state's project row, so each change made here goes straight into the
// record that will later be saved.
Recordset &ExpertOpinion::row() const
{
    return m_state.projectRow();
}

Variant ExpertOpinion::column(const char *name) const
{
    return row().value(QString::fromLatin1(name));
}

void ExpertOpinion::setColumn(const char *name, const Variant &value)
{
    row().setValue(QString::fromLatin1(name), value);
}

// Goes through the business object, which returns empty when the thread has no data object, so the
// caller's fallback applies only if that call does.
Variant ExpertOpinion::option(const char *category, const char *item, const Variant &fallback)
{
    return m_business.GetDBoption(Variant(m_state.databaseName), Variant(category), Variant(item), fallback);
}

// Unlike option(), this calls the data object directly, so with no data object it raises 91;
// AdminOpinion's tryStep calls absorb that error.
Variant ExpertOpinion::adminOption(const char *item, const Variant &fallback)
{
    return m_business.dataObject().GetDBoption(Variant(m_state.databaseName), Variant("ExpertOpinion"),
                                               Variant(item), fallback);
}

// The order matters: CalcConfidenceProject needs the resource and milestone figures, AddReminders
// reads every Confidence column, and UpdateAdminKPI reads the ConfidenceAdmin value that
// AdminOpinion sets.
void ExpertOpinion::BuildExpertOpinion()
{
    QString opinion;
    CalcSlipsAndPercentComplete();
    CalcScheduleConfidence();
    CheckResources(opinion);
    CheckMilestones(opinion);
    CheckLateActions(opinion);
    CalcConfidenceProject();
    AddReminders(opinion);
    // A status of 2 or 3 replaces all lines gathered so far, but the figures computed above stay
    // in the row.
    if (isTrue(eq(column("StatusID"), Variant(2))))
        opinion = QStringLiteral("This project is on hold.");
    if (isTrue(eq(column("StatusID"), Variant(3))))
        opinion = QStringLiteral("This project is finished.");
    if (opinion.isEmpty())
        opinion = cstr(option("ExpertOpinion", "ProjectOnTrack", Variant("Project on track.")));
    QString administration;
    AdminOpinion(administration);
    const QString title =
        cstr(option("ExpertOpinion", "ProjectPerformanceTitle", Variant("Expert opinion on the project performance:")));
    // Stored as title, line break, then the opinion; the administration text already starts with
    // its own line break.
    setColumn("ExpertOpinion", Variant(title + kCrLf + opinion + administration));
    UpdateAdminKPI();
}

void ExpertOpinion::CalcSlipsAndPercentComplete()
{
    // Date differences, so the slip is in days; for example, an actual finish 12 days after the
    // baseline finish gives a FinishSlip of 12.
    tryStep([&] { setColumn("StartSlip", column("ActualStart") - column("BaselineStart")); });
    tryStep([&] { setColumn("FinishSlip", column("ActualFinish") - column("BaselineFinish")); });
    double baselineDuration = 0;
    // If the conversion fails, baselineDuration stays 0 and the duration percentage is set to 1.
    tryStep([&] { baselineDuration = cdbl(column("BaselineDuration")); });
    tryStep([&] {
        setColumn("PercentDurationComplete",
                  baselineDuration == 0 ? Variant(1) : column("ActualDuration") / column("BaselineDuration"));
    });
    // A test that raises counts as true here, as CheckMilestones notes, so a BaselineWork that
    // cannot be compared also gives 1; otherwise 30 actual over 120 baseline gives 0.25.
    if (trappedTest([&] { return isTrue(eq(column("BaselineWork"), Variant(0))); }))
        tryStep([&] { setColumn("PercentWorkComplete", Variant(1)); });
    else
        tryStep([&] { setColumn("PercentWorkComplete", column("ActualWork") / column("BaselineWork")); });
    // Uses less-or-equal, so a negative baseline cost is treated like zero and gives 1.
    if (trappedTest([&] { return isTrue(le(column("BaselineCost"), Variant(0))); }))
        tryStep([&] { setColumn("PercentCostComplete", Variant(1)); });
    else
        tryStep([&] { setColumn("PercentCostComplete", column("ActualCost") / column("BaselineCost")); });
}

void ExpertOpinion::CalcScheduleConfidence()
{
    // T: the share of the span from actual start to actual finish that has passed.
    double elapsed = 0;
    double span = 0;
    // Either step can fail and leave its value at 0; a span of 0 then makes t 1, as if the whole
    // span had passed. For example, 10 days elapsed of a 40-day span gives t = 0.25.
    tryStep([&] { elapsed = cdbl(now() - column("ActualStart")); });
    tryStep([&] { span = cdbl(column("ActualFinish") - column("ActualStart")); });
    const double t = span <= 0 ? 1.0 : elapsed / span;
    const Variant T(t);

    Variant pdc, pwc, pcc;
    tryStep([&] { pdc = column("PercentDurationComplete"); });
    tryStep([&] { pwc = column("PercentWorkComplete"); });
    tryStep([&] { pcc = column("PercentCostComplete"); });

    Variant work, cost, duration; // Empty when a figure cannot be formed
    // Work done ahead of time is capped at 1; otherwise it is scaled by time elapsed, so 0.2 of
    // the work at t = 0.25 gives 0.8. With t = 0 and no work done, the division fails and work
    // stays Empty.
    if (trappedTest([&] { return isTrue(gt(pwc, T)); }))
        work = Variant(1);
    else
        tryStep([&] { work = pwc / T; });

    // Spending faster than the duration progresses lowers the figure, so 0.5 of the duration done
    // with 0.625 of the cost spent gives 0.8; spending slower than the duration gives 1.
    if (trappedTest([&] { return isTrue(eq(column("BaselineCost"), Variant(0))); }))
        cost = Variant(1);
    else if (trappedTest([&] { return isTrue(gt(pdc, pcc)); }))
        cost = Variant(1);
    else
        tryStep([&] { cost = pdc / pcc; });

    // Nothing is due yet when no time has passed, so the figure is 0 rather than a division by
    // zero; otherwise, for example, 0.2 of the duration done at t = 0.25 gives 0.8, capped at 1.
    if (t == 0) {
        duration = Variant(0);
    } else {
        tryStep([&] { duration = pdc / T; });
        if (trappedTest([&] { return isTrue(gt(duration, Variant(1))); }))
            duration = Variant(1);
    }
    tryStep([&] { setColumn("ConfidenceWork", work); });
    tryStep([&] { setColumn("ConfidenceCost", cost); });
    tryStep([&] { setColumn("ConfidenceDuration", duration); });
}

void ExpertOpinion::CalcConfidenceProject()
{
    QString regime;
    // The regime is compared without case, so "a" also selects the weighted mean; any other value
    // selects the product.
    tryStep([&] { regime = cstr(option("Expert", "ProjectConfidenceRegime", Variant("A"))); });
    // A column that cannot be converted stays 0, which makes every product-regime result 0.
    double m = 0, r = 0, w = 0, c = 0, d = 0;
    tryStep([&] { m = cdbl(column("ConfidenceMilestones")); });
    tryStep([&] { r = cdbl(column("ConfidenceResources")); });
    tryStep([&] { w = cdbl(column("ConfidenceWork")); });
    tryStep([&] { c = cdbl(column("ConfidenceCost")); });
    tryStep([&] { d = cdbl(column("ConfidenceDuration")); });
    // Example: w 0.8, c 1, d 0.8, m 0.5, r 1 gives about 0.607 + 0.1 + 0.1 = 0.807 under regime A,
    // and 0.32 as a product.
    const double p = regime.toUpper() == u"A" ? ((w + c + d) / 3) * 0.7 + m * 0.2 + r * 0.1 : w * c * d * m * r;
    tryStep([&] { setColumn("ConfidenceProject", Variant(p)); });
}

void ExpertOpinion::CheckResources(QString &Text)
{
    // Null counts are written back to the row as 0 before use.
    if (column("ResourcesOverallocated").isNull())
        setColumn("ResourcesOverallocated", Variant(0));
    if (column("NumberOfResources").isNull())
        setColumn("NumberOfResources", Variant(0));
    const Variant over = column("ResourcesOverallocated");
    const Variant count = column("NumberOfResources");
    // No resources gives full confidence; otherwise, for example, 2 overallocated out of 8 gives 1
    // - 0.25 = 0.75.
    const Variant figure = isTrue(eq(count, Variant(0))) ? Variant(1) : Variant(1) - over / count;
    if (isTrue(gt(over, Variant(0))))
        Text += QStringLiteral("Resources: ") + cstr(over) + QStringLiteral(" out of ") + cstr(count)
                + QStringLiteral(" resources are over burdened with work.") + kCrLf;
    setColumn("ConfidenceResources", figure);
}

void ExpertOpinion::CheckMilestones(QString &Text)
{
    // A failing test, like a project without a schedule, ends the check here.
    if (trappedTest([&] { return isTrue(eq(column("MSprojectDocumentID"), Variant(0))); }))
        return;
    QString lines;
    Variant figure;
    auto milestones = m_state.milestones;
    // The error is cleared first so the check below sees only a failure to reach the first
    // milestone.
    clearError();
    tryStep([&] {
        if (!milestones)
            raiseError(errnum::ObjectNotSet);
        milestones->moveFirst();
    });
    if (currentError().isSet()) {
        lines = QStringLiteral("Reminder: no milestones found in this project!") + kCrLf;
        figure = Variant(0);
    } else {
        qint32 all = 0;
        qint32 late = 0;
        bool more = true;
        while (more) {
            tryStep([&] { more = !milestones->eof(); });
            if (!more)
                break;
            ++all;
            if (trappedTest([&] {
                    // Late means the baseline start has passed while the milestone shows no
                    // progress.
                    return isTrue(opAnd(lt(milestones->value(QStringLiteral("BaselineStart")), now()),
                                        eq(milestones->value(QStringLiteral("PercentComplete")), Variant(0))));
                }))
                ++late;
            if (!tryStep([&] { milestones->moveNext(); }))
                break;
        }
        if (late > 0)
            lines += QStringLiteral("Milestones: %1 out of %2 milestones are late.").arg(late).arg(all) + kCrLf;
        // Example: 3 late of 12 gives 0.75; with no milestones counted, the division fails and the
        // figure stays Empty.
        tryStep([&] { figure = Variant(1) - Variant(late) / Variant(all); });
        // The quotient that cannot be formed (no milestones counted on the row) recommends too.
        if (trappedTest([&] { return isTrue(gt(column("NumberOfTasks") / column("NumberOfMilestones"), Variant(10))); }))
            lines += QStringLiteral("Recommend: This project should have more milestones, examine project plan.") + kCrLf;
    }
    tryStep([&] { setColumn("ConfidenceMilestones", figure); });
    Text += lines;
}

void ExpertOpinion::CheckLateActions(QString &Text)
{
    QString lines;
    qint32 late = 0;
    auto minutes = m_state.minutes;
    // A missing or unreadable minutes set adds no line and sets no figure.
    clearError();
    tryStep([&] {
        if (!minutes)
            raiseError(errnum::ObjectNotSet);
        minutes->moveFirst();
    });
    if (!currentError().isSet()) {
        bool more = true;
        while (more) {
            tryStep([&] { more = !minutes->eof(); });
            if (!more)
                break;
            if (trappedTest([&] {
                    // Only minutes of Type 0 count as actions; an action is late when its due date
                    // has passed and Done is 0.
                    return isTrue(opAnd(opAnd(eq(minutes->value(QStringLiteral("Type")), Variant(0)),
                                              lt(minutes->value(QStringLiteral("DueBy")), now())),
                                        eq(minutes->value(QStringLiteral("Done")), Variant(0))));
                }))
                ++late;
            if (!tryStep([&] { minutes->moveNext(); }))
                break;
        }
        if (late > 0)
            lines = QStringLiteral("Actions: There are %1 late actions.").arg(late) + kCrLf;
    }
    Text += lines;
}

void ExpertOpinion::AddReminders(QString &Text)
{
    QString lines;
    const Variant lastSave = column("LastSaveDate");
    if (!isTrue(eq(lastSave, Variant(0)))) { // a Null passes
        // The reminder appears only while PhaseID is below the phase count. Example: a last save
        // 10.6 days ago, with the default 7-day period, reads "10 days".
        if (isTrue(lt(column("PhaseID"), Variant(m_state.phaseCount)))) {
            const Variant days = today() - lastSave;
            const double period = cdbl(option("Expert", "ProjectUpdateWarningPeriod", Variant(qint16(7))));
            if (isTrue(gt(days, Variant(period))))
                lines += QStringLiteral("Reminder: this project has not been updated in ") + cstr(intPart(days))
                         + QStringLiteral(" days!") + kCrLf;
        }
    }
    if (isTrue(ne(column("BaselineStart"), column("ActualStart"))))
        lines += QStringLiteral("This project should be baselined.") + kCrLf;

    const struct
    {
        const char *column;
        const char *item;
        double fallback;
        const char *line;
    } limits[] = {
        {"ConfidenceWork", "ConfidenceWorkWarningLimit", 0.8,
         "Reminder: not enough work done to date, project completion may slip."},
        {"ConfidenceCost", "ConfidenceCostWarningLimit", 0.8, "Reminder: In danger of a cost overrun for this project."},
        {"ConfidenceDuration", "ConfidenceDurationWarningLimit", 0.8,
         "Reminder: Project slipping, may be scope creep or badly defined objectives."},
        {"ConfidenceProject", "ConfidenceProjectWarningLimit", 0.8,
         "Reminder: Project success in doubt, may be scope creep or badly defined objectives."},
        {"ConfidenceProject", "ConfidenceProjectReviewLimit", 0.6,
         "Recommend: Review this project, several factors are in doubt."},
    };
    // ConfidenceProject is listed twice, so a value of 0.5 gets both the 0.8 warning line and the
    // 0.6 review line.
    for (const auto &l : limits) {
        const double limit = cdbl(option("Expert", l.item, Variant(l.fallback)));
        if (isTrue(lt(column(l.column), Variant(limit))))
            lines += QString::fromLatin1(l.line) + kCrLf;
    }
    // The slip is in days, as in CalcSlipsAndPercentComplete, and is shown with no decimals; for
    // example, 9.4 with the default limit of 7 prints as 9.
    const double slipLimit = cdbl(option("Expert", "SlippingProjectWarningLimit", Variant(qint16(7))));
    const Variant slip = column("FinishSlip");
    if (isTrue(gt(slip, Variant(slipLimit))))
        lines += QStringLiteral("Reminder: Project finish date has slipped by ") + format(slip, QStringLiteral("0"))
                 + QStringLiteral(" days.") + kCrLf;
    Text += lines;
}

void ExpertOpinion::UpdateAdminKPI()
{
    const Variant stamped = column("AdminKPIdate");
    // The date is stamped before the average is updated, so later builds on the same day leave
    // AdminKPI untouched.
    if (!stamped.isNull() && isTrue(eq(stamped, today())))
        return; // one sample a day
    setColumn("AdminKPIdate", today());
    const Variant countValue = column("AdminKPIcount");
    // Running mean: AdminKPI 0.8 over 4 samples plus a ConfidenceAdmin of 0.6 gives (3.2 + 0.6) /
    // 5 = 0.76 and a count of 5.
    const Variant count = countValue.isNull() ? Variant(0) : countValue;
    if (column("AdminKPI").isNull())
        setColumn("AdminKPI", column("ConfidenceAdmin"));
    else
        setColumn("AdminKPI", (column("AdminKPI") * count + column("ConfidenceAdmin")) / (count + Variant(1)));
    setColumn("AdminKPIcount", count + Variant(1));
}

// --- Administration checks -------------------------------------------------

void ExpertOpinion::AdminOpinion(QString &Opinion)
{
    // A comment with factor 0 uses this value, so each such comment lowers its group's confidence
    // by 5%.
    m_defaultCommentFactor = 0.95f;
    QString text;
    tryStep([&] { text = kCrLf + cstr(adminOption("ProjectAdminTitle", Variant("Project administration comments:"))) + kCrLf; });
    float total = 1;
    // A group that fails part-way keeps what it had gathered; the next one still runs.
    tryStep([&] { CheckDefinition(); });
    text += m_groupComments;
    // The definition group's value starts the product, and each later group multiplies it; for
    // example, two definition comments (0.9025) times no documents (0.7) gives about 0.632.
    total = m_groupConfidence;
    for (auto group : {&ExpertOpinion::CheckDocuments, &ExpertOpinion::CheckReportsSent,
                       &ExpertOpinion::CheckMinutesSent, &ExpertOpinion::CheckProjectDates}) {
        tryStep([&] { (this->*group)(); });
        text += m_groupComments;
        total *= m_groupConfidence;
    }
    tryStep([&] { setColumn("ConfidenceAdmin", Variant(total)); });
    Opinion += text;
}

void ExpertOpinion::StartCheckGroup(const QString &Title, float InitialConfidence)
{
    // Each group starts from empty comments; an initial confidence of 0 means 1.
    m_groupComments = Title.isEmpty() ? QString() : Title + kCrLf;
    m_groupConfidence = InitialConfidence == 0 ? 1.0f : InitialConfidence;
}

void ExpertOpinion::AddAdminComment(const QString &Item, const QString &DefaultText, float Factor)
{
    // With an item name, the text comes from the ExpertOpinion option of that name, with the
    // built-in text as fallback; without one, the text is used as given.
    const QString comment =
        Item.isEmpty() ? DefaultText : cstr(adminOption(Item.toLatin1().constData(), Variant(DefaultText)));
    m_groupComments += comment + kCrLf;
    m_groupConfidence = m_groupConfidence * (Factor == 0 ? m_defaultCommentFactor : Factor);
}

void ExpertOpinion::CheckDefinition()
{
    StartCheckGroup(QString(), 0);
    const struct
    {
        const char *column;
        const char *item;
        const char *text;
    } required[] = {
        {"Folder", "NoFolder", "You need to specify a document folder."},
        {"Sponsor", "NoSponsor", "You need to identify a project sponsor."},
        {"Owner", "NoOwner", "You need to identify a project owner."},
        {"Manager", "NoManager", "You need to identify a project manager."},
        {"Goal", "NoGoal", "You need to specify a project goal."},
        {"Objectives", "NoObjectives", "You need to specify the project objectives."},
        {"Scope", "NoScope", "You need to specify the project scope."},
        {"AcceptanceCriteria", "NoAcceptanceCriteria", "You need to enter the acceptance criteria."},
    };
    // Only an empty text triggers a comment, so a Null column passes unremarked.
    for (const auto &r : required)
        if (empty(column(r.column)))
            AddAdminComment(QString::fromLatin1(r.item), QString::fromLatin1(r.text), 0);

    // A capex code is required only for projects above 0.2 complexity that have a baseline cost; a
    // code shorter than the option's digit count (3 by default) is flagged.
    if (isTrue(opAnd(gt(column("Complexity"), Variant(0.2)), gt(column("BaselineCost"), Variant(0))))) {
        const Variant digits = Variant(cdbl(adminOption("DigitsInCapexCode", Variant(qint16(3)))));
        if (isTrue(lt(len(column("CapexCode")), digits)))
            AddAdminComment(QStringLiteral("NoCapexCode"),
                            QStringLiteral("You need to enter a valid financial accounting code for your project expense."),
                            0);
    }
    const Variant margin = Variant(cdbl(adminOption("LowerCostMargin", Variant(0.1))));
    // Example with the default margin: 0.4 of the cost spent plus 0.1 is below 0.6 of the duration
    // done, so the spend comment is added.
    if (isTrue(lt(column("PhaseID"), Variant(m_state.phaseCount))))
        if (isTrue(lt(column("PercentCostComplete") + margin, column("PercentDurationComplete"))))
            AddAdminComment(QStringLiteral("CostsLowerThanExpected"),
                            QStringLiteral("Check you have updated your actual spend (including accruals)."), 0);
    // The all-defined line replaces an empty comment text but leaves the group confidence
    // unchanged.
    if (m_groupComments.isEmpty())
        m_groupComments = QStringLiteral("All project parameters are defined.") + kCrLf;
}

void ExpertOpinion::CheckDocuments()
{
    StartCheckGroup(QString(), 0);
    // A project without a schedule is flagged only when it is more complex than the basic level.
    if (isTrue(eq(column("MSprojectDocumentID"), Variant(0)))) {
        const Variant basic = Variant(cdbl(adminOption("BasicComplexity", Variant(0.2))));
        if (isTrue(gt(column("Complexity"), basic)))
            AddAdminComment(QStringLiteral("NoSchedule"), QStringLiteral("Non basic projects should have project schedules."),
                            0.8f);
    }
    auto documents = m_state.documents;
    if (!documents)
        raiseError(errnum::ObjectNotSet);
    const qint16 n = cint(Variant(documents->recordCount()));
    if (n == 0) {
        AddAdminComment(QStringLiteral("NoDocuments"), QStringLiteral("The project has no documents filed!"), 0.7f);
        // Returning here skips both the summary line and the well-kept line.
        return;
    }
    documents->moveFirst();
    qint32 k = 0;
    for (qint16 i = 1; i <= n; ++i) {
        const Variant nameValue = documents->value(QStringLiteral("Name"));
        const QString name = nameValue.isNull() ? QString() : cstr(nameValue);
        const bool optional = isTrue(eq(documents->value(QStringLiteral("Mandatory")), Variant(0)));
        const Variant statusValue = documents->value(QStringLiteral("DocumentStatusID"));
        // A Null status becomes -1, which flags an optional document but matches no rule for a
        // mandatory one.
        const qint32 status = statusValue.isNull() ? -1 : clng(statusValue);
        QString comment;
        float factor = 1;
        if (optional) {
            // An optional document needs no action only at status 3 or 4; a mandatory one at
            // status 3 gets a comment with factor 1, so the text appears but the confidence is
            // unchanged.
            if (status != 3 && status != 4) {
                comment = QStringLiteral("Document '%1' needs to be updated.").arg(name);
                factor = 0.95f;
            }
        } else if (status == 0 || status == 2) {
            comment = QStringLiteral("Mandatory document '%1' needs to be updated.").arg(name);
            factor = 0.9f;
        } else if (status == 1) {
            comment = QStringLiteral("Mandatory document '%1' does not exist.").arg(name);
            factor = 0.9f;
        } else if (status == 3) {
            comment = QStringLiteral("Mandatory document '%1' should be stored on the network.").arg(name);
            factor = 1;
        }
        if (!comment.isEmpty()) {
            AddAdminComment(QString(), comment, factor);
            ++k;
        }
        documents->moveNext();
    }
    // The test is on the group text, so a schedule comment alone also produces a summary line,
    // reading "0 of n".
    if (!m_groupComments.isEmpty())
        AddAdminComment(QString(), QStringLiteral("Summary of your documents: %1 of %2 need to be checked.").arg(k).arg(n), 1);
    else
        m_groupComments = QStringLiteral("All %1 documents are well kept.").arg(n) + kCrLf;
}

void ExpertOpinion::checkSent(const char *lastSent, const char *period, const char *neverItem, const char *neverText,
                              const QString &overdueText)
{
    // A report or set of minutes never sent counts from the creation date, and that date is
    // written back to the row.
    if (column(lastSent).isNull())
        setColumn(lastSent, column("CreatedDate"));
    // A period that is not above 0 turns this check off.
    if (!isTrue(gt(column(period), Variant(0))))
        return;
    // A last-sent value equal to the default Date is treated as never sent.
    if (isTrue(eq(column(lastSent), Variant(Date())))) {
        AddAdminComment(QString::fromLatin1(neverItem), QString::fromLatin1(neverText), 0.8f);
        return;
    }
    // The date part of the last sending; a date that cannot be formed (Null) ends the group.
    const Variant sentDay = Variant(cdate(column(lastSent)).datePart());
    // Example: sent 20 days ago with a 7-day period gives 13 days overdue and a factor of 0.8 +
    // 0.15/13, about 0.81; one day overdue gives 0.95.
    const Variant overdue = intPart(today() - sentDay - column(period));
    if (isTrue(gt(overdue, Variant(0))))
        AddAdminComment(QString(), overdueText.arg(cstr(overdue)), float(0.8 + 0.15 / cdbl(overdue)));
}

void ExpertOpinion::CheckReportsSent()
{
    StartCheckGroup(QString(), 0);
    if (empty(column("RepEmailTo")))
        AddAdminComment(QStringLiteral("NoReportEmailTo"),
                        QStringLiteral("Enter the e-mail address of your sponsor, owner and other interested parties."),
                        0.8f);
    checkSent("RepLastSent", "RepPeriod", "NoStatusReportEverSent", "You have never sent a status report!",
              QStringLiteral("Status report overdue by %1 days!"));
}

void ExpertOpinion::CheckMinutesSent()
{
    StartCheckGroup(QString(), 0);
    checkSent("MinutesLastSent", "MinutesPeriod", "NoMinutesEverSent", "Minutes have never been sent!",
              QStringLiteral("Minutes overdue by %1 days!"));
}

void ExpertOpinion::CheckProjectDates()
{
    StartCheckGroup(QString(), 0);
    const Variant finishPeriod = Variant(cdbl(adminOption("ProjectFinishOverduePeriod", Variant(qint16(30)))));
    // Both date checks use factor 1, so their comments do not lower the confidence.
    if (isTrue(lt(column("ProjectFinish") + finishPeriod, now())))
        AddAdminComment(QStringLiteral("ProjectFinishOverdue"),
                        QStringLiteral("You should now close the project using the wizard."), 1);
    const Variant startPeriod = Variant(cdbl(adminOption("ProjectStartOverduePeriod", Variant(qint16(14)))));
    // Only projects with StatusID 0 are checked for a late start.
    if (isTrue(opAnd(eq(column("StatusID"), Variant(0)), lt(column("CreatedDate") + startPeriod, now()))))
        AddAdminComment(QStringLiteral("ProjectStartOverdue"), QStringLiteral("You should have started this project by now."),
                        1);
}

} // namespace hv::business
