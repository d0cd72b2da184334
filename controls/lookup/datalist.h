#pragma once

#include "controls/lookup/control.h"
#include "controls/lookup/lookuplist.h"

class QComboBox;
class QLabel;

namespace hv::controls {

// The lookup drop-down: the person picks one entry of a code list, the host
// reads and sets the choice by the entry's value. Filled from rows with
// populate() or one entry at a time with addItem(); failures of filling come
// back as message texts. Locked, it shows the chosen text in a label.
class DataList : public Control
{
    Q_OBJECT
    Q_PROPERTY(bool Locked READ locked WRITE setLocked)
    Q_PROPERTY(qint32 Value READ value WRITE setValue USER true)
    Q_PROPERTY(bool LockedAlways READ lockedAlways WRITE setLockedAlways)
    Q_PROPERTY(qint32 DefaultValue READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(QString DefaultText READ defaultText WRITE setDefaultText)
    Q_PROPERTY(qint16 Style READ style WRITE setStyle)
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ listsEnabled WRITE setListsEnabled)
    Q_PROPERTY(QFont Font READ controlFont WRITE setControlFont)
    Q_PROPERTY(qint16 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Sorted READ sorted WRITE setSorted)
    Q_PROPERTY(qint16 ListCount READ listCount WRITE setListCount)
    Q_PROPERTY(bool OnlyUniqueValues READ onlyUniqueValues WRITE setOnlyUniqueValues)

public:
    explicit DataList(QWidget *parent = nullptr);
    ~DataList() override;

    // The decisions, for hosts' tests.
    const LookupList &list() const { return m_list; }

    QString populate(RowSource *rows, const hv::Variant &textColumn, const hv::Variant &valueColumn,
                                 const hv::Variant &defaultText = hv::Variant::missing(),
                                 const hv::Variant &defaultValue = hv::Variant::missing());
    QString addItem(const hv::Variant &text, const hv::Variant &value);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool removeItem(qint32 value);

    bool locked() const { return m_locked; }
    void setLocked(bool on);
    bool lockedAlways() const { return m_lockedAlways; }
    void setLockedAlways(bool on);
    qint32 value() const { return m_list.value(); }
    // Raises 387 in design mode.
    void setValue(qint32 value);
    // Chooses no entry: the list shows nothing and Value reads DefaultValue.
    Q_INVOKABLE void clearChoice();
    qint32 defaultValue() const { return m_list.defaultValue(); }
    void setDefaultValue(qint32 value);
    QString defaultText() const { return m_list.defaultText(); }
    void setDefaultText(const QString &text);
    qint16 style() const { return m_list.style(); }
    void setStyle(qint16 style);
    // Raises 6 outside the 16-bit range.
    void setStyle(int style);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    bool listsEnabled() const { return m_enabled; }
    void setListsEnabled(bool on);
    QFont controlFont() const { return m_font; }
    void setControlFont(const QFont &font);
    qint16 appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    QString text() const { return m_list.text(); }
    void setText(const QString &text);
    // The text last given to setText (what is persisted).
    QString textField() const { return m_textField; }
    bool sorted() const { return m_list.sorted(); }
    void setSorted(bool on);
    qint16 listCount() const { return qint16(m_list.count()); }
    // Raises 387 in design mode; otherwise only kept for persistence.
    void setListCount(qint16 count);
    bool onlyUniqueValues() const { return m_list.onlyUniqueValues(); }
    void setOnlyUniqueValues(bool on);

    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void designModeChanged() override;

private:
    QComboBox *listInUse() const;
    void showList();
    void applyLocking();
    void applyAppearance();
    void copyToolTips();
    void showDesignName();
    void layoutParts();

    LookupList m_list;
    QComboBox *m_lists[2];
    QLabel *m_label;
    bool m_syncing = false;
    bool m_locked = false;
    bool m_lockedAlways = false;
    quint32 m_backColor = 0x80000005u;
    quint32 m_foreColor = 0;
    bool m_enabled = true;
    QFont m_font;
    qint16 m_appearance = 0;
    QString m_textField;
    qint16 m_storedListCount = 0;
    QVariant m_storedValue = QVariant::fromValue<qint16>(0);
};

} // namespace hv::controls
