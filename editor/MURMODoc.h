#pragma once
// The text document. It holds no text of its own: the text lives in its first view.
#include "framework/Document.h"

class CMURMODoc : public CDocument {
public:
    CMURMODoc();
    ~CMURMODoc() override;

    void Serialize(CArchive& ar) override;
    // A text is saved in code page 932, UTF-8 or UTF-8 with a byte order mark: the
    // encoding it was read in unless the user chooses another under a new name.
    QStringList SaveTypes() const override;
    int SaveType() const override;
    void SetSaveType(int type) override;

    // The status bar has said that a run of this document left kanji silent.
    bool m_silentKanjiTold = false;
};
