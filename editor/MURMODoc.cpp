#include "editor/MURMODoc.h"

#include "framework/EditView.h"

CMURMODoc::CMURMODoc() = default;
CMURMODoc::~CMURMODoc() = default;

void CMURMODoc::Serialize(CArchive& ar) {
    // The text of the first window is the document's text.
    if (auto* view = dynamic_cast<CEditView*>(GetFirstView())) view->SerializeRaw(ar);
}
