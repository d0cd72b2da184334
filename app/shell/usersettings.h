#pragma once

#include "platform/values/variant.h"

#include <QRect>
#include <QString>

class QWidget;

namespace hv::shell {

// What a window stores of its place, in twips, and what it reads back.
struct WindowPlacement
{
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised
    QRect normalTwips;   // left, top, width, height
};

// A program's per-user settings: application = the program's title
// ("Corvena"), then a section, then a key; every value text. Values are read
// with a default and not written back; a window writes when it unloads.
class UserSettings
{
public:
    explicit UserSettings(const QString &application = QStringLiteral("Corvena"));
    const QString &application() const { return m_application; }

    // The stored text, or the default as text when key or section is missing.
    QString ReadSetting(const QString &section, const QString &key, const Variant &defaultValue) const;
    void WriteSetting(const QString &section, const QString &key, const Variant &value) const;
    // A whole number as the value rules convert the stored text (rounded,
    // 32-bit); missing, or stored text that does not convert, gives fallback.
    qint32 readNumber(const QString &section, const QString &key, qint32 fallback) const;
    // A flag stored as a number: 1 is set, any other number is not; missing
    // or unreadable gives fallback.
    bool readFlag(const QString &section, const QString &key, bool fallback) const;

    // The keys a window writes: "WindowState" always (a minimised window as
    // 0), "Left"/"Top" in the normal state, "Width"/"Height" too when the
    // border is sizable.
    void SaveFormPosition(const WindowPlacement &placement, bool sizable, const QString &section) const;
    // Reads them back: the state (default 0), and in the normal state the
    // position (default 0, 0) and, for a sizable border, the size (default
    // -1, which a window refuses: it keeps its designed size).
    WindowPlacement RestoreFormPosition(const QString &section, bool sizable) const;

    // Whether a window's place was kept under the section (by a run that
    // closed it): a window without one opens at its designed place.
    bool hasStoredPlace(const QString &section) const;

    // The same for a window: its state and normal geometry (a child of an MDI
    // area relative to the area). A fixed border is a window whose minimum and
    // maximum sizes are equal or a dialog.
    void SaveFormPosition(QWidget *window, const QString &section) const;
    void RestoreFormPosition(QWidget *window, const QString &section) const;
    static bool isSizable(const QWidget *window);

private:
    QString m_application;
};

} // namespace hv::shell
