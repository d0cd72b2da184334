#pragma once

#include "controls/lookup/control.h"
#include "controls/lookup/linkrules.h"

class QLabel;

namespace hv::controls {

// A line of text shown as a hyperlink: its colour follows the mouse and
// whether it was used, and a press opens or prints its target (LinkTo, or the
// text itself) through the desktop. Failures show the library's message box
// unless SuppressMessages is set, and come back from openLink/printLink.
class Link : public Control
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool Enabled READ labelEnabled WRITE setLabelEnabled)
    Q_PROPERTY(QFont Font READ labelFont WRITE setLabelFont)
    Q_PROPERTY(qint16 BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint16 Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(qint16 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption USER true)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(quint32 HighlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(quint32 UsedColor READ usedColor WRITE setUsedColor)
    Q_PROPERTY(QString LinkTo READ linkTo WRITE setLinkTo)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(float BorderSize READ borderSize WRITE setBorderSize)
    Q_PROPERTY(bool SuppressMessages READ suppressMessages WRITE setSuppressMessages)
    Q_PROPERTY(qint16 ClickAction READ clickAction WRITE setClickAction)
    Q_PROPERTY(bool LinkUsed READ linkUsed)

public:
    explicit Link(QWidget *parent = nullptr);
    ~Link() override;

    QLabel *label() const { return m_label; }
    // The stored colour the text shows now.
    quint32 textColor() const { return m_textColor; }

    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    bool labelEnabled() const;
    void setLabelEnabled(bool on);
    QFont labelFont() const;
    void setLabelFont(const QFont &font);
    qint16 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    qint16 alignment() const { return m_alignment; }
    void setAlignment(qint16 alignment);
    qint16 appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    QString caption() const;
    void setCaption(const QString &caption);
    bool wordWrap() const;
    void setWordWrap(bool on);
    quint32 highlightColor() const { return m_highlightColor; }
    void setHighlightColor(quint32 color);
    quint32 usedColor() const { return m_usedColor; }
    void setUsedColor(quint32 color);
    QString linkTo() const { return m_linkTo; }
    void setLinkTo(const QString &target);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    float borderSize() const { return m_borderSize; }
    void setBorderSize(float twips);
    bool suppressMessages() const { return m_suppressMessages; }
    void setSuppressMessages(bool on);
    qint16 clickAction() const { return m_clickAction; }
    void setClickAction(qint16 action);
    bool linkUsed() const { return m_linkUsed; }

    // The failure's message, or empty. A Null target raises the conversion error.
    QString openLink(const Variant &myLinkTo = Variant::missing());
    QString printLink(const Variant &myLinkTo = Variant::missing());
    Q_INVOKABLE void refresh();

    // What a mouse move and a press on the label at (x, y) twips do.
    void updateLinkColor(float x, float y);
    void pressAt(float x, float y);

    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void doClickAction();
    void setTextColor(quint32 color);
    void applyFrame();
    void applyBackground();
    void followLabel();

    QLabel *m_label;
    qint16 m_clickAction = Open_Link;
    bool m_suppressMessages = false;
    float m_borderSize = 30;
    quint32 m_foreColor = 12582912u;
    quint32 m_highlightColor = 192u;
    quint32 m_usedColor = 8388736u;
    QString m_linkTo;
    bool m_linkUsed = false;
    bool m_sizingToLabel = false;
    quint32 m_backColor = 0x8000000Fu;
    qint16 m_borderStyle = 0;
    qint16 m_alignment = 0;
    qint16 m_appearance = 1;
    bool m_autoSize = false;
    quint32 m_textColor = 12582912u;
};

} // namespace hv::controls
