#pragma once

#include "controls/lookup/control.h"
#include "controls/theming/formrestyler.h"
#include "controls/theming/themerecord.h"
#include "platform/values/variant.h"

#include <QCursor>
#include <QFont>
#include <QTimer>

namespace hv::controls {

// A control a host form places once: at run time it has no size and, when
// shown, re-styles its form and the form's controls (background colour or a
// slowly cycling colour, a background picture, fonts, fore and window
// colours, the wand pointer), animates wand particles where the host reports
// mouse movement, and saves and reads its settings as theme files.
class Chameleon : public Control
{
    Q_OBJECT
    Q_PROPERTY(qint16 ColorMinimum READ colorMinimum WRITE setColorMinimum)
    Q_PROPERTY(qint16 ColorMaximum READ colorMaximum WRITE setColorMaximum)
    Q_PROPERTY(qint16 ColorStepRate READ colorStepRate WRITE setColorStepRate)
    Q_PROPERTY(bool Enabled READ isChameleonEnabled WRITE setChameleonEnabled)
    Q_PROPERTY(qint16 BackgroundStyle READ backgroundStyle WRITE setBackgroundStyle)
    Q_PROPERTY(quint32 WindowColor READ windowColor WRITE setWindowColor)
    Q_PROPERTY(qint16 WandStyle READ wandStyle WRITE setWandStyle)
    Q_PROPERTY(qint16 Interval READ interval WRITE setInterval)
    Q_PROPERTY(QString PictureFilename READ pictureFilename WRITE setPictureFilename)
    Q_PROPERTY(qint16 PictureStyle READ pictureStyle WRITE setPictureStyle)
    Q_PROPERTY(QString ThemeName READ themeName WRITE setThemeName)
    Q_PROPERTY(bool ThemeIsUsed READ themeIsUsed WRITE setThemeIsUsed)
    Q_PROPERTY(QCursor MouseIcon READ mouseIcon WRITE setMouseIcon)
    Q_PROPERTY(QFont Font READ chameleonFont WRITE setChameleonFont)
    Q_PROPERTY(bool FontChange READ fontChange WRITE setFontChange)
    Q_PROPERTY(bool MouseChange READ mouseChange WRITE setMouseChange)
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool ForeColorChange READ foreColorChange WRITE setForeColorChange)
    Q_PROPERTY(bool WindowColorChange READ windowColorChange WRITE setWindowColorChange)
    Q_PROPERTY(bool WandColored READ wandColored WRITE setWandColored)
    Q_PROPERTY(QString ThemeFilename READ themeFilename WRITE setThemeFilename)

public:
    static constexpr int TimerPeriod = 100; // milliseconds

    explicit Chameleon(QWidget *parent = nullptr);
    ~Chameleon() override;

    qint16 colorMinimum() const { return m_theme.colorMinimum; }
    void setColorMinimum(qint16 value);
    qint16 colorMaximum() const { return m_theme.colorMaximum; }
    void setColorMaximum(qint16 value);
    qint16 colorStepRate() const { return m_theme.colorStepRate; }
    void setColorStepRate(qint16 value);
    bool isChameleonEnabled() const { return m_enabled; }
    void setChameleonEnabled(bool on);
    qint16 backgroundStyle() const { return m_theme.backgroundStyle; }
    void setBackgroundStyle(qint16 style);
    quint32 windowColor() const { return m_theme.windowColor; }
    void setWindowColor(quint32 color);
    qint16 wandStyle() const { return m_theme.wandStyle; }
    void setWandStyle(qint16 style);
    qint16 interval() const { return m_theme.interval; }
    void setInterval(qint16 milliseconds);
    QString pictureFilename() const { return m_theme.pictureFilename; }
    void setPictureFilename(const QString &file);
    qint16 pictureStyle() const { return m_theme.pictureStyle; }
    void setPictureStyle(qint16 style);
    QString themeName() const { return m_theme.themeName; }
    void setThemeName(const QString &name);
    bool themeIsUsed() const { return m_themeIsUsed; }
    void setThemeIsUsed(bool on);
    QCursor mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QCursor &icon);
    QFont chameleonFont() const { return m_font; }
    void setChameleonFont(const QFont &font);
    bool fontChange() const { return m_theme.fontChange; }
    void setFontChange(bool on);
    bool mouseChange() const { return m_theme.mouseChange; }
    void setMouseChange(bool on);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    bool foreColorChange() const { return m_theme.foreColorChange; }
    void setForeColorChange(bool on);
    bool windowColorChange() const { return m_theme.windowColorChange; }
    void setWindowColorChange(bool on);
    bool wandColored() const { return m_theme.wandColored; }
    void setWandColored(bool on);
    QString themeFilename() const { return m_themeFilename; }
    void setThemeFilename(const QString &file);

    // At run time and enabled: re-styles the form.
    Q_INVOKABLE void refresh();
    // Called from a MouseMove handler with the widget and the position in its
    // own units (twips for this library's controls); always returns Empty.
    Variant wandMovement(QWidget *myControl, const Variant &x, const Variant &y);
    // "" on success, else "Error <number> <action><description>".
    Q_INVOKABLE QString saveTheme(const QString &filename = QString());
    Q_INVOKABLE QString getTheme(const QString &filename = QString());

    // A newly placed control's settings.
    void initProperties();
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    // One beat of the 100 ms timer.
    void timerTick();
    bool isTimerRunning() const { return m_timer.isActive(); }
    qint32 tickCounter() const { return m_tickCounter; }
    const ThemeRecord &theme() const { return m_theme; }
    FormRestyler &restyler() { return m_restyler; }
    QPointF lastWandPosition() const { return {m_lastWandX, m_lastWandY}; }

signals:
    // A theme file failed: the step, the error's number and its text.
    void themeError(QString &action, qint16 &errNumber, QString &errDescription);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void designModeChanged() override;

private:
    OwnLook ownLook() const;
    void fitSize();
    void reportFailure(const QString &action, qint32 number, const QString &description);
    void reportRefresh(const QString &name);

    ThemeRecord m_theme;
    QString m_themeFilename;
    bool m_themeIsUsed = false;
    bool m_enabled = true;
    quint32 m_backColor;
    quint32 m_foreColor;
    QFont m_font;
    QCursor m_mouseIcon;
    qint32 m_tickCounter = 0;
    float m_lastWandX = 0;
    float m_lastWandY = 0;
    QTimer m_timer;
    FormRestyler m_restyler;
};

} // namespace hv::controls
