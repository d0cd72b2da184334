/*
 * Registers three gallery pages that build the wizard, Boston matrix and NPV calculator dialogs
 * from sample data, with no database. Each page function creates its dialog and drives it into a
 * fixed state through its named child widgets. It then returns the dialog for the gallery to show.
 * addWizardGalleryPages ties each function to its page name.
 */
#include "app/reports/gallery/analysesgallery.h"

#include "app/reports/bostonmatrix.h"
#include "app/reports/bostondialog.h"
#include "app/reports/npvdialog.h"
#include "app/reports/wizarddialog.h"

#include "platform/gui/gallery.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace hv::reports {

namespace {

// Every step built here belongs to the group "New project" and has the action SAVE.
WizardStepRecord step(const char *name, const char *description, const char *type, const char *question,
                      const char *help, const char *field)
{
    WizardStepRecord r;
    r.GroupName = QStringLiteral("New project");
    r.Name = QString::fromUtf8(name);
    r.Description = QString::fromUtf8(description);
    r.Type = QString::fromLatin1(type);
    r.Question = QString::fromUtf8(question);
    r.Help = QString::fromUtf8(help);
    r.Action = QStringLiteral("SAVE");
    r.Field = QString::fromLatin1(field);
    return r;
}

QWidget *wizardPage(const gui::GalleryContext &)
{
    RecordArray<WizardStepRecord> steps;
    steps.append(step("Project name", "The name people will know the project by.", "TEXT",
                      "What is the name of the project?", "", "Name"));
    steps.append(step("Business change", "How much the way people work will change.", "LOWMEDIUMHIGH",
                      "How much business change will the project bring?",
                      "Low: one team's work changes a little. Medium: several teams change how they work. High: "
                      "many people work in a new way.",
                      ""));
    steps.append(step("Project manager", "The project manager runs the project from day to day.", "PERSON",
                      "Who will manage the project?", "", "Manager"));
    auto *wizard = new WizardDialog(AnalysesContext{});
    wizard->beginWith(QStringLiteral("New project"), 0, steps, nullptr);
    // The person is on the second question, with the help panel open.
    wizard->findChild<QPushButton *>(QStringLiteral("Commands1"))->click();
    wizard->findChild<QPushButton *>(QStringLiteral("Commands4"))->click();
    return wizard;
}

// Twenty projects spread over the four quadrants, and two more at the place of
// another, whose labels must not overwrite each other.
QList<BostonMatrix::Item> portfolio()
{
    const struct
    {
        const char *name;
        float npv, complexity;
    } rows[] = {
        {"Mail migration", 42000, 0.22f},   {"Warehouse racking", 180000, 0.35f}, {"Payroll upgrade", 15000, 0.61f},
        {"Web shop", 260000, 0.72f},        {"Roof repairs", -12000, 0.15f},      {"Data centre move", 90000, 0.88f},
        {"CRM roll-out", 150000, 0.55f},    {"Phone system", 8000, 0.30f},        {"Office refit", -30000, 0.42f},
        {"Fleet tracking", 70000, 0.18f},   {"ERP phase 2", 310000, 0.93f},       {"Intranet", 5000, 0.10f},
        {"Solar panels", 120000, 0.26f},    {"Security audit", 20000, 0.47f},     {"Training portal", 35000, 0.66f},
        {"Laptop refresh", 60000, 0.12f},   {"Archive scanning", -5000, 0.58f},   {"Call centre", 210000, 0.40f},
        {"Data warehouse", 240000, 0.81f},  {"Canteen", -20000, 0.76f},        {"Data lake", 240000, 0.81f},
        {"Records retention", -5000, 0.58f},
    };
    // IDs run from 101 in row order. Priorities start at 0 until the matrix computes them.
    QList<BostonMatrix::Item> items;
    qint32 id = 101;
    for (const auto &r : rows)
        items.append({id++, QString::fromUtf8(r.name), r.npv, r.complexity, 0});
    return items;
}

QWidget *bostonPage(const gui::GalleryContext &)
{
    auto *boston = new BostonDialog(AnalysesContext{});
    boston->resize(900, 600);
    boston->show();
    // begin takes ownership of the matrix, which is built from the in-memory portfolio rather than
    // a recordset.
    boston->begin(std::make_unique<BostonMatrix>(portfolio()));
    // The widest right margin leaves room for the colours panel as the legend.
    boston->findChild<QSpinBox *>(QStringLiteral("txtMargins1"))->setValue(200);
    QWidget *colours = boston->findChild<QWidget *>(QStringLiteral("panels0"));
    colours->show();
    // Puts the colours panel 12 pixels in from the right edge of the 900-pixel-wide dialog, 130
    // pixels down.
    colours->move(900 - colours->width() - 12, 130);
    return boston;
}

QWidget *npvPage(const gui::GalleryContext &)
{
    auto *npv = new NpvDialog(Variant(0.15), Variant(3));
    // Each pair is a box's object name and the text typed into it.
    const char *typed[][2] = {{"txtCosts0", "25000"}, {"txtReturn1", "8000"}, {"txtReturn2", "12000"},
                              {"txtCosts3", "1500"},  {"txtReturn3", "15000"}};
    for (const auto &t : typed) {
        auto *box = npv->findChild<QLineEdit *>(QString::fromLatin1(t[0]));
        box->setText(QString::fromLatin1(t[1]));
        // setText does not emit textEdited, which only user edits raise. It is emitted here so the
        // dialog reacts as if the text were typed.
        emit box->textEdited(box->text());
    }
    return npv;
}

} // namespace

void addWizardGalleryPages()
{
    gui::Gallery::add({QStringLiteral("wizard-question"), wizardPage});
    gui::Gallery::add({QStringLiteral("boston-matrix"), bostonPage});
    gui::Gallery::add({QStringLiteral("npv-calculator"), npvPage});
}

} // namespace hv::reports
