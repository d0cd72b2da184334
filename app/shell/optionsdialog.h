#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabBar;

namespace hv::controls {
class DataList;
}

namespace hv::shell {

class ProgramState;

// "Options" (frmOptions): the user's own seven options of section
// "Defaults". Hidden, not closed, by its buttons: reopened it shows the
// controls as they were left.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(ProgramState &state, QWidget *parent = nullptr);

    // The export formats in the drop-down's order: text and code.
    static const QList<QPair<QString, qint16>> &exportFormats();

    // The buttons: OK applies and saves, Cancel only hides, Apply applies.
    void ok();
    void cancel();
    void apply();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FillExportFormats();
    void ShowOptions();
    void ApplyOptions();
    void SaveOptions();
    void selectTab(int index);

    ProgramState &m_state;
    bool m_loaded = false;
    QTabBar *m_tabs;
    QList<QGroupBox *> m_frames;
    QCheckBox *m_minuteFlag;
    QLineEdit *m_dateFormat;
    QCheckBox *m_gridlines;
    QCheckBox *m_flat;
    QCheckBox *m_clickOnce;
    controls::DataList *m_exportFormat;
    QCheckBox *m_autoSave;
};

} // namespace hv::shell
