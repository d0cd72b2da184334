// What the files of Tutor share: sizes in twips, the links, the organizer's
// command texts and the colour helpers.
#pragma once

#include "controls/tutor/tutor.h"
#include "platform/gui/colors.h"
#include "platform/gui/twips.h"
#include "platform/values/error.h"

#include <QPalette>
#include <QWidget>

#include <limits>

namespace hv::controls::tutor_p {

// Gap in twips kept around the links, the text box and the question.
inline constexpr float Margin = 30;
// Stored colours for the handle under the mouse and for the others; see highlightHover.
inline constexpr quint32 HandleRed = 0xFF;
inline constexpr quint32 HandleCyan = 0xFFFF00;
// Indexes into m_links, m_linkColors and linkNames, whose order must match.
enum Link { ExitLink = 0, PreviousLink = 1, NextLink = 2 };
// Hover names, matched without regard to case by highlightHover and linkTextColor.
inline const char *const linkNames[] = {"Exit", "Previous", "Next"};

struct CommandText
{
    const char *caption;
    const char *toolTip;
};
// Entry n belongs to case n of Tutor::command.
inline const CommandText commandTexts[] = {
    {"Move up", "Move page up the list"},
    {"Move down", "Move page down the list"},
    {"Delete page", "Remove selected page"},
    {"New page", "Add a new page"},
    {"Open", "Open file and read pages"},
    {"Save", "Save pages to filename"},
    {"Back to edit", "Return to editing the control"},
    {"Same size", "Make some other pages the same size as this page"},
};

// Multiplies by the twips of one pixel; paintEvent divides by the same value to go back.
inline float twips(qreal pixels)
{
    return float(gui::pixelsToTwips(1) * pixels);
}

inline int pixels(double twips)
{
    return gui::twipsToPixels(twips);
}

inline float widthOf(const QWidget *w)
{
    return twips(w->width());
}

inline float heightOf(const QWidget *w)
{
    return twips(w->height());
}

inline void place(QWidget *w, float left, float top, float width, float height)
{
    // Widths and heights below zero become zero, as the layout's subtractions go negative on a
    // page too small for its parts.
    w->setGeometry(pixels(left), pixels(top), std::max(0, pixels(width)), std::max(0, pixels(height)));
}

inline void moveTo(QWidget *w, float left, float top)
{
    w->move(pixels(left), pixels(top));
}

// A whole number as a 16-bit field: beyond its range an overflow.
inline qint16 integer(qint32 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        raiseError(errnum::Overflow);
    return qint16(value);
}

// Colours an enabled part; a disabled one keeps the style's grey.
inline void setColour(QWidget *w, QPalette::ColorRole role, quint32 stored)
{
    QPalette p = w->palette();
    const QColor c = gui::colorFromStored(stored);
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    // Backgrounds take the colour in the disabled group too, so a disabled part keeps its page
    // colour behind the grey text.
    if (role == QPalette::Window || role == QPalette::Base)
        p.setColor(QPalette::Disabled, role, c);
    w->setPalette(p);
}

inline Qt::CheckState checkStateOf(qint16 value)
{
    // 1 is checked, 2 partly checked, any other value unchecked.
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}


} // namespace hv::controls::tutor_p
