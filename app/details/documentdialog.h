#pragma once

#include "records/documentrecord.h"
#include "app/reports/reportwindowcontext.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace hv::controls {
class DataList;
}

namespace hv::details {

class DetailsContext;

// The document editor "Document" (frmDocument): one document record (a
// project document, report definition or template) created, edited or
// registered from a file without a window. The project window, the template
// window and the report window all use it through reports::DocumentEditor.
class DocumentDialog : public QDialog, public reports::DocumentEditor
{
    Q_OBJECT
public:
    explicit DocumentDialog(DetailsContext &context, QWidget *parent = nullptr);
    ~DocumentDialog() override;

    DocumentRecord NewDocument(qint16 DocTypeID, qint32 ProjectID, qint32 UserID) override;
    bool EditDocument(DocumentRecord &ThisDocument, bool CanEditDocument) override;
    DocumentRecord AddDocument(const QString &Filename, qint16 DocTypeID, qint32 ProjectID, qint32 UserID,
                               qint32 PhaseID = 0, qint32 ComplexityID = 0) override;

    // "Browse", "Open", "Save", "Cancel".
    void command(const QString &name);
    void RefreshFileStatus();
    const DocumentRecord &record() const { return m_record; }
    qint32 statusCode() const { return m_status; }

    // Instead of the modal loop, tests and the gallery drive the shown dialog here.
    static void setModalRunner(std::function<void(DocumentDialog &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupLists();
    void SetEditable(bool canEdit);
    void ClearDocument();
    void DisplayDocument();
    void ReadDocument();
    void ShowStatusImage();
    void runModal();
    QString statusName(qint32 code) const;

    DetailsContext &m_context;
    DocumentRecord m_record;
    bool m_new = false;
    qint32 m_kind = 0;
    qint32 m_status = 0;
    bool m_saved = false;
    QTabWidget *m_tabs;
    QLineEdit *m_filename;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    QLabel *m_statusImage;
    QLabel *m_statusText;
    controls::DataList *m_docType;
    controls::DataList *m_phase;
    controls::DataList *m_complexity;
    QCheckBox *m_mandatory;
    QLabel *m_dates[3];
    QPushButton *m_commands[4];
};

} // namespace hv::details
