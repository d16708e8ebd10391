#pragma once
// A view whose window is a multi-line edit control holding the text as code page 932
// bytes: the edit commands, find and replace, raw serialisation and the printer font.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <memory>

#include "framework/View.h"

class CArchive;
class EditControl;
class FindReplaceDialog;

class CEditView : public CView {
public:
    static constexpr int kTextLimit = 0xFFFFF;  // 1,048,575 bytes
    static constexpr int kTabStopDialogUnits = 32;
    // The status-bar notes for input refused at the text limit and for characters that
    // became "?".
    static QString TextLimitNote();
    static QString ReplacedNote(int count);

    CEditView();
    ~CEditView() override;

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    int OnCreate(const CREATESTRUCT& cs) override;

    EditControl* GetEditCtrl() const;

    // The whole text as code page 932 bytes (CR LF line ends unless the file had bare LF).
    QByteArray GetWindowText() const;
    void SetWindowText(const QByteArray& bytes);
    int GetWindowTextLength() const;

    // Reads (refusing files of kTextLimit + 1 bytes or more with AFX_IDP_FILE_TOO_LARGE) or
    // writes the text unchanged.
    void SerializeRaw(CArchive& ar);

    // A second window on the same document starts with the text of other; from then on
    // every change in one window of a document is made in all of them.
    void ShareTextWith(CEditView* other);

    void SetPrinterFont(const QFont* font);
    const QFont* GetPrinterFont() const { return m_printerFont.get(); }

    // Edit commands and their update handlers.
    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    void OnUpdateNeedUndo(CCmdUI* ui);
    void OnUpdateNeedSel(CCmdUI* ui);
    void OnUpdateNeedClip(CCmdUI* ui);
    void OnUpdateNeedText(CCmdUI* ui);
    void OnUpdateNeedFind(CCmdUI* ui);

    FindReplaceDialog* GetFindReplaceDialog() const;

private:
    void OnTextChange(int position, int removed, int added);
    void CopyTextFrom(CEditView* other);
    void ShowFindReplace(bool replace);

    struct Private;
    std::unique_ptr<Private> d;
    std::unique_ptr<QFont> m_printerFont;
};
