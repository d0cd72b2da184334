#include "platform/gui/firstfield.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace hv::gui {

namespace {

// A field given the focus before its window is active gets it when the window is activated, for a reason on
// which a line edit drops its selection: that one arrival is made an arrival by Tab, on which a field selects
// its text.
class ArrivesAsByTab : public QObject
{
public:
    explicit ArrivesAsByTab(QWidget *field) : QObject(field)
    {
        setObjectName(QStringLiteral("ArrivesAsByTab"));
        field->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        watched->removeEventFilter(this);
        deleteLater();
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            return false;
        QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(watched, &byTab);
        return true;
    }
};

} // namespace

QWidget *firstField(QWidget *area)
{
    if (!area)
        return nullptr;
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->isVisibleTo(area) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

bool focusFirstField(QWidget *area)
{
    QWidget *w = firstField(area);
    if (!w)
        return false;
    if (!w->hasFocus() && !w->findChild<QObject *>(QStringLiteral("ArrivesAsByTab"), Qt::FindDirectChildrenOnly))
        new ArrivesAsByTab(w);
    w->setFocus(Qt::TabFocusReason);
    // A pre-filled text is replaced by what is typed, as in a field reached by Tab; also in a field that
    // already has the focus.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    return true;
}

} // namespace hv::gui
