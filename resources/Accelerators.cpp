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

const AccelTableDef kAccelTables[] = {
    {IDR_MAINFRAME, kMainFrameAccel, static_cast<int>(std::size(kMainFrameAccel))},
};

}  // namespace

const AccelTableDef* FindAccelTable(unsigned id) {
    for (const AccelTableDef& table : kAccelTables)
        if (table.id == id) return &table;
    return nullptr;
}
