#pragma once
// The document template: makes a document, a child frame and a view for each document
// that is created or opened (factories stand in for creation by class name).
#include <QString>
#include <functional>
#include <list>
#include <memory>

#include "framework/CmdTarget.h"

class CDocument;
class CView;
class CMDIChildWnd;
class CMDIFrameWnd;

class CDocTemplate : public CCmdTarget {
public:
    using DocFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CMDIChildWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    // The document string (string idResource) has the fields: window title, document
    // name, new-file type name, filter name, filter extension, file type id, type name.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(unsigned idResource, DocFactory doc, FrameFactory frame, ViewFactory view);
    ~CDocTemplate() override;

    QString GetDocString(DocStringIndex index) const;

    // Creates an untitled document (path empty) or opens path in a new frame. Returns
    // nullptr after telling the user what failed.
    virtual CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);
    // Another frame and view on doc, made from the frame other (its view shows the
    // document, as every view of it does).
    CMDIChildWnd* CreateNewFrame(CDocument* doc, CMDIChildWnd* other);
    void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* doc, bool makeVisible = true);

    // Documents are owned by the template while open.
    const std::list<std::unique_ptr<CDocument>>& Documents() const { return m_docList; }
    CDocument* FindDocument(const QString& path) const;
    void RemoveDocument(CDocument* doc);  // destroys doc
    void CloseAllDocuments(bool endSession);
    bool SaveAllModified();

private:
    CDocument* CreateNewDocument();
    void SetDefaultTitle(CDocument* doc);

    unsigned m_nIDResource;
    QString m_strDocStrings;
    DocFactory m_docFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::list<std::unique_ptr<CDocument>> m_docList;
    int m_nUntitledCount = 0;
};

// The only kind of template the program uses: any number of documents, each in its
// own MDI child windows.
class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
