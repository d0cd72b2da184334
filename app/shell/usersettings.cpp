/*
 * Keeps per-user settings as text under an application, section and key through SettingsStore, and
 * saves and restores a window's place in twips. Reads fall back to a default given as a Variant,
 * which is turned into text, and numbers are parsed back out of the stored text. The widget
 * overloads turn a QWidget's state and pixel geometry into a WindowPlacement and back, and leave
 * to the placement overloads the choice of which keys to write or read. Only the normal state
 * carries a position and size.
 */
#include "app/shell/usersettings.h"

#include "app/session/result.h"
#include "platform/gui/twips.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace hv::shell {

namespace {

// Parses the trimmed text as a double and rounds it half away from zero, so " 2.5" gives 3 and
// "-2.5" gives -3; text that does not parse, or an infinite or NaN value, gives the fallback.
int wholeNumber(const QString &text, int fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? static_cast<int>(std::lround(value)) : fallback;
}

} // namespace

UserSettings::UserSettings(const QString &application) : m_application(application) {}

QString UserSettings::ReadSetting(const QString &section, const QString &key, const Variant &defaultValue) const
{
    // A stored value is returned as it is; only the default goes through conversion.
    if (const auto stored = SettingsStore::value(m_application, section, key))
        return *stored;
    return session::trapped([&] { return cstr(defaultValue); }).value;
}

qint32 UserSettings::readNumber(const QString &section, const QString &key, qint32 fallback) const
{
    // The fallback is passed as the default, so a missing key yields its text, and that text
    // converts back to the same fallback.
    const QString text = ReadSetting(section, key, Variant(fallback));
    const auto read = session::trapped([&] { return clng(Variant(text)); });
    // Stored text that clng cannot convert, such as "abc", gives the fallback instead of an error.
    return read.failed() ? fallback : read.value;
}

bool UserSettings::readFlag(const QString &section, const QString &key, bool fallback) const
{
    // A stored "2" reads as false and "1" as true; a missing key with fallback true reads "1" and
    // so gives true.
    return readNumber(section, key, fallback ? 1 : 0) == 1;
}

void UserSettings::WriteSetting(const QString &section, const QString &key, const Variant &value) const
{
    SettingsStore::saveSetting(m_application, section, key, session::trapped([&] { return cstr(value); }).value);
}

void UserSettings::SaveFormPosition(const WindowPlacement &placement, bool sizable, const QString &section) const
{
    // A minimised window is stored as normal (0), so the next run never opens it minimised.
    const int state = placement.windowState == 1 ? 0 : placement.windowState;
    WriteSetting(section, QStringLiteral("WindowState"), Variant(state));
    // This tests the original state, so a minimised or maximised window writes only its state and
    // leaves any earlier Left/Top/Width/Height keys as they were.
    if (placement.windowState != 0)
        return;
    WriteSetting(section, QStringLiteral("Left"), Variant(placement.normalTwips.left()));
    WriteSetting(section, QStringLiteral("Top"), Variant(placement.normalTwips.top()));
    if (sizable) {
        WriteSetting(section, QStringLiteral("Width"), Variant(placement.normalTwips.width()));
        WriteSetting(section, QStringLiteral("Height"), Variant(placement.normalTwips.height()));
    }
}

WindowPlacement UserSettings::RestoreFormPosition(const QString &section, bool sizable) const
{
    WindowPlacement placement;
    placement.windowState = wholeNumber(ReadSetting(section, QStringLiteral("WindowState"), Variant(0)), 0);
    // For a non-normal state, normalTwips stays an empty rect; the widget restore then either
    // maximises or moves to (0, 0) without resizing.
    if (placement.windowState != 0)
        return placement;
    const int left = wholeNumber(ReadSetting(section, QStringLiteral("Left"), Variant(0)), 0);
    const int top = wholeNumber(ReadSetting(section, QStringLiteral("Top"), Variant(0)), 0);
    // The -1 defaults give QRect(left, top, -1, -1), whose width and height are -1, and the widget
    // restore declines to resize on that.
    int width = -1, height = -1;
    if (sizable) {
        width = wholeNumber(ReadSetting(section, QStringLiteral("Width"), Variant(-1)), -1);
        height = wholeNumber(ReadSetting(section, QStringLiteral("Height"), Variant(-1)), -1);
    }
    placement.normalTwips = QRect(left, top, width, height);
    return placement;
}

bool UserSettings::hasStoredPlace(const QString &section) const
{
    // The default is empty text, so a missing key reads as empty; a stored empty value also counts
    // as not kept.
    return !ReadSetting(section, QStringLiteral("WindowState"), Variant(QString())).isEmpty();
}

bool UserSettings::isSizable(const QWidget *window)
{
    // Null widgets and dialogs count as fixed, whatever their size limits.
    if (!window || qobject_cast<const QDialog *>(window))
        return false;
    return window->minimumSize() != window->maximumSize();
}

void UserSettings::SaveFormPosition(QWidget *window, const QString &section) const
{
    if (!window)
        return;
    WindowPlacement placement;
    const Qt::WindowStates states = window->windowState();
    // Minimised is tested first, so a window that is both minimised and maximised records 1, and
    // the save then writes it as 0.
    placement.windowState = states.testFlag(Qt::WindowMinimized) ? 1 : states.testFlag(Qt::WindowMaximized) ? 2 : 0;
    // A child window's place is relative to its MDI area; a top-level one's to
    // the screen, by its frame's corner, as move() takes it back.
    const QRect pixels = window->isWindow() && !qobject_cast<QMdiSubWindow *>(window)
                             ? QRect(window->pos(), window->size())
                             : window->geometry();
    // An invalid rect, for example one of zero size, falls back to geometry(); toRect rounds the
    // twips to whole numbers.
    const QRectF twips = gui::pixelsToTwips(pixels.isValid() ? pixels : window->geometry());
    placement.normalTwips = twips.toRect();
    SaveFormPosition(placement, isSizable(window), section);
}

void UserSettings::RestoreFormPosition(QWidget *window, const QString &section) const
{
    if (!window)
        return;
    const bool sizable = isSizable(window);
    const WindowPlacement placement = RestoreFormPosition(section, sizable);
    // Maximised skips both the move and the resize, so the stored normal geometry is not applied.
    if (placement.windowState == 2) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    // Clearing the state first lets move() and resize() act on the normal geometry; a stored state
    // of 1 also ends up here, at (0, 0), keeping the designed size.
    window->setWindowState(Qt::WindowNoState);
    window->move(gui::twipsToPixels(QPointF(placement.normalTwips.left(), placement.normalTwips.top())));
    // A missing or refused size keeps the designed one.
    if (sizable && placement.normalTwips.width() > 0 && placement.normalTwips.height() > 0)
        window->resize(gui::twipsToPixels(QSizeF(placement.normalTwips.width(), placement.normalTwips.height())));
}

} // namespace hv::shell
