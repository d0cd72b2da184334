/*
 * Keeps a list of pictures for a form and draws them from an event filter on that form's paint
 * events. of finds the canvas among the form's direct children by object name or creates it, so a
 * form has one canvas, owned by the form.
 */
#include "controls/theming/formcanvas.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace hv::controls {

FormCanvas::FormCanvas(QWidget *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("formCanvas"));
    form->installEventFilter(this);
}

FormCanvas *FormCanvas::of(QWidget *form)
{
    if (!form)
        return nullptr;
    if (auto *canvas = form->findChild<FormCanvas *>(QStringLiteral("formCanvas"), Qt::FindDirectChildrenOnly))
        return canvas;
    return new FormCanvas(form);
}

void FormCanvas::paintPicture(const QPixmap &picture, const QPoint &topLeft)
{
    if (picture.isNull())
        return;
    m_painted.append({picture, topLeft});
    // Schedules a repaint so the new picture is drawn.
    m_form->update();
}

void FormCanvas::clear()
{
    if (m_painted.isEmpty())
        return;
    m_painted.clear();
    // Repaints only when there was something to remove.
    m_form->update();
}

bool FormCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // Painted before the form's own painting, after its background fill.
    if (watched == m_form && event->type() == QEvent::Paint && !m_painted.isEmpty()) {
        QPainter painter(m_form);
        painter.setClipRegion(static_cast<QPaintEvent *>(event)->region());
        for (const Painted &p : m_painted)
            painter.drawPixmap(p.topLeft, p.picture);
    }
    // The base filter returns false, so the form still handles the paint event and draws over the
    // pictures.
    return QObject::eventFilter(watched, event);
}

} // namespace hv::controls
