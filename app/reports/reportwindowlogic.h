#pragma once

#include "records/documentrecord.h"
#include "records/recordarray.h"
#include "app/reports/reportwindowcontext.h"
#include "app/models/reportlistmodel.h"
#include "app/reports/reportproduction.h"

#include <QObject>
#include <QString>

#include <memory>

namespace hv::reports {

using models::ReportListModel;

// What the report window's view does when the decisions ask for it.
class ReportWindowView
{
public:
    virtual ~ReportWindowView();
    virtual void selectTab(int index) = 0;
    // Puts the open report into the viewer; the third tab's caption follows.
    virtual void showReport(const std::shared_ptr<report::Report> &report, const QString &tabCaption) = 0;
    // Shows the window modally; returns when the person closes it.
    virtual void showModal() = 0;
};

// The decisions of the report window: the two lists, the current report,
// the rights, and the public members the project list and the project window
// call. Knows no widget.
class ReportWindowLogic : public QObject
{
    Q_OBJECT
public:
    enum List { SystemList = 0, MyList = 1 };

    explicit ReportWindowLogic(ReportWindowContext &context, QObject *parent = nullptr);
    ~ReportWindowLogic() override;

    void setView(ReportWindowView *view) { m_view = view; }
    ReportWindowContext &context() { return m_context; }

    // Reads both lists through the business object and fills the models.
    void load();

    // The public members.
    void ChooseReport(const std::shared_ptr<Recordset> &ProjectRecordset);
    void ViewReport(const std::shared_ptr<Recordset> &ProjectRecordset, const QString &ReportName);
    EmailResult EmailReport(const std::shared_ptr<Recordset> &ProjectRecordset, const QString &ReportName,
                            const QString &EmailTo);

    // The last record whose name matches without regard to case; 0 when none.
    static qint32 FindReportByName(const RecordArray<DocumentRecord> &records, const QString &name);

    // Tab strip, lists and toolbar.
    void tabClicked(int index);
    void itemClicked(int list, int row);
    void produceCurrent();   // "Report" button and double click
    void newReport();
    void editReport();
    void removeReport();     // asks first
    // Whether the list takes dropped files, and the drop itself.
    bool acceptsDrops(int list) const;
    void addDroppedFiles(int list, const QStringList &files);
    void SelectReport(int list, qint32 documentId);
    // A click on a column header: the sort key's column flips the order,
    // another column becomes the key and keeps it. Sorts the list.
    void columnClicked(int list, int column);
    int sortColumn(int list) const { return m_sortColumn[list]; }
    Qt::SortOrder sortOrder(int list) const { return m_sortOrder[list]; }

    struct ButtonState
    {
        bool newEnabled = false, editEnabled = false, removeEnabled = false, reportEnabled = false;
    };
    ButtonState buttons() const { return m_buttons; }

    ReportListModel *model(int list) const { return list == SystemList ? m_system : m_mine; }
    const RecordArray<DocumentRecord> &records(int list) const { return list == SystemList ? m_systemReports : m_myReports; }
    int currentList() const { return m_currentList; }
    qint32 currentReportId() const { return m_currentId; }
    const QString &currentReportName() const { return m_currentName; }
    const QString &currentReportFile() const { return m_currentFile; }
    ReportMode mode() const { return m_mode; }
    const std::shared_ptr<Recordset> &projectRecordset() const { return m_projects; }
    const std::shared_ptr<report::Report> &openReport() const { return m_openReport; }
    ReportProduction &production() { return m_production; }

signals:
    void buttonsChanged();
    void currentChanged();

private:
    RecordArray<DocumentRecord> &recordsOf(int list) { return list == SystemList ? m_systemReports : m_myReports; }
    void ShowReportInList(int list, const DocumentRecord &record);
    void EnableReportButtons();
    void ProduceReport(const QString &fileName, const QString &mailList, EmailResult *mailResult = nullptr);
    QString statusName(qint32 id) const;

    ReportWindowContext &m_context;
    ReportWindowView *m_view = nullptr;
    ReportProduction m_production;
    ReportListModel *m_system;
    ReportListModel *m_mine;
    RecordArray<DocumentRecord> m_systemReports;
    RecordArray<DocumentRecord> m_myReports;
    int m_currentList = SystemList;
    qint32 m_currentId = 0;
    QString m_currentName;
    QString m_currentFile;
    ReportMode m_mode = ReportMode::Choose;
    QString m_mailSubject, m_mailMessage;
    std::shared_ptr<Recordset> m_projects;
    std::shared_ptr<report::Report> m_openReport;
    ButtonState m_buttons;
    int m_sortColumn[2] = {0, 0};
    Qt::SortOrder m_sortOrder[2] = {Qt::AscendingOrder, Qt::AscendingOrder};
};

} // namespace hv::reports
