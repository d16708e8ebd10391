#pragma once
// The text document. It holds no text of its own: the text lives in its first view.
#include "framework/Document.h"

class CMURMODoc : public CDocument {
public:
    CMURMODoc();
    ~CMURMODoc() override;

    void Serialize(CArchive& ar) override;

    // The status bar has said that a run of this document left kanji silent.
    bool m_silentKanjiTold = false;
};
