#pragma once

#include "app/details/templates/templatecontext.h"
#include "app/models/templatelistmodel.h"
#include "app/details/templates/templatemap.h"

#include "records/documentrecord.h"
#include "records/recordarray.h"

#include <QObject>
#include <QStringList>

namespace hv::templates {

using models::TemplateListModel;

// The decisions of the template documents window ("Project templates"): the
// templates as loaded and added, the selected one, the rights fixed at load,
// the view, the commands and the map. Knows no widget; the view shows what
// it holds and hands it the person's clicks, keys, drags and drops.
class TemplateWindowLogic : public QObject
{
    Q_OBJECT
public:
    // The views: the list's four layouts, and the map.
    enum View : qint16 { ViewLarge = 0, ViewSmall = 1, ViewList = 2, ViewDetails = 3, ViewMap = -1 };

    struct Commands
    {
        bool newVisible = false, editVisible = false, removeVisible = false;
        bool newEnabled = false, editEnabled = false, removeEnabled = false, openEnabled = false;
    };

    static constexpr qint32 TemplateDocType = 2;
    static constexpr const char *SettingsSection = "Templates";

    explicit TemplateWindowLogic(TemplateContext &context, QObject *parent = nullptr);

    // The load after the view is set up: axes, rights, templates from the
    // database into the list and on the map, commands.
    void load();

    // The "View" setting as the view it opens: a number, else 0.
    static qint16 viewFromSetting(const QString &stored);
    // The toolbar button pressed for a view: 0 to 3 their own, any other the map's.
    static QString viewButton(qint16 view);

    // The window's operations.
    void ShowThisDocument(const DocumentRecord &ThisDocument);
    void ShowAllTemplates();
    void NewTemplate();
    void EditTemplate(qint32 DocumentID);
    void RemoveTemplate();
    void OpenTemplate(qint32 DocumentID);
    void SelectFirstTemplate();
    void SelectTemplateInList(qint32 DocumentID);
    void EnableTemplateCommands();
    void SetTemplateView(qint16 View);
    void SetUpTemplateSecurity();

    // The list's events (rows of the model).
    void itemClicked(int row);
    void itemDoubleClicked(int row);
    // Column c counted from 0: the same column again reverses the order.
    void columnClicked(int column);
    // Delete or Backspace on the list.
    void deleteKeyPressed();

    // Files dragged over and dropped on the list or the map: whether they
    // are taken (as copies). A person who may not edit everything gets none,
    // with the reason in the status text.
    bool acceptsFiles(bool hasFiles);
    void filesDroppedOnList(const QStringList &files);

    // The map: its inner size in twips at every resize (grid, then arrangement).
    void mapResized(double width, double height);
    // Mouse on label i, the pointer inside the label in twips.
    void mapItemPressed(int index, double x, double y);
    void mapItemMoved(int index, double x, double y);
    void mapItemReleased(int index);
    void mapItemDoubleClicked(int index);
    // Files over the map at (x, y) in the map's twips; the drop into the framed cell.
    bool mapDragOver(bool hasFiles, double x, double y);
    void mapDragLeft();
    void filesDroppedOnMap(const QStringList &files, double x, double y);
    void DropMapItem(int index);

    TemplateContext &context() { return m_context; }
    TemplateListModel *model() const { return m_model; }
    const TemplateMap &map() const { return m_map; }
    const RecordArray<DocumentRecord> &templateDocuments() const { return m_templates; }
    qint32 selectedDocumentId() const { return m_selectedId; }
    bool readOnly() const { return m_readOnly; }
    qint16 viewMode() const { return m_viewMode; }
    Commands commands() const { return m_commands; }
    const QString &statusText() const { return m_statusText; }
    // The rights flag as it stands now (drops and drags read it each time).
    bool canEditEverything() const;

    // The texts of the columns for a template.
    QStringList columnTexts(const DocumentRecord &document) const;

signals:
    void commandsChanged();
    // The list's selected item follows the selected template.
    void selectionChanged();
    void viewChanged();
    // Labels, selection, frame or grid of the map changed.
    void mapChanged();
    void statusChanged(const QString &text);

private:
    // FindDocumentIndex: the element of TemplateDocuments with that ID, from the end; 0 when none.
    qint32 findDocumentIndex(qint32 DocumentID) const;
    void addMapItem(const DocumentRecord &document);
    void selectMapItem(int index);
    void addFiles(const QStringList &files, qint32 phaseId, qint32 complexityId);
    void setStatus(const QString &text);
    void mapRedrawn();
    QString lookup(const QString &table, qint32 id) const;

    TemplateContext &m_context;
    TemplateListModel *m_model;
    TemplateMap m_map;
    RecordArray<DocumentRecord> m_templates;
    qint32 m_selectedId = 0;
    bool m_readOnly = true;
    qint16 m_viewMode = ViewLarge;
    Commands m_commands;
    QString m_statusText;
    int m_quiet = 0;
};

} // namespace hv::templates
