#pragma once

#include "utility/connections/connectionsmanager.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QListView;
class QPushButton;

namespace hv::utility {

// "Database connection manager": shows the decisions of a ConnectionsManager
// and hands the person's clicks and typing to it.
class ConnectionsManagerDialog : public QDialog, public ConnectionsManagerView
{
    Q_OBJECT
public:
    explicit ConnectionsManagerDialog(ConnectionsManager &manager, QWidget *parent = nullptr);
    ~ConnectionsManagerDialog() override;

    void runModal() override;
    void closeModal() override;
    void refresh() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    ConnectionsManager &m_manager;
    QListView *m_list = nullptr;
    std::array<QLineEdit *, 3> m_boxes{};
    std::array<QPushButton *, 6> m_commands{};
    bool m_refreshing = false;
    bool m_closing = false;
};

} // namespace hv::utility
