// Helpers shared by the files of ProjectWindow.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace hv::details::pw {

struct TabDef
{
    const char *caption, *tip, *frame;
};
inline constexpr TabDef kTabs[11] = {
    {"Properties", "Properties of the project", "Properties of this project"},
    {"Plan", "Project plan outline", "Project Plan"},
    {"People", "People involved with the project", "People"},
    {"Status", "Status report on the project", "Status report"},
    {"KPIs", "Measures of the projects success", "Project KPIs and measures"},
    {"Milestones", "View of the milestones of the project", "Milestones"},
    {"Documents", "View the associated project documents", "Documents associated with this project"},
    {"Notes", "View notes held on the project", "Notes on project"},
    {"Minutes", "View the action list for the project", "Minute items on project"},
    {"History", "Display project history", "Project history"},
    {"Completion", "Completion KPIs of the project", "Completion"},
};

// A text edit told again what it already is still sends itself a change event
// (and restyles), once per box at every opening of a project.
inline void setBoxReadOnly(QWidget *w, bool on)
{
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        if (l->isReadOnly() != on)
            l->setReadOnly(on);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->isReadOnly() != on)
            p->setReadOnly(on);
    }
}

// Likewise a new palette, even of the same colours, restyles the box: the
// cost entry boxes are told their colour at every opening.
inline void setBackground(QWidget *w, const QColor &color)
{
    if (w->palette().color(QPalette::Base) == color)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

inline QGroupBox *group(const QString &caption, QWidget *parent)
{
    return new QGroupBox(caption, parent);
}

inline QLabel *caption(const char *text)
{
    return new QLabel(QString::fromLatin1(text));
}

} // namespace hv::details::pw
