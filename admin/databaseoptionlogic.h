#pragma once

#include "admin/adminstate.h"
#include "admin/userlogic.h"

#include <QString>

namespace hv::admin {

// The decisions of the option editor (frmOption): one row of the options
// recordset, or a new one, with its item, category and value.
class DatabaseOptionLogic
{
public:
    enum class Focus { None, Item, Category, Value };

    explicit DatabaseOptionLogic(AdminState &state);
    void setView(ModalView *view) { m_view = view; }

    bool Modify();
    bool AddNew();
    // The steps before the modal showing, for the gallery and tests of the view.
    void prepareModify();
    void prepareAddNew();
    // The first painting after an opening places the focus once.
    void firstPaint();
    // "Save": false when the dialog stays open.
    bool save();
    void cancel();

    // Shown state.
    QString caption;
    QString item, category, value;
    Focus focus = Focus::None;
    bool selectFocus = false;
    bool hidden = true;

    bool Saved = false;
    bool FocusPlaced = false;

private:
    void show();
    void store(Recordset &rs);

    AdminState &m_state;
    ModalView *m_view = nullptr;
};

} // namespace hv::admin
