#pragma once

#include "admin/adminstate.h"
#include "admin/userlogic.h"

#include <QList>
#include <QString>

namespace hv::admin {

// What the list editor's view does beyond showing: in-place editing of a name.
class ListEditorView : public ModalView
{
public:
    // Opens the selected item's text for editing.
    virtual void startEdit(int index) = 0;
    // Completes an edit in progress as Enter would (the view then calls endEdit).
    virtual void commitEdit() = 0;
};

// The decisions of the lookup list editor (frmList): the rows of one lookup
// table as checkable items, new and removed items, a one-step undo, and the
// save of the differences through the write-back.
class ListLogic
{
public:
    struct Item
    {
        QString key; // "K" and the row's ID, or "N" and a running number
        QString text;
        bool ticked = false;
    };

    explicit ListLogic(AdminState &state);
    void setView(ListEditorView *view) { m_view = view; }

    // Opens the list; false (with a message) when the name is no lookup table.
    bool ShowList(const QString &listName, bool canAddNew, bool canChange, bool canDelete);
    // ShowList without the modal showing (the gallery, tests of the view).
    bool prepareList(const QString &listName, bool canAddNew, bool canChange, bool canDelete);
    // Whether a name may be opened at all, before it reaches the database; the reason when not.
    static QString refusal(const QString &listName);

    // Person's actions.
    void addNew();
    // A click on an item after a press that hit hitIndex (-1: empty space).
    void click(int hitIndex);
    void select(int index);
    void endEdit(const QString &text, bool completed);
    // Ticking an item's box; false when the tick is put back.
    bool setTicked(int index, bool ticked);
    void deleteSelected();
    void undo();
    // A character typed in the list: 8 deletes, 26 undoes.
    void keyTyped(int characterCode);
    void save();
    // The window's close button: true when the dialog may close.
    bool closeRequested();

    // Shown state.
    QString caption;
    QString tableName;
    QList<Item> items;
    int selected = -1;
    bool saveEnabled = false, addEnabled = false, deleteEnabled = false, undoEnabled = false;
    bool hidden = true;

    bool mayAdd = false, mayChange = false, mayDelete = false;
    bool changed = false;
    qint32 newItemCount = 0;
    int lastIndex = -1;
    bool inLabelEdit = false;
    Item undoItem;
    bool undoWasDelete = false;

private:
    void fill();
    void snapshot(bool forDeletion);
    int indexOfKey(const QString &key) const;
    void refresh();

    AdminState &m_state;
    ListEditorView *m_view = nullptr;
};

} // namespace hv::admin
