/*
 * Defines the child frame's constructor and destructor out of line, both defaulted.
 */
#include "app/ChildFrm.h"

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;
