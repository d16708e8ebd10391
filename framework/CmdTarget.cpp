#include "framework/CmdTarget.h"

bool CCmdTarget::OnCmdMsg(unsigned id, CCmdUI* pUpdate) {
    if (pUpdate) {
        auto update = m_updates.find(id);
        if (update != m_updates.end()) {
            // An update handler that leaves the enable state alone means enabled.
            pUpdate->m_enabled = true;
            update->second(pUpdate);
            if (!pUpdate->m_enableChanged) pUpdate->Enable(true);
            return true;
        }
        if (m_commands.count(id)) {
            pUpdate->Enable(true);
            return true;
        }
        return false;
    }
    auto command = m_commands.find(id);
    if (command == m_commands.end()) return false;
    // Copy: the handler may destroy this target (closing a document).
    Handler handler = command->second;
    handler();
    return true;
}

void CCmdTarget::OnCommand(unsigned id, Handler handler) {
    m_commands[id] = std::move(handler);
}

void CCmdTarget::OnCommandRange(unsigned first, unsigned last,
                                std::function<void(unsigned)> handler) {
    for (unsigned id = first; id <= last; ++id) m_commands[id] = [handler, id] { handler(id); };
}

void CCmdTarget::OnUpdateCommandUI(unsigned id, UpdateHandler handler) {
    m_updates[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandUIRange(unsigned first, unsigned last, UpdateHandler handler) {
    for (unsigned id = first; id <= last; ++id) m_updates[id] = handler;
}
