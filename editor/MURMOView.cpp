#include "editor/MURMOView.h"

#include "editor/MURMODoc.h"
#include "resources/ResourceIds.h"

#if __has_include("editor/ViewSettings.h")
#include "editor/ViewSettings.h"
#define MURMO_HAVE_VIEW_SETTINGS 1
#endif
#include "dictionary/DictionaryFile.h"

bool CMURMOView::s_dictionaryLoaded = false;

CMURMOView::CMURMOView() {
    // Printing arrives with the page layout code; until then the commands from the
    // command line's print switches are accepted and do nothing.
    OnCommand(ID_FILE_PRINT_DIRECT, this, &CMURMOView::OnFilePrint);
}

CMURMOView::~CMURMOView() {
    m_printerFont.DeleteObject();
    m_screenFont.DeleteObject();
}

CMURMODoc* CMURMOView::GetDocument() const {
    return static_cast<CMURMODoc*>(CEditView::GetDocument());
}

bool CMURMOView::PreCreateWindow(CREATESTRUCT& cs) {
    // The first view of the run loads the dictionary, before its window exists.
    if (!s_dictionaryLoaded) {
        s_dictionaryLoaded = true;
        LoadDictionary();
    }
    return CEditView::PreCreateWindow(cs);
}

int CMURMOView::OnCreate(const CREATESTRUCT& cs) {
    if (CEditView::OnCreate(cs) != 0) return -1;
#ifdef MURMO_HAVE_VIEW_SETTINGS
    if (TheViewSettings().screenFont.lfHeight != 0) {
        m_screenFont.CreateFontIndirect(TheViewSettings().screenFont);
        GetWidget()->setFont(*m_screenFont.Get());
    }
    if (TheViewSettings().printerFont.lfHeight != 0) {
        m_printerFont.CreateFontIndirect(TheViewSettings().printerFont);
        SetPrinterFont(m_printerFont.Get());
    }
#endif
    return 0;
}

void CMURMOView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    CEditView::OnActivateView(activate, activateView, deactiveView);
}

void CMURMOView::OnFilePrint() {}
