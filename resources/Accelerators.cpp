// Accelerator table 128, in force whether or not a document is open.
#include <Qt>
#include <iterator>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const AccelDef kMainFrameAccel[] = {
    {(Qt::CTRL | Qt::Key_N).toCombined(), ID_FILE_NEW},
    {(Qt::CTRL | Qt::Key_O).toCombined(), ID_FILE_OPEN},
    {(Qt::CTRL | Qt::Key_S).toCombined(), ID_FILE_SAVE},
    {(Qt::CTRL | Qt::Key_P).toCombined(), ID_FILE_PRINT},
    {(Qt::CTRL | Qt::Key_Z).toCombined(), ID_EDIT_UNDO},
    {(Qt::CTRL | Qt::Key_X).toCombined(), ID_EDIT_CUT},
    {(Qt::CTRL | Qt::Key_C).toCombined(), ID_EDIT_COPY},
    {(Qt::CTRL | Qt::Key_V).toCombined(), ID_EDIT_PASTE},
    {(Qt::ALT | Qt::Key_Backspace).toCombined(), ID_EDIT_UNDO},
    {(Qt::SHIFT | Qt::Key_Delete).toCombined(), ID_EDIT_CUT},
    {(Qt::CTRL | Qt::Key_Insert).toCombined(), ID_EDIT_COPY},
    {(Qt::SHIFT | Qt::Key_Insert).toCombined(), ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_F6).toCombined(), ID_NEXT_PANE},
    {(Qt::SHIFT | Qt::Key_F6).toCombined(), ID_PREV_PANE},
};

// Beside table 128: what Linux editors have, where it takes nothing away.
const AccelDef kDesktopKeys[] = {
    {(Qt::CTRL | Qt::Key_F).toCombined(), ID_EDIT_FIND},
    {QKeyCombination(Qt::Key_F3).toCombined(), ID_EDIT_FIND_NEXT},
    {(Qt::SHIFT | Qt::Key_F3).toCombined(), ID_EDIT_FIND_PREVIOUS},
    {(Qt::CTRL | Qt::Key_H).toCombined(), ID_EDIT_REPLACE},
    {(Qt::CTRL | Qt::Key_W).toCombined(), ID_FILE_CLOSE},
    {(Qt::CTRL | Qt::Key_Q).toCombined(), ID_APP_EXIT},
    {QKeyCombination(Qt::Key_F1).toCombined(), ID_HELP},
    {(Qt::CTRL | Qt::Key_Y).toCombined(), ID_EDIT_REDO},
    {(Qt::CTRL | Qt::Key_A).toCombined(), ID_EDIT_SELECT_ALL},
    // Listening to a long text: read on from the last stop, go by sentence and paragraph.
    {(Qt::CTRL | Qt::Key_R).toCombined(), ID_SPEAK_RESUME},
    {(Qt::ALT | Qt::Key_Right).toCombined(), ID_NEXT_SENTENCE},
    {(Qt::ALT | Qt::Key_Left).toCombined(), ID_PREV_SENTENCE},
    {(Qt::ALT | Qt::Key_Down).toCombined(), ID_NEXT_PARAGRAPH},
    {(Qt::ALT | Qt::Key_Up).toCombined(), ID_PREV_PARAGRAPH},
};

const AccelTableDef kAccelTables[] = {
    {IDR_MAINFRAME, kMainFrameAccel, static_cast<int>(std::size(kMainFrameAccel))},
    {IDR_DESKTOP_KEYS, kDesktopKeys, static_cast<int>(std::size(kDesktopKeys))},
};

}  // namespace

const AccelTableDef* FindAccelTable(unsigned id) {
    for (const AccelTableDef& table : kAccelTables)
        if (table.id == id) return &table;
    return nullptr;
}
