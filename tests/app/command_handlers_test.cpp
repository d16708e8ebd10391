// Every command that a menu item or a toolbar button sends has a handler somewhere on the
// route.
#include <set>

#include "AppFixture.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

std::set<unsigned> MenuCommands(unsigned idMenu) {
    std::set<unsigned> ids;
    const MenuDef* def = FindMenu(idMenu);
    for (int i = 0; def && i < def->count; ++i)
        if (def->items[i].id) ids.insert(def->items[i].id);
    return ids;
}

std::set<unsigned> ToolbarCommands(unsigned idBar) {
    std::set<unsigned> ids;
    const ToolbarDef* def = FindToolbar(idBar);
    for (int i = 0; def && i < def->count; ++i)
        if (def->commands[i]) ids.insert(def->commands[i]);
    return ids;
}

}  // namespace

class CommandHandlersTest : public AppFixture {
protected:
    // Whether some target on the current route, active view to application, has a
    // handler for id (an update handler alone does not handle a command).
    bool Handled(unsigned id) {
        std::vector<const CCmdTarget*> route;
        if (CMDIChildWnd* child = Main()->MDIGetActive()) {
            if (CView* view = child->GetActiveView()) route.push_back(view);
            if (CDocument* doc = child->GetActiveDocument()) route.push_back(doc);
            route.push_back(child);
        }
        route.push_back(Main());
        route.push_back(app.get());
        for (const CCmdTarget* target : route)
            if (target->HasCommand(id)) return true;
        return false;
    }

    void ExpectHandled(const std::set<unsigned>& ids) {
        for (unsigned id : ids) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Handled(id)) << "no handler on the route";
        }
    }
};

TEST_F(CommandHandlersTest, EveryMenuAndToolbarCommandHasAHandler) {
    // The resources are there to check.
    ASSERT_EQ(MenuCommands(IDR_MAINFRAME).size(), 8u);
    ASSERT_FALSE(MenuCommands(IDR_MURMOTYPE).empty());
    ASSERT_EQ(ToolbarCommands(IDR_MAINFRAME).size(), 18u);
    ASSERT_TRUE(Start());
    {
        SCOPED_TRACE("a document open: menu 129 and the toolbar");
        ExpectHandled(MenuCommands(IDR_MURMOTYPE));
        ExpectHandled(ToolbarCommands(IDR_MAINFRAME));
    }
    ActiveDoc()->OnCloseDocument();
    ASSERT_EQ(DocumentCount(), 0);
    {
        SCOPED_TRACE("no document: menu 128");
        ExpectHandled(MenuCommands(IDR_MAINFRAME));
    }
}
