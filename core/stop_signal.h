// SIGTERM and SIGINT as a stop request: what a person's stop or close would
// do, for a logout, a scheduler or a kill.
#pragma once

#include <functional>

namespace stopsignal {

// Takes both signals for the program. Call it first thing; call it again
// after the first database attachment, whose engine puts its own handler in
// front of ours (it passes the signal on, and is kept from acting on it).
void install();

// install() has run: the program stops on these signals by itself.
bool installed();

// A signal has arrived since start.
bool requested();

// A signal has arrived that the event loop has not yet handed to the
// reactions: work done a slice at a time ends its slice, so that the loop
// runs them before the next piece of work.
bool pending();

// Forgets the arrivals so far (for tests).
void forget();

// Hands arrivals to the event loop from now on: every reaction in force runs
// on the GUI thread, the innermost first. Needs the application object.
void watch();

// A reaction in force while the object lives (a box that closes, a run that
// stops, a window that closes). A signal that came before it is not replayed:
// look at requested() after making it.
class Reaction {
public:
    explicit Reaction(std::function<void()> action);
    ~Reaction();
    Reaction(const Reaction&) = delete;
    Reaction& operator=(const Reaction&) = delete;

private:
    friend void dispatch();
    std::function<void()> action_;
    Reaction* outer_;
};

// Runs the reactions in force (the event loop calls it; tests may too).
void dispatch();

}  // namespace stopsignal
