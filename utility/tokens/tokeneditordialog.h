#pragma once

#include "utility/tokens/tokeneditorlogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;

namespace hv::utility {

// "Token Management": shows a TokenEditorLogic and hands the person's input to it.
class TokenEditorDialog : public QDialog, public TokenEditorView
{
    Q_OBJECT
public:
    explicit TokenEditorDialog(TokenEditorLogic &logic, QWidget *parent = nullptr);
    ~TokenEditorDialog() override;

    void runModal() override;
    void refresh() override;

private:
    TokenEditorLogic &m_logic;
    QGroupBox *m_listFrame = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QCheckBox *m_active = nullptr;
    std::array<QLabel *, 4> m_values{}; // created by, created, updated by, updated
    std::array<QPushButton *, 5> m_buttons{};
    bool m_refreshing = false;
};

} // namespace hv::utility
