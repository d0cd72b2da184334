#pragma once

#include "platform/values/variant.h"

#include <QList>
#include <QString>

#include <functional>

namespace hv::controls {

class RowSource;

// How the display texts of entries added later are formed.
enum DataListStyleConstants : qint16 { Text_Only = 0, ID_and_Text = 1, Count_and_Text = 2 };

struct LookupEntry
{
    QString text;
    qint32 value = 0;
    bool operator==(const LookupEntry &) const = default;
};

// The decisions of the lookup drop-down, apart from its widgets: the entries
// of the list in use, the choice, display texts by style, look-ups, filling
// and the switch between the ordered and the sorted list. Failures of filling
// and look-ups come back as message texts.
class LookupList
{
public:
    LookupList();

    // Raised when the choice changes while the list is not filling itself.
    std::function<void()> onClick;
    // Lets the host's pending window events run once (end of a fill).
    std::function<void()> yieldToHost;

    // The display text of an entry added with text and value under a style,
    // as the given running number (already counted) makes it.
    static QString displayText(qint16 style, const QString &text, qint32 value, qint16 runningNumber);

    QString addListEntry(const Variant &text, const Variant &value);
    QString addItem(const Variant &text, const Variant &value);
    // Fills from rows; the empty text or a failure's message. Missing
    // optional arguments are Variant::missing().
    QString populate(RowSource *rows, const Variant &textColumn, const Variant &valueColumn,
                     const Variant &defaultText = Variant::missing(),
                     const Variant &defaultValue = Variant::missing());

    int findIndexByValue(qint32 value) const;
    // Whole display text, without regard to case.
    int findIndexByText(const QString &text) const;
    QString selectDefault();

    qint32 value() const;
    void setValue(qint32 value);
    QString text() const;
    void setText(const QString &text);
    bool removeItem(qint32 value);
    void clear();

    // Which of the two lists is in use: 0 ordered as added, 1 sorted.
    int listInUse() const { return m_sorted ? 1 : 0; }
    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);

    const QList<LookupEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    int currentIndex() const { return m_current; }
    // A choice made in the list (by the person).
    void choose(int index);
    // No entry chosen, and the label blank.
    void clearChoice();
    QString labelText() const { return m_label; }
    bool filling() const { return m_filling; }
    qint16 runningNumber() const { return m_running; }

    qint16 style() const { return m_style; }
    void setStyle(qint16 style) { m_style = style; }
    qint32 defaultValue() const { return m_defaultValue; }
    void setDefaultValue(qint32 value) { m_defaultValue = value; }
    QString defaultText() const { return m_defaultText; }
    void setDefaultText(const QString &text) { m_defaultText = text; }
    bool onlyUniqueValues() const { return m_onlyUnique; }
    void setOnlyUniqueValues(bool on) { m_onlyUnique = on; }

private:
    // Adds an entry where the list in use puts it; returns its index.
    int insertEntry(const LookupEntry &entry);
    QString addEntry(const Variant &text, const Variant &value, int *index);
    void setChoice(int index);

    QList<LookupEntry> m_entries;
    int m_current = -1;
    QString m_label;
    bool m_sorted = false;
    bool m_filling = false;
    qint16 m_running = 0;
    qint16 m_style = Text_Only;
    qint32 m_defaultValue = 0;
    QString m_defaultText;
    bool m_onlyUnique = false;
};

} // namespace hv::controls
