#include "framework/DocTemplate.h"

#include <QFileInfo>
#include <QMdiArea>

#include "framework/Document.h"
#include "framework/FileName.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

CDocTemplate::CDocTemplate(unsigned idResource, DocFactory doc, FrameFactory frame,
                           ViewFactory view)
    : m_nIDResource(idResource),
      m_strDocStrings(LoadString(idResource)),
      m_docFactory(std::move(doc)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view)) {}

CDocTemplate::~CDocTemplate() = default;

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    QStringList fields = m_strDocStrings.split(QLatin1Char('\n'));
    return index < fields.size() ? fields[index] : QString();
}

CDocument* CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> doc = m_docFactory();
    if (!doc) return nullptr;
    doc->m_pDocTemplate = this;
    m_docList.push_back(std::move(doc));
    return m_docList.back().get();
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    m_docList.remove_if([doc](const std::unique_ptr<CDocument>& p) { return p.get() == doc; });
    if (CMDIFrameWnd* main = AfxGetMainWnd()) {
        main->OnUpdateMenu();
        main->OnUpdateFrameTitle();
        main->ScheduleIdleUpdate();
    }
}

CDocument* CDocTemplate::FindDocument(const QString& path) const {
    QString wanted = AbsoluteFileName(path);
    for (const auto& doc : m_docList)
        if (!doc->GetPathName().isEmpty() && doc->GetPathName() == wanted) return doc.get();
    return nullptr;
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    // The document name with its trailing spaces, then the running number.
    doc->SetTitle(GetDocString(docName) + QString::number(++m_nUntitledCount));
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CMDIChildWnd*) {
    CMDIFrameWnd* main = AfxGetMainWnd();
    if (!main) return nullptr;
    std::unique_ptr<CMDIChildWnd> frame = m_frameFactory();
    unsigned style = 0;
    if (!frame || !frame->PreCreateWindow(style)) return nullptr;
    std::unique_ptr<CView> view = m_viewFactory();
    CMDIChildWnd* raw = frame.release();  // owned by the MDI area from here on
    main->AddChild(raw);
    raw->setWindowIcon(LoadAppIcon(m_nIDResource));
    if (!raw->CreateView(std::move(view), doc)) {
        raw->DestroyFrame();
        return nullptr;
    }
    return raw;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument*, bool makeVisible) {
    if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible) {
        CMDIFrameWnd* main = AfxGetMainWnd();
        if (main) main->PlaceNewChild(frame);
        frame->show();
        if (main) main->ActivateChild(frame);
    }
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
    if (!path.isEmpty()) {
        // A file that is open already is shown, not opened twice.
        if (CDocument* open = FindDocument(path)) {
            if (CView* view = open->GetFirstView())
                if (CMDIFrameWnd* main = AfxGetMainWnd())
                    main->ActivateChild(view->GetParentFrame());
            return open;
        }
    }
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    CMDIChildWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        RemoveDocument(doc);
        return nullptr;
    }
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyFrame();
            RemoveDocument(doc);
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyFrame();
            RemoveDocument(doc);
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    if (CMDIFrameWnd* main = AfxGetMainWnd()) {
        main->OnUpdateMenu();
        main->ScheduleIdleUpdate();
    }
    return doc;
}

void CDocTemplate::CloseAllDocuments(bool) {
    while (!m_docList.empty()) m_docList.front()->OnCloseDocument();
}

bool CDocTemplate::SaveAllModified() {
    for (const auto& doc : m_docList)
        if (!doc->SaveModified()) return false;
    return true;
}
