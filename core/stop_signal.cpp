/*
 * Turns SIGTERM and SIGINT into calls of the reactions in force, innermost first. The handler only
 * sets atomics and writes one byte to a non-blocking pipe. Once watch() has added the pipe's read
 * end to the event loop, PipeReader drains the pipe on the GUI thread and calls dispatch(). The
 * raised and handed counters let pending() see arrivals the loop has yet to hand on.
 */
#include "stop_signal.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace stopsignal {

namespace {

std::atomic<bool> arrived{false};
std::atomic<bool> taken{false};
// Arrivals, and those the event loop has handed on.
std::atomic<unsigned> raised{0};
std::atomic<unsigned> handed{0};
bool watching = false;
int pipeFds[2] = {-1, -1};
Reaction* innermost = nullptr;

extern "C" void onSignal(int)
{
    arrived.store(true);
    raised.fetch_add(1);
    if (pipeFds[1] >= 0) {
        const char byte = 1;
        // Non-blocking, so a full pipe makes the write fail instead of stalling the handler; the
        // bytes already there still wake the loop.
        const ssize_t written = ::write(pipeFds[1], &byte, 1);
        (void)written;
    }
}

class PipeReader : public wxEventLoopSourceHandler {
public:
    void OnReadWaiting() override
    {
        char buf[16];
        while (::read(pipeFds[0], buf, sizeof buf) > 0) {
        }
        // A signal after the reads left its byte: the loop comes back for it.
        handed.store(raised.load());
        dispatch();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

}  // namespace

void install()
{
    // The pipe is made once; on failure both ends stay -1, so the handler writes nothing and
    // watch() does nothing.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        // Our plain handler already in place is left alone; any other handler is replaced.
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == onSignal && !(now.sa_flags & SA_SIGINFO))
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
    taken.store(true);
}

bool installed() { return taken.load(); }

bool requested() { return arrived.load(); }

bool pending() { return watching && raised.load() != handed.load(); }

void forget()
{
    arrived.store(false);
    handed.store(raised.load());
}

void watch()
{
    if (watching || pipeFds[0] < 0) return;
    static PipeReader reader;
    watching = wxEventLoopBase::AddSourceForFD(pipeFds[0], &reader, wxEVENT_SOURCE_INPUT) != nullptr;
}

Reaction::Reaction(std::function<void()> action) : action_(std::move(action)), outer_(innermost)
{
    innermost = this;
}

Reaction::~Reaction()
{
    // Reactions end in the reverse order of their making.
    if (innermost == this) innermost = outer_;
}

void dispatch()
{
    if (!requested()) return;
    for (Reaction* r = innermost; r; r = r->outer_)
        if (r->action_) r->action_();
}

}  // namespace stopsignal
