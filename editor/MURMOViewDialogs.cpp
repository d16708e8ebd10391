// The view's settings dialogs: speed and repeat, word registration, the list of unknown
// words, page layout; and the loading of the dictionary into the engine.
#include <memory>

#include "core/MessageBox.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary_dialogs/DictionaryEditorDlg.h"
#include "dictionary_dialogs/DictionaryMessages.h"
#include "dictionary_dialogs/SpeechSettingsDlg.h"
#include "dictionary_dialogs/UnknownWordsDlg.h"
#include "dictionary_dialogs/WordRegisterDlg.h"
#include "editor/MURMOView.h"
#include "editor/PageLayoutDlg.h"
#include "editor/ViewSettings.h"
#include "framework/Cp932Text.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "reading/AozoraNotation.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/SpeechEngine.h"
#include "speech/WordIndex.h"

void CMURMOView::LoadDictionary() {
    SpeechEngine& engine = m_context.engine;
    const DictionaryLoad load = ::LoadDictionary(m_context.dictionary, engine.Speed());
    if (load.opened) engine.SetUserWords(m_context.dictionary.image);
    if (load.speed) engine.SetSpeed(*load.speed);
    TellDictionaryFailures(load.failures);
}

void CMURMOView::OnSpeechSetting() {
    SpeechEngine& engine = m_context.engine;
    CSpeechSettingsDlg dialog(AfxGetMainWnd());
    dialog.m_speed = engine.Speed();
    dialog.m_repeat = engine.Repeat();
    if (dialog.DoModal() != IDOK) return;
    // Both take effect at the next speak command; only the speed goes into the file.
    engine.SetSpeed(dialog.m_speed);
    engine.SetRepeat(dialog.m_repeat);
    TellDictionaryFailures(SaveSpeechSettings(m_context.dictionary, dialog.m_speed));
}

void CMURMOView::OnWordRegister() {
    // Two images of the whole file: off the stack.
    auto dialog = std::make_unique<CWordRegisterDlg>(m_context.dictionary, AfxGetMainWnd());
    dialog->m_newFileSpeed = m_context.engine.Speed();
    dialog->ConvertReadingsWith(HalfWidthReading);
    if (dialog->DoModal() == IDOK) LoadDictionary();
}

void CMURMOView::OnUnknownWords() {
    const EditControl* edit = GetEditCtrl();
    if (edit == nullptr) return;
    const QStringView whole = edit->GetText();
    const std::string text = Cp932FromQString(whole, edit->GetLineEnd());
    const MorphAnalyzer& analyzer = m_context.analyzer.Get();  // tells once when missing
    auto index = std::make_unique<WordIndex>();
    const std::vector<PlacedReading> notation = AozoraNotation(text);  // ruby reads its base
    std::vector<UnknownWord> words =
        FindUnknownWords(text, m_context.engine.Words(), *index, &analyzer, &notation);
    auto dialog = std::make_unique<CUnknownWordsDlg>(m_context.dictionary, std::move(words),
                                                     analyzer.Available(), AfxGetMainWnd());
    dialog->m_newFileSpeed = m_context.engine.Speed();
    if (dialog->DoModal() == IDOK && dialog->Result().registered > 0) LoadDictionary();
}

void CMURMOView::OnDictionaryEditor() {
    const MorphAnalyzer& analyzer = m_context.analyzer.Get();  // tells once when missing
    auto dialog = std::make_unique<CDictionaryEditorDlg>(m_context.dictionary, m_context.engine,
                                                         &analyzer, AfxGetMainWnd());
    if (dialog->DoModal() == IDOK) LoadDictionary();
}

void CMURMOView::OnPageLayout() {
    ViewSettings& settings = m_context.settings;
    CPageLayoutDlg dialog;
    dialog.m_printFileName = settings.printFileName;
    dialog.m_printDate = settings.printDate;
    dialog.m_printPageNumber = settings.printPageNumber;
    if (dialog.DoModal() != IDOK) return;
    settings.printFileName = dialog.m_printFileName;
    settings.printDate = dialog.m_printDate;
    settings.printPageNumber = dialog.m_printPageNumber;
}
