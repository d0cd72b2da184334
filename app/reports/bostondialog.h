#pragma once

#include "app/reports/bostonlayout.h"
#include "app/reports/bostonmatrix.h"
#include "app/reports/analysescontext.h"

#include <QColor>
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QToolButton;

namespace hv::reports {

class BostonPicture;

// The Boston matrix window (frmBoston): the chart of a set of projects, its layout on
// three floating panels (colours, margins, item labels), the picture saved as
// a bitmap or copied, and the computed priorities written to the projects
// when the person leaves with "Save changes and exit".
class BostonDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BostonDialog(AnalysesContext context, QWidget *parent = nullptr);

    // Shows the chart of the set modally; true only after "Save changes and
    // exit".
    bool Analyse(const Variant &TheseProjects);

    // Analyse without the modal loop: keeps the set, loads the layout, draws
    // and computes the priorities.
    void begin(const std::shared_ptr<Recordset> &projects);
    void begin(std::unique_ptr<BostonMatrix> matrix);
    bool result() const { return m_result; }
    const BostonLayout &layout() const { return m_layout; }
    const BostonMatrix &matrix() const { return *m_matrix; }
    const QImage &chart() const { return m_chart; }

    // The colour chooser: the present colour in, the chosen one out, nothing
    // when cancelled. Qt's colour dialog unless replaced (tests replace it).
    std::function<std::optional<QColor>(QWidget *, const QColor &)> chooseColour;

    void DrawChart();
    void SaveChanges();
    void SaveChartToFile();
    void CopyChart();
    void ChooseColour(int swatch);
    void SaveAndExit();
    void Quit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *buildPanel(int index, const QString &title, QWidget *content);
    void showLayout();
    void setSwatch(int swatch);

    AnalysesContext m_context;
    BostonLayout m_layout;
    std::unique_ptr<BostonMatrix> m_matrix;
    QImage m_chart;
    bool m_result = false;
    bool m_closingByCode = false;
    bool m_filling = false;
    QPoint m_dragFrom;
    bool m_dragging = false;

    BostonPicture *m_picture = nullptr;
    QFrame *m_panels[3] = {};
    QLabel *m_labBar[3] = {};
    QToolButton *m_colourKey[BostonLayout::colourCount] = {};
    QSpinBox *m_margins[BostonLayout::marginCount] = {};
    QComboBox *m_itemLabels = nullptr;
};

} // namespace hv::reports
