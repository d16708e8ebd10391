#pragma once
// Opening a file that an interrupted save left something beside (a kill or crash during
// WriteWholeFile): each hidden leftover is offered to the user, to put back or to remove,
// so that nothing is left behind unmentioned. One that holds what the file holds is removed
// without a question: either answer would leave the same file.
#include <QString>

void OfferWriteLeftovers(const QString& path);
