// The terminal while the show is drawn on it: raw keys, the alternate screen
// with the cursor hidden, and everything the program prints on standard
// output and error held back (it would scribble over the picture) and
// written out once the normal screen is back. The terminal is put back on
// every way out: close(), the destructor, exit(), and the signals that end
// the program (SIGINT from Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, and the fatal
// SIGSEGV, SIGBUS, SIGABRT), which then go on to end it as they would have.
// Ctrl+Z puts the terminal back while the program is stopped. One session
// at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TerminalSession {
public:
    TerminalSession() = default;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    ~TerminalSession() { close(); }

    // Takes over the terminal on standard input and output. False, with the
    // reason in error, when they are not one.
    bool open(std::string& error);
    // Puts the terminal back and writes what was held. Safe to call twice.
    void close();
    bool is_open() const;

    // The terminal's size in cells (80 × 24 when it does not say).
    void size(int& columns, int& rows) const;
    // Writes what the terminal takes now without waiting; returns the bytes
    // written (0 when it is busy), or -1 when it is gone.
    long write_some(const char* data, std::size_t size) const;
    // Reads what was typed, without waiting; returns the count, 0 for none.
    std::size_t read_some(unsigned char* data, std::size_t size) const;
    // Waits until a key is typed, ns have passed, or (when output_waits)
    // the terminal takes more.
    void wait(std::uint64_t ns, bool output_waits) const;

    // Set by signals, cleared by reading: the terminal changed its size, or
    // came back from a stop with its screen lost.
    bool take_resized();
    bool take_redraw();
};
