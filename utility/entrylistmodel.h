#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace hv::utility {

// The entries of a sorted list box: a text, a number the entry carries, and
// for a list with check boxes its check. Entries stay in alphabetical order
// (letter case ignored, equal texts in the order they came), so a row says
// nothing about the number it carries.
class EntryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    explicit EntryListModel(bool checkable = false, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int count() const { return int(m_entries.size()); }
    // The row the entry landed on.
    int add(const QString &text, int key = 0, bool checked = false);
    void removeAt(int row);
    void clear();
    // Every entry at once, unchecked and carrying 0, in place of those shown.
    void setTexts(const QStringList &texts);
    // Changes an entry's text; returns its new row.
    int setText(int row, const QString &text);

    QString text(int row) const { return m_entries.at(row).text; }
    int key(int row) const { return m_entries.at(row).key; }
    bool checked(int row) const { return m_entries.at(row).checked; }
    void setChecked(int row, bool checked);
    // -1 when no entry carries the key.
    int rowOfKey(int key) const;
    QStringList texts() const;

private:
    struct Entry
    {
        QString text;
        int key = 0;
        bool checked = false;
    };
    int insertionRow(const QString &text) const;

    QList<Entry> m_entries;
    bool m_checkable;
};

} // namespace hv::utility
