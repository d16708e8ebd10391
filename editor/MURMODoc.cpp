#include "editor/MURMODoc.h"

#include <QStringList>
#include <iterator>

#include "framework/EditControl.h"
#include "framework/EditView.h"
#include "core/TextEncoding.h"

namespace {
constexpr TextEncoding kSaveTypes[] = {TextEncoding::Cp932, TextEncoding::Utf8,
                                       TextEncoding::Utf8Bom};
}

CMURMODoc::CMURMODoc() = default;
CMURMODoc::~CMURMODoc() = default;

void CMURMODoc::Serialize(CArchive& ar) {
    // The text of the first window is the document's text.
    if (auto* view = dynamic_cast<CEditView*>(GetFirstView())) view->SerializeRaw(ar);
}

QStringList CMURMODoc::SaveTypes() const {
    QStringList types;
    for (TextEncoding encoding : kSaveTypes)
        types << QStringLiteral("%1 のﾃｷｽﾄ (*.*)").arg(QString::fromUtf8(EncodingName(encoding)));
    return types;
}

int CMURMODoc::SaveType() const {
    const auto* view = dynamic_cast<CEditView*>(GetFirstView());
    const TextEncoding encoding = view ? view->GetEditCtrl()->encoding() : TextEncoding::Cp932;
    for (int i = 0; i < static_cast<int>(std::size(kSaveTypes)); ++i)
        if (kSaveTypes[i] == encoding) return i;
    return 0;
}

void CMURMODoc::SetSaveType(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kSaveTypes))) return;
    // Every window of the document shows the same text in the same encoding.
    for (CView* view : Views())
        if (auto* edit = dynamic_cast<CEditView*>(view)) {
            edit->GetEditCtrl()->setEncoding(kSaveTypes[type]);
            edit->ShowPlaceInStatusBar();
        }
}
