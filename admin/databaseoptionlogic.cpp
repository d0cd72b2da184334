/*
 * Carries out the option editor's decisions for the options recordset's current row, or for a new
 * row. Modify and AddNew prepare the fields, show the view modally and, only when Saved, write the
 * trimmed fields into the state's optionsTable and update it; AddNew first draws a new OptionID
 * from the session. save and cancel, called from the view, set Saved and hidden and then refresh
 * the view, which closes it.
 */
#include "admin/databaseoptionlogic.h"

#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "platform/values/error.h"

namespace hv::admin {

DatabaseOptionLogic::DatabaseOptionLogic(AdminState &state) : m_state(state)
{
}

// Resets the flags of a new opening. Without a view nothing is shown and Saved stays false, so
// Modify and AddNew return false.
void DatabaseOptionLogic::show()
{
    Saved = false;
    FocusPlaced = false;
    hidden = false;
    focus = Focus::None;
    selectFocus = false;
    if (m_view) {
        m_view->refresh();
        m_view->runModal();
    }
    // Set again after runModal returns, so the editor counts as closed however the dialog ended.
    hidden = true;
}

void DatabaseOptionLogic::store(Recordset &rs)
{
    // Each field is set in its own trapped call, with its text trimmed, e.g. "  Logon " is stored
    // as "Logon"; update then writes the row.
    for (const auto &[name, text] : {std::pair{QStringLiteral("Item"), &item},
                                     std::pair{QStringLiteral("Category"), &category},
                                     std::pair{QStringLiteral("Value"), &value}})
        session::trapped([&] { rs.setValue(name, Variant(text->trimmed())); });
    session::trapped([&] { rs.update(); });
}

void DatabaseOptionLogic::prepareModify()
{
    caption = QStringLiteral("Modifying option");
    item.clear();
    category.clear();
    value.clear();
    // The fields come from the recordset's current row; without the table they stay blank.
    if (m_state.optionsTable) {
        Recordset &rs = *m_state.optionsTable;
        session::trapped([&] { item = fieldText(rs.value(QStringLiteral("Item"))); });
        session::trapped([&] { category = fieldText(rs.value(QStringLiteral("Category"))); });
        session::trapped([&] { value = fieldText(rs.value(QStringLiteral("Value"))); });
    }
    Saved = false;
    FocusPlaced = false;
}

void DatabaseOptionLogic::prepareAddNew()
{
    caption = QStringLiteral("New option");
    item.clear();
    category.clear();
    value.clear();
    Saved = false;
    FocusPlaced = false;
}

bool DatabaseOptionLogic::Modify()
{
    prepareModify();
    show();
    if (!Saved || !m_state.optionsTable)
        return false;
    store(*m_state.optionsTable);
    return true;
}

bool DatabaseOptionLogic::AddNew()
{
    prepareAddNew();
    show();
    if (!Saved || !m_state.optionsTable)
        return false;
    const auto id = m_state.session().getUniqueID(m_state.ThisDatabase, QStringLiteral("OptionID"));
    // An ID of zero or below is refused like a failed call, and the message ends with the call's
    // description.
    if (id.failed() || id.value <= 0) {
        gui::Desktop::message(QStringLiteral("No new OptionID could be drawn; the option was not added\r\n")
                                  + id.description,
                              gui::Buttons::Ok, gui::Icon::Critical, AdminState::productName());
        return false;
    }
    Recordset &rs = *m_state.optionsTable;
    // If adding the row or setting its ID fails, nothing is stored and AddNew returns false.
    if (session::trapped([&] {
            rs.addNew();
            rs.setValue(QStringLiteral("OptionID"), Variant(id.value));
        }).failed()) {
        return false;
    }
    store(rs);
    return true;
}

// An existing option (item not empty) opens on the Value box with its text selected; a new one
// opens on the Item box.
void DatabaseOptionLogic::firstPaint()
{
    if (FocusPlaced)
        return;
    FocusPlaced = true;
    if (!item.isEmpty()) {
        focus = Focus::Value;
        selectFocus = true;
    } else {
        focus = Focus::Item;
        selectFocus = false;
    }
}

// Refuses an item or category that is blank after trimming, e.g. "   ", naming the box to focus;
// the dialog stays open because hidden is not set.
bool DatabaseOptionLogic::save()
{
    const auto refuse = [&](const QString &text, Focus box) {
        gui::Desktop::message(text, gui::Buttons::Ok, gui::Icon::Critical, caption);
        focus = box;
        selectFocus = false;
        if (m_view)
            m_view->refresh();
        return false;
    };
    if (item.trimmed().isEmpty())
        return refuse(QStringLiteral("You can not have a blank item field"), Focus::Item);
    if (category.trimmed().isEmpty())
        return refuse(QStringLiteral("You can not have a blank category field"), Focus::Category);
    Saved = true;
    hidden = true;
    if (m_view)
        m_view->refresh();
    return true;
}

void DatabaseOptionLogic::cancel()
{
    Saved = false;
    hidden = true;
    if (m_view)
        m_view->refresh();
}

} // namespace hv::admin
