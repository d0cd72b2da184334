#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>

class QWidget;

namespace hv::controls {

// What is painted on a form's background, under its controls: pictures at
// pixel positions, kept until the form is cleared or its background colour
// set, and painted each time the form paints its background.
class FormCanvas : public QObject
{
    Q_OBJECT
public:
    // The form's canvas, made on first use.
    static FormCanvas *of(QWidget *form);

    void paintPicture(const QPixmap &picture, const QPoint &topLeft);
    void clear();
    struct Painted
    {
        QPixmap picture;
        QPoint topLeft;
    };
    const QList<Painted> &painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FormCanvas(QWidget *form);

    QWidget *m_form;
    QList<Painted> m_painted;
};

} // namespace hv::controls
