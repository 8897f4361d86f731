/*
 * Queues a copied report as a thread event; a null target drops it.
 */
#include "jvimport_timer.h"

void queueJVImportProgressEvent(wxEvtHandler* target, const JVImportProgressState& state)
{
    if (!target) return;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kJVImportProgressEventId);
    event->SetPayload(state);
    wxQueueEvent(target, event);
}
